/*
 * Drives the base pool through a small derived pool whose connection counts are set by hand. The
 * first test shows which settings become fixed once either count is above zero, and that a refused
 * change raises a usage error naming the setter. The second reaches the base bodies past the
 * overrides and expects message 341 from them.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "PConnectionTimed.h"
#include "TQException.h"
#include "tqPool.h"

namespace {

// A pool whose counts the test sets, as a derived pool keeps them.
class CountingPool : public tqPool {
public:
    TQString poolConnectType() const override { return "T"; }
    TQHandle* getConnection(const char*, const char*) override { return nullptr; }
    void returnConnection(TQHandle*) override {}
    void initConnections(const char*, const char*, int) override {}
    // Writes the inherited counters directly, so the pool looks occupied without a handle being
    // created.
    void hold(int used, int free) {
        _usedConnections = used;
        _freeConnections = free;
    }
    using tqPool::getConnection;
};

// An empty result means that nothing was raised; an exception that is not a TQUsageError passes
// through and fails the test.
std::string raisedText(const std::function<void()>& call) {
    try {
        call();
    } catch (const TQUsageError& e) {
        return e.text(0);
    }
    return "";
}

TEST(tqPool, SettingsAreFreeWhileEmptyAndFixedWhileHoldingConnections) {
    CountingPool pool;
    EXPECT_STREQ(pool.getServerName(), "");
    EXPECT_EQ(pool.getMaxPoolSize() + pool.getMinPoolSize() + pool.getTimeOut(), 0);
    pool.setMaxPoolSize(-1);
    pool.setServerName("S");
    EXPECT_EQ(pool.getMaxPoolSize(), -1);
    // One used and none free, then none used and two free: either count alone is enough to fix the
    // settings.
    for (auto [used, free] : {std::pair{1, 0}, std::pair{0, 2}}) {
        pool.hold(used, free);
        // Setting a value equal to the held one is accepted even now, so these two calls must not
        // raise.
        pool.setServerName("S");
        pool.setMaxPoolSize(-1);
        EXPECT_EQ(raisedText([&] { pool.setServerName("T"); }), "PAV0552A: Cannot reset the valuetqPool::setServerName() ");
        EXPECT_EQ(raisedText([&] { pool.setConfigurationString("C"); }),
                  "PAV0552A: Cannot reset the valuetqPool::setConfigurationString() ");
        EXPECT_EQ(raisedText([&] { pool.setMaxPoolSize(3); }), "PAV0552A: Cannot reset the valuetqPool::setMaxPoolSize() ");
        EXPECT_EQ(raisedText([&] { pool.setMinPoolSize(3); }), "PAV0552A: Cannot reset the valuetqPool::setMinPoolSize() ");
        // The time-out is not guarded by the counts and can change at any moment.
        pool.setTimeOut(9);
        EXPECT_EQ(pool.getTimeOut(), 9);
        EXPECT_STREQ(pool.getServerName(), "S");
    }
}

TEST(tqPool, BaseBodiesOfTheAbstractOperationsRaise341) {
    CountingPool pool;
    // The qualified name bypasses virtual dispatch; a plain call would reach the override and
    // return null.
    EXPECT_EQ(raisedText([&] { pool.tqPool::getConnection("u", "p"); }),
              "PAV0341A: Function not available :tqPool::getConnection() ");
    EXPECT_EQ(raisedText([&] { pool.tqPool::poolConnectType(); }),
              "PAV0341A: Function not available :tqPool::poolConnectType() ");
    EXPECT_EQ(raisedText([&] { pool.tqPool::returnConnection(nullptr); }),
              "PAV0341A: Function not available :tqPool::returnConnection() ");
    EXPECT_EQ(raisedText([&] { pool.tqPool::initConnections("u", "p", 1); }),
              "PAV0341A: Function not available :tqPool::initConnections() ");
    PConnectionTimed record(&pool, 0);
    EXPECT_EQ(record.connection, &pool);
    EXPECT_EQ(record.timedOut, 0);
}

}  // namespace
