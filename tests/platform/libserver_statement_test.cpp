// The search statement in the form the data source runs: parenthesised
// operands of the set operators become subqueries, other parentheses stay,
// quoted texts are never read as SQL, and the sort, the limit and the
// latest-version filter wrap the whole.
#include <gtest/gtest.h>

#include <stdexcept>

#include "SearchStatement.h"

namespace {

TEST(SearchStatement, SetOperandsBecomeSubqueriesAndNothingElseChanges) {
    const struct {
        const char* compiled;
        const char* runnable;
    } cases[] = {
        {"SELECT A FROM T WHERE (1=1)", "SELECT A FROM T WHERE (1=1)"},
        {"(SELECT A FROM T)", "SELECT * FROM (SELECT A FROM T) AS operand"},
        {"((SELECT A FROM T) UNION (SELECT B FROM U))",
         "SELECT * FROM (SELECT * FROM (SELECT A FROM T) AS operand UNION SELECT * FROM (SELECT B FROM U) AS operand) AS "
         "operand"},
        {"(SELECT A FROM T) EXCEPT ((SELECT B FROM U) INTERSECT (SELECT C FROM V))",
         "SELECT * FROM (SELECT A FROM T) AS operand EXCEPT SELECT * FROM (SELECT * FROM (SELECT B FROM U) AS operand "
         "INTERSECT SELECT * FROM (SELECT C FROM V) AS operand) AS operand"},
        {"(SELECT A FROM T) UNION ALL(SELECT B FROM U)",
         "SELECT * FROM (SELECT A FROM T) AS operand UNION ALL SELECT * FROM (SELECT B FROM U) AS operand"},
        // Subqueries of conditions stay; the set operators inside them are
        // rewritten in place.
        {"SELECT A FROM T WHERE EXISTS (SELECT 1 FROM U) AND A IN ((SELECT B FROM U) UNION (SELECT C FROM V))",
         "SELECT A FROM T WHERE EXISTS (SELECT 1 FROM U) AND A IN (SELECT * FROM (SELECT B FROM U) AS operand UNION "
         "SELECT * FROM (SELECT C FROM V) AS operand)"},
        // A parenthesis, keyword or quote inside a quoted text is text.
        {"(SELECT A FROM T WHERE B = ') UNION (' AND \"x(\" = 1)",
         "SELECT * FROM (SELECT A FROM T WHERE B = ') UNION (' AND \"x(\" = 1) AS operand"},
        {"(SELECT A FROM T WHERE B = 'O''Neil (x)')",
         "SELECT * FROM (SELECT A FROM T WHERE B = 'O''Neil (x)') AS operand"},
        // Oracle's MINUS is EXCEPT; the word in a text or as part of a name
        // stays.
        {"(SELECT A FROM T) MINUS (SELECT B FROM U WHERE C = ' MINUS ' AND MINUS_X = 1)",
         "SELECT * FROM (SELECT A FROM T) AS operand EXCEPT SELECT * FROM (SELECT B FROM U WHERE C = ' MINUS ' AND "
         "MINUS_X = 1) AS operand"},
    };
    for (const auto& c : cases) EXPECT_EQ(libserver::runnableForm(c.compiled), c.runnable) << c.compiled;
}

TEST(SearchStatement, SortLimitAndLatestVersionsWrapTheWhole) {
    EXPECT_EQ(libserver::searchStatement("SELECT A FROM T", "", 0), "SELECT A FROM T");
    EXPECT_EQ(libserver::searchStatement("(SELECT A, X AS Exp_1 FROM T)", " ORDER BY Exp_1 DESC", 5),
              "SELECT * FROM (SELECT * FROM (SELECT A, X AS Exp_1 FROM T) AS operand) AS found ORDER BY Exp_1 DESC LIMIT 5");
    EXPECT_EQ(libserver::searchStatement("SELECT ITEMID, VERSIONID FROM T", "", 0, true),
              "SELECT * FROM (SELECT ITEMID, VERSIONID FROM T) AS found WHERE found.VERSIONID = (SELECT VERSIONID FROM "
              "LS_ITEM WHERE ITEMID = (SELECT CAST(found.ITEMID AS TEXT)))");
}

TEST(SearchStatement, UnbalancedTextIsRefused) {
    for (const char* bad : {"(SELECT A FROM T", "SELECT A FROM T WHERE B = 'x", "((SELECT A) UNION (SELECT B)"})
        EXPECT_THROW(libserver::runnableForm(bad), std::invalid_argument) << bad;
}

}  // namespace

