// Connect: from a constructed datastore to a working session with one
// library server. The connect string and the server-list entry decide how
// the database connection is opened (client authentication, a configured
// database user, or the caller's own user with the shared connect user of
// the environment file behind it); then the isolation level and schema are
// set, the session's connect handle is made and the logon procedure runs.
#include <cstring>
#include <memory>
#include <string>

#include "os/OsWipe.h"
#include "KYTConnection.h"
#include "PClsEnvKYT.h"
#include "PConnectHandleKYT.h"
#include "PDatastoreOption.h"
#include "PLogManagerKYT.h"
#include "PMethodFrameKYT.h"
#include "PParseSeparatedString.h"
#include "PParseTokenString.h"
#include "PThrow.h"
#include "PTimeoutConnKYT.h"
#include "PSessionKYT.h"
#include "PTimingRecordKYT.h"
#include "TQDatastoreKYT.h"
#include "TQHandle.h"
#include "TQServerDefKYT.h"

namespace {

const char* const kConnect = "TQDatastoreKYT::connect";

TQString upper(const char* text) {
    TQString copy(text != nullptr ? text : "");
    copy.upperCase();
    return copy;
}

bool isLogonState(const TQString& state) {
    return state == "08004" || state == "72000" || state == "28000" || state == "08001" || state == "42602";
}

// A refusal of the credentials themselves, as opposed to a network, server
// or configuration failure: only these may be answered by the shared
// connect user.
bool isAuthenticationFailure(const TQString& state, long code) {
    if (state == "28000") return true;                    // invalid authorization
    if (state == "08001" && code == -30082) return true;  // security processing failed
    if (state == "08004" && code == -1404) return true;   // password expired
    return false;
}

bool tokenValue(PParseSeparatedString& tokens, const char* key, TQString& out) {
    const unsigned long n = tokens.tokenStringNumber(key);
    if (n == 0) return false;
    out = tokens.tokenString(n).value();
    return true;
}

// A connect-string value, wiped when the step that read it is done.
struct WipedText {
    TQString text;
    ~WipedText() { os::wipe(text); }
};

}  // namespace

// What one connect call knows on its way: the caller's values, what the
// connect string and the server-list entry add, and the database connection
// until the session objects take it over. The caller's password, the new
// one and the connect string that may carry both are wiped, and a
// connection or entry still held is given up, when the call goes, whichever
// way.
struct TQDatastoreKYT::ConnectRequest {
    TQDatastoreKYT* ds;
    const TQString N;
    TQString U, P, CS;
    TQString S, R, W, H, dbAuthText, lanCacheText;
    int sso = 0, ssoGiven = 0, authKnown = 0, uidGiven = 0, pwdGiven = 0, conType = 0;
    int sharedUserAllowed = 1, lookupWanted = 1, listUnread = 1, entryFound = 0;
    KYT::Connection* conn = nullptr;
    // A matching server-list entry kept for cataloguing.
    TQServerDefKYT* heldEntry = nullptr;
    // The failure of a retried open that the quiet retry kept.
    std::unique_ptr<TQException> quietFailure;

    ConnectRequest(TQDatastoreKYT* owner, const char* datastoreName, const char* userName, const char* password,
                   const char* connectString)
        : ds(owner), N(datastoreName != nullptr ? datastoreName : ""), U(userName != nullptr ? userName : ""),
          P(password != nullptr ? password : ""), CS(connectString != nullptr ? connectString : "") {}
    ~ConnectRequest() {
        delete heldEntry;
        if (conn != nullptr) ds->_releaseSession(conn);
        for (TQString* text : {&P, &W, &CS}) os::wipe(*text);
    }
};

void TQDatastoreKYT::catalogServer(KYT::Connection* conn, TQServerDefKYT* entry) {
    if (conn == nullptr || entry == nullptr) return;
    KYT::CatalogInfo info;
    info.schemaName = entry->getSchemaName();
    info.serverName = entry->getName();
    info.serverAuthentication = entry->isServerAuthentication();
    info.remote = entry->isRemote();
    info.hostName = entry->getHostName();
    info.port = TQString(entry->getPortNumber());
    info.remoteDatabase = entry->getRemoteDatabase();
    info.nodeName = entry->getNodeName();
    info.osType = entry->getOSType();
    conn->catalogDatabase(&info);
}

