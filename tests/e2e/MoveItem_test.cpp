// Moving an item to another item type over the installed stand-ins: the
// item keeps its id and the values both types share, is found as an item
// of the new type only, and reads back so in a second session; a move to a
// type of another classification is refused and the item stays; a move
// that waited for a deletion of the item fails once the deletion is
// committed, and leaves it deleted.
#include "EndToEndFixture.h"

namespace e2e {
namespace {

using Strings = std::vector<std::string>;

class MoveItem : public Connected {
protected:
    void SetUp() override {
        Connected::SetUp();
        if (unready()) return;
        defineReport(*ds);
        auto* def = static_cast<TQDatastoreDefKYT*>(ds->datastoreDef());
        for (const char* name : {"Memo", "Letter"}) {
            TQItemTypeDefKYT t(ds.get());
            t.setName(name);
            t.setClassification(0);
            t.addAttr(def->retrieveAttr("Title"));
            if (std::string(name) == "Memo") t.addAttr(def->retrieveAttr("Pages"));
            t.add();
        }
    }
};

TEST_F(MoveItem, AnItemMovesToAnotherItemTypeWithTheValuesBothShare) {
    std::unique_ptr<TQDDO> memo(ds->createDDO("Memo", 2));
    memo->setData(memo->dataId("ATTR", "Title"), TQAny(TQString("Notice")));
    memo->setData(memo->dataId("ATTR", "Pages"), TQAny(2L));
    memo->add();
    const std::string itemId = itemIdOf(*memo);
    const Failure moved = failureOf([&] { ds->moveObject(memo.get(), "Letter"); });
    ASSERT_FALSE(moved.raised) << moved.id << " " << moved.text;
    EXPECT_EQ(titles(*ds, "/Letter"), Strings{"Notice"});
    EXPECT_EQ(titles(*ds, "/Memo"), Strings{});
    memo.reset();
    ds->disconnect();
    ds = connect();
    std::unique_ptr<tqResultSetCursor> cursor(ds->execute("/Letter[@Title = \"Notice\"]", 7, nullptr));
    std::unique_ptr<TQDDO> letter(cursor->fetchNext());
    ASSERT_NE(letter, nullptr);
    letter->retrieve();
    EXPECT_EQ(itemIdOf(*letter), itemId);
    EXPECT_EQ(std::string(TQPidKYT(*static_cast<const TQPidKYT*>(letter->getPidObject())).getObjectType()), "Letter");
}

TEST_F(MoveItem, AMoveToAnotherClassificationIsRefusedAndTheItemStays) {
    std::unique_ptr<TQDDO> memo(ds->createDDO("Memo", 2));
    memo->setData(memo->dataId("ATTR", "Title"), TQAny(TQString("Notice")));
    memo->add();
    const Failure refused = failureOf([&] { ds->moveObject(memo.get(), "Report"); });
    EXPECT_EQ(refused.id, 4026u) << refused.text;
    EXPECT_EQ(titles(*ds, "/Memo"), Strings{"Notice"});
}

TEST_F(MoveItem, AMoveThatMeetsADeletionCommittedMeanwhileLeavesTheItemDeleted) {
    std::unique_ptr<TQDDO> memo(ds->createDDO("Memo", 2));
    memo->setData(memo->dataId("ATTR", "Title"), TQAny(TQString("Withdrawn")));
    memo->add();
    auto moving = connect();
    std::unique_ptr<tqResultSetCursor> cursor(moving->execute("/Memo[@Title = \"Withdrawn\"]", 7, nullptr));
    std::unique_ptr<TQDDO> toMove(cursor->fetchNext());
    cursor.reset();
    ASSERT_NE(toMove, nullptr);
    toMove->retrieve();
    const Failure moved = writtenWhileDeletionCommits(*ds, [&] { memo->del(); },
                                                      [&] { moving->moveObject(toMove.get(), "Letter"); });
    EXPECT_TRUE(moved.raised) << "the move of a deleted item stood";
    moving->disconnect();
    EXPECT_EQ(titles(*ds, "/Letter"), Strings{});
    EXPECT_EQ(titles(*ds, "/Memo"), Strings{});
}

}  // namespace
}  // namespace e2e
