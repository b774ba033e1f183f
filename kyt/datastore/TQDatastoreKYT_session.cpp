// The library-server connections of a connected datastore: disconnect, the
// idle protocol with the watchdog, extra connections for transaction
// managers, the connection test and the reset of per-session state.
#include <cstring>
#include <exception>
#include <map>
#include <mutex>
#include <vector>

#include "KYTConnection.h"
#include "PCallbackThreadKYT.h"
#include "PClsEnv.h"
#include "PClsEnvKYT.h"
#include "PConnectHandleKYT.h"
#include "PDatastoreOption.h"
#include "PKeyCollection.h"
#include "PLogManagerKYT.h"
#include "PMethodFrameKYT.h"
#include "PMutex.h"
#include "PMutexWrapper.h"
#include "PThrow.h"
#include "PTimeoutConnKYT.h"
#include "TQAny.h"
#include "TQDatastoreKYT.h"
#include "TQExceptionLocation.h"
#include "TQHandle.h"
#include "TQLogAccessor.h"
#include "os/OsWipe.h"
#include "tqExtension.h"

// A cursor's transaction manager takes a connection of its own for each
// query and gives it back at the query's end. A connection given back is
// rolled back and kept for the datastore's next taker, a few at most, so
// that a query does not open and log on to a connection each time; each is
// kept with the access mode and isolation level it was opened under and
// serves only while those options stand. The kept ones are closed at
// disconnect and when the watchdog closes the idle session's connection.
namespace {

constexpr size_t kSpareConnections = 4;

struct Spare {
    KYT::Connection* connection;
    long mode;
    long isolation;
};

// The kept connections of every connected datastore, by datastore.
class SpareConnections {
public:
    static SpareConnections& instance() {
        static SpareConnections* spares = new SpareConnections();   // never freed: datastores may outlive statics
        return *spares;
    }

    KYT::Connection* take(const TQDatastoreKYT* ds, long mode, long isolation, std::vector<Spare>& stale) {
        std::lock_guard<std::mutex> lock(_mutex);
        auto it = _byDatastore.find(ds);
        if (it == _byDatastore.end()) return nullptr;
        KYT::Connection* found = nullptr;
        std::vector<Spare> kept;
        for (const Spare& spare : it->second) {
            if (found == nullptr && spare.mode == mode && spare.isolation == isolation)
                found = spare.connection;
            else if (spare.mode == mode && spare.isolation == isolation)
                kept.push_back(spare);
            else
                stale.push_back(spare);
        }
        if (kept.empty()) _byDatastore.erase(it);
        else it->second.swap(kept);
        return found;
    }

    bool keep(const TQDatastoreKYT* ds, const Spare& spare) {
        std::lock_guard<std::mutex> lock(_mutex);
        std::vector<Spare>& spares = _byDatastore[ds];
        if (spares.size() >= kSpareConnections) return false;
        spares.push_back(spare);
        return true;
    }

    std::vector<Spare> takeAll(const TQDatastoreKYT* ds) {
        std::lock_guard<std::mutex> lock(_mutex);
        std::vector<Spare> all;
        auto it = _byDatastore.find(ds);
        if (it == _byDatastore.end()) return all;
        all.swap(it->second);
        _byDatastore.erase(it);
        return all;
    }

private:
    std::mutex _mutex;
    std::map<const TQDatastoreKYT*, std::vector<Spare>> _byDatastore;
};

void closeSpares(const std::vector<Spare>& spares) {
    for (const Spare& spare : spares) {
        try {
            spare.connection->close();
        } catch (TQException&) {
            // Gone with the server: it is deleted anyway.
        }
        delete spare.connection;
    }
}

}  // namespace

