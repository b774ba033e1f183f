/*
 * Checks the operator text table, which maps the codes 0 to 17 to texts and back. The tests cover
 * the round trip, the exact matching of texts, the codes that take several values, and the
 * exception for a code outside the table.
 */
#include <gtest/gtest.h>

#include "TQException.h"
#include "TQOpCode.h"

TEST(TQOpCode, TextsAndCodesRoundTrip) {
    long count = 0;
    const TQString* table = TQOpCode::opStrings(count);
    ASSERT_EQ(count, 18);
    for (short c = 0; c < 18; ++c) {
        // This also proves that the texts are distinct: if codes 3 and 4 shared one, the lookup
        // could give back only one of them.
        EXPECT_EQ(TQOpCode::toOpCode(TQOpCode::toString(c)), c);
        EXPECT_STREQ(table[c], TQOpCode::toString(c));
    }
    EXPECT_STREQ(TQOpCode::toString(0), "  ");
    EXPECT_STREQ(TQOpCode::toString(5), " LIKE ");
    EXPECT_STREQ(TQOpCode::toString(17), " CONTAINS_TEXT_IN_CONTENT ");
    EXPECT_EQ(TQOpCode::toOpCode(" CONTAINS_TEXT "), 16);
}

TEST(TQOpCode, ToOpCodeIsExact) {
    for (const char* text : {"==", " not ", "", " IN", "IN "}) EXPECT_EQ(TQOpCode::toOpCode(text), -1) << text;
    EXPECT_EQ(TQOpCode::toOpCode(" IN "), 11);
}

TEST(TQOpCode, MultiValueCodes) {
    for (short c = -1; c < 100; ++c)
        EXPECT_EQ(TQOpCode::isMultiValueOp(c), c == 10 || c == 11 || c == 12 || c == 15) << c;
}

TEST(TQOpCode, CodeOutOfRangeRaises392WithTheBareText) {
    // These are the nearest codes outside 0 to 17, so a bound that is off by one shows up here.
    for (short code : {-1, 18}) {
        try {
            TQOpCode::toString(code);
            FAIL() << code;
        } catch (const TQUsageError& e) {
            EXPECT_EQ(e.errorId(), 392u);
            EXPECT_STREQ(e.text(0), "PAV0392A: Index out of bounds : ");
            EXPECT_STREQ(e.locationAtIndex(0)->functionName(), "TQOpCode::toString");
            EXPECT_STREQ(e.locationAtIndex(0)->fileName(), "common/TQOpCode");
        }
    }
}
