#pragma once
// What the areas below the datastore facade need of a connected datastore,
// held apart from the facade that makes and hands out the managers: the
// calling thread's transaction manager, the stored-procedure call, what the
// session's connect handle tells (database type, the user's trace level,
// the session id), the database connection with its idle protocol (the
// watchdog's close and the reopen, the spare connections of the transaction
// managers), the schema and database user the connections open under, and
// the registry of callback threads. A datastore holds one session for its
// life; the areas under datastore/ reach it through sessionOfKYT(datastore)
// and ask it, never the facade. The facade makes the datastore's own
// manager and reads a manager's log id (the managers' area sits above this
// one), names a missing privilege (through the access control above), and
// gives the session the ways to do these.
#include <memory>
#include <vector>

#include "PDatastoreOpsKYT.h"
#include "TQString.h"
#include "vloexport.h"

class PCallbackThreadKYT;
class PConnectHandleKYT;
class PKeyStringCollection;
class PLogHolderKYT;
class PMutex;
class PSpParmKYT;
class PTimeoutConnKYT;
class PTxManagerKYT;
class TQAny;
class TQDatastoreKYT;
class tqDatastore;
struct PThrowSite;
struct PTimingRecordKYT;

namespace KYT {
class Connection;
}

// The connector's flag type: an int holding 0 or 1.
using TQBoolean = int;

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
    // The same for a caller that names its place: an exception that leaves
    // the call carries `site` as well.
    long callSP(PSpParmKYT* parms, const PThrowSite& site);

    // 0 Tabra, 1 Oracle; TQDatastoreError 310 before connect.
    short dbType();
    // 0 and empty before connect.
    short userTraceLevel() const;
    TQString sessionId() const;
    // The log id of the calling thread's transaction manager, "?" without one.
    TQString logId() const;
    // The schema the session's connections are set to, empty before connect.
    TQString schemaName() const;

    // The idle protocol. An operation calls stopTiming before it uses the
    // connection (reopening one the watchdog closed) and startTiming after;
    // the watchdog calls disconnectDB once the session has been idle long
    // enough. A transaction manager with a connection of its own takes one
    // with getNewConnection and gives it back with returnNewConnection.
    void startTiming();
    void stopTiming();
    void disconnectDB();
    void disconnectDB_Imp(void* conn, TQBoolean fromDisconnectDB);
    void createDBConnection();
    KYT::Connection* createDBConnection_Imp(TQBoolean fromCreateDBCon);
    KYT::Connection* getNewConnection();
    void returnNewConnection(void* conn);

    // The callback threads of the datastore: keys "1" to "90000000", then
    // "1" again. A thread that ends takes its record out of the list; the
    // record is freed later, or by the disconnect, which waits for it.
    PCallbackThreadKYT* getCallbackForCurrentThread(TQBoolean* allowDatastoreActions);
    int isCallbackThread(TQBoolean* allowDatastoreActions);
    TQString addCallbackThread(void* callbackThread);
    void removeCallbackThread(void* callbackThread);
    long getCallbkCnt();

    // The datastore as its interface (its options, name and the operations
    // of every datastore), and the connector's own operations the facade
    // gives its session.
    tqDatastore* datastore() const noexcept { return _base; }
    PDatastoreOpsKYT& ops() noexcept { return *_ops; }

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
    // A manager's log id, read through the facade.
    TQString (*_logIdOf)(PTxManagerKYT* manager) = nullptr;
    // The datastore as its interface, for its options and name.
    tqDatastore* _base = nullptr;
    // The facade's connected flag, 1 from connect to disconnect.
    const int* _connected = nullptr;
    // The facade's own operations, made with it.
    std::unique_ptr<PDatastoreOpsKYT> _ops;

    // Waits for every listed callback thread and frees its record, at disconnect.
    void _removeAllCallbacks();
    // `wait` false frees only the records whose threads have already ended
    // and keeps the others for later.
    void _reapEndedCallbacks(bool wait = true);
    void _setIsolation(KYT::Connection* conn);
    // Closes the spare connections kept for the transaction managers.
    void _closeSpareConnections();

    // The database connection: 1 while open (the watchdog's close keeps it
    // in the connect handle for the reopen), under the connection mutex.
    int _dbconnected = 0;
    PMutex* _connMutex = nullptr;
    PTimeoutConnKYT* _watchdog = nullptr;
    int _watchdogRunning = 0;
    TQString _schemaName;
    TQString _sqlUser;
    // Set only through the facade's _setSqlPassword, wiped at disconnect and destruction.
    TQString _sqlPassword;
    // The callback threads' registry, under the callback mutex.
    PKeyStringCollection* _callbackThreads = nullptr;
    PMutex* _callbackMutex = nullptr;
    long _callbackCount = 0;
    // Records of callback threads that took themselves out of the list;
    // joined and freed by a later registration once their threads have
    // ended, or by the disconnect, which waits for them, since their threads
    // still write a trace line on the way out.
    std::vector<PCallbackThreadKYT*> _endedCallbacks;
};

// The session of a datastore of this connector, for the areas below the
// facade, which know the datastore's class by name only.
VLO_EXPORT PSessionKYT& sessionOfKYT(TQDatastoreKYT& datastore) noexcept;
// The datastore as this connector's, null when it is null or another
// connector's.
VLO_EXPORT TQDatastoreKYT* datastoreKYTOf(tqDatastore* datastore) noexcept;
// This connector's datastore as its interface, null for null.
inline tqDatastore* baseOfKYT(TQDatastoreKYT* datastore) noexcept {
    return datastore != nullptr ? sessionOfKYT(*datastore).datastore() : nullptr;
}

// The definition-caching option of a datastore of exactly this connector's
// class, where the datastore keeps it, so that it is read without a copy;
// null for any other datastore, or one that keeps no such option, whose
// getOption answers instead. Definition look-ups ask it many times a call.
VLO_EXPORT const TQAny* cachingOptionKYT(tqDatastore* datastore) noexcept;
// True for a datastore of exactly this connector's class, whose type is
// this connector's from its construction on: known without a copy of the
// type's text.
VLO_EXPORT bool isOwnClassKYT(tqDatastore* datastore) noexcept;

// The look-ups need the facade's class, which sits above the session: the
// facade installs them as the library loads.
struct PFacadeLookupKYT {
    PSessionKYT& (*session)(TQDatastoreKYT& datastore) noexcept;
    TQDatastoreKYT* (*datastore)(tqDatastore* datastore) noexcept;
    const TQAny* (*cachingOption)(tqDatastore* datastore) noexcept;
    bool (*ownClass)(tqDatastore* datastore) noexcept;
};
VLO_EXPORT void installFacadeLookupKYT(const PFacadeLookupKYT& lookup) noexcept;
