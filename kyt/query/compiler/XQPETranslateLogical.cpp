// The shared helpers of the translations, the joining of SQL conditions,
// and the translation of the set and logical operators (OR, UNION, EXCEPT,
// AND, INTERSECT, NOT).
#include <cstdio>

#include "ComponentTableAlias.h"
#include "PQueryEngineKYT.h"
#include "PQueryUtilKYT.h"
#include "PVector.h"
#include "SqlConditions.h"
#include "SqlContext.h"
#include "SqlFrom.h"
#include "SqlResults.h"
#include "SqlStatement.h"
#include "SqlValues.h"
#include "TQLogMessageInserts.h"
#include "XQPEErrors.h"
#include "XQPELog.h"
#include "XQPEOperatorNodes.h"
#include "XQPETranslate.h"

using xqpe::isA;

namespace xqpe {
// Translates OR, AND, NOT and the set operators, and holds the helpers they share. Both operands
// of a binary operator are translated first. A set operator then wraps the two statements, while
// OR and AND reduce each to a condition and fold a copy of the right one into every branch of the
// left one, where the operator's merge method joins the FROM lists and conditions. NOT either
// negates the branches in place or wraps its operand in NOT EXISTS. Statements are changed in
// place along the way, so an operand must not be used afterwards as if it were untouched.
SqlRelativeContext* relativeOf(SqlContext* context) {
    return context && context->classId == 26 ? static_cast<SqlRelativeContext*>(context) : nullptr;
}
// Null covers both a missing statement and one of another class, such as a set operation, so
// callers need a single test before they use result, from or where.
SqlPrimitiveStatement* primitiveOf(SqlStatement* statement) {
    return statement && statement->classId == 5 ? static_cast<SqlPrimitiveStatement*>(statement) : nullptr;
}
// The wrapper has no result, so statementCondition answers the EXISTS test alone.
SqlPrimitiveStatement* existsWrapper(SqlStatement* statement) {
    return new SqlPrimitiveStatement(nullptr, new SqlFrom(new PVector(10, 0)),
                                     new SqlLogicalPrimitiveSubQuery(new TQString("EXISTS"), statement), 0);
}
// The cast is unchecked: although the parameter has the wider type, the value passed in must be a
// SqlArithmeticExpression.
SqlPrimitiveStatement* valueStatement(SqlLogicalExpression* value) {
    return new SqlPrimitiveStatement(new SqlArithmeticExpressionResult(static_cast<SqlArithmeticExpression*>(value)),
                                     new SqlFrom(new PVector(10, 0)), nullptr, 0);
}
bool debugOn() { return semanticsLog()->isEnabled_debug(); }
// Tests the level itself, so it can be called with a finished text. Asking debugOn first only
// saves the making of that text.
void debug(const char* scope, const TQString& text) {
    PLogManagerKYT* log = semanticsLog();
    if (log->isEnabled_debug()) log->debug(TQString("  ") + scope + "=> " + text);
}
void errorLine(const char* scope, const TQString& text) {
    PLogManagerKYT* log = semanticsLog();
    if (log->isEnabled_error()) log->error(TQString("  ") + scope + "=> " + text);
}
// The pattern must hold exactly one conversion, and that for a long. Output beyond 127 characters
// is cut off.
TQString format(const char* pattern, long value) {
    char text[128];
    std::snprintf(text, sizeof text, pattern, value);
    return TQString(text);
}
// The trace line comes before the delete, while the pointer is still valid.
void freeBranches(const char* scope, PVector* branches) {
    if (!branches) return;
    traceDelete(scope, branches);
    delete branches;
}
// The branches are gathered in a vector before the first call, so a callback may replace a branch
// while the walk goes on.
void forEachBranch(const char* scope, SqlStatement* statement, const std::function<void(SqlParentChild* entry)>& each) {
    PVector* branches = statement->getPrimitiveStatements();
    try {
        for (unsigned long i = 0; i < branches->size(); ++i) each(static_cast<SqlParentChild*>((*branches)[i]));
    } catch (...) {
        // The callback may throw, for instance from a budget check. The vector is then deleted
        // without a debug line and the exception goes on to the caller.
        delete branches;
        throw;
    }
    freeBranches(scope, branches);
}
SqlStatement* copyIntoBranches(const char* scope, SqlStatement* left, SqlStatement* right,
                               LogicalOrSetExpression* node, bool skipEmpty) {
    SqlStatement* result = nullptr;
    forEachBranch(scope, left, [&](SqlParentChild* entry) {
        if (skipEmpty && entry->child->isEmpty()) return;
        // Checked before each copy, since a left side with many branches takes as many copies of
        // the right side, and nested operators multiply them.
        QEClassInstance::checkBudget();
        // Each branch needs a copy of its own, because the merge changes it: with three branches,
        // one shared statement would collect the conditions of all three.
        result = right->deepCopy();
        entry->replaceWith(result, node);
    });
    return result;
}

// A primitive left side has no parent that could hold the replacement, so the merged copy becomes
// the new root. Any other left side keeps its root, and only its branches are exchanged.
SqlStatement* foldIntoBranches(const char* scope, SqlStatement* left, SqlStatement* right,
                               LogicalOrSetExpression* node, PQueryEngineKYT* qe, bool skipEmpty) {
    // Made before the walk, so it is created even when a copy takes its place.
    SqlStatement* result = createEmptySqlStatement(qe);
    if (SqlStatement* last = copyIntoBranches(scope, left, right, node, skipEmpty)) result = last;
    return left->classId == 5 ? result : left;
}
}  // namespace xqpe

