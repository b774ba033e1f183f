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

// The operator nodes with two operands: the operands referred to, the
// operator text owned. Self gives its NAMES (class id, destructor scope).
template <class Self, class Level, class Left, class Right>
class XQPEBinaryOperator : public Level {
public:
    XQPEBinaryOperator(Left* leftOperand_, TQString* op_, Right* rightOperand_, long leftPos, long rightPos)
        : Level(leftPos, rightPos), leftOperand(leftOperand_), op(op_), rightOperand(rightOperand_) {
        this->classId = Self::NAMES.classId;
    }
    ~XQPEBinaryOperator() override { xqpeDeleteAllOwned(Self::NAMES.destructor, op); }

    Left* leftOperand;
    TQString* op;
    Right* rightOperand;
};

// One operand under an operator text it owns.
template <class Self, class Level, class Operand>
class XQPEUnaryOperator : public Level {
public:
    XQPEUnaryOperator(TQString* op_, Operand* operand_, long leftPos, long rightPos)
        : Level(leftPos, rightPos), op(op_), operand(operand_) {
        this->classId = Self::NAMES.classId;
    }
    ~XQPEUnaryOperator() override { xqpeDeleteAllOwned(Self::NAMES.destructor, op); }

    TQString* op;
    Operand* operand;
};

// Whether op is the keyword, in any case; no for a null op.
VLO_EXPORT int xqpeIsKeyword(const TQString* op, const char* keyword);

// The set operators and, under their keyword (Self::KEYWORD, "or" or
// "and"), the logical one: a condition under the keyword, else a node
// sequence yielding values when both operands do.
template <class Self, class Level, class Left, class Right>
class XQPELogicalOperator : public XQPEBinaryOperator<Self, XQPEAnswers<Level, 0, 0, 0, 0, 0>, Left, Right> {
public:
    using XQPEBinaryOperator<Self, XQPEAnswers<Level, 0, 0, 0, 0, 0>, Left, Right>::XQPEBinaryOperator;
    int yieldsNodes() override { return logical() ? 0 : 1; }
    int yieldsValues() override {
        return !logical() && this->leftOperand->yieldsValues() && this->rightOperand->yieldsValues();
    }
    int isCondition() override { return logical(); }

private:
    int logical() { return xqpeIsKeyword(this->op, Self::KEYWORD); }
};

class VLO_EXPORT LogicalOrSetExpressionWithBinaryOperator
    : public XQPELogicalOperator<LogicalOrSetExpressionWithBinaryOperator, LogicalOrSetExpression,
                                 LogicalOrSetExpression, LogicalOrSetTerm> {
public:
    static constexpr QENodeNames NAMES{
        41, "LOGICALORSETEXPRESSIONWITHBINARYOPERATOR::~LOGICALORSETEXPRESSIONWITHBINARYOPERATOR()", nullptr};
    static constexpr const char* KEYWORD = "or";
    // A vertical bar becomes "UNION"; the given text is then deleted.
    LogicalOrSetExpressionWithBinaryOperator(LogicalOrSetExpression* leftOperand, TQString* op,
                                             LogicalOrSetTerm* rightOperand, long leftPos, long rightPos);
    SqlStatement* getSql(SqlContext* context, PQueryEngineKYT* qe) override;
    void merge(SqlPrimitiveStatement* target, SqlPrimitiveStatement* source) override;
};

class VLO_EXPORT LogicalOrSetTermWithBinaryOperator
    : public XQPELogicalOperator<LogicalOrSetTermWithBinaryOperator, LogicalOrSetTerm, LogicalOrSetTerm,
                                 LogicalOrSetPrimitive> {
public:
    static constexpr QENodeNames NAMES{
        42, "LOGICALORSETTERMWITHBINARYOPERATOR::~LOGICALORSETTERMWITHBINARYOPERATOR()", nullptr};
    static constexpr const char* KEYWORD = "and";
    using XQPELogicalOperator::XQPELogicalOperator;
    SqlStatement* getSql(SqlContext* context, PQueryEngineKYT* qe) override;
    void merge(SqlPrimitiveStatement* target, SqlPrimitiveStatement* source) override;
};

