/*
 * Keeps the database connections for one server in two lists, free and used, so that they can be
 * lent out again instead of being opened anew. A request takes a free connection of the same user
 * and password or opens a new one; a return moves it back to the free list, and the reaper closes
 * those that stay idle. One mutex guards the lists, the counters and the settings: the public
 * entry points take it, and the private helpers expect it to be held. Passwords are kept and
 * compared only in scrambled form.
 */
#include "TQPoolTabra.h"

#include <cstdint>
#include <string>

#include "PCliConnectText.h"
#include "os/OsWipe.h"
#include "PCliTabra.h"
#include "PConnectionTimed.h"
#include "PDSourceFreePool.h"
#include "PEnDeCrypt.h"
#include "PTimingThreadTabra.h"
#include "PThrow.h"
#include "PVector.h"
#include "TQConnectionTabra.h"
#include "TQException.h"
#include "TQHandle.h"

namespace {

// One scrambler for every pool: it reads the key setting once and is
// read-only afterwards, so all threads may share it.
PEnDeCrypt& scrambler() {
    static PEnDeCrypt instance;
    return instance;
}

TQString scramble(const char* password) {
    // encrypt gets a writable buffer, so the caller's text is copied; a null password counts as an
    // empty one.
    std::string copy = password ? password : "";
    return scrambler().encrypt(copy.data());
}

// The CLI takes integer attributes through a pointer parameter, with the number itself in place of
// an address.
SQLPOINTER attributeValue(uintptr_t value) { return reinterpret_cast<SQLPOINTER>(value); }

}  // namespace

// --- PUsedPoolTabra ---------------------------------------------------------

PUsedPoolTabra::PUsedPoolTabra(TQConnectionTabra* connection, const char* user, const char* scrambledPassword)
    : _usedConnection(connection), _userName(user), _scrambledPassword(scrambledPassword) {}

PUsedPoolTabra::~PUsedPoolTabra() = default;

// --- TQPoolTabra -------------------------------------------------------------

TQPoolTabra::TQPoolTabra()
    : _freePool(new PVector(10, 10)),
      _usedPool(new PVector(10, 10)),
      _addToFreePool(1),
      _sqlCode(0),
      _traceSwitch(0),
      _reaper(nullptr),
      _reaperStarted(0) {}

TQPoolTabra::~TQPoolTabra() {
    // The reaper goes first: it must not walk the lists while they are torn
    // down. Its destructor wakes it and waits for it.
    delete _reaper;
    _reaper = nullptr;
    std::lock_guard<std::mutex> lock(_mutex);
    for (unsigned long i = 0; i < _freePool->size(); ++i) {
        auto* entry = static_cast<PDSourceFreePool*>((*_freePool)[i]);
        for (unsigned long j = 0; j < entry->records->size(); ++j) {
            auto* item = static_cast<PConnectionTimed*>((*entry->records)[j]);
            auto* connection = static_cast<TQConnectionTabra*>(item->connection);
            _closeQuietly(connection);
            delete item;
            --_freeConnections;
        }
        // The entry does not free its list of records, so both are deleted, here and wherever an
        // entry is dropped.
        delete entry->records;
        delete entry;
    }
    delete _freePool;
    for (unsigned long i = 0; i < _usedPool->size(); ++i) {
        auto* record = static_cast<PUsedPoolTabra*>((*_usedPool)[i]);
        // Connections still lent out are closed as well; a TQHandle that a caller still holds then
        // points to a deleted object.
        _closeQuietly(record->_usedConnection);
        delete record;
        --_usedConnections;
    }
    delete _usedPool;
}

void TQPoolTabra::_closeQuietly(TQConnectionTabra* connection) {
    // A destructor cannot raise: a connection that fails to close is given
    // up, its failure already logged by the throw.
    try {
        disconnect(connection);
    } catch (const TQException&) {
    }
    delete connection;
}

void TQPoolTabra::setTimeOut(int minutes) {
    // Zero or less is ignored, so a time-out once set can be changed but not switched off.
    if (minutes <= 0) return;
    std::lock_guard<std::mutex> lock(_mutex);
    _timeOut = minutes;
    // The first positive value starts the reaper; later ones only change the number.
    if (!_reaper) {
        _reaper = new PTimingThreadTabra(this);
        _reaper->start();
        _reaperStarted = 1;
    }
}

int TQPoolTabra::_lockedTimeOut() {
    std::lock_guard<std::mutex> lock(_mutex);
    return _timeOut;
}

