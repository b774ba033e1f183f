#pragma once
#include "vloexport.h"
// The top of the SQL tree: one SELECT, two statements under a set
// operator, a statement with ORDER BY, or the optimizer's union. Each
// prints itself for the database of the engine and answers the questions
// the translations ask while they fold operand statements together.
#include "QEClassInstance.h"

class LogicalOrSetExpression;
class PQueryEngineKYT;
class SqlFrom;
class SqlLogicalExpression;
class SqlOrderBy;
class SqlResult;
class SqlStatementContainer;
class SqlStatementWithSetOperator;
class TQString;

class VLO_EXPORT SqlStatement : public QEClassInstance {
public:
    SqlStatement();
    // New strings the caller deletes; orderByString may answer null.
    virtual TQString* toString(PQueryEngineKYT* qe) = 0;
    virtual TQString* orderByString(PQueryEngineKYT* qe) = 0;
    // Folds the primitive statement source into every leaf by the rule of
    // the operator node.
    virtual void merge(SqlStatement* source, LogicalOrSetExpression* operatorNode) = 0;
    virtual long interExcept() = 0;
    // A new vector of new SqlParentChild entries, one per leaf, left to right.
    virtual PVector* getPrimitiveStatements() = 0;
    virtual SqlStatement* deepCopy() = 0;
    virtual long emptyFrom() = 0;
    virtual void setResult() = 0;
    virtual long componentResult(PQueryEngineKYT* qe) = 0;
    // A new vector of new longs, -214 alone meaning every item type.
    virtual PVector* getResultItemTypes(PQueryEngineKYT* qe) = 0;
    // 1 when the statement yields no row by construction.
    virtual long isEmpty();

    long getGroupIndex() { return groupIndex; }
    void setGroupIndex(long index) { groupIndex = static_cast<int32_t>(index); }

    int32_t groupIndex;
};

// The questions of SqlStatement, declared alike by each statement class.
#define VLO_SQL_STATEMENT_OVERRIDES \
    TQString* toString(PQueryEngineKYT* qe) override; \
    TQString* orderByString(PQueryEngineKYT* qe) override; \
    void merge(SqlStatement* source, LogicalOrSetExpression* operatorNode) override; \
    long interExcept() override; \
    PVector* getPrimitiveStatements() override; \
    SqlStatement* deepCopy() override; \
    long emptyFrom() override; \
    void setResult() override; \
    long componentResult(PQueryEngineKYT* qe) override; \
    PVector* getResultItemTypes(PQueryEngineKYT* qe) override;

class VLO_EXPORT SqlStatementWithOrderBy : public SqlStatement {
public:
    SqlStatementWithOrderBy(SqlStatement* statement, SqlOrderBy* orderBy);
    VLO_SQL_STATEMENT_OVERRIDES

    SqlStatement* statement;
    SqlOrderBy* orderBy;
};

class VLO_EXPORT SqlStatementWithSetOperator : public SqlStatement {
public:
    // Takes the operator text over.
    SqlStatementWithSetOperator(SqlStatement* left, TQString* setOperator, SqlStatement* right);
    ~SqlStatementWithSetOperator() override;
    VLO_SQL_STATEMENT_OVERRIDES
    long isEmpty() override;

    SqlStatement* right;
    SqlStatement* left;
    TQString* setOperator;
};

class VLO_EXPORT SqlUnionStatement : public SqlStatement {
public:
    enum ContentType { SINGLE_STMT = 0, GROUP_STMT = 1, NO_STMT = 2 };

    SqlUnionStatement();
    ~SqlUnionStatement() override;
    // merge: only the optimizer builds unions, after translation: refused.
    VLO_SQL_STATEMENT_OVERRIDES
    long isEmpty() override;

    void setSingleStatements(PVector* statements, long owned);
    void setStatementGroups(PVector* groups, long owned);
    unsigned long getNumObjects();
    SqlStatementContainer* getObjectAtPosition(unsigned long pos);
    long getContentType() { return contentType; }

    int32_t contentType;
    PVector* contents;
    int32_t ownsContents;

private:
    void setStatements(PVector* contents, long owned, long contentType);
    void deleteContents();
    // The statement the i-th single-statement entry wraps.
    SqlStatement* _statementAt(unsigned long i);
};

class VLO_EXPORT SqlPrimitiveStatement : public SqlStatement {
public:
    SqlPrimitiveStatement(SqlResult* result, SqlFrom* from, SqlLogicalExpression* where, long joinedWithContext);
    VLO_SQL_STATEMENT_OVERRIDES
    long isEmpty() override;

    SqlResult* result;
    SqlFrom* from;
    SqlLogicalExpression* where;
    int32_t joinedWithContext;
};

// One leaf of a statement tree and where it hangs, so a translation can put
// a merged statement in its place.
class VLO_EXPORT SqlParentChild : public QEClassInstance {
public:
    SqlParentChild(SqlStatement* child, SqlStatementWithSetOperator* parent, long isLeft);
    void replaceWith(SqlStatement* replacement, LogicalOrSetExpression* operatorNode);

    SqlStatement* child;
    SqlStatementWithSetOperator* parent;
    int32_t isLeft;
};

// The statement that matches nothing: the one-row table under WHERE 1 = 2.
VLO_EXPORT SqlPrimitiveStatement* createEmptySqlStatement(PQueryEngineKYT* qe);
