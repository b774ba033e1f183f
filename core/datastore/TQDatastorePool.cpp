/*
 * Hands out connected datastores, takes them back for reuse and limits how many are held. A filed
 * datastore is in one of three lists: free, free with a session id, or used; each list has its own
 * count, which must change with it. A hand-out moves a datastore from a free list to the used one
 * or connects a new one through a connector plug-in; a return files it back under the same user ID
 * and enciphered password. Public calls lock the mutex around shared state, and the private
 * helpers rely on that. The time-out thread needs the same mutex, so it is stopped without it.
 */
#include "TQDatastorePool.h"

#include <cctype>
#include <cstdint>
#include <memory>

#include "PDSFactory.h"
#include "PDSourceFreePool.h"
#include "PDSourceUsedPool.h"
#include "PMutexWrapper.h"
#include "PThrow.h"
#include "PTimeoutThread.h"
#include "PVector.h"
#include "TQDatastoreSession.h"
#include "TQException.h"
#include "TQLogAccessor.h"
#include "tqDatastore.h"
#include "tqLog.h"

namespace {

// The entry points of connector factory plug-ins.
using CreateObjectFn = void* (*)(const char* className);
using CreateObjectWithConfigFn = void* (*)(const char* className, const char* configString);

// A setting read under the pool's lock.
template <class T>
T _locked(PMutex& mutex, const T& setting) {
    // The return value is copied while the lock is still held, since the wrapper is destroyed
    // after it; a setter in another thread cannot change the setting halfway through the copy.
    PMutexWrapper lock(&mutex, 1);
    return setting;
}

// A setting written under the pool's lock.
template <class T>
void _lockedSet(PMutex& mutex, T& setting, const T& value) {
    PMutexWrapper lock(&mutex, 1);
    setting = value;
}

// The settings that shape the pool's connections change only while it
// holds none (552 otherwise), though the value they have is always
// accepted; the caller holds the lock.
template <class T>
void _setWhileEmpty(T& setting, const T& value, int held, const PThrowSite& site, const char* call) {
    // With 3 datastores held and a maximum of 10, setting 10 again passes and setting 12 raises
    // 552; with none held both pass.
    if (held != 0 && value != setting) throwUsageError(552, site, call);
    setting = value;
}

// The free-list entry of `userId`; each list holds at most one per user ID.
PDSourceFreePool* _entryOf(PVector* list, int count, const TQString& userId, unsigned long* index = nullptr) {
    // A count of zero or less skips the search, so the count must be right for an entry to be
    // found. `index` is written only on a match.
    if (count <= 0) return nullptr;
    for (unsigned long e = 0; e < list->size(); ++e) {
        PDSourceFreePool* entry = static_cast<PDSourceFreePool*>((*list)[e]);
        if (entry->userId == userId) {
            if (index) *index = e;
            return entry;
        }
    }
    return nullptr;
}

// Files `made` (taken over) in the entry of `userId` on a free list, making
// the entry when the user has none; the password it is stored with comes
// from `stored`. When `samePassword` refuses the password the entry holds,
// 464, and the record is deleted.
template <class Record, class SamePassword, class Stored>
void _fileUnderUser(PVector* list, int& count, Record* made, const char* userId, SamePassword samePassword,
                    Stored stored, const PThrowSite& site, const char* call) {
    // The smart pointer owns the record until the entry takes it, so a refusal frees the record
    // and leaves the count alone. The datastore it points to is not destroyed; the caller still
    // has to deal with it.
    std::unique_ptr<Record> record(made);
    PDSourceFreePool* entry = _entryOf(list, count, TQString(userId));
    if (entry) {
        // One entry holds one password for all its datastores. While a user has free datastores
        // filed with password A, one connected with B is refused; once the last A record has left,
        // the entry is gone and B is accepted.
        if (!samePassword(entry->password)) throwUsageError(464, site, call);
    } else {
        entry = new PDSourceFreePool(userId, stored());
        list->addLast(entry);
    }
    entry->records->addLast(record.release());
    ++count;
}

// Takes the first record of `userId`'s entry on a free list that `wanted`
// picks, when `samePassword` accepts the password the entry holds; the
// entry leaves its list when it is left empty. Null when there is none.
template <class Record, class SamePassword, class Wanted>
std::unique_ptr<Record> _takeFiled(PVector* list, int& count, const char* userId, SamePassword samePassword,
                                   Wanted wanted) {
    unsigned long e = 0;
    PDSourceFreePool* entry = _entryOf(list, count, TQString(userId), &e);
    // A different password is treated like having no free datastore: null comes back, without an
    // error, and the caller decides what to try next.
    if (entry == nullptr || entry->records->size() == 0 || !samePassword(entry->password)) return nullptr;
    // Records are filed at the end and searched from the front, so among the wanted ones the
    // record filed earliest goes first.
    for (unsigned long r = 0; r < entry->records->size(); ++r) {
        Record* record = static_cast<Record*>((*entry->records)[r]);
        if (!wanted(*record)) continue;
        entry->records->remove(r);
        // An entry left empty would keep its password and make _fileUnderUser refuse another one,
        // so it goes at once. `e` is still its position, because only the entry's own records have
        // changed. The records list is deleted first, as the pointer to it is read from the entry.
        if (entry->records->size() == 0) {
            list->remove(e);
            delete entry->records;
            delete entry;
        }
        --count;
        return std::unique_ptr<Record>(record);
    }
    return nullptr;
}

// The datastore a free list handed out: bare, or in a session.
tqDatastore* _datastoreOf(tqDatastore* datastore) { return datastore; }
// The two overloads let _firstValid treat a bare datastore and one in a session alike.
tqDatastore* _datastoreOf(const std::unique_ptr<TQDatastoreSession>& session) { return session->getDatastore(); }

// Takes from a free list with `take` until `valid` accepts the datastore of
// what it took, while the list holds any; `valid` destroys a datastore it
// refuses, and the session that held it goes with it. Null when `take`
// finds none.
template <class Take, class Valid>
auto _firstValid(const int& count, Take take, Valid valid) {
    // `count` is a reference that `take` lowers, and it covers the whole list, not just the user
    // asked for; the null test ends the loop when this user has nothing left. With 5 free records,
    // 2 of them this user's and both refused, the third take finds none and 3 remain.
    while (count > 0) {
        auto taken = take();
        if (taken == nullptr) break;
        if (valid(_datastoreOf(taken))) return taken;
    }
    // Gives a null pointer for the bare datastore and an empty smart pointer for the session.
    return decltype(take()){};
}

// Takes record `i` out of the list of handed-out datastores.
std::unique_ptr<PDSourceUsedPool> _takeUsed(PVector* used, int& count, unsigned long i) {
    // The record leaves the list, but the datastore it names lives on. A caller that ignores the
    // result destroys just the record, as removeConnection does before it discards the datastore.
    std::unique_ptr<PDSourceUsedPool> record(static_cast<PDSourceUsedPool*>((*used)[i]));
    used->remove(i);
    --count;
    return record;
}

// A key of a connect string whose value is a secret: passwords, tokens.
bool _isSecretKey(const TQString& key) {
    // Works on a copy, because upperCase changes the text in place. The parts are looked for
    // anywhere in the key, so "Password" matches by PASS and "DbPwd" by PW, and so does a harmless
    // key such as "Compass".
    TQString upper(key);
    upper.upperCase();
    static const char* const secretParts[] = {"PW", "PASS", "SECRET", "TOKEN", "CREDENTIAL"};
    for (const char* part : secretParts)
        if (upper.indexOf(TQString(part), 1) != 0) return true;
    return false;
}

}  // namespace

