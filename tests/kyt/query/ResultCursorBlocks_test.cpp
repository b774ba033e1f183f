// Reading a search's rows block by block: how many retrievals a result
// costs, rows that are skipped, items that vanish before their retrieval,
// block sizes, walking the cursor and the operations on its current object.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ErrorOf.h"
#include "ResultCursorFixture.h"
#include "TQSequentialCollection.h"
#include "RecordedCalls.h"

using namespace cursortest;

namespace {

using ResultCursorBlocks = ResultCursorTest;

// Takes over each object it reads and frees it at the end of its loop pass, so a collection can be
// listed only once and its objects must not be used afterwards.
std::vector<std::string> idsOf(tqCollection& coll) {
    std::vector<std::string> ids;
    std::unique_ptr<tqIterator> it(coll.createIterator());
    while (it->more()) {
        std::unique_ptr<TQDDO> d(dynamic_cast<TQDDO*>(static_cast<tqDataObjectBase*>(*it->next())));
        ids.push_back(itemOf(d.get()));
    }
    return ids;
}

}  // namespace

TEST_F(ResultCursorBlocks, TenThousandRowsCostABlockRetrievalPerFiftyAndPer350ThroughEvaluate) {
    search->setPlainRows(10000, kView, kItemType);
    auto c = cursor();
    EXPECT_EQ(drain(*c), 10000);
    // Full blocks of 50: 10000 / 50 = 200 retrievals.
    EXPECT_EQ(retrievals->calls(), 200u);
    c.reset();

    TQAny result = ds().evaluate(kQuery, 7, nullptr);
    std::unique_ptr<tqCollection> all(static_cast<tqCollection*>(result));
    EXPECT_EQ(all->cardinality(), 10000u);
    // The counter runs on from the first part. Blocks of 350 need 28 full retrievals for 9800 rows
    // and one more for the last 200, so 200 + 29 = 229.
    EXPECT_EQ(retrievals->calls(), 229u);
}

TEST_F(ResultCursorBlocks, AVanishedItemCostsOnlyItselfNotItsBlock) {
    search->setPlainRows(10000, kView, kItemType);
    retrievals->vanished = {"I4321"};
    auto c = cursor();
    TQSequentialCollection coll;
    // A count of 0 asks for all remaining rows, and the answer is 0 although objects were
    // delivered.
    EXPECT_EQ(c->fetchNextN(0, coll), 0);
    const std::vector<std::string> ids = idsOf(coll);
    EXPECT_EQ(ids.size(), 9999u);
    EXPECT_EQ(ids[4319], "I4320");
    EXPECT_EQ(ids[4320], "I4322");
    // The block that met it once whole, then each of its fifty alone.
    EXPECT_EQ(retrievals->calls(), 250u);
    // The missing object does not take a position.
    EXPECT_EQ(c->getPosition(), 10000);
}

TEST_F(ResultCursorBlocks, RowsWithANullColumnAreSkipped) {
    using R = lsdouble::SearchRow;
    // Each row from I2 to I6 lacks a different one of the five columns. The complete rows at both
    // ends show that a skipped row neither ends the walk nor takes its neighbours along.
    search->setRows({R{"I1", "C1", 1L, kView, kItemType}, R{std::nullopt, "C2", 1L, kView, kItemType},
                     R{"I3", std::nullopt, 1L, kView, kItemType}, R{"I4", "C4", std::nullopt, kView, kItemType},
                     R{"I5", "C5", 1L, std::nullopt, kItemType}, R{"I6", "C6", 1L, kView, std::nullopt},
                     R{"I7", "C7", 2L, kView, kItemType}});
    auto c = cursor();
    TQSequentialCollection coll;
    c->fetchNextN(0, coll);
    EXPECT_EQ(idsOf(coll), (std::vector<std::string>{"I1", "I7"}));
}