void TQDatastoreKYT::disconnect() {
    inMethodFrameKYT(_log, "TQDatastoreKYT::disconnect()", [&] {
        // A callback thread would wait for itself.
        if (getCallbackForCurrentThread(nullptr) != nullptr)
            vloRaise<TQUsageError>(PClsEnvKYT::gantryMsg(5262), 5262,
                                   PThrowSite{"TQDatastoreKYT::disconnect"});
        stopTiming();
        KYT::Connection* conn = nullptr;
        int state = 0;
        std::exception_ptr rollbackFailure;
        if (_connected == 1) {
            // The watchdog goes first: its thread reads the session (the
            // connection, the logger's trace level) that the rest of the
            // disconnect takes apart.
            if (_watchdogRunning != 0) {
                delete _watchdog;   // joins the watchdog thread; no mutex is held here
                _watchdog = nullptr;
                _watchdogRunning = 0;
            }
            conn = _connectHandle != nullptr ? _connectHandle->getConnection() : nullptr;
            {
                // Callback threads that end now read the flag under this
                // mutex to leave their records to removeAllFromCallbackList.
                PMutexWrapper lock(_callbackMutex, 1);
                _timing->closing = 1;
            }
            removeAllFromCallbackList();
            _reapEndedCallbacks();
            removeAllCursors();
            // The cursors gave their connections back: none is taken now.
            closeSpares(SpareConnections::instance().takeAll(this));
            {
                std::lock_guard<std::recursive_mutex> lock(_registryMutex);
                PKeyStringCollection::Cursor cursor(*_extensions);
                for (cursor.setToFirst(); cursor.isValid(); cursor.setToNext())
                    delete static_cast<tqExtension*>(cursor.element());
                _extensions->removeAll();
            }
            state = _rollBackOpenTransaction();
            logoff();
            _connected = 0;
            _dsName = "";
            _userName = "";
            _schemaName = "";
            if (_dbconnected == 1 && conn != nullptr) {
                // A failed rollback still lets the session end (closing
                // drops the open work anyway); the failure is raised once
                // nothing is left behind.
                try {
                    conn->rollback();
                } catch (TQException&) {
                    rollbackFailure = std::current_exception();
                }
                try {
                    conn->close();
                    _serverName = "";
                } catch (TQException&) {
                    _connected = 0;
                    delete _connectHandle;
                    _connectHandle = nullptr;
                    delete _dsHandle;
                    _dsHandle = nullptr;
                    setDatastoreName("");
                    setUserName("");
                }
                _dbconnected = 0;
            }
            delete _connectHandle;
            _connectHandle = nullptr;
            delete _dsHandle;
            _dsHandle = nullptr;
        } else if (TQExceptionBase::isThrown() == 0) {
            vloRaiseCore<TQDatastoreError>(310, "TQDatastoreKYT::disconnect", "");
        }
        // A disconnect that had to roll a transaction back still ends the
        // session completely, so that a later connect starts without the
        // old server's definition, connection or options.
        _dropDefinition();
        closeSpares(SpareConnections::instance().takeAll(this));
        if (conn != nullptr) {
            try {
                conn->close();
            } catch (TQException&) {
                // Closed already, or gone with the server: it is deleted anyway.
            }
            delete conn;
        }
        // The database password serves the session only.
        os::wipe(_sqlPassword);
        _resetParameters();
        if (rollbackFailure) std::rethrow_exception(rollbackFailure);
        if (state != 0) vloRaiseCore<TQDatastoreError>(401, "TQDatastoreKYT::disconnect", "");
    });
}

void TQDatastoreKYT::removeAllFromCallbackList() {
    _callbackMutex->lock();
    try {
        for (;;) {
            PCallbackThreadKYT* record = nullptr;
            TQString key;
            {
                PKeyStringCollection::Cursor cursor(*_callbackThreads);
                if (cursor.setToFirst() == 0 || cursor.isValid() == 0) break;
                record = static_cast<PCallbackThreadKYT*>(cursor.element());
                key = _callbackThreads->keyAt(cursor);
            }
            // The record stays listed while its thread ends (the thread
            // still finds itself as a callback thread), then leaves the list
            // before it is deleted: nothing can find a deleted record, and a
            // record whose thread never ran is dropped as well.
            _callbackMutex->unlock();
            record->waitForCompletion();
            _callbackMutex->lock();
            if (_callbackThreads->elementWithKey(key) == record) _callbackThreads->removeElementWithKey(key);
            delete record;
        }
    } catch (TQException& e) {
        TQException copy(e);
        _callbackMutex->unlock();
        copy.addLocation(vloLocation("TQDatastoreKYT::removeAllFromCallbackList"));
        TQLogAccessor::getInstance()->error(copy);
        throw copy;
    }
    _callbackMutex->unlock();
}

void TQDatastoreKYT::stopTiming() {
    // Under the connection mutex: the watchdog closes the connection only
    // under it and only while the datastore is not busy, so once this
    // returns the connection is open and stays open for the operation.
    PMutexWrapper lock(_connMutex, 1);
    _timing->busy = 1;
    if (_watchdogRunning != 0) _watchdog->stopTiming();
    inMethodFrameKYT(_log, "TQDatastoreKYT::stopTiming()", [&] {
        if (_dbconnected == 0) createDBConnection();
    });
}

