#include "TQDatastoreDefFed.h"

TQDatastoreDefFed::TQDatastoreDefFed(tqDatastore* datastore) : tqDatastoreDef(datastore) {}

TQDatastoreDefFed::~TQDatastoreDefFed() = default;
