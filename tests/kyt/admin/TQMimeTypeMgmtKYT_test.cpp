// MIME types through the library-server double's table, with and without
// the management object's cache.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../session/ConnectFixture.h"
#include "DefinitionDouble.h"
#include "MimeTypeDouble.h"
#include "PMimeTypeMgmtImpKYT.h"
#include "PResourceMetaKYT.h"
#include "TQDatastoreAdminKYT.h"
#include "TQDatastoreDefKYT.h"
#include "PTxManagerKYT.h"
#include "TQDatastoreKYT.h"
#include "TQException.h"
#include "TQMimeTypeDefKYT.h"
#include "TQMimeTypeMgmtKYT.h"
#include "TQSequentialCollection.h"
#include "tqIterator.h"
#include "RecordedCalls.h"

namespace {

// A connectable datastore whose option 71 is answered from a field, so a test can switch the cache
// at any moment or give a value such as 7. Other options go to the base class.
class OptionDatastore : public TQDatastoreKYT {
public:
    OptionDatastore() : TQDatastoreKYT("") {}
    long caching = 0;
    void getOption(long option, TQAny& value) override {
        if (option == 71) value = caching;
        else TQDatastoreKYT::getOption(option, value);
    }
};

std::string str(const TQString& s) { return std::string(static_cast<const char*>(s)); }

// Consumes the list and the definitions in it. Null gives an empty vector, because a listing may
// answer null when it has nothing; a test that must tell null from an empty collection has to look
// at the pointer itself.
std::vector<std::string> texts(tqCollection* list) {
    std::vector<std::string> out;
    if (list == nullptr) return out;
    tqIterator* it = list->createIterator();
    while (it->more()) {
        auto* def = static_cast<TQMimeTypeDefKYT*>(it->next()->value());
        out.push_back(str(def->getMimeType()));
        delete def;
    }
    delete it;
    delete list;
    return out;
}

// Gives the id of the E that f throws, or 0 when it throws nothing. An exception of an unrelated
// type is not caught here and fails the test, so naming a narrower E also checks the type.
template <class E = TQException>
unsigned long refusalOf(const std::function<void()>& f) {
    try {
        f();
    } catch (E& e) {
        return e.errorId();
    }
    return 0;
}

// Sets no id, which therefore reads -1 until an add or a delete fills it in.
TQMimeTypeDefKYT mime(const char* text, const char* name) {
    TQMimeTypeDefKYT def;
    def.setMimeType(text);
    def.setName(name);
    def.setDisplayName(name);
    def.setSuffixes("txt");
    return def;
}

class MimeTypeTest : public kyttest::ConnectTest {
protected:
    std::unique_ptr<OptionDatastore> ds;
    // Shared with the double: clearing it empties the server's table, and rows added through a
    // management object show up here.
    std::shared_ptr<std::vector<lsdouble::MimeRow>> table;

    void SetUp() override {
        kyttest::ConnectTest::SetUp();
        // Scripted return codes outlive a test unless cleared, hence the call both here and in
        // TearDown.
        lsdouble::clearScripts();
        table = lsdouble::addMimeTypes({{7, 0, "image/tiff", "viewer", "", "tif", "Tiff", "TIFF image"}});
        ds = std::make_unique<OptionDatastore>();
        ds->connect("VLOLIB", "alice", "secret1", "LANG=ENU");
        // Drops the calls that connecting made, so that the counts in the tests start from zero.
        tabracli::Procedures::clearCalls();
    }
    void TearDown() override {
        // A test may have disconnected already, as the rebinding one does.
        if (ds->isConnected()) ds->disconnect();
        ds.reset();
        lsdouble::clearScripts();
        kyttest::ConnectTest::TearDown();
    }
};

TEST_F(MimeTypeTest, DefinitionsRoundTripWithTheServersIds) {
    // The caching field is still 0, so the reads below are answered from the server's table.
    TQMimeTypeMgmtKYT mgmt(ds.get());
    TQMimeTypeDefKYT text = mime("text/plain", "Text");
    mgmt.add(&text);
    EXPECT_EQ(text.getId(), 1000);   // the server's, not the -1 sent
    std::unique_ptr<TQMimeTypeDefKYT> read(mgmt.retrieveMimeType(1000L));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(str(read->getMimeType()), "text/plain");
    EXPECT_EQ(str(read->getSuffixes()), "txt");
    // Blanks around the text are ignored in the look-up.
    read.reset(mgmt.retrieveMimeType("  image/tiff "));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->getId(), 7);
    EXPECT_EQ(str(read->getDisplayName()), "TIFF image");

