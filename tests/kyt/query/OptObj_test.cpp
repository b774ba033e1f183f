// The optimizer's objects: kind tests, the keyed collection's ownership and
// merging, the alias map and the statement containers.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ComponentTableAlias.h"
#include "OptObj.h"
#include "PVector.h"
#include "SqlFrom.h"
#include "SqlResults.h"
#include "SqlStatement.h"
#include "SqlTreeFixture.h"

namespace {

// The error id a call throws, 0 for none.
template <class F>
long idOf(F run) {
    try {
        run();
    } catch (TQException& e) {
        return static_cast<long>(e.errorId());
    }
    return 0;
}

OptObj* at(PVector* list, unsigned long i) { return static_cast<OptObj*>((*list)[i]); }

}  // namespace

TEST(OptObj, SameTypeMeansTheSameDirectSubclass) {
    SqlSingleStatement single(nullptr);
    SqlStatementGroup group;
    SQLUnionRewriteState rewriteState;
    OptimizationState plainState;
    UnionStatus status;
    IdObj id(1);
    StringObj text("x");
    EXPECT_TRUE(single.isSameType(&group));
    EXPECT_TRUE(rewriteState.isSameType(&plainState));
    EXPECT_FALSE(single.isSameType(&status));
    EXPECT_FALSE(id.isSameType(&text));
    EXPECT_FALSE(id.isSameType(nullptr));
    EXPECT_EQ(text.getString(), "x");
    EXPECT_EQ(rewriteState.getState(), 0);
    rewriteState.setState(3);
    EXPECT_EQ(rewriteState.getState(), 3);
}

TEST(OptObjCol, AKeyHoldsObjectsOfOneKind) {
    OptObjCol col;
    col.addObject("STMT", new SqlStatementGroup());
    col.addObject("STMT", new SqlSingleStatement(nullptr));  // both are containers
    auto* status = new UnionStatus();
    EXPECT_EQ(idOf([&] { col.addObject("STMT", status); }), 5002);
    delete status;  // refused: still the caller's
    EXPECT_EQ(col.getObjects("STMT")->size(), 2u);
    EXPECT_EQ(idOf([&] { col.addObject("STMT", static_cast<OptObj*>(nullptr)); }), 303);
    EXPECT_EQ(col.getObjects("NONE"), nullptr);
    EXPECT_EQ(col.numberOfKeys(), 1u);
}

// An object added twice is listed twice and freed once (AddressSanitizer
// reports a second delete).
TEST(OptObjCol, AnObjectAddedTwiceIsFreedOnce) {
    auto col = std::make_unique<OptObjCol>();
    auto* status = new UnionStatus();
    col->addObject("UNIONSTATUS", status);
    col->addObject("UNIONSTATUS", status);
    ASSERT_EQ(col->getObjects("UNIONSTATUS")->size(), 2u);
    EXPECT_EQ(at(col->getObjects("UNIONSTATUS"), 1), status);
    col.reset();

    auto* list = new PVector(10, 0);
    auto* map = new BaseTableReplacementMap(nullptr);
    list->addLast(static_cast<OptObj*>(map));
    list->addLast(nullptr);
    list->addLast(static_cast<OptObj*>(map));
    OptObj::deletePVectorOfOptObj(list);
    OptObj::deletePVectorOfOptObj(nullptr);
}

TEST(OptObjCol, MergingMovesAbsentKeysAndAppendsSharedOnes) {
    SqlSingleStatement* mine = nullptr;
    auto target = std::make_unique<OptObjCol>();
    target->addObject("STMT", mine = new SqlSingleStatement(nullptr));
    auto* source = new OptObjCol();
    auto* first = new SqlSingleStatement(nullptr);
    auto* second = new SqlStatementGroup();
    source->addObject("STMT", first);
    source->addObject("STMT", second);
    auto* status = new UnionStatus();
    source->addObject("UNIONSTATUS", status);

    OptObjCol* combined = OptObjCol::combineAndDelete(target.release(), source);
    target.reset(combined);
    PVector* statements = target->getObjects("STMT");
    ASSERT_EQ(statements->size(), 3u);
    EXPECT_EQ(at(statements, 0), mine);
    EXPECT_EQ(at(statements, 1), first);
    EXPECT_EQ(at(statements, 2), second);
    ASSERT_NE(target->getObjects("UNIONSTATUS"), nullptr);
    EXPECT_EQ(at(target->getObjects("UNIONSTATUS"), 0), status);
    status->setStatus();  // still alive after the source went
    EXPECT_EQ(status->getStatus(), 1);

    // Merging what the target holds under a key of another kind is refused;
    // the source is emptied of nothing it had not walked.
    OptObjCol other;
    other.addObject("STMT", new UnionStatus());
    EXPECT_EQ(idOf([&] { target->mergeItems(&other); }), 5002);
    EXPECT_EQ(other.getObjects("STMT")->size(), 1u);
    EXPECT_EQ(target->getObjects("STMT")->size(), 3u);
    target->mergeItems(nullptr);

    OptObjCol* lone = new OptObjCol();
    EXPECT_EQ(OptObjCol::combineAndDelete(nullptr, nullptr), nullptr);
    EXPECT_EQ(OptObjCol::combineAndDelete(lone, nullptr), lone);
    EXPECT_EQ(OptObjCol::combineAndDelete(nullptr, lone), lone);
    delete lone;
}

