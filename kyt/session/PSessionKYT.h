#pragma once
// What the areas below the datastore facade need of a connected datastore,
// held apart from the facade that makes and hands out the managers: the
// calling thread's transaction manager, the stored-procedure call, and what
// the session's connect handle tells (database type, the user's trace level,
// the session id). A datastore holds one session for its life; the areas
// under datastore/ reach it through sessionOfKYT(datastore) and ask it,
// never the facade. The facade makes the datastore's own manager (the
// managers' area sits above this one), names a missing privilege (through
// the access control above), and gives the session the ways to do both.
#include "TQString.h"
#include "vloexport.h"

class PConnectHandleKYT;
class PLogHolderKYT;
class PMutex;
class PSpParmKYT;
class PTxManagerKYT;
class TQDatastoreKYT;
struct PTimingRecordKYT;

// Exported like the rest of the connector: code compiled beside the library
// (the fuzzers, the tests) calls it from outside.
class VLO_EXPORT PSessionKYT {
public:
    // `connectHandle` is the facade's handle, set by its connect and
    // cleared by its disconnect; the session reads it as it stands.
    PSessionKYT(TQDatastoreKYT* datastore, PLogHolderKYT& log, PConnectHandleKYT* const& connectHandle) noexcept
        : _datastore(datastore), _log(log), _connectHandle(connectHandle) {}
    PSessionKYT(const PSessionKYT&) = delete;
    PSessionKYT& operator=(const PSessionKYT&) = delete;

    // The calling thread's transaction manager: the one a callback thread
    // brings, else the datastore's own, made again when it is gone.
    PTxManagerKYT* txManager();
    // The same without making one, for the log id.
    PTxManagerKYT* txManagerForLog() const;

    // Runs a prepared stored-procedure call, one at a time per datastore,
    // timed in the performance log; return codes 7215, 7000, 7978 and 7162
    // become usage errors, all others are the caller's. 0 for a null
    // `parms`.
    long callSP(PSpParmKYT* parms);

    // 0 Tabra, 1 Oracle; TQDatastoreError 310 before connect.
    short dbType();
    // 0 and empty before connect.
    short userTraceLevel() const;
    TQString sessionId() const;

private:
    friend class TQDatastoreKYT;
    friend class TQDatastoreKYTTestAccess;

    TQDatastoreKYT* _datastore;
    PLogHolderKYT& _log;
    PConnectHandleKYT* const& _connectHandle;
    // The datastore's own manager and its maker, both the facade's.
    PTxManagerKYT* _txManager = nullptr;
    PTxManagerKYT* (*_makeTxManager)(TQDatastoreKYT* datastore) = nullptr;
    // The facade's call mutex and timing record, made and freed with it,
    // and its naming of a missing privilege for return code 7215.
    PMutex* _callMutex = nullptr;
    PTimingRecordKYT* _timing = nullptr;
    TQString (*_privilegeName)(TQDatastoreKYT* datastore, long privilegeCode) = nullptr;
};
