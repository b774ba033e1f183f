// Logon and logoff of the federated library server: the stored procedures
// KYTLOGON and KYTLOGOFF of the catalogue database, called directly through
// the SQL/CLI client on the catalogue connection's own handles, and the
// session handle that carries what the server answered.
#include <cstring>
#include <memory>
#include <string>

#include "PBase64.h"
#include "PCliDiagnostic.h"
#include "PClsEnv.h"
#include "PClsEnvFed.h"
#include "PConnectHandleFed.h"
#include "PParseSeparatedString.h"
#include "PSPClientInfoKYT.h"
#include "PSpCallCodes.h"
#include "PSpParmFed.h"
#include "PSqlText.h"
#include "PTabraClient.h"
#include "PThrow.h"
#include "PVector.h"
#include "TQDatastoreFed.h"
#include "TQDatastoreTabra.h"
#include "TQException.h"
#include "TQHandle.h"
#include "tqResultSetCursor.h"
#include "os/OsProcess.h"
#include "os/OsWipe.h"
#include "tqLog.h"

namespace {

constexpr int USER_ID_SIZE = 32;
constexpr int PASSWORD_SIZE = 36;   // its Base64 text fills the 48 bytes of the field
constexpr int BASE64_FIELD_SIZE = 48;
constexpr int HOST_NAME_SIZE = 150;
constexpr int APPLICATION_NAME_SIZE = 16;
constexpr int LANGUAGE_SIZE = 3;

// What an options text says: the new password, whether the repository is
// TABRACON, the client host name, and the options a retry passes on.
struct LogonOptions {
    TQString newPassword;
    bool tabracon = false;
    TQString hostName;
    TQString remaining;

    explicit LogonOptions(const char* text) {
        if (text == nullptr || text[0] == '\0') return;
        PParseSeparatedString tokens(text, ';', 1);
        const unsigned long count = tokens.numberOfStrings();
        for (unsigned long i = 1; i <= count; ++i) {
            const TQString token = tokens.string(i);
            if (token == "C") {
                tabracon = true;
            } else if (token == "H") {
                if (i < count) hostName = tokens.string(++i);
                remaining += remaining.length() == 0 ? "H;" : ";H;";
                remaining += hostName;
            } else {
                newPassword = token;
                remaining = token;
            }
        }
    }
};

// A text field of a fixed width, zero-filled and wiped when done.
template <size_t N>
struct Field {
    char bytes[N + 1] = {};
    ~Field() { os::wipe(bytes, sizeof bytes); }
    void set(const char* text) {
        if (text != nullptr) std::strncpy(bytes, text, N);
    }
};

// Refuses a value wider than its field before anything is sent: a password
// cut short would log on as somebody else's mistake, and a longer one would
// not fit the field. The value itself stays out of the text.
void requireWidth(const char* value, size_t width, const char* what, const char* function = "TQDatastoreFed::logon") {
    if (value != nullptr && std::strlen(value) > width)
        throwUsageError(303, function, (TQString(" [") + what + " longer than " + TQString(static_cast<long>(width)) + "]"));
}

}  // namespace

void TQDatastoreFed::_requireLogonWidths(const char* userId, const char* password, const char* newPassword) {
    static const char* const FUNCTION = "TQDatastoreFed::connect";
    requireWidth(userId, USER_ID_SIZE, "user id", FUNCTION);
    requireWidth(password, PASSWORD_SIZE, "password", FUNCTION);
    requireWidth(newPassword, PASSWORD_SIZE, "new password", FUNCTION);
}

TQString TQDatastoreFed::errorRtn(void* henv, void* hdbc, void* hstmt, const char* callName, const char* addition) {
    return PCliDiagnostic::errorText(henv, hdbc, hdbc != nullptr ? hstmt : nullptr, callName, addition,
                                     _lastSQLCode, _lastSQLState);
}

