#include "tqPrivilege.h"

tqPrivilege::tqPrivilege() : _datastore(nullptr) {}

tqPrivilege::~tqPrivilege() = default;

tqDatastore* tqPrivilege::getDatastore() { return _datastore; }

void tqPrivilege::setDatastore(tqDatastore* datastore) { _datastore = datastore; }

TQString tqPrivilege::getName() { return _name; }

void tqPrivilege::setName(const char* name) { _name = name; }

TQString tqPrivilege::getDescription() { return _description; }

void tqPrivilege::setDescription(const char* description) { _description = description; }