    text.setDisplayName("Plain text");
    mgmt.update(&text);
    EXPECT_EQ(table->back().displayName, "Plain text");
    long count = 0;
    // The count is written by the call, and the array is the caller's to free.
    std::unique_ptr<TQString[]> names(mgmt.listMimeTypeNames(count));
    ASSERT_EQ(count, 2);
    EXPECT_EQ(str(names[1]), "Text");

    // Deleting without an id finds it by its MIME type text.
    TQMimeTypeDefKYT byText = mime("text/plain", "another name");
    mgmt.del(&byText);
    // The delete writes the id it found into the caller's definition, which had none before.
    EXPECT_EQ(byText.getId(), 1000);
    EXPECT_EQ(texts(mgmt.listMimeTypes()), (std::vector<std::string>{"image/tiff"}));
    const int calls = lsdouble::callCount("KYTDEFMIMETYPE");
    TQMimeTypeDefKYT missing = mime("text/none", "Tiff");   // a name that exists does not count
    EXPECT_EQ(refusalOf([&] { mgmt.del(&missing); }), 4001u);
    // The worker is also called directly: it refuses with the narrower exception type, and neither
    // route may reach the defining procedure.
    PMimeTypeMgmtImpKYT worker(ds.get());
    EXPECT_EQ(refusalOf<TQNotExistException>([&] { worker.del(&missing); }), 4001u);
    EXPECT_EQ(lsdouble::callCount("KYTDEFMIMETYPE"), calls);
    // A request the worker does not know makes the call and answers nothing.
    EXPECT_TRUE(worker.listRetrieveMimeTypes(-1, "", "", 9).isNull());
    EXPECT_EQ(ds->getTxManagerKYT()->getState(), 0);
}

TEST_F(MimeTypeTest, FailuresAndTextsTooLong) {
    TQMimeTypeMgmtKYT mgmt(ds.get());
    TQMimeTypeDefKYT def = mime("text/plain", "Text");
    // The code serves a single call: the last add of this test succeeds without the script being
    // cleared.
    lsdouble::scriptReturnCode("KYTDEFMIMETYPE", 7999);
    try {
        mgmt.add(&def);
        FAIL() << "no exception";
    } catch (TQException& e) {
        EXPECT_EQ(e.errorId(), 3999u);
        // The return code and the MIME type text stand together without a blank, and callers see
        // them in that form.
        EXPECT_NE(str(e.text(0)).find(": lRC =7999text/plain]"), std::string::npos);
    }
    // A failed add leaves the definition as it was, without an id.
    EXPECT_EQ(def.getId(), -1);
    lsdouble::scriptReturnCode("KYTLISTMIMETYPE", 7999);
    EXPECT_EQ(refusalOf([&] { texts(mgmt.listMimeTypes()); }), 3998u);

    // One text per case is too long. Name and display name are one character past the lengths
    // accepted at the end of the test: 33 against 32, and 255 against 254.
    struct Case {
        const char* field;
        std::function<void(TQMimeTypeDefKYT&)> set;
    };
    const std::string long513(513, 'x');
    for (const Case& c : {Case{"name", [](TQMimeTypeDefKYT& d) { d.setName(std::string(33, 'n').c_str()); }},
                          Case{"display", [](TQMimeTypeDefKYT& d) { d.setDisplayName(std::string(255, 'd').c_str()); }},
                          Case{"mime", [&](TQMimeTypeDefKYT& d) { d.setMimeType(long513.c_str()); }},
                          Case{"suffixes", [&](TQMimeTypeDefKYT& d) { d.setSuffixes(long513.c_str()); }}}) {
        // A new definition for each case, so that an earlier overlong field cannot cause the
        // refusal.
        TQMimeTypeDefKYT tooLong = mime("text/plain", "Text");
        c.set(tooLong);
        EXPECT_EQ(refusalOf([&] { mgmt.add(&tooLong); }), 303u) << c.field;
    }
    EXPECT_EQ(lsdouble::callCount("KYTDEFMIMETYPE"), 1);   // only the scripted one
    TQMimeTypeDefKYT exact = mime("text/plain", std::string(32, 'n').c_str());
    exact.setDisplayName(std::string(254, 'd').c_str());
    mgmt.add(&exact);
    EXPECT_EQ(table->back().name, std::string(32, 'n'));
}

