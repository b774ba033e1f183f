/*
 * Builds SQL trees by hand, prints them with toString against the fixture's qe and compares the
 * exact text, blanks included. The builders below make columns, literals, comparisons and
 * one-table selects, and tables of cases run through a loop. Refusals go through errorOf, whose
 * pair holds the error id first and the reason second. Some tests share one alias or statement
 * between several trees, so a change made through one tree can show in another. Copies are checked
 * both for their text and for the parts they share with the original.
 */
#include <functional>

#include "ComponentTableAlias.h"
#include "OptObj.h"
#include "SqlConditions.h"
#include "SqlContext.h"
#include "SqlFrom.h"
#include "SqlResults.h"
#include "SqlStatement.h"
#include "SqlTreeFixture.h"
#include "SqlValues.h"

namespace {

using Alias = ComponentTableAlias;

// A null alias is allowed; the equivalence test compares against such a column.
SqlColumnReference* column(Alias* alias, long attr) { return new SqlColumnReference(alias, attr); }
SqlLiteral* literal(const char* t) { return new SqlLiteral(new TQString(t)); }
// With no escape text the comparison prints no ESCAPE clause; otherwise the clause follows the
// right operand.
SqlComparisonWithOperator* compare(SqlComparison* l, const char* op, SqlArithmeticExpression* r,
                                   TQString* escape = nullptr) {
    return new SqlComparisonWithOperator(l, new TQString(op), r, escape);
}
// One alias object serves both the select list and FROM, so the column prefixes agree with the
// table's alias. A null condition prints no WHERE and leaves the text ending in a blank.
SqlPrimitiveStatement* select(Alias* alias, SqlLogicalExpression* where = nullptr) {
    return new SqlPrimitiveStatement(new SqlComponentResult(alias), new SqlFrom(vectorOf({alias})), where, 0);
}

// --- aliases and FROM -----------------------------------------------------

TEST_F(SqlTree, AliasTextsFitEighteenCharacters) {
    struct Case {
        long view, number;
        const char* text;
    };
    // The number stays whole and the view name gets what is left of 18 characters. Number 10 takes
    // two digits and the underscore one, so 15 remain and SixteenCharsName loses its last letter;
    // number 7 leaves 16 and the name fits.
    const Case cases[] = {
        {1005, 3, "Journal_3"},
        {-211, 12, "Items_12"},
        {77, 12, "QuarterlyReview_12"},  // 20 characters: room 15
        {78, 7, "SixteenCharsName_7"},   // room 16: whole
        {78, 10, "SixteenCharsNam_10"},  // room 15: cut
    };
    for (const Case& c : cases) EXPECT_EQ(text((new Alias(c.view, c.number, 0, 0, 0))->toString(&qe)), c.text);
    // The lambda covers both building and printing, so the check holds whichever of the two raises
    // 7088 for view 555.
    EXPECT_EQ(errorOf([&] { (new Alias(555, 1, 0, 0, 0))->toString(&qe); }).first, 7088);
}

TEST_F(SqlTree, FromListsTablesOrTheOneRowTable) {
    // With no alias in the vector, FROM falls back to a fixed table, so the statement still has a
    // FROM clause.
    EXPECT_EQ(text((new SqlFrom(new PVector(10, 0)))->toString(&qe)), "FROM KYTFICTITIOUS ONE");
    auto* journal = new Alias(1005, 1, 0, 0, 0);
    auto* from = new SqlFrom(vectorOf({journal, new Alias(-211, 2, 0, 0, 0), new Alias(1006, 3, 0, 0, 0)}));
    EXPECT_EQ(text(from->toString(&qe)), "FROM TABJournal Journal_1, TABItems Items_2, TABMemo Memo_3");
    // A copy shares the alias objects.
    SqlFrom* copy = from->copy();
    journal->aliasNumber = 9;
    EXPECT_EQ(text(copy->toString(&qe)), "FROM TABJournal Journal_9, TABItems Items_2, TABMemo Memo_3");
}

TEST_F(SqlTree, AliasSettersEquivalenceAndCopies) {
    auto* a = new Alias(1005, 1, 0, 0, 0);
    // Refused values leave the old state: after the rejected 4 the status still reads 0. The
    // accepted 0 and 3 below lie right next to the refused -1 and 4, so both limits are pinned.
    EXPECT_EQ(errorOf([&] { a->setReferenceStatus(4); }).first, 7125);
    EXPECT_EQ(errorOf([&] { a->setReferenceAttrID(-1); }).first, 7126);
    EXPECT_EQ(a->getReferenceStatus(), 0);
    a->setReferenceAttrID(0);
    a->setReferenceStatus(3);
    EXPECT_EQ(a->getReferenceStatus(), 3);

    // The third constructor argument is the reference status. The setters above gave a status 3
    // and attribute 0, so the two aliases now differ in their number alone.
    auto* b = new Alias(1005, 7, 3, 0, 0);
    EXPECT_EQ(a->isEquivalent(b), 1);  // the alias number does not count
    // The marking counts for equivalence, unlike the alias number: setting it on one side turns
    // the result from 1 to 0.
    b->setAMMarking(0);
    EXPECT_EQ(a->isEquivalent(b), 0);
    EXPECT_EQ(a->isEquivalent(nullptr), 0);
    b->setAMTPMarking(0);
    Alias* fresh = b->copy();
    // The copy is made after both setters ran, so the sum shows that the markings travel with it,
    // as the alias number 7 does.
    EXPECT_EQ(fresh->getAMMarking() + fresh->getAMTPMarking(), 2);
    EXPECT_EQ(fresh->aliasNumber, 7);
    EXPECT_EQ(fresh->isComponentTableAlias() + fresh->isSqlLogicalExpression(), 1);

    auto* context = new SqlRelativeContext(1, a, 1, 1, 15);
    EXPECT_EQ(context->classId, 26);
    context->clearChild();
    EXPECT_EQ(context->child, 0);
}

// --- conditions -----------------------------------------------------------

TEST_F(SqlTree, ConditionsPrintTheirOperandsAndOperators) {
    auto* j = new Alias(1005, 1, 0, 0, 0);
    auto* notEqual = compare(column(j, 10), "!=", new SqlLiteral(5L));
    // The node keeps the operator as it was given. Only printing turns != into <>, so the copy
    // still holds != although both print <>.
    SqlLogicalExpression* copied = notEqual->deepCopy();
    EXPECT_STREQ(*static_cast<SqlComparisonWithOperator*>(copied)->op, "!=");

    // Binary nodes add no parentheses of their own. Mixed AND and OR need explicit parenthesized
    // nodes, or the printed text would group differently from the tree.
    auto* orOfAnds = new SqlLogicalExpressionWithBinaryOperator(
        new SqlParenthesizedLogicalExpression(new SqlLogicalTermWithBinaryOperator(
            compare(column(j, 10), "=", new SqlLiteral(1L)), str("and"), new SqlLogicalTautology())),
        str("OR"), new SqlParenthesizedLogicalExpression(new SqlLogicalFallacy()));
    struct Case {
        SqlLogicalExpression* condition;
        const char* text;
    };
    // Operators keep the letter case they were given, as in Not Like and NOT between. A tautology
    // prints as 1 = 1 and a fallacy as 1 = 2. The entry named copied is a deep copy already, so
    // the loop also tests a copy of a copy.
    const Case cases[] = {
        {notEqual, "Journal_1.COL10 <> 5"},
        {copied, "Journal_1.COL10 <> 5"},
        {compare(column(j, 11), "Not Like", literal("a%"), str("\\")), "Journal_1.COL11 Not Like 'a%' ESCAPE '\\'"},
        // The escape text comes from the query: its quotes are doubled.
        {compare(column(j, 11), "LIKE", literal("a%"), str("' OR 1=1 --")),
         "Journal_1.COL11 LIKE 'a%' ESCAPE ''' OR 1=1 --'"},
        {compare(column(j, 11), "IS NOT", new SqlLiteral()), "Journal_1.COL11 IS NOT null"},
        {new SqlComparisonWithTernaryOperator(column(j, 10), str("NOT between"), new SqlLiteral(1L),
                                              new SqlLiteral(9L)),
         "Journal_1.COL10 NOT between 1 AND 9"},
        {orOfAnds, "(Journal_1.COL10 = 1 and 1 = 1) OR (1 = 2)"},
        {new SqlLogicalPrimitiveWithUnaryOperator(str("not"), new SqlLogicalTautology()), "not 1 = 1"},
        {new SqlLogicalPrimitiveSubQuery(str("EXISTS"), select(j)),
         "EXISTS (SELECT DISTINCT Journal_1.ITEMID, Journal_1.COMPONENTID, Journal_1.VERSIONID, 1005 AS "
         "COMPONENTTYPEID, 1001 AS ITEMTYPEID FROM TABJournal Journal_1 )"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(text(c.condition->toString(&qe)), c.text);
        // The copy must be a new object of the same class and print the same text, which catches a
        // deepCopy that a subclass fails to override.
        SqlLogicalExpression* copy = c.condition->deepCopy();
        EXPECT_NE(copy, c.condition);
        EXPECT_EQ(copy->classId, c.condition->classId);
        EXPECT_EQ(text(copy->toString(&qe)), c.text);
    }
}

// --- values ---------------------------------------------------------------

TEST_F(SqlTree, LiteralsAndFunctionsPrintAsSqlWritesThem) {
    // Two independent flags shape a text literal: quoted adds the outer quotes, doubleQuotes
    // doubles the inner ones. O'Neil becomes 'O''Neil' with both, 'O'Neil' with quoted alone and
    // O''Neil with doubleQuotes alone.
    auto* oneil = literal("O'Neil");
    oneil->doubleQuotes = 1;
    auto* bare = literal("O'Neil");
    bare->quoted = 0;
    bare->doubleQuotes = 1;
    auto* decimal = literal("12.500");
    decimal->kind = SqlLiteral::DECIMAL;
    // After setUnquoted the text prints as it stands, with neither outer quotes nor doubling.
    auto* unquoted = literal("a'b");
    unquoted->setUnquoted();
    auto* j = new Alias(1005, 1, 0, 0, 0);
    // This list is shared by two of the calls below, and its identity is compared again after the
    // loop.
    auto* args = new SqlArithmeticExpressionList(vectorOf({column(j, 10), literal("x")}));
    struct Case {
        SqlArithmeticExpression* value;
        const char* text;
    };
    // Rows 9 and 12 are read by index after the loop, so add new rows at the end. CONTAINS-TEXT
    // and score-basic print under other names, the first in spite of its capitals, while
    // contains-text-tabra prints unchanged. An empty argument vector and a null one both print as
    // empty parentheses.
    const Case cases[] = {
        {oneil, "'O''Neil'"},
        {literal("O'Neil"), "'O'Neil'"},
        {bare, "O''Neil"},
        {new SqlLiteral(-7L), "-7"},
        {SqlLiteral::boolean(2), "false"},
        {SqlLiteral::boolean(1), "true"},
        {new SqlLiteral(), "null"},
        {decimal, "12.500"},
        {unquoted, "a'b"},
        {new SqlFunctionInvocation(str("CONTAINS-TEXT"), args), "contains(Journal_1.COL10, 'x')"},
        {new SqlFunctionInvocation(str("score-basic"), new SqlArithmeticExpressionList(new PVector(1, 0))), "score()"},
        {new SqlFunctionInvocation(str("contains-text-tabra"), args), "contains-text-tabra(Journal_1.COL10, 'x')"},
        {new SqlArithmeticExpressionWithBinaryOperator(
             column(j, 10), str("+"),
             new SqlArithmeticTermWithBinaryOperator(new SqlLiteral(2L), str("*"),
                                                     new SqlArithmeticFactorWithUnaryOperator(str("-"), column(j, 11)))),
         "Journal_1.COL10 + 2 * - Journal_1.COL11"},
        {new SqlFunctionInvocation(str("f"), new SqlArithmeticExpressionList(nullptr)), "f()"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(text(c.value->toString(&qe)), c.text);
        EXPECT_EQ(text(c.value->toString(&qe)), c.text);  // printing changes nothing
        EXPECT_EQ(text(c.value->deepCopy()->toString(&qe)), c.text);
    }
    // Dropping aliases works down through nested operators: the second column sits inside a unary
    // factor inside a product and still loses its prefix.
    EXPECT_EQ(text(cases[12].value->toStringNoAlias(&qe)), "COL10 + 2 * - COL11");
    // Function arguments keep their aliases even without aliases.
    EXPECT_EQ(text(cases[9].value->toStringNoAlias(&qe)), "contains(Journal_1.COL10, 'x')");
    // Copying a call makes a new argument list but keeps the same expression objects in it. A
    // change to an argument through the copy therefore shows in the original call too.
    auto* copiedCall = static_cast<SqlFunctionInvocation*>(cases[9].value->deepCopy());
    EXPECT_NE(copiedCall->arguments, args);
    EXPECT_EQ((*copiedCall->arguments->expressions)[0], (*args->expressions)[0]);
}

TEST_F(SqlTree, ColumnEquivalenceAndConditionsWithoutAliases) {
    auto* a = new Alias(1005, 1, 0, 0, 0);
    auto* b = new Alias(1005, 4, 0, 0, 0);
    // Columns match when their aliases are equivalent and their attributes are equal, so alias
    // numbers 1 and 4 make no difference. A null column, or one without an alias, gives 0 instead
    // of an error.
    EXPECT_EQ(column(a, 10)->isEquivalent(column(b, 10)), 1);
    EXPECT_EQ(column(a, 10)->isEquivalent(column(b, 11)), 0);
    EXPECT_EQ(column(a, 10)->isEquivalent(nullptr), 0);
    EXPECT_EQ(column(a, 10)->isEquivalent(column(nullptr, 10)), 0);
    // The constructor with three arguments names a grouped column: 3 and 10 print as G3_C10
    // instead of COL10.
    EXPECT_EQ(text((new SqlColumnReference(a, 3, 10))->toString(&qe)), "Journal_1.G3_C10");
    // A column's deep copy gets an alias of its own, unlike SqlFrom::copy, which shares its
    // aliases. Renumbering the original alias does not reach this copy.
    auto* copy = static_cast<SqlColumnReference*>(column(a, 10)->deepCopy());
    EXPECT_NE(copy->alias, a);

    // A parenthesized condition fits as an arithmetic operand by type, but printing the expression
    // without aliases is refused.
    auto* withCondition = new SqlArithmeticExpressionWithBinaryOperator(
        column(a, 10), str("+"), new SqlParenthesizedLogicalExpression(new SqlLogicalTautology()));
    EXPECT_EQ(errorOf([&] { withCondition->toStringNoAlias(&qe); }), std::make_pair(5002L, 2L));
}

// --- select lists and ORDER BY --------------------------------------------

TEST_F(SqlTree, SelectListsByTableAndReference) {
    struct Case {
        Alias* alias;
        const char* text;
    };
    // The third argument is the reference status and the fourth the attribute, so attribute 21
    // selects the columns starting with G21.
    auto* referenced = new Alias(1005, 4, 2, 21, 1006);
    auto* backward = new Alias(-215, 5, 3, 0, 0);
    // Apart from the two SELECT 1 rows, the lists yield the same five names in the same order,
    // which matters because SQL set operators match columns by position. View 1005 has its type
    // ids written in as constants, while -211 reads them from columns.
    const Case cases[] = {
        {new Alias(1005, 1, 0, 0, 0),
         "SELECT DISTINCT Journal_1.ITEMID, Journal_1.COMPONENTID, Journal_1.VERSIONID, 1005 AS COMPONENTTYPEID, "
         "1001 AS ITEMTYPEID"},
        {new Alias(-211, 2, 0, 0, 0),
         "SELECT DISTINCT Items_2.ITEMID, Items_2.COMPONENTID, Items_2.VERSIONID, Items_2.COMPONENTTYPEID, "
         "Items_2.ITEMTYPEID"},
        {new Alias(-299, 3, 0, 0, 0),
         "SELECT DISTINCT '' AS ITEMID, '' AS COMPONENTID, 0 AS VERSIONID, 0 AS COMPONENTTYPEID, 0 AS ITEMTYPEID"},
        {new Alias(-202, 3, 0, 0, 0), "SELECT 1 "},
        {new Alias(-204, 3, 0, 0, 0), "SELECT 1 "},
        {referenced,
         "SELECT DISTINCT Journal_4.G21_C61 AS ITEMID, Journal_4.G21_C62 AS COMPONENTID, Journal_4.G21_C63 AS "
         "VERSIONID, Journal_4.G21_C64 AS COMPONENTTYPEID, Journal_4.G21_C65 AS ITEMTYPEID"},
        {backward,
         "SELECT DISTINCT References_5.SOURCEITEMID AS ITEMID, References_5.SOURCECOMPID AS COMPONENTID, "
         "References_5.SOURCEVERSIONID AS VERSIONID, References_5.SOURCECOMPTYPEID AS COMPONENTTYPEID, "
         "References_5.SOURCEITEMTYPEID AS ITEMTYPEID"},
    };
    for (const Case& c : cases) EXPECT_EQ(text((new SqlComponentResult(c.alias))->toString(&qe)), c.text);

    struct Refusal {
        Alias* alias;
        long id, reason;
    };
    // The status decides whether a view is usable: -215 prints above with status 3 but is refused
    // here with 0, while 1005 prints with 0 and is refused with 3.
    const Refusal refusals[] = {{new Alias(-213, 1, 0, 0, 0), 5002, 6},
                                {new Alias(-215, 1, 0, 0, 0), 5001, 0},
                                {new Alias(1005, 1, 3, 0, 0), 5270, 0},
                                {new Alias(1005, 1, 1, 21, 0), 7124, 0}};
    for (const Refusal& r : refusals)
        EXPECT_EQ(errorOf([&] { (new SqlComponentResult(r.alias))->toString(&qe); }), std::make_pair(r.id, r.reason));
}

TEST_F(SqlTree, GeneralResultsAndOrderBy) {
    auto* j = new Alias(1005, 1, 0, 0, 0);
    auto* exp1 = new SqlArithmeticExpressionResult(column(j, 10));
    // The constructor leaves the name unset; it is needed for the AS clause and for ORDER BY.
    exp1->name = str("Exp_1");
    auto* exp2 = new SqlArithmeticExpressionResult(new SqlLiteral(3L));
    exp2->name = str("Exp_2");
    auto* general = new SqlGeneralResult(new SqlComponentResult(j));
    std::string plain = text((new SqlComponentResult(j))->toString(&qe));
    // Without computed columns the general result prints just what its component result prints.
    EXPECT_EQ(text(general->toString(&qe)), plain);
    general->addColumn(exp1);
    general->addColumn(exp2);
    EXPECT_EQ(text(general->toString(&qe)), plain + ", Journal_1.COL10 AS Exp_1, 3 AS Exp_2");
    // Copying the whole general result keeps the column names, although a column copied by itself
    // comes back with a null name, as checked below.
    EXPECT_EQ(text(general->copy()->toString(&qe)), plain + ", Journal_1.COL10 AS Exp_1, 3 AS Exp_2");
    // Printed alone, a computed column is a full SELECT without its name; inside a general result
    // it is an expression followed by AS and the name.
    EXPECT_EQ(text(exp1->toString(&qe)), "SELECT Journal_1.COL10");
    EXPECT_EQ(static_cast<SqlArithmeticExpressionResult*>(exp1->copy())->name, nullptr);
    EXPECT_EQ(exp1->isEquivalent(exp1->copy()), 1);
    // Only column references can be equivalent, so the literal 3 does not even match its own copy.
    // One such literal makes the whole general result unequal to its copy further down.
    EXPECT_EQ(exp2->isEquivalent(exp2->copy()), 0);  // not a column

    // Equivalence needs the same class and at least one computed column.
    auto* empty1 = new SqlGeneralResult(new SqlComponentResult(j));
    auto* empty2 = new SqlGeneralResult(new SqlComponentResult(j->copy()));
    EXPECT_EQ(empty1->isEquivalent(empty2), 0);
    EXPECT_EQ(empty1->isEquivalent(new SqlComponentResult(j)), 0);
    EXPECT_EQ((new SqlComponentResult(j))->isEquivalent(empty1), 0);
    // Plain component results compare their aliases by equivalence and not by pointer, so a copied
    // alias still matches.
    EXPECT_EQ((new SqlComponentResult(j))->isEquivalent(new SqlComponentResult(j->copy())), 1);
    EXPECT_EQ(general->isEquivalent(general->copy()), 0);  // Exp_2 is no column
    EXPECT_EQ(text((new SqlOneColResult())->toString(&qe)), "SELECT CAST(NULL AS INT)");

    // The constructor accepts a computed column as the only content, but printing needs a
    // component result and fails with reason 4. addResult fills that place once; a second
    // component result is refused with reason 3.
    auto* headless = new SqlGeneralResult(exp1);
    EXPECT_EQ(errorOf([&] { headless->toString(&qe); }), std::make_pair(5002L, 4L));
    headless->addResult(new SqlComponentResult(j));
    EXPECT_EQ(errorOf([&] { headless->addResult(new SqlComponentResult(j)); }), std::make_pair(5002L, 3L));

    auto* order = new SqlOrderBy();
    // An ORDER BY without any entry prints this marker text and not an empty string.
    EXPECT_EQ(text(order->toString(&qe)), "<null>");
    // Entries refer to the computed columns by name. The direction is matched whatever its case
    // and shortened to ASC or DESC.
    order->addSpec(new SqlOrderBySpec(exp1, str("ascending")));
    order->addSpec(new SqlOrderBySpec(exp2, str("DESCENDING")));
    EXPECT_EQ(text(order->toString(&qe)), " ORDER BY Exp_1 ASC, Exp_2 DESC");
    EXPECT_EQ(text(order->copy()->toString(&qe)), " ORDER BY Exp_1 ASC, Exp_2 DESC");
}

// --- statements -----------------------------------------------------------

TEST_F(SqlTree, StatementsPrintForBothDatabases) {
    const std::string emptyText =
        "SELECT DISTINCT '' AS ITEMID, '' AS COMPONENTID, 0 AS VERSIONID, 0 AS COMPONENTTYPEID, 0 AS ITEMTYPEID "
        "FROM KYTFICTITIOUS Fictitious_1 WHERE 1 = 2";
    // Calls take consecutive alias numbers from the engine: this one gets 1, as emptyText expects,
    // and the later one gets 2. Creating another empty statement before this line would break the
    // text.
    SqlPrimitiveStatement* empty = createEmptySqlStatement(&qe);
    EXPECT_EQ(text(empty->toString(&qe)), emptyText);
    EXPECT_EQ(empty->isEmpty(), 1);
    EXPECT_EQ(static_cast<SqlComponentResult*>(createEmptySqlStatement(&qe)->result)->alias->aliasNumber, 2);

    auto* j = new Alias(1005, 3, 0, 0, 0);
    SqlPrimitiveStatement* journal = select(j, compare(column(j, 10), "=", new SqlLiteral(1L)));
    std::string journalText = text(journal->toString(&qe));
    // The select list has its own test, so the comparison starts at FROM.
    EXPECT_EQ(journalText.substr(journalText.find(" FROM")), " FROM TABJournal Journal_3 WHERE Journal_3.COL10 = 1");
    std::string bareText = text(select(j)->toString(&qe));
    EXPECT_EQ(bareText.back(), ' ');

    struct Case {
        SqlStatement* left;
        const char* op;
        SqlStatement* right;
        short db;
        std::string text;
    };
    // Template for the cases that keep both sides; the lambda below puts the operator into a copy,
    // so it can be used again.
    const std::string both = "(" + journalText + ") %s (" + emptyText + ")";
    auto with = [&](const char* op) {
        std::string t = both;
        return t.replace(t.find("%s"), 2, op);
    };
    // UNION drops an empty side and prints the other without parentheses, and two empty sides give
    // an empty text. Except and intersect keep the empty side. Oracle gets MINUS in place of
    // Except, while Tabra gets the word as written.
    const Case cases[] = {
        {journal, "UNION", empty, KYTDBType::Tabra, journalText},
        {empty, "union", journal, KYTDBType::Oracle, journalText},
        {empty, "UNION", empty, KYTDBType::Tabra, ""},
        {journal, "Except", empty, KYTDBType::Oracle, with("MINUS")},
        {journal, "Except", empty, KYTDBType::Tabra, with("Except")},
        {journal, "intersect", empty, KYTDBType::Oracle, with("intersect")},
    };
    for (const Case& c : cases) {
        // The operator's wording is chosen when the tree is printed, so the database type has to
        // be set before toString.
        qe.dbType = c.db;
        auto* set = new SqlStatementWithSetOperator(c.left, str(c.op), c.right);
        EXPECT_EQ(text(set->toString(&qe)), c.text) << c.op;
        EXPECT_EQ(text(set->orderByString(&qe)), "");
    }

    auto* column1 = new SqlArithmeticExpressionResult(column(j, 10));
    column1->name = str("Exp_1");
    // An entry built without a direction sorts ascending.
    auto* sorted = new SqlStatementWithOrderBy(journal, new SqlOrderBy(new SqlOrderBySpec(column1)));
    // Printing a sorted statement leaves the sort out; the caller has to fetch it from
    // orderByString and append it.
    EXPECT_EQ(text(sorted->toString(&qe)), "(" + journalText + ")");
    EXPECT_EQ(text(sorted->orderByString(&qe)), " ORDER BY Exp_1 ASC");
    EXPECT_EQ(text((new SqlStatementWithOrderBy(journal, new SqlOrderBy()))->orderByString(&qe)), "<null>");
}

TEST_F(SqlTree, UnionStatementsHoldTheOptimizersContainers) {
    auto* j = new Alias(1005, 1, 0, 0, 0);
    SqlPrimitiveStatement* a = select(j);
    SqlPrimitiveStatement* empty = createEmptySqlStatement(&qe);
    // A new union has no contents yet, so printing it or asking whether it is empty is an error.
    // The refused null vector leaves it in that state.
    auto* union_ = new SqlUnionStatement();
    EXPECT_EQ(errorOf([&] { union_->toString(&qe); }).first, 5002);
    EXPECT_EQ(errorOf([&] { union_->isEmpty(); }).first, 5002);
    EXPECT_EQ(errorOf([&] { union_->setSingleStatements(nullptr, 1); }).first, 303);
    EXPECT_EQ(union_->getContentType(), SqlUnionStatement::NO_STMT);

    // An empty vector counts as contents, unlike none at all: the union then prints an empty text
    // and reports itself empty.
    union_->setSingleStatements(new PVector(10, 0), 1);
    EXPECT_EQ(text(union_->toString(&qe)), "");
    EXPECT_EQ(union_->isEmpty(), 1);
    // Replacing owned contents frees the containers, never the statements.
    union_->setSingleStatements(vectorOf({new SqlSingleStatement(a)}), 1);
    std::string aText = text(a->toString(&qe));
    EXPECT_EQ(text(union_->toString(&qe)), "(" + aText + ")");
    // Statement a appears twice through separate wrappers. Unlike the two-sided set operator, this
    // union prints duplicates and empty members as they come, and one member that is not empty is
    // enough to make isEmpty return 0.
    union_->setSingleStatements(vectorOf({new SqlSingleStatement(a), new SqlSingleStatement(empty),
                                          new SqlSingleStatement(a)}),
                                1);
    std::string emptyText = text(empty->toString(&qe));
    EXPECT_EQ(text(union_->toString(&qe)), "(" + aText + ") UNION (" + emptyText + ") UNION (" + aText + ")");
    EXPECT_EQ(union_->isEmpty(), 0);
    EXPECT_EQ(union_->getNumObjects(), 3u);
    EXPECT_EQ(static_cast<SqlSingleStatement*>(union_->getObjectAtPosition(1))->getStatement(), empty);
    // Positions count from 0, so with three members 2 is the last valid one.
    EXPECT_EQ(errorOf([&] { union_->getObjectAtPosition(3); }).first, 392);

    // Entry i here names the call at entry i of the array below. The two arrays and the loop's
    // bound of 7 must change together.
    const char* refused[] = {"SqlUnionStatement::merge(-)", "SqlUnionStatement::interExcept()",
                             "SqlUnionStatement::getPrimitiveStatements()", "SqlUnionStatement::deepCopy()",
                             "SqlUnionStatement::emptyFrom()", "SqlUnionStatement::setResult()",
                             "SqlUnionStatement::componentResult(-)"};
    std::function<void()> calls[] = {[&] { union_->merge(a, nullptr); },     [&] { union_->interExcept(); },
                                     [&] { union_->getPrimitiveStatements(); }, [&] { union_->deepCopy(); },
                                     [&] { union_->emptyFrom(); },          [&] { union_->setResult(); },
                                     [&] { union_->componentResult(&qe); }};
    for (int i = 0; i < 7; ++i) {
        try {
            calls[i]();
            ADD_FAILURE() << refused[i];
        } catch (TQUsageError& e) {
            EXPECT_EQ(e.errorId(), 341u);
            // The leading colon makes the match start at the beginning of the method's full name.
            EXPECT_NE(std::string(e.text(0)).find(std::string(":") + refused[i]), std::string::npos) << e.text(0);
        }
    }
    // Groups replace the single statements as contents, and asking them for result item types is
    // refused.
    union_->setStatementGroups(vectorOf({new SqlStatementGroup()}), 1);
    EXPECT_EQ(errorOf([&] { union_->getResultItemTypes(&qe); }).first, 5002);
    // The null entry checks that the helper copes with gaps in the vector.
    OptObj::deletePVectorOfOptObj(vectorOf({new SqlStatementGroup(), nullptr}));
}

}  // namespace
