/*
 * Checks the list of values that fill the numbered places of a log message, and the function that
 * puts them into the text. The list tests fix the numbering, with insert 0 as the program name,
 * and show that copies share nothing. The table then fills such a list for each row and compares
 * the finished text character by character.
 */
#include <gtest/gtest.h>

#include <vector>

#include "TQLogMessageInserts.h"

namespace {

TEST(TQLogMessageInsertsTest, ListKeepsInsertZeroAndCountsFromIt) {
    TQLogMessageInserts inserts;
    EXPECT_EQ(inserts.size(), 1);
    EXPECT_STREQ(inserts.get(0), "program");

    inserts.insert("A");
    inserts.insert(TQString("B"));
    EXPECT_EQ(inserts.size(), 3);
    EXPECT_STREQ(inserts.get(1), "A");
    EXPECT_STREQ(inserts.get(2), "B");
    EXPECT_STREQ(inserts.get(3), " ");   // one past the last
    EXPECT_STREQ(inserts.get(5), " ");
    EXPECT_STREQ(inserts.get(-1), " ");

    // Replaces insert 0 instead of pushing the others back, so the size stays 3.
    inserts.addFirst("tool");
    EXPECT_EQ(inserts.size(), 3);
    EXPECT_STREQ(inserts.get(0), "tool");

    // Insert 0 returns to its default too; "tool" does not survive.
    inserts.clear();
    EXPECT_EQ(inserts.size(), 1);
    EXPECT_STREQ(inserts.get(0), "program");
    EXPECT_STREQ(inserts.get(1), " ");
}

TEST(TQLogMessageInsertsTest, CopiesAreIndependent) {
    TQLogMessageInserts original;
    original.insert("A");
    TQLogMessageInserts copy(original);
    original.insert("B");
    original.addFirst("changed");
    EXPECT_EQ(copy.size(), 2);
    EXPECT_STREQ(copy.get(0), "program");
    EXPECT_STREQ(copy.get(1), "A");

    // Assignment replaces the old content: the size is 3, not the sum of both lists.
    copy = original;
    EXPECT_EQ(copy.size(), 3);
    EXPECT_STREQ(copy.get(2), "B");
}

TEST(TQLogMessageInsertsTest, SubstitutionTable) {
    struct Case {
        const char* text;
        std::vector<const char*> inserts;  // inserts 1, 2, ...
        const char* want;
    };
    // Inserts above the highest number used in the text are appended as additional info, so "%2"
    // with only "A" appends nothing. The closing space and the marker's own space make two; after
    // "##" only the marker's remains. In "%1%2" the second "%" is kept and still starts insert 2.
    const Case cases[] = {
        {"Item %1 of %2", {"A", "B"}, "Item A of B "},
        {"Item %1 of %2", {"A", "B", "C"}, "Item A of B  [ADDITONAL INFO]: C"},
        {"Failed", {"A", "B"}, "Failed  [ADDITONAL INFO]: A B"},
        {"%3 done", {"A"}, "  done "},               // missing insert gives a space
        {"%2 done", {"A"}, "  done "},               // insert number equal to the count
        {"%1% done", {"A"}, "A% done "},              // "%" right after a number is kept
        {"%1%2", {"A", "B"}, "A%B "},
        {"100% sure", {}, "100 sure "},              // lone "%" before a non-digit is dropped
        {"100%", {}, "100 "},
        {"Keep##drop", {}, "Keep"},                  // "##" ends text and closing space
        {"Keep##drop %1", {"A"}, "Keep [ADDITONAL INFO]: A"},
        {"a#b", {}, "a#b "},
        {"end#", {}, "end# "},
        {"x#%1y", {"A"}, "x#Ay "},
        {"%0 says", {}, "program says "},
        {"%12!", {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "twelve"}, "twelve! "},
        {"%99999999999999999999 big", {"A"}, "  big "},
        {"", {}, " "},
    };
    for (const Case& c : cases) {
        TQLogMessageInserts inserts;
        // The order of insertion gives the numbers, starting at 1.
        for (const char* text : c.inserts) inserts.insert(text);
        EXPECT_STREQ(tqSubstituteInserts(c.text, inserts), c.want) << '"' << c.text << '"';
    }
    // A null text is treated like an empty one.
    EXPECT_STREQ(tqSubstituteInserts(nullptr, TQLogMessageInserts()), " ");
}

}  // namespace
