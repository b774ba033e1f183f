/*
 * Builds SQL statement trees by hand and checks how they list and replace their leaves, answer
 * questions about themselves, copy themselves and report the item types of their results. The
 * fixture supplies a scripted engine, whose fixed answers decide the expected item types and
 * printed text. Tree nodes are created with new and left to the fixture's sweep after each test,
 * so several trees can share one statement without any of them freeing it. Lists handed back by
 * the calls under test are freed by the tests themselves.
 */
#include <memory>
#include <vector>

#include "ComponentTableAlias.h"
#include "OptObj.h"
#include "SqlConditions.h"
#include "SqlFrom.h"
#include "SqlResults.h"
#include "SqlStatement.h"
#include "SqlTreeFixture.h"
#include "SqlValues.h"
#include "XQPEOperatorNodes.h"

namespace {

using Alias = ComponentTableAlias;

// An operator node whose merge only records what it was asked to fold and
// joins the source's condition to the target's with AND.
struct RecordingOperator : ComparisonWithBetween {
    RecordingOperator() : ComparisonWithBetween(nullptr, new TQString("between"), nullptr, nullptr, 1, 1) {}
    void merge(SqlPrimitiveStatement* target, SqlPrimitiveStatement* source) override {
        merged.push_back({target, source});
        // A target without a condition starts from a tautology, so the AND has a left operand in
        // either case. The target is changed in place, which is why callers need a separate target
        // for each merge.
        target->where = new SqlLogicalTermWithBinaryOperator(target->where ? static_cast<SqlLogicalTerm*>(target->where)
                                                                           : new SqlLogicalTautology(),
                                                             new TQString("AND"), new SqlLogicalFallacy());
    }
    // Pairs in call order, target first and source second. The pointers are borrowed, so they are
    // good only until the fixture sweeps the nodes.
    std::vector<std::pair<SqlPrimitiveStatement*, SqlPrimitiveStatement*>> merged;
};

SqlPrimitiveStatement* select(Alias* alias, SqlLogicalExpression* where = nullptr) {
    return new SqlPrimitiveStatement(new SqlComponentResult(alias), new SqlFrom(vectorOf({alias})), where, 1);
}

// The values of an item-type list, which is freed.
std::vector<long> typesOf(PVector* types) {
    // The elements are heap-allocated longs held as untyped pointers, so each is cast back before
    // it is read and deleted. The list is gone afterwards: pass a fresh result, and only once.
    std::vector<long> values;
    for (unsigned long i = 0; i < types->size(); ++i) {
        values.push_back(*static_cast<long*>((*types)[i]));
        delete static_cast<long*>((*types)[i]);
    }
    delete types;
    return values;
}

using SqlCombination = SqlTree;

TEST_F(SqlCombination, LeavesAreListedAndReplacedInPlace) {
    SqlPrimitiveStatement* a = select(new Alias(1005, 1, 0, 0, 0));
    SqlPrimitiveStatement* b = select(new Alias(1006, 2, 0, 0, 0));
    SqlPrimitiveStatement* c = select(new Alias(-211, 3, 0, 0, 0));
    // The tree is (a UNION b) INTERSECT c, so two leaves hang under the inner node and one
    // directly under the outer node.
    auto* inner = new SqlStatementWithSetOperator(a, new TQString("UNION"), b);
    auto* outer = new SqlStatementWithSetOperator(inner, new TQString("INTERSECT"), c);

    std::unique_ptr<PVector> leaves(outer->getPrimitiveStatements());
    ASSERT_EQ(leaves->size(), 3u);
    struct Expected {
        SqlStatement* child;
        SqlStatementWithSetOperator* parent;
        int isLeft;
    };
    // Leaves come left to right, each with its immediate parent: b belongs to inner, not to outer,
    // and isLeft is 0 because it is the right operand there.
    const Expected expected[] = {{a, inner, 1}, {b, inner, 0}, {c, outer, 0}};
    for (unsigned long i = 0; i < 3; ++i) {
        auto* entry = static_cast<SqlParentChild*>((*leaves)[i]);
        EXPECT_EQ(entry->child, expected[i].child);
        EXPECT_EQ(entry->parent, expected[i].parent);
        EXPECT_EQ(entry->isLeft, expected[i].isLeft);
    }

    // The folding pattern: each leaf gives way to a merged copy of the right side.
    // A tree node like any other: the sweep frees it.
    RecordingOperator& op = *new RecordingOperator();
    // Each leaf gets its own deep copy of this statement, since merge alters its target; one
    // shared copy would collect the conditions of all three leaves.
    SqlPrimitiveStatement* right = select(new Alias(1005, 4, 0, 0, 0));
    for (unsigned long i = 0; i < 3; ++i)
        static_cast<SqlParentChild*>((*leaves)[i])->replaceWith(right->deepCopy(), &op);
    ASSERT_EQ(op.merged.size(), 3u);
    // The replaced leaf is the source of the merge and the copy is the target. The copy then sits
    // in the slot the leaf had, while the operators stay as they were.
    EXPECT_EQ(op.merged[0].second, a);
    EXPECT_EQ(inner->left, op.merged[0].first);
    EXPECT_EQ(inner->right, op.merged[1].first);
    EXPECT_EQ(outer->right, op.merged[2].first);
    EXPECT_STREQ(*outer->setOperator, "INTERSECT");

    // A lone statement has no parent: the replacement is only merged.
    std::unique_ptr<PVector> lone(a->getPrimitiveStatements());
    auto* entry = static_cast<SqlParentChild*>((*lone)[0]);
    EXPECT_EQ(entry->parent, nullptr);
    EXPECT_EQ(entry->isLeft, 1);
    // With no parent slot to rewrite, the merge still happens, taking the count from 3 to 4.
    entry->replaceWith(right->deepCopy(), &op);
    EXPECT_EQ(op.merged.size(), 4u);
}

TEST_F(SqlCombination, QuestionsTheTranslationsAsk) {
    auto* j = new Alias(1005, 1, 0, 0, 0);
    SqlPrimitiveStatement* a = select(j, new SqlLogicalTautology());
    // A statement with no result, no condition and an empty component list, used below as the
    // empty case.
    SqlPrimitiveStatement* none = new SqlPrimitiveStatement(nullptr, new SqlFrom(new PVector(10, 0)), nullptr, 0);

    // The keywords count in any case; another operator does not.
    for (const char* op : {"INTERSECT", "intersect", "Intersect", "EXCEPT", "except", "eXcept"})
        EXPECT_EQ((new SqlStatementWithSetOperator(a, new TQString(op), a))->interExcept(), 1) << op;
    for (const char* op : {"UNION", "union", "INTERSECTS", "EXCEPTION"})
        EXPECT_EQ((new SqlStatementWithSetOperator(a, new TQString(op), a))->interExcept(), 0) << op;
    // The outer operator is UNION and only the right operand holds an EXCEPT, so an answer of 1
    // shows that the operands are searched too. The ORDER BY wrapper passes on the same answer.
    auto* deep = new SqlStatementWithSetOperator(
        a, new TQString("UNION"), new SqlStatementWithSetOperator(a, new TQString("EXCEPT"), a));
    EXPECT_EQ(deep->interExcept(), 1);
    EXPECT_EQ((new SqlStatementWithOrderBy(deep, new SqlOrderBy()))->interExcept(), 1);

    auto* copy = static_cast<SqlPrimitiveStatement*>(a->deepCopy());
    EXPECT_EQ(copy->joinedWithContext, 0);
    EXPECT_EQ(copy->groupIndex, -1);
    // The copy has its own component list and condition, but the aliases in the list are shared:
    // the first entry is still j. A change to an alias therefore shows in both statements.
    EXPECT_NE(copy->from->components, a->from->components);
    EXPECT_EQ((*copy->from->components)[0], j);
    EXPECT_NE(copy->where, a->where);
    EXPECT_EQ(text(copy->toString(&qe)), text(a->toString(&qe)));
    auto* copiedDeep = static_cast<SqlStatementWithSetOperator*>(deep->deepCopy());
    EXPECT_EQ(text(copiedDeep->toString(&qe)), text(deep->toString(&qe)));

    EXPECT_EQ(none->emptyFrom(), 1);
    // A set operation answers 0 even when one operand has an empty FROM. An ORDER BY answers 0
    // over a filled statement, but raises error 5002 with reason 1 over an empty one.
    EXPECT_EQ((new SqlStatementWithSetOperator(none, new TQString("UNION"), a))->emptyFrom(), 0);
    EXPECT_EQ((new SqlStatementWithOrderBy(a, new SqlOrderBy()))->emptyFrom(), 0);
    EXPECT_EQ(errorOf([&] { (new SqlStatementWithOrderBy(none, new SqlOrderBy()))->emptyFrom(); }),
              std::make_pair(5002L, 1L));

    // setResult reaches both operands but fills in only a missing result: a keeps the very same
    // object, while none gains one of class 29.
    SqlResult* kept = a->result;
    (new SqlStatementWithSetOperator(none, new TQString("UNION"), a))->setResult();
    EXPECT_EQ(a->result, kept);
    EXPECT_EQ(none->result->classId, 29);

    struct Case {
        SqlResult* result;
        long answer;
    };
    // A component result alone is not enough: alias -202 answers 0 where 1005, -211 and -299
    // answer 1. A missing result and the other result classes also answer 0.
    const Case cases[] = {{nullptr, 0},
                          {new SqlOneColResult(), 0},
                          {new SqlArithmeticExpressionResult(new SqlLiteral(1L)), 0},
                          {new SqlComponentResult(j), 1},
                          {new SqlComponentResult(new Alias(-211, 1, 0, 0, 0)), 1},
                          {new SqlComponentResult(new Alias(-299, 1, 0, 0, 0)), 1},
                          {new SqlComponentResult(new Alias(-202, 1, 0, 0, 0)), 0},
                          {new SqlGeneralResult(new Alias(-213, 1, 0, 0, 0), nullptr), 0}};
    for (const Case& c : cases) {
        auto* s = new SqlPrimitiveStatement(c.result, new SqlFrom(new PVector(1, 0)), nullptr, 0);
        EXPECT_EQ(s->componentResult(&qe), c.answer) << (c.result ? c.result->classId : -1);
    }
}

TEST_F(SqlCombination, ResultItemTypes) {
    SqlPrimitiveStatement* journal = select(new Alias(1005, 1, 0, 0, 0));
    SqlPrimitiveStatement* memo = select(new Alias(1006, 2, 0, 0, 0));
    SqlPrimitiveStatement* items = select(new Alias(-211, 3, 0, 0, 0));
    SqlPrimitiveStatement* other = select(new Alias(1, 4, 0, 0, 0));
    // The scripted engine raises error 7088 for the name of an id it does not list, and 1 is not
    // listed by default.
    qe.names[1] = "Other";
    // The expected type below is 2001, the engine's answer for id 1 (2000 + 1), and not the 1001
    // it gives for 1005.
    SqlPrimitiveStatement* target = select(new Alias(1005, 5, 2, 21, 1))  ;
    auto set = [](SqlStatement* l, SqlStatement* r) { return new SqlStatementWithSetOperator(l, new TQString("UNION"), r); };

    EXPECT_EQ(typesOf(createEmptySqlStatement(&qe)->getResultItemTypes(&qe)), std::vector<long>{});
    EXPECT_EQ(typesOf(items->getResultItemTypes(&qe)), std::vector<long>{-214});
    // Type -214 covers all others, so it stands alone in the list whichever side it comes from;
    // the journal's 1001 is not listed beside it.
    EXPECT_EQ(typesOf(set(journal, items)->getResultItemTypes(&qe)), std::vector<long>{-214});
    EXPECT_EQ(typesOf(set(items, journal)->getResultItemTypes(&qe)), std::vector<long>{-214});
    // Ids 1005 and 1006 both map to 1001, and a repeated type is listed once. In the nested case
    // that follows, three leaves give two types, in order of first appearance.
    EXPECT_EQ(typesOf(set(journal, memo)->getResultItemTypes(&qe)), std::vector<long>{1001});
    EXPECT_EQ(typesOf(set(set(journal, other), memo)->getResultItemTypes(&qe)), (std::vector<long>{1001, 2001}));
    EXPECT_EQ(typesOf(target->getResultItemTypes(&qe)), std::vector<long>{2001});

    struct Refusal {
        Alias* alias;
        long id;
    };
    // Three aliases that cannot be given an item type, each with its own message id. Only the id
    // is compared, not the reason.
    const Refusal refusals[] = {{new Alias(1005, 1, 1, 21, 0), 7124},
                                {new Alias(1005, 1, 3, 0, 0), 5270},
                                {new Alias(-215, 1, 0, 0, 0), 5001}};
    for (const Refusal& r : refusals)
        EXPECT_EQ(errorOf([&] { select(r.alias)->getResultItemTypes(&qe); }).first, r.id);

    // The empty statement adds nothing and the memo repeats the journal's type, so four entries
    // yield two types.
    auto* union_ = new SqlUnionStatement();
    union_->setSingleStatements(vectorOf({new SqlSingleStatement(journal), new SqlSingleStatement(createEmptySqlStatement(&qe)),
                                          new SqlSingleStatement(memo), new SqlSingleStatement(other)}),
                                1);
    EXPECT_EQ(typesOf(union_->getResultItemTypes(&qe)), (std::vector<long>{1001, 2001}));
    // The first entry that covers every item type ends the walk.
    union_->setSingleStatements(vectorOf({new SqlSingleStatement(journal), new SqlSingleStatement(items),
                                          new SqlSingleStatement(select(new Alias(1005, 1, 1, 21, 0)))}),
                                1);
    // The third entry is the kind of alias that raised 7124 above, so getting a list at all shows
    // that the walk stopped at the items entry. The 1001 already gathered from the journal is
    // dropped in favour of -214.
    EXPECT_EQ(typesOf(union_->getResultItemTypes(&qe)), std::vector<long>{-214});
}

}  // namespace
