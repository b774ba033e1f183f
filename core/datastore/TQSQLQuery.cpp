/*
 * Ties PExecutedQuery to SQL: both building constructors pass the one kKind record, while copying
 * is left wholly to the base class.
 */
#include "TQSQLQuery.h"

static const PExecutedQuery::Kind kKind{"TQSQLQuery", TQ_LU_SQL_QL_TYPE, false, false};

TQSQLQuery::TQSQLQuery(tqDatastore* datastore, const char* queryString) : PExecutedQuery(kKind, datastore, queryString) {}

TQSQLQuery::TQSQLQuery(tqDatastore* datastore, TQCQExpr* expression) : PExecutedQuery(kKind, datastore, expression) {}

TQSQLQuery::TQSQLQuery(const TQSQLQuery& other) : PExecutedQuery(other) {}

TQSQLQuery::~TQSQLQuery() = default;