PCliFailureFed TQDatastoreFed::_cliFailure(const TQString& text) const { return {text, _lastSQLCode, _lastSQLState}; }

void* TQDatastoreFed::_newStatement(const char* procedure, const char* function) {
    void* hdbc = _connectHandle->getHDBC();
    SQLHSTMT hstmt = nullptr;
    if (PTabraClient::get().SQLAllocHandle(SQL_HANDLE_STMT, hdbc, &hstmt) != SQL_SUCCESS)
        vloRaiseCliFed(_cliFailure(errorRtn(_connectHandle->getHENV(), hdbc, hstmt, "SQLAllocHandle", procedure)),
                       {function});
    return hstmt;
}

void TQDatastoreFed::_newConnectHandle() {
    void* hdbc = _catalogDatastore->connection()->handle();
    void* henv = _catalogDatastore->environment()->handle();
    delete _fedHandle;
    _fedHandle = nullptr;
    delete _connectHandle;
    _connectHandle = new PConnectHandleFed(hdbc, henv);
    _fedHandle = new TQHandle(_connectHandle, datastoreType());
}

// The catalogue connection's SQL path and current SQL id: the schema as a
// delimited identifier, so that no schema name changes the statements.
void TQDatastoreFed::_setSchemaPath() {
    const TQString schema = PSqlText::quoteIdentifier(_schema, PSqlText::Kind::tabra);
    for (const TQString& statement :
         {TQString("SET PATH = SYSORVANE, SYSFUN, ") + schema, TQString("SET CURRENT SQLID = ") + schema}) {
        delete _catalogDatastore->execute(statement, 4, nullptr);
        _catalogDatastore->commit();
    }
}

// The library server refused the password of a TABRACON repository as due
// for change: the catalogue database takes the new password at connect, and
// the logon runs once more without the retry.
void TQDatastoreFed::_retryWithNewPassword(const char* userId, const char* password, const TQString& newPassword,
                                           const TQString& remainingOptions, const char* datastoreName) {
    static const char* const FUNCTION = "TQDatastoreFed::logon";
    try {
        TQString native;
        if (newPassword.length() != 0) native = TQString("NATIVECONNECTSTRING=(NEWPWD=") + newPassword + ")";
        try {
            _catalogDatastore->connect(datastoreName, userId, password, native);
        } catch (...) {
            os::wipe(const_cast<char*>(static_cast<const char*>(native)), native.length());
            throw;
        }
        os::wipe(const_cast<char*>(static_cast<const char*>(native)), native.length());
        _userId = userId != nullptr ? userId : "";
        _loggedOn = 1;
        _setSchemaPath();
        _newConnectHandle();
        logon(userId, password, remainingOptions, datastoreName);
    } catch (const TQLogonFailure& e) {
        const long code = e.errorCode();
        const TQString state = e.errorState() != nullptr ? e.errorState() : "";
        const std::string first = e.textCount() > 0 ? e.text(0) : "";
        const bool expired = (state == "08001" && code == -30082 && first.find("\"1\"") != std::string::npos) ||
                             (state == "08004" && code == -1404);
        const PThrowSite site{FUNCTION};
        if (expired)
            vloRaise<TQPasswordExpiredException>(
                first.empty() ? PClsEnv::gantryMsg(586) + " " : TQString(first.c_str()), 586, site,
                PCoreStatics::emptyInserts(), code, state);
        vloRaise<TQDatabaseLogonFailure>(first.empty() ? PClsEnv::gantryMsg(394) + " " : TQString(first.c_str()), 394,
                                         site, PCoreStatics::emptyInserts(), code, state);
    }
}

