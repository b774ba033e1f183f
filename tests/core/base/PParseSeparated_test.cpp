/*
 * Checks four scanners that cut a text into tokens: at a separator character, at separator words,
 * at blanks around groups, and at parentheses. Each test builds a scanner from a text, and the
 * constructor does the splitting, so malformed text raises there. Tokens are then read by
 * position, counting from 1. Quotes and parentheses protect what they enclose, but the scanners
 * differ in how they treat an unclosed quote or a position past the end.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PParseSeparatedExpr.h"
#include "PParseSeparatedParen.h"
#include "PParseSeparatedString.h"
#include "PParseSeparatedToken.h"
#include "TQException.h"

namespace {

// Works for each scanner that offers numberOfStrings and string. Positions run from 1 up to and
// including the count, and 0 is an error.
template <class Scanner>
std::vector<std::string> tokensOf(Scanner& scanner) {
    std::vector<std::string> out;
    for (unsigned long i = 1; i <= scanner.numberOfStrings(); ++i)
        out.push_back(static_cast<const char*>(scanner.string(i)));
    return out;
}

using Tokens = std::vector<std::string>;

// Runs `body`, which must raise TQUsageError `id` located in `where`.
template <class Body>
void expectUsageError(Body body, unsigned long id, const char* where, const char* text) {
    // The error must have the given id, text and first location. An exception of another type is
    // not caught here and fails the running test.
    try {
        body();
        ADD_FAILURE() << "no exception, expected one from " << where;
    } catch (const TQUsageError& e) {
        EXPECT_EQ(e.errorId(), id) << where;
        EXPECT_STREQ(e.text(0), text) << where;
        EXPECT_STREQ(e.locationAtIndex(0)->functionName(), where);
    }
}

// The trailing blank is part of the compared text.
const char kInvalidParameter[] = "PAV0303A: Invalid parameter ";

}  // namespace

TEST(PParseSeparatedString, ConnectStringSplitsIntoNamedTokens) {
    // Of the four semicolons only two split, because the others stand inside parentheses or
    // quotes. The values keep their parentheses and quotes.
    PParseSeparatedString parsed("KEY=(a;b);X='p;q';Y=1", ';', 1);
    ASSERT_EQ(parsed.numberOfStrings(), 3u);
    EXPECT_EQ(tokensOf(parsed), (Tokens{"KEY=(a;b)", "X='p;q'", "Y=1"}));
    EXPECT_EQ(parsed.tokenStringNumber("KEY"), 1u);
    EXPECT_EQ(parsed.tokenStringNumber("X"), 2u);
    EXPECT_EQ(parsed.tokenStringNumber("Y"), 3u);
    EXPECT_STREQ(parsed.tokenString(1).value(), "(a;b)");
    EXPECT_STREQ(parsed.tokenString(2).value(), "'p;q'");
    EXPECT_STREQ(parsed.tokenString(3).value(), "1");
}

TEST(PParseSeparatedString, SplitsAtTheSeparatorOutsideQuotesAndParentheses) {
    struct Case {
        const char* text;
        char separator;
        Tokens want;
    };
    // A separator at the end opens no further token, while a leading or doubled one yields an
    // empty token. A line feed also splits, and a carriage return with a line feed counts as one
    // break. A doubled quote stays inside the quoted part, so the semicolon in 'it''s;x' does not
    // split. Blanks around a token and around its equals sign handling differ: only the outer ones
    // are dropped, as "A = 1" shows.
    const Case cases[] = {
        {"A=1;B=2;", ';', {"A=1", "B=2"}},
        {"A=1;;B=2", ';', {"A=1", "", "B=2"}},
        {";A=1", ';', {"", "A=1"}},
        {"KEY=(a;b);X=1", ';', {"KEY=(a;b)", "X=1"}},
        {"KEY='a;b';X=1", ';', {"KEY='a;b'", "X=1"}},
        {"KEY=\"a;b\";X=1", ';', {"KEY=\"a;b\"", "X=1"}},
        {"K='it''s;x';Y=2", ';', {"K='it''s;x'", "Y=2"}},
        {"A=1\nB=2", ';', {"A=1", "B=2"}},
        {"A=1\r\nB=2;C=3", ';', {"A=1", "B=2", "C=3"}},
        {"K='open;X=1", ';', {"K='open;X=1"}},       // an open quote runs to the end
        {"K='open\rX=1", ';', {"K='open", "X=1"}},   // or to a carriage return
        {"  A = 1 ;  B = 2  ", ';', {"A = 1", "B = 2"}},
        {"a,b,,c", ',', {"a", "b", "", "c"}},
        {"", ';', {}},
        {"   ", ';', {}},
    };
    for (const Case& c : cases) {
        // The last argument is 0, which lets empty tokens and tokens without a name through. With
        // 1, "A=1;;B=2" raises, as the Failures test shows.
        PParseSeparatedString parsed(c.text, c.separator, 0);
        EXPECT_EQ(tokensOf(parsed), c.want) << "[" << c.text << "]";
    }
}

TEST(PParseSeparatedString, Failures) {
    expectUsageError([] { PParseSeparatedString("A=1;;B=2", ';', 1); }, 303,
                     "PParseSeparatedString::PParseSeparatedString", kInvalidParameter);
    expectUsageError([] { PParseSeparatedString("KEY=(a;b", ';', 1); }, 303,
                     "PParseSeparatedString::_getKeyword", kInvalidParameter);
    // A stray closing parenthesis is refused even with the last argument 0. An unclosed quote, by
    // contrast, is accepted and runs on.
    expectUsageError([] { PParseSeparatedString("KEY=a)", ';', 0); }, 303,
                     "PParseSeparatedString::_getKeyword", kInvalidParameter);

    PParseSeparatedString two("A=1;B=2", ';', 1);
    // Position 0 is refused by string itself with id 303, while the errors that come from the
    // token list carry id 0.
    expectUsageError([&] { two.string(0); }, 303, "PParseSeparatedString::string", kInvalidParameter);
    // Past the end the token list's cursor fails: invalid one past the last
    // token, unable to step further beyond that.
    expectUsageError([&] { two.string(3); }, 0, "PCollection::elementAt", "PAV0304A: Invalid cursor ");
    expectUsageError([&] { two.string(4); }, 0, "PCollection::Cursor::setToNext",
                     "PAV0304A: Invalid cursor ");
    // Text of blanks alone is no error, even with the last argument 1. It gives no tokens, so
    // already position 1 raises.
    PParseSeparatedString none("  ", ';', 1);
    EXPECT_EQ(none.numberOfStrings(), 0u);
    EXPECT_THROW(none.string(1), TQUsageError);
}

TEST(PParseSeparatedString, TokenLookupIsExactAndCaseSensitive) {
    PParseSeparatedString parsed("KEY = 1;OTHER=2;'Q K'=3", ';', 1);
    // The result is a position counted from 1, and 0 means not found. A part of a name such as KE
    // does not match, and quotes belong to the name: 'Q K' is found with them but not without.
    EXPECT_EQ(parsed.tokenStringNumber("OTHER"), 2u);
    EXPECT_EQ(parsed.tokenStringNumber("key"), 0u);
    EXPECT_EQ(parsed.tokenStringNumber("KE"), 0u);
    EXPECT_EQ(parsed.tokenStringNumber("'Q K'"), 3u);
    EXPECT_EQ(parsed.tokenStringNumber("Q K"), 0u);
}

TEST(PParseSeparatedExpr, SplitsAtSeparatorWordsBetweenOperands) {
    const char* words[] = {"OR", "AND"};
    PParseSeparatedExpr expr("A=1 AND (B=2 OR C=3)", words, 2, 1);
    EXPECT_EQ(tokensOf(expr), (Tokens{"A=1", "(B=2 OR C=3)"}));
    // seperator(i) returns the word that follows token i, so the last token has an empty one. The
    // OR inside the parentheses neither splits nor is reported.
    EXPECT_STREQ(expr.seperator(1), "AND");
    EXPECT_STREQ(expr.seperator(2), "");

    PParseSeparatedExpr query("PARAMETRIC_SEARCH=(x) AND TEXT_SEARCH=(y)", words, 2, 1);
    EXPECT_EQ(query.tokenStringNumber("TEXT_SEARCH"), 2u);
    EXPECT_STREQ(query.tokenString(2).value(), "(y)");

    PParseSeparatedExpr quoted("A='x AND y' OR B=\"1\"", words, 2, 1);
    EXPECT_EQ(tokensOf(quoted), (Tokens{"A='x AND y'", "B=\"1\""}));
    EXPECT_STREQ(quoted.seperator(1), "OR");

    const char* andOnly[] = {"AND"};
    // Each text stays whole because its AND is no separate word between two operands: it is part
    // of BRAND, has nothing or only a blank after it, runs into B, or is followed by a tab, which
    // does not count as a blank.
    for (const char* text : {"BRAND=1", "A=1 AND", "A=1 AND ", "A=1 ANDB=2", "A=1 AND\tB"}) {
        PParseSeparatedExpr kept(text, andOnly, 1, 1);
        EXPECT_EQ(kept.numberOfStrings(), 1u) << text;
    }
    PParseSeparatedExpr twoAfter("A=1 AND B", andOnly, 1, 1);
    EXPECT_EQ(tokensOf(twoAfter), (Tokens{"A=1", "B"}));
}

TEST(PParseSeparatedExpr, WithoutWordsTheUntrimmedTextIsTheOnlyToken) {
    // A null word list goes with a count of 0. The AND and the outer blanks then remain in the
    // token.
    PParseSeparatedExpr expr("  A=1 AND B=2 ", nullptr, 0, 1);
    EXPECT_EQ(tokensOf(expr), (Tokens{"  A=1 AND B=2 "}));
    EXPECT_STREQ(expr.seperator(1), "");
}

TEST(PParseSeparatedExpr, Failures) {
    const char* words[] = {"AND"};
    expectUsageError([&] { PParseSeparatedExpr("A=(1 AND B=2", words, 1, 1); }, 303,
                     "PParseSeparatedExpr::_getKeyword", kInvalidParameter);
    PParseSeparatedExpr expr("A=1 AND B=2", words, 1, 1);
    expectUsageError([&] { expr.string(0); }, 303, "PParseSeparatedExpr::string", kInvalidParameter);
    // Unlike PParseSeparatedString, this scanner checks the upper bound itself, so position 3 of 2
    // gives id 303 here too. For seperator, position 2 is still valid and returns the empty text.
    expectUsageError([&] { expr.string(3); }, 303, "PParseSeparatedExpr::string", kInvalidParameter);
    expectUsageError([&] { expr.seperator(3); }, 303, "PParseSeparatedExpr::seperator",
                     kInvalidParameter);
}

TEST(PParseSeparatedToken, KeepsGroupsQuotesAndDollarTermsWhole) {
    struct Case {
        const char* text;
        Tokens want;
    };
    // A closing dollar sign ends a term even with no blank after it, so "$A$B" gives two tokens. A
    // dollar sign inside quotes does not close the term, and a term left open, such as "$C", is
    // accepted.
    const Case cases[] = {
        {"a (b c) 'd e' $X='p q'$ [f]", {"a", "(b c)", "'d e'", "$X='p q'$", "[f]"}},
        {"((x) y) {a {b}} z", {"((x) y)", "{a {b}}", "z"}},
        {"(a [b) c", {"(a [b)", "c"}},           // only the same bracket nests
        {"$A$B $C", {"$A$", "B", "$C"}},
        {"$X=\"a $b\"$ y", {"$X=\"a $b\"$", "y"}},
        {"'it''s' x", {"'it''s'", "x"}},
        {"a\nb c", {"a\nb", "c"}},              // a line feed does not end a word
        {"", {}},
    };
    for (const Case& c : cases) {
        PParseSeparatedToken parsed(c.text, 1);
        EXPECT_EQ(tokensOf(parsed), c.want) << "[" << c.text << "]";
    }
    // An unclosed bracket or quote raises, and so does a carriage return inside either one.
    // PParseSeparatedString differs here: it lets an open quote run to the end of the text.
    for (const char* text : {"a (b c", "'open x", "(a\rb)", "'a\rb'"})
        expectUsageError([&] { PParseSeparatedToken(text, 1); }, 303,
                         "PParseSeparatedToken::_getKeyword", kInvalidParameter);
}

TEST(PParseSeparatedParen, SplitsGroupsAndRunsAndDropsOneEnclosingPair) {
    // The first and last parentheses match each other, so that pair is dropped before splitting
    // and the inner groups keep theirs.
    PParseSeparatedParen enclosed("((a) b (c d))", 1);
    EXPECT_EQ(enclosed.isEnclosedInParen(), 1);
    EXPECT_EQ(tokensOf(enclosed), (Tokens{"(a)", "b", "(c d)"}));

    // This text also starts and ends with a parenthesis, but the first one closes after "a", so
    // nothing encloses the whole and nothing is dropped.
    PParseSeparatedParen open("(a) b (c d)", 1);
    EXPECT_EQ(open.isEnclosedInParen(), 0);
    EXPECT_EQ(tokensOf(open), (Tokens{"(a)", "b", "(c d)"}));

    // The quoted parenthesis does not count as a bracket. Text outside groups stays one token with
    // its inner blanks, and only the blank before the group is dropped.
    PParseSeparatedParen runs("x = ')' y (z)", 1);
    EXPECT_EQ(tokensOf(runs), (Tokens{"x = ')' y", "(z)"}));

    expectUsageError([] { PParseSeparatedParen("a (b", 1); }, 303,
                     "PParseSeparatedParen::_getKeyword", kInvalidParameter);
    PParseSeparatedParen one("a", 1);
    expectUsageError([&] { one.string(0); }, 303, "PParseSeparatedParen::string", kInvalidParameter);
}
