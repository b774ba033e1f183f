// The basic text-search syntax rewritten for both database kinds.
#include <gtest/gtest.h>

#include <string>

#include "PQuerySyntaxExceptionKYT.h"
#include "PSimpleTextGenerateKYT.h"

namespace {
std::string generate(short kind, const char* text, int phrase = 0) {
    KYTDBType type(kind);
    PSimpleTextGenerateKYT generator(&type);
    return static_cast<const char*>(generator.Generate(text, phrase));
}
}  // namespace

TEST(PSimpleTextGenerate, RewritesForEachKind) {
    const struct {
        const char* text;
        int phrase;
        const char* tabra;
        const char* oracle;
    } table[] = {
        {"word", 0, " FUZZY FORM OF 70 \"word\"", " ?\"word\""},
        {"database +system -oracle", 0, "\"system\" &  FUZZY FORM OF 70 \"database\" & NOT \"oracle\"",
         "\"system\" &  ?\"database\" NOT \"oracle\""},
        {"database +system -oracle", 1,
         "\"system\" &  FUZZY FORM OF 70 \"database\" & NOT \"oracle\" & (\"system\" |  FUZZY FORM OF 70 "
         "\"database\" |  FUZZY FORM OF 70 \"database system\")",
         "\"system\" &  ?\"database\" NOT \"oracle\" & (\"system\" |  ?\"database\" |  ?\"database system\")"},
        {"only", 1, " FUZZY FORM OF 70 \"only\"", " ?\"only\""},
        {"-oracle", 0, "NOT \"oracle\"", " % NOT \"oracle\""},
        {"data* 100%", 0, "\"data%\" &  FUZZY FORM OF 70 \"100\\%\" ESCAPE \"\\\" ", "\"data%\" &  ?\"100\\%\" "},
        {"a\\*", 0, " FUZZY FORM OF 70 \"a*\"", " ?\"a\\*\""},
        {"a\\\\b", 0, " FUZZY FORM OF 70 \"a\\b\"", " ?\"a\\b\""},
        {"a\\\\b c_", 0, " FUZZY FORM OF 70 \"a\\\\b\" ESCAPE \"\\\"  &  FUZZY FORM OF 70 \"c\\_\" ESCAPE \"\\\" ",
         " ?\"a\\\\b\"  &  ?\"c\\_\" "},
        {"'+a b'", 0, " FUZZY FORM OF 70 \"+a b\"", " ?\"+a b\""},
        {"'it''s' say\"", 0, " FUZZY FORM OF 70 \"it's\" &  FUZZY FORM OF 70 \"say\"\"\"",
         " ?\"it's\" &  ?\"say\"\"\""},
        {"+-x", 0, "\"\" & NOT \"x\"", "\"\" NOT \"x\""},
    };
    for (const auto& row : table) {
        EXPECT_EQ(generate(0, row.text, row.phrase), row.tabra) << row.text;
        EXPECT_EQ(generate(1, row.text, row.phrase), row.oracle) << row.text;
    }
}

TEST(PSimpleTextGenerate, RefusesEmptyTextsAndStrayBackslashes) {
    for (const char* text : {"", "   ", "a\\", "a\\b"}) {
        for (short kind : {0, 1}) {
            try {
                generate(kind, text);
                ADD_FAILURE() << "accepted <" << text << ">";
            } catch (PQuerySyntaxExceptionKYT& e) {
                EXPECT_EQ(e.errorId(), std::string(text).find('\\') == std::string::npos ? 0UL : 7142UL) << text;
            }
        }
    }
}
