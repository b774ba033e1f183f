#pragma once
#include "vloexport.h"
// The value expressions of the SQL tree: arithmetic, column references,
// literals, function calls and conditions in parentheses. Each prints
// itself with its table aliases and, for the optimizer, without them.
#include "SqlLogicalExpression.h"

class ComponentTableAlias;
class PVector;

class VLO_EXPORT SqlArithmeticExpressionWithBinaryOperator
    : public SqlBinaryOperatorNode<SqlArithmeticExpressionWithBinaryOperator, SqlArithmeticExpression,
                                   SqlArithmeticExpression, SqlArithmeticTerm> {
public:
    static constexpr QENodeNames NAMES{
        16, "SQLARITHMETICEXPRESSIONWITHBINARYOPERATOR::~SQLARITHMETICEXPRESSIONWITHBINARYOPERATOR()", nullptr};
    using SqlBinaryOperatorNode::SqlBinaryOperatorNode;
    TQString* toString(PQueryEngineKYT* qe) override;
    TQString* toStringNoAlias(PQueryEngineKYT* qe) override;
};

class VLO_EXPORT SqlArithmeticTermWithBinaryOperator
    : public SqlBinaryOperatorNode<SqlArithmeticTermWithBinaryOperator, SqlArithmeticTerm, SqlArithmeticTerm,
                                   SqlArithmeticFactor> {
public:
    static constexpr QENodeNames NAMES{
        17, "SQLARITHMETICTERMWITHBINARYOPERATOR::~SQLARITHMETICTERMWITHBINARYOPERATOR()", nullptr};
    using SqlBinaryOperatorNode::SqlBinaryOperatorNode;
    TQString* toString(PQueryEngineKYT* qe) override;
    TQString* toStringNoAlias(PQueryEngineKYT* qe) override;
};

class VLO_EXPORT SqlArithmeticFactorWithUnaryOperator
    : public SqlUnaryOperatorNode<SqlArithmeticFactorWithUnaryOperator, SqlArithmeticFactor, SqlArithmeticPrimitive> {
public:
    static constexpr QENodeNames NAMES{
        18, "SQLARITHMETICFACTORWITHUNARYOPERATOR::~SQLARITHMETICFACTORWITHUNARYOPERATOR()", nullptr};
    using SqlUnaryOperatorNode::SqlUnaryOperatorNode;
    TQString* toString(PQueryEngineKYT* qe) override;
    TQString* toStringNoAlias(PQueryEngineKYT* qe) override;
};

class VLO_EXPORT SqlColumnReference : public SqlArithmeticPrimitive {
public:
    SqlColumnReference(ComponentTableAlias* alias, long attrID);
    SqlColumnReference(ComponentTableAlias* alias, long groupID, long attrID);
    TQString* toString(PQueryEngineKYT* qe) override;
    TQString* toStringNoAlias(PQueryEngineKYT* qe) override;
    SqlLogicalExpression* deepCopy() override;
    // Same column over equivalent aliases; the alias numbers may differ.
    virtual int32_t isEquivalent(SqlColumnReference* other);

    ComponentTableAlias* alias;
    int32_t attrID;
    int32_t groupID;
};

class VLO_EXPORT SqlLiteral : public SqlArithmeticPrimitive {
public:
    enum Kind { STRING = 0, INTEGER = 1, DECIMAL = 2, BOOLEAN = 3, NULLKIND = 4, UNQUOTED = 5 };

    SqlLiteral();
    explicit SqlLiteral(TQString* text);
    explicit SqlLiteral(long value);
    // The boolean literal; kept apart from the integer one by name.
    static SqlLiteral* boolean(int32_t value);
    ~SqlLiteral() override;
    TQString* toString(PQueryEngineKYT* qe) override;
    TQString* toStringNoAlias(PQueryEngineKYT* qe) override { return toString(qe); }
    SqlLogicalExpression* deepCopy() override;
    // The text prints as it stands: for texts the optimizer composed.
    void setUnquoted() { kind = UNQUOTED; }

    int32_t kind;
    TQString* text;
    int32_t intValue;
    double decimalValue;
    int32_t boolValue;
    int32_t doubleQuotes;
    int32_t quoted;
};

// The argument list of a function call; owns the vector, not the values.
class VLO_EXPORT SqlArithmeticExpressionList : public QEClassInstance {
public:
    explicit SqlArithmeticExpressionList(PVector* expressions);
    ~SqlArithmeticExpressionList() override;
    TQString* toString(PQueryEngineKYT* qe);
    // A new list over the same expression objects.
    SqlArithmeticExpressionList* copy();

    PVector* expressions;
};

class VLO_EXPORT SqlFunctionInvocation : public SqlArithmeticPrimitive {
public:
    // The query's text-search names become the SQL function names.
    SqlFunctionInvocation(TQString* name, SqlArithmeticExpressionList* arguments);
    ~SqlFunctionInvocation() override;
    TQString* toString(PQueryEngineKYT* qe) override;
    TQString* toStringNoAlias(PQueryEngineKYT* qe) override { return toString(qe); }
    SqlLogicalExpression* deepCopy() override;

    TQString* name;
    SqlArithmeticExpressionList* arguments;
};

class VLO_EXPORT SqlParenthesizedLogicalExpression : public SqlArithmeticPrimitive {
public:
    explicit SqlParenthesizedLogicalExpression(SqlLogicalExpression* expression);
    TQString* toString(PQueryEngineKYT* qe) override;
    // A condition has no form without aliases: refused with 5002.
    TQString* toStringNoAlias(PQueryEngineKYT* qe) override;
    SqlLogicalExpression* deepCopy() override;

    SqlLogicalExpression* expression;
};