// Starts with three empty lists, no datastore and no thread. The datastore type and the plug-in
// name are fixed from here on: clearConnections resets what the setters set, but not these two.
TQDatastorePool::TQDatastorePool(const char* dsType, const char* factoryDLLName)
    : _maxPoolSize(0), _minPoolSize(0), _timeOut(0), _lastSessionId(0), _factoryDLLName(factoryDLLName),
      _dsType(dsType), _connectionInUsedPool(0), _connectionInFreePool(0), _connectionInFreeIdPool(0),
      _nextLevel(nullptr), _newDatastoreTarget(1), _threadStarted(0), _validate(0),
      _freePool(new PVector(10, 10)), _freeIdPool(new PVector(10, 10)), _usedPool(new PVector(10, 10)),
      _timeoutThread(nullptr), _traceEnabled(0), _logger(TQLogAccessor::getInstance("TQDatastorePool")) {
    // Read once, so a later change of the logger's trace setting has no effect on this pool.
    _traceEnabled = _logger->isEnabled_trace() ? 1 : 0;
}

// The third argument is accepted and ignored.
TQDatastorePool::TQDatastorePool(const char* dsType, const char* factoryDLLName, const char*)
    : TQDatastorePool(dsType, factoryDLLName) {}

TQDatastorePool::~TQDatastorePool() {
    _trace("+ TQDatastorePool::~TQDatastorePool");
    // The thread's last pass needs the pool's mutex: stop it without.
    PTimeoutThread* thread;
    {
        PMutexWrapper lock(&_mutex, 1);
        thread = _takeTimeoutThread();
    }
    delete thread;
    PMutexWrapper lock(&_mutex, 1);
    // Emptying comes before deleting: the lists hold plain pointers, and the pool has no other way
    // to reach the entries, records and datastores behind them.
    _emptyFreeList(_freePool, _connectionInFreePool, false, " ::~TQDatastorePool _freePool loop j=",
                   " ::~TQDatastorePool about to discon/delete _freePool ds=",
                   " ::~TQDatastorePool _connectionInFreePool=");
    delete _freePool;
    _emptyFreeList(_freeIdPool, _connectionInFreeIdPool, true, " ::~TQDatastorePool _freeIdPool loop j=",
                   " ::~TQDatastorePool about to discon/delete _freeIdPool ds=",
                   " ::~TQDatastorePool _connectionInFreeIdPool=");
    delete _freeIdPool;
    // Datastores still handed out go too: callers must not use them after.
    _emptyUsedList();
    delete _usedPool;
    _trace("- TQDatastorePool::~TQDatastorePool");
}

// ---- settings ----

TQString TQDatastorePool::getDatastoreName() const { return _locked(_mutex, _datastoreName); }

// An empty name is accepted here, but no datastore can be connected with it: _connectNew raises
// 474.
void TQDatastorePool::setDatastoreName(const char* name) {
    PMutexWrapper lock(&_mutex, 1);
    _setWhileEmpty(_datastoreName, TQString(name), _size(),
                   PThrowSite{"TQDatastorePool::setDatastoreName"}, "TQDatastorePool::setDatastoreName()");
}

TQString TQDatastorePool::getConnectString() const { return _locked(_mutex, _connectString); }

void TQDatastorePool::setConnectString(const char* connectString) {
    PMutexWrapper lock(&_mutex, 1);
    _setWhileEmpty(_connectString, TQString(connectString), _size(),
                   PThrowSite{"TQDatastorePool::setConnectString"}, "TQDatastorePool::setConnectString()");
}

TQString TQDatastorePool::getConfigurationString() const { return _locked(_mutex, _configurationString); }

// Besides reaching the plug-in, this text decides which entry point makes the datastores: empty
// selects createObject, anything else createObjectWithConfig. As it cannot change while datastores
// are held, those in one pool are all made the same way.
void TQDatastorePool::setConfigurationString(const char* configuration) {
    PMutexWrapper lock(&_mutex, 1);
    _setWhileEmpty(_configurationString, TQString(configuration), _size(),
                   PThrowSite{"TQDatastorePool::setConfigurationString"}, "TQDatastorePool::setConfigurationString()");
}

int TQDatastorePool::getMaxPoolSize() const { return _locked(_mutex, _maxPoolSize); }

void TQDatastorePool::setMaxPoolSize(int size) {
    PMutexWrapper lock(&_mutex, 1);
    _setWhileEmpty(_maxPoolSize, size, _size(),
                   PThrowSite{"TQDatastorePool::setMaxPoolSize"}, "TQDatastorePool::setMaxPoolSize()");
}

int TQDatastorePool::getMinPoolSize() const { return _locked(_mutex, _minPoolSize); }

void TQDatastorePool::setMinPoolSize(int size) {
    PMutexWrapper lock(&_mutex, 1);
    _setWhileEmpty(_minPoolSize, size, _size(),
                   PThrowSite{"TQDatastorePool::setMinPoolSize"}, "TQDatastorePool::setMinPoolSize()");
}

int TQDatastorePool::getTimeOut() const { return _locked(_mutex, _timeOut); }

void TQDatastorePool::setTimeOut(int minutes) {
    PMutexWrapper lock(&_mutex, 1);
    // A value below 1 is ignored without an error, so a time-out once set can be changed here but
    // not switched off; clearConnections sets it back to 0 and stops the thread.
    if (minutes < 1) return;
    _timeOut = minutes;
    // The running thread reads the new value before its next sleep.
    if (!_threadStarted) _startTimeoutThread();
}

TQString TQDatastorePool::datastoreType() const { return _dsType; }