#include "TextSearch.h"

namespace {

TEST(TextSearchQuery, TabraTextsBecomeFts5AndTsQueries) {
    const struct {
        const char* tabra;
        const char* fts;
        const char* ts;
    } cases[] = {
        {"\"moon\"", "\"moon\"", "'moon'"},
        {"\"x\" &  FUZZY FORM OF 70 \"word\"", "\"x\" AND \"word\"", "'x' & 'word'"},
        {"\"a b\" | (\"c\" & NOT \"d\")", "\"a b\" OR (\"c\" NOT \"d\")", "'a b' | ('c' & !'d')"},
        {"\"a\" NOT \"b\" | \"c\"", "\"a\" NOT \"b\" OR \"c\"", "'a' & !'b' | 'c'"},
        {"PRECISE FORM OF \"gard%\"", "\"gard\" *", "'gard':*"},
        {"\"say \"\"hi\"\"\"", "\"say \"\"hi\"\"\"", "'say \"hi\"'"},
        {"\"100\\%\" ESCAPE \"\\\"", "\"100%\"", "'100%'"},
        // Quotes and backslashes inside a tsquery term are escaped.
        {"\"O'Neil\\\\x\" ESCAPE \"\\\"", "\"O'Neil\\x\"", "'O''Neil\\\\x'"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(libserver::ftsQuery(c.tabra), c.fts) << c.tabra;
        EXPECT_EQ(libserver::tsQuery(c.tabra), c.ts) << c.tabra;
    }
}

// The Oracle kind's text syntax, as the compiler prints it, runs as its
// Tabra form; text inside quoted terms is never read as syntax.
TEST(TextSearchQuery, OracleTextsBecomeFts5Queries) {
    const struct {
        const char* oracle;
        const char* fts;
    } cases[] = {
        {" ?\"alpha\"", "\"alpha\""},
        {"\"alpha\" &  ?\"beta\"", "\"alpha\" AND \"beta\""},
        {"\"a\" ~ \"b\"", "\"a\" NOT \"b\""},
        {"\"a\" and (\"b\" or \"c\")", "\"a\" AND (\"b\" OR \"c\")"},
        {"\"x ~ ? y\"", "\"x ~ ? y\""},
        {"moon | gard%", "\"moon\" OR \"gard\" *"},
    };
    for (const auto& c : cases) EXPECT_EQ(libserver::ftsQuery(libserver::tabraFormOfOracleText(c.oracle)), c.fts) << c.oracle;
    // Only what a text lacks is refused on both kinds.
    EXPECT_THROW(libserver::ftsQuery(libserver::tabraFormOfOracleText(" % NOT \"moon\"")), libserver::TextSearchError);
}

TEST(TextSearchQuery, WhatTheEngineCannotRunIsRefused) {
    for (const char* bad : {"NOT \"moon\"", "\"m%n\"", "\"m_n\"", "SYNONYM FORM OF \"moon\"", "\"a\" \"b\"", "\"a\" &",
                            "(\"a\"", "\"open", "\"a\" ESCAPE \"#\"", "\"\""}) {
        EXPECT_THROW(libserver::ftsQuery(bad), libserver::TextSearchError) << bad;
        EXPECT_THROW(libserver::tsQuery(bad), libserver::TextSearchError) << bad;
    }
}

}  // namespace