namespace {

// Every field KYTLOGON reads or writes, bound by address for the call.
struct LogonCall {
    int32_t returnCode = -1, reasonCode = -1, extReturnCode = -1, extReasonCode = -1;
    short traceLevel = 0;
    int32_t sixth = -1, ninth = -1;
    Field<PSPClientInfoKYT::CLIENT_INFO_SIZE - 1> clientInfo;
    Field<PSPClientInfoKYT::TOKEN_SIZE - 1> token;
    Field<LANGUAGE_SIZE> language;
    Field<USER_ID_SIZE> user;
    Field<BASE64_FIELD_SIZE> encodedPassword, encodedNewPassword;
    Field<APPLICATION_NAME_SIZE> application;
    Field<128> userName, rmName;
    Field<32> name1, name2, name3;
    Field<44> collName;
    int32_t code1 = 0, code2 = 0, code3 = 0, value27 = 0, value29 = -1;
    short rmCode = 0, collCode = 0, systemFlags = 0, value28 = 0;
    SQLLEN base64Length = BASE64_FIELD_SIZE;
    SQLLEN nullLength[6] = {SQL_NULL_DATA, SQL_NULL_DATA, SQL_NULL_DATA, SQL_NULL_DATA, SQL_NULL_DATA,
                            SQL_NULL_DATA};
};

// A password field takes the Base64 text, and the text is wiped.
template <size_t N>
void setEncoded(PBase64& base64, Field<N>& field, const char* password) {
    TQString encoded = base64.encode(password);
    field.set(encoded);
    os::wipe(const_cast<char*>(static_cast<const char*>(encoded)), encoded.length());
}

// Binds the 29 parameters in order; false at the first the client refuses.
bool bindLogonParameters(const PTabraClient& cli, SQLHSTMT hstmt, LogonCall& f) {
    struct Parameter {
        SQLSMALLINT direction, cType, sqlType;
        SQLULEN size;
        void* buffer;
        SQLLEN* indicator;
    };
    const Parameter parameters[] = {
        {SQL_PARAM_OUTPUT, SQL_C_LONG, SQL_INTEGER, 0, &f.returnCode, nullptr},
        {SQL_PARAM_OUTPUT, SQL_C_LONG, SQL_INTEGER, 0, &f.reasonCode, nullptr},
        {SQL_PARAM_OUTPUT, SQL_C_LONG, SQL_INTEGER, 0, &f.extReturnCode, nullptr},
        {SQL_PARAM_OUTPUT, SQL_C_LONG, SQL_INTEGER, 0, &f.extReasonCode, nullptr},
        {SQL_PARAM_INPUT, SQL_C_SHORT, SQL_SMALLINT, 0, &f.traceLevel, nullptr},
        {SQL_PARAM_INPUT, SQL_C_LONG, SQL_INTEGER, 0, &f.sixth, nullptr},
        {SQL_PARAM_INPUT_OUTPUT, SQL_C_CHAR, SQL_VARCHAR, 254, f.clientInfo.bytes, nullptr},
        {SQL_PARAM_INPUT_OUTPUT, SQL_C_CHAR, SQL_CHAR, 32, f.token.bytes, nullptr},
        {SQL_PARAM_INPUT, SQL_C_LONG, SQL_INTEGER, 0, &f.ninth, nullptr},
        {SQL_PARAM_INPUT_OUTPUT, SQL_C_CHAR, SQL_CHAR, LANGUAGE_SIZE, f.language.bytes, nullptr},
        {SQL_PARAM_INPUT_OUTPUT, SQL_C_CHAR, SQL_VARCHAR, USER_ID_SIZE, f.user.bytes, nullptr},
        {SQL_PARAM_INPUT, SQL_C_BINARY, SQL_BINARY, BASE64_FIELD_SIZE, f.encodedPassword.bytes, &f.base64Length},
        {SQL_PARAM_INPUT, SQL_C_BINARY, SQL_BINARY, BASE64_FIELD_SIZE, f.encodedNewPassword.bytes, &f.base64Length},
        {SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, APPLICATION_NAME_SIZE, f.application.bytes, nullptr},
        {SQL_PARAM_OUTPUT, SQL_C_CHAR, SQL_VARCHAR, 128, f.userName.bytes, &f.nullLength[0]},
        {SQL_PARAM_OUTPUT, SQL_C_LONG, SQL_INTEGER, 0, &f.code1, nullptr},
        {SQL_PARAM_OUTPUT, SQL_C_LONG, SQL_INTEGER, 0, &f.code2, nullptr},
        {SQL_PARAM_OUTPUT, SQL_C_LONG, SQL_INTEGER, 0, &f.code3, nullptr},
        {SQL_PARAM_OUTPUT, SQL_C_SHORT, SQL_SMALLINT, 0, &f.rmCode, nullptr},
        {SQL_PARAM_OUTPUT, SQL_C_SHORT, SQL_SMALLINT, 0, &f.collCode, nullptr},
        {SQL_PARAM_OUTPUT, SQL_C_CHAR, SQL_VARCHAR, 32, f.name1.bytes, &f.nullLength[1]},
        {SQL_PARAM_OUTPUT, SQL_C_CHAR, SQL_VARCHAR, 32, f.name2.bytes, &f.nullLength[2]},
        {SQL_PARAM_OUTPUT, SQL_C_CHAR, SQL_VARCHAR, 32, f.name3.bytes, &f.nullLength[3]},
        {SQL_PARAM_OUTPUT, SQL_C_CHAR, SQL_VARCHAR, 128, f.rmName.bytes, &f.nullLength[4]},
        {SQL_PARAM_OUTPUT, SQL_C_CHAR, SQL_VARCHAR, 44, f.collName.bytes, &f.nullLength[5]},
        {SQL_PARAM_OUTPUT, SQL_C_SHORT, SQL_SMALLINT, 0, &f.systemFlags, nullptr},
        {SQL_PARAM_OUTPUT, SQL_C_LONG, SQL_INTEGER, 0, &f.value27, nullptr},
        {SQL_PARAM_OUTPUT, SQL_C_SHORT, SQL_SMALLINT, 0, &f.value28, nullptr},
        {SQL_PARAM_OUTPUT, SQL_C_LONG, SQL_INTEGER, 0, &f.value29, nullptr},
    };
    SQLUSMALLINT number = 0;
    for (const Parameter& p : parameters) {
        ++number;
        const SQLLEN capacity = static_cast<SQLLEN>(p.size) + 1;
        if (cli.SQLBindParameter(hstmt, number, p.direction, p.cType, p.sqlType, p.size, 0, p.buffer, capacity,
                                 p.indicator) != SQL_SUCCESS)
            return false;
    }
    return true;
}

}  // namespace

