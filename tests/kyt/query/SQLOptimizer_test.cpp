// The SQL optimizer over hand-built trees: the walk of the visitor, the
// union rewrite, the access-control marking and the driver, checked by the
// printed SQL and the engine's marker records; and the marking through
// whole compiles.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ComponentTableAlias.h"
#include "EngineFixture.h"
#include "MarkerInfo.h"
#include "OptObj.h"
#include "PQueryEngineKYT.h"
#include "PVector.h"
#include "QEClassInstance.h"
#include "SQLOptimizer.h"
#include "SQLTreeOptimizer.h"
#include "SQLUnionRewrite.h"
#include "SqlConditions.h"
#include "SqlFrom.h"
#include "SqlResults.h"
#include "SqlStatement.h"
#include "SqlValues.h"
#include "TreeACLMarkOptimizer.h"

using enginetest::str;

namespace {

using Alias = ComponentTableAlias;

TQString* text(const char* t) { return new TQString(t); }

// The elements pass through void*, which drops their type and any base-class adjustment. A pointer
// must therefore be stored as the type it is later read back as; that is why the statement
// containers below are cast to OptObj* before they go in.
PVector* listOf(std::initializer_list<void*> elements) {
    auto* v = new PVector(10, 0);
    for (void* e : elements) v->addLast(e);
    return v;
}

// "x.Title = 'value'" over a new alias of the view and number.
SqlLogicalExpression* titleIs(long view, long n, const char* value) {
    return new SqlComparisonWithOperator(new SqlColumnReference(new Alias(view, n, 0, 0, 0), 7), text("="),
                                         new SqlLiteral(text(value)), nullptr);
}

// SELECT the view's ids FROM the view WHERE where.
SqlPrimitiveStatement* select(long view, long n, SqlLogicalExpression* where = nullptr) {
    // The select list and the FROM get separate Alias objects. The equal view and number, not a
    // shared object, make them the same table, and a condition refers to it by using that number
    // again.
    return new SqlPrimitiveStatement(new SqlComponentResult(new Alias(view, n, 0, 0, 0)),
                                     new SqlFrom(listOf({new Alias(view, n, 0, 0, 0)})), where, 0);
}

SqlStatement* unite(SqlStatement* left, SqlStatement* right, const char* op = "UNION") {
    return new SqlStatementWithSetOperator(left, text(op), right);
}

// The result is 0 when nothing is thrown, so comparing with a real id also proves that the call
// failed. Exceptions outside the TQException tree pass through and fail the test.
template <class F>
long idOf(F run) {
    try {
        run();
    } catch (TQException& e) {
        return static_cast<long>(e.errorId());
    }
    return 0;
}

// A real engine over the scripted catalogue, and a node list of its own
// for the trees a test builds.
class Optimizer : public ::testing::Test {
protected:
    // The engine is given the addresses of cat and kind, so both are declared before it: members
    // are destroyed in reverse order, and the engine goes first.
    querycat::QueryCatalogue cat;
    KYTDBType kind{0};
    std::unique_ptr<PQueryEngineKYT> qe;

    void SetUp() override {
        querycat::QueryCatalogue::standard(cat);
        qe = std::make_unique<PQueryEngineKYT>(nullptr, &kind, &cat);
        QEClassInstance::InitializeForCurrentThread();
        // This uses up the numbers 1 to 50, so the first alias a rewrite creates is 51, as in the
        // expected "Journal_51". Trees built by hand must stay at 50 or below to avoid a clash.
        for (int i = 0; i < 50; ++i) qe->aliasNumber();  // new aliases come after the tests' numbers
    }
    // The nodes a test builds are released here through the thread's list, which is why the tests
    // never delete their trees. Detaching the list first leaves the thread without one for the
    // next test.
    void TearDown() override { QEClassInstance::deleteInstanceList(QEClassInstance::DetachForCurrentThread()); }

