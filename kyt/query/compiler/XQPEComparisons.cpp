// Translating comparisons: each operand becomes a statement selecting its
// value, and a copy of the right one is folded into every branch of the
// left one with the comparison of the two values added to its WHERE.
#include "LUDatetimeMap.h"
#include "PQueryEngineKYT.h"
#include "PQueryUtilKYT.h"
#include "PVector.h"
#include "SqlConditions.h"
#include "SqlContext.h"
#include "SqlFrom.h"
#include "SqlResults.h"
#include "SqlStatement.h"
#include "SqlValues.h"
#include "TQString.h"
#include "XQPEBasicNodes.h"
#include "XQPEErrors.h"
#include "XQPELog.h"
#include "XQPEOperatorNodes.h"
#include "XQPEPathNodes.h"
#include "XQPETranslate.h"
#include "tqAttrDef.h"

namespace {

// Whether `operand` is a call of latest-version, alone in its parentheses.
bool isVersionCall(ExpressionWithOptionalSortBy* operand) {
    QEClassInstance* node = operand;
    // Parentheses (59) and predicate wrappers (49) may be nested in any order, so both are peeled
    // until something else appears. A wrapper that really has a predicate ends the search, since
    // the operand is then more than the bare call.
    while (node && (node->classId == 59 || node->classId == 49)) {
        if (node->classId == 59) node = static_cast<ParenthesizedExpression*>(node)->expression;
        else if (static_cast<BasicExpressionWithPredicate*>(node)->predicate) return false;
        else node = static_cast<BasicExpressionWithPredicate*>(node)->expression;
    }
    if (!xqpe::isA(node, 58)) return false;
    const TQString* name = static_cast<FunctionInvocation*>(node)->name;
    return name && equalsIgnoreCase(static_cast<const char*>(*name), "latest-version");
}

// The attribute types every kind of library server keeps as text.
bool keptAsText(short type) {
    return type == TQ_ATTR_VARCHAR || type == TQ_ATTR_CHAR || type == TQ_ATTR_DATE || type == TQ_ATTR_TIME ||
           type == TQ_ATTR_TIMESTAMP || type == TQ_ATTR_CLOB || type == TQ_ATTR_DBCLOB;
}

// A version number compared with an attribute kept as text (a string, a
// date, a time) is written as text: a database with types of its own has
// no comparison of a number with a text, one without compares the two as
// texts, and both then answer the same. `statement` is what the version's
// call made: one SELECT of the number.
void versionAsText(ExpressionWithOptionalSortBy* version, SqlStatement* statement, ExpressionWithOptionalSortBy* other,
                   PQueryEngineKYT* qe) {
    // The caller tries both operand orders, so this returns at once unless the first operand is
    // the version call and the other one is kept as text.
    if (!isVersionCall(version) || !keptAsText(qe->getDatetimeMap()->getDatetimeType(other))) return;
    // The casts below rely on these class ids; a statement or result of another shape is left as
    // it is.
    if (!statement || statement->classId != 5) return;
    SqlResult* result = static_cast<SqlPrimitiveStatement*>(statement)->result;
    if (!result || result->classId != 27) return;
    auto* number = static_cast<SqlArithmeticExpressionResult*>(result);
    // Concatenation gives text in SQL, so the number is converted in place. The old expression
    // becomes the left operand of the new one before the field is overwritten.
    number->expression = new SqlArithmeticExpressionWithBinaryOperator(number->expression, new TQString("||"),
                                                                       new SqlLiteral(new TQString("")));
}

}  // namespace

