// The multi-byte walker and the basic text-search rewrite under a
// double-byte code page (932), which the process reads once: its own
// executable, the code page set before the first question.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "MBStringWrapper.h"
#include "PSimpleTextGenerateKYT.h"

namespace {
struct CodePage932 : ::testing::Environment {
    void SetUp() override { setenv("VLO_ANSI_CODEPAGE", "932", 1); }
};
const auto* const kCodePage = ::testing::AddGlobalTestEnvironment(new CodePage932);

// Every character the walker visits, as its bytes.
std::vector<std::string> walk(const char* text) {
    std::string copy = text ? text : "";
    MBStringWrapper w(text ? copy.data() : nullptr);
    std::vector<std::string> out;
    char buf[50];
    while (w.containsMoreChars()) {
        w.setToNextChar();
        if (w.currentIsSBChar()) out.emplace_back(1, w.getCurrentSBChar());
        else out.emplace_back(buf, static_cast<size_t>(w.getCurrentMBChar(buf, sizeof buf)));
    }
    return out;
}
}  // namespace

TEST(MBStringWrapper, WalksDoubleAndSingleByteCharacters) {
    EXPECT_EQ(walk("\x82\xa0" "a"), (std::vector<std::string>{"\x82\xa0", "a"}));
    EXPECT_EQ(walk("ab"), (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(walk("").empty());
    EXPECT_TRUE(walk(nullptr).empty());
    // A lone lead byte at the end counts two bytes, the second the zero.
    const auto last = walk("a\x82");
    ASSERT_EQ(last.size(), 2U);
    EXPECT_EQ(last[1], std::string("\x82\0", 2));
}

TEST(MBStringWrapper, ReadsNothingBeforeTheFirstStepAndCopiesWithinTheBuffer) {
    std::string text = "\x82\xa0";
    MBStringWrapper w(text.data());
    char buf[4] = {'x', 'x', 'x', 'x'};
    EXPECT_EQ(w.getCurrentSBChar(), 0);
    EXPECT_EQ(w.getCurrentMBChar(buf, 4), 0);
    EXPECT_EQ(buf[0], 0);
    w.setToNextChar();
    EXPECT_EQ(w.currentIsSBChar(), 0);
    EXPECT_EQ(w.getCurrentSBChar(), '\x82');
    EXPECT_EQ(w.getCurrentMBChar(buf, 1), 1);
    EXPECT_EQ(w.getCurrentMBChar(nullptr, 4), 0);
    EXPECT_EQ(w.containsMoreChars(), 0);
    w.setToNextChar();  // stays on the last character
    EXPECT_EQ(w.getCurrentSBChar(), '\x82');
}

// A trail byte that reads as a backslash or a wildcard is no escape and no
// wildcard: the double-byte character is copied unchanged.
TEST(MBStringWrapper, TheTextSearchRewriteKeepsDoubleByteCharacters) {
    KYTDBType tabra(0);
    PSimpleTextGenerateKYT generator(&tabra);
    EXPECT_EQ(std::string(static_cast<const char*>(generator.Generate("\x95\x5c", 0))),
              " FUZZY FORM OF 70 \"\x95\x5c\"");
    EXPECT_EQ(std::string(static_cast<const char*>(generator.Generate("\x83\x2a", 0))),
              " FUZZY FORM OF 70 \"\x83\x2a\"");
}
