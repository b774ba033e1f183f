/*
 * Binds a server's name to a borrowed datastore pointer, which may be null, and asks that
 * datastore for its type on each call, so rebinding changes the answer at once.
 */
#include "tqServerDef.h"

#include "tqDatastore.h"

tqServerDef::tqServerDef(tqDatastore* datastore) : _datastore(datastore) {}

tqServerDef::~tqServerDef() = default;

tqDatastore* tqServerDef::datastore() { return _datastore; }

tqDatastore* tqServerDef::getDatastore() { return _datastore; }

void tqServerDef::setDatastore(tqDatastore* datastore) { _datastore = datastore; }

TQString tqServerDef::getName() { return _name; }

void tqServerDef::setName(const char* name) { _name = name; }

TQString tqServerDef::datastoreType() const { return _datastore ? _datastore->datastoreType() : TQString(); }
