#pragma once
#include "vloexport.h"
// The select lists of the SQL tree and the ORDER BY clause. Outer
// statements select the five ids the result cursor builds its objects from,
// always under the same column names; SORTBY adds named computed columns.
#include "QEClassInstance.h"
#include "TQString.h"

class ComponentTableAlias;
class PQueryEngineKYT;
class SqlArithmeticExpression;

class VLO_EXPORT SqlResult : public QEClassInstance {
public:
    virtual SqlArithmeticExpression* getExpression() = 0;
    // "SELECT " and the list; a new string the caller deletes.
    virtual TQString* toString(PQueryEngineKYT* qe) = 0;
    virtual SqlResult* copy() = 0;
    virtual long isEquivalent(SqlResult* other);

protected:
    SqlResult();
};

class VLO_EXPORT SqlArithmeticExpressionResult : public SqlResult {
public:
    explicit SqlArithmeticExpressionResult(SqlArithmeticExpression* expression);
    ~SqlArithmeticExpressionResult() override;
    SqlArithmeticExpression* getExpression() override { return expression; }
    TQString* toString(PQueryEngineKYT* qe) override;
    // A copy over a copy of the expression, without a name.
    SqlResult* copy() override;
    long isEquivalent(SqlResult* other) override;

    SqlArithmeticExpression* expression;
    TQString* name;
};

class VLO_EXPORT SqlComponentResult : public SqlResult {
public:
    explicit SqlComponentResult(ComponentTableAlias* alias);
    SqlArithmeticExpression* getExpression() override { return nullptr; }
    TQString* toString(PQueryEngineKYT* qe) override;
    SqlResult* copy() override;
    long isEquivalent(SqlResult* other) override;
    TQString* getComponentName(PQueryEngineKYT* qe);

    ComponentTableAlias* alias;
    TQString aliasText;

protected:
    // The five id columns, read according to the table and how it was reached.
    TQString* _componentList(PQueryEngineKYT* qe);
};

class PVector;

class VLO_EXPORT SqlGeneralResult : public SqlComponentResult {
public:
    SqlGeneralResult(ComponentTableAlias* alias, PVector* results);
    explicit SqlGeneralResult(SqlComponentResult* componentResult);
    explicit SqlGeneralResult(SqlArithmeticExpressionResult* first);
    ~SqlGeneralResult() override;
    void addColumn(SqlArithmeticExpressionResult* column);
    // Gives a result made over a first column its table; refused once it has one.
    void addResult(SqlComponentResult* result);
    TQString* toString(PQueryEngineKYT* qe) override;
    // The same alias and the same column objects in a new list.
    SqlResult* copy() override;
    long isEquivalent(SqlResult* other) override;

    PVector* results;
};

class VLO_EXPORT SqlOneColResult : public SqlResult {
public:
    SqlOneColResult();
    SqlArithmeticExpression* getExpression() override { return nullptr; }
    TQString* toString(PQueryEngineKYT* qe) override;
    SqlResult* copy() override;
};

class VLO_EXPORT SqlOrderBySpec : public QEClassInstance {
public:
    // Takes "ascending" or "descending" (any case) over and frees it.
    SqlOrderBySpec(SqlArithmeticExpressionResult* column, TQString* word);
    explicit SqlOrderBySpec(SqlArithmeticExpressionResult* column);
    ~SqlOrderBySpec() override;
    TQString* toString(PQueryEngineKYT* qe);

    SqlArithmeticExpressionResult* column;
    TQString* direction;
};

class VLO_EXPORT SqlOrderBy : public QEClassInstance {
public:
    SqlOrderBy();
    explicit SqlOrderBy(PVector* specs);
    explicit SqlOrderBy(SqlOrderBySpec* first);
    ~SqlOrderBy() override;
    void addSpec(SqlOrderBySpec* orderBySpec);
    // " ORDER BY " and the items, or null when there is none.
    TQString* toString(PQueryEngineKYT* qe);
    SqlOrderBy* copy();

    PVector* specs;
};