// Checks the operands, types their literals, applies the Oracle rewrite, translates both sides and
// only then folds them together. The earlier steps change the tree that the later ones read, so
// their order matters.
SqlStatement* ComparisonWithOperator::getSql(SqlContext* context, PQueryEngineKYT* qe) {
    static constexpr const char* WHERE = "ComparisonWithOperator::getSql";
    if (!FunctionInvocation::checkArgument(leftOperand) || !FunctionInvocation::checkArgument(rightOperand))
        vloRaiseKYT(xqpe::queryError(5263, left, right), xqpe::inSemantics(WHERE));
    {
        // Literals have to be typed before either operand is translated. The vector is only a
        // carrier for this call, hence the inner block.
        PVector operands(2, 0);
        operands.addLast(leftOperand);
        operands.addLast(rightOperand);
        qe->getDatetimeMap()->typeLiteralOperands(&operands);
    }
    // Must precede both getSql calls, because it may change a literal's value in the tree as well
    // as the operator that merge copies later.
    if (qe->getDBType().getType() == KYTDBType::Oracle) rewriteForOracle();
    SqlStatement* leftStatement = leftOperand->getSql(context, qe);
    SqlStatement* rightStatement = rightOperand->getSql(context, qe);
    // Called once for each side, as the version call may stand on either side of the operator.
    versionAsText(leftOperand, leftStatement, rightOperand, qe);
    versionAsText(rightOperand, rightStatement, leftOperand, qe);
    // The error carries the positions of the offending operand, not those of the whole comparison.
    if (leftStatement->interExcept())
        vloRaiseKYT(xqpe::queryError(5004, leftOperand->getLeft(), leftOperand->getRight()), xqpe::inSemantics(WHERE));
    if (rightStatement->interExcept())
        vloRaiseKYT(xqpe::queryError(5004, rightOperand->getLeft(), rightOperand->getRight()),
                    xqpe::inSemantics(WHERE));
    return xqpe::foldIntoBranches("COMPARISONWITHOPERATOR::GETSQL(-)", leftStatement, rightStatement, this, qe, true);
}

void ComparisonWithOperator::merge(SqlPrimitiveStatement* target, SqlPrimitiveStatement* source) {
    // An empty branch selects nothing, so it stays empty and needs no condition.
    if (target->isEmpty()) return;
    // Results of classes 30 and 31 cannot be compared as one value, so either side having one
    // raises a query error at the comparison's positions.
    auto isComponents = [](SqlResult* r) { return r && (r->classId == 30 || r->classId == 31); };
    if (isComponents(source->result) || isComponents(target->result))
        vloRaiseKYT(xqpe::queryError(5018, left, right), xqpe::inSemantics("ComparisonWithOperator::merge"));
    // Both values are fetched first, because the target's result is cleared at the end.
    SqlArithmeticExpression* leftValue = source->result ? source->result->getExpression() : nullptr;
    SqlArithmeticExpression* rightValue = target->result ? target->result->getExpression() : nullptr;
    if (!leftValue || !rightValue)
        vloRaiseKYT(xqpe::internalFailure(), xqpe::inSemantics("ComparisonWithOperator::merge"));
    // The condition refers to both values, so the tables of the source have to be in the target's
    // FROM as well.
    PQueryUtilKYT::PVectorPrepend(target->from->components, source->from->components);
    // The operator and the escape are copied because this node keeps its own strings and may be
    // merged into further branches.
    auto* condition = new SqlComparisonWithOperator(leftValue, new TQString(*op), rightValue,
                                                    escape ? new TQString(*escape) : nullptr);
    // The conditions both statements already had are kept, and the new comparison is joined to
    // them with AND.
    target->where = combineSqlConditions(combineSqlConditions(source->where, target->where, "AND"), condition, "AND");
    // The branch now stands for a condition, not a value; the value it selected has moved into the
    // comparison.
    target->result = nullptr;
}

// Removes parentheses only and stops at a predicate wrapper, which rewriteForOracle needs to see
// in order to test its predicate.
ExpressionWithOptionalSortBy* ComparisonWithOperator::stripParentheses(ExpressionWithOptionalSortBy* node) {
    while (xqpe::isA(node, 59)) node = static_cast<ParenthesizedExpression*>(node)->expression;
    return node;
}