// A refused logon: the catalogue connection is closed and the refusal
// raised, unless a TABRACON repository asks for the new password, which is
// then tried. Returns only after that retry.
void TQDatastoreFed::_logonRefused(long executed, const int32_t (&codes)[4], const char* userId,
                                   const char* password, const TQString& newPassword, bool tabracon,
                                   const TQString& remaining, const char* datastoreName) {
    static const char* const FUNCTION = "TQDatastoreFed::logon";
    const int32_t returnCode = codes[0], reasonCode = codes[1], extReturnCode = codes[2], extReasonCode = codes[3];
    if (_catalogDatastore->isConnected() == 1) {
        _catalogDatastore->commit();
        _catalogDatastore->disconnect();
    }
    // The return code is written even when it is 0: the call itself failed.
    TQString state = returnCode == 0 && extReturnCode == 0
                         ? TQString("[LS RC = 0]")
                         : spCallState(returnCode, reasonCode, extReturnCode, extReasonCode);
    if (executed != SQL_SUCCESS) state += TQString(" [ODBC/CLI RC = ") + TQString(executed) + "]";
    const TQString where = TQString(" TQDatastoreFed.connect [SERVER = ") + datastoreName + ", USERID = " +
                           (userId != nullptr ? userId : "") + "];  " + PClsEnvFed::lsMsg(returnCode);
    if (tabracon && returnCode == 7172 && reasonCode == 9) {
        _retryWithNewPassword(userId, password, newPassword, remaining, datastoreName);
        return;
    }
    const PThrowSite site{FUNCTION};
    switch (returnCode) {
    case 7172: case 7127: case 7191: case 7198:
        vloRaise<TQLogonFailure>(PClsEnv::gantryMsg(394) + where, 394, site, PCoreStatics::emptyInserts(),
                                 returnCode, state);
    case 7171:
        vloRaise<TQPasswordExpiredException>(PClsEnv::gantryMsg(586) + where, 586, site,
                                             PCoreStatics::emptyInserts(), returnCode, state);
    default:
        break;
    }
    if (executed != SQL_SUCCESS && _lastSQLCode == -1109)
        vloRaise<TQDatastoreAccessError>(PClsEnvFed::gantryMsg(2691) + where, 595, site,
                                         PCoreStatics::emptyInserts(), returnCode, state);
    vloRaise<TQDatastoreAccessError>(PClsEnv::gantryMsg(394) + where, 394, site, PCoreStatics::emptyInserts(),
                                     returnCode, state);
}

