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

// Fields join with ';'; an optional field without a value is left out, and a
// field without keyword goes as written.
TEST(PCliConnectText, BuildsTheStringFromFields) {
    const std::string plain = PCliConnectText::build(
        {{"DSN", "LIB"}, {"UID", "alice"}, {"PWD", "p;w}"}, {"NEWPWD", "", true}, {nullptr, "TXNISOLATION=2", true}});
    EXPECT_EQ(plain, "DSN=LIB;UID=alice;PWD={p;w}}};TXNISOLATION=2");
    EXPECT_EQ(PCliConnectText::build({{"DSN", "LIB"}, {"PWD", nullptr}, {"NEWPWD", "n", true}}), "DSN=LIB;PWD=;NEWPWD=n");

    const std::string worst(300, '}');
    const std::string built = PCliConnectText::build({{"DSN", "LIB"}, {"PWD", worst.c_str()}});
    EXPECT_EQ(built, "DSN=LIB;PWD={" + std::string(600, '}') + "}");
}

}  // namespace
