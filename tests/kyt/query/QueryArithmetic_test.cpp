// Arithmetic in whole compiles: the computed values, and the operands that
// have no one value to compute with.
#include <gtest/gtest.h>

#include <string>

#include "EngineFixture.h"

using namespace enginetest;

namespace {
// The condition, then Journal's access-control marker (printed "1=1").
std::string journalWhere(const std::string& condition) {
    return "SELECT DISTINCT Journal_1.ITEMID, Journal_1.COMPONENTID, Journal_1.VERSIONID, 1001 AS COMPONENTTYPEID, "
           "1001 AS ITEMTYPEID FROM KYTUT01001001 Journal_1 WHERE (" +
           condition + ") AND ((1=1))";
}
}  // namespace

class QueryArithmetic : public EngineTest {};
VLO_ENGINE_SUITE(QueryArithmetic);

TEST_P(QueryArithmetic, OperatorsComputeOverTheStepsColumns) {
    const struct {
        const char* query;
        const char* condition;
    } cases[] = {
        {"/Journal[@Title + 1 = 2]", "(Journal_1.Title) + (1) = 2"},
        {"/Journal[@Title - 1 = 2]", "(Journal_1.Title) - (1) = 2"},
        {"/Journal[@Title * 2 = 2]", "(Journal_1.Title) * (2) = 2"},
        {"/Journal[@Title div @Title = 2]", "(Journal_1.Title) / (Journal_1.Title) = 2"},
        {"/Journal[@Title DIV 3 = 2]", "(Journal_1.Title) / (3) = 2"},
        {"/Journal[@Title mod 3 = 2]", "MOD(Journal_1.Title, 3) = 2"},
        {"/Journal[@Title Mod (@Title + 1) = 2]", "MOD(Journal_1.Title, (Journal_1.Title) + (1)) = 2"},
        {"/Journal[-@Title = 2]", "- (Journal_1.Title) = 2"},
        {"/Journal[- @Title + 1 = 2]", "(- (Journal_1.Title)) + (1) = 2"},
        // Left-associative: a + b + c is (a + b) + c.
        {"/Journal[@Title + 1 + 2 = 2]", "((Journal_1.Title) + (1)) + (2) = 2"},
        {"/Journal[1 + 2 = 3]", "(1) + (2) = 3"},
    };
    for (const auto& c : cases) EXPECT_EQ(str(qe->process(c.query)), journalWhere(c.condition)) << c.query;
    // A single-valued operand beside a path of several: the tables of both.
    EXPECT_EQ(str(qe->process("/Journal[Entry/@Pages + @Title = 2]")),
              "SELECT DISTINCT Journal_1.ITEMID, Journal_1.COMPONENTID, Journal_1.VERSIONID, 1001 AS "
              "COMPONENTTYPEID, 1001 AS ITEMTYPEID FROM KYTUT01001001 Journal_1, KYTUT01010001 Entry_3 WHERE "
              "(((Journal_1.COMPONENTID = Entry_3.PARENTCOMPID) AND (Journal_1.VERSIONID = Entry_3.VERSIONID)) AND "
              "((Entry_3.Pages) + (Journal_1.Title) = 2)) AND ((1=1))");
}

TEST_P(QueryArithmetic, AnEmptyRightOperandEmptiesEveryBranch) {
    // Journal carries no Pages: nothing to compute with, and no error.
    for (const char* query : {"/Journal[@Title + @Pages = 2]", "/Journal[@Title mod @Pages = 2]"}) {
        const std::string sql = str(qe->process(query));
        EXPECT_EQ(sql.find("Journal_1.Title"), std::string::npos) << query << "\n" << sql;
    }
}

TEST_P(QueryArithmetic, OperandsWithoutOneValueAreRefused) {
    const struct {
        const char* query;
        long id, left, right;
    } cases[] = {
        {"/Journal[Entry + 1]", 5007, 10, 15},          // components, not values: the operand
        {"/Journal[1 + Entry]", 5007, 0, 19},
        {"/Journal[-Entry]", 5007, 11, 16},
        {"//Journal + 1", 5007, 2, 10},
        // Two paths of several nodes each: the operator node.
        {"/Journal[@Title = Entry/@Pages * Entry/@Pages]", 5006, 0, 46},
    };
    for (const auto& c : cases) {
        QueryError e = queryErrorOf([&] { qe->process(c.query); });
        EXPECT_EQ(e.id, c.id) << c.query;
        // 0: where the parser starts the node is its own affair.
        if (c.left != 0) {
            EXPECT_EQ(e.left, c.left) << c.query;
        }
        EXPECT_EQ(e.right, c.right) << c.query;
    }
}
