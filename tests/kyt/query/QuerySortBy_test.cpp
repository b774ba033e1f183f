// SORTBY in whole compiles: the sort keys' columns in every branch and the
// ORDER BY that the engine keeps apart from the statement.
#include <gtest/gtest.h>

#include <string>

#include "EngineFixture.h"

using namespace enginetest;

class QuerySortBy : public EngineTest {
protected:
    // The statement, then the ORDER BY of the same compile.
    std::pair<std::string, std::string> compile(const char* query) {
        std::string sql = str(qe->process(query));
        return {sql, str(qe->getOrderByString())};
    }
};
VLO_ENGINE_SUITE(QuerySortBy);

// Each branch's access-control marker prints as "1=1".
TEST_P(QuerySortBy, EveryBranchCarriesTheKeysColumnsInTheirOrder) {
    auto [sql, orderBy] = compile("(//Entry | //EntryBrief) SORTBY (@Pages DeScEnDiNg, @Pages + 1)");
    EXPECT_EQ(sql,
              "((SELECT DISTINCT Entry_1.ITEMID, Entry_1.COMPONENTID, Entry_1.VERSIONID, 1010 AS COMPONENTTYPEID, "
              "1001 AS ITEMTYPEID, Entry_1.Pages AS Exp_1, (Entry_1.Pages) + (1) AS Exp_2 FROM KYTUT01010001 "
              "Entry_1 WHERE (1=1)) UNION (SELECT DISTINCT EntryBrief_2.ITEMID, EntryBrief_2.COMPONENTID, "
              "EntryBrief_2.VERSIONID, 1013 AS COMPONENTTYPEID, 1001 AS ITEMTYPEID, EntryBrief_2.Pages AS Exp_1, "
              "(EntryBrief_2.Pages) + (1) AS Exp_2 FROM KYTUT01010001 EntryBrief_2 WHERE (1=1)))");
    EXPECT_EQ(orderBy, " ORDER BY Exp_1 DESC, Exp_2 ASC");
}

TEST_P(QuerySortBy, ComputedKeysAndKeysOnOtherComponents) {
    auto [computed, computedOrder] = compile("//Journal[@Title = \"x\"] SORTBY (@Title + 1 ascending)");
    EXPECT_EQ(computed,
              "(SELECT DISTINCT Journal_1.ITEMID, Journal_1.COMPONENTID, Journal_1.VERSIONID, 1001 AS "
              "COMPONENTTYPEID, 1001 AS ITEMTYPEID, (Journal_1.Title) + (1) AS Exp_1 FROM KYTUT01001001 Journal_1 "
              "WHERE (Journal_1.Title = 'x') AND ((1=1)))");
    EXPECT_EQ(computedOrder, " ORDER BY Exp_1 ASC");
    // The parent's table and join come after the branch's own.
    auto [parent, parentOrder] = compile("//Note SORTBY (../@Pages)");
    EXPECT_EQ(parent,
              "(SELECT DISTINCT Note_1.ITEMID, Note_1.COMPONENTID, Note_1.VERSIONID, 1011 AS COMPONENTTYPEID, 1001 "
              "AS ITEMTYPEID, Entry_2.Pages AS Exp_1 FROM KYTUT01011001 Note_1, KYTUT01010001 Entry_2 WHERE "
              "((Entry_2.COMPONENTID = Note_1.PARENTCOMPID) AND (Entry_2.VERSIONID = Note_1.VERSIONID)) AND ((1=1)))");
    EXPECT_EQ(parentOrder, " ORDER BY Exp_1 ASC");
}

TEST_P(QuerySortBy, AnEmptyQueryDropsItsSortWithoutTestingTheKeys) {
    // Note carries no Title: nothing is selected, and the multi-valued key
    // is never looked at.
    auto [sql, orderBy] = compile("//Journal/Entry/Note[@Title = \"x\"] SORTBY (Entry)");
    EXPECT_EQ(sql.find("ORDER BY"), std::string::npos);
    EXPECT_EQ(orderBy, "");
}

TEST_P(QuerySortBy, KeysWithoutOneColumnAndQueriesOfValuesAreRefused) {
    const struct {
        const char* query;
        long id, left, right;
    } cases[] = {
        {"//Journal SORTBY (Entry/@Pages)", 5000, 19, 31},  // several nodes
        {"//Journal SORTBY (Entry)", 5000, 19, 24},
        {"//Journal SORTBY (.)", 5000, 19, 20},             // components, no column
        {"//Journal SORTBY (@Pages)", 5000, 19, 25},        // an empty key
        {"(//Entry | //EntryBrief) SORTBY (@Street)", 5000, 34, 41},  // empty in one branch
        {"//Journal/@Title SORTBY (@Title)", 5001, 2, 17},  // the query's positions
        {"/* SORTBY (@Title)", 5000, 12, 18},                // the all-items view: the sort list's
    };
    for (const auto& c : cases) {
        QueryError e = queryErrorOf([&] { qe->process(c.query); });
        EXPECT_EQ(e.id, c.id) << c.query;
        EXPECT_EQ(e.left, c.left) << c.query;
        EXPECT_EQ(e.right, c.right) << c.query;
    }
}
