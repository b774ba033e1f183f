/*
 * Moves one connection through the states none, implicit, explicit and explicit failed. The starts
 * meet in startTx, which fetches the connection; while the transaction is open, its id and the
 * touched resource managers are gathered. The ends meet in commitTx and rollbackTx, which finish
 * the library server's part, then send the orders, then reset through _finish. These methods call
 * one another while they hold the manager's mutex, which is why it is recursive.
 */
#include "PTxManagerKYT.h"

#include <cstring>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "KYTConnection.h"
#include "PCallbackThreadKYT.h"
#include "PClsEnv.h"
#include "PClsEnvKYT.h"
#include "PConnectHandleKYT.h"
#include "PLogManagerKYT.h"
#include "PSessionKYT.h"
#include "PThrow.h"
#include "PTxContentKYT.h"
#include "PUIDKYT.h"
#include "TQHandle.h"
#include "TQLogMessageInserts.h"
#include "TQRMInfoKYT.h"
#include "pEndTranThreadKYT.h"
#include "pEndTranThreadMgrKYT.h"
#include "tqDatastore.h"

// Static, so the managers of a process share them. rollbackImplicitTx sets the pending flag;
// _noteAutoRollback turns it into the noted flag, which is not cleared again, so one note is
// written for the process and not one for each transaction.
std::atomic<int> PTxManagerKYT::_autoRollbackPending{0};
std::atomic<int> PTxManagerKYT::_autoRollbackNoted{0};

namespace {
using Lock = std::lock_guard<std::recursive_mutex>;

int32_t now32() { return static_cast<int32_t>(time(nullptr)); }

// ctime_r writes 26 bytes into the caller's buffer, which 32 hold, and shares no static text
// between threads as ctime does.
TQString ctimeOf(int32_t seconds) {
    time_t t = seconds;
    char text[32];
    return TQString(ctime_r(&t, text) != nullptr ? text : "");
}

// Resource-manager tokens are credentials: debug lines say only whether
// there is one.
TQString masked(const TQString& token) { return TQString(token.length() == 0 ? "" : "********"); }

// The records of a transaction's resource managers kept for the next.
constexpr std::size_t kSpareRMInfo = 4;
}  // namespace

// Takes no connection yet; startTx fetches it when the first transaction needs it. NO_TX_ID as the
// first id makes a commit skip the orders until setTxID has put a real one in its place.
PTxManagerKYT::PTxManagerKYT(TQDatastoreKYT* ds, int ownConnection)
    : _txId(NO_TX_ID), _logId("?"), _ownConnection(ownConnection), _connection(nullptr), _state(TX_NONE), _level(0),
      _threadMgr(nullptr), _logger(nullptr), _ds(ds), _transDoomedFlag(0), _startTime(0), _expireTime(0),
      _callbackTx(0) {
    if (ds == nullptr)
        vloRaise<TQUsageError>("Invalid Datastore pointer", 303,
                               PThrowSite{"PTxManagerKYT::PTxManagerKYT"});
    _rmInfo.reserve(10);
    _spareRMInfo.reserve(kSpareRMInfo);   // a record kept at reset takes no room then
    _threadMgr = new pEndTranThreadMgrKYT();
    _logger.reset(PLogManagerKYT::makeLogManager("PTxManagerKYT", baseOfKYT(ds)));
}

// Gives back a connection still held only when it is the manager's own; one that came from the
// connect handle is left to the datastore. The records in use go through _clearRMInfo first, which
// may turn them into spares, so the spares are deleted after it.
PTxManagerKYT::~PTxManagerKYT() {
    _clearRMInfo();
    for (TQRMInfoKYT* rm : _spareRMInfo) delete rm;
    delete _threadMgr;
    if (_ownConnection != 0 && _connection != nullptr) {
        try {
            sessionOfKYT(*_ds).returnNewConnection(_connection);
        } catch (...) {
            // The connection is gone with the manager either way.
        }
    }
}

// ---------------------------------------------------------------- logging