void TQDatastoreKYT::startTiming() {
    // The busy flag is read by the watchdog's close under the connection
    // mutex, so it is written under it too, as stopTiming does.
    PMutexWrapper lock(_connMutex, 1);
    inMethodFrameKYT(_log, "TQDatastoreKYT::startTiming()", [&] {
        if (_watchdogRunning != 0) _watchdog->startTiming();
        _timing->busy = 0;
    });
}

void TQDatastoreKYT::disconnectDB() {
    inMethodFrameKYT(_log, "TQDatastoreKYT::disconnectDB()", [&] {
        PMutexWrapper lock(_connMutex, 1);
        if (_log->isEnabled_trace())
            _log->trace(TQString(" TQDatastoreKYT::disconnectDB() _dbconnected=") + TQString(_dbconnected));
        if (_dbconnected == 1 && _timing->busy == 0 && _connectHandle != nullptr) {
            disconnectDB_Imp(_connectHandle->getConnection(), 1);
            closeSpares(SpareConnections::instance().takeAll(this));
        }
    });
}

void TQDatastoreKYT::disconnectDB_Imp(void* conn, TQBoolean fromDisconnectDB) {
    const TQString name = TQString("TQDatastoreKYT::disconnectDB_Imp(void* conn,TQBoolean ") +
                          TQString(fromDisconnectDB) + ")";
    inMethodFrameKYT(_log, name, [&] {
        PMutexWrapper lock(_connMutex, 1);
        if (conn == nullptr)
            throwUsageError(303, "TQDatastoreKYT::disconnectDB_Imp", TQString(" [ Connection conn ") + "Object NULL]");
        KYT::Connection* connection = static_cast<KYT::Connection*>(conn);
        connection->rollback();
        connection->close();
        if (fromDisconnectDB != 0) _dbconnected = 0;   // kept in the connect handle for the reopen
        else delete connection;
    });
}

void TQDatastoreKYT::createDBConnection() {
    inMethodFrameKYT(_log, "TQDatastoreKYT::createDBConnection()", [&] {
        PMutexWrapper lock(_connMutex, 1);
        if (_log->isEnabled_trace())
            _log->trace(TQString(" TQDatastoreKYT::createDBConnection() _dbconnected=") + TQString(_dbconnected));
        // Without a session connection (never connected, or after
        // disconnect) there is nothing to reopen.
        if (_dbconnected == 0 && _connectHandle != nullptr && _connectHandle->getConnection() != nullptr)
            _connectHandle->setConnection(createDBConnection_Imp(1));
    });
}

void TQDatastoreKYT::_setIsolation(KYT::Connection* conn) {
    TQAny isolation;
    getOption(kOptionIsolationLevel, isolation);
    const long level = static_cast<long>(isolation);
    if (level >= 1 && level <= 4) conn->setIsolationLevel(static_cast<unsigned int>(level - 1));
}

KYT::Connection* TQDatastoreKYT::createDBConnection_Imp(TQBoolean from_createDBCon) {
    return inMethodFrameKYT(
        _log, "TQDatastoreKYT::createDBConnection_Imp(void* pvHDBC,void*     pvHENV,TQBoolean from_createDBCon)",
        [&]() -> KYT::Connection* {
            PMutexWrapper lock(_connMutex, 1);
            KYT::Connection* conn = nullptr;
            bool made = false;
            if (from_createDBCon != 0) {
                conn = _connectHandle->getConnection();
                conn->reopen();
                _dbconnected = 1;
            } else {
                const KYT::DBType type = getDBType() == 1 ? KYT::DB_ORACLE : KYT::DB_TABRA;
                conn = new KYT::Connection(type, datastoreName(), "");
                made = true;
                try {
                    conn->setAutoCommit(false);
                    TQAny mode;
                    getOption(kOptionAccessMode, mode);
                    conn->setAccessMode(static_cast<long>(mode) == kAccessModeOne ? 1 : 0);
                    try {
                        conn->open(_sqlUser, _sqlPassword, nullptr);
                    } catch (TQException& e) {
                        e.addLocation(
                            vloLocation("TQDatastoreKYT::createDBConnection_Imp"));
                        throw;
                    }
                } catch (...) {
                    delete conn;
                    throw;
                }
            }
            try {
                if (_schemaName.length() != 0) conn->setSchema(_schemaName);
                _setIsolation(conn);
            } catch (...) {
                if (made) delete conn;
                throw;
            }
            return conn;
        });
}

