// Folder membership: members added and removed in memory and written with
// the folder item, memberships written at once, and the reads.
#include <gtest/gtest.h>

#include "ErrorOf.h"
#include "LinksFixture.h"
#include "TQFolder.h"
#include "TQSequentialCollection.h"

namespace linktest {
namespace {

using W = PLinkCRUDKYT;

class FoldersTest : public LinksTest {
protected:
    TQDDO* folder(const char* id) {
        TQDDO* f = item(id, "Policy", 2);
        ds().setupAsKYTFolder(f);
        return f;
    }
    // A member the folder will own.
    TQDDO* member(const char* id) {
        TQDDO* m = item(id);
        held.back().release();
        held.pop_back();
        return m;
    }
};

TEST_F(FoldersTest, AddThenRemoveLeavesNothingRemoveThenAddWritesBothInOrder) {
    auto w = worker();
    TQDDO* f = folder("F");
    TQDDO* m = member("M1");
    w->addObjectToKYTFolder(f, m);
    EXPECT_EQ(w->isObjectInKYTFolder(f, m), 1);
    TQDDO* sameItem = item("M1");
    w->removeObjectFromKYTFolder(f, sameItem);
    EXPECT_EQ(Records(w->getKYTFolderChanges(f, W::CHANGE_ALL)).size(), 0u);
    w->updateKYTFolderRelationships(f);
    EXPECT_TRUE(server.calls.empty());

    // The member removed above is still the caller's; a member read from
    // the server is removed and added again.
    delete m;
    TQDDO* held2 = member("M2");
    auto* tqFolder = static_cast<TQFolder*>(static_cast<tqCollection*>(f->getData(f->dataId("ATTR", "TQFolder"))));
    tqFolder->setTracking(0);
    tqFolder->addElement(TQAny(static_cast<tqDataObjectBase*>(held2)));
    tqFolder->setTracking(1);
    w->removeObjectFromKYTFolder(f, held2);
    w->addObjectToKYTFolder(f, held2);
    w->updateKYTFolderRelationships(f);
    ASSERT_EQ(server.calls.size(), 1u);
    ASSERT_EQ(server.calls[0].size(), 2u);
    EXPECT_EQ(server.calls[0][0].action, 2);
    EXPECT_EQ(server.calls[0][1].action, 1);
    EXPECT_EQ(server.calls[0][0].link.target, "M2");
    EXPECT_EQ(server.calls[0][0].link.code, kFolderLink);
    EXPECT_EQ(Records(w->getKYTFolderChanges(f, W::CHANGE_ALL)).size(), 0u);
    EXPECT_EQ(stored().size(), 1u);
}

TEST_F(FoldersTest, CreateAddedWritesAdditionsAndKeepsRemovals) {
    auto w = worker();
    TQDDO* f = folder("F");
    TQDDO* old = member("OLD");
    auto* tqFolder = static_cast<TQFolder*>(static_cast<tqCollection*>(f->getData(f->dataId("ATTR", "TQFolder"))));
    tqFolder->setTracking(0);
    tqFolder->addElement(TQAny(static_cast<tqDataObjectBase*>(old)));
    tqFolder->setTracking(1);
    w->removeObjectFromKYTFolder(f, old);
    delete old;
    w->addObjectToKYTFolder(f, member("NEW"));
    w->createAddedKYTFolderRelationships(f);
    ASSERT_EQ(server.calls.size(), 1u);
    EXPECT_EQ(server.calls[0][0].link.target, "NEW");
    Records left(w->getKYTFolderChanges(f, W::CHANGE_ALL));
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left.at(0)->getAction(), 2);
}

TEST_F(FoldersTest, WritesStraightToTheServer) {
    auto w = worker();
    TQDDO* f = folder("F");
    TQDDO* a = item("A");
    w->createKYTFolderRelationship(f, a);
    w->createKYTFolderRelationship(f, item("B"));
    EXPECT_EQ(stored().size(), 2u);
    w->deleteKYTFolderRelationship(f, a);
    EXPECT_EQ(stored().size(), 1u);
    // Only a folder may hold members.
    EXPECT_EQ(vlotest::errorOf<TQDatastoreError>([&] { w->createKYTFolderRelationship(item("G"), a); }), 5145u);
    // Removing every member removes them on the server and in memory,
    // pending additions included.
    w->addObjectToKYTFolder(f, member("B"));
    w->addObjectToKYTFolder(f, member("C"));
    w->removeAllMembersFromKYTFolder(f);
    EXPECT_TRUE(stored().empty());
    EXPECT_EQ(w->numItemsInKYTFolder(f), 0u);
    EXPECT_EQ(Records(w->getKYTFolderChanges(f, W::CHANGE_ALL)).size(), 0u);
}

TEST_F(FoldersTest, NullArgumentsAndMissingFoldersAreRefused) {
    auto w = worker();
    TQDDO* plain = item("P");
    TQDDO* f = folder("F");
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { w->addObjectToKYTFolder(f, nullptr); }), 303u);
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { w->isObjectInKYTFolder(nullptr, plain); }), 303u);
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { w->deleteKYTFolderRelationships(f, nullptr); }), 303u);
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { w->numItemsInKYTFolder(plain); }), 5047u);
    EXPECT_EQ(vlotest::errorOf<TQDatastoreError>([&] { w->addObjectToKYTFolder(plain, f); }), 5047u);
    EXPECT_EQ(w->isObjectInKYTFolder(plain, f), 0);
    EXPECT_EQ(Records(w->getKYTFolderChanges(plain, W::CHANGE_ADDED)).size(), 0u);
    EXPECT_EQ(vlotest::errorOf<TQDatastoreError>([&] { w->GetFoldersContainingDDO(nullptr); }), 385u);
}

// The folders holding an item are read through a DDO of its own: the
// caller's DDO, its identifier included, stays as it was.
TEST_F(FoldersTest, FoldersContainingLeaveTheCallersIdentifierAlone) {
    auto w = worker();
    TQPidKYT pid;
    pid.setObjectType("Claim");
    pid.setItemId("A");
    pid.setVersionNumber("");
    TQDDO a(&ds(), pid, 10);
    try {
        std::unique_ptr<TQSequentialCollection> found(w->GetFoldersContainingDDO(&a));
        EXPECT_EQ(found->cardinality(), 0u);
    } catch (const TQException&) {
        // This fixture's server keeps no items to retrieve; the folders of
        // a retrieved item are read end to end in the item retrieval tests.
    }
    TQPidKYT* after = plinks::pidOf(&a);
    EXPECT_EQ(after->getDatastoreName(), TQString(""));
    EXPECT_EQ(after->getVersionNumber(), TQString(""));
    EXPECT_EQ(a.propertyId("link type selection"), 0);
}

}  // namespace
}  // namespace linktest
