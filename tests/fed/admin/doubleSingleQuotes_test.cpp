// Quote doubling of the texts that the catalogue writers put between single
// quotes.
#include <gtest/gtest.h>

#include "doubleSingleQuotes.h"

namespace {

TEST(DoubleSingleQuotes, EveryQuoteDoubledNothingElseTouched) {
    struct Case { const char* text; const char* want; };
    // A quote that is already doubled gets no special treatment: "a''b" holds two quotes and comes
    // out with four, so a text must go through the doubling only once.
    const Case cases[] = {
        {"", ""}, {"JOURNAL", "JOURNAL"}, {"'", "''"}, {"O'Brien", "O''Brien"},
        {"a''b", "a''''b"}, {"'start and end'", "''start and end''"},
    };
    for (const Case& c : cases) {
        TQString text(c.text);
        doubleSingleQuotes(text);
        EXPECT_STREQ(static_cast<const char*>(text), c.want) << c.text;
        // The const source must come back unchanged, unlike the in-place call above.
        const TQString original(c.text);
        EXPECT_STREQ(static_cast<const char*>(doubledSingleQuotes(original)), c.want) << c.text;
        EXPECT_STREQ(static_cast<const char*>(original), c.text);
    }
}

}  // namespace