// The line is put together only when it is written: transactions start and
// end on every operation.
void PTxManagerKYT::_trace(const char* sign, const char* operation, int type) {
    if (!_logger->isEnabled_trace_entry_exit()) return;
    TQString extra;
    if (type >= 0) extra = TQString(" type = ") + _getStateName(type) + "(" + TQString(static_cast<long>(type)) + ")";
    _logger->trace_entry_exit(TQString(" ") + sign + " " + operation + extra + "  state = " + _getStateName(_state) +
                              "(" + TQString(static_cast<long>(_state)) + ")");
}

void PTxManagerKYT::_debug(const TQString& text) {
    if (_logger->isEnabled_debug()) _logger->debug(text);
}

void PTxManagerKYT::_error(const TQString& text) {
    if (_logger->isEnabled_error()) _logger->error(text);
}

TQString PTxManagerKYT::_getStateName(int state) {
    switch (state) {
        case TX_NONE: return "none";
        case TX_IMPLICIT: return "implicit";
        case TX_EXPLICIT: return "explicit";
        case TX_EXPLICIT_FAILED: return "explicit failed";
        default: return "unknown";
    }
}

// ---------------------------------------------------------------- log id

void PTxManagerKYT::_setLogID(const TQString& id) {
    {
        // The lock ends with this block, so that a reader of the log id does not wait for the
        // handle's lookup below.
        std::lock_guard<std::mutex> lock(_logIdLock);
        // In place: assignment would hand back a copy of an id too long to be inline.
        _logId.SetString(id, id.GetLength());
    }
    PConnectHandleKYT* handle = _getConnectHandle();
    if (handle != nullptr) handle->setLogID(id);
}

void PTxManagerKYT::_newLogID() {
    PUIDKYT uid;
    _setLogID(uid.getUID());
}

void PTxManagerKYT::_resetLogID() { _setLogID("?"); }

TQString PTxManagerKYT::getLogID() {
    std::lock_guard<std::mutex> lock(_logIdLock);
    return _logId;
}

// ---------------------------------------------------------------- checks

PConnectHandleKYT* PTxManagerKYT::_getConnectHandle() {
    try {
        // The handle comes as an untyped pointer and the cast is unchecked: it holds only as long
        // as the name "DSKYT" stands for a PConnectHandleKYT. A datastore without such a handle
        // gives null, not an exception.
        TQHandle* handle = baseOfKYT(_ds)->handle("DSKYT");
        return handle != nullptr ? static_cast<PConnectHandleKYT*>(handle->handle()) : nullptr;
    } catch (TQException& e) {
        e.addLocation(vloLocation("PTxManagerKYT::_getConnectHandle"));
        throw;
    }
}

// Matches the thread with the kind of manager. A callback thread passes only if the session allows
// datastore actions, the manager is marked as a callback one and it is the manager registered for
// this very thread. Any other thread passes only with an unmarked manager. Every mismatch, in
// either direction, ends in 5262.
void PTxManagerKYT::checkThreadConsistency() {
    TQBoolean allowed = 0;
    const int callbackThread = sessionOfKYT(*_ds).isCallbackThread(&allowed);
    if (callbackThread != 0) {
        if (allowed != 0 && _callbackTx != 0 && PCallbackThreadKYT::getTxManagerForCurrentThread() == this) return;
        _error(TQString("PTxManagerKYT.checkThreadConsistency(): A transaction (startTx/commitTx/rollbackTx) call was "
                        "requested from a query callback thread. Transactions are not allowed from callback "
                        "threads.") +
               " Allow Datastore actions - " + TQString(static_cast<long>(allowed)) + " isCallbackTransaction - " +
               TQString(static_cast<long>(_callbackTx)));
    } else if (_callbackTx != 0) {
        _error(TQString("   PTxManagerKYT.checkThreadConsistency(): Callback transactions are not allowed from this "
                        "thread.") +
               " isCallbackThread - 0 isCallbackTransaction - 1");
    } else {
        return;
    }
    vloRaise<TQException>(PClsEnvKYT::gantryMsg(5262), 5262,
                          PThrowSite{"PTxManagerKYT::checkThreadConsistency"});
}

