// The library-server session on top of the database connection: logon with
// KYTLOGON, which checks the user and returns everything later calls carry,
// logoff with KYTLOGOFF, and the password change.
#include <cstdint>
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "KYTConnection.h"
#include "KYTResultSet.h"
#include "KYTStatement.h"
#include "PDatastoreOption.h"
#include "PSPClientInfoKYT.h"
#include "PBase64.h"
#include "PClsEnv.h"
#include "PClsEnvKYT.h"
#include "PConnectHandleKYT.h"
#include "PDBCallSpecKYT.h"
#include "PLogManagerKYT.h"
#include "PMethodFrameKYT.h"
#include "PParseSeparatedString.h"
#include "PSpParmKYT.h"
#include "PThrow.h"
#include "PVector.h"
#include "PSessionKYT.h"
#include "PTimingRecordKYT.h"
#include "TQDatastoreKYT.h"
#include "TQExceptionLocation.h"
#include "TQHandle.h"
#include "os/OsProcess.h"
#include "os/OsWipe.h"

namespace {

const char* const kLogon = "TQDatastoreKYT::logon";

constexpr unsigned int USER_ID_SIZE = 33;
constexpr unsigned int PASSWORD_LIMIT = 36;
constexpr unsigned int PASSWORD_PARM_SIZE = 48;
constexpr unsigned int APPL_NAME_SIZE = 17;
constexpr unsigned int CLIENT_INFO_SIZE = 255;

// Copies at most `width` characters into a zeroed buffer of width + 1.
void copyInto(char* buffer, unsigned int width, const char* text) {
    std::memset(buffer, 0, width + 1);
    if (text != nullptr) std::strncpy(buffer, text, width);
}

// The new-password list: "C" allows the connect-user retry, "H" names the
// client host in the next item, anything else is the new password. The
// forwarded list is what a retry passes on ("C" never is).
struct NewPasswordList {
    int connectUser = 0;
    TQString host;
    std::string newPassword;
    TQString forwarded;

    ~NewPasswordList() { os::wipe(newPassword); }

    void parse(const char* text) {
        TQString list(text);
        list.strip();
        if (list.length() == 0) return;
        PParseSeparatedString items(list, ';', 1);
        const unsigned long n = items.numberOfStrings();
        for (unsigned long i = 1; i <= n; ++i) {
            TQString item = items.string(i);
            if (item == "C") {
                connectUser = 1;
            } else if (item == "H") {
                if (i < n) host = items.string(++i);
                else host = "";
                if (forwarded.length() == 0) forwarded = TQString("H;") + host;
                else forwarded += TQString(";H;") + host;
            } else {
                newPassword = static_cast<const char*>(item);
                forwarded = item;
            }
        }
    }
};

// One KYTLOGON call: its buffers, the binds of its 29 parameters and two
// result sets, and what the result sets bring back. The password buffers
// are wiped when the call goes.
// Binds column 1, 2, ... of a row to the values in order; a text buffer
// takes all but its last byte, which stays the terminator.
inline void bindColumn(KYT::ResultSet& rows, int column, int32_t& value) { rows.bind(column, value); }
inline void bindColumn(KYT::ResultSet& rows, int column, short& value) { rows.bind(column, value); }
template <std::size_t N>
void bindColumn(KYT::ResultSet& rows, int column, char (&text)[N]) {
    rows.bind(column, text, N - 1);
}
template <class... Values>
void bindColumns(KYT::ResultSet& rows, Values&... values) {
    int column = 0;
    (bindColumn(rows, ++column, values), ...);
}

struct LogonCall {
    int32_t returnCode = -1, reasonCode = -1, sqlCode = -1, sqlState = -1;
    short traceLevel = 0;
    int32_t sixth = -1;
    char clientInfo[CLIENT_INFO_SIZE + 1] = {};
    char token[PSPClientInfoKYT::TOKEN_SIZE + 1] = {};
    int32_t ninth = -1;
    char language[5] = {};
    char userId[USER_ID_SIZE + 1] = {};
    char password[PASSWORD_PARM_SIZE] = {};
    char newPassword[PASSWORD_PARM_SIZE] = {};
    char applName[APPL_NAME_SIZE + 1] = {};
    char userName[130] = {};
    int32_t privSetCode = 0, grantCode = 0, thirdCode = 0;
    short rmCode = 0, collCode = 0;
    char privSetName[33] = {}, grantSetName[33] = {}, thirdName[33] = {};
    char rmName[129] = {};
    char collName[45] = {};
    short systemFlags = 0;
    int32_t flags27 = 0;
    short platform = 0;
    int32_t last29 = -1;

