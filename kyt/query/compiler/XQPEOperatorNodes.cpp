#include "XQPEOperatorNodes.h"

#include "PLogManagerKYT.h"
#include "TQString.h"

namespace {
int is(const TQString* op, const char* keyword) { return op && equalsIgnoreCase(static_cast<const char*>(*op), keyword); }
}  // namespace

LogicalOrSetExpressionWithBinaryOperator::LogicalOrSetExpressionWithBinaryOperator(
    LogicalOrSetExpression* l, TQString* o, LogicalOrSetTerm* r, long leftPos, long rightPos)
    : LogicalOrSetExpression(leftPos, rightPos), leftOperand(l), op(o), rightOperand(r) {
    classId = 41;
    if (op && *op == "|") {
        delete op;
        op = new TQString("UNION");
    }
}
LogicalOrSetExpressionWithBinaryOperator::~LogicalOrSetExpressionWithBinaryOperator() {
    xqpeDeleteAllOwned("LOGICALORSETEXPRESSIONWITHBINARYOPERATOR::~LOGICALORSETEXPRESSIONWITHBINARYOPERATOR()", op);
}
int LogicalOrSetExpressionWithBinaryOperator::yieldsNodes() { return is(op, "or") ? 0 : 1; }
int LogicalOrSetExpressionWithBinaryOperator::yieldsValues() {
    return !is(op, "or") && leftOperand->yieldsValues() && rightOperand->yieldsValues();
}
int LogicalOrSetExpressionWithBinaryOperator::isCondition() { return is(op, "or"); }

LogicalOrSetTermWithBinaryOperator::LogicalOrSetTermWithBinaryOperator(
    LogicalOrSetTerm* l, TQString* o, LogicalOrSetPrimitive* r, long leftPos, long rightPos)
    : LogicalOrSetTerm(leftPos, rightPos), leftOperand(l), op(o), rightOperand(r) {
    classId = 42;
}
LogicalOrSetTermWithBinaryOperator::~LogicalOrSetTermWithBinaryOperator() {
    xqpeDeleteAllOwned("LOGICALORSETTERMWITHBINARYOPERATOR::~LOGICALORSETTERMWITHBINARYOPERATOR()", op);
}
int LogicalOrSetTermWithBinaryOperator::yieldsNodes() { return is(op, "and") ? 0 : 1; }
int LogicalOrSetTermWithBinaryOperator::yieldsValues() {
    return !is(op, "and") && leftOperand->yieldsValues() && rightOperand->yieldsValues();
}
int LogicalOrSetTermWithBinaryOperator::isCondition() { return is(op, "and"); }

SequencedValueWithUnaryOperator::SequencedValueWithUnaryOperator(TQString* o, SequencedValue* operandNode,
                                                                 long leftPos, long rightPos)
    : XQPECondition(leftPos, rightPos), op(o), operand(operandNode) {
    classId = 43;
}
SequencedValueWithUnaryOperator::~SequencedValueWithUnaryOperator() {
    xqpeDeleteAllOwned("SEQUENCEDVALUEWITHUNARYOPERATOR::~SEQUENCEDVALUEWITHUNARYOPERATOR()", op);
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
    if (!xqpeArithmeticYieldsNodes(a, b)) return 0;
    for (ExpressionWithOptionalSortBy* operand : {a, b})
        if (operand->yieldsNodes() && !operand->isSingleValuedPath()) return 0;
    return 1;
}

ArithmeticExpressionWithBinaryOperator::ArithmeticExpressionWithBinaryOperator(
    ArithmeticExpression* l, TQString* o, ArithmeticTerm* r, long leftPos, long rightPos)
    : ArithmeticExpression(leftPos, rightPos), leftOperand(l), op(o), rightOperand(r) {
    classId = 46;
}
ArithmeticExpressionWithBinaryOperator::~ArithmeticExpressionWithBinaryOperator() {
    xqpeDeleteAllOwned("ARITHMETICEXPRESSIONWITHBINARYOPERATOR::~ARITHMETICEXPRESSIONWITHBINARYOPERATOR()", op);
}

ArithmeticTermWithBinaryOperator::ArithmeticTermWithBinaryOperator(ArithmeticTerm* l, TQString* o,
                                                                   ArithmeticFactor* r, long leftPos,
                                                                   long rightPos)
    : ArithmeticTerm(leftPos, rightPos), leftOperand(l), op(o), rightOperand(r) {
    classId = 47;
}
ArithmeticTermWithBinaryOperator::~ArithmeticTermWithBinaryOperator() {
    xqpeDeleteAllOwned("ARITHMETICTERMWITHBINARYOPERATOR::~ARITHMETICTERMWITHBINARYOPERATOR()", op);
}

ArithmeticFactorWithUnaryOperator::ArithmeticFactorWithUnaryOperator(TQString* o, ArithmeticFactor* operandNode,
                                                                     long leftPos, long rightPos)
    : ArithmeticFactor(leftPos, rightPos), op(o), operand(operandNode) {
    classId = 48;
}
ArithmeticFactorWithUnaryOperator::~ArithmeticFactorWithUnaryOperator() {
    xqpeDeleteAllOwned("ARITHMETICFACTORWITHUNARYOPERATOR::~ARITHMETICFACTORWITHUNARYOPERATOR()", op);
}
