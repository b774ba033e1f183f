/*
 * Ties PExecutedQuery to the text-search language: both building constructors pass the one kKind
 * record, while copying is left to the base class.
 */
#include "TQTextQuery.h"

static const PExecutedQuery::Kind kKind{"TQTextQuery", TQ_LU_TEXT_QL_TYPE, true, true};

TQTextQuery::TQTextQuery(tqDatastore* datastore, const char* queryString) : PExecutedQuery(kKind, datastore, queryString) {}

TQTextQuery::TQTextQuery(tqDatastore* datastore, TQCQExpr* expression) : PExecutedQuery(kKind, datastore, expression) {}

TQTextQuery::TQTextQuery(const TQTextQuery& other) : PExecutedQuery(other) {}

TQTextQuery::~TQTextQuery() = default;