TQString TQPoolTabra::poolConnectType() const { return TQString("TABRA"); }

// A maximum of 0 means no limit. Free connections count too: with a maximum of 5, 3 used and 2
// free make the pool full. The caller must hold the lock.
bool TQPoolTabra::_full() const {
    return _maxPoolSize != 0 && _usedConnections + _freeConnections >= _maxPoolSize;
}

// Looks for a free connection of this user first and opens a new one only if there is none and the
// pool has room. The returned TQHandle is deleted by returnConnection.
TQHandle* TQPoolTabra::getConnection(const char* user, const char* password) {
    std::lock_guard<std::mutex> lock(_mutex);
    if (_freeConnections > 0) {
        TQConnectionTabra* connection = _getConFromFreePool(user, password);
        if (connection) {
            _putConToUsedPool(connection, user, password);
            return new TQHandle(connection, "TABRA");
        }
    }
    // Free connections of other users are not closed to make room: with a maximum of 5, 2 used and
    // 3 free for someone else, the request ends in 553.
    if (_full())
        throwUsageError(553, "TQPoolTabra::getConnection", "TQPoolTabra::getConnection()");
    // Tells _createNewConnection which list to file the connection in; it is set under the lock
    // directly before each use.
    _addToFreePool = 0;
    TQConnectionTabra* connection = _createNewConnection(user, password);
    return new TQHandle(connection, "TABRA");
}

void TQPoolTabra::initConnections(const char* user, const char* password, int count) {
    std::lock_guard<std::mutex> lock(_mutex);
    _addToFreePool = 1;
    for (int i = 0; i < count; ++i) {
        // The limit is tested before each connection. When it is reached the call raises 553, but
        // the connections made so far stay in the free list.
        if (_full())
            throwUsageError(553, "TQPoolTabra::initConnections", "TQPoolTabra::initConnections()");
        _createNewConnection(user, password);
    }
}

// Finds the used record by the connection's address and moves the connection to the free list
// under the user it was lent to. On success the TQHandle is deleted, so the caller must not touch
// it again.
void TQPoolTabra::returnConnection(TQHandle* handle) {
    auto* connection = handle ? static_cast<TQConnectionTabra*>(handle->handle()) : nullptr;
    std::unique_lock<std::mutex> lock(_mutex);
    if (connection && _usedConnections > 0) {
        for (unsigned long i = 0; i < _usedPool->size(); ++i) {
            auto* record = static_cast<PUsedPoolTabra*>((*_usedPool)[i]);
            if (record->_usedConnection != connection) continue;
            _usedPool->remove(i);
            --_usedConnections;
            // The record is about to be deleted, so its texts are copied first.
            TQString user = record->_userName;
            TQString scrambled = record->_scrambledPassword;
            delete record;
            try {
                // The record holds the password already scrambled. Scrambling it again would give
                // a form that matches no later request.
                _putConToFreePoolNoCrypt(connection, user, scrambled);
            } catch (const TQUsageError&) {
                // Refused (464): the connection is in neither list now, so it
                // is closed here rather than left open and unreachable.
                _closeQuietly(connection);
                throw;
            }
            delete handle;
            return;
        }
    }
    // Reached for a null handle and for a connection that is not in the used list.
    throwUsageError(555, "TQPoolTabra::returnConnection", "TQPoolTabra::returnConnection()");
}

// Takes the connection out of the free list altogether; the caller must file it as used. Null
// means that this user and password have nothing free.
TQConnectionTabra* TQPoolTabra::_getConFromFreePool(const char* user, const char* password) {
    if (_freeConnections <= 0 || _freePool->size() == 0) return nullptr;
    TQString scrambled = scramble(password);
    TQString userId(user ? user : "");
    for (unsigned long i = 0; i < _freePool->size(); ++i) {
        auto* entry = static_cast<PDSourceFreePool*>((*_freePool)[i]);
        // Equal scrambled forms mean equal passwords.
        if (entry->userId != userId || entry->password != scrambled) continue;
        // An entry can be left without records when closing a connection raises in _reap.
        if (entry->records->size() == 0) continue;
        // Taken from the front while returns are added at the back, so the connection idle longest
        // goes first.
        auto* item = static_cast<PConnectionTimed*>((*entry->records)[0]);
        entry->records->remove(0);
        --_freeConnections;
        auto* connection = static_cast<TQConnectionTabra*>(item->connection);
        delete item;
        // An entry without connections is dropped, so that the user may come back later with a
        // changed password; _fileFree refuses a second password while the entry exists.
        if (entry->records->size() == 0) {
            _freePool->remove(i);
            delete entry->records;
            delete entry;
        }
        return connection;
    }
    return nullptr;
}