    // Result set 2, the library server's settings.
    int32_t s1 = 0;
    char s2[5] = {};
    short s3 = 0;
    int32_t s4 = 0;
    short s5 = 0;
    int32_t s6 = 0;
    short s7 = 0, s8 = 0, s9 = 0, s10 = 0;
    int32_t s11 = 0;
    short s12 = 0;
    int32_t s13 = 0;
    short s14 = 0, s15 = 0, s16 = 0, s17 = 0;
    int32_t s18 = 0;
    short s19 = 0;
    int32_t s20 = 0;
    short s21 = 0;
    char s22[34] = {};
    char s23[130] = {}, s24[130] = {}, s25[130] = {};
    short s26 = 0;
    char s27[130] = {};
    int32_t s31 = 0;

    PVector* privileges = nullptr;

    // The password lengths are bound by address and written back when the
    // call has run, so they live as long as the call, not the binding.
    long passwordLength = 0;
    long newPasswordLength = 0;

    ~LogonCall() {
        os::wipe(password, sizeof password);
        os::wipe(newPassword, sizeof newPassword);
        delete privileges;
    }

    void bind(KYT::Statement& st, KYT::Connection& conn, bool hasNewPassword, KYT::ResultSet& rs1,
              KYT::ResultSet& rs2) {
        st.bind(1, returnCode, KYT::PARAM_OUT, nullptr);
        st.bind(2, reasonCode, KYT::PARAM_OUT, nullptr);
        st.bind(3, sqlCode, KYT::PARAM_OUT, nullptr);
        st.bind(4, sqlState, KYT::PARAM_OUT, nullptr);
        st.bind(5, traceLevel, KYT::PARAM_INOUT, nullptr);
        st.bind(6, sixth, KYT::PARAM_IN, nullptr);
        st.bindVarchar(7, clientInfo, CLIENT_INFO_SIZE, KYT::PARAM_INOUT, nullptr);
        st.bindChar(8, token, PSPClientInfoKYT::TOKEN_SIZE, KYT::PARAM_INOUT, nullptr);
        st.bind(9, ninth, KYT::PARAM_INOUT, nullptr);
        st.bindChar(10, language, 4, KYT::PARAM_INOUT, nullptr);
        st.bindVarchar(11, userId, USER_ID_SIZE, KYT::PARAM_INOUT, nullptr);
        passwordLength = PASSWORD_PARM_SIZE;
        st.bindBytes(12, password, PASSWORD_PARM_SIZE, KYT::PARAM_IN, &passwordLength);
        newPasswordLength = PASSWORD_PARM_SIZE;
        if (conn.getDBType() == KYT::DB_ORACLE && !hasNewPassword) {
            std::memset(newPassword, 0, sizeof newPassword);
            newPasswordLength = -1;
        }
        st.bindBytes(13, newPassword, PASSWORD_PARM_SIZE, KYT::PARAM_IN, &newPasswordLength);
        st.bindVarchar(14, applName, APPL_NAME_SIZE, KYT::PARAM_IN, nullptr);
        st.bindVarchar(15, userName, 129, KYT::PARAM_OUT, nullptr);
        st.bind(16, privSetCode, KYT::PARAM_OUT, nullptr);
        st.bind(17, grantCode, KYT::PARAM_OUT, nullptr);
        st.bind(18, thirdCode, KYT::PARAM_OUT, nullptr);
        st.bind(19, rmCode, KYT::PARAM_OUT, nullptr);
        st.bind(20, collCode, KYT::PARAM_OUT, nullptr);
        st.bindVarchar(21, privSetName, 32, KYT::PARAM_OUT, nullptr);
        st.bindVarchar(22, grantSetName, 32, KYT::PARAM_OUT, nullptr);
        st.bindVarchar(23, thirdName, 32, KYT::PARAM_OUT, nullptr);
        st.bindVarchar(24, rmName, 128, KYT::PARAM_OUT, nullptr);
        st.bindVarchar(25, collName, 44, KYT::PARAM_OUT, nullptr);
        st.bind(26, systemFlags, KYT::PARAM_OUT, nullptr);
        st.bind(27, flags27, KYT::PARAM_OUT, nullptr);
        st.bind(28, platform, KYT::PARAM_OUT, nullptr);
        st.bind(29, last29, KYT::PARAM_OUT, nullptr);
        st.bind(30, rs1);
        st.bind(31, rs2);
    }

