#pragma once
// The transaction manager of a main-connector datastore: one transaction
// spans the library-server connection, on which every stored procedure of
// the transaction runs, and the resource managers that received content
// under it, which are told at the end whether to commit or roll back.
//
// Implicit transactions wrap one operation and nest; an explicit one is the
// application's (startTransaction, commit, rollback) and swallows the
// implicit ones inside it. The library server is always committed first;
// only a transaction that received a transaction id sends end-trans orders,
// one worker at a time, each created and joined before the next.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "PLogHolderKYT.h"
#include "TQString.h"
#include "vloexport.h"

class PConnectHandleKYT;
class PLogManagerKYT;
class TQDatastoreKYT;
class PTxContentKYT;
class TQRMInfoKYT;
class pEndTranThreadMgrKYT;

namespace KYT {
class Connection;
}

class VLO_EXPORT PTxManagerKYT {
public:
    // 0 none, 1 implicit, 2 explicit, 3 explicit failed.
    enum TxState { TX_NONE = 0, TX_IMPLICIT = 1, TX_EXPLICIT = 2, TX_EXPLICIT_FAILED = 3 };
    using State = TxState;
    static constexpr const char* NO_TX_ID = "0000-00-00-00.00.00.000000";

    // ownConnection 0: runs on the datastore's session connection and drives
    // its idle timing; 1: takes a connection of its own for each
    // transaction. A null datastore is TQUsageError 303.
    PTxManagerKYT(TQDatastoreKYT* ds, int ownConnection);
    virtual ~PTxManagerKYT();

    KYT::Connection* startImplicitTx();
    virtual KYT::Connection* startExplicitTx();
    KYT::Connection* startTx(int type);
    int commitImplicitTx();
    virtual void commitExplicitTx();
    void commitTx(int type);
    void rollbackImplicitTx();
    virtual void rollbackExplicitTx();
    virtual void rollbackTx(int type);

    void checkThreadConsistency();
    void validateExplicitTxEnabled();
    void setExplicitTxExpiration();
    void validateTxNotExpired();
    void reset();
    int isTransDoomedFlagEnabled();
    PConnectHandleKYT* _getConnectHandle();

    // Set by the stored procedures that return them.
    void setTxID(TQString id);
    void setTxToken(TQString token);
    // The same from a call's own buffers, with no copy of the text made first.
    void setTxID(const char* id);
    void setTxToken(const char* token);
    TQString getTxID();
    // The id itself, read where getTxID's copy would be dropped at once.
    const TQString& txID() const { return _txId; }
    TQString getTxToken();
    // The log id of the current transaction; "?" while there is none. Safe
    // from any thread: loggers, the watchdog and the workers read it while
    // the committing thread holds the manager.
    TQString getLogID();
    virtual int getState();
    short getTxState();
    short getTxState(int);
    KYT::Connection* getConnection();
    void setCallbackTransaction(int on);
    int isCallbackTransaction();

    // The resource managers the transaction touched: one record per
    // resource-manager code, copied, in the order of first touch.
    void updateObject(TQRMInfoKYT* rm, PTxContentKYT* content);
    // A content object stored content on a resource manager under this
    // transaction: its record of that resource manager and collection
    // (made when the object has none) goes to updateObject.
    void updateObjectData(PTxContentKYT* content);
    unsigned long getRMInfoCount();

private:
    PTxManagerKYT(const PTxManagerKYT&) = delete;
    PTxManagerKYT& operator=(const PTxManagerKYT&) = delete;

    void _noteAutoRollback(int code);
    // TQException 5392 for `function` when the explicit transaction failed.
    void _refuseFailedCommit(const char* function);
    void _newLogID();
    void _resetLogID();
    void _setLogID(const TQString& id);
    static TQString _getStateName(int state);
    int _isRMInList(TQRMInfoKYT* rm);
    void _clearRMInfo();
    // One end-trans order per touched resource manager, one worker at a time.
    void _notifyResourceManagers(int function, bool withDatastore);
    // The end of every finished transaction: reset, drop the connection
    // (returned, or the datastore's idle timing restarted).
    void _finish();
    // `type` >= 0 adds the transaction type to the line.
    void _trace(const char* sign, const char* operation, int type = -1);
    void _debug(const TQString& text);
    void _error(const TQString& text);

    TQString _txId;
    TQString _rmToken;
    std::vector<TQRMInfoKYT*> _rmInfo;
    // The copies of the last transaction's records, whose room the next
    // transaction's copies take: a record is copied for every add.
    std::vector<TQRMInfoKYT*> _spareRMInfo;
    TQString _logId;
    std::mutex _logIdLock;
    int _ownConnection;
    KYT::Connection* _connection;
    std::recursive_mutex _mutex;
    int _state;
    int _level;
    pEndTranThreadMgrKYT* _threadMgr;
    PLogHolderKYT _logger;
    TQDatastoreKYT* _ds;
    int _transDoomedFlag;
    int32_t _startTime;
    int32_t _expireTime;
    int _callbackTx;

    static std::atomic<int> _autoRollbackPending;
    static std::atomic<int> _autoRollbackNoted;
};
