/*
 * Prepares and runs stored-procedure calls inside an implicit transaction and turns bad answers
 * into exceptions. A caller fills its text buffers, obtains the statement from startCall, runs it
 * through callProcedure and, on failure, calls rollbackQuietly.
 */
#include "PRoutingDefsCallKYT.h"

#include <cstring>

#include "KYTStatement.h"
#include "PClsEnv.h"
#include "PClsEnvKYT.h"
#include "PConnectHandleKYT.h"
#include "PDBCallSpecKYT.h"
#include "PRoutingCheckKYT.h"
#include "PSessionKYT.h"
#include "PSpParmKYT.h"
#include "PTxManagerKYT.h"
#include "TQException.h"
#include "TQLogMessageInserts.h"

namespace routing {

void fillField(char* buffer, unsigned size, const char* value, const char* label, const PThrowSite& site) {
    // Zeroing comes before the null test, so a null value leaves an empty string.
    std::memset(buffer, 0, size);
    if (value == nullptr) return;
    // The last byte stays zero as the terminator: a 33-byte buffer takes at most 32 bytes.
    checkText(value, label, 0, size - 1, false, site);
    std::memcpy(buffer, value, std::strlen(value));
}

long knownCode(long code, unsigned long missing, const char* name, const PThrowSite& site) {
    // Only -1 means not found; any other code, 0 included, is returned unchanged.
    if (code == -1)
        vloRaise<TQException>(PClsEnvKYT::gantryMsg(static_cast<int>(missing)), missing, site, routing::insertOf(name),
                              0, "", routing::kSeverity);
    return code;
}

void callProcedure(TQDatastoreKYT* datastore, PSpParmKYT& parms, const PThrowSite& site) {
    if (sessionOfKYT(*datastore).callSP(&parms) != 0)
        vloRaise<TQDatastoreAccessError>(PClsEnv::gantryMsg(394) + " [" + parms.getState() + "]", 394, site);
}

KYT::Statement startCall(PTxManagerKYT* tx, PConnectHandleKYT* handle, const char* procedure) {
    tx->startImplicitTx();
    return KYT::Statement(*handle->getConnection(), procedure, PDBCallSpecKYT::getInstance());
}

void rollbackQuietly(PTxManagerKYT* tx) {
    // Null is accepted so that cleanup can run before a transaction manager was obtained.
    if (tx == nullptr) return;
    try {
        tx->rollbackImplicitTx();
    } catch (...) {
    }
}

}  // namespace routing