// Once a pointer is kept, only the same one is accepted, whether or not the pool holds datastores.
// The options are not copied, so they must outlive their use; clearConnections merely drops the
// pointer, after which another can be set.
void TQDatastorePool::setNextLevel(TQNVPair* options) {
    PMutexWrapper lock(&_mutex, 1);
    if (_nextLevel == nullptr) {
        _nextLevel = options;
        return;
    }
    if (options != _nextLevel) throwUsageError(552, "TQDatastorePool::setNextLevel", "TQDatastorePool::setNextLevel()");
}

// Non-zero sends both getConnection calls through the validated paths. It may change while
// datastores are held, because it is read anew at each hand-out.
void TQDatastorePool::setValidate(int validate) { _lockedSet(_mutex, _validate, validate); }

int TQDatastorePool::getValidate() { return _locked(_mutex, _validate); }

// The list stays the pool's own. clearConnections destroys it and makes a new one, so a pointer
// fetched before that call must not be used after it.
PVector* TQDatastorePool::getFreePool() { return _locked(_mutex, _freePool); }

PVector* TQDatastorePool::getFreeIdPool() { return _locked(_mutex, _freeIdPool); }

int TQDatastorePool::getFreeConnections() { return _locked(_mutex, _connectionInFreePool); }

// Changes the number alone and not the list. Whoever takes records out of the list must set the
// count to match, since the searches trust it and skip the list when it is zero.
void TQDatastorePool::setFreeConnections(int count) { _lockedSet(_mutex, _connectionInFreePool, count); }

int TQDatastorePool::getFreeIdConnections() { return _locked(_mutex, _connectionInFreeIdPool); }

void TQDatastorePool::setFreeIdConnections(int count) { _lockedSet(_mutex, _connectionInFreeIdPool, count); }

int TQDatastorePool::getUsedConnections() { return _locked(_mutex, _connectionInUsedPool); }

// ---- hand-out ----

tqDatastore* TQDatastorePool::getConnection(const char* userId, const char* password) {
    PMutexWrapper lock(&_mutex, 1);
    _trace(TQString("+ TQDatastorePool::getConnection(no sId) with userId") + TQString(userId));
    // The validated calls file what they hand out in the used list themselves. Filing it here
    // again would leave a second record behind when the datastore is returned.
    if (_validate) return _getConnectionValidated(userId, password);
    tqDatastore* datastore = nullptr;
    if (_connectionInFreePool > 0) {
        datastore = _getDSFromFreePool(userId, password);
        if (datastore) _putDSToUsedPool(datastore, userId, password);
    }
    if (datastore == nullptr) {
        // Room matters only once reuse has failed: a full pool still serves a user who has a free
        // datastore under the same password.
        if (_isFull()) throwUsageError(553, "TQDatastorePool::getConnection", "TQDatastorePool::getConnection()");
        // The target is a member, not an argument: 0 makes _createNewConnection file the datastore
        // as used, 1 as free. initConnections leaves it at 1, so it has to be set before the
        // creation here.
        _newDatastoreTarget = 0;
        datastore = _createNewConnection(userId, password);
    }
    _trace(datastore ? TQString("- TQDatastorePool::getConnection(no sId) ds=") + _address(datastore)
                     : TQString("- TQDatastorePool::getConnection(no sId) ds is NULL"));
    return datastore;
}

TQDatastoreSession* TQDatastorePool::getConnection(const char* userId, const char* password, long sessionId) {
    PMutexWrapper lock(&_mutex, 1);
    _trace(TQString("+ TQDatastorePool::getConnection(sId) with userId") + TQString(userId) + ";sessionId=" +
           TQString(sessionId));
    if (_validate) return _getConnectionValidated(userId, password, sessionId);
    TQDatastoreSession* session = nullptr;
    if (sessionId < 1) {
        // A new session gets a new datastore while there is room, even when
        // free ones of this user wait.
        if (!_isFull()) {
            session = _createNewConnectionWithId(userId, password, _nextSessionId());
        } else {
            // In a full pool only the free list without ids is tried. An empty list raises 553;
            // when it holds datastores, but none for this user ID and password, the session stays
            // null and null is returned.
            if (_connectionInFreePool < 1)
                throwUsageError(553, "TQDatastorePool::getConnection", "TQDatastorePool::getConnection(..sessionId)");
            tqDatastore* datastore = _getDSFromFreePool(userId, password);
            if (datastore) {
                session = new TQDatastoreSession(datastore, _nextSessionId());
                _putDSToUsedPool(datastore, userId, password);
            }
        }
    } else {
        // Tries, in this order: the free session with the id asked for; a free datastore without
        // id, under a new id; a new datastore, under a new id; and in a full pool the user's first
        // free session, which keeps its own id. Callers must therefore read the id from the
        // session they get: asking for 7 after 7 has timed out, with 9 the last id given, may
        // bring 10.
        if (_connectionInFreeIdPool > 0) {
            session = _getDSFromFreeIdPool(userId, password, sessionId);
            if (session) _putDSToUsedPool(session->getDatastore(), userId, password);
        }
        if (session == nullptr && _connectionInFreePool > 0) {
            tqDatastore* datastore = _getDSFromFreePool(userId, password);
            if (datastore) {
                session = new TQDatastoreSession(datastore, _nextSessionId());
                _putDSToUsedPool(datastore, userId, password);
            }
        }
        if (session == nullptr) {
            if (!_isFull()) {
                session = _createNewConnectionWithId(userId, password, _nextSessionId());
            } else {
                if (_connectionInFreeIdPool < 1)
                    throwUsageError(553, "TQDatastorePool::getConnection",
                                    "TQDatastorePool::getConnection(..sessionId)");
                // No id is passed, so any free session of this user will do. Null is returned when
                // the waiting ones belong to others or were filed with another password.
                session = _getDSFromFreeIdPool(userId, password);
                if (session) _putDSToUsedPool(session->getDatastore(), userId, password);
            }
        }
    }
    _trace(session ? TQString("- TQDatastorePool::getConnection(sId) return dsSession with Id=") +
                         TQString(session->getId()) + ";ds=" + _address(session->getDatastore())
                   : TQString("- TQDatastorePool::getConnection(sId) dsSession is NULL"));
    return session;
}

