#include "TQParametricQuery.h"

TQParametricQuery::TQParametricQuery(tqDatastore* datastore, const char* queryString)
    : tqQuery(datastore, queryString), _execution("TQParametricQuery", nullptr, true, true) {
    setQLType(TQ_LU_PARAMETRIC_QL_TYPE);
}

TQParametricQuery::TQParametricQuery(tqDatastore* datastore, TQCQExpr* expression)
    : tqQuery(datastore), _execution("TQParametricQuery", expression, true, true) {
    setQLType(TQ_LU_PARAMETRIC_QL_TYPE);
}

TQParametricQuery::TQParametricQuery(const TQParametricQuery& other) : tqQuery(other), _execution(other._execution) {
    setQLType(TQ_LU_PARAMETRIC_QL_TYPE);
}

TQParametricQuery::~TQParametricQuery() = default;

void TQParametricQuery::prepare(const TQNVPair* options) { _execution.prepare(*this, options); }

void TQParametricQuery::execute(const TQNVPair* options) { _execution.execute(*this, options); }

TQQueryStatus TQParametricQuery::status() { return _execution.status(); }

TQAny TQParametricQuery::result(int release) { return _execution.result(*this, release); }

tqResultSetCursor* TQParametricQuery::resultSetCursor() { return _execution.resultSetCursor(); }

unsigned long TQParametricQuery::numberOfResults() { return _execution.numberOfResults(); }
