// The federated result cursor over scripted member cursors: the walk from
// one member to the next, the end and invalid states, batch and named
// fetches, search, the refusals, and leaving the datastore's list.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "FedMappingCatalog.h"
#include "TQSequentialCollection.h"
#include "TQAny.h"
#include "TQDDO.h"
#include "TQException.h"
#include "TQPid.h"
#include "TQResultSetCursorFed.h"
#include "tqIterator.h"

namespace {

// A member cursor over `count` rows (TITLE "<name><i>", YEAR 2000 + i) that
// moves past its last row into its end; it may refuse to count.
class ScriptedCursor : public tqResultSetCursor {
public:
    ScriptedCursor(std::string name, long count, bool failCount = false)
        : _name(std::move(name)), _count(count), _failCount(failCount) {}
    int isValid() const override { return 1; }
    int isOpen() const override { return _open; }
    int isEnd() const override { return _position > _count ? 1 : 0; }
    using tqResultSetCursor::open;
    void open() override { _open = 1; }
    void close() override { _open = 0; }
    void setToNext() override { ++_position; }
    // As every member cursor does: the move, then the object it reached.
    TQDDO* fetchNext() override {
        setToNext();
        return fetchObject();
    }
    TQDDO* fetchObject() override {
        if (_position < 1 || _position > _count) return nullptr;
        TQPid pid;
        auto* row = new TQDDO(nullptr, pid, 2);
        row->addData("TITLE", TQAny(TQString((_name + std::to_string(_position)).c_str())));
        row->addData("YEAR", TQAny(2000L + _position));
        return row;
    }
    TQAny fetchObjectByName(const char* name) override {
        std::unique_ptr<TQDDO> row(fetchObject());
        return row == nullptr ? TQAny() : row->getData(row->dataId(name));
    }
    unsigned long cardinality() override {
        if (_failCount) throwUsageError(303, "ScriptedCursor::cardinality", "");
        return static_cast<unsigned long>(_count);
    }
    TQString datastoreName() const override { return _name.c_str(); }

private:
    std::string _name;
    long _count;
    bool _failCount;
    long _position = 0;
    int _open = 1;
};

unsigned long errorOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const TQExceptionBase& e) {
        return e.errorId();
    }
    return 0;
}

std::string titleOf(TQDDO* row) {
    std::unique_ptr<TQDDO> owned(row);
    return row == nullptr ? "null" : static_cast<const char*>(static_cast<TQString>(row->getData(row->dataId("TITLE"))));
}

class FedCursorTest : public fedtest::FedMappingTest {
protected:
    // A cursor over members with the given row counts, named A, B, C...
    TQResultSetCursorFed* cursorOver(std::vector<long> counts) {
        auto* cursor = new TQResultSetCursorFed(ds.get());
        char name = 'A';
        for (long n : counts) cursor->addRSCursor(new ScriptedCursor(std::string(1, name++), n));
        return cursor;
    }
};

TEST_F(FedCursorTest, MembersAreReadOneAfterTheOther) {
    std::unique_ptr<TQResultSetCursorFed> cursor(cursorOver({2, 3}));
    EXPECT_EQ(cursor->isBegin(), 1);
    std::vector<std::string> seen;
    for (int i = 0; i < 6; ++i) seen.push_back(titleOf(cursor->fetchNext()));
    EXPECT_EQ(seen, (std::vector<std::string>{"A1", "A2", "B1", "B2", "B3", "null"}));
    EXPECT_EQ(cursor->isEnd(), 1);
    EXPECT_EQ(cursor->getPosition(), 6);
    EXPECT_EQ(cursor->cardinality(), 5u);
    // The seventh move leaves the cursor invalid.
    EXPECT_EQ(cursor->fetchNext(), nullptr);
    EXPECT_EQ(cursor->isValid(), 0);
    EXPECT_EQ(errorOf([&] { cursor->isEnd(); }), 336u);
    EXPECT_EQ(errorOf([&] { cursor->getPosition(); }), 336u);
}