    void readPrivileges(KYT::ResultSet& rs1) {
        privileges = new PVector(10, 10);
        int32_t code = 0;
        char name[34] = {};
        char description[256] = {};
        rs1.bind(1, code);
        rs1.bind(2, name, 33);
        rs1.bind(3, description, 255);
        while (rs1.next()) privileges->addLast(reinterpret_cast<void*>(static_cast<intptr_t>(code)));
        rs1.close();
    }

    void readSettings(KYT::ResultSet& rs2) {
        bindColumns(rs2, s1, s2, s3, s4, s5, s6, s7, s8, s9, s10, s11, s12, s13, s14, s15, s16, s17, s18, s19, s20, s21,
                    s22, s23, s24, s25, s26);
        const short columns = rs2.getColumnCount();
        if (columns > 26) rs2.bind(27, s27, 129);
        if (columns > 30) rs2.bind(31, s31);
        rs2.next();
        rs2.close();
    }
};

}  // namespace

// What one logon call knows on its way: the caller's values, the parsed
// new-password list, the KYTLOGON call with its statement and result sets.
// The result sets and the statement go before the call's buffers.
struct TQDatastoreKYT::LogonRequest {
    const TQString user;
    const TQString dsName;
    const char* password;
    KYT::Connection* connection;
    NewPasswordList list;
    LogonCall call;
    std::unique_ptr<KYT::Statement> statementHolder;
    KYT::ResultSet privilegeRows{3};
    KYT::ResultSet settingsRow{31};

    LogonRequest(const char* userName, const char* szPassword, const char* datastoreName, KYT::Connection* conn)
        : user(userName != nullptr ? userName : ""), dsName(datastoreName != nullptr ? datastoreName : ""),
          password(szPassword), connection(conn) {}
};

void TQDatastoreKYT::logon(const char* user_name, const char* szPassword, const char* szNewPassword,
                           const char* datastore_name) {
    inMethodFrameKYT(
        _log,
        "TQDatastoreKYT::logon(const char* user_name, const char* szPassword, const char* szNewPassword,const "
        "char* datastore_name)",
        [&] {
            LogonRequest r(user_name, szPassword, datastore_name, _connectHandle->getConnection());
            _checkLogonValues(r, szNewPassword);
            _fillLogonCall(r);
            _runLogonCall(r);
            if (r.call.returnCode != 0 && _answerRefusedLogon(r)) {
                const TQString forwarded = r.list.forwarded;
                logon(r.user, szPassword, forwarded, r.dsName);
                return;
            }
            _takeLogonResults(r);
        });
}

// Values the fixed parameters cannot hold are refused, never cut: a cut
// password or user would log on as somebody else.
void TQDatastoreKYT::_checkLogonValues(LogonRequest& r, const char* szNewPassword) {
    const char* const function = kLogon;
    if (r.user.length() > USER_ID_SIZE)
        throwUsageError(303, function, TQString(" [") + r.user + "]");
    if (r.password != nullptr && std::strlen(r.password) > PASSWORD_LIMIT)
        throwUsageError(303, function, " [password longer than 36 bytes]");
    if (szNewPassword != nullptr && szNewPassword[0] != '\0') r.list.parse(szNewPassword);
    if (r.list.newPassword.size() > PASSWORD_LIMIT)
        throwUsageError(303, function, " [new password longer than 36 bytes]");
}

// The call's input buffers: user, application, client information,
// language, trace level and the encoded passwords.
void TQDatastoreKYT::_fillLogonCall(LogonRequest& r) {
    LogonCall& call = r.call;
    copyInto(call.userId, USER_ID_SIZE, r.user);
    if (_applName.length() == 0) _applName = "KYT Connector";
    copyInto(call.applName, APPL_NAME_SIZE, _applName);

    std::string host = static_cast<const char*>(r.list.host);
    bool haveHost = r.list.host.length() != 0;
    if (!haveHost) haveHost = os::hostName(host);
    std::string info;
    if (haveHost) info = "HOSTNAME=" + host.substr(0, 150);
    info += ";AL=";
    info += "0803000000";
    info += ";";
    copyInto(call.clientInfo, CLIENT_INFO_SIZE, info.c_str());

    copyInto(call.language, 4, _language);
    call.traceLevel = _traceServerLevel;
    PBase64 base64;
    if (r.password != nullptr && r.password[0] != '\0') {
        // A 36-byte password encodes to exactly the 48 bytes of the field,
        // which is sent by length and needs no terminator.
        TQString encoded = base64.encode(r.password);
        std::memcpy(call.password, encoded, std::min<size_t>(encoded.length(), PASSWORD_PARM_SIZE));
    }
    if (!r.list.newPassword.empty()) {
        TQString encoded = base64.encode(r.list.newPassword.c_str());
        std::memcpy(call.newPassword, encoded, std::min<size_t>(encoded.length(), PASSWORD_PARM_SIZE));
    }
}

