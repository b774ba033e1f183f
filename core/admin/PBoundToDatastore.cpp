#include "PBoundToDatastore.h"

PBoundToDatastore::PBoundToDatastore(tqDatastore* datastore) : _datastore(datastore) {}

PBoundToDatastore::~PBoundToDatastore() = default;

tqDatastore* PBoundToDatastore::getDatastore() { return _datastore; }

void PBoundToDatastore::setDatastore(tqDatastore* datastore) { _datastore = datastore; }
