#pragma once
// The federated connector: the federated datastore with its configuration,
// options and server list, and the server-list entry.
#include "TQDatastoreFed.h"
#include "TQServerDefFed.h"