void TQPoolTabra::_putConToUsedPool(TQConnectionTabra* connection, const char* user, const char* password) {
    // The scrambled password travels with the connection, so returnConnection can file it without
    // asking for the password again.
    _usedPool->addLast(new PUsedPoolTabra(connection, user, scramble(password)));
    ++_usedConnections;
}

void TQPoolTabra::_putConToFreePool(TQConnectionTabra* connection, const char* user, const char* password) {
    // For a password in plain form; _putConToFreePoolNoCrypt takes one that is scrambled already.
    _fileFree(connection, user, scramble(password));
}

void TQPoolTabra::_putConToFreePoolNoCrypt(TQConnectionTabra* connection, const char* user,
                                           const char* scrambledPassword) {
    _fileFree(connection, user, TQString(scrambledPassword));
}

// Adds the connection to the user's entry or makes a new one. The counter rises only once the
// connection is filed, so a raise leaves list and count as they were.
void TQPoolTabra::_fileFree(TQConnectionTabra* connection, const char* user, const TQString& scrambledPassword) {
    TQString userId(user ? user : "");
    if (_freeConnections > 0) {
        for (unsigned long i = 0; i < _freePool->size(); ++i) {
            auto* entry = static_cast<PDSourceFreePool*>((*_freePool)[i]);
            if (entry->userId != userId) continue;
            // There is one entry per user with a single password: while ann has free connections
            // under one password, filing one under another raises 464.
            if (entry->password != scrambledPassword)
                throwUsageError(464, "TQPoolTabra::_putConToFreePool", "TQPoolTabra::_putConToFreePool()");
            entry->records->addLast(new PConnectionTimed(connection, 0));
            ++_freeConnections;
            return;
        }
    }
    auto* entry = new PDSourceFreePool(userId, scrambledPassword);
    entry->records->addLast(new PConnectionTimed(connection, 0));
    _freePool->addLast(entry);
    ++_freeConnections;
}

TQString TQPoolTabra::_sqlErrorText(void* environment, void* connection, void* statement, const char* callName,
                                    const char* extra) {
    // Also sets _sqlCode and _sqlState, which the raises read, so the text has to be fetched
    // before them.
    return PCliDiagnostic::errorText(environment, connection, statement, callName, extra, _sqlCode, _sqlState);
}