tqDatastore* TQDatastorePool::_getConnectionValidated(const char* userId, const char* password) {
    _trace(TQString("+ TQDatastorePool::getConnectionValidated(no sId) with userId") + TQString(userId));
    tqDatastore* datastore = nullptr;
    // Validation comes before the test for a full pool, because it destroys the free datastores it
    // refuses and so lowers the free count.
    if (_connectionInFreePool > 0) datastore = _getDSFromFreePoolValidated(userId, password);
    if (datastore == nullptr) {
        if (_isFull())
            throwUsageError(553, "TQDatastorePool::_getConnectionValidated",
                            "TQDatastorePool::getConnectionValidated()");
        _newDatastoreTarget = 0;
        datastore = _createNewConnection(userId, password);
    }
    _trace(datastore ? TQString("- TQDatastorePool::getConnectionValidated(no sId) ds=") + _address(datastore)
                     : TQString("- TQDatastorePool::getConnectionValidated(no sId) ds is NULL"));
    return datastore;
}

TQDatastoreSession* TQDatastorePool::_getConnectionValidated(const char* userId, const char* password,
                                                             long sessionId) {
    _trace(TQString("+ TQDatastorePool::getConnectionValidated(sId) with userId") + TQString(userId) +
           ";sessionId=" + TQString(sessionId));
    TQDatastoreSession* session = nullptr;
    // Follows the unvalidated call step by step, but without filing anything: the validated
    // helpers and _createNewConnectionWithId put what they return into the used list. A change to
    // the order of tries has to be made in both calls.
    if (sessionId < 1) {
        if (!_isFull()) {
            session = _createNewConnectionWithId(userId, password, _nextSessionId());
        } else {
            if (_connectionInFreePool < 1)
                throwUsageError(553, "TQDatastorePool::_getConnectionValidated",
                                "TQDatastorePool::getConnectionValidated(..sessionId)");
            tqDatastore* datastore = _getDSFromFreePoolValidated(userId, password);
            if (datastore) session = new TQDatastoreSession(datastore, _nextSessionId());
        }
    } else {
        if (_connectionInFreeIdPool > 0) session = _getDSFromFreeIdPoolValidated(userId, password, sessionId);
        if (session == nullptr && _connectionInFreePool > 0) {
            tqDatastore* datastore = _getDSFromFreePoolValidated(userId, password);
            if (datastore) session = new TQDatastoreSession(datastore, _nextSessionId());
        }
        if (session == nullptr) {
            if (!_isFull()) {
                session = _createNewConnectionWithId(userId, password, _nextSessionId());
            } else {
                if (_connectionInFreeIdPool < 1)
                    throwUsageError(553, "TQDatastorePool::_getConnectionValidated",
                                    "TQDatastorePool::getConnectionValidated(..sessionId)");
                // The user's first free session that passes validation, under the id it was filed
                // with; null when none is left.
                session = _getDSFromFreeIdPoolValidated(userId, password);
            }
        }
    }
    _trace(session ? TQString("- TQDatastorePool::getConnectionValidated(sId) return dsSession with Id=") +
                         TQString(session->getId()) + ";ds=" + _address(session->getDatastore())
                   : TQString("- TQDatastorePool::getConnectionValidated(sId) dsSession is NULL"));
    return session;
}

// ---- taking from the free lists ----

tqDatastore* TQDatastorePool::_getDSFromFreePool(const char* userId, const char* password) {
    _trace("+ TQDatastorePool::_getDSFromFreePool()");
    // The entry holds the password enciphered, so it is deciphered for the comparison. Any record
    // will do, which makes this first in, first out for each user.
    std::unique_ptr<PDSourceTimed> record = _takeFiled<PDSourceTimed>(
        _freePool, _connectionInFreePool, userId,
        [&](const TQString& held) { return _decryptPw(held) == TQString(password); },
        [](const PDSourceTimed&) { return true; });
    _trace(TQString("- TQDatastorePool::_getDSFromFreePool() _connectionInFreePool=") +
           TQString(_connectionInFreePool));
    // The record is destroyed on return, but the datastore survives. It is in no list until the
    // caller files it as used.
    return record ? record->datastore : nullptr;
}

TQDatastoreSession* TQDatastorePool::_getDSFromFreeIdPool(const char* userId, const char* password,
                                                          long sessionId) {
    _trace("+ TQDatastorePool::_getDSFromFreeIdPool(matched Id)");
    // Searches the entry of this user ID alone, so an id that was given to another user's session
    // is not found here.
    std::unique_ptr<PDSourceIdTimed> record = _takeFiled<PDSourceIdTimed>(
        _freeIdPool, _connectionInFreeIdPool, userId,
        [&](const TQString& held) { return _decryptPw(held) == TQString(password); },
        [sessionId](const PDSourceIdTimed& filed) { return filed.sessionId == sessionId; });
    // A new session object is made for each hand-out: the free list keeps only the datastore and
    // the id, not the session the caller once gave back.
    TQDatastoreSession* session = record ? new TQDatastoreSession(record->datastore, record->sessionId) : nullptr;
    _trace(TQString("- TQDatastorePool::_getDSFromFreeIdPool(matched Id) _connectionInFreeIdPool=") +
           TQString(_connectionInFreeIdPool));
    return session;
}

TQDatastoreSession* TQDatastorePool::_getDSFromFreeIdPool(const char* userId, const char* password) {
    _trace("+ TQDatastorePool::_getDSFromFreeIdPool(1st in queue)");
    std::unique_ptr<PDSourceIdTimed> record = _takeFiled<PDSourceIdTimed>(
        _freeIdPool, _connectionInFreeIdPool, userId,
        [&](const TQString& held) { return _decryptPw(held) == TQString(password); },
        [](const PDSourceIdTimed&) { return true; });
    // The session carries the id its datastore was filed with; _nextSessionId is not asked for a
    // new one.
    TQDatastoreSession* session = record ? new TQDatastoreSession(record->datastore, record->sessionId) : nullptr;
    _trace(session ? TQString("- TQDatastorePool::_getDSFromFreeIdPool(1st in queue) _connectionInFreeIdPool=") +
                         TQString(_connectionInFreeIdPool)
                   : TQString("- TQDatastorePool::_getDSFromFreeIdPool(1st in queue) return dsSession is NULL"));
    return session;
}

// Validates a datastore taken from a free list: 0 when it may be handed out,
// 1 when it was destroyed. Answer 2 reconnects it; answer 1 destroys it
// after writing `deleteTrace`. A datastore that cannot be validated or
// reconnected, or that gives an answer no connector gives, is destroyed as
// well: it is in no list any more, and nobody else would ever free it. The
// failure itself travels on.
short TQDatastorePool::_validateDatastore(tqDatastore* datastore, const char* userId, const char* password,
                                          const char* deleteTrace) {
    short result;
    try {
        // How the answers are handled: 0 and 3 keep the datastore, 2 reconnects it with the pool's
        // present name and connect string, 1 destroys it without disconnecting, and any other
        // number disconnects it first.
        result = datastore->validateConnection();
        if (result == 2) {
            datastore->connect(_datastoreName, userId, password, _connectString);
            result = 0;
        }
    } catch (...) {
        // The rethrown failure also ends the loop in _firstValid, so the user's other free
        // datastores are not tried in this call.
        _discard(datastore);
        throw;
    }
    if (result == 0 || result == 3) return 0;
    if (result == 1) {
        _trace(deleteTrace);
        // A failing destructor is swallowed here, so the search can go on to the next free
        // datastore.
        try {
            delete datastore;
        } catch (...) {
        }
    } else {
        _discard(datastore);
    }
    return 1;
}

