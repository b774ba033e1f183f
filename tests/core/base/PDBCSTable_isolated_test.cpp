// The double-byte lead table is built once per process from the code page
// named at that moment, so this suite names a double-byte code page (932)
// before anything runs, in a process of its own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "PDBCSTable.h"
#include "PParseQuoteString.h"
#include "PParseSeparatedExpr.h"
#include "PParseSeparatedParen.h"
#include "PParseSeparatedString.h"
#include "PParseSeparatedToken.h"
#include "PParseTokenString.h"

namespace {
const bool kCodePageNamed = setenv("VLO_ANSI_CODEPAGE", "932", 1) == 0;
}

TEST(PDBCSTable, MarksTheLeadBytesOfTheNamedCodePage) {
    ASSERT_TRUE(kCodePageNamed);
    EXPECT_EQ(initDBCSTable(), 1);
    EXPECT_EQ(dbcsAvailable(), 1);
    for (int b = 0; b < 256; ++b) {
        const int lead = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
        EXPECT_EQ(dbcsIsLeadByte(static_cast<char>(b)), lead) << b;
    }
    // A negative char answers for the same byte taken as unsigned.
    EXPECT_EQ(dbcsIsLeadByte(static_cast<char>(-127)), 1);
    EXPECT_EQ(PParseTokenString().isdbcs('\x81'), 1);
    EXPECT_EQ(PParseSeparatedString("", ';', 0).isdbcs('A'), 0);
}

TEST(PDBCSTable, ATrailByteIsNeverTakenForASyntaxCharacter) {
    PParseTokenString token("\x81=AB=1");
    EXPECT_STREQ(token.name(), "\x81=AB");
    EXPECT_STREQ(token.op(), "=");
    EXPECT_STREQ(token.value(), "1");

    PParseTokenString leading("\x81'X=1");  // not an opening quote
    EXPECT_STREQ(leading.name(), "\x81'X");
    EXPECT_STREQ(leading.value(), "1");

    PParseTokenString quoted("'a\x81'b' = 2");
    EXPECT_STREQ(quoted.name(), "'a\x81'b'");

    PParseSeparatedString split("A=\x81;B;C=1", ';', 1);
    ASSERT_EQ(split.numberOfStrings(), 2u);
    EXPECT_STREQ(split.string(1), "A=\x81;B");
    EXPECT_STREQ(split.tokenString(1).value(), "\x81;B");

    const char* words[] = {"AND"};
    PParseSeparatedExpr expr("A=\x81( AND B=1", words, 1, 1);  // no open parenthesis
    EXPECT_EQ(expr.numberOfStrings(), 2u);

    PParseSeparatedToken words2("\x81 x (\x81)) y", 1);
    ASSERT_EQ(words2.numberOfStrings(), 3u);
    EXPECT_STREQ(words2.string(1), "\x81 x");
    EXPECT_STREQ(words2.string(2), "(\x81))");

    PParseSeparatedParen paren("a\x81( b", 1);
    EXPECT_EQ(paren.numberOfStrings(), 1u);

    EXPECT_STREQ(PParseQuoteString().parseString("\x81'x''"), "\x81'x'");
    EXPECT_STREQ(PParseQuoteString().parseString("\x81\nz\nq"), "\x81\nz\n");
}
