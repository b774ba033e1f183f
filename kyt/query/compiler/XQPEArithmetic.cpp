// Translating arithmetic: each operand becomes a statement selecting one
// computed value, and a copy of the right one is folded into every branch
// of the left one with the two values combined into one.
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
    SqlStatement* result = createEmptySqlStatement(qe);
    if (leftStatement->interExcept())
        xqpe::fail(5004, node->leftOperand->getLeft(), node->leftOperand->getRight(), where);
    if (rightStatement->interExcept())
        xqpe::fail(5004, node->rightOperand->getLeft(), node->rightOperand->getRight(), where);
    PVector* branches = leftStatement->getPrimitiveStatements();
    try {
        for (unsigned long i = 0; i < branches->size(); ++i) {
            auto* entry = static_cast<SqlParentChild*>((*branches)[i]);
            if (entry->child->isEmpty()) continue;
            QEClassInstance::checkBudget();
            result = rightStatement->deepCopy();
            entry->replaceWith(result, node);
        }
    } catch (...) {
        delete branches;
        throw;
    }
    xqpe::freeBranches(scope, branches);
    return leftStatement->classId == 5 ? result : leftStatement;
}

// Step 1 of a two-operand translation: two node sequences that may each
// hold several nodes have no one value to compute with.
void refuseTwoSequences(ExpressionWithOptionalSortBy* a, ExpressionWithOptionalSortBy* b, long left, long right,
                        const char* where) {
    if (a->yieldsNodes() && !a->isSingleValuedPath() && b->yieldsNodes() && !b->isSingleValuedPath())
        xqpe::fail(5006, left, right, where);
}

void refuseNoValues(ExpressionWithOptionalSortBy* operand, const char* where) {
    if (!operand->yieldsValues()) xqpe::fail(5007, operand->getLeft(), operand->getRight(), where);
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
    if (!value) xqpe::internalError(where);
    return value;
}
}  // namespace

SqlStatement* ArithmeticExpressionWithBinaryOperator::getSql(SqlContext* context, PQueryEngineKYT* qe) {
    static constexpr const char* SCOPE = "ARITHMETICEXPRESSIONWITHBINARYOPERATOR::GETSQL(-)";
    static constexpr const char* WHERE = "ArithmeticExpressionWithBinaryOperator::getSql";
    return xqpe::traced(SCOPE, [&]() -> SqlStatement* {
        refuseTwoSequences(leftOperand, rightOperand, left, right, WHERE);
        refuseNoValues(leftOperand, WHERE);
        refuseNoValues(rightOperand, WHERE);
        return combineOperands(this, SCOPE, WHERE, context, qe);
    });
}

void ArithmeticExpressionWithBinaryOperator::merge(SqlPrimitiveStatement* incoming, SqlPrimitiveStatement* replaced) {
    static constexpr const char* WHERE = "ArithmeticExpressionWithBinaryOperator::merge";
    if (incoming->isEmpty()) return;
    if (isComponents(replaced->result)) xqpe::fail(5007, leftOperand->getLeft(), leftOperand->getRight(), WHERE);
    if (isComponents(incoming->result)) xqpe::fail(5007, rightOperand->getLeft(), rightOperand->getRight(), WHERE);
    SqlArithmeticExpression* a = valueOf(replaced, WHERE);
    SqlArithmeticExpression* b = valueOf(incoming, WHERE);
    takeOver(incoming, replaced,
             new SqlArithmeticExpressionWithBinaryOperator(new SqlParenthesizedLogicalExpression(a),
                                                           op ? new TQString(*op) : nullptr,
                                                           new SqlParenthesizedLogicalExpression(b)));
}

SqlStatement* ArithmeticTermWithBinaryOperator::getSql(SqlContext* context, PQueryEngineKYT* qe) {
    static constexpr const char* SCOPE = "ARITHMETICTERMWITHBINARYOPERATOR::GETSQL(-)";
    static constexpr const char* WHERE = "ArithmeticTermWithBinaryOperator::getSql";
    return xqpe::traced(SCOPE, [&]() -> SqlStatement* {
        refuseTwoSequences(leftOperand, rightOperand, left, right, WHERE);
        refuseNoValues(rightOperand, WHERE);
        refuseNoValues(leftOperand, WHERE);
        return combineOperands(this, SCOPE, WHERE, context, qe);
    });
}

void ArithmeticTermWithBinaryOperator::merge(SqlPrimitiveStatement* incoming, SqlPrimitiveStatement* replaced) {
    static constexpr const char* WHERE = "ArithmeticTermWithBinaryOperator::merge";
    if (incoming->isEmpty()) return;
    if (isComponents(incoming->result)) xqpe::fail(5007, rightOperand->getLeft(), rightOperand->getRight(), WHERE);
    if (isComponents(replaced->result)) xqpe::fail(5007, leftOperand->getLeft(), leftOperand->getRight(), WHERE);
    SqlArithmeticExpression* a = valueOf(replaced, WHERE);
    SqlArithmeticExpression* b = valueOf(incoming, WHERE);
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
        if (statement->interExcept()) xqpe::fail(5004, operand->getLeft(), operand->getRight(), WHERE);
        PVector* branches = statement->getPrimitiveStatements();
        try {
            for (unsigned long i = 0; i < branches->size(); ++i) {
                auto* branch = static_cast<SqlPrimitiveStatement*>(static_cast<SqlParentChild*>((*branches)[i])->child);
                if (branch->isEmpty()) continue;
                if (isComponents(branch->result)) xqpe::fail(5007, operand->getLeft(), operand->getRight(), WHERE);
                SqlArithmeticExpression* value = valueOf(branch, WHERE);
                branch->result = new SqlArithmeticExpressionResult(new SqlArithmeticFactorWithUnaryOperator(
                    op ? new TQString(*op) : nullptr, new SqlParenthesizedLogicalExpression(value)));
            }
        } catch (...) {
            delete branches;
            throw;
        }
        xqpe::freeBranches(SCOPE, branches);
        return statement;
    });
}
