#include "TQParametricQuery.h"

static const PExecutedQuery::Kind kKind{"TQParametricQuery", TQ_LU_PARAMETRIC_QL_TYPE, true, true};

TQParametricQuery::TQParametricQuery(tqDatastore* datastore, const char* queryString) : PExecutedQuery(kKind, datastore, queryString) {}

TQParametricQuery::TQParametricQuery(tqDatastore* datastore, TQCQExpr* expression) : PExecutedQuery(kKind, datastore, expression) {}

TQParametricQuery::TQParametricQuery(const TQParametricQuery& other) : PExecutedQuery(other) {}

TQParametricQuery::~TQParametricQuery() = default;
