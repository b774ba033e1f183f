#include "TQDatastoreSession.h"

TQDatastoreSession::TQDatastoreSession(tqDatastore* datastore, long id) : _datastore(datastore), _id(id) {}

TQDatastoreSession::~TQDatastoreSession() = default;

long TQDatastoreSession::getId() const { return _id; }

void TQDatastoreSession::setId(long id) { _id = id; }

tqDatastore* TQDatastoreSession::getDatastore() { return _datastore; }

void TQDatastoreSession::setDatastore(tqDatastore* datastore) { _datastore = datastore; }