// Goes from environment to connection handle, sets the access and commit modes, connects, sets the
// isolation and files the result in the list chosen by _addToFreePool. The caller holds the lock
// throughout, so the rest of the pool waits while the server answers.
TQConnectionTabra* TQPoolTabra::_createNewConnection(const char* user, const char* password) {
    const char* const where = "TQPoolTabra::_createNewConnection";
    if (_serverName.length() == 0)
        throwUsageError(474, where, "TQPoolTabra::_createNewConnection()");
    const PTabraClient& cli = PCliTabra::cli();

    SQLHENV env = nullptr;
    SQLHDBC dbc = nullptr;
    if (cli.SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env) != SQL_SUCCESS) {
        TQString text = _sqlErrorText(env, nullptr, nullptr, "[SQLAllocHandle]", "");
        // A failed allocation may still leave a handle that carries the diagnostics; it is freed
        // after the text is read.
        if (env) cli.SQLFreeHandle(SQL_HANDLE_ENV, env);
        PCliTabra::raise<TQDatastoreAccessError>(text, _sqlCode, _sqlState, where);
    }
    if (cli.SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc) != SQL_SUCCESS) {
        TQString text = _sqlErrorText(env, nullptr, nullptr, "[SQLAllocHandle]", "");
        if (dbc) cli.SQLFreeHandle(SQL_HANDLE_DBC, dbc);
        cli.SQLFreeHandle(SQL_HANDLE_ENV, env);
        PCliTabra::raise<TQDatastoreAccessError>(text, _sqlCode, _sqlState, where);
    }
    // Whatever fails from here on leaves nothing of the connection behind.
    auto release = [&](bool connected) {
        if (connected) cli.SQLDisconnect(dbc);
        cli.SQLFreeHandle(SQL_HANDLE_DBC, dbc);
        cli.SQLFreeHandle(SQL_HANDLE_ENV, env);
    };
    auto fail = [&](const char* call, bool connected) {
        // The diagnostics go with the handles, so the text comes before the release.
        TQString text = _sqlErrorText(env, dbc, nullptr, call, "");
        release(connected);
        PCliTabra::raise<TQDatastoreAccessError>(text, _sqlCode, _sqlState, where);
    };

    // Any text other than READONLY means read and write; likewise below, any text other than ON
    // turns automatic commit off.
    uintptr_t access = _accessMode == "READONLY" ? SQL_MODE_READ_ONLY : SQL_MODE_READ_WRITE;
    if (!PCliTabra::ok(cli.SQLSetConnectAttr(dbc, SQL_ATTR_ACCESS_MODE, attributeValue(access), SQL_IS_UINTEGER)))
        fail("[SQLSetConnectAttr]", false);
    uintptr_t autoCommit = _autoCommitMode == "ON" ? SQL_AUTOCOMMIT_ON : SQL_AUTOCOMMIT_OFF;
    if (!PCliTabra::ok(cli.SQLSetConnectAttr(dbc, SQL_ATTR_AUTOCOMMIT, attributeValue(autoCommit), SQL_IS_UINTEGER)))
        fail("[SQLSetConnectAttr]", false);

    std::string in = PCliConnectText::build({{"DSN", _serverName}, {"UID", user}, {"PWD", password}});
    // One byte more than the length passed, so the buffer keeps a terminating zero.
    SQLCHAR out[257] = {0};
    SQLSMALLINT outLength = 0;
    SQLRETURN rc = cli.SQLDriverConnect(dbc, nullptr, reinterpret_cast<SQLCHAR*>(in.data()), SQL_NTS, out,
                                        256, &outLength, SQL_DRIVER_NOPROMPT);
    // The connection string holds the password: it does not outlive the call.
    os::wipe(in);
    if (!PCliTabra::ok(rc)) {
        TQString text = _sqlErrorText(env, dbc, nullptr, "[SQLDriverConnect]", "");
        release(false);
        // These states mean that the server refused the connection, the logon was invalid or no
        // connection could be made. They become a logon failure, with server and user added to the
        // text but not the password; other states become an access error.
        if (_sqlState == "08004" || _sqlState == "28000" || _sqlState == "08001") {
            text += "[SERVER=";
            text += _serverName;
            text += ":USERID=";
            text += user ? user : "";
            text += "]";
            PCliTabra::raise<TQLogonFailure>(text, _sqlCode, _sqlState, where);
        }
        PCliTabra::raise<TQDatastoreAccessError>(text, _sqlCode, _sqlState, where);
    }

    // Zero means the attribute is not set, so a text that is none of the four names keeps the
    // database's own isolation.
    uintptr_t isolation = 0;
    if (_txnIsolation == "READ_UNCOMMITTED") isolation = SQL_TXN_READ_UNCOMMITTED;
    else if (_txnIsolation == "READ_COMMITTED") isolation = SQL_TXN_READ_COMMITTED;
    else if (_txnIsolation == "REPEATABLE_READ") isolation = SQL_TXN_REPEATABLE_READ;
    else if (_txnIsolation == "SERIALIZABLE") isolation = SQL_TXN_SERIALIZABLE;
    // The connection is open by now, so a failure has to disconnect as well, hence the true.
    if (isolation != 0 &&
        !PCliTabra::ok(cli.SQLSetConnectAttr(dbc, SQL_ATTR_TXN_ISOLATION, attributeValue(isolation), SQL_IS_UINTEGER)))
        fail("[SQLSetConnectAttr]", true);

    auto* connection = new TQConnectionTabra(env, dbc);
    // Filing can raise, for instance 464 when initConnections brings a second password for a user
    // who has free connections. The connection is then in neither list, so it is closed here.
    try {
        if (_addToFreePool == 1)
            _putConToFreePool(connection, user, password);
        else
            _putConToUsedPool(connection, user, password);
    } catch (...) {
        delete connection;
        release(true);
        throw;
    }
    return connection;
}