// Gives up a connection object that connect made: closed when open, then
// deleted.
void TQDatastoreKYT::_releaseSession(KYT::Connection*& conn) {
    if (conn != nullptr) {
        try {
            if (conn->isConnected() && conn->isOpen()) conn->close();
        } catch (...) {
            // Going anyway.
        }
        delete conn;
        conn = nullptr;
    }
    _session->_dbconnected = 0;
}

void TQDatastoreKYT::connect(const char* datastoreName, const char* userName, const char* password,
                             const char* connectString) {
    inMethodFrameKYT(
        _log,
        "TQDatastoreKYT::connect(const char* datastore_name, const char* user_name, const char* password, const "
        "char* connect_string)",
        [&] {
            ConnectRequest r(this, datastoreName, userName, password, connectString);
            _refuseConnect(r);
            _readConnectString(r);
            _decideConnectWay(r);
            _openDatabase(r);
            _startSession(r);
        });
}

// 1, 2. Entry, the password never appearing; then the refusals.
void TQDatastoreKYT::_refuseConnect(ConnectRequest& r) {
    if (_log->isEnabled_debug()) _log->debug(TQString("\tdatastore_name : ") + r.N + ", user_name : " + r.U);
    _directLogon = 0;
    if (datastoreType() != "KYT") vloRaiseCore<TQDatastoreError>(309, kConnect, "");
    if (_log->isEnabled_trace())
        _log->trace(TQString("  TQDatastoreKYT::connect() -> datastore_name = ") + r.N + ", user_name = " + r.U);
    if (_connected != 0) vloRaiseCore<TQDatastoreError>(309, kConnect, "");
    if (_serverName.length() != 0) _serverName.upperCase();
    if (_dbUser.length() != 0) _dbUser.upperCase();
}

// 3, 4. The connect string.
void TQDatastoreKYT::_readConnectString(ConnectRequest& r) {
    if (r.CS.length() == 0) {
        if (_log->isEnabled_debug()) _log->debug("Connect string empty northing to parse \n");
        return;
    }
    if (_log->isEnabled_debug())
        _log->debug(TQString("Connect string not empty parsing connect string of length ") +
                    TQString(static_cast<long>(r.CS.length())));
    PParseSeparatedString tokens(r.CS, ';', 1);
    _readConnectValues(r, tokens);
    _readConnectModes(r, tokens);
    if (_log->isEnabled_debug())
        _log->debug(TQString("  TQDatastoreKYT::connect() -> SQLUID = ") + _session->_sqlUser + ", SCHEMA = " + r.S +
                    ", APPLNAME = " + _applName + ", LANG = " + _language + ", TRACESERVERLEVEL = " +
                    TQString(_traceServerLevel) + ", DBAUTH = " + r.dbAuthText + ", LANCACHE = " + r.lanCacheText);
}

// The connect string's values: server trace level, language, client host,
// database user and password, new password, schema and application name.
void TQDatastoreKYT::_readConnectValues(ConnectRequest& r, PParseSeparatedString& tokens) {
    WipedText wiped;
    TQString& v = wiped.text;
    if (tokenValue(tokens, "TRACESERVERLEVEL", v)) _traceServerLevel = static_cast<short>(v.asInt());
    if (tokenValue(tokens, "LANG", v)) {
        _language = v;
        if (v.length() > 3)
            throwUsageError(303, kConnect, TQString(" [") + v + "]");
    }
    if (tokenValue(tokens, "HOSTNAME", v)) {
        r.H = v;
        if (r.H.length() != 0) {
            if (r.H[1] == '(') {
                if (r.H[r.H.length()] != ')')
                    throwUsageError(303, kConnect, TQString(" [") + v + "]");
                r.H = r.H.subString(2, r.H.length() - 2);
            }
            r.H.strip();
        }
    }
    if (tokenValue(tokens, "SQLUID", v)) {
        _session->_sqlUser = v;
        r.uidGiven = 1;
    }
    if (tokenValue(tokens, "SQLPWD", v)) {
        _setSqlPassword(v);
        r.pwdGiven = 1;
    }
    if (tokenValue(tokens, "NPWD", v)) r.W = v;
    if (tokenValue(tokens, "SCHEMA", v)) r.S = upper(v);
    if (tokenValue(tokens, "APPLNAME", v)) _applName = v;
}