tqDatastore* TQDatastorePool::_getDSFromFreePoolValidated(const char* userId, const char* password) {
    _trace(TQString("+ TQDatastorePool::_getDSFromFreePoolValidated(no sId) with userId") + TQString(userId));
    tqDatastore* found = _firstValid(
        _connectionInFreePool, [&] { return _getDSFromFreePool(userId, password); },
        [&](tqDatastore* datastore) {
            return _validateDatastore(datastore, userId, password,
                                      " ::_getDSFromFreePoolValidated((no sId)..call delete ds") == 0;
        });
    // Filed only after it has passed, so a refused datastore never appears among the used ones.
    if (found) _putDSToUsedPool(found, userId, password);
    _trace(TQString("- TQDatastorePool::_getDSFromFreePoolValidated() _connectionInFreePool=") +
           TQString(_connectionInFreePool));
    return found;
}

TQDatastoreSession* TQDatastorePool::_getDSFromFreeIdPoolValidated(const char* userId, const char* password,
                                                                   long sessionId) {
    _trace(TQString("+ TQDatastorePool::_getDSFromFreeIdPoolValidated(sId) with userId") + TQString(userId) +
           ";sessionId=" + TQString(sessionId));
    // The smart pointer holds each session while its datastore is checked, so the session object
    // is freed when the datastore is refused and also when the check raises.
    std::unique_ptr<TQDatastoreSession> found = _firstValid(
        _connectionInFreeIdPool,
        [&] { return std::unique_ptr<TQDatastoreSession>(_getDSFromFreeIdPool(userId, password, sessionId)); },
        [&](tqDatastore* datastore) {
            return _validateDatastore(datastore, userId, password,
                                      " ::_getDSFromFreeIdPoolValidated((sId)..call delete ds") == 0;
        });
    if (found) _putDSToUsedPool(found->getDatastore(), userId, password);
    _trace(TQString("- TQDatastorePool::_getDSFromFreeIdPoolValidated(sId) _connectionInFreeIdPool=") +
           TQString(_connectionInFreeIdPool));
    // From here on the session belongs to the caller; the pool keeps only the used record of its
    // datastore.
    return found.release();
}

TQDatastoreSession* TQDatastorePool::_getDSFromFreeIdPoolValidated(const char* userId, const char* password) {
    _trace(TQString("+ TQDatastorePool::getDSFromFreeIdPoolValidated(no sId) with userId") + TQString(userId));
    std::unique_ptr<TQDatastoreSession> found = _firstValid(
        _connectionInFreeIdPool,
        [&] { return std::unique_ptr<TQDatastoreSession>(_getDSFromFreeIdPool(userId, password)); },
        [&](tqDatastore* datastore) {
            return _validateDatastore(datastore, userId, password,
                                      " ::_getDSFromFreeIdPoolValidated((no sId)..call delete ds") == 0;
        });
    if (found) _putDSToUsedPool(found->getDatastore(), userId, password);
    _trace(TQString("- TQDatastorePool::_getDSFromFreeIdPoolValidated(no sId) _connectionInFreeIdPool=") +
           TQString(_connectionInFreeIdPool));
    return found.release();
}

// ---- filing ----

void TQDatastorePool::_putDSToUsedPool(tqDatastore* datastore, const char* userId, const char* password) {
    _trace("+ TQDatastorePool::_putDSToUsedPool()");
    // Enciphered before it is stored, so the used list holds no plain password. _returnConnection
    // later passes this text on as it is.
    TQString enciphered = _encryptPw(password);
    _usedPool->addLast(new PDSourceUsedPool(datastore, userId, enciphered));
    ++_connectionInUsedPool;
    _trace(TQString("- TQDatastorePool::_putDSToUsedPool() _connectionInUsedPool=") +
           TQString(_connectionInUsedPool));
}

void TQDatastorePool::_putDSToFreePool(tqDatastore* datastore, const char* userId, const char* password) {
    _trace("+ TQDatastorePool::_putDSToFreePool()");
    // Meant for a new datastore, whose password is still plain: the entry's password is deciphered
    // to compare the two, and the new one is enciphered only when an entry has to be made.
    _fileUnderUser(
        _freePool, _connectionInFreePool, new PDSourceTimed(datastore, 0), userId,
        [&](const TQString& held) { return _decryptPw(held) == TQString(password); },
        [&] { return _encryptPw(password); }, PThrowSite{"TQDatastorePool::_putDSToFreePool"},
        "TQDatastorePool::_putDSToFreePool()");
    _trace(TQString("- TQDatastorePool::_putDSToFreePool() _connectionInFreePool=") + TQString(_connectionInFreePool));
}

void TQDatastorePool::_putDSToFreePoolNoCrypt(tqDatastore* datastore, const char* userId, const char* password) {
    _trace("+ TQDatastorePool::_putDSToFreePoolNoCrypt()");
    // Meant for a datastore coming back from the used list, whose password is already enciphered:
    // the texts are compared and stored as they are. A match thus needs the cipher to give the
    // same text for the same password each time.
    _fileUnderUser(
        _freePool, _connectionInFreePool, new PDSourceTimed(datastore, 0), userId,
        [&](const TQString& held) { return held == TQString(password); }, [&] { return TQString(password); },
        PThrowSite{"TQDatastorePool::_putDSToFreePoolNoCrypt"}, "TQDatastorePool::_putDSToFreePoolNoCrypt()");
    _trace(TQString("- TQDatastorePool::__putDSToFreePoolNoCrypt() _connectionInFreePool=") +
           TQString(_connectionInFreePool));
}