TEST_F(ResultCursorBlocks, TheDDOCarriesTheRowsIdentifiersThroughTheQueriedView) {
    search->setRows({lsdouble::SearchRow{"ITEM-A", "COMP-A", 3L, kView, kItemType}});
    auto c = cursor();
    std::unique_ptr<TQDDO> d(c->fetchNext());
    ASSERT_NE(d, nullptr);
    auto* pid = const_cast<TQPidKYT*>(dynamic_cast<const TQPidKYT*>(d->getPidObject()));
    ASSERT_NE(pid, nullptr);
    EXPECT_EQ(std::string(pid->getObjectType()), "ClaimShort");
    EXPECT_EQ(std::string(pid->getIdString(0)), "ITEM-A");
    EXPECT_EQ(std::string(pid->getIdString(1)), "COMP-A");
    // The numeric columns arrive as text in the identifier: version 3L is read back as "3".
    EXPECT_EQ(std::string(pid->getIdString(2)), "3");
    EXPECT_EQ(std::string(pid->getIdString(3)), "2000");
    // A row of a view no one may read is not returned.
    search->setRows({lsdouble::SearchRow{"I1", "C1", 1L, 4444L, kItemType}});
    auto none = cursor();
    EXPECT_EQ(drain(*none), 0);
}

TEST_F(ResultCursorBlocks, RowsOfSeveralViewsInOneBlockEachKeepTheirOwnView) {
    using R = lsdouble::SearchRow;
    // The views alternate and all six rows fit in one block, so a view carried over from the
    // previous row would show up as a wrong type name. The second 4444 row checks that a failed
    // view lookup still holds when it is met again.
    search->setRows({R{"I1", "C1", 1L, kView, kItemType}, R{"I2", "C2", 1L, 2002L, 1001L},
                     R{"I3", "C3", 1L, 4444L, kItemType}, R{"I4", "C4", 1L, kView, kItemType},
                     R{"I5", "C5", 1L, 2002L, 1001L}, R{"I6", "C6", 1L, 4444L, kItemType}});
    auto c = cursor();
    TQSequentialCollection coll;
    c->fetchNextN(0, coll);
    std::vector<std::string> seen;
    std::unique_ptr<tqIterator> it(coll.createIterator());
    while (it->more()) {
        std::unique_ptr<TQDDO> d(dynamic_cast<TQDDO*>(static_cast<tqDataObjectBase*>(*it->next())));
        auto* pid = const_cast<TQPidKYT*>(dynamic_cast<const TQPidKYT*>(d->getPidObject()));
        seen.push_back(itemOf(d.get()) + " " + static_cast<const char*>(pid->getObjectType()) + " " +
                       static_cast<const char*>(pid->getIdString(3)));
    }
    // Rows of a view no one may read are dropped each time, not only once.
    EXPECT_EQ(seen, (std::vector<std::string>{"I1 ClaimShort 2000", "I2 PolicyBrief 2002", "I4 ClaimShort 2000",
                                              "I5 PolicyBrief 2002"}));
}

TEST_F(ResultCursorBlocks, IdsOnlyRetrievesNothing) {
    search->setPlainRows(120, kView, kItemType);
    // The option array carries no length; the pair named "End" closes it and has to come last.
    TQNVPair options[] = {TQNVPair("CONTENT", TQAny(TQString("IDONLY"))), TQNVPair("End")};
    auto c = cursor(options);
    EXPECT_EQ(drain(*c), 120);
    EXPECT_EQ(retrievals->calls(), 0u);
}

TEST_F(ResultCursorBlocks, BlockSizesBelowOneAreRefusedAndAGrowingSizeNeverOverruns) {
    search->setPlainRows(9, kView, kItemType);
    TQNVPair zero[] = {TQNVPair("PREFETCH_SIZE", TQAny(TQString("0"))), TQNVPair("End")};
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { cursor(zero); }), 314u);
    auto c = cursor();
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { c->setBlockSize(0); }), 314u);
    // The refused size leaves the earlier one in force.
    EXPECT_EQ(CursorAccess::blockSize(*c), 50);

    TQNVPair small[] = {TQNVPair("PREFETCH_SIZE", TQAny(TQString("2"))), TQNVPair("MAX_RESULTS", TQAny(TQString("20"))),
                        TQNVPair("End")};
    auto grows = cursor(small);
    delete grows->fetchNext();
    grows->setBlockSize(350);
    // The block size is held to MAX_RESULTS, so 350 becomes 20.
    EXPECT_EQ(CursorAccess::blockSize(*grows), 20);
    EXPECT_EQ(drain(*grows), 8);
    // The first block brought two rows and one of them was handed out before the size changed. The
    // drain takes the other from that block and needs a single retrieval for the remaining 7 of
    // the 9.
    EXPECT_EQ(retrievals->sizes.back(), 7);

    TQNVPair capped[] = {TQNVPair("MAX_RESULTS", TQAny(TQString("10"))), TQNVPair("End")};
    // The limit also lowers the default size, from 50 to 10.
    EXPECT_EQ(CursorAccess::blockSize(*cursor(capped)), 10);
}