// Result set 1: the user's general privileges. A fetch that fails ends
// nothing silently: a short privilege list would deny or grant wrongly.
void TQDatastoreFed::_readLogonPrivileges(void* hstmt, PVector* privileges) {
    static const char* const FUNCTION = "TQDatastoreFed::logon";
    const PTabraClient& cli = PTabraClient::get();
    void* hdbc = _connectHandle->getHDBC();
    void* henv = _connectHandle->getHENV();
    int32_t privilege = 0;
    char privilegeName[32] = {};
    char privilegeText[254] = {};
    if (cli.SQLBindCol(hstmt, 1, SQL_C_LONG, &privilege, 0, nullptr) != SQL_SUCCESS ||
        cli.SQLBindCol(hstmt, 2, SQL_C_CHAR, privilegeName, sizeof privilegeName, nullptr) != SQL_SUCCESS ||
        cli.SQLBindCol(hstmt, 3, SQL_C_CHAR, privilegeText, sizeof privilegeText, nullptr) != SQL_SUCCESS)
        vloRaiseCliFed(_cliFailure(errorRtn(henv, hdbc, hstmt, "SQLBindCol", "KYTLOGON")), {FUNCTION});
    for (;;) {
        const SQLRETURN rc = cli.SQLFetch(hstmt);
        if (rc == SQL_NO_DATA) break;
        if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO)
            vloRaiseCliFed(_cliFailure(errorRtn(henv, hdbc, hstmt, "SQLFetch", "KYTLOGON")), {FUNCTION});
        privileges->addLast(reinterpret_cast<void*>(static_cast<intptr_t>(privilege)));
    }
    if (cli.SQLFreeStmt(hstmt, SQL_UNBIND) != SQL_SUCCESS)
        vloRaiseCliFed(_cliFailure(errorRtn(henv, hdbc, hstmt, "SQLFreeStmt", "KYTLOGON")), {FUNCTION});
}

