// Connect and disconnect of the federated datastore: the catalogue
// connection under the account that the connect string, the configuration
// and the server list decide, its schema, the session handle and the logon
// of the federated library server.
#include <cstring>
#include <memory>

#include "PCliStatementFed.h"
#include "PClsEnv.h"
#include "PClsEnvFed.h"
#include "PConnectStateFed.h"
#include "PConnectHandleFed.h"
#include "PCallbackThreadFed.h"
#include "PDatastoreOption.h"
#include "PMemberPoolFed.h"
#include "os/OsThread.h"
#include "PUserMgmtImpFed.h"
#include "PDatastoreCursorFed.h"
#include "PParseSeparatedString.h"
#include "PParseTokenString.h"
#include "PThrow.h"
#include "TQAny.h"
#include "TQDatastoreFed.h"
#include "PDatastoreFed_Extra.h"
#include "TQDatastoreTabra.h"
#include "TQException.h"
#include "TQHandle.h"
#include "TQServerDefFed.h"
#include "tabracli.h"
#include "os/OsWipe.h"
#include "tqCollection.h"
#include "tqIterator.h"
#include "tqLog.h"

namespace {

}  // namespace

// The connect string's settings, into this datastore or the connect's
// state.
void TQDatastoreFed::_readConnectString(const char* connectString, PConnectStateFed& d) {
    PParseSeparatedString items(connectString, ';', 1);
    auto valueOf = [&](const char* key, TQString& into) { return fedSettingValue(items, key, into); };
    TQString v;
    if (valueOf("TRACESERVERLEVEL", v)) _traceServerLevel = static_cast<short>(v.asInt());
    if (valueOf("LANG", v)) {
        if (v.length() > 3) throwUsageError(303, "TQDatastoreFed::connect", TQString(" [") + v + "]");
        _language = v;
    }
    if (valueOf("HOSTNAME", v)) {
        TQString host = v;
        if (v.length() > 0 && static_cast<const char*>(v)[0] == '(') {
            if (static_cast<const char*>(v)[v.length() - 1] != ')' || v.length() < 2)
                throwUsageError(303, "TQDatastoreFed::connect", TQString(" [") + v + "]");
            host = TQString(std::string(static_cast<const char*>(v) + 1, v.length() - 2).c_str());
        }
        host.strip();
        d.hostName = host;
    }
    if (valueOf("SQLUID", v)) { _sqlUserId = v; d.sqlUidGiven = true; }
    if (valueOf("SQLPWD", v)) { _sqlPassword = v; d.sqlPwdGiven = true; }
    if (valueOf("NPWD", v)) d.newPassword = v;
    if (valueOf("SCHEMA", v)) d.schema = v.upperCase();
    if (valueOf("APPLNAME", v)) _applicationName = v;
    if (valueOf("DBAUTH", v)) {
        if (v == "CLIENT") { _serverAuthentication = 0; d.kindDetermined = true; }
        if (v == "SERVER") { _serverAuthentication = 1; d.kindDetermined = true; }
    }
    if (valueOf("SSO", v)) { d.ssoGiven = true; d.sso = v == "TRUE"; }
    if (valueOf("REPTYPE", v)) { d.repositoryType = v; d.tabracon = v == "TABRACON"; }
    if (valueOf("LOADSM", v)) _loadSM = v;
    if (valueOf("REQMULCONN", v)) _reqMulConn = v;
    if (valueOf("QUERYONLY", v)) _queryOnly = v;
    os::wipe(const_cast<char*>(static_cast<const char*>(v)), v.length());
}

