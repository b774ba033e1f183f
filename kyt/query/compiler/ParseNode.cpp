#include "ParseNode.h"

#include "XQPEErrors.h"

ExpressionWithOptionalSortBy::ExpressionWithOptionalSortBy(long leftPos, long rightPos)
    : left(static_cast<int32_t>(leftPos)), right(static_cast<int32_t>(rightPos)) {}

SqlStatement* ExpressionWithOptionalSortBy::getSql(SqlContext*, PQueryEngineKYT*) {
    xqpe::internalError("ExpressionWithOptionalSortBy::getSql");
}

Expression::Expression(long leftPos, long rightPos) : ExpressionWithOptionalSortBy(leftPos, rightPos) {
    classId = 37;
}

void LogicalOrSetExpression::merge(SqlPrimitiveStatement*, SqlPrimitiveStatement*) {
    xqpe::internalError("LogicalOrSetExpression::merge");
}

NodeGenerator::NodeGenerator(long leftPos, long rightPos)
    : left(static_cast<int32_t>(leftPos)), right(static_cast<int32_t>(rightPos)) {}

SqlStatement* NodeGenerator::getSql(SqlContext*, PQueryEngineKYT*) {
    xqpe::internalError("NodeGenerator::getSql");
}
