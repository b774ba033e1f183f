/*
 * Gives the abstract levels of the parse tree their fallback behaviour: a translation or merge
 * that a node class does not override raises the internal error under the method's name.
 */
#include "ParseNode.h"

#include "XQPEErrors.h"

XQPESpan::~XQPESpan() = default;

SqlStatement* ExpressionWithOptionalSortBy::getSql(SqlContext*, PQueryEngineKYT*) {
    vloRaiseKYT(xqpe::internalFailure(), xqpe::inSemantics("ExpressionWithOptionalSortBy::getSql"));
}

Expression::Expression(long leftPos, long rightPos) : ExpressionWithOptionalSortBy(leftPos, rightPos) {
    // A derived constructor runs later and may replace this id.
    classId = 37;
}

void LogicalOrSetExpression::merge(SqlPrimitiveStatement*, SqlPrimitiveStatement*) {
    vloRaiseKYT(xqpe::internalFailure(), xqpe::inSemantics("LogicalOrSetExpression::merge"));
}

SqlStatement* NodeGenerator::getSql(SqlContext*, PQueryEngineKYT*) {
    vloRaiseKYT(xqpe::internalFailure(), xqpe::inSemantics("NodeGenerator::getSql"));
}