    // toString hands over a string that the caller must delete. A null result becomes "<null>", so
    // a failed comparison shows it instead of crashing.
    std::string print(SqlStatement* statement) {
        std::unique_ptr<TQString> printed(statement->toString(qe.get()));
        return printed ? std::string(static_cast<const char*>(*printed)) : "<null>";
    }
    SqlStatement* unionRewrite(SqlStatement* tree) {
        SQLUnionRewrite pass(qe.get());
        return pass.optimize(tree, nullptr);
    }
    SqlStatement* mark(SqlStatement* tree) {
        TreeACLMarkOptimizer pass(qe.get());
        return pass.optimize(tree, nullptr);
    }
    // A statement that is not a union (class id 3) gives an empty list. The cast holds only for
    // unions made up of single statements, so this is for results of the whole rewrite, where
    // groups have been merged, and not for the output of groupStatements.
    static std::vector<SqlStatement*> entries(SqlStatement* tree) {
        std::vector<SqlStatement*> out;
        if (tree->classId != 3) return out;
        auto* u = static_cast<SqlUnionStatement*>(tree);
        for (unsigned long i = 0; i < u->getNumObjects(); ++i)
            out.push_back(static_cast<SqlSingleStatement*>(u->getObjectAtPosition(i))->getStatement());
        return out;
    }
};

// --- the visitor --------------------------------------------------------------

// Reports every table alias it meets, as the alias number under "IDS".
class AliasRecorder : public SQLTreeOptimizer {
public:
    using SQLTreeOptimizer::SQLTreeOptimizer;
    using SQLTreeOptimizer::rewrite;
    SqlStatement* optimize(SqlStatement* tree, OptObjCol*) override { return tree; }
    // The only node kind that reports anything; the base class walks the rest and reaches this
    // override by virtual call. Null means "nothing found", which the walk must accept from any
    // child.
    OptObjCol* rewrite(ComponentTableAlias* node, OptObjCol*) override {
        if (!node) return nullptr;
        auto* col = new OptObjCol();
        col->addObject("IDS", new IdObj(node->aliasNumber));
        return col;
    }
    // Takes over the collection and frees it on return. A null collection, or one without "IDS",
    // gives an empty list, so the ids are copied out before the owner goes.
    static std::vector<long> ids(OptObjCol* col) {
        std::unique_ptr<OptObjCol> owned(col);
        std::vector<long> out;
        PVector* list = col ? col->getObjects("IDS") : nullptr;
        for (unsigned long i = 0; list && i < list->size(); ++i)
            out.push_back(static_cast<IdObj*>(static_cast<OptObj*>((*list)[i]))->getId());
        return out;
    }
};

TEST_F(Optimizer, TheWalkVisitsChildrenInOrderAndMergesTheirFindings) {
    AliasRecorder walker(qe.get());
    SQLTreeOptimizer& base = walker;
    EXPECT_EQ(base.rewrite(static_cast<SqlStatement*>(nullptr), nullptr), nullptr);
    // Leaves that report nothing give nothing at the root.
    auto* bare = new SqlPrimitiveStatement(new SqlOneColResult(), new SqlFrom(listOf({new Alias(1001, 9, 0, 0, 0)})),
                                           new SqlLogicalTautology(), 0);
    // Alias 9 stands only in the FROM, so the null result also shows that the walk passes FROM
    // tables by.
    EXPECT_EQ(base.rewrite(static_cast<SqlStatement*>(bare), nullptr), nullptr);

    // Select list first, then the condition; never the FROM tables or the
    // order-by part. A ternary comparison visits p, q, r as constructed.
    auto* p = new SqlColumnReference(new Alias(1001, 3, 0, 0, 0), 8);
    auto* q = new SqlColumnReference(new Alias(1001, 4, 0, 0, 0), 8);
    auto* r = new SqlArithmeticFactorWithUnaryOperator(text("-"), new SqlColumnReference(new Alias(1001, 5, 0, 0, 0), 8));
    auto* between = new SqlComparisonWithTernaryOperator(p, text("BETWEEN"), q, r);
    auto* call = new SqlFunctionInvocation(
        text("UPPER"), new SqlArithmeticExpressionList(listOf({new SqlColumnReference(new Alias(1001, 6, 0, 0, 0), 7)})));
    auto* inner = select(1010, 7, titleIs(1010, 8, "x"));
    auto* where = new SqlLogicalExpressionWithBinaryOperator(
        new SqlParenthesizedLogicalExpression(between), text("OR"),
        new SqlLogicalTermWithBinaryOperator(
            new SqlLogicalPrimitiveWithUnaryOperator(
                text("NOT"), new SqlComparisonWithOperator(call, text("="), new SqlLiteral(text("A")), nullptr)),
            text("AND"), new SqlLogicalPrimitiveSubQuery(text("EXISTS"), inner)));
    auto* statement = new SqlPrimitiveStatement(new SqlComponentResult(new Alias(1001, 2, 0, 0, 0)),
                                                new SqlFrom(listOf({new Alias(1001, 1, 0, 0, 0)})), where, 0);
    auto* sorted = new SqlStatementWithOrderBy(unite(statement, select(1001, 10), "INTERSECT"), nullptr);
    // Alias 2 comes from the select list, 3 to 5 from the BETWEEN, 6 from the function call, 7 and
    // 8 from the subquery's select list and condition, and 10 from the right operand. Alias 1 is
    // missing because it stands only in the FROM; 7 and 10 stand in both places and are reported
    // once.
    EXPECT_EQ(AliasRecorder::ids(base.rewrite(static_cast<SqlStatement*>(sorted), nullptr)),
              (std::vector<long>{2, 3, 4, 5, 6, 7, 8, 10}));

    // General results: the table, then each extra column.
    auto* general = new SqlGeneralResult(
        new Alias(1001, 11, 0, 0, 0),
        listOf({new SqlArithmeticExpressionResult(new SqlColumnReference(new Alias(1001, 12, 0, 0, 0), 7))}));
    EXPECT_EQ(AliasRecorder::ids(base.rewrite(static_cast<SqlResult*>(general), nullptr)), (std::vector<long>{11, 12}));

    // Unions are walked only over single statements.
    auto* u = new SqlUnionStatement();
    u->setSingleStatements(listOf({static_cast<OptObj*>(new SqlSingleStatement(select(1001, 13))),
                                   static_cast<OptObj*>(new SqlSingleStatement(select(1001, 14)))}),
                           1);
    EXPECT_EQ(AliasRecorder::ids(base.rewrite(static_cast<SqlStatement*>(u), nullptr)), (std::vector<long>{13, 14}));
    auto* group = new SqlStatementGroup();
    group->addStatement(select(1001, 15));
    // The two single statements are still in the union, but once it also holds a group the walk
    // gives back nothing at all, not even 13 and 14.
    u->setStatementGroups(listOf({static_cast<OptObj*>(group)}), 1);
    EXPECT_EQ(base.rewrite(static_cast<SqlStatement*>(u), nullptr), nullptr);
}

TEST_F(Optimizer, TheWalkRefusesNodesOfTheWrongFamilyWith5002) {
    AliasRecorder walker(qe.get());
    SQLTreeOptimizer& base = walker;
    auto* leaf = new SqlParentChild(select(1001, 1), nullptr, 1);  // class id 4
    try {
        // The cast gets a node of another family past the compiler. The walk chooses by class id
        // at run time, so 4 is met as an unknown statement and raises the error.
        base.rewrite(reinterpret_cast<SqlStatement*>(leaf), nullptr);
        FAIL() << "no error";
    } catch (TQException& e) {
        EXPECT_EQ(e.errorId(), 5002UL);
        EXPECT_STREQ(e.locationAtIndex(0)->fileName(), "kyt/POPT_SQLTreeOptimizerKYT");
        EXPECT_STREQ(e.locationAtIndex(0)->functionName(), "SQLTreeOptimizer::rewrite");
    }
    // A condition among function arguments: the findings of the arguments
    // before it are freed (AddressSanitizer).
    auto* arguments = new SqlArithmeticExpressionList(
        listOf({new SqlColumnReference(new Alias(1001, 2, 0, 0, 0), 7), new SqlLogicalTautology()}));
    EXPECT_EQ(idOf([&] { base.rewrite(arguments, nullptr); }), 5002);
    auto* tautologyAsValue = reinterpret_cast<SqlArithmeticPrimitive*>(new SqlLogicalTautology());
    EXPECT_EQ(idOf([&] { base.rewrite(tautologyAsValue, nullptr); }), 5002);
}

// --- the union rewrite ----------------------------------------------------------

TEST_F(Optimizer, AQueryWithoutUnionComesBackAsItIs) {
    // Comparing pointers shows that the very same tree comes back, not an equal copy.
    SqlPrimitiveStatement* plain = select(1001, 1, titleIs(1001, 1, "x"));
    EXPECT_EQ(unionRewrite(plain), plain);
    // Here the UNION lies below an order-by, and the pass does not go looking for it there: only a
    // union at the root is rewritten.
    SqlStatement* sorted = new SqlStatementWithOrderBy(unite(select(1001, 1), select(1001, 2)), nullptr);
    EXPECT_EQ(unionRewrite(sorted), sorted);
    SqlStatement* intersect = unite(select(1001, 1), select(1001, 2), "intersect");
    EXPECT_EQ(unionRewrite(intersect), intersect);

    // A query that can never match becomes the engine's empty statement.
    SqlStatement* never = unionRewrite(select(1001, 1, new SqlLogicalFallacy()));
    ASSERT_EQ(never->classId, 5);
    EXPECT_EQ(static_cast<SqlPrimitiveStatement*>(never)->isEmpty(), 1);
    EXPECT_EQ(static_cast<Alias*>((*static_cast<SqlPrimitiveStatement*>(never)->from->components)[0])->compTypeViewId,
              -299);
    // When every branch is impossible the result is one empty statement, not a union without
    // entries.
    EXPECT_EQ(unionRewrite(unite(select(1001, 1, new SqlLogicalFallacy()), select(1010, 2, new SqlLogicalFallacy())))
                  ->isEmpty(),
              1);
    EXPECT_EQ(unionRewrite(nullptr), nullptr);
    // This pass starts from the root and takes no findings from outside, so a collection passed in
    // is refused with 303, whereas a null tree is simply returned.
    OptObjCol state;
    SQLUnionRewrite pass(qe.get());
    EXPECT_EQ(idOf([&] { pass.optimize(plain, &state); }), 303);
}

TEST_F(Optimizer, TwoEquivalentBranchesMergeIntoOneStatement) {
    // The alias numbers 1 and 2 differ, but the grouping key leaves the number out: both branches
    // have "1001:0:0:0" and land in one group. The group puts the second branch first, so 'b' is
    // printed before 'a'.
    SqlStatement* tree = unite(select(1001, 1, titleIs(1001, 1, "a")), select(1001, 2, titleIs(1001, 2, "b")));
    SqlStatement* merged = unionRewrite(tree);
    ASSERT_EQ(merged->classId, 3);
    ASSERT_EQ(entries(merged).size(), 1u);
    // The second branch's select list over the new outer alias 51; each
    // branch an EXISTS subquery selecting '1' over the one-row table.
    EXPECT_EQ(print(merged),
              "(SELECT DISTINCT Journal_51.ITEMID, Journal_51.COMPONENTID, Journal_51.VERSIONID, 1001 AS "
              "COMPONENTTYPEID, 1001 AS ITEMTYPEID FROM KYTUT01001001 Journal_51 WHERE (EXISTS (SELECT '1' FROM "
              "KYTFICTITIOUS ONE WHERE Journal_51.Title = 'b')) OR (EXISTS (SELECT '1' FROM KYTFICTITIOUS ONE WHERE "
              "Journal_51.Title = 'a')))");
}

TEST_F(Optimizer, GroupsKeepTheirOrderAndKeysSortAsText) {
    SqlPrimitiveStatement* a = select(12, 1);
    SqlPrimitiveStatement* b = select(12, 2);
    SqlPrimitiveStatement* c = select(12, 3);
    SqlPrimitiveStatement* nine = select(9, 4);
    SQLUnionRewrite pass(qe.get());
    auto* u = new SqlUnionStatement();
    u->setSingleStatements(listOf({static_cast<OptObj*>(new SqlSingleStatement(nine)),
                                   static_cast<OptObj*>(new SqlSingleStatement(a)),
                                   static_cast<OptObj*>(new SqlSingleStatement(b)),
                                   static_cast<OptObj*>(new SqlSingleStatement(c))}),
                           1);
    // The return value 1 reports that something was grouped. The four single statements are
    // replaced in the union itself by two containers: a group of three and the one left alone.
    ASSERT_EQ(pass.groupStatements(u), 1);
    ASSERT_EQ(u->getNumObjects(), 2u);
    // "12:0:0:0" sorts before "9:0:0:0"; the group is ordered B, A, C.
    SqlStatementContainer* first = u->getObjectAtPosition(0);
    ASSERT_TRUE(first->isStatementGroup());
    auto* group = static_cast<SqlStatementGroup*>(first);
    ASSERT_EQ(group->getNumStatements(), 3u);
    EXPECT_EQ(group->getStatementAtPosition(0), b);
    EXPECT_EQ(group->getStatementAtPosition(1), a);
    EXPECT_EQ(group->getStatementAtPosition(2), c);
    ASSERT_TRUE(u->getObjectAtPosition(1)->isSingleStatement());
    EXPECT_EQ(static_cast<SqlSingleStatement*>(u->getObjectAtPosition(1))->getStatement(), nine);
    // The index follows the order of arrival, not the sorted position: nine came first and has 0,
    // although its container now stands after the group with index 1.
    EXPECT_EQ(nine->getGroupIndex(), 0);
    EXPECT_EQ(a->getGroupIndex(), 1);
    // The key is built from the view, the fourth, the third and then the fifth constructor
    // argument. The alias number 5 is left out, since otherwise no two branches over one table
    // would ever share a key.
    EXPECT_EQ(pass.getCompKey(new Alias(12, 5, 2, 1100, 1001)), "12:1100:2:1001");
    EXPECT_EQ(pass.getCompKey(nullptr), "");
}

// The three kinds of branch part ways here. Those without a usable key keep their input order and
// go first, the impossible one is dropped, and the rest follow sorted by key: "1001:0:0:0" for
// journal, then "1010:0:0:0" for entry. With one branch for each key, nothing is merged and the
// original statements come back.
TEST_F(Optimizer, BranchesThatCannotMergeStayAndNonPrimitiveOnesGoFirst) {
    SqlStatement* intersect = unite(select(1010, 1), select(1010, 2), "INTERSECT");
    SqlPrimitiveStatement* journal = select(1001, 3);
    SqlPrimitiveStatement* entry = select(1010, 4);
    SqlPrimitiveStatement* never = select(1001, 5, new SqlLogicalFallacy());
    // No table in the select list: nothing to merge over (two such
    // branches would otherwise be grouped under one empty key).
    auto* valueA = new SqlPrimitiveStatement(new SqlArithmeticExpressionResult(new SqlLiteral(text("v"))),
                                             new SqlFrom(listOf({})), nullptr, 0);
    auto* valueB = new SqlPrimitiveStatement(new SqlArithmeticExpressionResult(new SqlLiteral(text("v"))),
                                             new SqlFrom(listOf({})), nullptr, 0);
    // A nested UNION in the right operand flattens into the outer one.
    SqlStatement* tree =
        unite(unite(journal, valueA), unite(intersect, unite(never, unite(entry, valueB))));
    SqlStatement* result = unionRewrite(tree);
    const std::vector<SqlStatement*> got = entries(result);
    EXPECT_EQ(got, (std::vector<SqlStatement*>{valueA, intersect, valueB, journal, entry}));
    // -1 marks a statement that was put in no group, as opposed to 0, which is a real group index.
    EXPECT_EQ(valueA->getGroupIndex(), -1);
    EXPECT_EQ(valueB->getGroupIndex(), -1);

    // One surviving branch still makes a union.
    SqlPrimitiveStatement* alone = select(1001, 6);
    EXPECT_EQ(entries(unionRewrite(unite(select(1001, 7, new SqlLogicalFallacy()), alone))),
              (std::vector<SqlStatement*>{alone}));
    // A sorted statement below a UNION is refused.
    SqlStatement* sortedBranch = unite(select(1001, 8), new SqlStatementWithOrderBy(select(1001, 9), nullptr));
    EXPECT_EQ(idOf([&] { unionRewrite(sortedBranch); }), 5002);
}

// While a group is merged, every reference to its table reads the outer
// alias, in nested subqueries too, but not inside an INTERSECT, which the
// rewrite leaves whole.
TEST_F(Optimizer, MergingRenamesTheGroupsAliasBelowEveryConditionButSetOperators) {
    // The subquery reads view 1010, but its condition refers to alias 1 of the outer Journal. Such
    // a reference has to follow when the outer table is renumbered, or the printed SQL would name
    // a table that no FROM holds.
    auto* nested = new SqlLogicalPrimitiveSubQuery(text("EXISTS"), select(1010, 5, titleIs(1001, 1, "n")));
    auto* intersect = new SqlLogicalPrimitiveSubQuery(
        text("EXISTS"), unite(select(1010, 6, titleIs(1001, 1, "i")), select(1010, 7), "INTERSECT"));
    auto* where = new SqlLogicalTermWithBinaryOperator(nested, text("AND"), intersect);
    SqlPrimitiveStatement* first = select(1001, 1, where);
    SqlPrimitiveStatement* second = select(1001, 2);
    SqlStatement* merged = unionRewrite(unite(first, second));
    const std::string sql = print(merged);
    EXPECT_NE(sql.find("WHERE Journal_51.Title = 'n'"), std::string::npos) << sql;
    EXPECT_NE(sql.find("WHERE Journal_1.Title = 'i'"), std::string::npos) << sql;
    // The second branch supplies the merged select list, so its own alias 2 must have been
    // replaced by 51 there as well.
    EXPECT_EQ(sql.find("Journal_2"), std::string::npos) << sql;
}

TEST_F(Optimizer, MergingRefusesContainersItCannotMerge) {
    SQLUnionRewrite pass(qe.get());
    EXPECT_EQ(idOf([&] { pass.createNewSqlStatement(nullptr); }), 5002);
    // An empty group has no statement to take the select list from, so it is refused like a null
    // container.
    SqlStatementGroup empty;
    EXPECT_EQ(idOf([&] { pass.createNewSqlStatement(&empty); }), 5002);
    SqlStatementGroup ungrouped;  // its statement was never given a group index
    ungrouped.addStatement(select(1001, 1));
    EXPECT_EQ(idOf([&] { pass.createNewSqlStatement(&ungrouped); }), 5002);
    // A missing container gives a null map here, while the calls around it raise 5002 for a null
    // argument.
    EXPECT_EQ(pass.createReplacementMap(nullptr), nullptr);
    EXPECT_EQ(idOf([&] { pass.getInitialCompViewGroups(nullptr); }), 5002);
    EXPECT_EQ(idOf([&] { pass.rewriteGroups(nullptr); }), 5002);
    // The list of groups is valid in both calls below, so the errors come from the statement:
    // first a set operation, which is not a primitive statement, then a null.
    PVector groups(10, 0);
    SqlSingleStatement notPrimitive(unite(select(1001, 2), select(1001, 3), "EXCEPT"));
    EXPECT_EQ(idOf([&] { pass.addStatementToGroups(&notPrimitive, &groups); }), 5002);
    EXPECT_EQ(idOf([&] { pass.addStatementToGroups(nullptr, &groups); }), 5002);
    // The state getters want their objects of the right kind.
    OptObjCol wrong;
    // The name "STATE" is right but the object under it is of another kind, so the getter must
    // check the class of what it finds and not only that something is there.
    wrong.addObject("STATE", new UnionStatus());
    EXPECT_EQ(idOf([&] { pass.getStateFromArg(&wrong); }), 5002);
    EXPECT_EQ(idOf([&] { pass.getUnionStatusFromArg(nullptr); }), 5002);
    EXPECT_EQ(idOf([&] { pass.getReplacementMapFromCol(&wrong); }), 5002);
}

// --- the access-control marking ---------------------------------------------------

struct Record {
    // These fields follow the first six values of a marker in the engine's dump. A column name of
    // a single space means that the table has no such column to check.
    std::string alias, itemId, itemTypeId, versionId;
    long itemType, view;
    bool operator==(const Record&) const = default;
};

// GoogleTest uses this operator to print records, so a failed comparison shows the fields and not
// raw bytes.
std::ostream& operator<<(std::ostream& out, const Record& r) {
    return out << r.alias << "/" << r.itemId << "/" << r.itemTypeId << "/" << r.versionId << "/" << r.itemType
               << "/" << r.view;
}

class Marking : public Optimizer {
protected:
    // The engine's records in list order, read from its marker dump.
    std::vector<Record> records() {
        std::vector<Record> out;
        std::vector<std::string> values;
        const std::string dump = str(qe->getMarkerInfo());
        size_t at = 0;
        while (at < dump.size()) {
            const size_t end = dump.find('\n', at);
            const std::string line = dump.substr(at, end - at);
            at = end + 1;
            // Value lines begin with a tab and carry the value from position 22; shorter lines and
            // headings are skipped. A column name of one space still makes 23 characters, so it is
            // kept and the count of seven stays in step.
            if (line.size() > 22 && line[0] == '\t') values.push_back(line.substr(22));
            // A marker has seven values and a record keeps six; the seventh is read only to know
            // where the next marker starts.
            if (values.size() == 7) {
                out.push_back({values[0], values[1], values[2], values[3], std::stol(values[4]), std::stol(values[5])});
                values.clear();
            }
        }
        // Checks the parsing against the engine's own count, so a changed dump layout fails here
        // instead of giving a shorter list unnoticed.
        EXPECT_EQ(static_cast<long>(out.size()), qe->markerNumber());
        return out;
    }
};

TEST_F(Marking, OneUserTableGetsOneMarkerJoinedByAnd) {
    SqlPrimitiveStatement* statement = select(1001, 1, titleIs(1001, 1, "x"));
    EXPECT_EQ(mark(statement), statement);
    // The marker prints as its number between two form feeds, here 0 for the first. The old
    // condition is put in parentheses before the AND, so an OR inside it could not let rows past
    // the marker.
    EXPECT_EQ(print(statement),
              "SELECT DISTINCT Journal_1.ITEMID, Journal_1.COMPONENTID, Journal_1.VERSIONID, 1001 AS COMPONENTTYPEID, "
              "1001 AS ITEMTYPEID FROM KYTUT01001001 Journal_1 WHERE (Journal_1.Title = 'x') AND ((\f0\f))");
    EXPECT_EQ(records(), (std::vector<Record>{{"Journal_1", "ITEMID", " ", "VERSIONID", 1001, 1001}}));
}

TEST_F(Marking, AStatementWithoutConditionEndsWithTheMarkerAlone) {
    SqlPrimitiveStatement* statement = select(1010, 4);
    mark(statement);
    ASSERT_NE(statement->where, nullptr);
    // Class id 20 is the marker standing alone, with no AND around it. The record for Entry names
    // item type and view 1001 and not the table's own view 1010.
    EXPECT_EQ(statement->where->classId, 20);
    EXPECT_EQ(records(), (std::vector<Record>{{"Entry_4", "ITEMID", " ", "VERSIONID", 1001, 1001}}));
}

TEST_F(Marking, ASelectListReachedThroughAReferenceIsCheckedOnItsTargetColumns) {
    // Citation's reference attribute CitedWork (1100) leads to Journal.
    auto* statement = new SqlPrimitiveStatement(new SqlComponentResult(new Alias(1003, 1, 2, 1100, 1001)),
                                                new SqlFrom(listOf({new Alias(1003, 1, 0, 0, 0)})), nullptr, 0);
    mark(statement);
    // The FROM table comes first, checked on its own columns. The select list uses the same alias
    // number but goes through attribute 1100, so it gets a second marker on the attribute's target
    // columns, with the item type and view of Journal.
    EXPECT_EQ(records(), (std::vector<Record>{{"Citation_1", "ITEMID", " ", "VERSIONID", 1003, 1003},
                                              {"Citation_1", "ATTR0110000021", " ", "ATTR0110000023", 1001, 1001}}));
}

TEST_F(Marking, ReferenceTablesUseTheirTargetColumnsAndSystemTablesNone) {
    auto* references = new Alias(-215, 2, 0, 0, 0);
    auto* after = new Alias(1010, 3, 0, 0, 0);
    auto* unmarked = new Alias(1001, 4, 0, 0, 0);
    unmarked->setAMTPMarking(0);
    // Only two of these eight tables get a marker. The first five are system views, the reference
    // table -215 and Entry are marked, and the last is a user table whose marking was switched off
    // by hand.
    auto* from = new SqlFrom(listOf({new Alias(-299, 5, 0, 0, 0), new Alias(-202, 6, 0, 0, 0), new Alias(-203, 7, 0, 0, 0),
                                     new Alias(-204, 8, 0, 0, 0), new Alias(-213, 9, 0, 0, 0), references, after, unmarked}));
    auto* statement = new SqlPrimitiveStatement(new SqlOneColResult(), from, new SqlLogicalTautology(), 0);
    mark(statement);
    const std::vector<Record> got = records();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].itemId, "TARGETITEMID");
    EXPECT_EQ(got[0].itemTypeId, "TARGETITEMTYPEID");
    EXPECT_EQ(got[0].versionId, "TARGETVERSIONID");
    EXPECT_EQ(got[0].itemType, -214);
    EXPECT_EQ(got[1], (Record{"Entry_3", "ITEMID", " ", "VERSIONID", 1001, 1001}));
    // The reference table's targets are not tied to one item type: its record has an item type
    // column and the number -214. Marking it sets this flag on the engine, which the test reads
    // back.
    EXPECT_EQ(qe->getSendAllItemTypes(), 1);
    // The tautology gave way to the markers.
    EXPECT_EQ(statement->where->classId, 8);
}