// KYTLOGON bound and run, timed as callSP times a call.
void TQDatastoreKYT::_runLogonCall(LogonRequest& r) {
    // The statement is let go before a retry closes its connection: a
    // driver statement must not outlive the connection it reads through.
    r.statementHolder = std::make_unique<KYT::Statement>(*r.connection, "KYTLOGON", PDBCallSpecKYT::getInstance());
    KYT::Statement& statement = *r.statementHolder;
    r.call.bind(statement, *r.connection, !r.list.newPassword.empty(), r.privilegeRows, r.settingsRow);

    const bool timed = _log->isEnabled_perf();
    if (timed) {
        const os::SystemTime now = os::systemTime();
        _session->_timing->spStartSeconds = static_cast<int64_t>(now.seconds);
        _session->_timing->spStartMillis = now.milliseconds;
        _session->_timing->spName = "KYTLOGON";
    }
    try {
        statement.execute();
    } catch (TQException& e) {
        if (_log->isEnabled_perf()) {
            _session->_timing->spStartSeconds = 0;
            _session->_timing->spStartMillis = 0;
            _log->error("TQDatastoreKYT::callSP [?], cardinality = ?, elapsed time = ? msecs.");
        }
        throw _logonDatabaseFailure(r, e);
    }
    if (timed && _log->isEnabled_perf()) {
        const os::SystemTime now = os::systemTime();
        const long elapsed = static_cast<long>(
            (static_cast<int64_t>(now.seconds) - _session->_timing->spStartSeconds) * 1000 +
            (now.milliseconds - _session->_timing->spStartMillis));
        if (elapsed >= _session->_timing->threshold || _log->isEnabled_trace_native_api())
            _log->perf(TQString("TQDatastoreKYT::callSP [KYTLOGON], cardinality = n/a, elapsed time = ") +
                       TQString(elapsed) + " msecs.");
        _session->_timing->spStartSeconds = 0;
        _session->_timing->spStartMillis = 0;
    }
}

// The database layer's failures become access errors carrying the return
// codes as they stand, for the caller to throw.
TQDatastoreAccessError TQDatastoreKYT::_logonDatabaseFailure(LogonRequest& r, const TQException& caught) {
    const char* const function = kLogon;
    const LogonCall& call = r.call;
    _lastErrorCode = caught.errorCode();
    const TQString state =
        _packageErrorStateKYT(call.returnCode, call.reasonCode, call.sqlCode, call.sqlState);
    const unsigned long id = caught.errorCode() == -1109 ? 595 : 394;
    const TQString text = PClsEnv::gantryMsg(static_cast<int>(id)) + " TQDatastoreKYT.connect [SERVER = " +
                          r.dsName + ", USERID = " + r.user + "];  " + PClsEnvLS::gantryMsg(call.returnCode);
    return vloPrepared<TQDatastoreAccessError>(text, id, PThrowSite{function}, PCoreStatics::emptyInserts(),
                                               call.returnCode, state);
}