// The catalogue connection under the account the settings decide: the
// client's, the one given, the user's own, or the shared one the server
// list keeps. A shared password that the user's own does not match ends
// the connect.
void TQDatastoreFed::_openCatalogForAccount(const TQString& name, const TQString& user, const TQString& pass,
                                            const TQString& native, PConnectStateFed& d) {
    static const char* const FUNCTION = "TQDatastoreFed::connect";
    if (_serverAuthentication == 0) {
        _openCatalogConnection(name, "", "", native, CatalogAccount::client, d);
    } else if (!d.accountUndecided) {
        _openCatalogConnection(name, _sqlUserId, _sqlPassword, native, CatalogAccount::explicitAccount, d);
    } else {
        if (!d.tabracon) _openCatalogConnection(name, user, pass, native, CatalogAccount::own, d);
        if (_catalogDatastore->isConnected() == 0 && d.accountUndecided) {
            {
                // Taken over in place and wiped: an assignment would leave
                // copies of the stored password.
                TQString shared = _getConnectInfo(name);
                os::wipe(_sqlPassword);
                _sqlPassword.SetString(shared.GetString(), shared.GetLength());
                os::wipe(shared);
            }
            if (_sqlPassword.length() != 0) _sqlUserId = _connectInfoUserId;
            d.accountUndecided = false;
            try {
                _openCatalogConnection(name, _sqlUserId, _sqlPassword, "", CatalogAccount::shared, d);
            } catch (TQException& e) {
                // No stored account was found: the place to store one is
                // what the user needs, not the blank user id refused.
                if (_sqlPassword.length() == 0) e.appendText(_connectInfoMissing(name));
                throw;
            }
        }
        TQString upperUser = user, upperSql = _sqlUserId, upperPass = pass, upperSqlPass = _sqlPassword;
        const bool sharedPasswordMissed = _loggedOn == 0 && _serverAuthentication == 1 && !d.sqlUidGiven &&
                                          !d.sqlPwdGiven && pass.length() != 0 &&
                                          upperUser.upperCase() == upperSql.upperCase() &&
                                          upperPass.upperCase() != upperSqlPass.upperCase();
        for (TQString* secret : {&upperPass, &upperSqlPass})
            os::wipe(const_cast<char*>(static_cast<const char*>(*secret)), secret->length());
        if (sharedPasswordMissed) {
            if (_catalogDatastore->isConnected() == 1) {
                _catalogDatastore->commit();
                _catalogDatastore->disconnect();
            }
            delete _fedHandle;
            _fedHandle = nullptr;
            delete _connectHandle;
            _connectHandle = nullptr;
            vloRaiseCore<TQLogonFailure>(464, FUNCTION);
        }
    }
}

void TQDatastoreFed::connect(const char* datastoreName, const char* userId, const char* password,
                             const char* connectString) {
    static const char* const FUNCTION = "TQDatastoreFed::connect";
    const TQString name = datastoreName != nullptr ? datastoreName : "";
    const TQString user = userId != nullptr ? userId : "";
    const TQString pass = password != nullptr ? password : "";
    _loggedOn = 0;
    _trace("Entry TQDatastoreFed::connect() ");
    if (datastoreType() != "Fed") vloRaiseCore<TQDatastoreError>(307, FUNCTION);
    _debug(TQString("TQDatastoreFed::connect() dsname: ") + name + " user_name: " + user);
    if (_connected != 0) vloRaiseCore<TQDatastoreError>(309, FUNCTION);

    PConnectStateFed d;
    if (connectString != nullptr && connectString[0] != '\0') _readConnectString(connectString, d);
    _debug(TQString("  TQDatastoreFed::connect() -> SQLUID = ") + _sqlUserId + ", SCHEMA = " + d.schema +
           ", APPLNAME = " + _applicationName + ", LANG = " + _language + ", TRACESERVERLEVEL = " +
           TQString(static_cast<long>(_traceServerLevel)));
    if (_dbAuthFromConfig == 1) d.kindDetermined = true;
    const bool listNeeded = !(d.schema.length() != 0 && d.kindDetermined && d.repositoryType.length() != 0 &&
                              (user.length() != 0 || pass.length() != 0));
    d.accountUndecided = !(d.kindDetermined && (_serverAuthentication == 0 || (d.sqlUidGiven && d.sqlPwdGiven)));
    if (listNeeded) _lookUpDataSource(name, d);

    if (d.sso && _serverAuthentication == 1)
        throwUsageError(303, "TQDatastoreFed::connect", " FEDSSO=TRUE;FEDDBAUTH=SERVER");
    if (!d.sso && user.length() == 0 && pass.length() == 0)
        throwUsageError(303, "TQDatastoreFed::connect", " FEDSSO=FALSE");

    // Nothing is opened for values that the logon would refuse.
    _requireLogonWidths(user, pass, d.newPassword);

    TQString native;
    if (d.newPassword.length() != 0) native = TQString("NATIVECONNECTSTRING=(NEWPWD=") + d.newPassword + ")";
    struct Wipe {
        TQString& text;
        ~Wipe() { os::wipe(const_cast<char*>(static_cast<const char*>(text)), text.length()); }
    } wipeNative{native};

    _openCatalogForAccount(name, user, pass, native, d);

    if (d.schema.length() == 0) vloRaiseCore<TQUsageError>(587, FUNCTION);
    _schema = d.schema;
    _setSchemaPath();
    _newConnectHandle();
    logon(user, pass, d.logonOptions(), name);

    const TQString mapped = connectString != nullptr && std::strstr(connectString, "DESAPPID") != nullptr &&
                                    std::strstr(connectString, "DESAPPPW") != nullptr
                                ? _mapUser(user)
                                : TQString();
    if (mapped.length() == 0) {
        TQString userName = user;
        if (userName.length() == 0) userName = _connectHandle->getUserId();
        setUserName(userName);
        _password = pass;
    }
    setDatastoreName(name);
    _connected = 1;
    // Schema mappings loaded at connect are kept in the catalogue cache.
    if (_loadSM.upperCase() == "TRUE") {
        TQAny on(1L);
        setOption(kOptionDefinitionCaching, on);
        _members->cacheAllMappings();
    }
    _trace("Exit TQDatastoreFed::connect() ");
}