TEST_F(Marking, ADereferencedTableIsCheckedAsItsTarget) {
    auto* statement = new SqlPrimitiveStatement(new SqlOneColResult(),
                                                new SqlFrom(listOf({new Alias(1003, 1, 2, 1100, 1001)})), nullptr, 0);
    mark(statement);
    const std::vector<Record> got = records();
    ASSERT_EQ(got.size(), 1u);
    // The alias is of view 1003, but the item type is 1001, the reference's target. Unlike the
    // select-list case above, the FROM entry itself carries the reference, so Citation gets no
    // marker of its own.
    EXPECT_EQ(got[0].itemType, 1001);
    EXPECT_EQ(got[0].alias, "Citation_1");
}

// Markers number on across statements: a statement's own before its
// subqueries', the FROM tables' before the select list's.
TEST_F(Marking, MarkerNumbersRunOnThroughSubqueriesAndSetOperators) {
    SqlPrimitiveStatement* inner = select(1010, 3);
    auto* outer = new SqlPrimitiveStatement(new SqlComponentResult(new Alias(1011, 2, 0, 0, 0)),
                                            new SqlFrom(listOf({new Alias(1001, 1, 0, 0, 0)})),
                                            new SqlLogicalPrimitiveSubQuery(text("EXISTS"), inner), 0);
    // Journal is the outer FROM table and Note its select list, Entry belongs to the subquery, and
    // Page is the right operand. Entry and Page each stand in both the FROM and the select list of
    // their statements, yet they are marked once.
    SqlStatement* tree = unite(outer, select(1020, 4), "INTERSECT");
    EXPECT_EQ(mark(tree), tree);
    std::vector<std::string> aliases;
    for (const Record& r : records()) aliases.push_back(r.alias);
    EXPECT_EQ(aliases, (std::vector<std::string>{"Journal_1", "Note_2", "Entry_3", "Page_4"}));
}

