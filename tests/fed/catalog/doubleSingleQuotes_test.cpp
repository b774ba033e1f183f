// Quote doubling of the texts that the catalogue writers put between single
// quotes.
#include <gtest/gtest.h>

#include "doubleSingleQuotes.h"

namespace {

TEST(DoubleSingleQuotes, EveryQuoteDoubledNothingElseTouched) {
    struct Case { const char* text; const char* want; };
    // Each quote is doubled on its own, even beside another one: the two in a''b become four.
    const Case cases[] = {
        {"", ""}, {"JOURNAL", "JOURNAL"}, {"'", "''"}, {"O'Brien", "O''Brien"},
        {"a''b", "a''''b"}, {"'start and end'", "''start and end''"},
    };
    for (const Case& c : cases) {
        // The first form changes its argument in place; the second returns the result and must
        // leave its argument as it was.
        TQString text(c.text);
        doubleSingleQuotes(text);
        EXPECT_STREQ(static_cast<const char*>(text), c.want) << c.text;
        const TQString original(c.text);
        EXPECT_STREQ(static_cast<const char*>(doubledSingleQuotes(original)), c.want) << c.text;
        EXPECT_STREQ(static_cast<const char*>(original), c.text);
    }
}

TEST(DoubleSingleQuotes, LiteralsOfEmptyTextsAndTheNextWordId) {
    // The two differ only in what an empty text becomes: an empty literal or the keyword NULL.
    EXPECT_STREQ(static_cast<const char*>(quoteOrEmpty("")), "''");
    EXPECT_STREQ(static_cast<const char*>(quoteOrNull("")), "NULL");
    // Quotes already doubled are wrapped, not doubled again.
    EXPECT_STREQ(static_cast<const char*>(quoteOrEmpty("O''Brien")), "'O''Brien'");
    EXPECT_STREQ(static_cast<const char*>(quoteOrNull("x")), "'x'");
    // COALESCE turns the null maximum of an empty table into 0, so the first id is 1; after a
    // largest id of 50 the next is 51.
    EXPECT_STREQ(static_cast<const char*>(nextNLSIDSubquery()), "1 + (SELECT COALESCE(MAX(NLSID), 0) FROM FANLSWORD)");
}

}  // namespace
