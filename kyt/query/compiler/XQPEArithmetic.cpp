// Translating arithmetic: each operand becomes a statement selecting one
// computed value, and a copy of the right one is folded into every branch
// of the left one with the two values combined into one.
#include <utility>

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
#include "XQPEErrors.h"
#include "XQPELog.h"
#include "XQPEOperatorNodes.h"
#include "XQPETranslate.h"

namespace {
bool isComponents(SqlResult* r) { return r && (r->classId == 30 || r->classId == 31); }
bool equalsNoCase(const TQString* text, const char* word) {
    if (!text) return false;
    const char* a = static_cast<const char*>(*text);
    for (; *a && *word; ++a, ++word)
        if ((*a | 0x20) != (*word | 0x20)) return false;
    return *a == '\0' && *word == '\0';
}

// Steps 3 to 7 of a two-operand translation: every non-empty branch of the
// left operand's statement is merged with its own copy of the right one's.
template <class Node>
SqlStatement* combineOperands(Node* node, const char* scope, const char* where, SqlContext* context,
                              PQueryEngineKYT* qe) {
    SqlStatement* leftStatement = node->leftOperand->getSql(context, qe);
    SqlStatement* rightStatement = node->rightOperand->getSql(context, qe);
    if (leftStatement->interExcept())
        vloRaiseKYT(xqpe::queryError(5004, node->leftOperand->getLeft(), node->leftOperand->getRight()),
                    xqpe::inSemantics(where));
    if (rightStatement->interExcept())
        vloRaiseKYT(xqpe::queryError(5004, node->rightOperand->getLeft(), node->rightOperand->getRight()),
                    xqpe::inSemantics(where));
    return xqpe::foldIntoBranches(scope, leftStatement, rightStatement, node, qe, true);
}

// Step 1 of a two-operand translation: two node sequences that may each
// hold several nodes have no one value to compute with.
void refuseTwoSequences(ExpressionWithOptionalSortBy* a, ExpressionWithOptionalSortBy* b, long left, long right,
                        const char* where) {
    if (a->yieldsNodes() && !a->isSingleValuedPath() && b->yieldsNodes() && !b->isSingleValuedPath())
        vloRaiseKYT(xqpe::queryError(5006, left, right), xqpe::inSemantics(where));
}

void refuseNoValues(ExpressionWithOptionalSortBy* operand, const char* where) {
    if (!operand->yieldsValues())
        vloRaiseKYT(xqpe::queryError(5007, operand->getLeft(), operand->getRight()), xqpe::inSemantics(where));
}

// Step 4 of a merge: the copy of the right operand takes the tables and
// conditions of the left operand's branch before its own.
void takeOver(SqlPrimitiveStatement* incoming, SqlPrimitiveStatement* replaced, SqlArithmeticExpression* value) {
    incoming->result = new SqlArithmeticExpressionResult(value);
    PQueryUtilKYT::PVectorPrepend(incoming->from->components, replaced->from->components);
    incoming->where = combineSqlConditions(replaced->where, incoming->where, "AND");
}

SqlArithmeticExpression* valueOf(SqlPrimitiveStatement* statement, const char* where) {
    SqlArithmeticExpression* value = statement->result ? statement->result->getExpression() : nullptr;
    if (!value) vloRaiseKYT(xqpe::internalFailure(), xqpe::inSemantics(where));
    return value;
}

// A two-operand translation: no two node sequences, both operands with
// values (checked in the order given), then the operands combined.
template <class Node>
SqlStatement* translate(Node* node, ExpressionWithOptionalSortBy* checkedFirst,
                        ExpressionWithOptionalSortBy* checkedSecond, const char* scope, const char* where,
                        SqlContext* context, PQueryEngineKYT* qe) {
    return xqpe::traced(scope, [&]() -> SqlStatement* {
        refuseTwoSequences(node->leftOperand, node->rightOperand, node->left, node->right, where);
        refuseNoValues(checkedFirst, where);
        refuseNoValues(checkedSecond, where);
        return combineOperands(node, scope, where, context, qe);
    });
}

// The values of a merge's two branches, the left operand's (replaced) and
// the right one's (incoming); a branch selecting components is refused at
// its operand, the left one checked first unless rightFirst.
template <class Node>
std::pair<SqlArithmeticExpression*, SqlArithmeticExpression*> branchValues(Node* node, SqlPrimitiveStatement* replaced,
                                                                           SqlPrimitiveStatement* incoming,
                                                                           const char* where, bool rightFirst) {
    auto refuse = [&](SqlPrimitiveStatement* branch, ExpressionWithOptionalSortBy* operand) {
        if (isComponents(branch->result))
            vloRaiseKYT(xqpe::queryError(5007, operand->getLeft(), operand->getRight()), xqpe::inSemantics(where));
    };
    if (rightFirst) refuse(incoming, node->rightOperand);
    refuse(replaced, node->leftOperand);
    if (!rightFirst) refuse(incoming, node->rightOperand);
    SqlArithmeticExpression* a = valueOf(replaced, where);
    return {a, valueOf(incoming, where)};
}
}  // namespace

