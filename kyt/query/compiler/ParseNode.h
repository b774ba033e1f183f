#pragma once
#include "vloexport.h"
// The abstract levels of the parse tree. The chain from Expression down to
// ArithmeticPrimitive follows the precedence levels of the grammar, so a
// node of a tighter level stands wherever a looser one is expected.
#include "QEClassInstance.h"
#include "XQPELog.h"

class PQueryEngineKYT;
class SqlContext;
class SqlPrimitiveStatement;
class SqlStatement;

// A parse-tree object with the positions of its text in the query.
class VLO_EXPORT XQPESpan : public QEClassInstance {
public:
    ~XQPESpan() override;
    virtual int32_t getLeft() { return left; }
    virtual int32_t getRight() { return right; }

    int32_t left;
    int32_t right;

protected:
    XQPESpan(long leftPos, long rightPos)
        : left(static_cast<int32_t>(leftPos)), right(static_cast<int32_t>(rightPos)) {}
};

class VLO_EXPORT ExpressionWithOptionalSortBy : public XQPESpan {
public:
    // The node's SQL statement tree. The context is null at the query root,
    // a plain SqlContext at the start of an absolute path and a
    // SqlRelativeContext (class id 26) wherever a table is continued. A
    // node without a translation refuses it with the internal error.
    virtual SqlStatement* getSql(SqlContext* context, PQueryEngineKYT* qe);
    virtual int yieldsNodes() = 0;
    virtual int yieldsValues() = 0;
    virtual int yieldsBoolean() = 0;
    virtual int isCondition() = 0;
    virtual int isSingleValuedPath() = 0;

protected:
    using XQPESpan::XQPESpan;
};

class VLO_EXPORT Expression : public ExpressionWithOptionalSortBy {
protected:
    Expression(long leftPos, long rightPos);
};

class VLO_EXPORT LogicalOrSetExpression : public Expression {
public:
    // Folds the statement of one operand into that of another (called back
    // through SqlParentChild::replaceWith); a node without a rule refuses it.
    virtual void merge(SqlPrimitiveStatement* target, SqlPrimitiveStatement* source);

protected:
    using Expression::Expression;
};

#define XQPE_LEVEL(Name, Base)            \
    class VLO_EXPORT Name : public Base { \
    protected:                            \
        using Base::Base;                 \
    };
XQPE_LEVEL(LogicalOrSetTerm, LogicalOrSetExpression)
XQPE_LEVEL(LogicalOrSetPrimitive, LogicalOrSetTerm)
XQPE_LEVEL(SequencedValue, LogicalOrSetPrimitive)
XQPE_LEVEL(ValueExpression, SequencedValue)
XQPE_LEVEL(Comparison, ValueExpression)
XQPE_LEVEL(ArithmeticExpression, Comparison)
XQPE_LEVEL(ArithmeticTerm, ArithmeticExpression)
XQPE_LEVEL(ArithmeticFactor, ArithmeticTerm)
XQPE_LEVEL(ArithmeticPrimitive, ArithmeticFactor)
XQPE_LEVEL(PathExpression, ArithmeticPrimitive)
XQPE_LEVEL(BasicExpression, ArithmeticPrimitive)
#undef XQPE_LEVEL

// The answers of a node to the five questions of ExpressionWithOptionalSortBy
// that do not depend on its operands, each 0 or 1: it yields nodes, values,
// a boolean; it is a condition; it is a single-valued path. A class whose
// answer to one of them depends on its operands overrides that one again.
template <class Level, int Nodes, int Values, int Boolean, int Condition, int SingleValued>
class XQPEAnswers : public Level {
public:
    int yieldsNodes() override { return Nodes; }
    int yieldsValues() override { return Values; }
    int yieldsBoolean() override { return Boolean; }
    int isCondition() override { return Condition; }
    int isSingleValuedPath() override { return SingleValued; }

protected:
    using Level::Level;
};

class VLO_EXPORT Path : public PathExpression {
public:
    virtual int endsWithAttribute() = 0;
    virtual int isPlainElementPath() = 0;

protected:
    using PathExpression::PathExpression;
};

// The node test of a path step.
class VLO_EXPORT NodeGenerator : public XQPESpan {
public:
    virtual SqlStatement* getSql(SqlContext* context, PQueryEngineKYT* qe);
    virtual int isSingleValuedStep() = 0;

protected:
    using XQPESpan::XQPESpan;
};