TEST(OptObjCol, ContainsSameTypeComparesTheFirstObjects) {
    OptObjCol a;
    OptObjCol b;
    EXPECT_EQ(a.containsSameType(nullptr, "STMT"), 0);
    EXPECT_EQ(a.containsSameType(&b, "STMT"), 1);  // nothing to compare
    a.addObject("STMT", new SqlSingleStatement(nullptr));
    b.addObject("STMT", new UnionStatus());
    EXPECT_EQ(a.containsSameType(&b, "STMT"), 0);
}

TEST(OptObj, ReplacementMapCountsEachAliasOnce) {
    BaseTableReplacementMap map(nullptr);
    EXPECT_EQ(idOf([&] { map.getOuterAlias(); }), 5002);
    map.setOuterAlias(-1);  // the flag decides, not the value
    EXPECT_EQ(map.getOuterAlias(), -1);
    map.setOuterAlias(12);
    EXPECT_EQ(map.getOuterAlias(), 12);
    map.addAlias(7);
    map.addAlias(7);
    EXPECT_EQ(map.numAliases(), 1u);
    EXPECT_EQ(map.containsAlias(7), 1);
    EXPECT_EQ(map.containsAlias(8), 0);
}

TEST(OptObj, JoinInfoRefusesNullParts) {
    SqlJoinInfo join(nullptr, nullptr, nullptr);
    EXPECT_EQ(idOf([&] { join.setLeft(nullptr); }), 303);
    EXPECT_EQ(idOf([&] { join.setRight(nullptr); }), 303);
    EXPECT_EQ(idOf([&] { join.setComparison(nullptr); }), 303);
}

using OptContainers = SqlTree;

TEST_F(OptContainers, ContainersAnswerTheirSelectLists) {
    auto* alias = new ComponentTableAlias(1005, 1, 0, 0, 0);
    auto* result = new SqlComponentResult(alias);
    auto* primitive = new SqlPrimitiveStatement(result, new SqlFrom(vectorOf({alias})), nullptr, 0);
    auto* other = new SqlPrimitiveStatement(new SqlOneColResult(), new SqlFrom(vectorOf({})), nullptr, 0);
    auto* intersect = new SqlStatementWithSetOperator(primitive, str("INTERSECT"), other);

    EXPECT_EQ(SqlSingleStatement(primitive).getResult(), result);
    EXPECT_EQ(SqlSingleStatement(intersect).getResult(), nullptr);

    SqlStatementGroup group;
    EXPECT_EQ(group.getResult(), nullptr);
    group.addStatement(primitive);
    group.addStatement(other);
    EXPECT_EQ(group.getNumStatements(), 2u);
    EXPECT_EQ(group.getResult(), result);
    EXPECT_EQ(group.getStatementAtPosition(1), other);
    EXPECT_NE(idOf([&] { group.getStatementAtPosition(2); }), 0);
    try {
        group.addStatement(nullptr);
        FAIL() << "no error";
    } catch (TQException& e) {
        EXPECT_EQ(e.errorId(), 303UL);
        ASSERT_GT(e.locationCount(), 0UL);
        EXPECT_STREQ(e.locationAtIndex(0)->fileName(), "kyt/POPT_Objects");
        EXPECT_STREQ(e.locationAtIndex(0)->functionName(), "SqlStatementGroup::addStatement");
    }
}