// The connect string's modes: database authentication, single sign-on,
// repository type and the language cache.
void TQDatastoreKYT::_readConnectModes(ConnectRequest& r, PParseSeparatedString& tokens) {
    if (tokenValue(tokens, "DBAUTH", r.dbAuthText)) {
        if (r.dbAuthText == "CLIENT") {
            _serverAuth = 0;
            r.authKnown = 1;
        } else if (r.dbAuthText == "SERVER") {
            _serverAuth = 1;
            r.authKnown = 1;
        }
    }
    WipedText wiped;
    TQString& v = wiped.text;
    if (tokenValue(tokens, "SSO", v)) {
        r.ssoGiven = 1;
        if (v == "TRUE") r.sso = 1;
        else if (v == "FALSE") r.sso = 0;
    }
    if (tokenValue(tokens, "REPTYPE", r.R)) r.conType = r.R == "TABRACON" || r.R == "ORACON" ? 1 : 0;
    if (tokenValue(tokens, "LANCACHE", r.lanCacheText)) {
        if (r.lanCacheText == "YES") {
            TQAny on(1L);
            setOption(kOptionLanCache, on);
        } else if (r.lanCacheText != "NO") {
            throwUsageError(303, kConnect, "");
        }
    }
}

// 5, 6, 7. Decisions before the open, the server-list lookup and single
// sign-on.
void TQDatastoreKYT::_decideConnectWay(ConnectRequest& r) {
    if (r.authKnown == 0 && _serverAuthGiven == 1) r.authKnown = 1;
    if (r.S.length() != 0 && r.R.length() != 0 && r.authKnown == 1 && (r.U.length() != 0 || r.P.length() != 0))
        r.lookupWanted = 0;
    if (r.authKnown == 1) {
        if (_serverAuth == 0) r.sharedUserAllowed = 0;
        else if (r.uidGiven == 1 && r.pwdGiven == 1) r.sharedUserAllowed = 0;
    }
    if (r.lookupWanted == 1) {
        r.lookupWanted = 0;
        r.listUnread = 0;
        _applyServerEntry(r, false);
    }
    if (r.sso == 1 && _serverAuth == 1)
        throwUsageError(303, kConnect, " KYTSSO=TRUE;KYTDBAUTH=SERVER");
    if (r.sso == 0 && r.U.length() == 0 && r.P.length() == 0)
        throwUsageError(303, kConnect, " KYTSSO=FALSE");
}

// The server-list entry of the datastore name, applied; `keep` holds a
// matching entry for cataloguing. Errors of the list are not connect's.
void TQDatastoreKYT::_applyServerEntry(ConnectRequest& r, bool keep) {
    TQServerDefKYT* entry = nullptr;
    try {
        entry = getServerDef(r.N);
        if (entry != nullptr && upper(entry->getName()) == upper(r.N)) {
            r.S = upper(entry->getSchemaName());
            r.R = entry->getRepositoryType();
            if (r.R == "TABRACON" || r.R == "ORACON") r.conType = 1;
            if (r.ssoGiven == 0) r.sso = entry->isSingleSignOn();
            if (r.authKnown == 0) {
                _serverAuth = entry->isServerAuthentication();
                if (_serverAuth == 1 && r.uidGiven == 1 && r.pwdGiven == 1) r.sharedUserAllowed = 0;
            }
            r.entryFound = 1;
            if (keep) {
                delete r.heldEntry;
                r.heldEntry = entry;
                entry = nullptr;
            }
        }
    } catch (TQException&) {
        TQExceptionBase::setThrown(0);   // handled here
    }
    delete entry;
}

