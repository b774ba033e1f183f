// Eight application threads and the reaper share one pool. Run under
// ThreadSanitizer by scripts/tsan.sh; here it checks that the
// counts stay consistent and nothing is lost.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "PTimingThreadTabra.h"
#include "TQException.h"
#include "TQHandle.h"
#include "TQPoolTabra.h"
#include "TabraFixture.h"

namespace {

using tabratest::TabraTest;

class PoolThreadsTest : public TabraTest {};

TEST_F(PoolThreadsTest, EightThreadsAndTheReaperShareOnePool) {
    PTimingThreadTabra::setMinuteLength(2);  // a reaper pass every 2 ms
    {
        TQPoolTabra pool;
        pool.setServerName("TESTDB");
        pool.setMaxPoolSize(6);
        pool.setTimeOut(1);
        std::atomic<int> served{0}, full{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < 8; ++t) {
            threads.emplace_back([&, t] {
                const char* user = t % 2 ? "alice" : "bob";
                const char* password = t % 2 ? "secret1" : "secret2";
                for (int i = 0; i < 40; ++i) {
                    try {
                        TQHandle* handle = pool.getConnection(user, password);
                        ++served;
                        std::this_thread::sleep_for(std::chrono::microseconds(200));
                        pool.returnConnection(handle);
                    } catch (const TQUsageError& e) {
                        if (e.errorId() != 553) throw;
                        ++full;  // all six in use or free for the other user
                        std::this_thread::sleep_for(std::chrono::milliseconds(1));
                    }
                }
            });
        }
        for (auto& th : threads) th.join();
        EXPECT_EQ(served + full, 320);
        EXPECT_GT(served.load(), 0);
        EXPECT_EQ(pool.getUsedConnections(), 0);
        EXPECT_LE(pool.getFreeConnections(), 6);
    }
    PTimingThreadTabra::setMinuteLength(60000);
}

}  // namespace
