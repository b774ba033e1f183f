// The connector's string-keyed hash table and the string set on it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PStringSet.h"
#include "TQException.h"
#include "pHashTableKYT.h"

namespace {

std::vector<std::string> keysInOrder(pHashTableKYT& table) {
    std::vector<std::string> out;
    pHashTableKYT::Iterator* it = table.createIterator();
    // Counting down from getCount() ends the walk before next() can run past the last entry. The
    // cast is unchecked, so the helper fits only tables whose values are std::string objects.
    for (int i = table.getCount(); i > 0; --i) out.push_back(*static_cast<std::string*>(it->next()));
    delete it;
    return out;
}

int g_deleted = 0;
struct CountedString : TQString {
    using TQString::TQString;
    // This overrides a virtual destructor, so a delete through the base type is counted too. The
    // counter is shared and has to be zeroed before a part that reads it.
    ~CountedString() override { ++g_deleted; }
};

}  // namespace

TEST(pHashTableKYT, BucketsFollowTheHashOfTheKeysFirstHalf) {
    struct Case {
        const char* key;
        uint32_t bucket;
    };
    const Case cases[] = {{"abc", 0}, {"ab", 0}, {"a", 8}, {"abcd", 6}, {"\xE9", 4}, {"", 0}};
    for (const Case& c : cases) EXPECT_EQ(pHashTableKYT::bucketOf(c.key, 10), c.bucket) << c.key;
    // 388 % 7 is 3, while the same key falls into bucket 8 of ten, as 388 % 10 is 8.
    EXPECT_EQ(pHashTableKYT::bucketOf("a", 7), 388u % 7);
}

TEST(pHashTableKYT, AddFindRemoveAndIterationOrder) {
    pHashTableKYT table;
    EXPECT_EQ(table.getBucketCount(), 10);
    EXPECT_EQ(table.getCount(), 0);
    EXPECT_EQ(table.find("ab"), nullptr);
    // "ab" and "abc" share bucket 0, "abcd" falls into 6 and "a" into 8. The walk therefore gives
    // "abcd" before "a" whichever is added first, but swapping "ab" and "abc" would change it.
    std::string ab = "ab", abc = "abc", a = "a", abcd = "abcd", other = "other";
    EXPECT_TRUE(table.add(&ab, "ab"));
    EXPECT_TRUE(table.add(&abc, "abc"));
    EXPECT_TRUE(table.add(&abcd, "abcd"));
    EXPECT_TRUE(table.add(&a, "a"));
    EXPECT_FALSE(table.add(&other, "ab"));   // the first value stays
    EXPECT_EQ(table.find("ab"), &ab);
    EXPECT_EQ(table.find("AB"), nullptr);     // case counts
    EXPECT_EQ(table.getCount(), 4);
    // Buckets ascending, insertion order within one.
    EXPECT_EQ(keysInOrder(table), (std::vector<std::string>{"ab", "abc", "abcd", "a"}));

    // "ab" stands first in bucket 0, so its removal must leave "abc" reachable behind it.
    EXPECT_TRUE(table.remove("ab"));
    EXPECT_FALSE(table.remove("ab"));
    EXPECT_EQ(keysInOrder(table), (std::vector<std::string>{"abc", "abcd", "a"}));
    EXPECT_TRUE(table.remove("abc"));   // the bucket is empty now, and usable again
    EXPECT_TRUE(table.add(&ab, "ab"));
    EXPECT_TRUE(table.add(&abc, "abc"));
    EXPECT_EQ(keysInOrder(table), (std::vector<std::string>{"ab", "abc", "abcd", "a"}));

    // A long key is the same as its decimal text: 42L and "42" name one entry. It is removed again
    // so that the iterator below counts 4.
    std::string n = "42";
    EXPECT_TRUE(table.add(&n, 42L));
    EXPECT_EQ(table.find("42"), &n);
    EXPECT_EQ(table.find(42L), &n);
    EXPECT_TRUE(table.remove(42L));

    pHashTableKYT::Iterator* it = table.createIterator();
    EXPECT_EQ(it->getCount(), 4);
    it->next();
    it->reset();
    EXPECT_EQ(it->next(), &ab);
    delete it;
}

TEST(pHashTableKYT, KeysMustFitTheKeyField) {
    pHashTableKYT table(3);
    std::string longest(127, 'k'), tooLong(128, 'k');
    int v = 1;
    EXPECT_TRUE(table.add(&v, longest.c_str()));
    EXPECT_EQ(table.find(longest.c_str()), &v);
    EXPECT_THROW(table.add(&v, tooLong.c_str()), TQUsageError);
    // Only add() raises for the 128-character key. find() and remove() just report that nothing is
    // there.
    EXPECT_EQ(table.find(tooLong.c_str()), nullptr);
    EXPECT_FALSE(table.remove(tooLong.c_str()));
    EXPECT_EQ(table.getCount(), 1);
}

TEST(pHashTableKYT, OwnedValuesAreDisposedOnceByType) {
    g_deleted = 0;
    {
        pHashTableKYT table;
        table.setOwnsValues(1);
        table.setType(pHashTableKYT::VIRTUAL_OBJECT);
        for (int i = 0; i < 5; ++i) table.add(new CountedString("x"), long(i));
    }
    EXPECT_EQ(g_deleted, 5);
    g_deleted = 0;
    CountedString kept("y");
    {
        pHashTableKYT table;   // not owning: values are left alone
        table.add(&kept, "y");
    }
    // This is checked while kept is still alive, so its own destructor cannot be mistaken for a
    // disposal by the table.
    EXPECT_EQ(g_deleted, 0);
    {
        pHashTableKYT table;   // plain storage: released (ASan checks once)
        table.setOwnsValues(1);
        // Raw storage goes with the table's default type, since no destructor has to run. "q"
        // leaves through remove() and "p" with the table.
        table.add(::operator new(16), "p");
        table.add(::operator new(16), "q");
        EXPECT_TRUE(table.remove("q"));
    }
}

TEST(PStringSet, KeepsOneCopyOfEachTextAndEndsWithUsageError) {
    PStringSet set(10);
    set.add("b");
    set.add("a");
    set.add("b");
    EXPECT_EQ(set.getCount(), 2);
    PStringSet::Iterator* it = set.createIterator();
    std::vector<std::string> seen;
    while (it->hasNext()) seen.push_back(std::string(static_cast<const char*>(it->next())));
    EXPECT_EQ(seen.size(), 2u);
    try {
        it->next();
        FAIL() << "no exception";
    } catch (const TQUsageError& e) {
        EXPECT_EQ(e.errorId(), 392u);
    }
    EXPECT_FALSE(it->hasNext());
    delete it;
}