// A duration of -1 means that none was registered, and a missing handle counts the same. startTx
// calls this before it makes a log id or fetches a connection, so a refused start leaves the
// manager as it was.
void PTxManagerKYT::validateExplicitTxEnabled() {
    PConnectHandleKYT* handle = _getConnectHandle();
    if (handle != nullptr && handle->getMaxTxDuration() != -1) return;
    _error("ERROR:  PTxManagerKYT.startExplicitTx(): A start explicit transaction request was made, but the maximum "
           "transaction duration was not registered in the connect handle. The request must come from "
           "TQDatastoreKYT::startTransaction.");
    vloRaise<TQUsageError>(PClsEnv::gantryMsg(562) + " :: " + PClsEnv::gantryMsg(402), 402,
                           PThrowSite{"PTxManagerKYT::validateExplicitTxEnabled"});
}

void PTxManagerKYT::setExplicitTxExpiration() {
    Lock lock(_mutex);
    const long duration = _getConnectHandle()->getMaxTxDuration();
    _startTime = now32();
    // The sum is made in unsigned arithmetic, where overflow is defined. A start at 1000 with a
    // duration of 60 gives 1060.
    _expireTime = static_cast<int32_t>(static_cast<uint32_t>(_startTime) + static_cast<uint32_t>(duration));
    _debug(TQString("   PTxManagerKYT::setExplicitTxExpiration(): start time ") + TQString(static_cast<long>(_startTime)) +
           " (" + ctimeOf(_startTime) + "), maximum duration " + TQString(duration) + " seconds, expire time " +
           TQString(static_cast<long>(_expireTime)) + " (" + ctimeOf(_expireTime) + ")");
}

void PTxManagerKYT::validateTxNotExpired() {
    Lock lock(_mutex);
    const char* const function = "PTxManagerKYT::validateTxNotExpired";
    // An _expireTime of 0 means that no deadline is set. A check that passes sets it back to 0, so
    // a second one without a new deadline ends here.
    if (_expireTime == 0) {
        _error("ERROR:  PTxManagerKYT.validateExplicitTxNotExpired(): A commit explicit transaction request was made, "
               "but the expiration time was never set or was cleared by a successful explicit commit. The explicit "
               "request must come from one datastore object and not from two threads at once.");
        vloRaise<TQUsageError>(PClsEnv::gantryMsg(562) + " :: " + PClsEnv::gantryMsg(403), 403,
                               PThrowSite{function});
    }
    // Five seconds are allowed for the commit to arrive. With a deadline of 1060, a check at 1054
    // gives 1059 and passes; one at 1055 gives 1060 and is refused.
    const int32_t approximate = now32() + 5;
    if (approximate >= _expireTime) {
        const long duration = _getConnectHandle()->getMaxTxDuration();
        const int32_t current = now32();
        _error(TQString("ERROR:  PTxManagerKYT.validateExplicitTxNotExpired(): approximate commit time ") +
               TQString(static_cast<long>(approximate)) + " (" + ctimeOf(approximate) + "), maximum duration " +
               TQString(duration) + " seconds, start " + TQString(static_cast<long>(_startTime)) + " (" +
               ctimeOf(_startTime) + "), expire " + TQString(static_cast<long>(_expireTime)) + " (" +
               ctimeOf(_expireTime) + "), now " + TQString(static_cast<long>(current)) + " (" + ctimeOf(current) +
               "). The transaction will be rolled back.");
        // The log line above has to come first, since the rollback sets both times to 0. If the
        // rollback itself fails, its exception reaches the caller in place of 519.
        rollbackExplicitTx();
        TQLogMessageInserts inserts;
        inserts.insert(TQString(static_cast<long>(approximate)));
        inserts.insert(TQString(duration));
        vloRaise<TQUsageError>(PClsEnv::gantryMsg(403) + " :: " + PClsEnv::gantryMsg(519), 519,
                               PThrowSite{function}, inserts);
    }
    _debug(TQString("   PTxManagerKYT->commitExplicitTx:  Approximate commit time expected: '") +
           TQString(static_cast<long>(approximate)) + "'");
    _startTime = 0;
    _expireTime = 0;
}

