#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "PNodePool.h"

namespace {

// Records of every size, in numbers that reach the huge-page slabs, never
// overlap, keep pointer alignment and hold what was written into them;
// records given back are reused before the pool grows, and a released pool
// serves again from the start.
TEST(PNodePool, RecordsNeverOverlapAndGivenBackRecordsAreReused) {
    struct Case {
        size_t bytes;
        size_t records;
    };
    for (Case c : {Case{1, 1000}, Case{40, 200000}, Case{88, 100000}, Case{3000, 5000}}) {
        PNodePool pool(c.bytes);
        const size_t stride = std::max<size_t>(c.bytes, sizeof(void*));
        for (int round = 0; round < 2; ++round) {
            std::vector<char*> taken;
            for (size_t i = 0; i < c.records; ++i) {
                char* record = static_cast<char*>(pool.take());
                ASSERT_EQ(reinterpret_cast<uintptr_t>(record) % sizeof(void*), 0u) << c.bytes;
                std::memset(record, static_cast<int>(i & 0x7F), c.bytes);
                taken.push_back(record);
            }
            for (size_t i = 0; i < c.records; i += 97)
                ASSERT_EQ(taken[i][c.bytes - 1], static_cast<char>(i & 0x7F)) << c.bytes;
            std::vector<char*> sorted = taken;
            std::sort(sorted.begin(), sorted.end());
            for (size_t i = 1; i < sorted.size(); ++i)
                ASSERT_GE(static_cast<size_t>(sorted[i] - sorted[i - 1]), stride) << c.bytes;

            // A record given back comes out again before any new room.
            std::vector<char*> back(taken.begin(), taken.begin() + 10);
            for (char* record : back) pool.give(record);
            std::vector<char*> again;
            for (size_t i = 0; i < back.size(); ++i) again.push_back(static_cast<char*>(pool.take()));
            std::sort(back.begin(), back.end());
            std::sort(again.begin(), again.end());
            EXPECT_EQ(again, back) << c.bytes;
            pool.releaseAll();
        }
    }
}

}  // namespace