TEST_F(Marking, TheColumnsOfANullTableAre5002) {
    TreeACLMarkOptimizer pass(qe.get());
    try {
        pass.getColumnNames(nullptr);
        FAIL() << "no error";
    } catch (TQException& e) {
        EXPECT_EQ(e.errorId(), 5002UL);
        EXPECT_STREQ(e.locationAtIndex(0)->fileName(), "kyt/POPT_TreeACLMarkOptimizerKYT");
        EXPECT_STREQ(e.locationAtIndex(0)->functionName(), "TreeACLMarkOptimizer::getColumnNames");
    }
    // The third constructor argument picks the side of the reference table: 3 gives the SOURCE
    // columns, while the 0 in the test of reference tables gave the TARGET ones. The caller owns
    // the returned names.
    std::unique_ptr<ACLColumnNames> names(pass.getColumnNames(new Alias(-215, 1, 3, 0, 0)));
    EXPECT_EQ(str(names->itemIdColumn), "SOURCEITEMID");
    EXPECT_EQ(str(names->itemTypeIdColumn), "SOURCEITEMTYPEID");
    EXPECT_EQ(str(names->versionIdColumn), "SOURCEVERSIONID");
}

// --- the driver -----------------------------------------------------------------

TEST_F(Optimizer, TheDriverRunsTheUnionRewriteOnlyOnBitTwo) {
    SQLOptimizer optimizer;
    EXPECT_EQ(idOf([&] { optimizer.runOptimizations(nullptr, qe.get()); }), 303);
    EXPECT_EQ(idOf([&] { optimizer.runOptimizations(select(1001, 1), nullptr); }), 303);
    // Both refusals come before any marking, so the count that the checks below build on starts at
    // 0.
    EXPECT_EQ(qe->markerNumber(), 0);

    // 0xFFFFFFFD has every bit but 2 set, which shows that no other bit switches the rewrite on.
    qe->setOptimizationLevel(0xFFFFFFFDUL);
    SqlStatement* tree = unite(select(1001, 1), select(1001, 2));
    EXPECT_EQ(optimizer.runOptimizations(tree, qe.get()), tree);  // marked in place
    EXPECT_EQ(qe->markerNumber(), 2);

    qe->setOptimizationLevel(2);
    SqlStatement* merged = optimizer.runOptimizations(unite(select(1001, 3), select(1001, 4)), qe.get());
    ASSERT_EQ(merged->classId, 3);
    // The outer table, then one subquery each over the one-row table.
    EXPECT_EQ(qe->markerNumber(), 3);
}

}  // namespace