// Asks the connect handle at each call and keeps the answer; without a handle the kept value
// counts, and a failed lookup makes it 0. With 1, an implicit rollback inside an explicit
// transaction leaves it failed until the application rolls back; with 0, that rollback ends the
// transaction at once.
int PTxManagerKYT::isTransDoomedFlagEnabled() {
    try {
        PConnectHandleKYT* handle = _getConnectHandle();
        if (handle == nullptr) return _transDoomedFlag;
        _transDoomedFlag = handle->isTransDoomedEnabled() != 0 ? 1 : 0;
    } catch (TQException&) {
        if (_logger->isEnabled_info())
            _logger->info("Transaction Behavior configuration was not retrieved successfully. Using default");
        _transDoomedFlag = 0;
    }
    return _transDoomedFlag;
}

void PTxManagerKYT::_noteAutoRollback(int) {
    // The flags first: the connection's setting is read only when a note
    // may be due.
    if (_autoRollbackPending.load() != 1 || _autoRollbackNoted.load() == 1 || isTransDoomedFlagEnabled() == 1) return;
    if (_logger->isEnabled_info())
        _logger->info("The application continued on to a new transaction after an explicit transaction ended via a "
                      "failure and autorollback.");
    _autoRollbackNoted = 1;
    _autoRollbackPending = 0;
}

// ---------------------------------------------------------------- start

KYT::Connection* PTxManagerKYT::startImplicitTx() {
    // Idle timing stops before the connection is fetched, so that the session's connection is not
    // counted as idle while the transaction runs; _finish starts it again. A manager with a
    // connection of its own leaves the session's timing alone.
    if (_ownConnection == 0) sessionOfKYT(*_ds).stopTiming();
    _noteAutoRollback(102);
    return startTx(TX_IMPLICIT);
}

KYT::Connection* PTxManagerKYT::startExplicitTx() {
    if (_ownConnection == 0) sessionOfKYT(*_ds).stopTiming();
    _noteAutoRollback(101);
    return startTx(TX_EXPLICIT);
}

// Implicit starts are counted, explicit ones are not. While an explicit transaction is open, a
// further start of either type returns its connection and changes nothing. An explicit start over
// an open implicit transaction takes it over: the state becomes explicit, and the commits of the
// implicit operations then do nothing.
KYT::Connection* PTxManagerKYT::startTx(int type) {
    Lock lock(_mutex);
    _trace("+", "PTxManagerKYT::startTx", type);
    checkThreadConsistency();
    if (_state == TX_EXPLICIT_FAILED) {
        _error("   PTxManagerKYT::startTx(): Attempt to start a transaction within a failed explicit transaction.");
        vloRaise<TQException>(PClsEnvKYT::gantryMsg(5391), 5391, PThrowSite{"PTxManagerKYT::startTx"});
    }
    if (_state == TX_EXPLICIT) {
        _debug(type == TX_IMPLICIT ? "   TxMgr: explicit transaction in progress overrides the implicit start"
                                   : "   TxMgr: another explicit transaction is already in progress");
        _debug("   TxMgr: --> NOOP");
        return _connection;
    }
    if (type == TX_EXPLICIT) {
        validateExplicitTxEnabled();
        _newLogID();
    }
    // A nested start, or an explicit one over an implicit one, keeps the connection already held,
    // so that their work belongs to one transaction at the library server.
    if (_connection == nullptr) {
        if (_ownConnection != 0) {
            _connection = sessionOfKYT(*_ds).getNewConnection();
        } else {
            PConnectHandleKYT* handle = _getConnectHandle();
            if (handle == nullptr)
                vloRaise<TQException>("Connection handle does not exist", 310,
                                      PThrowSite{"PTxManagerKYT::startTx"});
            _connection = handle->getDBConnection();
        }
    }
    if (type == TX_IMPLICIT) {
        // Only the outermost operation makes a log id; the nested ones log under it.
        if (_level == 0) {
            _newLogID();
            _trace(" ", "   TxMgr: Starting Implicit Tx");
        }
        ++_level;
    } else {
        _trace(" ", "   TxMgr: Starting Explicit Tx");
        setExplicitTxExpiration();
    }
    // Set after the checks, the connection and the deadline, which can raise: a start that fails
    // there leaves the former state in place.
    _state = type;
    _trace("-", "PTxManagerKYT::startTx");
    return _connection;
}