void TQDatastorePool::_putDSToFreeIdPoolNoCrypt(tqDatastore* datastore, const char* userId, const char* password,
                                                long sessionId) {
    _trace("+ TQDatastorePool::_putDSToFreeIdPoolNoCrypt.()");
    // The record also keeps the session id, by which a later getConnection with that id finds the
    // same datastore again.
    _fileUnderUser(
        _freeIdPool, _connectionInFreeIdPool, new PDSourceIdTimed(datastore, sessionId, 0), userId,
        [&](const TQString& held) { return held == TQString(password); }, [&] { return TQString(password); },
        PThrowSite{"TQDatastorePool::_putDSToFreeIdPoolNoCrypt"}, "TQDatastorePool::_putDSToFreeIdPoolNoCrypt()");
    _trace(TQString("- TQDatastorePool::_putDSToFreeIdPoolNoCrypt() _connectionInFreeIdPool=") +
           TQString(_connectionInFreeIdPool));
}

// ---- creating ----

tqDatastore* TQDatastorePool::_createNewConnection(const char* userId, const char* password) {
    _trace("+ TQDatastorePool::_createNewConnection()");
    tqDatastore* datastore = _connectNew(userId, password, "TQDatastorePool::_createNewConnection",
                                         " ::_creatNewConnection() connected to serverName=");
    try {
        if (_newDatastoreTarget == 1)
            _putDSToFreePool(datastore, userId, password);
        else
            _putDSToUsedPool(datastore, userId, password);
    } catch (...) {
        // A connected datastore filed nowhere would be lost (464 when the
        // user's free entry holds another password).
        _discard(datastore);
        throw;
    }
    _trace("- TQDatastorePool::_createNewConnection()");
    return datastore;
}

TQDatastoreSession* TQDatastorePool::_createNewConnectionWithId(const char* userId, const char* password,
                                                               long sessionId) {
    _trace("+ TQDatastorePool::_createNewConnectionWithId()");
    tqDatastore* datastore = _connectNew(userId, password, "TQDatastorePool::_createNewConnectionWithId",
                                         " ::_createNewConnectionWithId() connected to serverName=");
    std::unique_ptr<TQDatastoreSession> session(new TQDatastoreSession(datastore, sessionId));
    // _newDatastoreTarget plays no part here: the datastore of a session is handed out at once, so
    // it goes to the used list whatever the target says.
    _putDSToUsedPool(datastore, userId, password);
    _trace("- TQDatastorePool::_createNewConnectionWithId()");
    return session.release();
}

// Makes and connects a datastore; 474 when the pool names no datastore. One
// whose connect fails, or that is not connected afterwards, is destroyed:
// the pool would hold it nowhere. The second case raises 310, so a caller
// never takes an unconnected datastore for a pooled one.
tqDatastore* TQDatastorePool::_connectNew(const char* userId, const char* password, const char* function,
                                          const char* connectedTrace) {
    // Tested before anything is made, so there is nothing to free. The name is empty in a new pool
    // and again after clearConnections, until setDatastoreName is called.
    if (_datastoreName.length() == 0) throwUsageError(474, function, TQString(function) + "()");
    tqDatastore* datastore = _createDSFromFactory(_dsType, _factoryDLLName);
    try {
        datastore->connect(_datastoreName, userId, password, _connectString);
    } catch (...) {
        _discard(datastore);
        throw;
    }
    _trace(TQString(connectedTrace) + _datastoreName + "; userId=" + TQString(userId) + ";connectString=" +
           _maskedConnectString(_connectString) + _address(datastore));
    int connected;
    // isConnected may raise as well, so it has a guard of its own: the datastore is in no list
    // yet, and the failure would take the last pointer to it along.
    try {
        connected = datastore->isConnected();
    } catch (...) {
        _discard(datastore);
        throw;
    }
    if (!connected) {
        _discard(datastore);
        TQString appended = TQString(function) + "()";
        vloRaiseCore<TQDatastoreError>(310, function, appended);
    }
    return datastore;
}

tqDatastore* TQDatastorePool::_createDSFromFactory(const char* dsType, const char* factoryDLLName) {
    _trace(TQString("+ TQDatastorePool::_createDSFromFactory() dsType=") + TQString(dsType) + ";factoryDLLName=" +
           TQString(factoryDLLName));
    // The library stays loaded for the life of the process; the factory
    // object is only the means to reach its entry points.
    PDSFactory factory(factoryDLLName);
    _trace(TQString(" ::_createDSFromFactory() factDLL=") + TQString(factoryDLLName));
    // For the type "Abc" the plug-in is asked for the class "TQDatastoreAbc"; the same name is the
    // text of error 400 when the plug-in makes none.
    TQString className = TQString("TQDatastore") + TQString(dsType);
    void* object;
    // The casts are unchecked: the plug-in's two functions must have exactly the signatures
    // declared at the top, or the call is undefined behaviour.
    if (_configurationString.length() == 0)
        object = reinterpret_cast<CreateObjectFn>(factory.createObject)(className);
    else
        object = reinterpret_cast<CreateObjectWithConfigFn>(factory.createObjectWithConfig)(className,
                                                                                           _configurationString);
    // A plug-in that does not make this class answers null.
    if (object == nullptr) throwUsageError(400, "TQDatastorePool::_createDSFromFactory", className);
    _trace("- TQDatastorePool::_createDSFromFactory() datastore created");
    // The plug-in must have made its void pointer from a tqDatastore pointer. The cast back
    // adjusts nothing, so a pointer to a derived class whose tqDatastore part does not come first
    // would be misread.
    return static_cast<tqDatastore*>(object);
}

TQString TQDatastorePool::_encryptPw(const char* password) {
    _trace("+ TQDatastorePool::_encryptPw()");
    TQString text(password);
    TQString enciphered = _crypt.encrypt(text);
    _trace("- TQDatastorePool::_encryptPw()");
    return enciphered;
}

TQString TQDatastorePool::_decryptPw(const char* password) {
    _trace("+ TQDatastorePool::_decryptPw()");
    TQString text(password);
    TQString plain = _crypt.decrypt(text);
    _trace("- TQDatastorePool::_decryptPw()");
    return plain;
}

// Session ids count 1, 2, 3 ... and start again at 1 after the largest
// 32-bit id.
long TQDatastorePool::_nextSessionId() {
    // The test comes before the addition, so the sum cannot overflow even where long has 32 bits:
    // after 2147483647 comes 1. Zero is never given out, since an id below 1 asks getConnection
    // for a new session.
    _lastSessionId = _lastSessionId >= INT32_MAX || _lastSessionId < 0 ? 1 : _lastSessionId + 1;
    return _lastSessionId;
}

// ---- return and removal ----

long TQDatastorePool::_findUsed(tqDatastore* datastore) {
    // Compares pointers, not contents, and answers -1 for a datastore that is not handed out. The
    // position holds only until the list changes, so callers keep the mutex from this search until
    // the record is taken out.
    if (_connectionInUsedPool <= 0) return -1;
    for (unsigned long i = 0; i < _usedPool->size(); ++i)
        if (static_cast<PDSourceUsedPool*>((*_usedPool)[i])->datastore == datastore) return static_cast<long>(i);
    return -1;
}