// --- whole compiles -------------------------------------------------------------

class CompileMarkers : public enginetest::EngineTest {};

// Every compile cuts into markers + 1 parts, each record in its place, and
// a literal that looks like a marker stays text.
TEST_P(CompileMarkers, PartsAreMarkersPlusOne) {
    const char* queries[] = {"//Journal", "/Journal[@Title = \"(\f\f0\f\f)\"]/Entry", "//Journal | //Entry",
                             "/Journal[@Issued = latest-version(.)]", "/Citation/@CitedWork => Journal"};
    for (unsigned long level : {0xFFFFFFFDUL, 0xFFFFFFFFUL}) {
        for (const char* query : queries) {
            // Compares pointers, not text: it is true only for the second entry of the array, the
            // query whose literal holds form feeds.
            const bool lookAlike = query == queries[1];
            // A fresh engine for each query, so that the markers and parts counted below come from
            // this query alone.
            PQueryEngineKYT engine(nullptr, &kind, &cat);
            engine.setOptimizationLevel(level);
            const std::string sql = str(engine.process(query));
            long n = 0;
            QueryPart** parts = engine.getQueryParts(n);
            ASSERT_EQ(n, engine.markerNumber() + 1) << query;
            EXPECT_GT(engine.markerNumber(), 0) << query;
            // Each part is a stretch of SQL with the marker that follows it. The last part is the
            // text after the final marker, so it alone has none.
            for (long i = 0; i < n; ++i) EXPECT_EQ(parts[i]->marker == nullptr, i == n - 1) << query;
            // The doubled form feeds of the query's literal come out single, so the literal looks
            // just like marker 0 in the SQL. It must still be there as quoted text and must not
            // have been counted as a cut; for the other queries it must be absent.
            EXPECT_EQ(sql.find("'(\f0\f)'") != std::string::npos, lookAlike) << query << sql;
        }
    }
}

