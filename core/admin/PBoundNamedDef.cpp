#include "PBoundNamedDef.h"

#include "tqDatastore.h"

PBoundNamedDef::PBoundNamedDef() : _datastore(nullptr) {}

PBoundNamedDef::~PBoundNamedDef() = default;

void PBoundNamedDef::setDatastore(tqDatastore* datastore) { _datastore = datastore; }

tqDatastore* PBoundNamedDef::getDatastore() { return _datastore; }

void PBoundNamedDef::setName(const char* name) { _name = name; }

TQString PBoundNamedDef::getName() { return _name; }

TQString PBoundNamedDef::_boundType() const { return _datastore ? _datastore->datastoreType() : TQString(); }
