#pragma once
#include "vloexport.h"
// The basic expressions of the parse tree (literals, lists, function calls,
// parentheses, the dot), the root with its sort keys, and the lists that
// hold arguments and list items.
#include "ParseNode.h"

class PVector;
class TQString;
class SqlContext;

// A list of expression nodes in source order; owns the vector, not the nodes.
class VLO_EXPORT ExpressionList : public XQPESpan {
public:
    ExpressionList(PVector* expressions, long leftPos, long rightPos);
    ~ExpressionList() override;
    // Appends a node; the list's right position becomes the node's.
    void addExpression(ExpressionWithOptionalSortBy* expression, long rightPos);
    // Appends a node; the first one appended sets the left position.
    void append(ExpressionWithOptionalSortBy* expression, long leftPos, long rightPos);

    PVector* expressions;
};

class VLO_EXPORT ListContent : public XQPESpan {
public:
    ListContent(PVector* items, long leftPos, long rightPos);
    ~ListContent() override;
    // The items joined by UNION, left-deep; the empty statement for none.
    SqlStatement* getSql(SqlContext* context, PQueryEngineKYT* qe);
    long isSingleValued();

    PVector* items;
};

class VLO_EXPORT ParenthesizedExpression : public BasicExpression {
public:
    ParenthesizedExpression(ExpressionWithOptionalSortBy* expression, long leftPos, long rightPos);
    SqlStatement* getSql(SqlContext* context, PQueryEngineKYT* qe) override;
    void merge(SqlPrimitiveStatement*, SqlPrimitiveStatement*) override {}
    int yieldsNodes() override { return expression->yieldsNodes(); }
    int yieldsValues() override { return expression->yieldsValues(); }
    int yieldsBoolean() override { return expression->yieldsBoolean(); }
    int isCondition() override { return expression->isCondition(); }
    int isSingleValuedPath() override { return expression->isSingleValuedPath(); }

    ExpressionWithOptionalSortBy* expression;
};

class VLO_EXPORT Dot : public XQPEAnswers<BasicExpression, 1, 0, 0, 0, 1> {
public:
    Dot(long leftPos, long rightPos);
    SqlStatement* getSql(SqlContext* context, PQueryEngineKYT* qe) override;
    void merge(SqlPrimitiveStatement*, SqlPrimitiveStatement*) override {}
};

class VLO_EXPORT ListConstructor : public XQPEAnswers<BasicExpression, 1, 0, 0, 0, 0> {
public:
    ListConstructor(ListContent* content, long leftPos, long rightPos);
    SqlStatement* getSql(SqlContext* context, PQueryEngineKYT* qe) override;
    void merge(SqlPrimitiveStatement*, SqlPrimitiveStatement*) override {}
    int isSingleValuedPath() override;

    ListContent* content;
};

class VLO_EXPORT FunctionInvocation : public BasicExpression {
public:
    FunctionInvocation(TQString* name, ExpressionList* arguments, long leftPos, long rightPos);
    ~FunctionInvocation() override;
    SqlStatement* getSql(SqlContext* context, PQueryEngineKYT* qe) override;
    void merge(SqlPrimitiveStatement* first, SqlPrimitiveStatement* second) override;
    // Whether a node may stand as a function argument.
    static int checkArgument(QEClassInstance* node);
    int yieldsNodes() override;
    int yieldsValues() override { return !_isPredicateFunction(); }
    int yieldsBoolean() override { return _isPredicateFunction(); }
    int isCondition() override { return 0; }
    int isSingleValuedPath() override;

    TQString* name;
    ExpressionList* arguments;
    // 1 for a call the translation builds itself (BETWEEN, date and time
    // literals), whose name is not the query's.
    int32_t builtByTranslation;

private:
    int _isPredicateFunction();
    SqlStatement* _latestVersion(SqlContext* context, PQueryEngineKYT* qe);
};

class VLO_EXPORT Literal : public XQPEAnswers<BasicExpression, 0, 0, 0, 0, 0> {
public:
    enum Kind { STRING = 0, INTEGER = 1, DECIMAL = 2, BOOLEAN = 3, NULLKIND = 4 };

    Literal(long leftPos, long rightPos);
    Literal(TQString* text, long leftPos, long rightPos);
    Literal(long value, long leftPos, long rightPos);
    Literal(double value, long leftPos, long rightPos);
    Literal(bool value, long leftPos, long rightPos);
    ~Literal() override;
    SqlStatement* getSql(SqlContext* context, PQueryEngineKYT* qe) override;
    void merge(SqlPrimitiveStatement*, SqlPrimitiveStatement*) override {}
    int yieldsValues() override { return kind <= DECIMAL; }
    int yieldsBoolean() override { return kind == BOOLEAN; }

    virtual Literal* checkDatetimeType(long type);
    virtual Literal* clearDatetimeType();
    virtual int hasDatetimeType() { return datetimeType != -2; }

    int32_t kind;
    TQString* text;
    int32_t intValue;
    double doubleValue;
    int32_t boolValue;
    int32_t doubleQuotes;
    int16_t datetimeType;
};

// The literal list of IN and NOT IN; keeps the class id of Literal.
class VLO_EXPORT InLiteralExpressions : public Literal {
public:
    InLiteralExpressions(ExpressionList* list, long leftPos, long rightPos);
    SqlStatement* getSql(SqlContext* context, PQueryEngineKYT* qe) override;
    // The literal of a list item, or null.
    Literal* getLiteral(ExpressionWithOptionalSortBy* item);
    TQString getFinalString(Literal* literal, SqlContext* context, PQueryEngineKYT* qe);
    Literal* checkDatetimeType(long type) override;
    Literal* clearDatetimeType() override;

    ExpressionList* list;
};

class VLO_EXPORT SortSpec : public XQPESpan {
public:
    SortSpec(ExpressionWithOptionalSortBy* key, TQString* direction, long leftPos, long rightPos);
    SortSpec(ExpressionWithOptionalSortBy* key, long leftPos, long rightPos);
    ~SortSpec() override;

    ExpressionWithOptionalSortBy* key;
    TQString* direction;
};

class VLO_EXPORT SortSpecList : public XQPESpan {
public:
    SortSpecList(PVector* sortSpecs, long leftPos, long rightPos);
    ~SortSpecList() override;
    void addSortSpec(SortSpec* sortSpec, long leftPos, long rightPos);

    PVector* sortSpecs;
};

class VLO_EXPORT ExpressionWithSortBy : public XQPEAnswers<ExpressionWithOptionalSortBy, 1, 0, 0, 0, 0> {
public:
    ExpressionWithSortBy(Expression* expression, SortSpecList* sortSpecs, long leftPos, long rightPos);
    // The query's statement with one computed column per sort key in every
    // branch, under an ORDER BY of those columns; an empty statement as it is.
    SqlStatement* getSql(SqlContext* context, PQueryEngineKYT* qe) override;
    int isSingleValuedPath() override;

    Expression* logicalOrSetExpression;
    SortSpecList* sortSpecs;
};
