#include "POraConnection.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include "PClsEnv.h"
#include "PDriverErrors.h"
#include "POraCallableStatement.h"
#include "POraDateTime.h"
#include "POraLob.h"
#include "POraResultSet.h"
#include "PSqlText.h"
#include "PThrow.h"
#include "TQLogAccessor.h"
#include "TQLogMessageInserts.h"
#include "tqLog.h"
#include "vloexport.h"
#include "os/OsWipe.h"

namespace KYT {

namespace {

constexpr size_t SCHEMA_STATEMENT_SIZE = 1000;
constexpr size_t ERROR_TEXT_SIZE = 512;
// The client's own codes; the server's follow.
const PDriverError ERROR_ROWS[] = {
    {1403, nullptr, &vloRaise<TQDataObjectNotFound>, 491, true, ""},
};
const PDriverErrorTable ERRORS = {ERROR_ROWS, &SERVER_ERRORS};


}  // namespace

POraConnection::POraConnection(const char* dbName, const char*)
    : _oci(POraClient::get()), _env(nullptr), _err(nullptr), _srv(nullptr), _svc(nullptr), _session(nullptr),
      _attached(false), _open(false), _autoCommit(false), _sessionMode(OCI_DEFAULT), _log(nullptr), _tempLobs(0) {
    _log = TQLogAccessor::getInstance("POraConnection");
    _trace("+ POraConnection::POraConnection(const char* dbName, const char* connString)");
    try {
        handleStatus(_oci.OCIEnvCreate(&_env, OCI_THREADED, nullptr, nullptr, nullptr, nullptr, 0, nullptr), nullptr);
        handleStatus(_oci.OCIHandleAlloc(_env, reinterpret_cast<void**>(&_err), OCI_HTYPE_ERROR, 0, nullptr), nullptr);
        handleStatus(_oci.OCIHandleAlloc(_env, reinterpret_cast<void**>(&_srv), OCI_HTYPE_SERVER, 0, nullptr), nullptr);
        handleStatus(_oci.OCIHandleAlloc(_env, reinterpret_cast<void**>(&_svc), OCI_HTYPE_SVCCTX, 0, nullptr), nullptr);
        handleStatus(_oci.OCIHandleAlloc(_env, reinterpret_cast<void**>(&_session), OCI_HTYPE_SESSION, 0, nullptr),
                     nullptr);
        const char* name = dbName ? dbName : "";
        handleStatus(_oci.OCIServerAttach(_srv, _err, reinterpret_cast<const OraText*>(name), sb4(std::strlen(name)),
                                          OCI_DEFAULT),
                     _err);
        _attached = true;
        handleStatus(_oci.OCIAttrSet(_svc, OCI_HTYPE_SVCCTX, _srv, 0, OCI_ATTR_SERVER, _err), _err);
    } catch (...) {
        // No destructor runs for a connection that was not constructed.
        cleanup();
        throw;
    }
    _userName = "";
    _password.clear();
    _trace("- POraConnection::POraConnection(const char* dbName, const char* connString)");
}

POraConnection::~POraConnection() {
    _trace("+ POraConnection::~POraConnection()");
    cleanup();
    _forgetPassword();
    _trace("- POraConnection::~POraConnection()");
}

void POraConnection::_trace(const char* line) {
    if (_log && _log->isEnabled_trace()) _log->trace(line);
}

void POraConnection::_forgetPassword() { os::wipe(_password); }

void POraConnection::cleanup() {
    _trace("+ void POraConnection::cleanup()");
    close();
    _registry.detachAll();
    if (_attached) {
        _oci.OCIServerDetach(_srv, _err, OCI_DEFAULT);
        _attached = false;
    }
    if (_env) _oci.OCIHandleFree(_env, OCI_HTYPE_ENV);   // frees every handle allocated from it
    _env = nullptr;
    _err = nullptr;
    _srv = nullptr;
    _svc = nullptr;
    _session = nullptr;
    _trace("- void POraConnection::cleanup()");
}

DBType POraConnection::getDBType() { return DB_ORACLE; }

void POraConnection::open(const char* userName, const char* password, const char*) {
    _trace("+ void POraConnection::open(const char* userName, const char* password, const char* newPassword)");
    const char* user = userName ? userName : "";
    const char* secret = password ? password : "";
    handleStatus(_oci.OCIAttrSet(_session, OCI_HTYPE_SESSION, const_cast<char*>(user), ub4(std::strlen(user)),
                                 OCI_ATTR_USERNAME, _err),
                 _err);
    handleStatus(_oci.OCIAttrSet(_session, OCI_HTYPE_SESSION, const_cast<char*>(secret), ub4(std::strlen(secret)),
                                 OCI_ATTR_PASSWORD, _err),
                 _err);
    // A warning (a password about to expire) is raised like an error, but the
    // session did begin: it is ended before the warning travels on, so that
    // a failed open leaves no session behind.
    const int begun = _oci.OCISessionBegin(_svc, _err, _session, OCI_CRED_RDBMS, _sessionMode);
    try {
        handleStatus(begun, _err);
    } catch (...) {
        if (begun == OCI_SUCCESS_WITH_INFO) _oci.OCISessionEnd(_svc, _err, _session, OCI_DEFAULT);
        throw;
    }
    try {
        handleStatus(_oci.OCIAttrSet(_svc, OCI_HTYPE_SVCCTX, _session, 0, OCI_ATTR_SESSION, _err), _err);
    } catch (...) {
        // The session began: end it before the failure travels on.
        _oci.OCISessionEnd(_svc, _err, _session, OCI_DEFAULT);
        throw;
    }
    _open = true;
    _tempLobs = 0;
    _userName = user;
    if (secret != _password.c_str()) {
        std::string copy = secret;
        _forgetPassword();
        _password.swap(copy);
    }
    _trace("- void POraConnection::open(const char* userName, const char* password, const char* newPassword)");
}

void POraConnection::close() {
    _trace("+ void POraConnection::close()");
    // While the session still exists, so that temporaries are freed in it.
    _registry.detachSessionBound();
    _endSession();
    _trace("- void POraConnection::close()");
}

// Ends the session only: the restart of checkToFreeLobs keeps the objects
// made on the connection.
void POraConnection::_endSession() {
    if (_open) {
        _oci.OCISessionEnd(_svc, _err, _session, OCI_DEFAULT);
        _open = false;
        _tempLobs = 0;
    }
}

bool POraConnection::isOpen() { return _open; }

void POraConnection::commit() {
    _trace("+ void POraConnection::commit()");
    handleStatus(_oci.OCITransCommit(_svc, _err, OCI_DEFAULT), _err);
    checkToFreeLobs();
    _trace("- void POraConnection::commit()");
}

void POraConnection::rollback() {
    _trace("+ void POraConnection::rollback()");
    handleStatus(_oci.OCITransRollback(_svc, _err, OCI_DEFAULT), _err);
    checkToFreeLobs();
    _trace("- void POraConnection::rollback()");
}

void POraConnection::checkToFreeLobs() {
    _trace("+ POraConnection::checkToFreeLobs()");
    if (_tempLobs >= FREE_LOBS_THRESHOLD) {
        std::string user = static_cast<const char*>(_userName);
        std::string password = _password;
        _endSession();
        open(user.c_str(), password.c_str(), nullptr);
        os::wipe(password);
        // The new session starts in the user's own schema: set the one the
        // caller chose again.
        if (_schema.length() > 0) {
            TQString schema = _schema;
            setSchema(schema);
        }
    }
    _trace("- POraConnection::checkToFreeLobs()");
}

void POraConnection::setSchema(const char* schemaName) {
    _trace("+ void POraConnection::setSchema(const char* schemaName)");
    // Only a plain identifier goes into the statement, so that the name can
    // only ever name a schema.
    if (!PSqlText::isPlainIdentifier(schemaName, PSqlText::Kind::oracle))
        throwUsageError(303, "KYT::POraConnection::setSchema", " [schema name]");
    char text[SCHEMA_STATEMENT_SIZE];
    std::snprintf(text, sizeof text, "ALTER SESSION SET CURRENT_SCHEMA=%s", schemaName);
    POraCallableStatement* statement = new POraCallableStatement(this, text, nullptr);
    try {
        statement->execute();
        commit();
    } catch (...) {
        delete statement;
        throw;
    }
    delete statement;
    _schema = schemaName;
    _trace("- void POraConnection::setSchema(const char* schemaName)");
}

void POraConnection::setAutoCommit(bool autoCommit) { _autoCommit = autoCommit; }
bool POraConnection::getAutoCommit() const { return _autoCommit; }

IStatement* POraConnection::createStatement(const char* sql, const StatementCallSpec* spec) {
    return new POraCallableStatement(this, sql, spec);
}

ITimestamp* POraConnection::createTimestamp() { return new POraTimestamp(this); }
IDate* POraConnection::createDate() { return new POraDate(); }
ITime* POraConnection::createTime() { return new POraTime(); }
IBlob* POraConnection::createBlob(short) { return new POraBlob(this); }
IClob* POraConnection::createClob(short) { return new POraClob(this); }
IResultSet* POraConnection::createResultSet(int columnSlots) { return new POraResultSet(this, columnSlots); }

bool POraConnection::isDBCataloged(long returnCode) { return returnCode != 12154; }

void POraConnection::catalogDatabase(void*) {
    // The Oracle client is configured by hand, never by the program.
    TQLogMessageInserts inserts;
    inserts.insert(" tnsnames.ora ");
    // The exception puts the insert into the text, once; the substitution
    // ends the text with the blank that closes the added words.
    TQString text = TQString(PClsEnv::gantryMsg(706)) + " need to manually configure the client";
    vloRaise<TQUsageError>(text, 706, PThrowSite{"KYT::POraConnection::catalogDatabase"}, inserts, 0,
                           "");
}

void POraConnection::setIsolationLevel(unsigned int) {}
void POraConnection::setAccessMode(unsigned int) {}

void POraConnection::handleStatus(int status, OCIError* errorHandle) {
    if (status == OCI_SUCCESS) return;
    OraText message[ERROR_TEXT_SIZE] = {0};
    sb4 code = 0;
    if (errorHandle) {
        _oci.OCIErrorGet(errorHandle, 1, nullptr, &code, message, sizeof message, OCI_HTYPE_ERROR);
    } else if (_env) {
        _oci.OCIErrorGet(_env, 1, nullptr, &code, message, sizeof message, OCI_HTYPE_ENV);
    }
    // Success with information is raised like any other status: a client
    // warning, a value cut on fetch among them, must not pass unseen.
    const char* fetched = reinterpret_cast<const char*>(message);
    char line[96];
    std::snprintf(line, sizeof line, "+ void POraConnection::handleStatus(sword %d , OCIError* errhp)", status);
    _trace(line);
    TQString text;
    if (status == OCI_INVALID_HANDLE) text = TQString("Error - OCI_INVALID_HANDLE\n") + fetched;
    else if (status == OCI_NO_DATA) text = TQString("Error - OCI_NODATA\n") + fetched;
    else text = fetched;
    throwException(code, nullptr, text);
}

void POraConnection::throwException(int errorCode, const char* sqlState, const char* text) {
    raiseDriverError(ERRORS, errorCode, sqlState, text,
                     PThrowSite{"POraConnection", "KYT::POraConnection::throwException", __LINE__});
}

}  // namespace KYT

// Entry points of the plug-in.
extern "C" VLO_EXPORT KYT::IConnection* createObject(const char* dbName, const char* connectString) {
    return new KYT::POraConnection(dbName, connectString);
}

extern "C" VLO_EXPORT void createObjectWithConfig() {}
