// The definition cache's XDO, semantic-type and link-type workers over the
// library-server double.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../session/ConnectFixture.h"
#include "DataModelDouble.h"
#include "DefinitionDouble.h"
#include "ItemTypeRelDouble.h"
#include "NLSDouble.h"
#include "PDatastoreDefCacheKYT.h"
#include "PDatastoreDefImpKYT.h"
#include "PDefManagementImpKYT.h"
#include "TQDatastoreKYT.h"
#include "TQException.h"
#include "TQLinkTypeDefKYT.h"
#include "TQNLSKeywordDefKYT.h"
#include "TQSemanticTypeDefKYT.h"
#include "TQSequentialCollection.h"
#include "TQXDOClassificationDefKYT.h"
#include "tqIterator.h"
#include "RecordedCalls.h"

namespace {

// Checks how the workers for link types, semantic types and XDO classifications list, look up and
// change definitions through one definition cache. The fixture scripts the library-server double,
// connects a datastore, and builds the cache and then the definition store on top of it, so each
// test only adds its own worker. Results are judged from two sides: the objects and error ids a
// worker hands back, and the procedure calls the double recorded. Those records outlive a single
// step, so they are cleared before a step that counts them.
std::string str(const TQString& s) { return std::string(static_cast<const char*>(s)); }

// Consumes the list: the elements, the iterator and the collection itself are deleted, so pass a
// freshly returned listing and don't touch it afterwards. The cast is unchecked, so T must be the
// class the listing really holds.
template <class T>
std::vector<std::string> namesOf(tqCollection* list) {
    std::vector<std::string> out;
    tqIterator* it = list->createIterator();
    while (it->more()) {
        auto* def = static_cast<T*>(it->next()->value());
        out.push_back(str(def->getName()));
        delete def;
    }
    delete it;
    delete list;
    return out;
}

// Turns an expected refusal into a comparable value. 0 means that nothing was thrown; an exception
// of another type passes through and fails the test.
unsigned long refusalOf(const std::function<void()>& f) {
    try {
        f();
    } catch (TQException& e) {
        return e.errorId();
    }
    return 0;
}

class TypeWorkersTest : public kyttest::ConnectTest {
protected:
    std::unique_ptr<TQDatastoreKYT> ds;
    std::unique_ptr<PDatastoreDefCacheKYT> cache;
    std::unique_ptr<PDatastoreDefImpKYT> defs;

    void SetUp() override {
        kyttest::ConnectTest::SetUp();
        lsdouble::clearScripts();
        lsdouble::addNLS();
        lsdouble::addAttributes();
        lsdouble::addAttrGroups();
        lsdouble::addXDOClasses({{12, 1300, "SCANTEXT", "SysClass", "", 1, 0, "-O1"},
                                 {1002, 1300, "SCANTEXT", "UserClass", "user", 1, 0, "-O2"}});
        ds = std::make_unique<TQDatastoreKYT>("");
        ds->connect("VLOLIB", "alice", "secret1", "LANG=ENU");
        cache = std::make_unique<PDatastoreDefCacheKYT>(ds.get());
        defs = std::make_unique<PDatastoreDefImpKYT>(ds.get(), cache.get());
        // Both scripted classifications carry code 1300, so that keyword is defined here. It has
        // to come after the cache is built, because the helper defines it through the cache.
        keyword(6, 1300, "SCANTEXT");
        // Drops the calls recorded during set-up, so xdoActions() starts empty in each test.
        tabracli::Procedures::clearCalls();
    }
    void TearDown() override {
        // Reverse of the build order: the definition store was given raw pointers to the cache and
        // the datastore, and the cache one to the datastore.
        defs.reset();
        cache.reset();
        if (ds->isConnected()) ds->disconnect();
        ds.reset();
        lsdouble::clearScripts();
        kyttest::ConnectTest::TearDown();
    }
    void keyword(short cls, long code, const char* name) {
        TQNLSKeywordDefKYT k(ds.get());
        k.setClass(cls);
        k.setCode(code);
        k.setName(name);
        k.setDescription(name);
        cache->defineNLSKeyword(&k, 1);
    }
    // Lists the action codes of the recorded define calls in call order, read from the tenth
    // parameter. The tests below see 1 for an add, 2 for an update in place and 3 for a delete.
    std::vector<long> xdoActions() {
        std::vector<long> out;
        for (const auto& c : tabracli::Procedures::calls())
            if (c.name == "KYTDEFINEXDOOBJECT") out.push_back(std::stol(c.params[9].input));
        return out;
    }
};

TEST_F(TypeWorkersTest, LinkAndSemanticTypesListReversedAndRoundTrip) {
    PLinkTypeDefImpKYT links(ds.get(), cache.get());
    PSemanticTypeDefImpKYT semantics(ds.get(), cache.get());
    for (auto [code, name] : {std::pair{1000L, "A"}, {1001L, "B"}, {1002L, "C"}}) keyword(4, code, name);
    EXPECT_EQ(namesOf<TQLinkTypeDefKYT>(links.listLinkTypes()), (std::vector<std::string>{"C", "B", "A"}));
    // Starts at a value no listing yields, so the 3 checked below must have been written by the
    // call.
    long count = -1;
    std::unique_ptr<TQString[]> names(links.listLinkTypeNames(count));
    ASSERT_EQ(count, 3);
    EXPECT_EQ(str(names[0]), "C");
    EXPECT_EQ(str(names[2]), "A");

    // No keyword of the class: an empty collection, no names.
    EXPECT_TRUE(namesOf<TQSemanticTypeDefKYT>(semantics.listSemanticTypes()).empty());
    EXPECT_EQ(semantics.listSemanticTypeNames(count), nullptr);
    EXPECT_EQ(count, 0);

    TQSemanticTypeDefKYT added(ds.get());
    added.setName("Invoice");
    added.setDescription("invoices");
    const long code = semantics.addSemanticType(&added);
    // The add writes the new code into the caller's object, which the update and delete below then
    // reuse.
    EXPECT_EQ(added.getCode(), code);
    std::unique_ptr<TQSemanticTypeDefKYT> read(semantics.getSemanticType("Invoice"));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->getCode(), code);
    EXPECT_EQ(str(read->getDescription()), "invoices");
    added.setDescription("bills");
    semantics.updateSemanticType(&added);
    read.reset(semantics.getSemanticType(code));
    EXPECT_EQ(str(read->getDescription()), "bills");
    semantics.delSemanticType(&added);
    EXPECT_EQ(std::unique_ptr<TQSemanticTypeDefKYT>(semantics.getSemanticType(code)), nullptr);

