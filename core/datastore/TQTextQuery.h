#pragma once
#include "PQueryExecution.h"
#include "tqQuery.h"
#include "vloexport.h"

class TQCQExpr;

// A query in the text-search language.
// A query built from an expression takes the expression over; copies share
// it, and the last of them deletes it. The collection built by result()
// is retained, so later calls hand it out again.
class VLO_EXPORT TQTextQuery : public tqQuery {
public:
    TQTextQuery(tqDatastore* datastore, const char* queryString);
    TQTextQuery(tqDatastore* datastore, TQCQExpr* expression);
    TQTextQuery(const TQTextQuery& other);
    ~TQTextQuery() override;

    void prepare(const TQNVPair* options) override;
    void execute(const TQNVPair* options) override;
    TQQueryStatus status() override;
    TQAny result(int release) override;
    tqResultSetCursor* resultSetCursor() override;
    unsigned long numberOfResults() override;

private:
    TQTextQuery& operator=(const TQTextQuery&) = delete;

    PQueryExecution _execution;
};