// 8. The database connection object, of the repository type's kind, not
// yet open.
void TQDatastoreKYT::_constructConnection(ConnectRequest& r) {
    const bool tabra = r.R == "TABRACON" || r.R == "TABRA";
    const bool oracle = r.R == "ORACON" || r.R == "ORACLE";
    if (tabra || oracle) {
        r.conn = new KYT::Connection(oracle ? KYT::DB_ORACLE : KYT::DB_TABRA, r.N, "");
    } else {
        try {
            r.conn = new KYT::Connection(KYT::DB_TABRA, r.N, "");
        } catch (...) {
            _releaseSession(r.conn);
            if (_log->isEnabled_debug())
                _log->debug("TQDatastoreKYT::connect() REPTYPE not available. Database information missing "
                            "in the ini file or ini itself is not in the path");
            vloRaise<TQUsageError>(PClsEnvKYT::gantryMsg(7225) + " REPTYPE not available ", 7225,
                                   PThrowSite{kConnect});
        }
    }
    r.conn->setAutoCommit(false);
    TQAny mode;
    getOption(kOptionAccessMode, mode);
    r.conn->setAccessMode(static_cast<long>(mode) == kAccessModeOne ? 1 : 0);
}

// 11. What a failed open becomes, of the class its state and code pick,
// for the caller to throw.
std::exception_ptr TQDatastoreKYT::_openFailure(ConnectRequest& r, const TQException& failure,
                                                const TQString& failureUser) {
    const TQString text(failure.text(0) != nullptr ? failure.text(0) : "");
    const TQString state(failure.errorState());
    const long code = _lastErrorCode;
    const PThrowSite site{kConnect};
    if (isLogonState(state)) {
        const TQString full = text + "[SERVER=" + r.N + ":USERID=" + failureUser + "]";
        const bool expired = (state == "08001" && code == -30082 && text.indexOf(TQString("\"1\""), 1) != 0) ||
                             (state == "08004" && code == -1404);
        if (expired)
            return std::make_exception_ptr(
                vloPrepared<TQPasswordExpiredException>(full, 586, site, PCoreStatics::emptyInserts(), code, state));
        return std::make_exception_ptr(
            vloPrepared<TQDatabaseLogonFailure>(full, 394, site, PCoreStatics::emptyInserts(), code, state));
    }
    return std::make_exception_ptr(
        vloPrepared<TQDatastoreAccessError>(text, 394, site, PCoreStatics::emptyInserts(), code, state));
}

// 9. Catalogue retry after a failed open. The quiet form throws nothing for
// the open itself and keeps the failure of a retried open; true when the
// retried open worked.
bool TQDatastoreKYT::_catalogueRetry(ConnectRequest& r, const TQException& failure, const TQString& failureUser,
                                     bool quiet, const std::function<void()>& openAgain) {
    _lastErrorCode = failure.errorCode();
    if (r.conn->isDBCataloged(_lastErrorCode)) {
        if (quiet) return false;
        _releaseSession(r.conn);
        std::rethrow_exception(_openFailure(r, failure, failureUser));
    }
    if (r.listUnread == 1) {
        r.listUnread = 0;
        _applyServerEntry(r, true);
    }
    if (r.entryFound == 0) {
        if (quiet) return false;
        _releaseSession(r.conn);
        std::rethrow_exception(_openFailure(r, failure, failureUser));
    }
    if (r.heldEntry == nullptr) {
        try {
            r.heldEntry = getServerDef(r.N);
        } catch (TQException&) {
            TQExceptionBase::setThrown(0);
        }
    }
    catalogServer(r.conn, r.heldEntry);
    delete r.heldEntry;
    r.heldEntry = nullptr;
    try {
        openAgain();
        return true;
    } catch (TQException& again) {
        _lastErrorCode = again.errorCode();
        _lastErrorState = again.errorState();
        if (quiet) {
            r.quietFailure = std::make_unique<TQException>(again);
            return false;
        }
        _releaseSession(r.conn);
        std::rethrow_exception(_openFailure(r, again, failureUser));
    }
    return false;
}

