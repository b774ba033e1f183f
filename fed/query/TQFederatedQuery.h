#pragma once
// The query object of the federated datastore (query-language type 6): a
// query string or a combined expression that it hands to its datastore's
// execute, keeping the federated cursor that comes back. The outcome is
// taken once, as results (result) or as the cursor (resultSetCursor).
#include "TQAny.h"
#include "tqQuery.h"
#include "vloexport.h"

class TQCQExpr;
class TQResultsFed;

class VLO_EXPORT TQFederatedQuery : public tqQuery {
public:
    TQFederatedQuery(tqDatastore* datastore, const char* queryString);
    // Owns `expression` from then on.
    TQFederatedQuery(tqDatastore* datastore, TQCQExpr* expression);
    // A copy holds a deep copy of the other's expression, never the same one.
    TQFederatedQuery(const TQFederatedQuery& other);
    ~TQFederatedQuery() override;

    // Runs the query with the caller's options and "Prepare Query" added;
    // later executes reopen that cursor instead of running it again.
    void prepare(const TQNVPair* options) override;
    void execute(const TQNVPair* options) override;
    TQQueryStatus status() override;
    // The first call after an execute builds the results from the cursor and
    // deletes it. With `handOver` the value is handed out and forgotten,
    // else it stays for later calls. The results are the caller's.
    TQAny result(int handOver) override;
    // The cursor, handed over once; null afterwards and before execute.
    tqResultSetCursor* resultSetCursor() override;
    unsigned long numberOfResults() override;
    // Still owned by the query; null for a query built from text.
    virtual TQCQExpr* queryExpression();

private:
    TQFederatedQuery& operator=(const TQFederatedQuery&) = delete;

    void _reset();
    tqResultSetCursor* _run(const TQNVPair* options);
    // Every member cursor gives a member collection, an empty one too.
    TQResultsFed* _collectResults(tqResultSetCursor* cursor);

    int _prepared = 0;
    tqResultSetCursor* _cursor = nullptr;
    TQQueryStatus _status = TQ_QUERY_NO_RESULTS;
    int _resultTaken = 0;
    unsigned long _numberOfResults = 0;
    TQCQExpr* _expression = nullptr;
    TQAny _result;
};
