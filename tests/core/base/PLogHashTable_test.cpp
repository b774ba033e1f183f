/*
 * Checks PLogHashTable, which maps C-string keys to untyped pointers: its hash, replacement of
 * values, chains within a bucket, and disposal at destruction. put returns the pointer it
 * displaced, or null for a new key, and ownership of that pointer goes back to the caller.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PLogHashTable.h"

namespace {

TEST(PLogHashTableTest, HashXorsTheLittleEndianWordAtEveryPosition) {
    struct Case {
        const char* key;
        uint32_t want;
    };
    // For "ab" the words are 0x6261 and 0x62. For "abcde" five are combined: 0x64636261 ^
    // 0x65646362 ^ 0x656463 ^ 0x6564 ^ 0x65 = 0x1620061.
    const Case cases[] = {
        {"", 0x0},
        {"a", 0x61},
        {"ab", 0x6203},            // 0x6261 ^ 0x62
        {"abcde", 0x1620061},      // bytes past the end count as 0
        {"\xff", 0xff},            // bytes are unsigned
        {"\xff\x80xyz", 0x37bfb04},
        {"10", 0x3001},
    };
    for (const Case& c : cases) EXPECT_EQ(PLogHashTable::hash(c.key), c.want) << '"' << c.key << '"';
}

TEST(PLogHashTableTest, StoringReplacesAndHandsBackTheOldValue) {
    PLogHashTable table(10);
    int one = 1, two = 2;
    EXPECT_EQ(table.put("k", &one), nullptr);
    EXPECT_EQ(table.get("k"), &one);
    EXPECT_EQ(table.put("k", &two), &one);
    EXPECT_EQ(table.get("k"), &two);
    EXPECT_EQ(table.get("K"), nullptr);  // keys are case-sensitive
    EXPECT_EQ(table.get("missing"), nullptr);
}

TEST(PLogHashTableTest, KeysSharingABucketStayApart) {
    // One bucket: every key lands in the same chain.
    PLogHashTable table(1);
    // Sized up front, so the addresses stored in the table stay put.
    std::vector<int> values(50);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(table.put(std::to_string(i).c_str(), &values[i]), nullptr);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(table.get(std::to_string(i).c_str()), &values[i]) << i;
}

int gDisposed = 0;
// Deletes the value as an int, so each value in a table using this disposer must come from new
// int.
void countDisposal(void* value) {
    ++gDisposed;
    delete static_cast<int*>(value);
}

TEST(PLogHashTableTest, DisposerRunsOnEveryHeldValueAtDestruction) {
    gDisposed = 0;
    {
        PLogHashTable table(3, &countDisposal);
        for (int i = 0; i < 7; ++i) table.put(std::to_string(i).c_str(), new int(i));
        // The replaced value is the caller's again, not the table's.
        delete static_cast<int*>(table.put("3", new int(33)));
    }
    // Seven keys remain, so seven calls; the replaced value was deleted directly and is not
    // counted.
    EXPECT_EQ(gDisposed, 7);
}

}  // namespace