// 8. The open, in the way the decisions chose.
void TQDatastoreKYT::_openDatabase(ConnectRequest& r) {
    if (_serverAuth == 0) {
        // Client authentication.
        _openOrRetry(r, TQString(""), [&] {
            r.conn->open("", "", r.W);
            _session->_dbconnected = 1;
            _dbUser = "";
            _session->_sqlUser = "";
            _setSqlPassword("");
        });
    } else if (r.sharedUserAllowed == 0) {
        // The configured database user.
        const TQString failureUser = _session->_sqlUser;
        _openOrRetry(r, failureUser, [&] {
            r.conn->open(_session->_sqlUser, _session->_sqlPassword, r.W);
            _session->_dbconnected = 1;
            _dbUser = _session->_sqlUser;
        });
    } else {
        // The caller's own user, the shared connect user behind it.
        _constructConnection(r);
        if (r.conType == 0) _openAsCaller(r);
        if (_session->_dbconnected == 0) _openAsSharedUser(r);
    }
}

// A new connection opened; a failed open is retried once the data source
// is catalogued, and what still fails is raised.
void TQDatastoreKYT::_openOrRetry(ConnectRequest& r, const TQString& failureUser, const std::function<void()>& open) {
    _constructConnection(r);
    try {
        open();
    } catch (TQException& failure) {
        _catalogueRetry(r, failure, failureUser, false, open);
    }
}

namespace {

// The name the database holds a library-server user's own login under:
// his id in lower case. A PostgreSQL role is named so (as it folds plain
// names), the other databases compare ids without regard to case; so he
// connects whatever the case he types his id in.
TQString databaseUser(const TQString& user) {
    std::string name = static_cast<const char*>(user);
    for (char& c : name)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return TQString(name.c_str());
}

}  // namespace

// The open under the caller's own user.
void TQDatastoreKYT::_openAsCaller(ConnectRequest& r) {
    auto open = [&] {
        const TQString user = databaseUser(r.U);
        r.conn->open(user, r.P, r.W);
        _session->_dbconnected = 1;
        _dbUser = user;
        _directLogon = 1;
        _session->_sqlUser = user;
        _setSqlPassword(r.P);
    };
    try {
        open();
    } catch (TQException& failure) {
        _lastErrorCode = failure.errorCode();
        _lastErrorState = failure.errorState();
        const bool opened = _catalogueRetry(r, failure, r.U, true, open);
        // Only a refusal of the caller's credentials may be answered by the
        // shared connect user; a network, server or configuration failure is
        // the caller's to see.
        if (!opened && !isAuthenticationFailure(_lastErrorState, _lastErrorCode)) {
            _releaseSession(r.conn);
            if (r.quietFailure) std::rethrow_exception(_openFailure(r, *r.quietFailure, r.U));
            std::rethrow_exception(_openFailure(r, failure, r.U));
        }
        TQExceptionBase::setThrown(0);   // answered by the shared connect user
    }
}

// 10. The shared connect user.
void TQDatastoreKYT::_openAsSharedUser(ConnectRequest& r) {
    if (r.sharedUserAllowed == 1) {
        if (_log->isEnabled_error())
            _log->error(TQString("\n------------------------------------------------------------------\n") +
                        " The above error may be expected in some certain scenarios \n" +
                        " Trying to connect by using the connect userid from the ini file  \n");
        {
            // Taken over in place and wiped: an assignment would leave
            // copies of the stored password.
            TQString shared = processKYTENV(r.N);
            os::wipe(_session->_sqlPassword);
            _session->_sqlPassword.SetString(shared.GetString(), shared.GetLength());
            os::wipe(shared);
        }
        if (_session->_sqlPassword.length() != 0) _session->_sqlUser = _connectUserID;
    }
    r.sharedUserAllowed = 0;
    if (r.conn == nullptr) _constructConnection(r);
    try {
        r.conn->open(_session->_sqlUser, _session->_sqlPassword, nullptr);
        _session->_dbconnected = 1;
        _dbUser = _session->_sqlUser;
    } catch (TQException& failure) {
        _lastErrorState = failure.errorState();
        _lastErrorCode = failure.errorCode();
        const TQString text(failure.text(0) != nullptr ? failure.text(0) : "");
        _releaseSession(r.conn);
        const PThrowSite site{kConnect};
        if (isLogonState(_lastErrorState))
            vloRaise<TQDatabaseLogonFailure>(text + "[SERVER=" + r.N + ":USERID=" + _session->_sqlUser + "]", 394,
                                             site, PCoreStatics::emptyInserts(), _lastErrorCode,
                                             _lastErrorState);
        vloRaise<TQDatastoreAccessError>(text, 394, site, PCoreStatics::emptyInserts(), _lastErrorCode,
                                         _lastErrorState);
    }
    _refuseSharedStandIn(r);
}