// A logon the library server refused. True when the server wants the
// user's own database connection and the session's handles are made anew
// on it for a retry; any other refusal is raised.
bool TQDatastoreKYT::_answerRefusedLogon(LogonRequest& r) {
    LogonCall& call = r.call;
    TQString state;
    try {
        // Result sets and statement go before the connection they read
        // through may be closed.
        r.privilegeRows.close();
        r.settingsRow.close();
        r.statementHolder->close();
        r.statementHolder.reset();
        r.connection->commit();
        _session->_dbconnected = 0;
        state = _packageErrorStateKYT(call.returnCode, call.reasonCode, call.sqlCode, call.sqlState);
        if (r.list.connectUser != 0 && call.returnCode == 7172 && call.reasonCode == 9) _reopenAsLogonUser(r);
        else r.list.connectUser = -1;   // no retry
    } catch (TQException& e) {
        if (r.list.connectUser == 1) {
            try {
                r.connection->close();
            } catch (...) {
                // Already closed.
            }
        }
        throw _logonDatabaseFailure(r, e);
    }
    if (r.list.connectUser != 1) std::rethrow_exception(_logonRefusal(r, state));
    _serverName = r.dsName;
    delete _dsHandle;
    _dsHandle = nullptr;
    delete _connectHandle;
    _connectHandle = new PConnectHandleKYT(r.connection, this);
    _dsHandle = new TQHandle(_connectHandle, "DSKYT");
    return true;
}

// The server wants this user's own database connection.
void TQDatastoreKYT::_reopenAsLogonUser(LogonRequest& r) {
    KYT::Connection* connection = r.connection;
    connection->close();
    connection->setAutoCommit(false);
    TQAny mode;
    getOption(kOptionAccessMode, mode);
    connection->setAccessMode(static_cast<long>(mode) == kAccessModeOne ? 1 : 0);
    connection->open(r.user, r.password != nullptr ? r.password : "", nullptr);
    _session->_sqlUser = r.user;
    _setSqlPassword(r.password);
    _session->_dbconnected = 1;
    _dbUser = r.user;
    _directLogon = 1;
    _session->_setIsolation(connection);
    if (_session->_schemaName.length() != 0) connection->setSchema(_session->_schemaName);
}

// What a refusal that is not retried becomes, of the class the server's
// return code picks, for the caller to throw.
std::exception_ptr TQDatastoreKYT::_logonRefusal(LogonRequest& r, const TQString& state) {
    const char* const function = kLogon;
    const LogonCall& call = r.call;
    const TQString serverText = PClsEnvLS::gantryMsg(call.returnCode);
    const TQString where = TQString(" TQDatastoreKYT.connect [SERVER = ") + r.dsName + ", USERID = " + r.user +
                           "];  " + serverText;
    const PThrowSite site{function};
    switch (call.returnCode) {
    case 7172: case 7127: case 7191: case 7198:
        return std::make_exception_ptr(vloPrepared<TQLogonFailure>(
            PClsEnv::gantryMsg(394) + where, 394, site, PCoreStatics::emptyInserts(), call.returnCode, state));
    case 7171:
        return std::make_exception_ptr(vloPrepared<TQPasswordExpiredException>(
            PClsEnv::gantryMsg(586) + where, 586, site, PCoreStatics::emptyInserts(), call.returnCode, state));
    default:
        break;
    }
    if (_log->isEnabled_error())
        _log->error(
            "\n------------------------------------------------------------------\n"
            " LOGON ERROR DETECTED!\n"
            " The library server refused the logon with an error that counts as internal.\n"
            " Review the usual causes:\n"
            "  - a library that could not be loaded: missing, deleted or moved;\n"
            "  - a wrong SCHEMA name at logon, or in the server-list and data-source\n"
            "    configuration files (the connect string may give SCHEMA, typically\n"
            "    KYTADMIN, to override them; the configuration files must lie where\n"
            "    ORVANELUROOT points);\n"
            "  - an erroneous environment configuration.\n"
            "------------------------------------------------------------------\n");
    const bool unloaded = _lastErrorCode == -1109;
    return std::make_exception_ptr(vloPrepared<TQDatastoreAccessError>(
        (unloaded ? PClsEnvKYT::gantryMsg(7225) : PClsEnv::gantryMsg(394)) + where, unloaded ? 595 : 394, site,
        PCoreStatics::emptyInserts(), call.returnCode, state));
}