// ---------------------------------------------------------------- commit

// A failed explicit transaction can only be rolled back.
void PTxManagerKYT::_refuseFailedCommit(const char* function) {
    if (_state != TX_EXPLICIT_FAILED) return;
    _error(TQString("   ") + function + "(): Attempt to commit a failed explicit transaction.");
    vloRaise<TQException>(PClsEnvKYT::gantryMsg(5392), 5392, PThrowSite{function});
}

int PTxManagerKYT::commitImplicitTx() {
    Lock lock(_mutex);
    _noteAutoRollback(106);
    _refuseFailedCommit("PTxManagerKYT::commitImplicitTx");
    // The count falls only in the implicit state. Two nested starts make it 2, the first commit
    // leaves 1, and the second reaches 0 and commits. If that commit raises, the count is already
    // 0, but rollbackImplicitTx goes by the state and still finds the transaction.
    if (_state == TX_IMPLICIT && --_level == 0) commitTx(TX_IMPLICIT);
    return 0;
}

void PTxManagerKYT::commitExplicitTx() {
    Lock lock(_mutex);
    _noteAutoRollback(105);
    _refuseFailedCommit("PTxManagerKYT::commitExplicitTx");
    // With no explicit transaction open this is a no-op and not an error; an implicit transaction
    // and its count stay untouched.
    if (_state == TX_EXPLICIT) {
        commitTx(TX_EXPLICIT);
        return;
    }
    _debug("   PTxManagerKYT::commitExplicitTx(): txState not explicit.");
    if (_logger->isEnabled_trace()) _logger->trace("   PTxManagerKYT::commitExplicitTx(): --> NOOP");
}

void PTxManagerKYT::commitTx(int type) {
    Lock lock(_mutex);
    _trace("+", "PTxManagerKYT::commitTx", type);
    checkThreadConsistency();
    // Has to come before the library server's commit: past the deadline the check rolls back and
    // raises, and the commit below is not reached.
    if (type == TX_EXPLICIT) validateTxNotExpired();
    // The library server is committed first; until it is, a failure leaves
    // the transaction as it was, so that the caller's rollback still finds
    // the work.
    _connection->commit();
    // No id was set during the transaction, so no orders go out, even if resource managers were
    // recorded; _finish drops their records.
    if (_txId == NO_TX_ID) {
        _finish();
        return;
    }
    // An empty id, which setTxID leaves for a null pointer, differs from NO_TX_ID: it is logged,
    // and the orders are still sent.
    if (_txId.length() == 0) _error(TQString("PTxManagerKYT::commitTx, txID is invalid - ") + _txId);
    try {
        _notifyResourceManagers(pEndTranThreadKYT::COMMIT, true);
    } catch (TQException&) {
        _finish();   // the library server has committed: nothing stays open
        throw;
    }
    _finish();
    _trace("-", "PTxManagerKYT::commitTx");
}

// ---------------------------------------------------------------- rollback

