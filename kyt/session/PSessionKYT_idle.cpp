// The library-server connections of a connected session: the idle protocol
// with the watchdog (the close of an idle connection and its reopen) and the
// extra connections of transaction managers, with the few kept spare.
#include <map>
#include <mutex>
#include <vector>

#include "KYTConnection.h"
#include "PConnectHandleKYT.h"
#include "PDatastoreOption.h"
#include "PLogHolderKYT.h"
#include "PLogManagerKYT.h"
#include "PMethodFrameKYT.h"
#include "PMutex.h"
#include "PMutexWrapper.h"
#include "PSessionKYT.h"
#include "PThrow.h"
#include "PTimeoutConnKYT.h"
#include "PTimingRecordKYT.h"
#include "TQAny.h"
#include "TQException.h"
#include "TQExceptionLocation.h"
#include "tqDatastore.h"

// A cursor's transaction manager takes a connection of its own for each
// query and gives it back at the query's end. A connection given back is
// rolled back and kept for the session's next taker, a few at most, so that
// a query does not open and log on to a connection each time; each is kept
// with the access mode and isolation level it was opened under and serves
// only while those options stand. The kept ones are closed at disconnect
// and when the watchdog closes the idle session's connection.
namespace {

constexpr size_t kSpareConnections = 4;

struct Spare {
    KYT::Connection* connection;
    long mode;
    long isolation;
};

// The kept connections of every connected session, by session.
class SpareConnections {
public:
    static SpareConnections& instance() {
        static SpareConnections* spares = new SpareConnections();   // never freed: datastores may outlive statics
        return *spares;
    }

    KYT::Connection* take(const PSessionKYT* session, long mode, long isolation, std::vector<Spare>& stale) {
        std::lock_guard<std::mutex> lock(_mutex);
        auto it = _bySession.find(session);
        if (it == _bySession.end()) return nullptr;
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
        if (kept.empty()) _bySession.erase(it);
        else it->second.swap(kept);
        return found;
    }

    bool keep(const PSessionKYT* session, const Spare& spare) {
        std::lock_guard<std::mutex> lock(_mutex);
        std::vector<Spare>& spares = _bySession[session];
        if (spares.size() >= kSpareConnections) return false;
        spares.push_back(spare);
        return true;
    }

    std::vector<Spare> takeAll(const PSessionKYT* session) {
        std::lock_guard<std::mutex> lock(_mutex);
        std::vector<Spare> all;
        auto it = _bySession.find(session);
        if (it == _bySession.end()) return all;
        all.swap(it->second);
        _bySession.erase(it);
        return all;
    }

private:
    std::mutex _mutex;
    std::map<const PSessionKYT*, std::vector<Spare>> _bySession;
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

void PSessionKYT::_closeSpareConnections() { closeSpares(SpareConnections::instance().takeAll(this)); }

void PSessionKYT::stopTiming() {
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

void PSessionKYT::startTiming() {
    // The busy flag is read by the watchdog's close under the connection
    // mutex, so it is written under it too, as stopTiming does.
    PMutexWrapper lock(_connMutex, 1);
    inMethodFrameKYT(_log, "TQDatastoreKYT::startTiming()", [&] {
        if (_watchdogRunning != 0) _watchdog->startTiming();
        _timing->busy = 0;
    });
}

void PSessionKYT::disconnectDB() {
    inMethodFrameKYT(_log, "TQDatastoreKYT::disconnectDB()", [&] {
        PMutexWrapper lock(_connMutex, 1);
        if (_log->isEnabled_trace())
            _log->trace(TQString(" TQDatastoreKYT::disconnectDB() _dbconnected=") + TQString(_dbconnected));
        if (_dbconnected == 1 && _timing->busy == 0 && _connectHandle != nullptr) {
            disconnectDB_Imp(_connectHandle->getConnection(), 1);
            _closeSpareConnections();
        }
    });
}

void PSessionKYT::disconnectDB_Imp(void* conn, TQBoolean fromDisconnectDB) {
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

void PSessionKYT::createDBConnection() {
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

void PSessionKYT::_setIsolation(KYT::Connection* conn) {
    TQAny isolation;
    _base->getOption(kOptionIsolationLevel, isolation);
    const long level = static_cast<long>(isolation);
    if (level >= 1 && level <= 4) conn->setIsolationLevel(static_cast<unsigned int>(level - 1));
}

KYT::Connection* PSessionKYT::createDBConnection_Imp(TQBoolean fromCreateDBCon) {
    return inMethodFrameKYT(
        _log, "TQDatastoreKYT::createDBConnection_Imp(void* pvHDBC,void*     pvHENV,TQBoolean from_createDBCon)",
        [&]() -> KYT::Connection* {
            PMutexWrapper lock(_connMutex, 1);
            KYT::Connection* conn = nullptr;
            bool made = false;
            if (fromCreateDBCon != 0) {
                conn = _connectHandle->getConnection();
                conn->reopen();
                _dbconnected = 1;
            } else {
                const KYT::DBType type = dbType() == 1 ? KYT::DB_ORACLE : KYT::DB_TABRA;
                conn = new KYT::Connection(type, _base->datastoreName(), "");
                made = true;
                try {
                    conn->setAutoCommit(false);
                    TQAny mode;
                    _base->getOption(kOptionAccessMode, mode);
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

KYT::Connection* PSessionKYT::getNewConnection() {
    return inMethodFrameKYT(_log, "TQDatastoreKYT::getNewConnection()", [&] {
        PMutexWrapper lock(_connMutex, 1);
        if (*_connected == 1) {
            TQAny mode, isolation;
            _base->getOption(kOptionAccessMode, mode);
            _base->getOption(kOptionIsolationLevel, isolation);
            std::vector<Spare> stale;
            KYT::Connection* kept =
                SpareConnections::instance().take(this, static_cast<long>(mode), static_cast<long>(isolation), stale);
            closeSpares(stale);
            if (kept != nullptr) return kept;
        }
        return createDBConnection_Imp(0);
    });
}

void PSessionKYT::returnNewConnection(void* conn) {
    inMethodFrameKYT(_log, "TQDatastoreKYT::returnNewConnection(void* conn)", [&] {
        PMutexWrapper lock(_connMutex, 1);
        if (conn == nullptr)
            throwUsageError(303, "TQDatastoreKYT::returnNewConnection", TQString(" [ Connection ") + "Object conn NULL]");
        KYT::Connection* connection = static_cast<KYT::Connection*>(conn);
        if (*_connected == 1 && connection->isOpen()) {
            // Whatever its holder left open ends here, not in the next one's work.
            bool clean = true;
            try {
                connection->rollback();
            } catch (TQException&) {
                clean = false;
            }
            TQAny mode, isolation;
            _base->getOption(kOptionAccessMode, mode);
            _base->getOption(kOptionIsolationLevel, isolation);
            if (clean && SpareConnections::instance().keep(
                             this, Spare{connection, static_cast<long>(mode), static_cast<long>(isolation)}))
                return;
        }
        disconnectDB_Imp(conn, 0);
    });
}
