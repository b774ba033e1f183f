// Connect: from a constructed datastore to a working session with one
// library server. The connect string and the server-list entry decide how
// the database connection is opened (client authentication, a configured
// database user, or the caller's own user with the shared connect user of
// the environment file behind it); then the isolation level and schema are
// set, the session's connect handle is made and the logon procedure runs.
#include <cstring>
#include <memory>

#include "os/OsWipe.h"
#include "KYTConnection.h"
#include "PClsEnvKYT.h"
#include "PConnectHandleKYT.h"
#include "PLogManagerKYT.h"
#include "PMethodFrameKYT.h"
#include "PParseSeparatedString.h"
#include "PParseTokenString.h"
#include "PThrow.h"
#include "PTimeoutConnKYT.h"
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

}  // namespace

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
    _dbconnected = 0;
}

void TQDatastoreKYT::connect(const char* datastoreName, const char* userName, const char* password,
                             const char* connectString) {
    inMethodFrameKYT(
        _log,
        "TQDatastoreKYT::connect(const char* datastore_name, const char* user_name, const char* password, const "
        "char* connect_string)",
        [&] {
            const TQString N(datastoreName != nullptr ? datastoreName : "");
            TQString U(userName != nullptr ? userName : "");
            TQString P(password != nullptr ? password : "");
            const TQString CS(connectString != nullptr ? connectString : "");

            // 1. Entry; the password never appears.
            if (_log->isEnabled_debug()) _log->debug(TQString("\tdatastore_name : ") + N + ", user_name : " + U);
            TQString S, R, W, H, dbAuthText, lanCacheText;
            // The caller's password, the new one and the connect string that
            // may carry both are wiped when the call goes, whichever way.
            struct WipeOnExit {
                TQString* texts[3];
                ~WipeOnExit() {
                    for (TQString* text : texts)
                        if (text != nullptr) os::wipe(*text);
                }
            } wipeSecrets{{&P, &W, const_cast<TQString*>(&CS)}};
            int sso = 0, ssoGiven = 0, authKnown = 0, uidGiven = 0, pwdGiven = 0, conType = 0;
            int sharedUserAllowed = 1, lookupWanted = 1, listUnread = 1, entryFound = 0;
            _directLogon = 0;

            // 2. Refusals.
            if (datastoreType() != "KYT") vloRaiseCore<TQDatastoreError>(309, kConnect, __FILE__, __LINE__, "");
            if (_log->isEnabled_trace())
                _log->trace(TQString("  TQDatastoreKYT::connect() -> datastore_name = ") + N + ", user_name = " + U);
            if (_connected != 0) vloRaiseCore<TQDatastoreError>(309, kConnect, __FILE__, __LINE__, "");
            if (_serverName.length() != 0) _serverName.upperCase();
            if (_dbUser.length() != 0) _dbUser.upperCase();

            // 3, 4. The connect string.
            if (CS.length() == 0) {
                if (_log->isEnabled_debug()) _log->debug("Connect string empty northing to parse \n");
            } else {
                if (_log->isEnabled_debug())
                    _log->debug(TQString("Connect string not empty parsing connect string of length ") +
                                TQString(static_cast<long>(CS.length())));
                PParseSeparatedString tokens(CS, ';', 1);
                auto value = [&](const char* key, TQString& out) {
                    const unsigned long n = tokens.tokenStringNumber(key);
                    if (n == 0) return false;
                    out = tokens.tokenString(n).value();
                    return true;
                };
                TQString v;
                WipeOnExit wipeValue{{&v, nullptr, nullptr}};
                if (value("TRACESERVERLEVEL", v)) _traceServerLevel = static_cast<short>(v.asInt());
                if (value("LANG", v)) {
                    _language = v;
                    if (v.length() > 3)
                        throwUsageError(303, kConnect, __FILE__, __LINE__, TQString(" [") + v + "]");
                }
                if (value("HOSTNAME", v)) {
                    H = v;
                    if (H.length() != 0) {
                        if (H[1] == '(') {
                            if (H[H.length()] != ')')
                                throwUsageError(303, kConnect, __FILE__, __LINE__, TQString(" [") + v + "]");
                            H = H.subString(2, H.length() - 2);
                        }
                        H.strip();
                    }
                }
                if (value("SQLUID", v)) {
                    _sqlUser = v;
                    uidGiven = 1;
                }
                if (value("SQLPWD", v)) {
                    _setSqlPassword(v);
                    pwdGiven = 1;
                }
                if (value("NPWD", v)) W = v;
                if (value("SCHEMA", v)) S = upper(v);
                if (value("APPLNAME", v)) _applName = v;
                if (value("DBAUTH", dbAuthText)) {
                    if (dbAuthText == "CLIENT") {
                        _serverAuth = 0;
                        authKnown = 1;
                    } else if (dbAuthText == "SERVER") {
                        _serverAuth = 1;
                        authKnown = 1;
                    }
                }
                if (value("SSO", v)) {
                    ssoGiven = 1;
                    if (v == "TRUE") sso = 1;
                    else if (v == "FALSE") sso = 0;
                }
                if (value("REPTYPE", R)) conType = R == "TABRACON" || R == "ORACON" ? 1 : 0;
                if (value("LANCACHE", lanCacheText)) {
                    if (lanCacheText == "YES") {
                        TQAny on(1L);
                        setOption(1008, on);
                    } else if (lanCacheText != "NO") {
                        throwUsageError(303, kConnect, __FILE__, __LINE__, "");
                    }
                }
                if (_log->isEnabled_debug())
                    _log->debug(TQString("  TQDatastoreKYT::connect() -> SQLUID = ") + _sqlUser + ", SCHEMA = " + S +
                                ", APPLNAME = " + _applName + ", LANG = " + _language + ", TRACESERVERLEVEL = " +
                                TQString(_traceServerLevel) + ", DBAUTH = " + dbAuthText + ", LANCACHE = " +
                                lanCacheText);
            }

            // 5. Decisions before the open.
            if (authKnown == 0 && _serverAuthGiven == 1) authKnown = 1;
            if (S.length() != 0 && R.length() != 0 && authKnown == 1 && (U.length() != 0 || P.length() != 0))
                lookupWanted = 0;
            if (authKnown == 1) {
                if (_serverAuth == 0) sharedUserAllowed = 0;
                else if (uidGiven == 1 && pwdGiven == 1) sharedUserAllowed = 0;
            }

            // The server-list entry of N, applied; `keep` holds a matching
            // entry for cataloguing. Errors of the list are not connect's.
            TQServerDefKYT* heldEntry = nullptr;
            auto applyEntry = [&](bool keep) {
                TQServerDefKYT* entry = nullptr;
                try {
                    entry = getServerDef(N);
                    if (entry != nullptr && upper(entry->getName()) == upper(N)) {
                        S = upper(entry->getSchemaName());
                        R = entry->getRepositoryType();
                        if (R == "TABRACON" || R == "ORACON") conType = 1;
                        if (ssoGiven == 0) sso = entry->isSingleSignOn();
                        if (authKnown == 0) {
                            _serverAuth = entry->isServerAuthentication();
                            if (_serverAuth == 1 && uidGiven == 1 && pwdGiven == 1) sharedUserAllowed = 0;
                        }
                        entryFound = 1;
                        if (keep) {
                            delete heldEntry;
                            heldEntry = entry;
                            entry = nullptr;
                        }
                    }
                } catch (TQException&) {
                    TQExceptionBase::setThrown(0);   // handled here
                }
                delete entry;
            };

            // 6. Server-list lookup.
            if (lookupWanted == 1) {
                lookupWanted = 0;
                listUnread = 0;
                applyEntry(false);
            }

            // 7. Single sign-on.
            if (sso == 1 && _serverAuth == 1)
                throwUsageError(303, kConnect, __FILE__, __LINE__, " KYTSSO=TRUE;KYTDBAUTH=SERVER");
            if (sso == 0 && U.length() == 0 && P.length() == 0)
                throwUsageError(303, kConnect, __FILE__, __LINE__, " KYTSSO=FALSE");

            // 8. The database connection; released on every failure exit
            // before the session objects take it over.
            KYT::Connection* conn = nullptr;
            struct Release {
                TQDatastoreKYT* ds;
                KYT::Connection*& conn;
                TQServerDefKYT*& entry;
                ~Release() {
                    delete entry;
                    if (conn != nullptr) ds->_releaseSession(conn);
                }
            } release{this, conn, heldEntry};

            auto construct = [&] {
                const bool tabra = R == "TABRACON" || R == "TABRA";
                const bool oracle = R == "ORACON" || R == "ORACLE";
                if (tabra || oracle) {
                    conn = new KYT::Connection(oracle ? KYT::DB_ORACLE : KYT::DB_TABRA, N, "");
                } else {
                    try {
                        conn = new KYT::Connection(KYT::DB_TABRA, N, "");
                    } catch (...) {
                        _releaseSession(conn);
                        if (_log->isEnabled_debug())
                            _log->debug("TQDatastoreKYT::connect() REPTYPE not available. Database information missing "
                                        "in the ini file or ini itself is not in the path");
                        vloRaise<TQUsageError>(PClsEnvKYT::gantryMsg(7225) + " REPTYPE not available ", 7225,
                                               PThrowSite{__FILE__, kConnect, __LINE__});
                    }
                }
                conn->setAutoCommit(false);
                TQAny mode;
                getOption(60, mode);
                conn->setAccessMode(static_cast<long>(mode) == 62 ? 1 : 0);
            };

            // 11. What a failed open becomes.
            auto classify = [&](const TQException& failure, const TQString& failureUser) {
                const TQString text(failure.text(0) != nullptr ? failure.text(0) : "");
                const TQString state(failure.errorState());
                const long code = _lastErrorCode;
                const PThrowSite site{__FILE__, kConnect, __LINE__};
                if (isLogonState(state)) {
                    const TQString full = text + "[SERVER=" + N + ":USERID=" + failureUser + "]";
                    const bool expired = (state == "08001" && code == -30082 && text.indexOf(TQString("\"1\""), 1) != 0) ||
                                         (state == "08004" && code == -1404);
                    if (expired)
                        vloRaise<TQPasswordExpiredException>(full, 586, site, PCoreStatics::emptyInserts(), code, state);
                    vloRaise<TQDatabaseLogonFailure>(full, 394, site, PCoreStatics::emptyInserts(), code, state);
                }
                vloRaise<TQDatastoreAccessError>(text, 394, site, PCoreStatics::emptyInserts(), code, state);
            };

            // 9. Catalogue retry after a failed open. The quiet form throws
            // nothing for the open itself and keeps the failure of a retried
            // open; true when the retried open worked.
            std::unique_ptr<TQException> quietFailure;
            auto catalogueRetry = [&](const TQException& failure, const TQString& failureUser, bool quiet,
                                      auto&& openAgain) -> bool {
                _lastErrorCode = failure.errorCode();
                if (conn->isDBCataloged(_lastErrorCode)) {
                    if (quiet) return false;
                    _releaseSession(conn);
                    classify(failure, failureUser);
                }
                if (listUnread == 1) {
                    listUnread = 0;
                    applyEntry(true);
                }
                if (entryFound == 0) {
                    if (quiet) return false;
                    _releaseSession(conn);
                    classify(failure, failureUser);
                }
                if (heldEntry == nullptr) {
                    try {
                        heldEntry = getServerDef(N);
                    } catch (TQException&) {
                        TQExceptionBase::setThrown(0);
                    }
                }
                catalogServer(conn, heldEntry);
                delete heldEntry;
                heldEntry = nullptr;
                try {
                    openAgain();
                    return true;
                } catch (TQException& again) {
                    _lastErrorCode = again.errorCode();
                    _lastErrorState = again.errorState();
                    if (quiet) {
                        quietFailure = std::make_unique<TQException>(again);
                        return false;
                    }
                    _releaseSession(conn);
                    classify(again, failureUser);
                }
                return false;
            };

            if (_serverAuth == 0) {
                // Client authentication.
                construct();
                auto open = [&] {
                    conn->open("", "", W);
                    _dbconnected = 1;
                    _dbUser = "";
                    _sqlUser = "";
                    _setSqlPassword("");
                };
                try {
                    open();
                } catch (TQException& failure) {
                    catalogueRetry(failure, TQString(""), false, open);
                }
            } else if (sharedUserAllowed == 0) {
                // The configured database user.
                construct();
                const TQString failureUser = _sqlUser;
                auto open = [&] {
                    conn->open(_sqlUser, _sqlPassword, W);
                    _dbconnected = 1;
                    _dbUser = _sqlUser;
                };
                try {
                    open();
                } catch (TQException& failure) {
                    catalogueRetry(failure, failureUser, false, open);
                }
            } else {
                // The caller's own user, the shared connect user behind it.
                construct();
                if (conType == 0) {
                    auto open = [&] {
                        conn->open(U, P, W);
                        _dbconnected = 1;
                        _dbUser = U;
                        _directLogon = 1;
                        _sqlUser = U;
                        _setSqlPassword(P);
                    };
                    try {
                        open();
                    } catch (TQException& failure) {
                        _lastErrorCode = failure.errorCode();
                        _lastErrorState = failure.errorState();
                        const bool opened = catalogueRetry(failure, U, true, open);
                        // Only a refusal of the caller's credentials may be
                        // answered by the shared connect user; a network,
                        // server or configuration failure is the caller's to
                        // see.
                        if (!opened && !isAuthenticationFailure(_lastErrorState, _lastErrorCode)) {
                            _releaseSession(conn);
                            if (quietFailure) classify(*quietFailure, U);
                            classify(failure, U);
                        }
                        TQExceptionBase::setThrown(0);   // answered by the shared connect user
                    }
                }

                // 10. The shared connect user.
                if (_dbconnected == 0) {
                    if (sharedUserAllowed == 1) {
                        if (_log->isEnabled_error())
                            _log->error(TQString("\n------------------------------------------------------------------\n") +
                                        " The above error may be expected in some certain scenarios \n" +
                                        " Trying to connect by using the connect userid from the ini file  \n");
                        {
                            // Taken over in place and wiped: an assignment
                            // would leave copies of the stored password.
                            TQString shared = processKYTENV(N);
                            os::wipe(_sqlPassword);
                            _sqlPassword.SetString(shared.GetString(), shared.GetLength());
                            os::wipe(shared);
                        }
                        if (_sqlPassword.length() != 0) _sqlUser = _connectUserID;
                    }
                    sharedUserAllowed = 0;
                    if (conn == nullptr) construct();
                    try {
                        conn->open(_sqlUser, _sqlPassword, nullptr);
                        _dbconnected = 1;
                        _dbUser = _sqlUser;
                    } catch (TQException& failure) {
                        _lastErrorState = failure.errorState();
                        _lastErrorCode = failure.errorCode();
                        const TQString text(failure.text(0) != nullptr ? failure.text(0) : "");
                        _releaseSession(conn);
                        const PThrowSite site{__FILE__, kConnect, __LINE__};
                        if (isLogonState(_lastErrorState))
                            vloRaise<TQDatabaseLogonFailure>(text + "[SERVER=" + N + ":USERID=" + _sqlUser + "]", 394,
                                                             site, PCoreStatics::emptyInserts(), _lastErrorCode,
                                                             _lastErrorState);
                        vloRaise<TQDatastoreAccessError>(text, 394, site, PCoreStatics::emptyInserts(), _lastErrorCode,
                                                         _lastErrorState);
                    }
                    // The shared connect user never stands in for the
                    // caller's own logon.
                    if (_directLogon == 0 && uidGiven == 0 && pwdGiven == 0 && P.length() != 0) {
                        U.upperCase();
                        _sqlUser.upperCase();
                        if (U == _sqlUser) {
                            P.upperCase();
                            _sqlPassword.upperCase();
                            if (P != _sqlPassword) {
                                try {
                                    conn->commit();
                                } catch (...) {
                                    // Closed below either way.
                                }
                                _releaseSession(conn);
                                vloRaise<TQDatastoreAccessError>("", 394, PThrowSite{__FILE__, kConnect, __LINE__},
                                                                 PCoreStatics::emptyInserts(), _lastErrorCode,
                                                                 _lastErrorState);
                            }
                            _releaseSession(conn);
                            _serverName = "";
                            vloRaiseCore<TQLogonFailure>(464, kConnect, __FILE__, __LINE__, "");
                        }
                    }
                }
            }

            // 12, 13. Isolation level, then the schema.
            _setIsolation(conn);
            if (S.length() == 0) {
                _releaseSession(conn);
                vloRaiseCore<TQUsageError>(587, kConnect, __FILE__, __LINE__, "");
            }
            _schemaName = upper(S);
            conn->setSchema(_schemaName);

            // 14. The session objects; from here on the connect handle holds
            // the connection.
            _serverName = N;
            delete _connectHandle;
            _connectHandle = nullptr;
            delete _dsHandle;
            _dsHandle = nullptr;
            _connectHandle = new PConnectHandleKYT(conn, this);
            _dsHandle = new TQHandle(_connectHandle, "DSKYT");
            KYT::Connection* session = conn;
            conn = nullptr;

            // 15. The logon argument.
            TQString argument = W;
            if (conType == 1) argument = argument.length() == 0 ? TQString("C") : argument + ";C";
            if (H.length() != 0) argument = argument.length() == 0 ? TQString("H;") + H : argument + ";H;" + H;

            // 16. Logon. A refused logon leaves no open connection behind:
            // opened under the shared connect user it must not outlive the
            // check of the caller's own credentials.
            _timing->note = R;
            try {
                logon(U, P, argument, N);
            } catch (...) {
                KYT::Connection* current = _connectHandle != nullptr ? _connectHandle->getConnection() : session;
                delete _dsHandle;
                _dsHandle = nullptr;
                delete _connectHandle;
                _connectHandle = nullptr;
                _releaseSession(current);
                throw;
            }
            if (U.length() == 0) U = _connectHandle->getUserId();
            setDatastoreName(N);
            setUserName(U);
            _dsName = N;
            _userName = U;
            _connected = 1;
            _timing->closing = 0;   // a new session's callback threads clean up after themselves
            if (_datastoreDef == nullptr) datastoreDef();

            // 17. Idle watchdog.
            _idleTimeout = _connectHandle->getConnectionTimeout();
            if (_idleTimeout > 0) {
                if (_watchdogRunning == 0) {
                    _watchdog = new PTimeoutConnKYT(this, static_cast<int>(_idleTimeout));
                    _watchdog->start();
                    _watchdogRunning = 1;
                }
                startTiming();
            }
        });
}
