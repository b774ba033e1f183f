// Updating stored resource items: the item type's versioning decides
// between a replace in place and a new version; the library server is
// prepared before the content moves and updated after it, in one implicit
// transaction; links-only updates happen only for unchanged content.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "ContentFixture.h"
#include "ErrorOf.h"
#include "ItemDouble.h"
#include "LibraryServerDouble.h"
#include "TQAny.h"
#include "TQDatastoreDefKYT.h"
#include "TQItemTypeDefKYT.h"

namespace {

using contenttest::ContentTest;
using contenttest::pattern;

// The error id of whatever exception of the system `call` raised; 0 for none.
template <class F>
unsigned long raised(F&& call) {
    try {
        call();
    } catch (const TQExceptionBase& e) {
        // An exception whose id is 0 is reported as 1, because 0 is kept for "nothing raised".
        // Exceptions of other families pass through to the test framework.
        return e.errorId() != 0 ? e.errorId() : 1;
    }
    return 0;
}

class UpdateTest : public ContentTest {
protected:
    // Shared between the fixture and the library server's procedures: they write their log into it
    // and the tests read it back. It is created with the fixture, so it is there when configure()
    // hands it over.
    std::shared_ptr<lsdouble::ItemStore> items = std::make_shared<lsdouble::ItemStore>();

    void configure() override {
        // Versioning 0, 1 and 2.
        store.itemTypes.push_back({1200, "Photo", 1});
        store.itemTypes.push_back({1201, "Album", 1});
        store.itemTypes.push_back({1202, "Poster", 1});
        for (long id : {1200L, 1201L, 1202L}) {
            const char* name = id == 1200 ? "Photo" : id == 1201 ? "Album" : "Poster";
            store.views.push_back({id, id, name, 1});
            store.compTypes.push_back({id, id, name});
        }
        lsdouble::addItemProcedures(items);
        // The library server assigns new items to manager 1, collection 2, which is why the tests
        // look for their orders and bytes at rm1.
        items->writes.rmCode = 1;
        items->writes.collCode = 2;
    }

    void SetUp() override {
        ContentTest::SetUp();
        // The definitions the datastore holds carry the versioning.
        auto* def = static_cast<TQDatastoreDefKYT*>(ds->datastoreDef());
        for (auto [name, control] : {std::pair{"Photo", 0}, std::pair{"Album", 1}, std::pair{"Poster", 2}}) {
            int mustDelete = 0;
            auto* type = dynamic_cast<TQItemTypeDefKYT*>(def->retrieveEntity_RO(name, mustDelete));
            ASSERT_NE(type, nullptr);
            // Zero means the datastore keeps the definition, so the change below is made on the
            // one later objects consult. On a copy owned by the caller the versioning would be
            // lost.
            ASSERT_EQ(mustDelete, 0);
            type->setVersionControl(static_cast<short>(control));
        }
    }

    // A stored item of `type` holding `bytes`.
    std::unique_ptr<TQLobKYT> added(const char* type, const std::string& bytes) {
        auto lob = std::make_unique<TQLobKYT>(ds, type);
        lob->setResourceName((std::string(type) + "1").c_str());
        lob->setContent(const_cast<char*>(bytes.data()), static_cast<long long>(bytes.size()));
        lob->add();
        // Drops the calls of the add, so procedures() lists those of the update alone. The
        // manager's log is not cleared: the item's first store stays in it, and the tests count
        // from there.
        items->writes.requests.clear();
        return lob;
    }

    std::vector<std::string> procedures() const {
        std::vector<std::string> out;
        for (auto& r : items->writes.requests) out.push_back(r.procedure);
        return out;
    }
    // Reads the manager's whole log, so an update that sends nothing leaves the end of an earlier
    // transaction as the answer.
    std::string lastEnd() const {
        auto ends = ordersOf(rm1, "end-trans");
        return ends.empty() ? "" : ends.back().field("function");
    }
};

// Compared as a sequence: the prepare call has to come first, and nothing may come between or
// after.
const std::vector<std::string> kPrepareThenUpdate = {"KYTPREPUPDRSITEM", "KYTUPDATEITEMS"};

TEST_F(UpdateTest, VersioningDecidesBetweenReplaceAndNewVersion) {
    struct Case {
        const char* type;
        int option;          // -1: update()
        const char* order;   // what reaches the manager
    } cases[] = {
        {"Photo", -1, "replace"},   // 0: always in place
        {"Album", -1, "store"},     // 1: always a new version
        {"Poster", 2, "store"},     // 2 with the request bit
        {"Poster", 0, "replace"},   // 2 without it
        {"Poster", -1, "replace"},  // update() never asks for one
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + std::to_string(c.option));
        auto lob = added(c.type, "first");
        // Taken after added(), whose own store is thereby left out. For Poster with option 2 the
        // stores must then grow by one and the replaces stay as they were.
        const size_t stores = ordersOf(rm1, "store").size(), replaces = ordersOf(rm1, "replace").size();
        lob->setContent(const_cast<char*>("second!"), 7);
        if (c.option < 0) CONTENT_OK(lob->update());
        else CONTENT_OK(lob->update(c.option));
        EXPECT_EQ(procedures(), kPrepareThenUpdate);
        const bool store = std::string(c.order) == "store";
        EXPECT_EQ(ordersOf(rm1, "store").size(), stores + (store ? 1 : 0));
        EXPECT_EQ(ordersOf(rm1, "replace").size(), replaces + (store ? 0 : 1));
        const auto sent = ordersOf(rm1, c.order).back();
        // "second!" has 7 bytes and "first" has 5, so the length proves that the new content
        // travelled.
        EXPECT_EQ(sent.bodyLength, 7u);
        EXPECT_EQ(lastEnd(), "commit");
        EXPECT_EQ(tx()->getTxState(), 0);
        EXPECT_FALSE(lob->_getResourceMeta()->isMetaDataOnly());
    }
}