namespace {
// Recognized by class id 14 alone. Null means no condition and is not a tautology.
bool isTautology(SqlLogicalExpression* c) { return c && c->classId == 14; }

// Brackets keep an operand whole: a OR b joined with c by AND must read (a OR b) AND (c), because
// AND binds more tightly in SQL.
SqlParenthesizedLogicalExpression* paren(SqlLogicalExpression* c) { return new SqlParenthesizedLogicalExpression(c); }

// The condition statement of an operand of OR or AND: a node sequence
// becomes an EXISTS test of its statement.
SqlStatement* conditionStatement(ExpressionWithOptionalSortBy* operand, SqlStatement* statement,
                                 const char* function) {
    // An empty node sequence is not wrapped: inside an EXISTS it would no longer look empty, and
    // mergeBranches relies on seeing that.
    if (operand->yieldsNodes() && !statement->isEmpty()) return xqpe::existsWrapper(statement);
    if (statement->interExcept())
        vloRaiseKYT(xqpe::queryError(5004, operand->getLeft(), operand->getRight()), xqpe::inSemantics(function));
    return statement;
}

// Under the items table or the all-items view a set operation cannot be a
// condition by itself: it becomes an EXISTS test.
SqlStatement* overItems(SqlContext* context, SqlStatement* statement) {
    // Without a relative context or an alias there is no view to test, and the statement goes on
    // unchanged.
    SqlRelativeContext* relative = xqpe::relativeOf(context);
    if (!relative || !relative->contextAlias) return statement;
    const long view = relative->contextAlias->compTypeViewId;
    // Only a set operation, class id 2, under one of these two views is wrapped. The wrapper is a
    // single primitive statement, so the later fold treats the whole set operation as one
    // condition and not branch by branch.
    if ((view != -211 && view != -210) || statement->classId != 2) return statement;
    statement->setResult();
    return xqpe::existsWrapper(statement);
}

// Replaces all clauses of the target with copies, so later changes to it do not reach the source.
// The source's FROM must exist, while its result and WHERE may be null.
void copyInto(SqlPrimitiveStatement* target, SqlPrimitiveStatement* source) {
    target->result = source->result ? source->result->copy() : nullptr;
    target->from = source->from->copy();
    target->where = source->where ? source->where->deepCopy() : nullptr;
    target->joinedWithContext = source->joinedWithContext;
}

// The source's tables and condition go first: a source over t1 with condition a and a target over
// t2 with condition b give, under AND, FROM t1, t2 WHERE (a) AND (b).
void joinBoth(SqlPrimitiveStatement* target, SqlPrimitiveStatement* source, const char* op) {
    PQueryUtilKYT::PVectorPrepend(target->from->components, source->from->components);
    // Must run before the result is cleared, because statementCondition takes the target's value
    // from there. Left in place, that value would be counted again by the next merge.
    target->where = combineSqlConditions(statementCondition(source), statementCondition(target), op);
    target->result = nullptr;
}

// A logical operator's merge: two non-empty branches are joined under op;
// else the source is copied over the target when of the two only the target
// (whenTargetEmpty) or only the source is empty.
void mergeBranches(SqlPrimitiveStatement* target, SqlPrimitiveStatement* source, const char* op,
                   bool whenTargetEmpty) {
    // Under OR an empty target takes over the source, so empty OR b is b. Under AND an empty
    // source is copied over the target, so a AND empty is empty. In the remaining cases, both
    // sides empty among them, the target already is the answer.
    const bool targetEmpty = target->isEmpty(), sourceEmpty = source->isEmpty();
    if (!targetEmpty && !sourceEmpty) joinBoth(target, source, op);
    else if (targetEmpty != sourceEmpty && targetEmpty == whenTargetEmpty) copyInto(target, source);
}

// A set operator's statement: both operands must yield nodes.
template <class Node>
SqlStatement* setStatement(Node* node, SqlStatement* left, SqlStatement* right, const TQString& opText,
                           const char* where) {
    // The left operand is tested first, so if neither yields nodes the error points at the left
    // one.
    for (ExpressionWithOptionalSortBy* operand : {static_cast<ExpressionWithOptionalSortBy*>(node->leftOperand),
                                                  static_cast<ExpressionWithOptionalSortBy*>(node->rightOperand)})
        if (!operand->yieldsNodes())
            vloRaiseKYT(xqpe::queryError(5005, operand->getLeft(), operand->getRight()), xqpe::inSemantics(where));
    return new SqlStatementWithSetOperator(left, new TQString(opText), right);
}

// A logical operator's statement: each operand's as a condition over the
// items, the right one folded into every branch of the left one.
template <class Node>
SqlStatement* conditionsFolded(Node* node, SqlStatement* left, SqlStatement* right, const char* scope,
                               const char* where, SqlContext* context, PQueryEngineKYT* qe) {
    // The order matters: an EXISTS wrapper made by conditionStatement is a primitive statement,
    // which overItems passes through, so nothing is wrapped twice.
    left = overItems(context, conditionStatement(node->leftOperand, left, where));
    right = overItems(context, conditionStatement(node->rightOperand, right, where));
    // Empty branches are not skipped, because mergeBranches has to see them: an empty left side of
    // OR must still become the right side.
    return xqpe::foldIntoBranches(scope, left, right, node, qe, false);
}
}  // namespace

