/*
 * Pins down how condition text is split into name, operator and value, how the quote scanner
 * collapses doubled quotes, and what the lead byte table answers when no double-byte code page is
 * set. The parser tests feed a text through the constructor or setString and read the three parts
 * back, or expect a usage error and empty parts. The scanner tests call parseString on its own, so
 * a wrong quote rule shows there without the operator search in the way.
 */
#include <gtest/gtest.h>

#include "PDBCSTable.h"
#include "PParseQuoteString.h"
#include "PParseTokenString.h"
#include "TQException.h"

namespace {

struct TokenCase {
    const char* text;
    const char* name;
    const char* op;
    const char* value;
};

}  // namespace

TEST(PParseTokenString, SplitsNameOperatorAndValue) {
    // The first operator found splits the text, so "KEY=a=b" gives the value "a=b". Blanks around
    // each part are dropped while those inside the value stay. Without an operator the whole text
    // becomes the name, and the CONTAINS_TEXT_IN_CONTENT keyword fills both name and operator.
    const TokenCase cases[] = {
        {"KEY=value", "KEY", "=", "value"},
        {"SIZE >= 10", "SIZE", ">=", "10"},
        {"A!=B", "A!", "=", "B"},  // "!=" counts only after a blank
        {"A != B", "A", "!=", "B"},
        {"NAME LIKE 'A%'", "NAME", "LIKE", "'A%'"},
        {"X NOT Y", "X NOT Y", "", ""},
        {"=5", "", "=", "5"},
        {"A = B", "A", "=", "B"},
        {"A=B", "A", "=", "B"},
        {"A == B", "A", "==", "B"},
        {"A==B", "A", "==", "B"},
        {"A<>B", "A", "<>", "B"},
        {"A AND NOT B", "A", "AND NOT", "B"},
        {"A AND B", "A", "AND", "B"},
        {"A and B", "A and B", "", ""},
        {"A AND", "A AND", "", ""},  // a spaced operator needs a blank after it
        {"A NOTBETWEEN 1", "A", "NOTBETWEEN", "1"},
        {"'my key' = 5", "'my key'", "=", "5"},
        {"'it''s' = 1", "'it''s'", "=", "1"},
        {"\"K\"=v", "\"K\"", "=", "v"},
        {"KEY=a=b", "KEY", "=", "a=b"},
        {"KEY=", "KEY", "=", ""},
        {"KEY = (x;y)", "KEY", "=", "(x;y)"},
        {"  KEY  =  spaced value  ", "KEY", "=", "spaced value"},
        {"K\tV=1", "K\tV", "=", "1"},  // a tab is no white space to the scanner
        {"A B\nC=1", "A B\nC=1", "", ""},  // the operator search stops at a line break
        {"CONTAINS_TEXT_IN_CONTENT 'budget'", "CONTAINS_TEXT_IN_CONTENT", "CONTAINS_TEXT_IN_CONTENT",
         "'budget'"},
        {"CONTAINS_TEXT_IN_CONTENT", "CONTAINS_TEXT_IN_CONTENT", "CONTAINS_TEXT_IN_CONTENT", ""},
        {"", "", "", ""},
        {"  \r\n ", "", "", ""},
    };
    for (const TokenCase& c : cases) {
        PParseTokenString token(c.text);
        EXPECT_STREQ(token.name(), c.name) << "[" << c.text << "]";
        EXPECT_STREQ(token.op(), c.op) << "[" << c.text << "]";
        EXPECT_STREQ(token.value(), c.value) << "[" << c.text << "]";
    }
}

TEST(PParseTokenString, UnclosedQuotedNameRaises303WithTheBareText) {
    // A line break ends the search for the closing quote, so the last two texts fail although a
    // second quote follows.
    for (const char* text : {"'open = 1", "\"never", "'broken\n' = 1", "'broken\r' = 1"}) {
        try {
            PParseTokenString token(text);
            FAIL() << text;
        } catch (const TQUsageError& e) {
            EXPECT_EQ(e.errorId(), 303u);
            EXPECT_STREQ(e.text(0), "PAV0303A: Invalid parameter ") << text;
            EXPECT_STREQ(e.locationAtIndex(0)->functionName(), "PParseTokenString::parseString");
        }
    }
}

TEST(PParseTokenString, SetStringReplacesAndAFailureLeavesThePartsEmpty) {
    PParseTokenString token("A=1");
    token.setString("B >= 2");
    EXPECT_STREQ(token.name(), "B");
    EXPECT_STREQ(token.op(), ">=");
    token.setString("");
    EXPECT_STREQ(token.name(), "");
    EXPECT_STREQ(token.op(), "");

    // The parts are filled first, so that finding them empty after the throw shows the failed
    // parse cleared them.
    token.setString("C=3");
    EXPECT_THROW(token.setString("'x=1"), TQUsageError);
    EXPECT_STREQ(token.name(), "");
    EXPECT_STREQ(token.value(), "");
    EXPECT_STREQ(token.op(), "");
}

TEST(PParseTokenString, CopiesCarryTheParts) {
    PParseTokenString a("K = v");
    PParseTokenString b(a);
    PParseTokenString c;
    c = a;
    for (PParseTokenString* t : {&b, &c}) {
        EXPECT_STREQ(t->name(), "K");
        EXPECT_STREQ(t->op(), "=");
        EXPECT_STREQ(t->value(), "v");
    }
}

TEST(PParseQuoteString, CollapsesDoubledQuotesAndStopsAtTheFirstLineBreak) {
    struct Case {
        char quote;
        const char* text;
        const char* want;
    };
    // Leading blanks are skipped, and the result ends with the first line break character itself:
    // "one\r\ntwo" stops after the "\r" and keeps it.
    const Case cases[] = {
        {'\'', "  it''s here", "it's here"},
        {'\'', "one\ntwo", "one\n"},
        {'\'', "one\r\ntwo", "one\r"},
        {'\'', "end'", "end'"},        // a quote at the very end stays
        {'\'', "a'\nb", "a'\n"},       // a line break after a quote is kept
        {'\'', "a'b", "a'b"},          // a single quote stays
        {'"', "say \"\"hi\"\"", "say \"hi\""},
        {'"', "it''s", "it''s"},       // only the scanner's own quote collapses
        {'\'', "", ""},
    };
    for (const Case& c : cases) {
        PParseQuoteString scanner(c.quote);
        EXPECT_STREQ(scanner.parseString(c.text), c.want) << c.text;
    }
    // Without an argument the scanner works with the single quote.
    EXPECT_STREQ(PParseQuoteString().parseString("x''y"), "x'y");
}

TEST(PDBCSTable, NoLeadBytesWithoutADoubleByteCodePage) {
    // The test process names no double-byte code page.
    EXPECT_EQ(initDBCSTable(), 0);
    // Where char is signed, values from 128 up arrive as negative numbers, so the lookup has to
    // cope with those too.
    for (int b = 0; b < 256; ++b) EXPECT_EQ(PParseTokenString().isdbcs(static_cast<char>(b)), 0);
}
