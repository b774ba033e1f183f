#pragma once
// The two checks that the definition cache's workers make before they
// read: a connected datastore, and the definition-caching option's value.
// Both raise at the caller's site.
#include "PThrow.h"

class tqDatastore;

// TQDatastoreError 310 unless the datastore is there and connected.
void requireConnectedKYT(tqDatastore* datastore, const PThrowSite& site);

// The datastore's definition-caching option, 0 or 1; any other value is
// TQUsageError 313 with `appended` after the text (null: the method name).
int definitionCachingKYT(tqDatastore* datastore, const PThrowSite& site, const char* appended = "");
