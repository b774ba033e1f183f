#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "../session/ConnectFixture.h"
#include "../session/DatastoreAccess.h"
#include "PTxManagerKYT.h"

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// A library server that reports an idle time-out of 3 seconds at logon.
class IdleWatchdogTest : public kyttest::ConnectTest {
protected:
    TQDatastoreKYT* ds = nullptr;

    void SetUp() override {
        kyttest::ConnectTest::SetUp();
        lsdouble::LogonAnswer answer;
        answer.users = {{"alice", {"secret1", false}}};
        answer.idleTimeout = 3;
        lsdouble::addLogon(answer);
        ds = new TQDatastoreKYT("");
        ds->connect("VLOLIB", "alice", "secret1", "");
        _connected = Clock::now();
    }
    void TearDown() override {
        delete ds;
        kyttest::ConnectTest::TearDown();
    }
    void sleepUntil(milliseconds sinceConnect) { std::this_thread::sleep_until(_connected + sinceConnect); }
    int open() { return TQDatastoreKYTTestAccess::dbconnectedLocked(*ds); }

private:
    Clock::time_point _connected;
};

// Idle time grows by 3,000 ms at each wake-up and must exceed 3,000 ms: the
// first wake-up (3 s) keeps the connection, the second (6 s) closes it.
TEST_F(IdleWatchdogTest, ClosesAtTheSecondWakeUpAndTheNextOperationReopens) {
    sleepUntil(milliseconds(4500));
    EXPECT_EQ(open(), 1);
    sleepUntil(milliseconds(7500));
    EXPECT_EQ(open(), 0);
    PTxManagerKYT* m = ds->getTxManagerKYT();
    ASSERT_NE(m->startImplicitTx(), nullptr);
    EXPECT_EQ(open(), 1);
    m->commitImplicitTx();
    // The watchdog is in the middle of a poll: stopping wakes it at once.
    const auto start = Clock::now();
    ds->disconnect();
    EXPECT_LT(Clock::now() - start, milliseconds(1000));
}

TEST_F(IdleWatchdogTest, ABusyDatastoreIsNeverClosed) {
    PTxManagerKYT* m = ds->getTxManagerKYT();
    m->startImplicitTx();   // busy from here
    sleepUntil(milliseconds(7500));
    EXPECT_EQ(open(), 1);
    m->commitImplicitTx();   // idle again, counted from 0
    sleepUntil(milliseconds(10000));
    EXPECT_EQ(open(), 1);
    ds->disconnect();
}

// Twenty threads: half run the operation protocol (busy before, idle
// after), half close the connection as the watchdog does when it finds the
// datastore idle. The busy flag is shared by all of them; ThreadSanitizer
// sees every access that is not under the connection mutex. Afterwards an
// operation still finds its connection open.
TEST_F(IdleWatchdogTest, TwentyThreadsOfCallsAndIdleClosesShareTheBusyFlag) {
    constexpr int kThreads = 20;
    constexpr int kRounds = 200;
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int round = 0; round < kRounds; ++round) {
                try {
                    if (t % 2 == 0) {
                        ds->stopTiming();
                        ds->startTiming();
                    } else {
                        ds->disconnectDB();
                    }
                } catch (...) {
                    ++failures;
                }
            }
        });
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(failures.load(), 0);
    ds->stopTiming();
    EXPECT_EQ(open(), 1);
    EXPECT_EQ(TQDatastoreKYTTestAccess::busy(*ds), 1);
    ds->startTiming();
    ds->disconnect();
}

}  // namespace