void PTxManagerKYT::rollbackImplicitTx() {
    Lock lock(_mutex);
    _noteAutoRollback(103);
    // Set after the call above, so that the rollback which ends the explicit transaction does not
    // write the note itself; the next start, commit or implicit rollback does.
    if (isTransDoomedFlagEnabled() == 0 && _state == TX_EXPLICIT && _autoRollbackNoted.load() == 0)
        _autoRollbackPending = 1;
    if (_state == TX_NONE) return;
    // One rollback ends the whole transaction, however deep the nesting. At a count of 2, the
    // inner operation's rollback resets the state to none, and the outer operation's commit then
    // finds nothing to do.
    if (_state == TX_IMPLICIT) {
        rollbackTx(TX_IMPLICIT);
        return;
    }
    // The implicit type in an explicit state is what tells rollbackTx that the application did not
    // ask for this. If failed transactions are to be kept, the manager is not reset there and the
    // state becomes explicit failed here. From then on starts raise 5391 and commits 5392, until
    // rollbackExplicitTx clears it.
    try {
        rollbackTx(TX_IMPLICIT);
    } catch (TQException& e) {
        if (isTransDoomedFlagEnabled() == 1) _state = TX_EXPLICIT_FAILED;
        e.addLocation(vloLocation("PTxManagerKYT::rollbackImplicitTx"));
        if (_logger->isEnabled_error()) _logger->error(e);
        throw TQException(e);
    }
    if (isTransDoomedFlagEnabled() == 1) {
        _state = TX_EXPLICIT_FAILED;
        if (_logger->isEnabled_trace())
            _logger->trace(" PTxManagerKYT::rollbackImplicitTx() changing state to Explicit failed");
    }
}

void PTxManagerKYT::rollbackExplicitTx() {
    Lock lock(_mutex);
    // This is the way out of the failed state: the explicit type makes rollbackTx reset the
    // manager. The records of a failed transaction are still held, so their rollback orders go out
    // once more.
    if (_state == TX_EXPLICIT || _state == TX_EXPLICIT_FAILED) rollbackTx(TX_EXPLICIT);
}

void PTxManagerKYT::rollbackTx(int type) {
    Lock lock(_mutex);
    _trace("+", "PTxManagerKYT::rollbackTx", type);
    checkThreadConsistency();
    KYT::Connection* connection = _connection;
    // The method can be called with no transaction open; the rollback then runs on the connect
    // handle's connection.
    if (connection == nullptr) {
        PConnectHandleKYT* handle = _getConnectHandle();
        if (handle == nullptr)
            vloRaise<TQException>("Connection handle does not exist", 310,
                                  PThrowSite{"PTxManagerKYT::rollbackTx"});
        connection = handle->getConnection();
    }
    try {
        // If this raises, no order has been sent and nothing reset: the id, the records and the
        // connection stay for another rollback.
        connection->rollback();
    } catch (TQException& e) {
        e.addLocation(vloLocation("PTxManagerKYT::rollbackTx"));
        throw;
    }
    if (_txId == NO_TX_ID || _txId.length() == 0)
        _error(TQString("PTxManagerKYT::rollbackTx, txID is invalid - ") + _txId);
    // True only for an implicit rollback inside an explicit transaction when failed ones are to be
    // kept. State 2 with type 1 and the setting at 1 keeps the manager; the same state with type 2
    // resets it.
    const bool keep = (_state == TX_EXPLICIT || _state == TX_EXPLICIT_FAILED) && type == TX_IMPLICIT &&
                      isTransDoomedFlagEnabled() == 1;
    try {
        _notifyResourceManagers(pEndTranThreadKYT::ROLLBACK, false);
    } catch (TQException&) {
        if (!keep) _finish();
        _startTime = _expireTime = 0;
        throw;
    }
    if (keep) {
        _debug("PTxManagerKYT::rollbackTx(int type) Not resetting PTxManagerKYT expecting an explicit rollback");
    } else {
        _debug("PTxManagerKYT::rollbackTx(int type) resetting PTxManagerKYT no more out standing transactions for "
               "this session");
        _finish();
    }
    // The deadline goes even if the transaction is kept: commitExplicitTx refuses a failed one
    // before it looks at the deadline.
    _startTime = 0;
    _expireTime = 0;
    _trace("-", "PTxManagerKYT::rollbackTx");
}

