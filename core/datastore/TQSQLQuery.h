#pragma once
#include "PQueryExecution.h"

// A query in SQL, as the relational connector builds them.
// The expression a query is built from stays its creator's. The collection
// built by result() is handed out by that call only; later calls answer a
// null value.
class VLO_EXPORT TQSQLQuery : public PExecutedQuery {
public:
    TQSQLQuery(tqDatastore* datastore, const char* queryString);
    TQSQLQuery(tqDatastore* datastore, TQCQExpr* expression);
    TQSQLQuery(const TQSQLQuery& other);
    ~TQSQLQuery() override;
};
