#pragma once
#include "vloexport.h"
// The operator nodes of the parse tree: set and logical operators,
// comparisons and arithmetic. Each owns its operator text as the query
// wrote it and refers to its operands without owning them.
#include "ParseNode.h"

class TQString;
class BasicExpression;
class BasicExpressionWithPredicate;
class ListConstructor;

class VLO_EXPORT LogicalOrSetExpressionWithBinaryOperator : public LogicalOrSetExpression {
public:
    // A vertical bar becomes "UNION"; the given text is then deleted.
    LogicalOrSetExpressionWithBinaryOperator(LogicalOrSetExpression* leftOperand, TQString* op,
                                             LogicalOrSetTerm* rightOperand, long leftPos, long rightPos);
    ~LogicalOrSetExpressionWithBinaryOperator() override;
    SqlStatement* getSql(SqlContext* context, PQueryEngineKYT* qe) override;
    void merge(SqlPrimitiveStatement* target, SqlPrimitiveStatement* source) override;
    int yieldsNodes() override;
    int yieldsValues() override;
    int yieldsBoolean() override { return 0; }
    int isCondition() override;
    int isSingleValuedPath() override { return 0; }

    LogicalOrSetExpression* leftOperand;
    TQString* op;
    LogicalOrSetTerm* rightOperand;
};

class VLO_EXPORT LogicalOrSetTermWithBinaryOperator : public LogicalOrSetTerm {
public:
    LogicalOrSetTermWithBinaryOperator(LogicalOrSetTerm* leftOperand, TQString* op,
                                       LogicalOrSetPrimitive* rightOperand, long leftPos, long rightPos);
    ~LogicalOrSetTermWithBinaryOperator() override;
    SqlStatement* getSql(SqlContext* context, PQueryEngineKYT* qe) override;
    void merge(SqlPrimitiveStatement* target, SqlPrimitiveStatement* source) override;
    int yieldsNodes() override;
    int yieldsValues() override;
    int yieldsBoolean() override { return 0; }
    int isCondition() override;
    int isSingleValuedPath() override { return 0; }

    LogicalOrSetTerm* leftOperand;
    TQString* op;
    LogicalOrSetPrimitive* rightOperand;
};

// The conditions: NOT and the comparisons answer only isCondition.
class VLO_EXPORT XQPECondition : public LogicalOrSetPrimitive {
public:
    int yieldsNodes() override { return 0; }
    int yieldsValues() override { return 0; }
    int yieldsBoolean() override { return 0; }
    int isCondition() override { return 1; }
    int isSingleValuedPath() override { return 0; }

protected:
    using LogicalOrSetPrimitive::LogicalOrSetPrimitive;
};

class VLO_EXPORT SequencedValueWithUnaryOperator : public XQPECondition {
public:
    SequencedValueWithUnaryOperator(TQString* op, SequencedValue* operand, long leftPos, long rightPos);
    ~SequencedValueWithUnaryOperator() override;
    SqlStatement* getSql(SqlContext* context, PQueryEngineKYT* qe) override;
    void merge(SqlPrimitiveStatement*, SqlPrimitiveStatement*) override {}

    TQString* op;
    SequencedValue* operand;
};

// The two comparison classes sit on the Comparison level of the chain.
class VLO_EXPORT XQPEComparison : public Comparison {
public:
    int yieldsNodes() override { return 0; }
    int yieldsValues() override { return 0; }
    int yieldsBoolean() override { return 0; }
    int isCondition() override { return 1; }
    int isSingleValuedPath() override { return 0; }

protected:
    using Comparison::Comparison;
};

class VLO_EXPORT ComparisonWithOperator : public XQPEComparison {
public:
    ComparisonWithOperator(ExpressionWithOptionalSortBy* leftOperand, TQString* op,
                           ExpressionWithOptionalSortBy* rightOperand, long leftPos, long rightPos);
    ComparisonWithOperator(ExpressionWithOptionalSortBy* leftOperand, TQString* op,
                           ExpressionWithOptionalSortBy* rightOperand, TQString* escape, long leftPos,
                           long rightPos);
    ~ComparisonWithOperator() override;
    SqlStatement* getSql(SqlContext* context, PQueryEngineKYT* qe) override;
    void merge(SqlPrimitiveStatement* target, SqlPrimitiveStatement* source) override;
    // On Oracle the basic text search compared equal to 1 becomes a test
    // of its value against 0.
    void rewriteForOracle();
    static ExpressionWithOptionalSortBy* stripParentheses(ExpressionWithOptionalSortBy* node);
    static BasicExpression* basicExpressionOf(BasicExpressionWithPredicate* node);
    static int isBasicTextSearchEqualsOne(ExpressionWithOptionalSortBy* a, ExpressionWithOptionalSortBy* b);
    static int allListMembersMatch(ListConstructor* list, ExpressionWithOptionalSortBy* other, int listIsSecond);
    static void setLiteralValue(ExpressionWithOptionalSortBy* node, long value);