    EXPECT_EQ(std::unique_ptr<TQLinkTypeDefKYT>(links.getLinkType("")), nullptr);
    // A null name is refused with error 303 instead of giving a null result. The cast fixes the
    // argument as a string pointer.
    EXPECT_EQ(refusalOf([&] { links.getLinkType(static_cast<const char*>(nullptr)); }), 303u);
    EXPECT_EQ(refusalOf([&] { semantics.getSemanticType(static_cast<const char*>(nullptr)); }), 303u);
}

TEST_F(TypeWorkersTest, XDOUpdatesByTheKindOfClassification) {
    PXDOClassDefImpKYT xdo(ds.get(), cache.get(), defs.get());
    long count = 0;
    std::unique_ptr<TQString[]> names(xdo.listXDOClassNames(count));
    ASSERT_EQ(count, 2);
    EXPECT_EQ(str(names[0]), "SysClass");   // the read's order
    EXPECT_EQ(namesOf<TQXDOClassificationDefKYT>(xdo.listXDOClasses()).size(), 2u);

    // A user classification is deleted and added again, under a new id.
    std::unique_ptr<TQXDOClassificationDefKYT> user(xdo.getXDOClass("UserClass"));
    ASSERT_NE(user, nullptr);
    xdo.updateXDOClass(user.get());
    EXPECT_EQ(xdoActions(), (std::vector<long>{3, 1}));
    // The update stores the new id in the caller's object, so 1002 is stale from here on and the
    // next look-up uses the new one.
    EXPECT_NE(user->getId(), 1002);
    EXPECT_NE(std::unique_ptr<TQXDOClassificationDefKYT>(xdo.getXDOClass(user->getId())), nullptr);

    // A system one is updated in place.
    tabracli::Procedures::clearCalls();
    std::unique_ptr<TQXDOClassificationDefKYT> system(xdo.getXDOClass(12L));
    ASSERT_NE(system, nullptr);
    xdo.updateXDOClass(system.get());
    EXPECT_EQ(xdoActions(), (std::vector<long>{2}));

    // An unknown name: nothing is sent.
    tabracli::Procedures::clearCalls();
    TQXDOClassificationDefKYT unknown(ds.get());
    unknown.setName("Nothing");
    // A marker value: finding it unchanged at the end shows that the refused update left the
    // caller's object alone.
    unknown.setId(-1);
    EXPECT_EQ(refusalOf([&] { xdo.updateXDOClass(&unknown); }), 3930u);
    EXPECT_TRUE(xdoActions().empty());
    EXPECT_EQ(unknown.getId(), -1);
}

TEST_F(TypeWorkersTest, AFailedReAddRestoresTheStoredClassification) {
    PXDOClassDefImpKYT xdo(ds.get(), cache.get(), defs.get());
    std::unique_ptr<TQXDOClassificationDefKYT> user(xdo.getXDOClass(1002L));
    ASSERT_NE(user, nullptr);
    user->setDescription("changed");
    // The delete is call 1 and succeeds, the add is call 2 and fails with 7015, and call 3 puts
    // the old row back, hence the 3, 1, 1 below. The caller gets 3925, not the server's 7015.
    lsdouble::failNthCall("KYTDEFINEXDOOBJECT", 2, 7015);   // the add after the delete
    EXPECT_EQ(refusalOf([&] { xdo.updateXDOClass(user.get()); }), 3925u);
    EXPECT_EQ(xdoActions(), (std::vector<long>{3, 1, 1}));
    std::unique_ptr<TQXDOClassificationDefKYT> back(xdo.getXDOClass("UserClass"));
    ASSERT_NE(back, nullptr);   // not lost
    // The restore uses the stored values, not the caller's edited "changed".
    EXPECT_EQ(str(back->getDescription()), "user");
    // The caller's object ends up with the id of the restored row, so it can still be used to find
    // it.
    EXPECT_EQ(user->getId(), back->getId());
}

}  // namespace
