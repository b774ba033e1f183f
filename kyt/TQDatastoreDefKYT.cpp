/*
 * Hands the datastore to the base definition and adds nothing more.
 */
#include "TQDatastoreDefKYT.h"

TQDatastoreDefKYT::TQDatastoreDefKYT(tqDatastore* ds) : tqDatastoreDef(ds) {}

TQDatastoreDefKYT::~TQDatastoreDefKYT() = default;