TEST_F(MimeTypeTest, TheCacheIsReadOnceAndKeptInStep) {
    ds->caching = 1;
    table->clear();
    TQMimeTypeMgmtKYT mgmt(ds.get());
    EXPECT_EQ(mgmt.listMimeTypes(), nullptr);   // the loading call, nothing on the server
    // Once loaded, an empty cache answers with an empty collection instead of null, so callers
    // have to handle both.
    tqCollection* empty = mgmt.listMimeTypes();
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->cardinality(), 0u);
    delete empty;
    // Starts at -1 so that the 0 expected below must have been written by the call.
    long count = -1;
    EXPECT_EQ(mgmt.listMimeTypeNames(count), nullptr);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(lsdouble::callCount("KYTLISTMIMETYPE"), 1);

    TQMimeTypeDefKYT a = mime("text/a", "A"), b = mime("text/b", "B");
    mgmt.add(&a);
    mgmt.add(&b);
    TQMimeTypeDefKYT again = mime("text/a", "A2");
    mgmt.add(&again);   // the text is cached already: the old entry stays
    EXPECT_EQ(texts(mgmt.listMimeTypes()), (std::vector<std::string>{"text/a", "text/b"}));
    a.setDisplayName("moved");
    mgmt.update(&a);   // moves to the end
    EXPECT_EQ(texts(mgmt.listMimeTypes()), (std::vector<std::string>{"text/b", "text/a"}));
    std::unique_ptr<TQMimeTypeDefKYT> found(mgmt.retrieveMimeType(" text/b "));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->getId(), b.getId());
    // Naming a language passes the cache by and asks the server, which finds nothing for this
    // text. This is the second listing call counted below.
    EXPECT_EQ(std::unique_ptr<TQMimeTypeDefKYT>(mgmt.retrieveMimeType(" text/b ", "ENU")), nullptr);
    mgmt.del(&b);
    EXPECT_EQ(texts(mgmt.listMimeTypes()), (std::vector<std::string>{"text/a"}));
    EXPECT_EQ(lsdouble::callCount("KYTLISTMIMETYPE"), 2);   // one load, one direct look-up

    // Off: straight to the server; the entries stay for later.
    ds->caching = 0;
    EXPECT_EQ(texts(mgmt.listMimeTypes()).size(), 2u);   // both rows of text/a
    ds->caching = 7;
    // The option is read when asked, and a value such as 7 is refused with 313 instead of being
    // taken as on.
    EXPECT_EQ(refusalOf<TQUsageError>([&] { mgmt.isCached(); }), 313u);
}