// Result set 2: the library server's settings, when it sends them.
void TQDatastoreFed::_readLogonSettings(void* hstmt) {
    const PTabraClient& cli = PTabraClient::get();
    if (cli.SQLMoreResults(hstmt) != SQL_SUCCESS) return;
    int32_t longs[32] = {};
    short shorts[32] = {};
    char status[4] = {};
    char text22[33] = {}, tuple[129] = {}, text24[129] = {}, traceFile[129] = {}, version[129] = {};
    SQLLEN indicator22 = 0, indicator25 = 0;
    for (SQLUSMALLINT c : {1, 4, 6, 11, 13, 18, 20}) cli.SQLBindCol(hstmt, c, SQL_C_LONG, &longs[c], 0, nullptr);
    for (SQLUSMALLINT c : {3, 5, 7, 8, 9, 10, 12, 14, 15, 16, 17, 19, 21, 26})
        cli.SQLBindCol(hstmt, c, SQL_C_SHORT, &shorts[c], 0, nullptr);
    cli.SQLBindCol(hstmt, 2, SQL_C_CHAR, status, sizeof status, nullptr);
    cli.SQLBindCol(hstmt, 22, SQL_C_CHAR, text22, sizeof text22, &indicator22);
    cli.SQLBindCol(hstmt, 23, SQL_C_CHAR, tuple, sizeof tuple, nullptr);
    cli.SQLBindCol(hstmt, 24, SQL_C_CHAR, text24, sizeof text24, nullptr);
    cli.SQLBindCol(hstmt, 25, SQL_C_CHAR, traceFile, sizeof traceFile, &indicator25);
    SQLSMALLINT columns = 0;
    cli.SQLNumResultCols(hstmt, &columns);
    if (columns > 26) cli.SQLBindCol(hstmt, 27, SQL_C_CHAR, version, sizeof version, nullptr);
    if (columns > 30) cli.SQLBindCol(hstmt, 31, SQL_C_LONG, &longs[31], 0, nullptr);
    for (;;) {
        const SQLRETURN rc = cli.SQLFetch(hstmt);
        if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO) break;
    }
    _connectHandle->setLSTuple(tuple);
    _connectHandle->setConnectionTimeout(shorts[26]);
    _connectHandle->setDBType(shorts[17]);
    _connectHandle->setMaxTxDuration(longs[18]);
    _connectHandle->setLSVersion(version);
    _connectHandle->setLSTraceLevel(shorts[10]);
    _connectHandle->setLSTraceFileName(traceFile);
    _connectHandle->setExtendedSystemFlags(longs[31]);
}

void TQDatastoreFed::logon(const char* userId, const char* password, const char* options, const char* datastoreName) {
    static const char* const FUNCTION = "TQDatastoreFed::logon";
    const LogonOptions parsed(options);
    requireWidth(userId, USER_ID_SIZE, "user id");
    requireWidth(password, PASSWORD_SIZE, "password");
    requireWidth(parsed.newPassword, PASSWORD_SIZE, "new password");
    requireWidth(_language, LANGUAGE_SIZE, "language");
    if (_applicationName.length() == 0) _applicationName = "Fed Connector";

    LogonCall f;
    f.traceLevel = _traceServerLevel;
    f.language.set(_language);
    f.user.set(userId);
    f.application.set(_applicationName);
    std::string host = static_cast<const char*>(parsed.hostName);
    if (host.empty() && !os::hostName(host)) host.clear();
    if (!host.empty()) f.clientInfo.set(("HOSTNAME=" + host.substr(0, HOST_NAME_SIZE)).c_str());
    PBase64 base64;
    if (password != nullptr && password[0] != '\0') setEncoded(base64, f.encodedPassword, password);
    if (parsed.newPassword.length() != 0) setEncoded(base64, f.encodedNewPassword, parsed.newPassword);

    const PTabraClient& cli = PTabraClient::get();
    void* hdbc = _connectHandle->getHDBC();
    void* henv = _connectHandle->getHENV();
    SQLHSTMT hstmt = _newStatement("KYTLOGON", FUNCTION);
    // Frees the statement on every way out; the privileges until the handle
    // takes them over.
    struct Statement {
        const PTabraClient& cli;
        SQLHSTMT handle;
        ~Statement() {
            if (handle != nullptr) cli.SQLFreeHandle(SQL_HANDLE_STMT, handle);
        }
    } statement{cli, hstmt};
    std::unique_ptr<PVector> privileges(new PVector);
    if (!bindLogonParameters(cli, hstmt, f))
        vloRaiseCliFed(_cliFailure(errorRtn(henv, hdbc, hstmt, "SQLBindParameter", "KYTLOGON")), {FUNCTION});

    static const char* const CALL = "CALL KYTLOGON(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)";
    const SQLRETURN executed = cli.SQLExecDirect(hstmt, reinterpret_cast<SQLCHAR*>(const_cast<char*>(CALL)), SQL_NTS);
    if (executed != SQL_SUCCESS || f.returnCode != 0) {
        if (executed != SQL_SUCCESS) {
            const TQString text = errorRtn(henv, hdbc, hstmt, "[SQLExecDirect]", "");
            if (_log->isEnabled_error()) _log->error(text);
        }
        cli.SQLFreeHandle(SQL_HANDLE_STMT, hstmt);
        statement.handle = nullptr;
        const int32_t codes[4] = {f.returnCode, f.reasonCode, f.extReturnCode, f.extReasonCode};
        _logonRefused(static_cast<long>(executed), codes, userId, password, parsed.newPassword, parsed.tabracon,
                      parsed.remaining, datastoreName);
        return;
    }
    _readLogonPrivileges(hstmt, privileges.get());
    _readLogonSettings(hstmt);

    statement.handle = nullptr;
    if (cli.SQLFreeHandle(SQL_HANDLE_STMT, hstmt) != SQL_SUCCESS)
        vloRaiseCliFed(_cliFailure(errorRtn(henv, hdbc, nullptr, "SQLFreeHandle", "KYTLOGON")), {FUNCTION});
    if (_catalogDatastore->isConnected() == 1) _catalogDatastore->commit();

    _connectHandle->setTraceServerLevel(f.traceLevel);
    _connectHandle->setUserId(f.user.bytes);
    _connectHandle->setLogonInfo(f.clientInfo.bytes, f.token.bytes, f.userName.bytes, f.language.bytes, f.code1,
                                 f.name1.bytes, f.code2, f.name2.bytes, f.code3, f.name3.bytes, f.rmCode,
                                 f.rmName.bytes, f.collCode, f.collName.bytes, privileges.release(), f.systemFlags,
                                 f.value27, f.value28, f.value29);
}

