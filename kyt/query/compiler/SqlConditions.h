#pragma once
#include "vloexport.h"
// The WHERE conditions of the SQL tree. Operator texts print as stored
// (only "!=" becomes "<>"), and no node adds parentheses: a creator that
// needs them wraps the operand in SqlParenthesizedLogicalExpression.
#include "SqlLogicalExpression.h"

class SqlStatement;

class VLO_EXPORT SqlLogicalExpressionWithBinaryOperator : public SqlLogicalExpression {
public:
    SqlLogicalExpressionWithBinaryOperator(SqlLogicalExpression* left, TQString* op, SqlLogicalTerm* right);
    ~SqlLogicalExpressionWithBinaryOperator() override;
    TQString* toString(PQueryEngineKYT* qe) override;
    SqlLogicalExpression* deepCopy() override;

    SqlLogicalExpression* left;
    TQString* op;
    SqlLogicalTerm* right;
};

class VLO_EXPORT SqlLogicalTermWithBinaryOperator : public SqlLogicalTerm {
public:
    SqlLogicalTermWithBinaryOperator(SqlLogicalTerm* left, TQString* op, SqlLogicalPrimitive* right);
    ~SqlLogicalTermWithBinaryOperator() override;
    TQString* toString(PQueryEngineKYT* qe) override;
    SqlLogicalExpression* deepCopy() override;

    SqlLogicalTerm* left;
    TQString* op;
    SqlLogicalPrimitive* right;
};

class VLO_EXPORT SqlLogicalPrimitiveWithUnaryOperator : public SqlLogicalPrimitive {
public:
    SqlLogicalPrimitiveWithUnaryOperator(TQString* op, SqlLogicalPrimitive* operand);
    ~SqlLogicalPrimitiveWithUnaryOperator() override;
    TQString* toString(PQueryEngineKYT* qe) override;
    SqlLogicalExpression* deepCopy() override;

    TQString* op;
    SqlLogicalPrimitive* operand;
};

class VLO_EXPORT SqlLogicalPrimitiveSubQuery : public SqlLogicalPrimitive {
public:
    SqlLogicalPrimitiveSubQuery(TQString* op, SqlStatement* subQuery);
    ~SqlLogicalPrimitiveSubQuery() override;
    TQString* toString(PQueryEngineKYT* qe) override;
    SqlLogicalExpression* deepCopy() override;

    TQString* op;
    SqlStatement* subQuery;
};

class VLO_EXPORT SqlComparisonWithOperator : public SqlComparison {
public:
    SqlComparisonWithOperator(SqlComparison* left, TQString* op, SqlArithmeticExpression* right, TQString* escape);
    ~SqlComparisonWithOperator() override;
    TQString* toString(PQueryEngineKYT* qe) override;
    SqlLogicalExpression* deepCopy() override;
    // The operator as SQL writes it: "<>" for "!=".
    TQString* sqlOperator();

    SqlComparison* left;
    TQString* op;
    SqlArithmeticExpression* right;
    TQString* escape;
};

class VLO_EXPORT SqlComparisonWithTernaryOperator : public SqlComparison {
public:
    SqlComparisonWithTernaryOperator(SqlComparison* first, TQString* op, SqlArithmeticExpression* second,
                                     SqlArithmeticExpression* third);
    ~SqlComparisonWithTernaryOperator() override;
    TQString* toString(PQueryEngineKYT* qe) override;
    SqlLogicalExpression* deepCopy() override;

    SqlComparison* first;
    TQString* op;
    SqlArithmeticExpression* third;
    SqlArithmeticExpression* second;
};

class VLO_EXPORT SqlLogicalTautology : public SqlComparison {
public:
    SqlLogicalTautology();
    TQString* toString(PQueryEngineKYT* qe) override;
    SqlLogicalExpression* deepCopy() override;
};

class VLO_EXPORT SqlLogicalFallacy : public SqlComparison {
public:
    SqlLogicalFallacy();
    TQString* toString(PQueryEngineKYT* qe) override;
    SqlLogicalExpression* deepCopy() override;
};