TEST_F(FedCursorTest, AMemberWithoutObjectsIsPassedOver) {
    // A member's cursor may not know it is empty until it is moved: the
    // walk goes on to the next member instead of answering null early.
    for (bool fetching : {true, false}) {
        std::unique_ptr<TQResultSetCursorFed> cursor(cursorOver({2, 0, 0, 1}));
        std::vector<std::string> seen;
        for (int i = 0; i < 4; ++i) {
            if (fetching) {
                seen.push_back(titleOf(cursor->fetchNext()));
            } else {
                cursor->setToNext();
                seen.push_back(titleOf(cursor->fetchObject()));
            }
        }
        EXPECT_EQ(seen, (std::vector<std::string>{"A1", "A2", "D1", "null"})) << fetching;
        EXPECT_EQ(cursor->isEnd(), 1);
    }
}

TEST_F(FedCursorTest, WithoutMembersTheFirstMoveIsTheEnd) {
    std::unique_ptr<TQResultSetCursorFed> cursor(cursorOver({}));
    EXPECT_EQ(cursor->fetchNext(), nullptr);
    EXPECT_EQ(cursor->isEnd(), 1);
    EXPECT_EQ(cursor->getPosition(), 1);
    cursor->setToNext();
    EXPECT_EQ(errorOf([&] { cursor->isEnd(); }), 336u);
    EXPECT_EQ(cursor->cardinality(), 0u);
}

TEST_F(FedCursorTest, Positioning) {
    std::unique_ptr<TQResultSetCursorFed> cursor(cursorOver({2, 3}));
    cursor->setPosition(2, TQAny(0L));
    EXPECT_EQ(cursor->getPosition(), 0);
    cursor->setPosition(2, TQAny(3L));
    EXPECT_EQ(titleOf(cursor->fetchObject()), "B1");
    cursor->setPosition(7, TQAny());
    EXPECT_EQ(titleOf(cursor->fetchObject()), "B2");
    EXPECT_EQ(cursor->isInBetween(), 1);
    EXPECT_EQ(errorOf([&] { cursor->setPosition(2, TQAny(static_cast<short>(3))); }), 303u);
    EXPECT_EQ(errorOf([&] { cursor->setPosition(2, TQAny(-1L)); }), 337u);
    EXPECT_EQ(errorOf([&] { cursor->setPosition(5, TQAny(1L)); }), 303u);
    EXPECT_EQ(cursor->getPosition(), 4);
    // Closing and opening again rewinds the count, not the members.
    cursor->close();
    EXPECT_EQ(errorOf([&] { cursor->close(); }), 336u);
    cursor->open();
    EXPECT_EQ(errorOf([&] { cursor->open(); }), 336u);
    EXPECT_EQ(cursor->getPosition(), 0);
    EXPECT_EQ(cursor->isEnd(), 0);
    EXPECT_EQ(titleOf(cursor->fetchNext()), "B3");
}

TEST_F(FedCursorTest, BatchFetches) {
    struct Case {
        long n;
        int result;
        size_t added;
    };
    // Five rows: a batch of 3 is full, the next 3 find 2; all of them at once.
    for (auto [first, second] : std::vector<std::pair<Case, Case>>{{{3, 1, 3}, {3, 0, 2}}, {{0, 0, 5}, {0, 0, 0}}}) {
        std::unique_ptr<TQResultSetCursorFed> cursor(cursorOver({2, 3}));
        for (const Case& c : {first, second}) {
            TQSequentialCollection into;
            EXPECT_EQ(cursor->fetchNextN(c.n, into), c.result) << c.n;
            EXPECT_EQ(into.cardinality(), c.added) << c.n;
            std::unique_ptr<tqIterator> it(into.createIterator());
            while (it->more()) delete static_cast<tqDataObjectBase*>(*it->next());
        }
    }
    std::unique_ptr<TQResultSetCursorFed> cursor(cursorOver({2, 3}));
    TQAny values[4];
    EXPECT_EQ(errorOf([&] { cursor->fetchNextNByName("TITLE", 4, values, 3); }), 303u);
    EXPECT_EQ(cursor->getPosition(), 0);
    EXPECT_EQ(cursor->fetchNextNByName("TITLE", 2, values, 4), 1);
    EXPECT_STREQ(static_cast<TQString>(values[1]), "A2");
    // Three left: an array of three fills and then refuses the fourth move.
    EXPECT_EQ(errorOf([&] { cursor->fetchNextNByName("TITLE", 0, values, 3); }), 303u);
    EXPECT_STREQ(static_cast<TQString>(values[2]), "B3");

    std::unique_ptr<TQResultSetCursorFed> rest(cursorOver({1, 1}));
    EXPECT_EQ(rest->fetchNextNByName("YEAR", 0, values, 3), 0);
    EXPECT_EQ(static_cast<long>(values[1]), 2001);
}