// ---------------------------------------------------------------- end

void PTxManagerKYT::_notifyResourceManagers(int function, bool withDatastore) {
    if (_rmInfo.empty()) return;
    // The debug lines are put together only when they are written: the
    // commit waits for each notice, and its own work adds to that wait.
    if (_logger->isEnabled_debug())
        _logger->debug(TQString("   PTxManagerKYT: resource managers to notify: ") +
                       TQString(static_cast<long>(_rmInfo.size())) + ", txId " + _txId);
    PConnectHandleKYT* handle = _getConnectHandle();
    const TQString lsTuple = handle != nullptr ? handle->getLSTuple() : TQString("");
    // The token is put into a text of its own only for a line written.
    auto note = [this](TQRMInfoKYT* rm) {
        if (_logger->isEnabled_debug())
            _logger->debug(TQString("   PTxManagerKYT: end-trans to RM ") +
                           TQString(static_cast<long>(rm->getRMCode())) + ", token " +
                           masked(TQString(rm->getTxToken())));
    };
    // One order is sent from the caller's thread, which would only wait for
    // a worker; several go out at once, each from a worker of its own, and
    // the commit waits for the last of them.
    if (_rmInfo.size() == 1) {
        TQRMInfoKYT* rm = _rmInfo.front();
        note(rm);
        // Run here, the order reads the record where this manager holds it.
        pEndTranThreadKYT order(pEndTranThreadKYT::OnCallersThread{}, lsTuple, withDatastore ? baseOfKYT(_ds) : nullptr,
                                rm, function);
        order.runHere();
        return;
    }
    std::vector<long> workers;
    // Room for every id is made before the first worker starts. Otherwise push_back could run out
    // of memory and lose the id of a running worker, which would then not be joined.
    workers.reserve(_rmInfo.size());
    try {
        for (TQRMInfoKYT* rm : _rmInfo) {
            const TQString token(rm->getTxToken());
            note(rm);
            const long id = withDatastore ? _threadMgr->createThread(lsTuple, baseOfKYT(_ds), rm, _txId, function, token)
                                          : _threadMgr->createThread(lsTuple, rm, _txId, function, token);
            if (_logger->isEnabled_debug()) _logger->debug(TQString("   PTxManagerKYT: worker ") + TQString(id));
            workers.push_back(id);
        }
    } catch (...) {
        // The orders already under way end before the failure is raised:
        // their workers hold copies of this transaction's records.
        for (long id : workers) _threadMgr->joinThread(id);
        throw;
    }
    for (long id : workers) _threadMgr->joinThread(id);
}

// A worker that cannot start after the library server has ended its part
// leaves nothing open either: the manager is reset and the connection
// released before the failure is raised, so that the next transaction does
// not send stale notices or keep a connection of its own.
void PTxManagerKYT::_finish() {
    reset();
    KYT::Connection* connection = _connection;
    // Cleared before the connection is given back: if returnNewConnection raises, the manager no
    // longer holds the connection, and the destructor does not return it a second time.
    _connection = nullptr;
    if (_ownConnection != 0) {
        if (connection != nullptr) sessionOfKYT(*_ds).returnNewConnection(connection);
    } else {
        sessionOfKYT(*_ds).startTiming();
    }
}

// Forgets the transaction without ending it: nothing is committed, rolled back or sent. The
// connection, the token and the deadline stay as they are; _finish and rollbackTx see to the
// connection and the deadline.
void PTxManagerKYT::reset() {
    Lock lock(_mutex);
    _state = TX_NONE;
    _txId = NO_TX_ID;
    _level = 0;
    _clearRMInfo();
    _resetLogID();
}