SqlStatement* ArithmeticExpressionWithBinaryOperator::getSql(SqlContext* context, PQueryEngineKYT* qe) {
    static constexpr const char* SCOPE = "ARITHMETICEXPRESSIONWITHBINARYOPERATOR::GETSQL(-)";
    static constexpr const char* WHERE = "ArithmeticExpressionWithBinaryOperator::getSql";
    return translate(this, leftOperand, rightOperand, SCOPE, WHERE, context, qe);
}

void ArithmeticExpressionWithBinaryOperator::merge(SqlPrimitiveStatement* incoming, SqlPrimitiveStatement* replaced) {
    static constexpr const char* WHERE = "ArithmeticExpressionWithBinaryOperator::merge";
    if (incoming->isEmpty()) return;
    const auto [a, b] = branchValues(this, replaced, incoming, WHERE, false);
    takeOver(incoming, replaced,
             new SqlArithmeticExpressionWithBinaryOperator(new SqlParenthesizedLogicalExpression(a),
                                                           op ? new TQString(*op) : nullptr,
                                                           new SqlParenthesizedLogicalExpression(b)));
}

SqlStatement* ArithmeticTermWithBinaryOperator::getSql(SqlContext* context, PQueryEngineKYT* qe) {
    static constexpr const char* SCOPE = "ARITHMETICTERMWITHBINARYOPERATOR::GETSQL(-)";
    static constexpr const char* WHERE = "ArithmeticTermWithBinaryOperator::getSql";
    // The right operand is checked for values first.
    return translate(this, rightOperand, leftOperand, SCOPE, WHERE, context, qe);
}

void ArithmeticTermWithBinaryOperator::merge(SqlPrimitiveStatement* incoming, SqlPrimitiveStatement* replaced) {
    static constexpr const char* WHERE = "ArithmeticTermWithBinaryOperator::merge";
    if (incoming->isEmpty()) return;
    const auto [a, b] = branchValues(this, replaced, incoming, WHERE, true);
    SqlArithmeticExpression* value = nullptr;
    if (equalsNoCase(op, "mod")) {
        auto* arguments = new PVector(10, 0);
        arguments->addLast(a);
        arguments->addLast(b);
        value = new SqlFunctionInvocation(new TQString("MOD"), new SqlArithmeticExpressionList(arguments));
    } else {
        TQString* text = equalsNoCase(op, "div") ? new TQString("/") : op ? new TQString(*op) : nullptr;
        value = new SqlArithmeticTermWithBinaryOperator(new SqlParenthesizedLogicalExpression(a), text,
                                                        new SqlParenthesizedLogicalExpression(b));
    }
    takeOver(incoming, replaced, value);
}

SqlStatement* ArithmeticFactorWithUnaryOperator::getSql(SqlContext* context, PQueryEngineKYT* qe) {
    static constexpr const char* SCOPE = "ARITHMETICFACTORWITHUNARYOPERATOR::GETSQL(-)";
    static constexpr const char* WHERE = "ArithmeticFactorWithUnaryOperator::getSql";
    return xqpe::traced(SCOPE, [&]() -> SqlStatement* {
        refuseNoValues(operand, WHERE);
        SqlStatement* statement = operand->getSql(context, qe);
        if (statement->interExcept())
            vloRaiseKYT(xqpe::queryError(5004, operand->getLeft(), operand->getRight()), xqpe::inSemantics(WHERE));
        xqpe::forEachBranch(SCOPE, statement, [&](SqlParentChild* entry) {
            auto* branch = static_cast<SqlPrimitiveStatement*>(entry->child);
            if (branch->isEmpty()) return;
            if (isComponents(branch->result))
                vloRaiseKYT(xqpe::queryError(5007, operand->getLeft(), operand->getRight()), xqpe::inSemantics(WHERE));
            SqlArithmeticExpression* value = valueOf(branch, WHERE);
            branch->result = new SqlArithmeticExpressionResult(new SqlArithmeticFactorWithUnaryOperator(
                op ? new TQString(*op) : nullptr, new SqlParenthesizedLogicalExpression(value)));
        });
        return statement;
    });
}
