/*
 * Holds the parts of the operator nodes that are not templates: the keyword test, the constructors
 * and destructors of the comparisons, and the answers shared by both arithmetic operators. The
 * destructors free the operator and escape texts but leave the operands alone.
 */
#include "XQPEOperatorNodes.h"

#include "PLogManagerKYT.h"
#include "TQString.h"

int xqpeIsKeyword(const TQString* op, const char* keyword) {
    return op && equalsIgnoreCase(static_cast<const char*>(*op), keyword);
}

LogicalOrSetExpressionWithBinaryOperator::LogicalOrSetExpressionWithBinaryOperator(
    LogicalOrSetExpression* l, TQString* o, LogicalOrSetTerm* r, long leftPos, long rightPos)
    : XQPELogicalOperator(l, o, r, leftPos, rightPos) {
    // The base constructor has already stored the text in op, so the member is replaced here and
    // the destructor later frees the new text.
    if (op && *op == "|") {
        delete op;
        op = new TQString("UNION");
    }
}

ComparisonWithOperator::ComparisonWithOperator(ExpressionWithOptionalSortBy* l, TQString* o,
                                               ExpressionWithOptionalSortBy* r, long leftPos, long rightPos)
    : ComparisonWithOperator(l, o, r, nullptr, leftPos, rightPos) {}
ComparisonWithOperator::ComparisonWithOperator(ExpressionWithOptionalSortBy* l, TQString* o,
                                               ExpressionWithOptionalSortBy* r, TQString* e,
                                               long leftPos, long rightPos)
    : XQPEComparison(leftPos, rightPos), leftOperand(l), op(o), rightOperand(r), escape(e) {
    classId = 44;
}
ComparisonWithOperator::~ComparisonWithOperator() {
    xqpeDeleteAllOwned("COMPARISONWITHOPERATOR::~COMPARISONWITHOPERATOR()", op, escape);
}

ComparisonWithBetween::ComparisonWithBetween(ExpressionWithOptionalSortBy* v, TQString* o,
                                             ExpressionWithOptionalSortBy* lo,
                                             ExpressionWithOptionalSortBy* hi, long leftPos, long rightPos)
    : XQPEComparison(leftPos, rightPos), value(v), low(lo), high(hi), op(o) {
    classId = 45;
}
ComparisonWithBetween::~ComparisonWithBetween() {
    xqpeDeleteAllOwned("COMPARISONWITHBETWEEN::~COMPARISONWITHBETWEEN()", op);
}

int xqpeArithmeticYieldsNodes(ExpressionWithOptionalSortBy* a, ExpressionWithOptionalSortBy* b) {
    return a->yieldsNodes() || b->yieldsNodes();
}
int xqpeArithmeticSingleValued(ExpressionWithOptionalSortBy* a, ExpressionWithOptionalSortBy* b) {
    // Arithmetic without nodes, such as 1 + 2, answers no here, although it has just one value.
    if (!xqpeArithmeticYieldsNodes(a, b)) return 0;
    // Operands that yield no nodes are skipped: a path plus 1 is single-valued exactly when the
    // path is.
    for (ExpressionWithOptionalSortBy* operand : {a, b})
        if (operand->yieldsNodes() && !operand->isSingleValuedPath()) return 0;
    return 1;
}