TEST_F(FedCursorTest, FindObjectPassesOverTheOthers) {
    std::unique_ptr<TQResultSetCursorFed> cursor(cursorOver({2, 3}));
    EXPECT_EQ(titleOf(cursor->findObject(7, "TITLE >= B")), "B1");
    EXPECT_EQ(titleOf(cursor->findObject(7, "YEAR >= 2003")), "B3");
    EXPECT_EQ(cursor->findObject(7, "YEAR == 1999"), nullptr);

    std::unique_ptr<TQResultSetCursorFed> other(cursorOver({2}));
    EXPECT_EQ(errorOf([&] { other->findObject(2, "YEAR = 2001"); }), 303u);
    EXPECT_EQ(errorOf([&] { other->findObject(7, "NOPE = 1"); }), 338u);
    EXPECT_EQ(other->getPosition(), 1);
}

TEST_F(FedCursorTest, MemberCursorsAreHandedOutInOrder) {
    std::unique_ptr<TQResultSetCursorFed> cursor(cursorOver({1, 0, 4}));
    std::vector<std::string> names;
    for (int i = 0; i < 3; ++i) names.push_back(static_cast<const char*>(cursor->fetchNextRSCursor()->datastoreName()));
    EXPECT_EQ(names, (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(cursor->fetchNextRSCursor(), nullptr);
    EXPECT_EQ(cursor->isEnd(), 1);
    EXPECT_EQ(cursor->fetchNextRSCursor(), nullptr);
    EXPECT_EQ(cursor->isValid(), 0);
    EXPECT_EQ(errorOf([&] { cursor->fetchNextRSCursor(); }), 336u);
}

TEST_F(FedCursorTest, CountingSkipsAFailingMember) {
    auto cursor = std::make_unique<TQResultSetCursorFed>(ds.get());
    cursor->addRSCursor(new ScriptedCursor("A", 4));
    cursor->addRSCursor(new ScriptedCursor("B", 9, true));
    cursor->addRSCursor(new ScriptedCursor("C", 6));
    EXPECT_EQ(cursor->cardinality(), 10u);
}

TEST_F(FedCursorTest, ChangesAreRefused) {
    std::unique_ptr<TQResultSetCursorFed> cursor(cursorOver({1}));
    EXPECT_EQ(cursor->isUpdatable(), 0);
    EXPECT_EQ(cursor->isScrollable(), 0);
    EXPECT_EQ(errorOf([&] { cursor->deleteObject(); }), 340u);
    EXPECT_EQ(errorOf([&] { cursor->updateObject(nullptr); }), 340u);
    EXPECT_EQ(errorOf([&] { cursor->addObject(nullptr); }), 340u);
    std::unique_ptr<TQDDO> made(cursor->newObject());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(cursor->handle("ANY"), nullptr);
    cursor->setToNext();
    cursor->setToNext();
    cursor->setToNext();
    EXPECT_EQ(errorOf([&] { cursor->deleteObject(); }), 336u);
}

TEST_F(FedCursorTest, DestroyLeavesTheListOnce) {
    auto* cursor = cursorOver({1});
    const TQString id = cursor->getCursorId();
    EXPECT_NE(id.length(), 0u);
    cursor->destroy();
    EXPECT_EQ(errorOf([&] { cursor->isValid(); }), 310u);
    EXPECT_EQ(errorOf([&] { cursor->destroy(); }), 310u);
    delete cursor;
    // A cursor listed and left with the datastore is gone at disconnect.
    cursorOver({2});
    ds->disconnect();
    EXPECT_EQ(errorOf([&] { TQResultSetCursorFed late(ds.get()); }), 310u);
}

TEST_F(FedCursorTest, ClosingDuringAFailureDoesNotRaiseAgain) {
    std::unique_ptr<TQResultSetCursorFed> cursor(cursorOver({1}));
    cursor->close();
    // While this thread unwinds, closing a closed cursor only cleans up.
    struct CloseOnUnwind {
        TQResultSetCursorFed* c;
        ~CloseOnUnwind() { c->close(); }
    };
    EXPECT_EQ(errorOf([&] {
                  CloseOnUnwind guard{cursor.get()};
                  throwUsageError(303, "test", "");
              }),
              303u);
    // Another thread's failure does not let this one skip its checks.
    EXPECT_EQ(errorOf([&] { cursor->close(); }), 336u);
}

}  // namespace