void TQDatastorePool::returnConnection(tqDatastore* datastore) {
    PMutexWrapper lock(&_mutex, 1);
    _trace(TQString("+ TQDatastorePool::returnConnection(no sId) with no Id ds=") + _address(datastore));
    _returnConnection(datastore, 0, false);
    _trace("- TQDatastorePool::returnConnection(no sId)");
}

void TQDatastorePool::returnConnection(TQDatastoreSession* session) {
    PMutexWrapper lock(&_mutex, 1);
    // A null session becomes a null datastore with id 0, which _returnConnection refuses with 554.
    // Only the datastore and the id are read; the session object is not deleted.
    tqDatastore* datastore = session ? session->getDatastore() : nullptr;
    long id = session ? session->getId() : 0;
    _trace(TQString("+ TQDatastorePool::returnConnection(sId) with Id=") + TQString(id) + ";ds=" +
           _address(datastore));
    _returnConnection(datastore, id, true);
    _trace(TQString("- TQDatastorePool::returnConnection(sId) _connectionInUsedPool=") +
           TQString(_connectionInUsedPool));
}

void TQDatastorePool::_returnConnection(tqDatastore* datastore, long sessionId, bool bySession) {
    // Only a datastore in the used list is accepted, so giving one back twice raises 554 the
    // second time, unless it was handed out again in between.
    long i = datastore ? _findUsed(datastore) : -1;
    if (i < 0) throwUsageError(554, "TQDatastorePool::returnConnection", "TQDatastorePool::returnConnection()");
    // The record is kept after its removal, because it holds the user ID and the enciphered
    // password the datastore is filed under; the caller supplies neither.
    std::unique_ptr<PDSourceUsedPool> record = _takeUsed(_usedPool, _connectionInUsedPool, i);
    if (!bySession)
        _trace(TQString(" ::returnConnection(no sId) _connectionInUsedPool=") + TQString(_connectionInUsedPool));
    try {
        // The call chosen for the return decides the list, not the way the datastore was handed
        // out: one from a session that is given back bare loses its id.
        if (bySession)
            _putDSToFreeIdPoolNoCrypt(datastore, record->userId, record->password, sessionId);
        else
            _putDSToFreePoolNoCrypt(datastore, record->userId, record->password);
    } catch (...) {
        // Refused (464): the datastore stays handed out, so the caller can
        // still give it back or remove it, and the pool still frees it.
        _usedPool->addLast(record.release());
        ++_connectionInUsedPool;
        throw;
    }
}

void TQDatastorePool::removeConnection(tqDatastore* datastore) {
    PMutexWrapper lock(&_mutex, 1);
    _trace(TQString("+ TQDatastorePool::removeConnection() with no Id ds=") + _address(datastore));
    long i = _findUsed(datastore);
    // A datastore that is not handed out is ignored here, where returnConnection raises 554.
    if (i < 0) return;
    // Taken out of the list first and destroyed after, so the list never names a dead datastore.
    // The record returned is dropped at once, since its user ID and password are not needed.
    _takeUsed(_usedPool, _connectionInUsedPool, i);
    _discard(datastore);
    _trace(TQString("- TQDatastorePool::removeConnection() with no Id _connectionInUsedPool=") +
           TQString(_connectionInUsedPool));
}

void TQDatastorePool::removeConnection(TQDatastoreSession* session) {
    PMutexWrapper lock(&_mutex, 1);
    _trace("+ TQDatastorePool::removeConnection() with Id");
    // The session object is not deleted, but the datastore it names is destroyed below and must
    // not be reached through it afterwards.
    tqDatastore* datastore = session ? session->getDatastore() : nullptr;
    long i = datastore ? _findUsed(datastore) : -1;
    if (i < 0) return;
    _takeUsed(_usedPool, _connectionInUsedPool, i);
    _discard(datastore);
    _trace(TQString("- TQDatastorePool::removeConnection() with Id _connectionInUsedPool=") +
           TQString(_connectionInUsedPool) + ";ds=" + _address(datastore));
}

// ---- pre-filling and clearing ----

void TQDatastorePool::initConnections(const char* userId, const char* password, int initSize) {
    PMutexWrapper lock(&_mutex, 1);
    _trace(TQString("+ TQDatastorePool::initConnections() with initSize=") + TQString(initSize));
    // Makes _createNewConnection file the datastores as free, ready for later getConnection calls
    // with the same user ID and password.
    _newDatastoreTarget = 1;
    // The datastores made before a failure stay in the free list: when room runs out at the fourth
    // of five, 553 is raised and three remain. A size of zero or less makes none.
    for (int i = 0; i < initSize; ++i) {
        if (_isFull()) throwUsageError(553, "TQDatastorePool::initConnections", "TQDatastorePool::initConnections()");
        _createNewConnection(userId, password);
    }
    _trace("- TQDatastorePool::initConnections()");
}

void TQDatastorePool::clearConnections() {
    PTimeoutThread* thread;
    {
        PMutexWrapper lock(&_mutex, 1);
        _trace("+ TQDatastorePool::clearConnections()");
        // Tested before the thread is touched, so a call refused here leaves the pool as it was,
        // with its time-out running.
        if (_connectionInUsedPool > 0)
            throwUsageError(309, "TQDatastorePool::clearConnections", "TQDatastorePool::clearConnections()");
        // _threadStarted keeps its value while the mutex is free. Where it was set, a setTimeOut
        // that comes in between stores its minutes and starts no second thread.
        thread = _takeTimeoutThread();
    }
    // Stopped outside the mutex: its current pass may need it.
    delete thread;
    PMutexWrapper lock(&_mutex, 1);
    if (_connectionInUsedPool > 0) {
        // Another thread took a datastore meanwhile: nothing is cleared, and
        // the time-out goes on as before.
        if (_threadStarted) _startTimeoutThread();
        throwUsageError(309, "TQDatastorePool::clearConnections", "TQDatastorePool::clearConnections()");
    }
    // The null texts leave out the trace lines for each datastore.
    _emptyFreeList(_freePool, _connectionInFreePool, false, nullptr, nullptr, nullptr);
    delete _freePool;
    _emptyFreeList(_freeIdPool, _connectionInFreeIdPool, true, nullptr, nullptr, nullptr);
    delete _freeIdPool;
    // No emptying is needed for this list: its count was tested above under the same lock.
    delete _usedPool;
    _freePool = new PVector(10, 10);
    _freeIdPool = new PVector(10, 10);
    _usedPool = new PVector(10, 10);
    // The pool can be used again, but like a new one: it needs a datastore name before it can
    // connect, and session ids start at 1.
    _resetSettings();
    _trace("- TQDatastorePool::clearConnections()");
}

