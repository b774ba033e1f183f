#include "TQImageQuery.h"

TQImageQuery::TQImageQuery(tqDatastore* datastore, const char* queryString)
    : tqQuery(datastore, queryString), _execution("TQImageQuery", nullptr, true, true) {
    setQLType(TQ_LU_IMAGE_QL_TYPE);
}

TQImageQuery::TQImageQuery(tqDatastore* datastore, TQCQExpr* expression)
    : tqQuery(datastore), _execution("TQImageQuery", expression, true, true) {
    setQLType(TQ_LU_IMAGE_QL_TYPE);
}

TQImageQuery::TQImageQuery(const TQImageQuery& other) : tqQuery(other), _execution(other._execution) {
    setQLType(TQ_LU_IMAGE_QL_TYPE);
}

TQImageQuery::~TQImageQuery() = default;

void TQImageQuery::prepare(const TQNVPair* options) { _execution.prepare(*this, options); }

void TQImageQuery::execute(const TQNVPair* options) { _execution.execute(*this, options); }

TQQueryStatus TQImageQuery::status() { return _execution.status(); }

TQAny TQImageQuery::result(int release) { return _execution.result(*this, release); }

tqResultSetCursor* TQImageQuery::resultSetCursor() { return _execution.resultSetCursor(); }

unsigned long TQImageQuery::numberOfResults() { return _execution.numberOfResults(); }
