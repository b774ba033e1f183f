#pragma once
#include "PQueryExecution.h"

// A query in the image-search language.
// A query built from an expression takes the expression over; copies share
// it, and the last of them deletes it. The collection built by result()
// is retained, so later calls hand it out again.
class VLO_EXPORT TQImageQuery : public PExecutedQuery {
public:
    TQImageQuery(tqDatastore* datastore, const char* queryString);
    TQImageQuery(tqDatastore* datastore, TQCQExpr* expression);
    TQImageQuery(const TQImageQuery& other);
    ~TQImageQuery() override;
};