// Without bit 2 each branch is a SELECT with its own marker; with it the
// branches become EXISTS tests over one new outer alias, whose table alone
// is checked, under the second branch's select list.
TEST_P(CompileMarkers, AUnionOfOneViewPrintsAsOneStatementOnBitTwo) {
    const char* query = "/Journal[@Title = \"a\"] | /Journal[@Title = \"b\"]";
    const std::string plain = str(qe->process(query));
    // The first and the last match are the same, and the next check rules out that both are npos,
    // so the word stands there exactly once.
    EXPECT_EQ(plain.find(") UNION ("), plain.rfind(") UNION (")) << plain;
    EXPECT_NE(plain.find(") UNION ("), std::string::npos) << plain;
    EXPECT_EQ(qe->markerNumber(), 2);

    qe->setOptimizationLevel(0xFFFFFFFFUL);
    // The text returned by process shows (1=1) where the marker was, not the form feeds that
    // printing the tree gives.
    EXPECT_EQ(str(qe->process(query)),
              "(SELECT DISTINCT Journal_7.ITEMID, Journal_7.COMPONENTID, Journal_7.VERSIONID, 1001 AS COMPONENTTYPEID, "
              "1001 AS ITEMTYPEID FROM KYTUT01001001 Journal_7 WHERE ((EXISTS (SELECT '1' FROM KYTFICTITIOUS ONE WHERE "
              "Journal_7.Title = 'b')) OR (EXISTS (SELECT '1' FROM KYTFICTITIOUS ONE WHERE Journal_7.Title = 'a'))) "
              "AND ((1=1)))");
    long n = 0;
    QueryPart** parts = qe->getQueryParts(n);
    // Two parts mean one marker and the text after it; the same query without the rewrite had two
    // markers. The EXISTS subqueries therefore add none.
    ASSERT_EQ(n, 2);
    EXPECT_EQ(str(parts[0]->marker->tableAlias), "Journal_7");
}

// Runs every CompileMarkers test twice, once with each value of the parameter.
INSTANTIATE_TEST_SUITE_P(HeldAndCopied, CompileMarkers, ::testing::Values(false, true));
