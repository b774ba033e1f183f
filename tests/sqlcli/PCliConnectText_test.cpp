#include <gtest/gtest.h>

#include "PCliConnectText.h"

namespace {

// What the client reads back is the value itself: a value that could end
// its keyword or open a braced one is enclosed, its closing braces doubled.
TEST(PCliConnectText, OnlyValuesThatCouldAddAKeywordAreBraced) {
    struct Case {
        const char* value;
        const char* want;
    };
    const Case cases[] = {
        {"secret1", "secret1"},
        {"", ""},
        {"a=b", "a=b"},
        {"secret1;NEWPWD=taken", "{secret1;NEWPWD=taken}"},
        {"{x", "{{x}"},
        {"x}", "{x}}}"},
        {"}};{", "{}}}};{}"},
    };
    for (const Case& c : cases) EXPECT_EQ(PCliConnectText::value(c.value), c.want) << c.value;
    EXPECT_EQ(PCliConnectText::value(nullptr), "");
}

}  // namespace
