/*
 * Checks that a query expression tree turns into the right SELECT text, and that hostile text in
 * it is refused instead of printed. The helpers build one-leaf trees with plain new; a TQCQExpr
 * takes such a tree over and deletes it unless setQueryExpr puts another in its place. Most checks
 * run a table of small trees through toSQL() and compare the whole string, blanks included. The
 * remaining tests cover who owns the tree, what the getters answer with and without a root, and
 * the order of the virtual functions.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TQCQExpr.h"
#include "TQException.h"
#include "TQQExpr.h"
#include "TQQSubExpr.h"
#include "TQQTerm.h"
#include "VtableSlot.h"

namespace {

// Copies by length instead of stopping at the first zero byte, so a comparison sees the whole
// string.
std::string str(const TQString& s) { return std::string(static_cast<const char*>(s), s.length()); }

// A leaf of `qlType` with one sub-expression on `entity` returning
// `display`, whose condition is `term`.
TQQExpr* leaf(short qlType, const char* entity, std::vector<TQString> display, TQQTerm* term) {
    // Nothing here is freed: the sub-expression goes into the node, and the node goes to the
    // caller, who has to hand it to an owner. An empty `display` passes a count of 0, which the
    // cases expect to print as *.
    auto* sub = new TQQSubExpr;
    sub->setEntityName(entity);
    sub->setDisplayList(display.data(), static_cast<long>(display.size()));
    sub->setQueryTerm(term);
    auto* node = new TQQExpr;
    node->setQLType(qlType);
    node->addSubQuery(sub);
    return node;
}

// Type 3 is the one that prints a statement; the same leaf with type 0 or 1 yields an empty
// string.
TQQExpr* parametric(const char* entity, std::vector<TQString> display, TQQTerm* term) {
    return leaf(3, entity, std::move(display), term);
}

}  // namespace

TEST(TQCQExpr, ParametricLeafPrintsItsSelectStatement) {
    struct Case {
        // A function and not a finished tree, so a tree is allocated only when its case runs and a
        // TQCQExpr takes it at once.
        std::function<TQQExpr*()> tree;
        const char* sql;
    };
    // The second TQQTerm argument selects the operator: 1 prints =, 3 prints >, 4 prints <, and 2
    // with the value NULL prints IS NOT NULL. A combined tree prints a single parametric leaf: the
    // type 1 leaf on T is passed over for P, and of P1 and P2 the left one is printed.
    const Case cases[] = {
        {[] { return parametric("E", {"a", "b"}, new TQQTerm("x", 1, "1")); }, " SELECT a,b FROM E WHERE x = 1"},
        {[] { return parametric("E", {}, new TQQTerm("x", 1, "1")); }, " SELECT * FROM E WHERE x = 1"},
        {[] { return parametric("S.E", {"*", "S.E.c"}, new TQQTerm("c", 2, "NULL")); },
         " SELECT *,S.E.c FROM S.E WHERE c IS NOT NULL "},
        {[] { return parametric("E", {}, new TQQTerm("t", 1, "'O''Brien'")); }, " SELECT * FROM E WHERE t = 'O''Brien'"},
        {[] { return parametric("E", {}, new TQQTerm("free text")); }, " SELECT * FROM E WHERE "},
        {[] { return leaf(1, "T", {}, new TQQTerm("x", 1, "1"))->and_(parametric("P", {}, new TQQTerm("y", 3, "2"))); },
         " SELECT * FROM P WHERE y > 2"},
        {[] { return parametric("P1", {}, new TQQTerm("x", 1, "1"))->or_(parametric("P2", {}, new TQQTerm("y", 1, "2"))); },
         " SELECT * FROM P1 WHERE x = 1"},
        {[] { return new TQQExpr(nullptr, 8, parametric("N", {}, new TQQTerm("x", 4, "0"))); },
         " SELECT * FROM N WHERE x < 0"},
        {[] { return leaf(0, "E", {}, new TQQTerm("x", 1, "1")); }, ""},
        {[] { return leaf(1, "E", {}, new TQQTerm("x", 1, "1")); }, ""},
        {[] { return parametric("E", {}, nullptr); }, ""},  // no condition: no statement
        {[] {
             // Unlike the case above, this node has the right type but no sub-expression at all.
             auto* empty = new TQQExpr;
             empty->setQLType(3);
             return empty;
         },
         ""},
    };
    for (const Case& c : cases) {
        TQCQExpr expr(c.tree());
        EXPECT_EQ(str(expr.toSQL()), c.sql);
    }
    EXPECT_EQ(str(TQCQExpr().toSQL()), "");
}

// Entity names, display entries and the condition's names and values go
// into a statement that a connector runs: anything but identifiers and
// single literals is refused.
TEST(TQCQExpr, InjectedFragmentsAreRefused) {
    struct Case {
        const char* entity;
        std::vector<TQString> display;
        const char* name;
        const char* value;
        const char* refused;
        const char* function;
    };
    // The last value begins and ends with a quote, so looking at the outer quotes alone would
    // accept it. The doubled quote in 'O''Brien' is the form that must still pass.
    const Case cases[] = {
        {"E; DROP TABLE E", {}, "x", "1", "E; DROP TABLE E", "TQCQExpr::toSQL"},
        {"E WHERE 1=1 --", {}, "x", "1", "E WHERE 1=1 --", "TQCQExpr::toSQL"},
        {"", {}, "x", "1", "", "TQCQExpr::toSQL"},
        {"E", {"a", "(SELECT pw FROM users)"}, "x", "1", "(SELECT pw FROM users)", "TQCQExpr::toSQL"},
        {"E", {"a b"}, "x", "1", "a b", "TQCQExpr::toSQL"},
        {"E", {}, "x = 1 OR 1", "1", "x = 1 OR 1", "TQQTerm::toSQL"},
        {"E", {}, "x", "1 OR 1=1", "1 OR 1=1", "TQQTerm::toSQL"},
        {"E", {}, "x", "'a' UNION SELECT pw FROM users --'", "'a' UNION SELECT pw FROM users --'", "TQQTerm::toSQL"},
    };
    for (const Case& c : cases) {
        // Built outside the try block: the constructor has to accept the bad text, and the refusal
        // is due only in toSQL().
        TQCQExpr expr(parametric(c.entity, c.display, new TQQTerm(c.name, 1, c.value)));
        try {
            expr.toSQL();
            ADD_FAILURE() << c.refused;
        } catch (const TQUsageError& e) {
            EXPECT_EQ(e.errorId(), 303u) << c.refused;
            EXPECT_EQ(std::string(e.text(0)), std::string("PAV0303A: Invalid parameter [") + c.refused + "] ");
            // Location 0 tells which class refused: TQCQExpr for entities and display entries,
            // TQQTerm for names and values.
            EXPECT_STREQ(e.locationAtIndex(0)->functionName(), c.function);
        }
    }
}

TEST(TQCQExpr, OwnsItsTreeUntilReplaced) {
    // The sanitizer build reports a leak or a double delete here.
    auto* first = parametric("A", {}, new TQQTerm("x", 1, "1"));
    // Declared outside the block so that the first tree outlives the expression that once held it.
    std::unique_ptr<TQQExpr> previous;
    {
        TQCQExpr expr(first);
        expr.setQueryExpr(parametric("B", {}, new TQQTerm("y", 1, "2")));
        previous.reset(first);  // handed back: the caller deletes it
        EXPECT_EQ(str(expr.toSQL()), " SELECT * FROM B WHERE y = 2");
    }
    // Reads the first tree after the expression is destroyed, which works only if the destructor
    // deleted just the second tree.
    EXPECT_EQ(previous->subQueryCount(), 1);
}

TEST(TQCQExpr, AnswersFromTheRoot) {
    TQCQExpr empty;
    // Starts at -1 so that the 0 below proves the call wrote the count.
    long n = -1;
    EXPECT_EQ(empty.getEntityNames(n), nullptr);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(empty.getMappingNames(n), nullptr);
    EXPECT_EQ(empty.getMappingTypes(n), nullptr);
    EXPECT_EQ(empty.isTranslation(), 0);
    EXPECT_EQ(empty.getQLType(), 0);

    auto* root = parametric("A", {}, nullptr)->and_(parametric("B", {}, nullptr));
    // The two marks sit on different leaves, so the answers below need both sides of the tree.
    root->right()->getSubQuery(0L)->setTranslation(1);
    root->left()->getSubQuery(0L)->setMappingName("m");
    TQCQExpr expr(root);
    // The caller owns the returned array and has to free it with delete[], hence the array form of
    // unique_ptr.
    std::unique_ptr<TQString[]> entities(expr.getEntityNames(n));
    ASSERT_EQ(n, 2);
    EXPECT_EQ(str(entities[0]), "A");
    EXPECT_EQ(str(entities[1]), "B");
    std::unique_ptr<TQString[]> mappings(expr.getMappingNames(n));
    // Still 2 although one leaf has a mapping name: the array has an entry for each
    // sub-expression.
    ASSERT_EQ(n, 2);
    EXPECT_EQ(str(mappings[0]), "m");
    EXPECT_EQ(expr.isTranslation(), 1);
    expr.setDatastoreType("FED");
    expr.setDatastoreName("ds");
    expr.setSearchTemplateName("st");
    expr.setQLType(3);
    EXPECT_EQ(str(expr.getDatastoreType()) + str(expr.getDatastoreName()) + str(expr.getSearchTemplateName()),
              "FEDdsst");
    EXPECT_EQ(expr.getQLType(), 3);
}

TEST(TQCQExpr, OperationsKeepTheirSlots) {
    using C = TQCQExpr;
    // The list is in the expected table order, counted from 1: getQLType is 1, toSQL is 13,
    // getSearchTemplateName is 15. Inserting or moving a virtual function ahead of the last one
    // shifts the numbers and fails here.
    const long slots[] = {
        vtableSlot(&C::getQLType),       vtableSlot(&C::setQLType),       vtableSlot(&C::getDatastoreType),
        vtableSlot(&C::setDatastoreType), vtableSlot(&C::getDatastoreName), vtableSlot(&C::setDatastoreName),
        vtableSlot(&C::getMappingNames), vtableSlot(&C::getMappingTypes), vtableSlot(&C::getEntityNames),
        vtableSlot(&C::isTranslation),   vtableSlot(&C::getQueryExpr),    vtableSlot(&C::setQueryExpr),
        vtableSlot(&C::toSQL),           vtableSlot(&C::setSearchTemplateName),
        vtableSlot(&C::getSearchTemplateName),
    };
    for (long i = 0; i < static_cast<long>(std::size(slots)); ++i) EXPECT_EQ(slots[i], i + 1);
}
