#pragma once
#include "PQueryExecution.h"
#include "tqQuery.h"
#include "vloexport.h"

class TQCQExpr;

// A query in the parametric (attribute) query language.
// A query built from an expression takes the expression over; copies share
// it, and the last of them deletes it. The collection built by result()
// is retained, so later calls hand it out again.
class VLO_EXPORT TQParametricQuery : public tqQuery {
public:
    TQParametricQuery(tqDatastore* datastore, const char* queryString);
    TQParametricQuery(tqDatastore* datastore, TQCQExpr* expression);
    TQParametricQuery(const TQParametricQuery& other);
    ~TQParametricQuery() override;

    void prepare(const TQNVPair* options) override;
    void execute(const TQNVPair* options) override;
    TQQueryStatus status() override;
    TQAny result(int release) override;
    tqResultSetCursor* resultSetCursor() override;
    unsigned long numberOfResults() override;

private:
    TQParametricQuery& operator=(const TQParametricQuery&) = delete;

    PQueryExecution _execution;
};