// The member-server account of a federated user from FAUSERS: its user
// name, and its password kept scrambled in the catalogue. The user id is a
// bound value, never part of the statement text.
TQString TQDatastoreFed::_mapUser(const TQString& userId) {
    TQString userName;
    bool found = false;
    {
        PCliStatementFed statement(_connectHandle->getHENV(), _connectHandle->getHDBC());
        statement.prepare("SELECT AUTHORITY, USERNAME, USERPW FROM FAUSERS WHERE LONGNAME = ?");
        char longName[255] = {};
        std::strncpy(longName, userId, sizeof longName - 1);
        statement.bindParameter(1, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 254, longName, sizeof longName, nullptr);
        short authority = 0;
        char name[255] = {};
        char stored[255] = {};
        long nameIndicator = 0, storedIndicator = 0;
        statement.bindColumn(1, SQL_C_SHORT, &authority, 0, nullptr);
        statement.bindColumn(2, SQL_C_CHAR, name, sizeof name, &nameIndicator);
        statement.bindColumn(3, SQL_C_CHAR, stored, sizeof stored, &storedIndicator);
        statement.execute();
        if (statement.fetch()) {
            found = true;
            if (nameIndicator != SQL_NULL_DATA) userName = name;
            if (userName.length() != 0) {
                setUserName(userName);
                _password = storedIndicator != SQL_NULL_DATA ? PUserMgmtImpFed::decryptPassword(stored) : TQString();
            }
        }
        os::wipe(stored, sizeof stored);
    }
    _catalogDatastore->commit();
    if (!found) {
        if (_catalogDatastore->isConnected() == 1) _catalogDatastore->disconnect();
        vloRaise<TQUsageError>(PClsEnvFed::gantryMsg(2407), 2407,
                               PThrowSite{"TQDatastoreFed::connect"});
    }
    return userName;
}

void TQDatastoreFed::_lookUpDataSource(const TQString& name, PConnectStateFed& d) {
    d.serverListRead = true;
    try {
        std::unique_ptr<tqCollection> list(listDataSources());
        std::unique_ptr<tqIterator> it(list->createIterator());
        TQString wanted = name;
        wanted.upperCase();
        while (it->more()) {
            std::unique_ptr<TQServerDefFed> entry(static_cast<TQServerDefFed*>(it->next()->value()));
            TQString entryName = entry->getName();
            if (d.entry.found || TQString(entryName).upperCase() != wanted) continue;
            d.entry.found = true;
            d.entry.name = entryName;
            TQString entrySchema = entry->getSchemaName();
            d.schema = entrySchema.upperCase();
            if (!d.ssoGiven) d.sso = entry->isSingleSignOn() != 0;
            d.repositoryType = entry->getRepositoryType();
            if (d.repositoryType == "TABRACON") d.tabracon = true;
            if (!d.kindDetermined) {
                _serverAuthentication = entry->isServerAuthentication();
                if (_serverAuthentication == 1 && d.sqlUidGiven && d.sqlPwdGiven) d.accountUndecided = false;
            }
            if (entry->isRemote() == 1) {
                d.entry.hostName = entry->getHostName();
                d.entry.port = TQString(entry->getPortNumber());
                d.entry.remoteDatabase = entry->getRemoteDatabase();
                d.entry.nodeName = entry->getNodeName();
                d.entry.osType = entry->getOSType();
            }
        }
    } catch (const TQException&) {
        // Connect goes on with what it has: the entry counts as not found.
        d.entry = PDataSourceEntryFed();
    }
}

void TQDatastoreFed::disconnect() {
    static const char* const FUNCTION = "TQDatastoreFed::disconnect";
    _trace("Entry TQDatastoreFed::disconnect() ");
    if (_connected == 0) vloRaiseCore<TQDatastoreError>(310, FUNCTION);
    // Every started callback worker ends before the connection and the
    // members it uses go.
    _joinCallbackWorkers();
    {
        std::lock_guard<std::recursive_mutex> lock(_extra->_membersMutex);
        for (auto& [id, worker] : _callbacks) worker->_datastore = nullptr;
        _callbacks.clear();
    }
    // A cursor of this datastore is gone after disconnect.
    while (!_cursors.empty()) {
        PDatastoreCursorFed* cursor = _cursors.begin()->second;
        _cursors.erase(_cursors.begin());
        cursor->datastoreDisconnected();
        delete cursor;
    }
    logoff();
    _connected = 0;
    _schema = "";
    _dropCatalogueCache();
    _extra->releaseMembers();
    _extra->clearMappings();
    if (_catalogDatastore->isConnected() == 1) {
        _catalogDatastore->commit();
        _catalogDatastore->disconnect();
    }
    _trace("Exit TQDatastoreFed::disconnect() ");
}