// Ends the connection and frees both handles but does not delete the object; each caller does
// that, also after a raise. It takes no lock and touches neither the lists nor the counters.
void TQPoolTabra::disconnect(TQConnectionTabra* connection) {
    const char* const where = "TQPoolTabra::disconnect";
    const PTabraClient& cli = PCliTabra::cli();
    void* env = connection->environment();
    void* dbc = connection->connection();
    if (!PCliTabra::ok(cli.SQLDisconnect(dbc))) {
        TQString text = _sqlErrorText(env, dbc, nullptr, "[SQLDisconnect]", "");
        PCliTabra::raise<TQDatastoreAccessError>(text, _sqlCode, _sqlState, where);
    }
    if (cli.SQLFreeHandle(SQL_HANDLE_DBC, dbc) != SQL_SUCCESS) {
        TQString text = _sqlErrorText(env, dbc, nullptr, "[SQLFreeHandle]", "");
        PCliTabra::raise<TQDatastoreAccessError>(text, _sqlCode, _sqlState, where);
    }
    if (!PCliTabra::ok(cli.SQLFreeHandle(SQL_HANDLE_ENV, env))) {
        TQString text = _sqlErrorText(env, nullptr, nullptr, "[SQLFreeHandle]", "");
        PCliTabra::raise<TQDatastoreAccessError>(text, _sqlCode, _sqlState, where);
    }
}

// Works in two passes: the first marks an idle connection, a later one closes it if it is still in
// the list. A connection lent out and returned in between gets a new record. So an idle connection
// lasts at least from one pass to the next.
void TQPoolTabra::_reap() {
    std::lock_guard<std::mutex> lock(_mutex);
    if (_timeOut <= 0) return;
    int freeCount = _freeConnections;
    const int used = _usedConnections;
    const int minimum = _minPoolSize;
    if (freeCount <= 0) return;
    unsigned long i = 0;
    while (i < _freePool->size()) {
        auto* entry = static_cast<PDSourceFreePool*>((*_freePool)[i]);
        unsigned long j = 0;
        while (j < entry->records->size()) {
            auto* item = static_cast<PConnectionTimed*>((*entry->records)[j]);
            // Used connections count towards the minimum. With a minimum of 2, 1 used and 3 marked
            // free, 4 and 3 exceed it and two are closed; at 2 the last stays.
            if (item->timedOut == 1 && used + freeCount > minimum) {
                auto* connection = static_cast<TQConnectionTabra*>(item->connection);
                entry->records->remove(j);
                delete item;
                --freeCount;
                // The count is written back before the disconnect, so it still fits the list if
                // that raises.
                _freeConnections = freeCount;
                try {
                    disconnect(connection);
                } catch (...) {
                    delete connection;
                    throw;
                }
                delete connection;
            } else {
                item->timedOut = 1;
                // Only a kept record moves the index on; after a removal the next record has moved
                // into position j.
                ++j;
            }
        }
        if (entry->records->size() == 0) {
            // The next entry moves into position i, so i stays where it is.
            _freePool->remove(i);
            delete entry->records;
            delete entry;
        } else {
            ++i;
        }
    }
}

// Hands out the list itself without taking the lock; it stays the pool's and must not be deleted.
PVector* TQPoolTabra::getFreePool() { return _freePool; }

int TQPoolTabra::getFreeConnections() {
    std::lock_guard<std::mutex> lock(_mutex);
    return _freeConnections;
}

void TQPoolTabra::setFreeConnections(int count) {
    std::lock_guard<std::mutex> lock(_mutex);
    // Changes the count only and not the list; getConnection, _full and _reap rely on the two
    // agreeing.
    _freeConnections = count;
}

int TQPoolTabra::getUsedConnections() {
    std::lock_guard<std::mutex> lock(_mutex);
    return _usedConnections;
}

void TQPoolTabra::setAccessMode(const char* mode) {
    std::lock_guard<std::mutex> lock(_mutex);
    // Read when a connection is made, so those already open keep their mode; the same holds for
    // the commit mode and the isolation.
    _accessMode = mode;
}

TQString TQPoolTabra::getAccessMode() {
    std::lock_guard<std::mutex> lock(_mutex);
    return _accessMode;
}

void TQPoolTabra::setAutoCommitMode(const char* mode) {
    std::lock_guard<std::mutex> lock(_mutex);
    _autoCommitMode = mode;
}

TQString TQPoolTabra::getAutoCommitMode() {
    std::lock_guard<std::mutex> lock(_mutex);
    return _autoCommitMode;
}

void TQPoolTabra::setTXNIsolation(const char* level) {
    std::lock_guard<std::mutex> lock(_mutex);
    _txnIsolation = level;
}

TQString TQPoolTabra::getTXNIsolation() {
    std::lock_guard<std::mutex> lock(_mutex);
    return _txnIsolation;
}

void TQPoolTabra::setTraceEnabled(int enabled) {
    std::lock_guard<std::mutex> lock(_mutex);
    _traceSwitch = enabled;
}