void TQDatastoreFed::logoff() {
    static const char* const FUNCTION = "TQDatastoreFed::logoff";
    const PTabraClient& cli = PTabraClient::get();
    void* hdbc = _connectHandle->getHDBC();
    void* henv = _connectHandle->getHENV();
    SQLHSTMT hstmt = _newStatement("KYTLOGOFF", FUNCTION);
    long returnCode = 0;
    TQString state;
    SQLRETURN executed = SQL_SUCCESS;
    {
        PSpParmFed parms(hstmt, _connectHandle, 0, "CALL KYTLOGOFF(?,?,?,?,?,?,?,?,?)");
        executed = static_cast<SQLRETURN>(parms.callSP());
        returnCode = parms.returnCode();
        state = parms.getState();
    }
    if (executed != SQL_SUCCESS) {
        const TQString text = errorRtn(henv, hdbc, hstmt, "SQLExecDirect", "KYTLOGOFF");
        cli.SQLFreeHandle(SQL_HANDLE_STMT, hstmt);
        if (_catalogDatastore->isConnected() == 1) _catalogDatastore->rollback();
        vloRaiseCliFed(_cliFailure(text), {FUNCTION});
    }
    if (cli.SQLFreeHandle(SQL_HANDLE_STMT, hstmt) != SQL_SUCCESS)
        vloRaiseCliFed(_cliFailure(errorRtn(henv, hdbc, nullptr, "SQLFreeHandle", "KYTLOGOFF")), {FUNCTION});
    if (_catalogDatastore->isConnected() == 1) _catalogDatastore->rollback();
    if (returnCode != 0)
        vloRaise<TQDatastoreAccessError>(PClsEnv::gantryMsg(394) + " :TQDatastoreFed.disconnect " +
                                             PClsEnvFed::lsMsg(static_cast<int>(returnCode)),
                                         394, PThrowSite{FUNCTION}, PCoreStatics::emptyInserts(),
                                         returnCode, state);
    _connectHandle->clearLogonInfo();
}
