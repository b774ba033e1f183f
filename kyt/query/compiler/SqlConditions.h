/*
 * Declares the nodes a condition is built from, each deriving from the grammar level at which it
 * may stand. Operands are typed by level too, so C++ itself refuses a looser condition where a
 * tighter one is required. The operator nodes inherit their constructors from shared templates and
 * supply a NAMES entry, while the other nodes declare their own constructors and copies.
 */
#pragma once
#include "vloexport.h"
// The WHERE conditions of the SQL tree. Operator texts print as stored
// (only "!=" becomes "<>"), and no node adds parentheses: a creator that
// needs them wraps the operand in SqlParenthesizedLogicalExpression.
#include "SqlLogicalExpression.h"

class SqlStatement;

// The left operand is of this same level and the right one of the next tighter level, so a chain
// of a, b and c nests as ((a op b) op c) and prints in that order without parentheses.
class VLO_EXPORT SqlLogicalExpressionWithBinaryOperator
    : public SqlBinaryOperatorNode<SqlLogicalExpressionWithBinaryOperator, SqlLogicalExpression, SqlLogicalExpression,
                                   SqlLogicalTerm> {
public:
    // The id must differ from the values of SqlNodeClass and from the ids of the other operator
    // nodes, since the optimizer tells nodes apart by it.
    static constexpr QENodeNames NAMES{
        6, "SQLLOGICALEXPRESSIONWITHBINARYOPERATOR::~SQLLOGICALEXPRESSIONWITHBINARYOPERATOR()",
        "SQLLOGICALEXPRESSIONWITHBINARYOPERATOR::DEEPCOPY()"};
    using SqlBinaryOperatorNode::SqlBinaryOperatorNode;
    TQString* toString(PQueryEngineKYT* qe) override;
};

class VLO_EXPORT SqlLogicalTermWithBinaryOperator
    : public SqlBinaryOperatorNode<SqlLogicalTermWithBinaryOperator, SqlLogicalTerm, SqlLogicalTerm,
                                   SqlLogicalPrimitive> {
public:
    static constexpr QENodeNames NAMES{8, "SQLLOGICALTERMWITHBINARYOPERATOR::~SQLLOGICALTERMWITHBINARYOPERATOR()",
                                            "SQLLOGICALTERMWITHBINARYOPERATOR::DEEPCOPY()"};
    using SqlBinaryOperatorNode::SqlBinaryOperatorNode;
    TQString* toString(PQueryEngineKYT* qe) override;
};

class VLO_EXPORT SqlLogicalPrimitiveWithUnaryOperator
    : public SqlUnaryOperatorNode<SqlLogicalPrimitiveWithUnaryOperator, SqlLogicalPrimitive, SqlLogicalPrimitive> {
public:
    static constexpr QENodeNames NAMES{
        10, "SQLLOGICALPRIMITIVEWITHUNARYOPERATOR::~SQLLOGICALPRIMITIVEWITHUNARYOPERATOR()",
        "SQLLOGICALPRIMITIVEWITHUNARYOPERATOR::DEEPCOPY()"};
    using SqlUnaryOperatorNode::SqlUnaryOperatorNode;
    TQString* toString(PQueryEngineKYT* qe) override;
};

class VLO_EXPORT SqlLogicalPrimitiveSubQuery : public SqlLogicalPrimitive {
public:
    SqlLogicalPrimitiveSubQuery(TQString* op, SqlStatement* subQuery);
    ~SqlLogicalPrimitiveSubQuery() override;
    TQString* toString(PQueryEngineKYT* qe) override;
    SqlLogicalExpression* deepCopy() override;

    // Given up in this node's destructor, so two nodes must not share one string. The subquery is
    // not deleted there.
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
    // Null when the comparison has no ESCAPE part.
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
    // Declared ahead of second, so the constructor's initializer list follows this order, while
    // its parameters run first, op, second, third.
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