SqlLogicalExpression* combineSqlConditions(SqlLogicalExpression* left, SqlLogicalExpression* right, const char* op) {
    if (!left && !right) return nullptr;
    // A lone tautology restricts nothing and becomes null, whatever the operator.
    if (!right) return isTautology(left) ? nullptr : left;
    if (!left) return isTautology(right) ? nullptr : right;
    // A tautology is kept here, because dropping it from "true OR a" would leave just a and narrow
    // the result.
    if (!equalsIgnoreCase(op, "AND"))
        return new SqlLogicalExpressionWithBinaryOperator(paren(left), new TQString(op), paren(right));
    // Under AND a tautology adds nothing: with a on the other side the answer is a, and two
    // tautologies give null.
    if (isTautology(left)) return isTautology(right) ? nullptr : right;
    if (isTautology(right)) return left;
    // Only the left condition is copied. The right one, like both operands of the other operators,
    // becomes part of the new condition itself and must not be changed separately afterwards.
    return new SqlLogicalTermWithBinaryOperator(paren(left->deepCopy()), new TQString(op), paren(right));
}

// A value v with WHERE w gives (v) AND (w). With only one of them present, that one is returned as
// it is and not copied, so it is still shared with the statement. The answer is null if there is
// neither.
SqlLogicalExpression* statementCondition(SqlPrimitiveStatement* statement) {
    if (!statement->result) return statement->where;
    SqlLogicalExpression* value = statement->result->getExpression();
    if (!statement->where) return value;
    return new SqlLogicalTermWithBinaryOperator(paren(value), new TQString("AND"), paren(statement->where));
}

SqlStatement* LogicalOrSetExpressionWithBinaryOperator::getSql(SqlContext* context, PQueryEngineKYT* qe) {
    static constexpr const char* SCOPE = "LOGICALORSETEXPRESSIONWITHBINARYOPERATOR::GETSQL(-)";
    static constexpr const char* WHERE = "LogicalOrSetExpressionWithBinaryOperator::getSql";
    return xqpe::traced(SCOPE, [&]() -> SqlStatement* {
        const char* text = op ? static_cast<const char*>(*op) : "";
        const bool isOr = equalsIgnoreCase(text, "or");
        // An unknown or missing operator fails before any operand is translated. Past this point
        // op is known to be set, so it can be dereferenced.
        if (!isOr && !equalsIgnoreCase(text, "union") && !equalsIgnoreCase(text, "except"))
            vloRaiseKYT(xqpe::internalFailure(5), xqpe::inSemantics(WHERE));
        SqlStatement* left = leftOperand->getSql(context, qe);
        SqlStatement* right = rightOperand->getSql(context, qe);
        // Set operators leave here, since they need nodes on both sides, while the test below only
        // turns away operands that yield nothing but values.
        if (!isOr) return setStatement(this, left, right, *op, WHERE);
        if ((leftOperand->yieldsValues() && !leftOperand->yieldsNodes()) ||
            (rightOperand->yieldsValues() && !rightOperand->yieldsNodes()))
            vloRaiseKYT(xqpe::queryError(5003, rightOperand->getLeft(), rightOperand->getRight()),
                        xqpe::inSemantics(WHERE));
        return conditionsFolded(this, left, right, SCOPE, WHERE, context, qe);
    });
}