// The conditions: NOT and the comparisons answer only isCondition, on
// whichever level of the chain they sit.
template <class Level>
using XQPEConditionOn = XQPEAnswers<Level, 0, 0, 0, 1, 0>;

class VLO_EXPORT XQPECondition : public XQPEConditionOn<LogicalOrSetPrimitive> {
protected:
    using XQPEAnswers::XQPEAnswers;
};

class VLO_EXPORT SequencedValueWithUnaryOperator
    : public XQPEUnaryOperator<SequencedValueWithUnaryOperator, XQPECondition, SequencedValue> {
public:
    static constexpr QENodeNames NAMES{
        43, "SEQUENCEDVALUEWITHUNARYOPERATOR::~SEQUENCEDVALUEWITHUNARYOPERATOR()", nullptr};
    using XQPEUnaryOperator::XQPEUnaryOperator;
    SqlStatement* getSql(SqlContext* context, PQueryEngineKYT* qe) override;
    void merge(SqlPrimitiveStatement*, SqlPrimitiveStatement*) override {}
};

// The two comparison classes sit on the Comparison level of the chain.
class VLO_EXPORT XQPEComparison : public XQPEConditionOn<Comparison> {
protected:
    using XQPEAnswers::XQPEAnswers;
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

// Both arithmetic binary operators yield values; nodes when an operand does.
template <class Self, class Level, class Left, class Right>
class XQPEArithmeticOperator : public XQPEBinaryOperator<Self, XQPEAnswers<Level, 0, 1, 0, 0, 0>, Left, Right> {
public:
    using XQPEBinaryOperator<Self, XQPEAnswers<Level, 0, 1, 0, 0, 0>, Left, Right>::XQPEBinaryOperator;
    int yieldsNodes() override { return xqpeArithmeticYieldsNodes(this->leftOperand, this->rightOperand); }
    int isSingleValuedPath() override { return xqpeArithmeticSingleValued(this->leftOperand, this->rightOperand); }
};

class VLO_EXPORT ArithmeticExpressionWithBinaryOperator
    : public XQPEArithmeticOperator<ArithmeticExpressionWithBinaryOperator, ArithmeticExpression,
                                    ArithmeticExpression, ArithmeticTerm> {
public:
    static constexpr QENodeNames NAMES{
        46, "ARITHMETICEXPRESSIONWITHBINARYOPERATOR::~ARITHMETICEXPRESSIONWITHBINARYOPERATOR()", nullptr};
    using XQPEArithmeticOperator::XQPEArithmeticOperator;
    SqlStatement* getSql(SqlContext* context, PQueryEngineKYT* qe) override;
    void merge(SqlPrimitiveStatement* incoming, SqlPrimitiveStatement* replaced) override;
};

class VLO_EXPORT ArithmeticTermWithBinaryOperator
    : public XQPEArithmeticOperator<ArithmeticTermWithBinaryOperator, ArithmeticTerm, ArithmeticTerm,
                                    ArithmeticFactor> {
public:
    static constexpr QENodeNames NAMES{
        47, "ARITHMETICTERMWITHBINARYOPERATOR::~ARITHMETICTERMWITHBINARYOPERATOR()", nullptr};
    using XQPEArithmeticOperator::XQPEArithmeticOperator;
    SqlStatement* getSql(SqlContext* context, PQueryEngineKYT* qe) override;
    void merge(SqlPrimitiveStatement* incoming, SqlPrimitiveStatement* replaced) override;
};

class VLO_EXPORT ArithmeticFactorWithUnaryOperator
    : public XQPEUnaryOperator<ArithmeticFactorWithUnaryOperator, XQPEAnswers<ArithmeticFactor, 0, 1, 0, 0, 0>,
                               ArithmeticFactor> {
public:
    static constexpr QENodeNames NAMES{
        48, "ARITHMETICFACTORWITHUNARYOPERATOR::~ARITHMETICFACTORWITHUNARYOPERATOR()", nullptr};
    using XQPEUnaryOperator::XQPEUnaryOperator;
    SqlStatement* getSql(SqlContext* context, PQueryEngineKYT* qe) override;
    void merge(SqlPrimitiveStatement*, SqlPrimitiveStatement*) override {}
    int yieldsNodes() override { return operand->yieldsNodes(); }
    int isSingleValuedPath() override { return operand->isSingleValuedPath(); }
};
