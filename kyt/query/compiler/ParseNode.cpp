#include "ParseNode.h"

#include "XQPEErrors.h"

XQPESpan::~XQPESpan() = default;

SqlStatement* ExpressionWithOptionalSortBy::getSql(SqlContext*, PQueryEngineKYT*) {
    xqpe::internalError("ExpressionWithOptionalSortBy::getSql");
}

Expression::Expression(long leftPos, long rightPos) : ExpressionWithOptionalSortBy(leftPos, rightPos) {
    classId = 37;
}

void LogicalOrSetExpression::merge(SqlPrimitiveStatement*, SqlPrimitiveStatement*) {
    xqpe::internalError("LogicalOrSetExpression::merge");
}

SqlStatement* NodeGenerator::getSql(SqlContext*, PQueryEngineKYT*) {
    xqpe::internalError("NodeGenerator::getSql");
}