// The flag true lets an empty target take over the source, as an empty side adds nothing to OR.
void LogicalOrSetExpressionWithBinaryOperator::merge(SqlPrimitiveStatement* target, SqlPrimitiveStatement* source) {
    mergeBranches(target, source, *op, true);
}

SqlStatement* LogicalOrSetTermWithBinaryOperator::getSql(SqlContext* context, PQueryEngineKYT* qe) {
    static constexpr const char* SCOPE = "LOGICALORSETTERMWITHBINARYOPERATOR::GETSQL(-)";
    static constexpr const char* WHERE = "LogicalOrSetTermWithBinaryOperator::getSql";
    return xqpe::traced(SCOPE, [&]() -> SqlStatement* {
        SqlStatement* left = leftOperand->getSql(context, qe);
        SqlStatement* right = rightOperand->getSql(context, qe);
        // Whatever is not "and" is handled as a set operator, and its text is passed on as
        // written.
        if (!op || !equalsIgnoreCase(static_cast<const char*>(*op), "and"))
            return setStatement(this, left, right, op ? *op : TQString(), WHERE);
        // Each operand has its own test, so the error points at the one that yields only values,
        // the left one first.
        if (leftOperand->yieldsValues() && !leftOperand->yieldsNodes())
            vloRaiseKYT(xqpe::queryError(5003, leftOperand->getLeft(), leftOperand->getRight()),
                        xqpe::inSemantics(WHERE));
        if (rightOperand->yieldsValues() && !rightOperand->yieldsNodes())
            vloRaiseKYT(xqpe::queryError(5003, rightOperand->getLeft(), rightOperand->getRight()),
                        xqpe::inSemantics(WHERE));
        return conditionsFolded(this, left, right, SCOPE, WHERE, context, qe);
    });
}

// The flag false lets an empty source empty the target, as AND cannot hold when one side has
// nothing.
void LogicalOrSetTermWithBinaryOperator::merge(SqlPrimitiveStatement* target, SqlPrimitiveStatement* source) {
    mergeBranches(target, source, *op, false);
}

SqlStatement* SequencedValueWithUnaryOperator::getSql(SqlContext* context, PQueryEngineKYT* qe) {
    static constexpr const char* SCOPE = "SEQUENCEDVALUEWITHUNARYOPERATOR::GETSQL(-)";
    static constexpr const char* WHERE = "SequencedValueWithUnaryOperator::getSql";
    return xqpe::traced(SCOPE, [&]() -> SqlStatement* {
        SqlStatement* statement = operand->getSql(context, qe);
        // Negating in place is right only without tables. Over a table, a negated WHERE would ask
        // whether some row fails the condition, while NOT asks that no row meets it. Node
        // sequences, statements with tables and set operations therefore take the NOT EXISTS way
        // below.
        if (!operand->yieldsNodes() && statement->emptyFrom() == 1 && statement->classId != 2) {
            // A plain value that is neither a condition nor a boolean, such as the number in NOT
            // 5, cannot be negated.
            if (!operand->isCondition() && !operand->yieldsBoolean())
                vloRaiseKYT(xqpe::queryError(5003, operand->getLeft(), operand->getRight()), xqpe::inSemantics(WHERE));
            PVector* branches = statement->getPrimitiveStatements();
            for (unsigned long i = 0; i < branches->size(); ++i) {
                SqlPrimitiveStatement* branch =
                    xqpe::primitiveOf(static_cast<SqlParentChild*>((*branches)[i])->child);
                if (!branch) continue;
                SqlArithmeticExpression* value = branch->result ? branch->result->getExpression() : nullptr;
                if (value && branch->where)
                    branch->where = new SqlLogicalTermWithBinaryOperator(
                        paren(new SqlLogicalPrimitiveWithUnaryOperator(new TQString(*op), value)),
                        new TQString("AND"), paren(branch->where));
                else if (branch->where)
                    branch->where = new SqlLogicalPrimitiveWithUnaryOperator(new TQString(*op), paren(branch->where));
                else if (value)
                    branch->where = new SqlLogicalPrimitiveWithUnaryOperator(new TQString(*op), paren(value));
            }
            // Only the vector goes; the branches live on in the statement that is returned.
            xqpe::freeBranches(SCOPE, branches);
            return statement;
        }
        // The operand is prepared by setResult before it becomes a subquery, as in overItems. The
        // new statement has no result and no table, so its NOT EXISTS test can be joined by an
        // outer AND or OR like any other condition.
        statement->setResult();
        return new SqlPrimitiveStatement(
            nullptr, new SqlFrom(new PVector(10, 0)),
            new SqlLogicalPrimitiveWithUnaryOperator(
                new TQString(*op), new SqlLogicalPrimitiveSubQuery(new TQString("EXISTS"), statement)),
            0);
    });
}
