#pragma once
// The main connector: message lookup, the connector's hash table and string
// set, and the registry of the library server's stored procedures.
#include "PClsEnvKYT.h"
#include "PDBCallSpecKYT.h"
#include "PStringSet.h"
#include "pHashTableKYT.h"
