#pragma once
// The main connector: the datastore's session side (connect, logon,
// library-server connections, transactions, state queries), the server-list
// entry, the stored-procedure call with its parameter block, the session
// handle, class loggers, message lookup, hash table and call-spec registry;
// the datastore definition and the definition objects it hands out.
#include "KYTParm.h"
#include "PClsEnvKYT.h"
#include "PConnectHandleKYT.h"
#include "PDBCallSpecKYT.h"
#include "PLogManagerKYT.h"
#include "PSpParmKYT.h"
#include "PStringSet.h"
#include "PTraceScopeKYT.h"
#include "PUIDKYT.h"
#include "TQAttrDefKYT.h"
#include "TQAttrGroupDefKYT.h"
#include "TQComponentTypeAttrGroupDefKYT.h"
#include "TQComponentTypeDefKYT.h"
#include "TQDatastoreAdminKYT.h"
#include "TQDatastoreDefKYT.h"
#include "TQDatastoreKYT.h"
#include "TQForeignKeyDefKYT.h"
#include "TQItemTypeDefKYT.h"
#include "TQItemTypeRelationDefKYT.h"
#include "TQItemTypeViewDefKYT.h"
#include "TQLinkTypeDefKYT.h"
#include "TQResultSetCursorKYT.h"
#include "TQServerDefKYT.h"
#include "TQTextIndexTypeKYT.h"
#include "TQUserMgmtKYT.h"
#include "TQXDOClassificationDefKYT.h"
#include "pHashTableKYT.h"
