#pragma once
// The federated connector: the federated datastore with its configuration,
// options and server list, the server-list entry, its definition, and the
// schema and attribute mappings kept in its catalogue.
#include "TQDatastoreFed.h"
#include "TQServerDefFed.h"
#include "TQAttrDefFed.h"
#include "TQAttrMappingFed.h"
#include "TQDatastoreDefFed.h"
#include "TQSchemaMappingFed.h"