// Digs through alternating wrappers and parentheses to the basic expression inside. For a wrapper
// (49) holding parentheses (59) around another wrapper with a call (58), the first pass moves to
// the inner wrapper and the second returns the call.
BasicExpression* ComparisonWithOperator::basicExpressionOf(BasicExpressionWithPredicate* node) {
    // The bound makes the search end with null on an extremely deep or circular tree.
    for (int depth = 0; node && depth < 100000; ++depth) {
        BasicExpression* base = node->expression;
        if (!xqpe::isA(base, 59)) return base;
        ExpressionWithOptionalSortBy* inner = static_cast<ParenthesizedExpression*>(base)->expression;
        if (xqpe::isA(inner, 49)) {
            node = static_cast<BasicExpressionWithPredicate*>(inner);
            continue;
        }
        // Any other basic expression stands for itself.
        if (inner && (inner->classId == 58 || inner->classId == 59 || inner->classId == 60 || inner->classId == 62 ||
                      inner->classId == 63))
            return static_cast<BasicExpression*>(inner);
        // Parentheses around anything else, such as a compound expression, have no basic
        // expression to offer; callers take null as no match.
        return nullptr;
    }
    return nullptr;
}

// Every member has to match, so text search = (1, 1) qualifies and (1, 2) does not. listIsSecond
// keeps the sides in their order, because the test wants the call first and the literal second.
int ComparisonWithOperator::allListMembersMatch(ListConstructor* list, ExpressionWithOptionalSortBy* other,
                                                int listIsSecond) {
    // An empty list must answer 0; otherwise the loop would find no mismatch and the comparison
    // would be rewritten for nothing.
    if (!list->content || !list->content->items || list->content->items->size() == 0) return 0;
    for (unsigned long i = 0; i < list->content->items->size(); ++i) {
        auto* element = static_cast<ExpressionWithOptionalSortBy*>((*list->content->items)[i]);
        ExpressionWithOptionalSortBy* converted = xqpe::isA(element, 49)
                                                      ? basicExpressionOf(static_cast<BasicExpressionWithPredicate*>(element))
                                                      : element;
        if (!converted) return 0;
        if (!(listIsSecond ? isBasicTextSearchEqualsOne(other, converted) : isBasicTextSearchEqualsOne(converted, other)))
            return 0;
    }
    return 1;
}

// Not symmetric: the call must be in `a` and the literal in `b`, so rewriteForOracle tries both
// orders. A list on either side is taken member by member, and nested lists are reached through
// the same recursion. Only the integer 1 matches, not a string or a decimal.
int ComparisonWithOperator::isBasicTextSearchEqualsOne(ExpressionWithOptionalSortBy* a, ExpressionWithOptionalSortBy* b) {
    if (xqpe::isA(a, 62)) return allListMembersMatch(static_cast<ListConstructor*>(a), b, 0);
    if (xqpe::isA(b, 62)) return allListMembersMatch(static_cast<ListConstructor*>(b), a, 1);
    if (!xqpe::isA(a, 58) || !xqpe::isA(b, 63)) return 0;
    auto* call = static_cast<FunctionInvocation*>(a);
    auto* literal = static_cast<Literal*>(b);
    return call->name && equalsIgnoreCase(static_cast<const char*>(*call->name), "contains-text-basic") &&
           literal->kind == Literal::INTEGER && literal->intValue == 1;
}

// Writes intValue and leaves the kind alone, which suffices because rewriteForOracle calls it only
// after the match has proved the literals to be integers. Lists are unwrapped as in
// allListMembersMatch, so the same literals are reached.
void ComparisonWithOperator::setLiteralValue(ExpressionWithOptionalSortBy* node, long value) {
    if (xqpe::isA(node, 63)) {
        static_cast<Literal*>(node)->intValue = static_cast<int32_t>(value);
    } else if (xqpe::isA(node, 62)) {
        auto* list = static_cast<ListConstructor*>(node);
        for (unsigned long i = 0; list->content && list->content->items && i < list->content->items->size(); ++i) {
            auto* element = static_cast<ExpressionWithOptionalSortBy*>((*list->content->items)[i]);
            if (xqpe::isA(element, 49)) element = basicExpressionOf(static_cast<BasicExpressionWithPredicate*>(element));
            if (element) setLiteralValue(element, value);
        }
    }
}

