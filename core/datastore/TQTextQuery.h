#pragma once
#include "PQueryExecution.h"

// A query in the text-search language.
// A query built from an expression takes the expression over; copies share
// it, and the last of them deletes it. The collection built by result()
// is retained, so later calls hand it out again.
class VLO_EXPORT TQTextQuery : public PExecutedQuery {
public:
    TQTextQuery(tqDatastore* datastore, const char* queryString);
    TQTextQuery(tqDatastore* datastore, TQCQExpr* expression);
    TQTextQuery(const TQTextQuery& other);
    ~TQTextQuery() override;
};
