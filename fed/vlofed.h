#pragma once
// The federated connector: the federated datastore with its configuration,
// options and server list, the server-list entry, and the definition,
// extension, cursor and user-mapping objects it hands out.
#include "TQDatastoreDefFed.h"
#include "TQDatastoreExtFed.h"
#include "TQDatastoreFed.h"
#include "TQResultSetCursorFed.h"
#include "TQServerDefFed.h"
#include "TQUserMapDataFed.h"