TEST_F(UpdateTest, AReplaceFromAFileSendsTheFile) {
    auto lob = added("Photo", "first");
    const std::string path = dir.file("new.bin");
    vlotest::writeFile(path, pattern(3000));
    CONTENT_OK(lob->update(TQString(path.c_str())));
    const auto replaces = ordersOf(rm1, "replace");
    ASSERT_EQ(replaces.size(), 1u);
    EXPECT_EQ(replaces[0].bodyLength, 3000u);
    EXPECT_EQ(rm1.object("VLO.COLL01", "Photo1"), pattern(3000));
    EXPECT_EQ(procedures(), kPrepareThenUpdate);
}

TEST_F(UpdateTest, UnchangedContentUnderVersioningIsRefusedUnlessOnlyLinksAreToBeWritten) {
    auto lob = added("Album", "first");
    // An unchanged object would give a new version with the same bytes. It is refused before the
    // library server is called or a transaction opened.
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { lob->update(); }), 341u);
    EXPECT_TRUE(procedures().empty());
    EXPECT_EQ(tx()->getTxState(), 0);
    EXPECT_EQ(ordersOf(rm1, "store").size(), 1u);

    // The same call now succeeds, because the property announces links to write. Content and item
    // are still left alone, so the counts do not move.
    lob->addProperty("islinked", TQAny(1));
    CONTENT_OK(lob->update());
    EXPECT_TRUE(procedures().empty());   // no item update, no content
    EXPECT_EQ(ordersOf(rm1, "store").size(), 1u);
    EXPECT_EQ(tx()->getTxState(), 0);
}

TEST_F(UpdateTest, OnALinkedItemAMissingFileIsStillAnError) {
    auto lob = added("Album", "first");
    lob->addProperty("islinked", TQAny(1));
    // The links-only path is for unchanged content. A file that cannot be read must not be taken
    // for that, or the caller would see success with the new content never stored.
    EXPECT_NE(raised([&] { lob->update(TQString(dir.file("absent.bin").c_str())); }), 0u);
    EXPECT_TRUE(procedures().empty());
    EXPECT_EQ(tx()->getTxState(), 0);
}

TEST_F(UpdateTest, AFailingFinalUpdateRollsBackAndRestoresThePidVersion) {
    auto lob = added("Album", "first");
    const std::string before = static_cast<char*>(const_cast<TQPidKYT*>(lob->getPidObject())->getVersionNumber());
    // Gives the update state a value other than -1, so the check below sees the failed update put
    // it back.
    lob->_getResourceMeta()->setUpdateState(static_cast<short>(std::stoi(before)));
    // Takes the place of the final library server call. The failure comes after the content has
    // gone to the manager, so a rollback is needed to undo it there.
    tabracli::Procedures::add("KYTUPDATEITEMS", [](tabracli::ProcedureCall& call) { lsdouble::answerCodes(call, 7015); });
    lob->setContent(const_cast<char*>("second"), 6);
    EXPECT_NE(raised([&] { lob->update(); }), 0u);
    // A new version changes the number in the pid. Left changed after the failure, the object
    // would name a version that was rolled back.
    EXPECT_EQ(std::string(static_cast<char*>(const_cast<TQPidKYT*>(lob->getPidObject())->getVersionNumber())), before);
    EXPECT_EQ(lob->_getResourceMeta()->getUpdateState(), -1);
    EXPECT_EQ(lastEnd(), "rollback");
    EXPECT_EQ(tx()->getTxState(), 0);
}

TEST_F(UpdateTest, EmptiedContentMakesAMetadataOnlyItem) {
    auto lob = added("Photo", "first");
    lob->setContent(const_cast<char*>(""), 0);
    lob->_getResourceMeta()->setContentLength(0.0);
    CONTENT_OK(lob->update());
    EXPECT_TRUE(lob->_getResourceMeta()->isMetaDataOnly());
    // With no content to move there is nothing to prepare, so the final update is the single call.
    EXPECT_EQ(procedures(), std::vector<std::string>{"KYTUPDATEITEMS"});
    EXPECT_TRUE(ordersOf(rm1, "replace").empty());
}

TEST_F(UpdateTest, RefusalsBeforeAnythingStarts) {
    TQLobKYT part(ds, "Scans");
    part.setContent(const_cast<char*>("abc"), 3);
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { part.update(); }), 7181u);
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { part.update(0); }), 7181u);
    // The cast selects the stream overload. A null stream and, below, a negative length give the
    // same error id.
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { part.update(static_cast<std::istream*>(nullptr), 3); }), 385u);
    std::istringstream in("x");
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { part.update(&in, -1); }), 385u);
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { part.del(1L); }), 312u);
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { part.catalogContent("", "x"); }), 486u);
    // No item was added in this test, so both logs must be entirely empty: none of the refused
    // calls got as far as the library server or a manager.
    EXPECT_TRUE(items->writes.requests.empty());
    EXPECT_TRUE(rm1.requests().empty());
    EXPECT_EQ(tx()->getTxState(), 0);
}

}  // namespace
