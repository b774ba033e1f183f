#include "TQSQLQuery.h"

TQSQLQuery::TQSQLQuery(tqDatastore* datastore, const char* queryString)
    : tqQuery(datastore, queryString), _execution("TQSQLQuery", nullptr, false, false) {
    setQLType(TQ_LU_SQL_QL_TYPE);
}

TQSQLQuery::TQSQLQuery(tqDatastore* datastore, TQCQExpr* expression)
    : tqQuery(datastore), _execution("TQSQLQuery", expression, false, false) {
    setQLType(TQ_LU_SQL_QL_TYPE);
}

TQSQLQuery::TQSQLQuery(const TQSQLQuery& other) : tqQuery(other), _execution(other._execution) {
    setQLType(TQ_LU_SQL_QL_TYPE);
}

TQSQLQuery::~TQSQLQuery() = default;

void TQSQLQuery::prepare(const TQNVPair* options) { _execution.prepare(*this, options); }

void TQSQLQuery::execute(const TQNVPair* options) { _execution.execute(*this, options); }

TQQueryStatus TQSQLQuery::status() { return _execution.status(); }

TQAny TQSQLQuery::result(int release) { return _execution.result(*this, release); }

tqResultSetCursor* TQSQLQuery::resultSetCursor() { return _execution.resultSetCursor(); }

unsigned long TQSQLQuery::numberOfResults() { return _execution.numberOfResults(); }
