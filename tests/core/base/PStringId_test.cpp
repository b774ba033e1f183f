/*
 * Checks the list format in which each element is written as its byte count, one blank and then
 * its bytes, with nothing between elements. Texts are parsed, read back by index and written out
 * again through totalString, and lists built with addString must survive the same round trip.
 * Malformed text and indexes past the end must raise usage errors with fixed texts and function
 * names.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PStringId.h"
#include "TQException.h"

namespace {

std::vector<std::string> elements(PStringId& id) {
    std::vector<std::string> out;
    for (unsigned long i = 0; i < id.numElements(); ++i) {
        TQString e = id[i];
        // The length is passed along, so the copy does not depend on a terminating null.
        out.emplace_back(e.GetString(), e.GetLength());
    }
    return out;
}

TEST(PStringId, ParsesTheCountedStringForm) {
    struct Case {
        const char* text;
        std::vector<std::string> want;
        const char* total;  // what totalString gives back
    };
    // In the last row the count 10 takes "3 abc2 de " as plain bytes, blank included, and the next
    // count starts right after it. In "1 31 3" the first element is "3" and the following "1 3" is
    // the second. A leading zero is accepted but not written back.
    const Case cases[] = {
        {"3 abc2 de", {"abc", "de"}, "3 abc2 de"},
        {"5 a b c", {"a b c"}, "5 a b c"},
        {"0 ", {""}, "0 "},
        {"0 0 ", {"", ""}, "0 0 "},
        {"", {}, ""},
        {"03 abc", {"abc"}, "3 abc"},
        {"1 31 3", {"3", "3"}, "1 31 3"},
        {"10 3 abc2 de 1 x", {"3 abc2 de ", "x"}, "10 3 abc2 de 1 x"},
    };
    for (const Case& c : cases) {
        PStringId id(c.text);
        EXPECT_EQ(elements(id), c.want) << c.text;
        EXPECT_STREQ(id.totalString(), c.total) << c.text;
    }
}

TEST(PStringId, MalformedTextRaises303WithTheInput) {
    // A count must start exactly where the previous element ended, consist of digits, be followed
    // by a blank and not exceed the bytes left. "3 abc 1 a" fails because a blank stands where the
    // second count should begin.
    for (const char* text : {"12 a", "abc", " 3 abc", "3x abc", "-1 a", "3 abc2", "3 abc 1 a",
                             "99999999999999999999999 a"}) {
        try {
            PStringId id(text);
            ADD_FAILURE() << text;
        } catch (const TQUsageError& e) {
            EXPECT_EQ(e.errorId(), 303u);
            EXPECT_EQ(std::string(e.text(0)), "PAV0303A: Invalid parameter[" + std::string(text) + "] ");
            EXPECT_STREQ(e.locationAtIndex(0)->functionName(), "PStringId::PStringId");
        }
    }
}

TEST(PStringId, BuiltListsRoundTripAndNest) {
    PStringId inner;
    for (const char* e : {"KYT", "lib 1", "", "VLO00000000000000000000042"}) inner.addString(e);
    TQString innerText = inner.totalString();
    // "lib 10 26 " reads as the end of "lib 1", the empty element "0 " and the count 26.
    EXPECT_STREQ(innerText, "3 KYT5 lib 10 26 VLO00000000000000000000042");

    PStringId outer;
    // The whole inner text becomes a single element, so its own counts are mere data to the outer
    // list.
    outer.addString(innerText);
    PStringId parsedOuter(outer.totalString());
    ASSERT_EQ(parsedOuter.numElements(), 1u);
    PStringId parsedInner(parsedOuter[0]);
    EXPECT_EQ(parsedInner == inner, 1);
    EXPECT_EQ(elements(parsedInner), (std::vector<std::string>{"KYT", "lib 1", "", "VLO00000000000000000000042"}));
}

TEST(PStringId, EqualityIsElementwise) {
    PStringId a("3 abc2 de"), b("3 abc2 de"), c("3 abc2 dx"), d("3 abc"), e(""), f(""), g("5 abcde");
    EXPECT_EQ(a == b, 1);
    EXPECT_EQ(a == c, 0);
    EXPECT_EQ(a == d, 0);
    EXPECT_EQ(d == a, 0);
    EXPECT_EQ(e == f, 1);
    EXPECT_EQ(a == g, 0);  // same bytes, different split
}

TEST(PStringId, IndexPastTheEndRaisesInvalidCursor) {
    PStringId id("1 a");
    struct Case {
        unsigned long index;
        const char* function;
    };
    // With one element, index 1 steps just off the end and the element access refuses it. Larger
    // indexes already fail on the second step, so even ~0ul ends quickly.
    const Case cases[] = {{1, "PCollection::elementAt"},
                          {2, "PCollection::Cursor::setToNext"},
                          {~0ul, "PCollection::Cursor::setToNext"}};
    for (const Case& c : cases) {
        try {
            id[c.index];
            ADD_FAILURE() << c.index;
        } catch (const TQUsageError& e) {
            // The error id is 0 here although the text carries a message number.
            EXPECT_EQ(e.errorId(), 0u);
            EXPECT_STREQ(e.text(0), "PAV0304A: Invalid cursor ") << c.index;
            EXPECT_STREQ(e.locationAtIndex(0)->functionName(), c.function) << c.index;
        }
    }
    EXPECT_STREQ(id[0], "a");
}

TEST(PStringId, IsDigits) {
    PStringId id;
    // An empty text passes, as it holds no byte that is not a digit.
    for (const char* text : {"", "0", "0123456789"}) EXPECT_EQ(id.isDigits(text), 1) << text;
    for (const char* text : {"12a", " 1", "-1", "1.0", "\xb9"}) EXPECT_EQ(id.isDigits(text), 0) << text;
}

}  // namespace
