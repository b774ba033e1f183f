#include "tqQuery.h"

tqQuery::tqQuery(tqDatastore* datastore) : _datastore(datastore), _qlType(0) {}

tqQuery::tqQuery(tqDatastore* datastore, const char* queryString)
    : _datastore(datastore), _qlType(0), _queryString(queryString) {}

tqQuery::tqQuery(const tqQuery& other)
    : tqQueryBase(other), _datastore(other._datastore), _qlType(other._qlType), _queryString(other._queryString) {}

tqQuery::~tqQuery() = default;

tqDatastore* tqQuery::datastore() { return _datastore; }

short tqQuery::qlType() const { return _qlType; }

TQString tqQuery::queryString() { return _queryString; }

void tqQuery::setQLType(short qlType) { _qlType = qlType; }
