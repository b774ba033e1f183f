#pragma once
#include "PQueryExecution.h"
#include "tqQuery.h"
#include "vloexport.h"

class TQCQExpr;

// A query in SQL, as the relational connector builds them.
// The expression a query is built from stays its creator's. The collection
// built by result() is handed out by that call only; later calls answer a
// null value.
class VLO_EXPORT TQSQLQuery : public tqQuery {
public:
    TQSQLQuery(tqDatastore* datastore, const char* queryString);
    TQSQLQuery(tqDatastore* datastore, TQCQExpr* expression);
    TQSQLQuery(const TQSQLQuery& other);
    ~TQSQLQuery() override;

    void prepare(const TQNVPair* options) override;
    void execute(const TQNVPair* options) override;
    TQQueryStatus status() override;
    TQAny result(int release) override;
    tqResultSetCursor* resultSetCursor() override;
    unsigned long numberOfResults() override;

private:
    TQSQLQuery& operator=(const TQSQLQuery&) = delete;

    PQueryExecution _execution;
};
