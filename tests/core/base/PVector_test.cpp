/*
 * Exercises the pointer vector: how its capacity grows, how elements move on removal, swap and
 * resize, and which index errors raise and which are ignored. The vector stores bare pointers, so
 * the tests fill it with made-up addresses and compare those. Two tests free and remake many
 * vectors, one of them across threads, to show that reused memory does not mix up the contents of
 * different vectors.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "PVector.h"
#include "TQException.h"

namespace {

void* item(int n) {
    // The result is a distinct value to compare and must not be dereferenced.
    return reinterpret_cast<void*>(static_cast<uintptr_t>(0x2000 + n));
}

std::vector<void*> contents(const PVector& v) {
    std::vector<void*> out;
    for (unsigned long i = 0; i < v.size(); ++i) out.push_back(v[i]);
    return out;
}

TEST(PVector, GrowsByItsIncrement) {
    struct Case {
        unsigned long capacity, increment;
        std::vector<unsigned long> capacities;  // maxSize after each addLast
    };
    // An increment of 0 means growing by the initial capacity, so 4 goes to 8 and then 12. With
    // both values 0 the first add makes room for 10. An explicit increment is added each time: 2,
    // 5, 8.
    const Case cases[] = {
        {10, 0, {10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 20}},
        {0, 0, {10, 10}},
        {4, 0, {4, 4, 4, 4, 8, 8, 8, 8, 12}},
        {2, 3, {2, 2, 5, 5, 5, 8}},
    };
    for (const Case& c : cases) {
        PVector v(c.capacity, c.increment);
        EXPECT_EQ(v.size(), 0u);
        EXPECT_EQ(v.maxSize(), c.capacity);
        for (size_t i = 0; i < c.capacities.size(); ++i) {
            // The return value of addLast is the new number of elements.
            EXPECT_EQ(v.addLast(item(static_cast<int>(i))), i + 1);
            EXPECT_EQ(v.maxSize(), c.capacities[i]) << c.capacity << "/" << c.increment << " add " << i;
        }
        for (size_t i = 0; i < c.capacities.size(); ++i) EXPECT_EQ(v[i], item(static_cast<int>(i)));
    }
    EXPECT_EQ(PVector().maxSize(), 10u);
}

// Arrays of small vectors and of larger ones, traded between vectors and
// freed, and made again in the room the small ones left: each vector keeps
// its own elements.
TEST(PVector, ArraysTradedFreedAndMadeAgainKeepTheirElements) {
    const unsigned long capacities[] = {1, 10, 16, 17, 40};
    for (int round = 0; round < 3; ++round) {
        std::vector<PVector> made(std::size(capacities) * 2);
        for (size_t k = 0; k < made.size(); ++k) {
            PVector grown(capacities[k % std::size(capacities)], 0);
            // Round 0 fills each array exactly to its capacity; the later rounds add 7 and 14 more
            // and so force it to grow. Counts stay below 100 (at most 40 + 14), so the items of
            // different vectors do not overlap.
            const int count = static_cast<int>(capacities[k % std::size(capacities)]) + round * 7;
            for (int i = 0; i < count; ++i) grown.addLast(item(static_cast<int>(k) * 100 + i));
            // The swap leaves the old array of made[k] in grown, which frees it at the end of each
            // pass.
            made[k].swap(grown);
        }
        for (size_t k = 0; k + 1 < made.size(); k += 2) made[k].swap(made[k + 1]);
        for (size_t k = 0; k < made.size(); ++k) {
            // Neighbours were exchanged in pairs, so position 0 now holds what was built as 1 and
            // the other way round.
            const size_t from = k % 2 == 0 ? k + 1 : k - 1;
            const int count = static_cast<int>(capacities[from % std::size(capacities)]) + round * 7;
            ASSERT_EQ(made[k].size(), static_cast<unsigned long>(count)) << round << " " << k;
            for (int i = 0; i < count; ++i) EXPECT_EQ(made[k][i], item(static_cast<int>(from) * 100 + i)) << k;
        }
    }
}

// Vectors made on the heap by one thread and freed by another, then made
// again on both in the rooms the frees left: each holds only its own
// elements, whichever thread made or freed the room before.
TEST(PVector, VectorsFreedOnAnotherThreadAndMadeAgainKeepTheirElements) {
    constexpr int kVectors = 80;
    auto fill = [](std::vector<std::unique_ptr<PVector>>& vectors, int base) {
        for (int k = 0; k < kVectors; ++k) {
            vectors.emplace_back(new PVector(4, 0));
            // Vectors hold 1 to 7 elements with a capacity of 4, so some stay in their first array
            // and others outgrow it.
            for (int i = 0; i <= k % 7; ++i) vectors.back()->addLast(item(base + k * 10 + i));
        }
    };
    auto check = [](const std::vector<std::unique_ptr<PVector>>& vectors, int base) {
        for (int k = 0; k < kVectors; ++k) {
            ASSERT_EQ(vectors[k]->size(), static_cast<unsigned long>(k % 7 + 1)) << base << " " << k;
            for (int i = 0; i <= k % 7; ++i) EXPECT_EQ((*vectors[k])[i], item(base + k * 10 + i)) << base << " " << k;
        }
    };
    std::vector<std::unique_ptr<PVector>> mine, theirs;
    fill(mine, 0);
    // The join lets one thread at a time touch the two lists, which need no lock for that reason.
    std::thread([&] {
        fill(theirs, 5000);
        mine.clear();
    }).join();
    // A new base gives every element a new value, so anything left over from the earlier vectors
    // would show as a mismatch.
    fill(mine, 10000);
    check(mine, 10000);
    check(theirs, 5000);
    theirs.clear();
    std::thread([&] {
        fill(theirs, 20000);
        check(theirs, 20000);
        check(mine, 10000);
    }).join();
}

TEST(PVector, ResizeOnlyGrowsAndKeepsElements) {
    PVector v;
    v.addLast(item(1));
    v.addLast(item(2));
    v.resize(5);
    EXPECT_EQ(v.maxSize(), 10u);
    // A resize sets exactly the size asked for and does not round up to a multiple of the
    // increment.
    v.resize(37);
    EXPECT_EQ(v.maxSize(), 37u);
    EXPECT_EQ(contents(v), (std::vector<void*>{item(1), item(2)}));
    // The increment is unchanged by a resize.
    for (int i = 0; i < 36; ++i) v.addLast(item(i));
    // 2 + 36 elements are one more than 37, so the vector grows once by its increment of 10.
    EXPECT_EQ(v.maxSize(), 47u);
}

TEST(PVector, RemoveClosesTheGapAndIgnoresBadIndexes) {
    struct Case {
        unsigned long index;
        std::vector<void*> want;
    };
    // Index 3 equals the size and is the first one ignored. ~0ul would wrap to 0 if 1 were added
    // to it before the range check.
    const Case cases[] = {
        {0, {item(2), item(3)}},
        {1, {item(1), item(3)}},
        {2, {item(1), item(2)}},
        {3, {item(1), item(2), item(3)}},
        {4, {item(1), item(2), item(3)}},
        {~0ul, {item(1), item(2), item(3)}},
    };
    for (const Case& c : cases) {
        PVector v(3, 0);
        for (int i = 1; i <= 3; ++i) v.addLast(item(i));
        v.remove(c.index);
        EXPECT_EQ(contents(v), c.want) << c.index;
        // Removal gives back no capacity.
        EXPECT_EQ(v.maxSize(), 3u);
    }
    PVector one;
    one.addLast(item(1));
    one.remove(0);
    EXPECT_EQ(one.size(), 0u);
}

TEST(PVector, ReplaceStoresInPlace) {
    PVector v;
    for (int i = 1; i <= 3; ++i) v.addLast(item(i));
    v.replace(item(9), 1);
    EXPECT_EQ(contents(v), (std::vector<void*>{item(1), item(9), item(3)}));
}

TEST(PVector, OutOfBoundsRaises392WithPositionAndSize) {
    PVector v;
    for (int i = 1; i <= 3; ++i) v.addLast(item(i));
    struct Case {
        std::function<void()> call;
        const char* function;
        const char* text;
    };
    // The message counts positions from 1, so index 3 of three elements reads "4 > 3". ~0ul and -1
    // both become position 0 and are reported against the lower bound, as is -5 with position -4.
    // The lower bound texts end in two blanks, the upper bound ones in one.
    const Case cases[] = {
        {[&] { v[3]; }, "PVector::operator`[]'", "PAV0392A: Index out of bounds : : 4 > 3 "},
        {[&] { v[7]; }, "PVector::operator`[]'", "PAV0392A: Index out of bounds : : 8 > 3 "},
        {[&] { v[~0ul]; }, "PVector::operator`[]'", "PAV0392A: Index out of bounds : : 0 < 1  "},
        {[&] { v.replace(item(0), -1); }, "PVector::replace", "PAV0392A: Index out of bounds : : 0 < 1  "},
        {[&] { v.replace(item(0), -5); }, "PVector::replace", "PAV0392A: Index out of bounds : : -4 < 1  "},
        {[&] { v.replace(item(0), 3); }, "PVector::replace", "PAV0392A: Index out of bounds : : 4 > 3 "},
    };
    for (const Case& c : cases) {
        try {
            c.call();
            ADD_FAILURE() << c.text;
        } catch (const TQUsageError& e) {
            EXPECT_EQ(e.errorId(), 392u);
            EXPECT_STREQ(e.text(0), c.text);
            EXPECT_STREQ(e.locationAtIndex(0)->functionName(), c.function);
            EXPECT_STREQ(e.locationAtIndex(0)->fileName(), "common/PVector");
        }
    }
    // The refused replace calls stored nothing.
    EXPECT_EQ(contents(v), (std::vector<void*>{item(1), item(2), item(3)}));
}

}  // namespace
