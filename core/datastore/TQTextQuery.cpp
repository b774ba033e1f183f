#include "TQTextQuery.h"

TQTextQuery::TQTextQuery(tqDatastore* datastore, const char* queryString)
    : tqQuery(datastore, queryString), _execution("TQTextQuery", nullptr, true, true) {
    setQLType(TQ_LU_TEXT_QL_TYPE);
}

TQTextQuery::TQTextQuery(tqDatastore* datastore, TQCQExpr* expression)
    : tqQuery(datastore), _execution("TQTextQuery", expression, true, true) {
    setQLType(TQ_LU_TEXT_QL_TYPE);
}

TQTextQuery::TQTextQuery(const TQTextQuery& other) : tqQuery(other), _execution(other._execution) {
    setQLType(TQ_LU_TEXT_QL_TYPE);
}

TQTextQuery::~TQTextQuery() = default;

void TQTextQuery::prepare(const TQNVPair* options) { _execution.prepare(*this, options); }

void TQTextQuery::execute(const TQNVPair* options) { _execution.execute(*this, options); }

TQQueryStatus TQTextQuery::status() { return _execution.status(); }

TQAny TQTextQuery::result(int release) { return _execution.result(*this, release); }

tqResultSetCursor* TQTextQuery::resultSetCursor() { return _execution.resultSetCursor(); }

unsigned long TQTextQuery::numberOfResults() { return _execution.numberOfResults(); }