TEST_F(ResultCursorBlocks, WalkingPastTheEndGivesNullTwiceThenRefuses) {
    search->setPlainRows(10, kView, kItemType);
    // Ten rows are available, so the end met below comes from the limit of 3 and not from the rows
    // running out.
    TQNVPair three[] = {TQNVPair("MAX_RESULTS", TQAny(TQString("3"))), TQNVPair("End")};
    auto c = cursor(three);
    EXPECT_EQ(c->isBegin(), 1);
    EXPECT_EQ(c->isInBetween(), 0);
    // Before the first fetch there is no current object, which gives null rather than an error.
    EXPECT_EQ(c->fetchObject(), nullptr);
    for (int i = 0; i < 3; ++i) {
        std::unique_ptr<TQDDO> d(c->fetchNext());
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(c->isInBetween(), 1);
    }
    // The first fetch past the end moves to position 4 and still counts as the end. The second
    // makes the cursor invalid, and from there a fetch throws.
    EXPECT_EQ(c->fetchNext(), nullptr);
    EXPECT_EQ(c->getPosition(), 4);
    EXPECT_EQ(c->isEnd(), 1);
    EXPECT_EQ(c->fetchNext(), nullptr);
    EXPECT_EQ(c->isValid(), 0);
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { c->fetchNext(); }), 336u);

    // Ids only: a DDO handed out is built again from its row key.
    TQNVPair idsOnly[] = {TQNVPair("CONTENT", TQAny(TQString("IDONLY"))), TQNVPair("End")};
    auto again = cursor(idsOnly);
    std::unique_ptr<TQDDO> first(again->fetchNext());
    // Both pointers are owned here: fetchObject builds a second object and does not return the one
    // already handed out.
    std::unique_ptr<TQDDO> rebuilt(again->fetchObject());
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_NE(rebuilt.get(), first.get());
    EXPECT_EQ(itemOf(rebuilt.get()), "I1");
}

TEST_F(ResultCursorBlocks, FetchNextNReportsWhetherItFilledItsCount) {
    search->setPlainRows(10, kView, kItemType);
    auto c = cursor();
    TQSequentialCollection five;
    EXPECT_EQ(c->fetchNextN(5, five), 1);
    EXPECT_EQ(idsOf(five).size(), 5u);
    TQSequentialCollection two;
    EXPECT_EQ(c->fetchNextN(2, two), 1);
    EXPECT_EQ(idsOf(two).size(), 2u);
    TQSequentialCollection rest;
    // The ten rows go out as 5, 2 and 3. The last call falls short of its count and returns 0, but
    // the three objects it found are still in the collection.
    EXPECT_EQ(c->fetchNextN(5, rest), 0);
    EXPECT_EQ(idsOf(rest).size(), 3u);
}

TEST_F(ResultCursorBlocks, PositionedOperationsCheckTheCursorFirst) {
    search->setPlainRows(3, kView, kItemType);
    auto c = cursor();
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { c->findObject(1, "x"); }), 341u);
    EXPECT_NO_THROW(c->deleteObject());  // before the first object: nothing
    EXPECT_EQ(vlotest::errorOf<TQDatastoreError>([&] { c->updateObject(nullptr); }), 303u);
    // Closing changes the answer of deleteObject: on the open cursor it did nothing before the
    // first object, now it is refused with 336. findObject gives 341 in both states.
    c->close();
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { c->findObject(1, "x"); }), 341u);
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { c->deleteObject(); }), 336u);
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { c->handle("X"); }), 341u);

    TQAny readOnly(61L);
    ds().setOption(60, readOnly);
    // The cursor is made after the option is set, so that it takes on the read-only setting.
    auto fixed = cursor();
    TQDDO ddo("ClaimShort");
    EXPECT_EQ(fixed->isUpdatable(), 0);
    // This cursor also stands before its first object, where an updatable one does nothing. The
    // error shows that the read-only check comes ahead of the position check.
    EXPECT_EQ(vlotest::errorOf<TQDatastoreError>([&] { fixed->deleteObject(); }), 340u);
    EXPECT_EQ(vlotest::errorOf<TQDatastoreError>([&] { fixed->updateObject(&ddo); }), 340u);
    EXPECT_EQ(vlotest::errorOf<TQDatastoreError>([&] { fixed->addObject(&ddo); }), 340u);
}