    ExpressionWithOptionalSortBy* leftOperand;
    TQString* op;
    ExpressionWithOptionalSortBy* rightOperand;
    TQString* escape;
};

class VLO_EXPORT ComparisonWithBetween : public XQPEComparison {
public:
    ComparisonWithBetween(ExpressionWithOptionalSortBy* value, TQString* op,
                          ExpressionWithOptionalSortBy* low, ExpressionWithOptionalSortBy* high,
                          long leftPos, long rightPos);
    ~ComparisonWithBetween() override;
    SqlStatement* getSql(SqlContext* context, PQueryEngineKYT* qe) override;
    void merge(SqlPrimitiveStatement*, SqlPrimitiveStatement*) override {}

    ExpressionWithOptionalSortBy* value;
    ExpressionWithOptionalSortBy* low;
    ExpressionWithOptionalSortBy* high;
    TQString* op;
};

// What both arithmetic binary operators answer: values, and a single value
// per context node when every node-yielding operand is single-valued.
VLO_EXPORT int xqpeArithmeticYieldsNodes(ExpressionWithOptionalSortBy* a, ExpressionWithOptionalSortBy* b);
VLO_EXPORT int xqpeArithmeticSingleValued(ExpressionWithOptionalSortBy* a, ExpressionWithOptionalSortBy* b);

class VLO_EXPORT ArithmeticExpressionWithBinaryOperator : public ArithmeticExpression {
public:
    ArithmeticExpressionWithBinaryOperator(ArithmeticExpression* left, TQString* op,
                                           ArithmeticTerm* right, long leftPos, long rightPos);
    ~ArithmeticExpressionWithBinaryOperator() override;
    SqlStatement* getSql(SqlContext* context, PQueryEngineKYT* qe) override;
    void merge(SqlPrimitiveStatement* incoming, SqlPrimitiveStatement* replaced) override;
    int yieldsNodes() override { return xqpeArithmeticYieldsNodes(leftOperand, rightOperand); }
    int yieldsValues() override { return 1; }
    int yieldsBoolean() override { return 0; }
    int isCondition() override { return 0; }
    int isSingleValuedPath() override { return xqpeArithmeticSingleValued(leftOperand, rightOperand); }

    ArithmeticExpression* leftOperand;
    TQString* op;
    ArithmeticTerm* rightOperand;
};

class VLO_EXPORT ArithmeticTermWithBinaryOperator : public ArithmeticTerm {
public:
    ArithmeticTermWithBinaryOperator(ArithmeticTerm* left, TQString* op, ArithmeticFactor* right,
                                     long leftPos, long rightPos);
    ~ArithmeticTermWithBinaryOperator() override;
    SqlStatement* getSql(SqlContext* context, PQueryEngineKYT* qe) override;
    void merge(SqlPrimitiveStatement* incoming, SqlPrimitiveStatement* replaced) override;
    int yieldsNodes() override { return xqpeArithmeticYieldsNodes(leftOperand, rightOperand); }
    int yieldsValues() override { return 1; }
    int yieldsBoolean() override { return 0; }
    int isCondition() override { return 0; }
    int isSingleValuedPath() override { return xqpeArithmeticSingleValued(leftOperand, rightOperand); }

    ArithmeticTerm* leftOperand;
    TQString* op;
    ArithmeticFactor* rightOperand;
};

class VLO_EXPORT ArithmeticFactorWithUnaryOperator : public ArithmeticFactor {
public:
    ArithmeticFactorWithUnaryOperator(TQString* op, ArithmeticFactor* operand, long leftPos,
                                      long rightPos);
    ~ArithmeticFactorWithUnaryOperator() override;
    SqlStatement* getSql(SqlContext* context, PQueryEngineKYT* qe) override;
    void merge(SqlPrimitiveStatement*, SqlPrimitiveStatement*) override {}
    int yieldsNodes() override { return operand->yieldsNodes(); }
    int yieldsValues() override { return 1; }
    int yieldsBoolean() override { return 0; }
    int isCondition() override { return 0; }
    int isSingleValuedPath() override { return operand->isSingleValuedPath(); }

    TQString* op;
    ArithmeticFactor* operand;
};
