#pragma once
// The main connector: the datastore's session side, the stored-procedure
// call with its parameter block, the session handle, class loggers, message
// lookup, hash table and call-spec registry.
#include "KYTParm.h"
#include "PClsEnvKYT.h"
#include "PConnectHandleKYT.h"
#include "PDBCallSpecKYT.h"
#include "PLogManagerKYT.h"
#include "PSpParmKYT.h"
#include "PStringSet.h"
#include "PTraceScopeKYT.h"
#include "PUIDKYT.h"
#include "TQDatastoreKYT.h"
#include "TQTextIndexTypeKYT.h"
#include "pHashTableKYT.h"