TEST_F(ResultCursorBlocks, OpenAndCloseReturnTheImplicitLevelEveryTime) {
    search->setPlainRows(3, kView, kItemType);
    PTxManagerKYT* tx = ds().getTxManagerKYT();
    auto c = cursor();
    // The cursor is already open when the fixture returns it, and being open is what holds the
    // level at 1.
    EXPECT_EQ(tx->getState(), 1);
    c->close();
    EXPECT_EQ(tx->getState(), 0);
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { c->close(); }), 336u);
    c->open();
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { c->open(); }), 336u);
    EXPECT_EQ(drain(*c), 3);
    c->close();
    EXPECT_EQ(tx->getState(), 0);
    // Opening again runs the search again: one call for the first opening and one for the second.
    EXPECT_EQ(search->callCount(), 2u);
}

TEST_F(ResultCursorBlocks, DisconnectEndsTheCursorsTheDatastoreStillHolds) {
    search->setPlainRows(3, kView, kItemType);
    auto c = cursor();
    delete c->fetchNext();
    // A cursor with a manager of its own, made for its query.
    std::unique_ptr<tqResultSetCursor> own(ds().execute(kQuery, 7, nullptr));
    delete own->fetchNext();
    EXPECT_EQ(Access::cursorCount(ds()), 2);
    ds().disconnect();
    EXPECT_EQ(Access::cursorCount(ds()), 0);
    own.reset();  // its manager went with the disconnect, and is not freed again
    // The cursor object outlives the disconnect and can still be asked for its state, but
    // destroying it through the datastore is refused.
    EXPECT_EQ(c->isConnected(), 0);
    EXPECT_EQ(vlotest::errorOf<TQDatastoreError>([&] { c->destroy(); }), 310u);
}

TEST_F(ResultCursorBlocks, SetPositionMovesForwardByALongCountOnly) {
    search->setPlainRows(10, kView, kItemType);
    auto c = cursor();
    // Code 2 moves on by the count in the value, and code 7 takes one step with an empty value. A
    // count of 0 stays in place, so the position goes 3, 4, 4.
    c->setPosition(2, TQAny(3L));
    EXPECT_EQ(c->getPosition(), 3);
    c->setPosition(7, TQAny());
    EXPECT_EQ(c->getPosition(), 4);
    c->setPosition(2, TQAny(0L));
    EXPECT_EQ(c->getPosition(), 4);
    // The value's type has to be long exactly: a short or an unsigned long of 1 is refused with
    // 303, whereas a negative long has the right type and fails with 337.
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { c->setPosition(2, TQAny(static_cast<short>(1))); }), 303u);
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { c->setPosition(2, TQAny(1UL)); }), 303u);
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { c->setPosition(2, TQAny(-1L)); }), 337u);
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { c->setPosition(5, TQAny(1L)); }), 337u);
    // Three moves past the last object: the third is refused.
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { c->setPosition(2, TQAny(9L)); }), 336u);
    EXPECT_EQ(c->isEnd(), 1);
}

TEST_F(ResultCursorBlocks, TheActiveViewOptionNeverFallsBackToTheQueriedView) {
    search->setPlainRows(1, kView, kItemType);
    for (long option : {0L, 1L}) {
        TQAny value(option);
        // The option is set before the cursor is made in each pass, so each value is tried on a
        // fresh cursor.
        ds().setOption(1009, value);
        auto c = cursor();
        std::unique_ptr<TQDDO> d(c->fetchNext());
        if (option == 0) {
            ASSERT_NE(d, nullptr);
            EXPECT_EQ(std::string(d->getPidObject()->getObjectType()), "ClaimShort");
            continue;
        }
        // With the option on, the row comes through the component type's
        // active view (the item type's own), not the view the query named.
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(std::string(d->getPidObject()->getObjectType()), "Claim");
    }
}

TEST_F(ResultCursorBlocks, AnEmptyResultRetrievesNothing) {
    search->setPlainRows(0, kView, kItemType);
    auto c = cursor();
    EXPECT_EQ(c->fetchNext(), nullptr);
    EXPECT_EQ(c->isEnd(), 1);
    // One past the last object holds here too: with no objects that is position 1.
    EXPECT_EQ(c->getPosition(), 1);
    EXPECT_EQ(retrievals->calls(), 0u);
}
