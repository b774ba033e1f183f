// The library-server connections of a connected datastore: disconnect, the
// idle protocol with the watchdog, extra connections for transaction
// managers, the connection test and the reset of per-session state.
#include <cstring>
#include <exception>
#include <mutex>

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
#include "PSessionKYT.h"
#include "PTimingRecordKYT.h"
#include "TQDatastoreKYT.h"
#include "TQExceptionLocation.h"
#include "TQHandle.h"
#include "TQLogAccessor.h"
#include "os/OsWipe.h"
#include "tqExtension.h"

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
            if (_session->_watchdogRunning != 0) {
                delete _session->_watchdog;   // joins the watchdog thread; no mutex is held here
                _session->_watchdog = nullptr;
                _session->_watchdogRunning = 0;
            }
            conn = _connectHandle != nullptr ? _connectHandle->getConnection() : nullptr;
            {
                // Callback threads that end now read the flag under this
                // mutex to leave their records to removeAllFromCallbackList.
                PMutexWrapper lock(_session->_callbackMutex, 1);
                _session->_timing->closing = 1;
            }
            _session->_removeAllCallbacks();
            _session->_reapEndedCallbacks();
            removeAllCursors();
            // The cursors gave their connections back: none is taken now.
            _session->_closeSpareConnections();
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
            _session->_schemaName = "";
            if (_session->_dbconnected == 1 && conn != nullptr) {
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
                _session->_dbconnected = 0;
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
        _session->_closeSpareConnections();
        if (conn != nullptr) {
            try {
                conn->close();
            } catch (TQException&) {
                // Closed already, or gone with the server: it is deleted anyway.
            }
            delete conn;
        }
        // The database password serves the session only.
        os::wipe(_session->_sqlPassword);
        _resetParameters();
        if (rollbackFailure) std::rethrow_exception(rollbackFailure);
        if (state != 0) vloRaiseCore<TQDatastoreError>(401, "TQDatastoreKYT::disconnect", "");
    });
}

// The idle protocol and the connections are the session's.
void TQDatastoreKYT::stopTiming() { _session->stopTiming(); }

void TQDatastoreKYT::startTiming() { _session->startTiming(); }

void TQDatastoreKYT::disconnectDB() { _session->disconnectDB(); }

void TQDatastoreKYT::disconnectDB_Imp(void* conn, TQBoolean fromDisconnectDB) {
    _session->disconnectDB_Imp(conn, fromDisconnectDB);
}

void TQDatastoreKYT::createDBConnection() { _session->createDBConnection(); }

KYT::Connection* TQDatastoreKYT::createDBConnection_Imp(TQBoolean from_createDBCon) {
    return _session->createDBConnection_Imp(from_createDBCon);
}

KYT::Connection* TQDatastoreKYT::getNewConnection() { return _session->getNewConnection(); }

void TQDatastoreKYT::returnNewConnection(void* conn) { _session->returnNewConnection(conn); }

short TQDatastoreKYT::validateConnection() {
    PMutexWrapper lock(_session->_connMutex, 1);
    if (_log->isEnabled_trace()) _log->trace("+ TQDatastoreKYT::validateConnection()");
    short result = 2;
    if (isConnected() != 0) {
        try {
            stopTiming();
            KYT::Connection* conn = _connectHandle->getConnection();
            conn->setSchema(_session->_schemaName);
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
            _session->_dbconnected = 0;
            result = 1;
        }
    }
    if (_log->isEnabled_trace())
        _log->trace(TQString("- TQDatastoreKYT::validateConnection() ret =") + TQString(static_cast<int>(result)));
    return result;
}

void TQDatastoreKYT::_setSqlPassword(const char* password) {
    os::wipe(_session->_sqlPassword);
    if (password != nullptr) _session->_sqlPassword.SetString(password, std::strlen(password));
}

void TQDatastoreKYT::_setSqlPassword(const TQString& password) {
    if (&password == &_session->_sqlPassword) return;
    os::wipe(_session->_sqlPassword);
    _session->_sqlPassword.SetString(password.GetString(), password.GetLength());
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
        if (_session->_timing != nullptr) _session->_timing->note = "";
    });
}