TQString TQDatastoreFed::_nextId(long& counter) {
    counter = counter >= 90000000 ? 1 : counter + 1;
    return TQString(counter);
}

TQString TQDatastoreFed::_addCursor(PDatastoreCursorFed* cursor) {
    std::lock_guard<std::recursive_mutex> lock(_extra->_membersMutex);
    const TQString id = _nextId(_nextCursorId);
    _cursors[static_cast<const char*>(id)] = cursor;
    return id;
}

void TQDatastoreFed::_removeCursor(const TQString& cursorId) {
    std::lock_guard<std::recursive_mutex> lock(_extra->_membersMutex);
    _cursors.erase(static_cast<const char*>(cursorId));
    _returnCursorDatastores(cursorId);
}

void TQDatastoreFed::_fileCursorDatastores(const TQString& cursorId,
                                           std::vector<std::pair<std::string, tqDatastore*>> members) {
    std::lock_guard<std::recursive_mutex> lock(_extra->_membersMutex);
    _extra->_cursorDatastores.emplace_back(static_cast<const char*>(cursorId), std::move(members));
}

void TQDatastoreFed::_returnCursorDatastores(const TQString& cursorId) {
    std::lock_guard<std::recursive_mutex> lock(_extra->_membersMutex);
    const std::string id = static_cast<const char*>(cursorId);
    auto& filed = _extra->_cursorDatastores;
    for (auto it = filed.rbegin(); it != filed.rend(); ++it) {
        if (it->first != id) continue;
        auto members = std::move(it->second);
        filed.erase(std::next(it).base());
        for (auto m = members.rbegin(); m != members.rend(); ++m) _extra->_memberPool.push_back(*m);
        return;
    }
}

TQString TQDatastoreFed::_addCallback(PCallbackThreadFed* worker) {
    // Workers leave the registry from their own threads.
    std::lock_guard<std::recursive_mutex> lock(_extra->_membersMutex);
    const TQString id = _nextId(_nextCallbackId);
    _callbacks[static_cast<const char*>(id)] = worker;
    return id;
}

void TQDatastoreFed::_removeCallback(const TQString& callbackId) {
    std::lock_guard<std::recursive_mutex> lock(_extra->_membersMutex);
    _callbacks.erase(static_cast<const char*>(callbackId));
}

void TQDatastoreFed::_unregisterCallback(PCallbackThreadFed* worker) {
    {
        std::lock_guard<std::recursive_mutex> lock(_extra->_membersMutex);
        auto it = _callbacks.find(static_cast<const char*>(worker->_callbackId));
        if (it != _callbacks.end() && it->second == worker) _callbacks.erase(it);
        worker->_datastore = nullptr;
    }
    delete worker;
}

void TQDatastoreFed::_startCallbackWorker(PCallbackThreadFed* worker) {
    std::lock_guard<std::recursive_mutex> lock(_extra->_membersMutex);
    auto& workers = _extra->_callbackWorkers;
    for (auto it = workers.begin(); it != workers.end();) {
        if (it->ended->load() == 0) {
            ++it;
            continue;
        }
        it->thread.join();  // past its last step
        it = workers.erase(it);
    }
    auto ended = std::make_shared<std::atomic<int>>(0);
    workers.reserve(workers.size() + 1);  // nothing fails once the thread runs
    std::thread thread = os::startThread([worker, ended] {
        PCallbackThreadFed::threadEntry(worker);
        ended->store(1);
    });
    workers.push_back({std::move(thread), ended});
}

void TQDatastoreFed::_joinCallbackWorkers() {
    // The registry's mutex is not held while joining: a worker takes it to
    // pool its members and leave.
    for (;;) {
        std::vector<PDatastoreFed_Extra::CallbackWorker> workers;
        {
            std::lock_guard<std::recursive_mutex> lock(_extra->_membersMutex);
            workers.swap(_extra->_callbackWorkers);
        }
        if (workers.empty()) return;
        for (auto& w : workers)
            if (w.thread.joinable()) w.thread.join();
    }
}

int TQDatastoreFed::isConnected() { return _connected; }

TQHandle* TQDatastoreFed::connection() {
    if (_catalogHandle == nullptr) _catalogHandle = new TQHandle(_catalogDatastore, "DSTABRA");
    return _catalogHandle;
}

TQHandle* TQDatastoreFed::handle(const char* handleType) {
    if (handleType == nullptr) return nullptr;
    const TQString type(handleType);
    if (type == "DSTABRA") return _catalogHandle;
    if (type == "DSFED") return _fedHandle;
    return nullptr;
}
