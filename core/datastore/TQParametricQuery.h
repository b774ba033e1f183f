#pragma once
#include "PQueryExecution.h"

// A query in the parametric (attribute) query language.
// A query built from an expression takes the expression over; copies share
// it, and the last of them deletes it. The collection built by result()
// is retained, so later calls hand it out again.
class VLO_EXPORT TQParametricQuery : public PExecutedQuery {
public:
    TQParametricQuery(tqDatastore* datastore, const char* queryString);
    TQParametricQuery(tqDatastore* datastore, TQCQExpr* expression);
    TQParametricQuery(const TQParametricQuery& other);
    ~TQParametricQuery() override;
};