void TQDatastorePool::_resetSettings() {
    _maxPoolSize = 0;
    _minPoolSize = 0;
    _timeOut = 0;
    _datastoreName = "";
    _connectString = "";
    _configurationString = "";
    _lastSessionId = 0;
    _connectionInUsedPool = 0;
    _connectionInFreePool = 0;
    _connectionInFreeIdPool = 0;
    _newDatastoreTarget = 1;
    // Lets the next setTimeOut start a thread; the old one was deleted before the settings are
    // reset.
    _threadStarted = 0;
    // Drops the pointer without deleting the options, so they stay with whoever made them.
    _nextLevel = nullptr;
    _validate = 0;
}

// Disconnects and destroys every datastore of a free list, front first. The
// trace texts are those of the destructor; null writes none.
void TQDatastorePool::_emptyFreeList(PVector* list, int& count, bool byId, const char* loopText,
                                     const char* aboutText, const char* countText) {
    // The front element is taken each time, so no index goes stale while the list shrinks; `j`
    // only numbers the trace lines.
    while (list->size() > 0) {
        PDSourceFreePool* entry = static_cast<PDSourceFreePool*>((*list)[0]);
        for (unsigned long j = 0; entry->records->size() > 0; ++j) {
            void* record = (*entry->records)[0];
            // The lists keep void pointers, so `byId` must fit the list passed in: it picks the
            // record type both for reading the datastore and for the delete below, and the wrong
            // type would be undefined behaviour.
            tqDatastore* datastore = byId ? static_cast<PDSourceIdTimed*>(record)->datastore
                                          : static_cast<PDSourceTimed*>(record)->datastore;
            if (loopText) _trace(TQString(loopText) + TQString(j));
            if (aboutText) _trace(TQString(aboutText) + _address(datastore));
            entry->records->remove(0);
            if (byId)
                delete static_cast<PDSourceIdTimed*>(record);
            else
                delete static_cast<PDSourceTimed*>(record);
            // The count goes down with each record and not once at the end, so the trace lines
            // show how many are left.
            --count;
            _discard(datastore);
            if (countText) _trace(TQString(countText) + TQString(count));
        }
        list->remove(0);
        delete entry->records;
        delete entry;
    }
}

void TQDatastorePool::_emptyUsedList() {
    // Slot 0 is taken on each turn until the list is empty; `i` does nothing but number the trace
    // lines.
    for (unsigned long i = 0; _usedPool->size() > 0; ++i) {
        tqDatastore* datastore = static_cast<PDSourceUsedPool*>((*_usedPool)[0])->datastore;
        _trace(TQString(" ::~TQDatastorePool _usedPool loop i=") + TQString(i));
        _trace(TQString(" ::~TQDatastorePool about to discon/delete _usedPool ds=") + _address(datastore));
        _takeUsed(_usedPool, _connectionInUsedPool, 0);
        _discard(datastore);
        _trace(TQString(" ::~TQDatastorePool _connectionInUsedPool=") + TQString(_connectionInUsedPool));
    }
}

void TQDatastorePool::_startTimeoutThread() {
    // The caller holds the mutex and a pass needs it, so the new thread cannot work on the lists
    // before the caller is done.
    _timeoutThread = new PTimeoutThread(this);
    _timeoutThread->start();
    // Also after a failed start: no other thread is tried until the pool is
    // cleared.
    _threadStarted = 1;
}

PTimeoutThread* TQDatastorePool::_takeTimeoutThread() {
    // Hands the thread over to the caller, who must delete it after letting go of the mutex. The
    // member becomes null, so the thread is not deleted a second time; the result is null when
    // none is held.
    PTimeoutThread* thread = _timeoutThread;
    _timeoutThread = nullptr;
    return thread;
}

void TQDatastorePool::_trace(const TQString& text) {
    // Callers put the text together before this test, so whatever a trace argument calls is run
    // even with tracing off.
    if (_traceEnabled) _logger->trace(text);
}

// Disconnects (when connected) and destroys a datastore the pool lets go;
// failures of either are swallowed, so the datastore never outlives this.
void TQDatastorePool::_discard(tqDatastore* datastore) {
    // Two separate guards, so that a failing isConnected or disconnect still leads to the delete.
    // The caller must already have taken the datastore out of its list, because the pointer is
    // dead afterwards.
    try {
        if (datastore->isConnected()) datastore->disconnect();
    } catch (...) {
    }
    try {
        delete datastore;
    } catch (...) {
    }
}

TQString TQDatastorePool::_address(const void* object) {
    // A plain number that lets trace lines about the same datastore be matched with each other.
    return TQString(static_cast<long>(reinterpret_cast<intptr_t>(object)));
}

// The connect string as trace lines show it: the value of every key that
// names a password or token is replaced, so no secret reaches the log. Keys
// are split at ";" outside quotes and parentheses, as connect strings are
// read.
TQString TQDatastorePool::_maskedConnectString(const TQString& connectString) {
    const char* text = connectString;
    TQString masked;
    TQString element;
    int depth = 0;
    char quote = 0;
    auto flush = [&]() {
        // indexOf counts from 1 and gives 0 for no match. In "PWD=abc" it gives 4: characters 1 to
        // 3 are the key "PWD", and characters 1 to 4, "PWD=", stay in front of the stars. There
        // are eight stars whatever the value, so its length does not show. An element without "="
        // is copied whole.
        unsigned long equals = element.indexOf('=');
        if (equals != 0 && _isSecretKey(element.subString(1, equals - 1)))
            masked += element.subString(1, equals) + "********";
        else
            masked += element;
        element = "";
    };
    for (const char* p = text; *p; ++p) {
        char c = *p;
        // Inside quotes only the same quote character counts, so a ";" or a parenthesis there is
        // ordinary text. The quote marks themselves stay in the element.
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '(') {
            ++depth;
        } else if (c == ')' && depth > 0) {
            // A ")" without an open "(" is plain text and never takes the depth below zero, so a
            // later ";" still splits.
            --depth;
        } else if (c == ';' && depth == 0) {
            // flush has emptied the element, so the ";" goes straight to the result and `continue`
            // keeps it out of the next key. "A=b;PWD=c" thus becomes "A=b;PWD=********".
            flush();
            masked += ";";
            continue;
        }
        element += c;
    }
    // The last element has no ";" behind it and is still waiting here; without this call it would
    // be missing from the result.
    flush();
    return masked;
}
