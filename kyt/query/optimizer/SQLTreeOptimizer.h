#pragma once
// The walker every optimization pass derives from: one rewrite per class of
// SQL-tree node, each visiting the node's children in a fixed order and
// merging what they return into one collection for the node. The base
// never changes the tree; a pass overrides the rewrites of the classes it
// cares about. Every call from one rewrite to another is virtual, so an
// override is used wherever its class is reached.
#include "vloexport.h"

class ComponentTableAlias;
class OptObjCol;
class PQueryEngineKYT;
class SqlArithmeticExpression;
class SqlArithmeticExpressionList;
class SqlArithmeticExpressionResult;
class SqlArithmeticExpressionWithBinaryOperator;
class SqlArithmeticFactor;
class SqlArithmeticFactorWithUnaryOperator;
class SqlArithmeticPrimitive;
class SqlArithmeticTerm;
class SqlArithmeticTermWithBinaryOperator;
class SqlColumnReference;
class SqlComparison;
class SqlComparisonWithOperator;
class SqlComparisonWithTernaryOperator;
class SqlComponentResult;
class SqlFrom;
class SqlFunctionInvocation;
class SqlGeneralResult;
class SqlLiteral;
class SqlLogicalExpression;
class SqlLogicalExpressionWithBinaryOperator;
class SqlLogicalFallacy;
class SqlLogicalPrimitive;
class SqlLogicalPrimitiveSubQuery;
class SqlLogicalPrimitiveWithUnaryOperator;
class SqlLogicalTautology;
class SqlLogicalTerm;
class SqlLogicalTermWithBinaryOperator;
class SqlOneColResult;
class SqlParenthesizedLogicalExpression;
class SqlPrimitiveStatement;
class SqlResult;
class SqlStatement;
class SqlStatementWithOrderBy;
class SqlStatementWithSetOperator;
class SqlUnionStatement;

class VLO_EXPORT SQLTreeOptimizer {
public:
    explicit SQLTreeOptimizer(PQueryEngineKYT* engine) : _engine(engine) {}
    virtual ~SQLTreeOptimizer() = default;
    SQLTreeOptimizer(const SQLTreeOptimizer&) = delete;
    SQLTreeOptimizer& operator=(const SQLTreeOptimizer&) = delete;

    // The pass's entry: the tree to print.
    virtual SqlStatement* optimize(SqlStatement* tree, OptObjCol* state) = 0;

    // Each takes a node (null gives null) and the pass's state, handed on
    // unchanged; each returns a collection the caller owns, or null.
    virtual OptObjCol* rewrite(ComponentTableAlias* node, OptObjCol* state);
    virtual OptObjCol* rewrite(SqlGeneralResult* node, OptObjCol* state);
    virtual OptObjCol* rewrite(SqlOneColResult* node, OptObjCol* state);
    virtual OptObjCol* rewrite(SqlComponentResult* node, OptObjCol* state);
    virtual OptObjCol* rewrite(SqlArithmeticExpressionResult* node, OptObjCol* state);
    virtual OptObjCol* rewrite(SqlArithmeticExpressionList* node, OptObjCol* state);
    virtual OptObjCol* rewrite(SqlParenthesizedLogicalExpression* node, OptObjCol* state);
    virtual OptObjCol* rewrite(SqlColumnReference* node, OptObjCol* state);
    virtual OptObjCol* rewrite(SqlLiteral* node, OptObjCol* state);
    virtual OptObjCol* rewrite(SqlFunctionInvocation* node, OptObjCol* state);
    virtual OptObjCol* rewrite(SqlArithmeticFactorWithUnaryOperator* node, OptObjCol* state);
    virtual OptObjCol* rewrite(SqlArithmeticTermWithBinaryOperator* node, OptObjCol* state);
    virtual OptObjCol* rewrite(SqlArithmeticExpressionWithBinaryOperator* node, OptObjCol* state);
    virtual OptObjCol* rewrite(SqlLogicalTautology* node, OptObjCol* state);
    virtual OptObjCol* rewrite(SqlLogicalPrimitiveSubQuery* node, OptObjCol* state);
    virtual OptObjCol* rewrite(SqlComparisonWithTernaryOperator* node, OptObjCol* state);
    virtual OptObjCol* rewrite(SqlComparisonWithOperator* node, OptObjCol* state);
    virtual OptObjCol* rewrite(SqlLogicalFallacy* node, OptObjCol* state);
    virtual OptObjCol* rewrite(SqlLogicalPrimitiveWithUnaryOperator* node, OptObjCol* state);
    virtual OptObjCol* rewrite(SqlLogicalTermWithBinaryOperator* node, OptObjCol* state);
    virtual OptObjCol* rewrite(SqlLogicalExpressionWithBinaryOperator* node, OptObjCol* state);
    virtual OptObjCol* rewrite(SqlFrom* node, OptObjCol* state);
    virtual OptObjCol* rewrite(SqlUnionStatement* node, OptObjCol* state);
    virtual OptObjCol* rewrite(SqlStatementWithSetOperator* node, OptObjCol* state);
    virtual OptObjCol* rewrite(SqlStatementWithOrderBy* node, OptObjCol* state);
    virtual OptObjCol* rewrite(SqlPrimitiveStatement* node, OptObjCol* state);
    // The abstract levels dispatch on the class id, else descend one level.
    virtual OptObjCol* rewrite(SqlArithmeticPrimitive* node, OptObjCol* state);
    virtual OptObjCol* rewrite(SqlArithmeticFactor* node, OptObjCol* state);
    virtual OptObjCol* rewrite(SqlArithmeticTerm* node, OptObjCol* state);
    virtual OptObjCol* rewrite(SqlArithmeticExpression* node, OptObjCol* state);
    virtual OptObjCol* rewrite(SqlComparison* node, OptObjCol* state);
    virtual OptObjCol* rewrite(SqlLogicalPrimitive* node, OptObjCol* state);
    virtual OptObjCol* rewrite(SqlLogicalTerm* node, OptObjCol* state);
    virtual OptObjCol* rewrite(SqlLogicalExpression* node, OptObjCol* state);
    virtual OptObjCol* rewrite(SqlResult* node, OptObjCol* state);
    virtual OptObjCol* rewrite(SqlStatement* node, OptObjCol* state);

protected:
    PQueryEngineKYT* _engine;

private:
    // The walk of a node's left and right operands, their collections merged.
    template <class Node>
    OptObjCol* walkOperands(Node* node, const char* scope, OptObjCol* state);
};
