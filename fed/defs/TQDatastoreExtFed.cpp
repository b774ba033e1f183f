/*
 * Creates the extension object and attaches it to its datastore.
 */
#include "TQDatastoreExtFed.h"

TQDatastoreExtFed::TQDatastoreExtFed(tqDatastore* datastore) { setDatastore(datastore); }

TQDatastoreExtFed::~TQDatastoreExtFed() = default;
