// Definition names match as their key forms do: white space stripped from
// both ends, case ignored, and the text read up to its first NUL.
#include <gtest/gtest.h>

#include <string>

#include "PDefNameKYT.h"
#include "TQString.h"

namespace {

TQString withBytes(const std::string& bytes) {
    TQString s;
    s.SetString(bytes.data(), bytes.size());
    return s;
}

TEST(PDefNameKYT, MatchesAsTheKeyFormsCompare) {
    const std::string names[] = {"",          " ",          "Title",       "TITLE",      " title\t",
                                 "Titles",    "Tit le",     "title\r\n",   "\vTITLE\f",  "Titl",
                                 "\xE9t\xE9", "\xC9T\xC9",  std::string("Title\0x", 7),
                                 std::string("Title\0y", 7), std::string(" \0Title", 7), "a.b", "A.B ",
                                 // bytes that differ in the case bit alone, letters or not
                                 "Title@", "TITLE`", "title[", "Title{", "^", "~",
                                 // as long as others, differing in the last byte or before it
                                 "Title1", "title1", "Titl1e", "Title ", "\tTitle", std::string("Titl\0", 5)};
    for (const std::string& a : names)
        for (const std::string& b : names) {
            const TQString left = withBytes(a), right = withBytes(b);
            const bool keys = PDefNameKYT::key(left) == PDefNameKYT::key(right);
            EXPECT_EQ(PDefNameKYT::matches(left, right) != 0, keys) << "'" << a << "' / '" << b << "'";
        }
}

}  // namespace
