#pragma once
#include <memory>

#include "TQAny.h"
#include "tqQuery.h"
#include "tqQueryBase.h"
#include "vloexport.h"

class TQCQExpr;
class tqDatastore;
class tqQuery;
class tqResultSetCursor;

// The execution state the concrete query classes share, and the one
// implementation of their six operations: the held cursor, the prepared and
// results-taken marks, the status, the number of results, the expression
// and the last collection built by result().
//
// Copies of a query share its expression through one shared holder, so the
// expression is deleted exactly once, with the last query that holds it,
// and only when the query class owns it. Nothing of the execution state is
// copied.
class VLO_EXPORT PQueryExecution {
public:
    // `className` names the query class in errors; `ownsExpression` and
    // `retainsResult` are the class's choices.
    PQueryExecution(const char* className, TQCQExpr* expression, bool ownsExpression, bool retainsResult);
    PQueryExecution(const PQueryExecution& other);
    virtual ~PQueryExecution();

    void prepare(tqQuery& query, const TQNVPair* options);
    void execute(tqQuery& query, const TQNVPair* options);
    TQQueryStatus status() const;
    TQAny result(tqQuery& query, int release);
    tqResultSetCursor* resultSetCursor();
    unsigned long numberOfResults() const;

private:
    PQueryExecution& operator=(const PQueryExecution&) = delete;

    // The datastore, refused with 303 when the query has none.
    tqDatastore* _datastoreOf(tqQuery& query, const char* operation);
    void _dropCursor();
    void _markTaken();

    const char* _className;
    int _prepared;
    tqResultSetCursor* _cursor;
    TQQueryStatus _status;
    int _resultsTaken;
    unsigned long _numberOfResults;
    std::shared_ptr<TQCQExpr> _expression;
    bool _retainsResult;
    TQAny _result;
};

// The base of the concrete query classes: one query language each, whose
// six operations all run through one PQueryExecution. A class names itself
// by its kind; its constructors hand the kind over, and nothing else differs.
class VLO_EXPORT PExecutedQuery : public tqQuery {
public:
    // The class's name in errors, its query language, and its choices for
    // the execution (see PQueryExecution).
    struct Kind {
        const char* className;
        short qlType;
        bool ownsExpression;
        bool retainsResult;
    };

    ~PExecutedQuery() override;

    void prepare(const TQNVPair* options) override;
    void execute(const TQNVPair* options) override;
    TQQueryStatus status() override;
    TQAny result(int release) override;
    tqResultSetCursor* resultSetCursor() override;
    unsigned long numberOfResults() override;

protected:
    PExecutedQuery(const Kind& kind, tqDatastore* datastore, const char* queryString);
    PExecutedQuery(const Kind& kind, tqDatastore* datastore, TQCQExpr* expression);
    PExecutedQuery(const PExecutedQuery& other);

private:
    PExecutedQuery& operator=(const PExecutedQuery&) = delete;

    short _qlType;
    PQueryExecution _execution;
};