// Each record has one owner at a time: it moves to the spares or is deleted, and the list is then
// emptied. With six records and no spares yet, the first four are kept and two deleted.
void PTxManagerKYT::_clearRMInfo() {
    for (TQRMInfoKYT* rm : _rmInfo) {
        if (_spareRMInfo.size() < kSpareRMInfo) _spareRMInfo.push_back(rm);
        else delete rm;
    }
    _rmInfo.clear();
}

// ---------------------------------------------------------------- transaction data

void PTxManagerKYT::setTxID(TQString id) { setTxID(static_cast<const char*>(id)); }

void PTxManagerKYT::setTxID(const char* id) {
    Lock lock(_mutex);
    // An id that comes with no transaction open is dropped. startTx does not clear the id, so the
    // next transaction would otherwise commit under it.
    if (_state == TX_NONE) return;
    // In place: assignment would hand back a copy of an id too long to be inline.
    if (id != nullptr) _txId.SetString(id, std::strlen(id));
    else _txId.Empty();
}

void PTxManagerKYT::setTxToken(TQString token) { setTxToken(static_cast<const char*>(token)); }

void PTxManagerKYT::setTxToken(const char* token) {
    if (token == nullptr) token = "";
    Lock lock(_mutex);
    // With database type 0, an empty token or a single blank leaves the earlier token in place;
    // any other text replaces it.
    if (sessionOfKYT(*_ds).dbType() == 0) {
        if (*token != '\0' && std::strcmp(token, " ") != 0) _rmToken.SetString(token, std::strlen(token));
        return;
    }
    const size_t length = std::strlen(token);
    if (length <= 10) return;
    // The length test above makes this view of five characters valid. A token is taken only if
    // more than two of them remain without the outer blanks: "  ABC" leaves 3 and is taken, "
    // AB" leaves 2 and the earlier token stays.
    const std::string_view head(token, 5);
    const size_t first = head.find_first_not_of(' ');
    const size_t last = head.find_last_not_of(' ');
    const size_t kept = first == std::string_view::npos ? 0 : last - first + 1;
    if (kept > 2) _rmToken.SetString(token, length);
}

TQString PTxManagerKYT::getTxID() { return _txId; }
TQString PTxManagerKYT::getTxToken() { return _rmToken; }
int PTxManagerKYT::getState() { return _state; }
short PTxManagerKYT::getTxState() { return static_cast<short>(_state); }
short PTxManagerKYT::getTxState(int) { return static_cast<short>(_state); }
KYT::Connection* PTxManagerKYT::getConnection() { return _connection; }
void PTxManagerKYT::setCallbackTransaction(int on) { _callbackTx = on; }
int PTxManagerKYT::isCallbackTransaction() { return _callbackTx; }

int PTxManagerKYT::_isRMInList(TQRMInfoKYT* rm) {
    for (TQRMInfoKYT* held : _rmInfo)
        if (held->getRMCode() == rm->getRMCode()) return 1;
    return 0;
}

void PTxManagerKYT::updateObject(TQRMInfoKYT* rm, PTxContentKYT* content) {
    Lock lock(_mutex);
    if (rm == nullptr || content == nullptr) return;
    // The first record for a code wins: a later one is ignored, even if it names another
    // collection, so a resource manager gets one order.
    if (_isRMInList(rm) != 0) return;
    if (_spareRMInfo.empty()) {
        _rmInfo.push_back(new TQRMInfoKYT(rm));
        return;
    }
    // Filed only once whole: a copy that fails stays a spare.
    TQRMInfoKYT* copy = _spareRMInfo.back();
    copy->_copyFrom(*rm);
    _rmInfo.push_back(copy);
    _spareRMInfo.pop_back();
}

void PTxManagerKYT::updateObjectData(PTxContentKYT* content) {
    Lock lock(_mutex);
    if (content == nullptr) return;
    // updateObject takes the mutex again, which its recursive type allows, and ignores a null
    // record.
    updateObject(content->transferRMInfo(), content);
}

unsigned long PTxManagerKYT::getRMInfoCount() {
    Lock lock(_mutex);
    return static_cast<unsigned long>(_rmInfo.size());
}
