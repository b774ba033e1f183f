#include "TQImageQuery.h"

static const PExecutedQuery::Kind kKind{"TQImageQuery", TQ_LU_IMAGE_QL_TYPE, true, true};

TQImageQuery::TQImageQuery(tqDatastore* datastore, const char* queryString) : PExecutedQuery(kKind, datastore, queryString) {}

TQImageQuery::TQImageQuery(tqDatastore* datastore, TQCQExpr* expression) : PExecutedQuery(kKind, datastore, expression) {}

TQImageQuery::TQImageQuery(const TQImageQuery& other) : PExecutedQuery(other) {}

TQImageQuery::~TQImageQuery() = default;