KYT::Connection* TQDatastoreKYT::getNewConnection() {
    return inMethodFrameKYT(_log, "TQDatastoreKYT::getNewConnection()", [&] {
        PMutexWrapper lock(_connMutex, 1);
        if (_connected == 1) {
            TQAny mode, isolation;
            getOption(kOptionAccessMode, mode);
            getOption(kOptionIsolationLevel, isolation);
            std::vector<Spare> stale;
            KYT::Connection* kept =
                SpareConnections::instance().take(this, static_cast<long>(mode), static_cast<long>(isolation), stale);
            closeSpares(stale);
            if (kept != nullptr) return kept;
        }
        return createDBConnection_Imp(0);
    });
}

void TQDatastoreKYT::returnNewConnection(void* conn) {
    inMethodFrameKYT(_log, "TQDatastoreKYT::returnNewConnection(void* conn)", [&] {
        PMutexWrapper lock(_connMutex, 1);
        if (conn == nullptr)
            throwUsageError(303, "TQDatastoreKYT::returnNewConnection", TQString(" [ Connection ") + "Object conn NULL]");
        KYT::Connection* connection = static_cast<KYT::Connection*>(conn);
        if (_connected == 1 && connection->isOpen()) {
            // Whatever its holder left open ends here, not in the next one's work.
            bool clean = true;
            try {
                connection->rollback();
            } catch (TQException&) {
                clean = false;
            }
            TQAny mode, isolation;
            getOption(kOptionAccessMode, mode);
            getOption(kOptionIsolationLevel, isolation);
            if (clean && SpareConnections::instance().keep(
                             this, Spare{connection, static_cast<long>(mode), static_cast<long>(isolation)}))
                return;
        }
        disconnectDB_Imp(conn, 0);
    });
}

short TQDatastoreKYT::validateConnection() {
    PMutexWrapper lock(_connMutex, 1);
    if (_log->isEnabled_trace()) _log->trace("+ TQDatastoreKYT::validateConnection()");
    short result = 2;
    if (isConnected() != 0) {
        try {
            stopTiming();
            KYT::Connection* conn = _connectHandle->getConnection();
            conn->setSchema(_schemaName);
            conn->commit();
            startTiming();
            return 0;
        } catch (...) {
            const TQString text = PClsEnv::gantryMsg(394) + " TQDatastoreKYT.validateConnection [SERVER = " +
                                  datastoreName() + ", USERID = " + userName() + "]";
            if (_log->isEnabled_trace()) _log->trace(text);
            // The connection failed in an unknown state: close what is left
            // of it and mark it closed, so that the next operation reopens
            // it instead of using a dead one.
            if (_connectHandle != nullptr && _connectHandle->getConnection() != nullptr) {
                try {
                    _connectHandle->getConnection()->close();
                } catch (...) {
                    // Already gone.
                }
            }
            _dbconnected = 0;
            result = 1;
        }
    }
    if (_log->isEnabled_trace())
        _log->trace(TQString("- TQDatastoreKYT::validateConnection() ret =") + TQString(static_cast<int>(result)));
    return result;
}

void TQDatastoreKYT::_setSqlPassword(const char* password) {
    os::wipe(_sqlPassword);
    if (password != nullptr) _sqlPassword.SetString(password, std::strlen(password));
}

void TQDatastoreKYT::_setSqlPassword(const TQString& password) {
    if (&password == &_sqlPassword) return;
    os::wipe(_sqlPassword);
    _sqlPassword.SetString(password.GetString(), password.GetLength());
}

void TQDatastoreKYT::_resetParameters() {
    inMethodFrameKYT(_log, "TQDatastoreKYT::_resetParameters()", [&] {
        _cachingOption = nullptr;
        {
            PKeyLongCollection::Cursor cursor(*_options);
            for (cursor.setToFirst(); cursor.isValid(); cursor.setToNext())
                delete static_cast<TQAny*>(cursor.element());
        }
        _options->removeAll();
        _extensions->removeAll();
        _addDefaultOptions();
        if (_timing != nullptr) _timing->note = "";
    });
}