// A part's MIME type takes its id from the datastore's cached table, which
// is read once and sees what its management is told since.
TEST_F(MimeTypeTest, APartTakesItsMimeTypesIdFromTheCachedTable) {
    ds->caching = 1;
    // Uses a new part each time, so nothing is remembered between calls and the id can only come
    // through the datastore.
    const auto idOf = [&](const char* text) {
        PResourceMetaKYT meta;
        meta.setDatastore(ds.get());
        meta.setMime(text);
        return meta.getMimeTypeId();
    };
    EXPECT_EQ(idOf(" image/tiff "), 7);
    // The management object that the datastore's own administration holds. Parts read the table of
    // this one, so the add and delete below must go through it to be seen.
    auto* held = static_cast<TQDatastoreAdminKYT*>(ds->datastoreDef()->datastoreAdmin())->mimeTypeMgmt();
    TQMimeTypeDefKYT text = mime("text/plain", "Text");
    held->add(&text);
    EXPECT_EQ(idOf("text/plain"), 1000);
    held->del(&text);
    // An unknown text is refused with 7177; the cached table settles it, as the listing count
    // stays at one.
    EXPECT_EQ(refusalOf<TQUsageError>([&] { idOf("text/plain"); }), 7177u);
    EXPECT_EQ(lsdouble::callCount("KYTLISTMIMETYPE"), 1);
}

// A part read back holds its MIME type's id alone: the text comes from the
// cached table as it stands (what its management was told since), and from
// the server when nothing is cached.
TEST_F(MimeTypeTest, APartNamesItsMimeTypeByIdFromTheCachedTable) {
    const auto nameOf = [&](int id) {
        PResourceMetaKYT meta;
        meta.setDatastore(ds.get());
        meta.setMimeTypeId(id);
        return str(meta.getMime());
    };
    ds->caching = 1;
    EXPECT_EQ(nameOf(7), "image/tiff");
    // An id that is not in the table gives an empty text and no error, unlike an unknown text,
    // which is refused.
    EXPECT_EQ(nameOf(8), "");
    auto* held = static_cast<TQDatastoreAdminKYT*>(ds->datastoreDef()->datastoreAdmin())->mimeTypeMgmt();
    TQMimeTypeDefKYT text = mime("text/plain", "Text");
    held->add(&text);
    EXPECT_EQ(nameOf(1000), "text/plain");
    held->del(&text);
    EXPECT_EQ(nameOf(1000), "");
    EXPECT_EQ(lsdouble::callCount("KYTLISTMIMETYPE"), 1);
    ds->caching = 0;
    // With caching off the same id costs a further listing call, which takes the count to two.
    EXPECT_EQ(nameOf(7), "image/tiff");
    EXPECT_EQ(lsdouble::callCount("KYTLISTMIMETYPE"), 2);
}

TEST_F(MimeTypeTest, RebindingTakesANewWorkerAndAnEmptyCache) {
    ds->caching = 1;
    TQMimeTypeMgmtKYT mgmt(ds.get());
    EXPECT_EQ(texts(mgmt.listMimeTypes()).size(), 1u);
    OptionDatastore second;
    second.caching = 1;
    second.connect("VLOLIB", "alice", "secret1", "LANG=ENU");
    // Drops the entries loaded from the first datastore along with the worker bound to it. With
    // the first session closed next, an add through the old worker would have no connection left.
    mgmt.setDatastore(&second);
    ds->disconnect();   // the first datastore's session is gone
    TQMimeTypeDefKYT def = mime("text/plain", "Text");
    mgmt.add(&def);
    // Each type appears once: the added one is not doubled by the load from the second datastore.
    EXPECT_EQ(texts(mgmt.listMimeTypes()), (std::vector<std::string>{"image/tiff", "text/plain"}));
    EXPECT_EQ(mgmt.getDatastore(), &second);
    // Disconnected here because TearDown looks after ds alone.
    second.disconnect();

    // Both refusals come from the constructor, so no unusable object exists: 458 for a null
    // datastore, 310 for one that is not connected.
    EXPECT_EQ(refusalOf([&] { TQMimeTypeMgmtKYT none(nullptr); }), 458u);
    OptionDatastore unconnected;
    EXPECT_EQ(refusalOf([&] { TQMimeTypeMgmtKYT off(&unconnected); }), 310u);
}

}  // namespace