// An accepted logon: the privileges and the server's settings read, and
// everything later calls carry handed to the connect handle.
void TQDatastoreKYT::_takeLogonResults(LogonRequest& r) {
    LogonCall& call = r.call;
    call.readPrivileges(r.privilegeRows);
    if (_log->isEnabled_debug())
        // The token is the session's credential: it stays out of the log
        // like the passwords.
        _log->debug(TQString("  TQDatastoreKYT: -> userInfo = ") + call.clientInfo + ", userToken = " +
                    "********" + ", userName = " + call.userName + ", userPrivSetCode = " +
                    TQString(static_cast<long>(call.privSetCode)) + ", userPrivSet = " + call.privSetName +
                    ", userGrantSet = " + call.grantSetName + ", rmName = " + call.rmName +
                    ", SMSCollectionName: = " + call.collName);
    call.readSettings(r.settingsRow);
    r.statementHolder->close();
    r.connection->commit();

    _connectHandle->setLSTuple(call.s23);
    _connectHandle->setConnectionTimeout(call.s26);
    _connectHandle->setDBType(call.s17);
    _connectHandle->setMaxTxDuration(call.s18);
    _connectHandle->setLSVersion(call.s27);
    _connectHandle->setLSTraceLevel(call.s10);
    _connectHandle->setLSTraceFileName(call.s25);
    _connectHandle->setExtendedSystemFlags(call.s31);
    short traceLevel = call.traceLevel;
    const TQString version(call.s27);
    if (version.length() == 0 || version.indexOf(TQString("8.2"), 1) != 0) traceLevel = 0;
    _connectHandle->setTraceServerLevel(traceLevel);
    _connectHandle->setUserId(call.userId);
    TQString clientInfo(call.clientInfo);
    clientInfo.strip();
    PVector* privileges = call.privileges;
    call.privileges = nullptr;
    _connectHandle->setLogonInfo(clientInfo, call.token, call.userName, call.language, call.privSetCode,
                                 call.privSetName, call.grantCode, call.grantSetName, call.thirdCode,
                                 call.thirdName, call.rmCode, call.rmName, call.collCode, call.collName,
                                 privileges, call.systemFlags, call.flags27, call.platform, call.last29);
    os::wipe(call.token, sizeof call.token);
}

void TQDatastoreKYT::logoff() {
    inMethodFrameKYT(_log, "TQDatastoreKYT::logoff()", [&] {
        stopTiming();
        if (_session->_dbconnected == 0) createDBConnection();
        KYT::Connection* connection = _connectHandle->getConnection();
        KYT::Statement statement(*connection, "KYTLOGOFF", PDBCallSpecKYT::getInstance());
        PSpParmKYT parms(&statement, 0, _connectHandle, 1, 1);
        try {
            callSP(&parms);
        } catch (TQException& e) {
            e.addLocation(vloLocation("TQDatastoreKYT::logoff"));
            throw;
        }
        statement.close();
        connection->commit();
        _connectHandle->clearLogonInfo();
    });
}

// Checks a user's password with a logon of its own on a connection of its
// own, and logs that session off again; the datastore's session is not
// touched. A refused password raises what logon raises.
void TQDatastoreKYT::_checkPassword(const char* userId, const char* password) {
    KYT::Connection* conn = getNewConnection();
    PConnectHandleKYT* savedHandle = _connectHandle;
    TQHandle* savedDsHandle = _dsHandle;
    const int savedDbConnected = _session->_dbconnected;
    const TQString savedUser = _session->_sqlUser, savedDbUser = _dbUser, savedServer = _serverName;
    // The password is kept aside in place and wiped once it went back.
    TQString savedPassword;
    savedPassword.SetString(_session->_sqlPassword.GetString(), _session->_sqlPassword.GetLength());
    struct WipeSaved {
        TQString& text;
        ~WipeSaved() { os::wipe(text); }
    } wipeSaved{savedPassword};
    const int savedDirect = _directLogon;
    PConnectHandleKYT* probe = new PConnectHandleKYT(conn, this);
    _connectHandle = probe;
    _dsHandle = nullptr;
    _session->_dbconnected = 1;
    auto restore = [&] {
        _connectHandle = savedHandle;
        _dsHandle = savedDsHandle;
        _session->_dbconnected = savedDbConnected;
        _session->_sqlUser = savedUser;
        _setSqlPassword(savedPassword);
        _dbUser = savedDbUser;
        _serverName = savedServer;
        _directLogon = savedDirect;
    };
    try {
        logon(userId, password, "", datastoreName());
        KYT::Statement statement(*conn, "KYTLOGOFF", PDBCallSpecKYT::getInstance());
        PSpParmKYT parms(&statement, 0, probe, 1, 1);
        callSP(&parms);
        statement.close();
        conn->commit();
    } catch (...) {
        restore();
        delete probe;
        try {
            disconnectDB_Imp(conn, 0);
        } catch (...) {
            // The probe's connection is given up either way.
        }
        throw;
    }
    restore();
    delete probe;
    // Not kept for a cursor: it held another user's logon.
    disconnectDB_Imp(conn, 0);
}