// The shared connect user never stands in for the caller's own logon.
void TQDatastoreKYT::_refuseSharedStandIn(ConnectRequest& r) {
    if (_directLogon != 0 || r.uidGiven != 0 || r.pwdGiven != 0 || r.P.length() == 0) return;
    r.U.upperCase();
    _session->_sqlUser.upperCase();
    if (r.U != _session->_sqlUser) return;
    r.P.upperCase();
    _session->_sqlPassword.upperCase();
    if (r.P != _session->_sqlPassword) {
        try {
            r.conn->commit();
        } catch (...) {
            // Closed below either way.
        }
        _releaseSession(r.conn);
        vloRaise<TQDatastoreAccessError>("", 394, PThrowSite{kConnect},
                                         PCoreStatics::emptyInserts(), _lastErrorCode,
                                         _lastErrorState);
    }
    _releaseSession(r.conn);
    _serverName = "";
    vloRaiseCore<TQLogonFailure>(464, kConnect, "");
}

// 12 to 17. Isolation level and schema, the session objects, the logon and
// the idle watchdog.
void TQDatastoreKYT::_startSession(ConnectRequest& r) {
    _session->_setIsolation(r.conn);
    if (r.S.length() == 0) {
        _releaseSession(r.conn);
        // Which list was read and which entry was looked for: the place to
        // put the schema.
        const TQString list = _serversURL.length() != 0 ? _serversURL : _serversFile;
        vloRaiseCore<TQUsageError>(587, kConnect, " [SERVER LIST = " + list + ", SERVER = " + r.N + "]");
    }
    _session->_schemaName = upper(r.S);
    r.conn->setSchema(_session->_schemaName);

    // 14. The session objects; from here on the connect handle holds the
    // connection.
    _serverName = r.N;
    delete _connectHandle;
    _connectHandle = nullptr;
    delete _dsHandle;
    _dsHandle = nullptr;
    _connectHandle = new PConnectHandleKYT(r.conn, this);
    _dsHandle = new TQHandle(_connectHandle, "DSKYT");
    KYT::Connection* session = r.conn;
    r.conn = nullptr;

    // 15. The logon argument.
    TQString argument = r.W;
    if (r.conType == 1) argument = argument.length() == 0 ? TQString("C") : argument + ";C";
    if (r.H.length() != 0) argument = argument.length() == 0 ? TQString("H;") + r.H : argument + ";H;" + r.H;

    // 16. Logon. A refused logon leaves no open connection behind: opened
    // under the shared connect user it must not outlive the check of the
    // caller's own credentials.
    _session->_timing->note = r.R;
    try {
        logon(r.U, r.P, argument, r.N);
    } catch (...) {
        KYT::Connection* current = _connectHandle != nullptr ? _connectHandle->getConnection() : session;
        delete _dsHandle;
        _dsHandle = nullptr;
        delete _connectHandle;
        _connectHandle = nullptr;
        _releaseSession(current);
        throw;
    }
    if (r.U.length() == 0) r.U = _connectHandle->getUserId();
    setDatastoreName(r.N);
    setUserName(r.U);
    _dsName = r.N;
    _userName = r.U;
    _connected = 1;
    _session->_timing->closing = 0;   // a new session's callback threads clean up after themselves
    if (_datastoreDef == nullptr) datastoreDef();
    _startIdleWatchdog();
}

// 17. Idle watchdog.
void TQDatastoreKYT::_startIdleWatchdog() {
    _idleTimeout = _connectHandle->getConnectionTimeout();
    if (_idleTimeout > 0) {
        if (_session->_watchdogRunning == 0) {
            _session->_watchdog = new PTimeoutConnKYT(this, static_cast<int>(_idleTimeout));
            _session->_watchdog->start();
            _session->_watchdogRunning = 1;
        }
        startTiming();
    }
}