// Oracle's text search gives a relevance score, 0 for no hit, so a hit scoring 40 would fail a
// test for 1. The comparison `search = 1` therefore becomes `search > 0`. The tree itself is
// changed, and a second run does nothing because the operator is no longer "=".
void ComparisonWithOperator::rewriteForOracle() {
    if (!op || !(*op == "=")) return;
    ExpressionWithOptionalSortBy* a = stripParentheses(leftOperand);
    ExpressionWithOptionalSortBy* b = stripParentheses(rightOperand);
    if (!xqpe::isA(a, 49) || !xqpe::isA(b, 49)) return;
    // A predicate on either operand filters its value, so the simple pattern no longer holds and
    // the comparison stays as written.
    if (static_cast<BasicExpressionWithPredicate*>(a)->predicate || static_cast<BasicExpressionWithPredicate*>(b)->predicate)
        return;
    BasicExpression* l = basicExpressionOf(static_cast<BasicExpressionWithPredicate*>(a));
    BasicExpression* r = basicExpressionOf(static_cast<BasicExpressionWithPredicate*>(b));
    if (!l || !r) return;
    if (isBasicTextSearchEqualsOne(l, r)) {
        setLiteralValue(r, 0);
        // The old operator string is released before its pointer is replaced.
        delete op;
        op = new TQString(">");
    } else if (isBasicTextSearchEqualsOne(r, l)) {
        // The mirrored form: `1 = search` becomes `0 < search`, with the operands left in place.
        setLiteralValue(l, 0);
        delete op;
        op = new TQString("<");
    }
}

// Borrows the translation of function calls to combine three operands: value, low and high become
// the arguments of a temporary call. In each resulting branch, that call is then taken apart and
// turned into a condition.
SqlStatement* ComparisonWithBetween::getSql(SqlContext* context, PQueryEngineKYT* qe) {
    static constexpr const char* SCOPE = "COMPARISONWITHBETWEEN::GETSQL(-)";
    return xqpe::traced(SCOPE, [&]() -> SqlStatement* {
        {
            PVector operands(3, 0);
            operands.addLast(value);
            operands.addLast(low);
            operands.addLast(high);
            qe->getDatetimeMap()->typeLiteralOperands(&operands);
        }
        // The zero positions are provisional; the first append sets the left one from the value
        // and the last sets the right one from the upper bound.
        auto* list = new ExpressionList(new PVector(10, 0), 0, 0);
        list->append(value, value->getLeft(), value->getRight());
        list->append(low, low->getLeft(), low->getRight());
        list->append(high, high->getLeft(), high->getRight());
        // The name is copied because a FunctionInvocation releases its name in its destructor,
        // while this node still holds op.
        auto* call = new FunctionInvocation(op ? new TQString(*op) : nullptr, list, list->getLeft(), list->getRight());
        call->builtByTranslation = 1;
        SqlStatement* statement = call->getSql(context, qe);
        PVector* branches = statement->getPrimitiveStatements();
        for (unsigned long i = 0; i < branches->size(); ++i) {
            auto* branch = static_cast<SqlPrimitiveStatement*>(static_cast<SqlParentChild*>((*branches)[i])->child);
            // An empty branch has to be skipped before its result is read for the call.
            if (branch->isEmpty()) continue;
            auto* function = static_cast<SqlFunctionInvocation*>(branch->result->getExpression());
            PVector* args = function->arguments->expressions;
            if (!args || args->size() != 3) {
                // Raising the error bypasses the cleanup after the loop, so the vector is released
                // here first.
                delete branches;
                vloRaiseKYT(xqpe::internalFailure(), xqpe::inSemantics("ComparisonWithBetween::getSql"));
            }
            // Arguments keep the order in which they were appended. For x between 1 and 5, entry 0
            // is x, entry 1 is the lower bound 1 and entry 2 the upper bound 5.
            auto* condition = new SqlComparisonWithTernaryOperator(
                static_cast<SqlComparison*>((*args)[0]), new TQString(*function->name),
                static_cast<SqlArithmeticExpression*>((*args)[1]), static_cast<SqlArithmeticExpression*>((*args)[2]));
            branch->where = combineSqlConditions(branch->where, condition, "AND");
            // As in ComparisonWithOperator::merge, the branch now carries a condition and no
            // longer selects a value.
            branch->result = nullptr;
        }
        xqpe::freeBranches(SCOPE, branches);
        return statement;
    });
}
