#pragma once
// The Oracle driver's connection: an OCI environment with its error, server,
// service-context and session handles, attached to the database at
// construction and given a user session by open. It makes the statements,
// result sets, large objects and date/time values of the driver, which
// report every failing OCI status through its handleStatus.
#include <string>
#include <vector>

#include "KYTDriver.h"
#include "PDriverDependents.h"
#include "POraClient.h"
#include "TQString.h"

class tqLog;

namespace KYT {

class POraCallableStatement;
class POraResultSet;
class POraLob;
class POraTimestamp;

class POraConnection : public IConnection {
public:
    POraConnection(const char* dbName, const char* connectString);
    ~POraConnection() override;

    void setSchema(const char* schemaName) override;
    DBType getDBType() override;
    void open(const char* userName, const char* password, const char* newPassword) override;
    void close() override;
    bool isOpen() override;
    void commit() override;
    void rollback() override;
    void setAutoCommit(bool autoCommit) override;
    bool getAutoCommit() const override;
    IStatement* createStatement(const char* sql, const StatementCallSpec* spec) override;
    ITimestamp* createTimestamp() override;
    IDate* createDate() override;
    ITime* createTime() override;
    IBlob* createBlob(short column) override;
    IClob* createClob(short column) override;
    IResultSet* createResultSet(int columnSlots) override;
    bool isDBCataloged(long returnCode) override;
    void catalogDatabase(void* catalogInfo) override;
    void setIsolationLevel(unsigned int level) override;
    void setAccessMode(unsigned int mode) override;

    // Ends and begins the session again once 2000 temporary large objects
    // were made on it, so that the database frees their space.
    void checkToFreeLobs();
    [[noreturn]] void throwException(int errorCode, const char* sqlState, const char* text);

    // For the driver's own objects.
    const POraClient& _client() const { return _oci; }
    OCIEnv* _environment() const { return _env; }
    OCIError* _errorHandle() const { return _err; }
    OCISvcCtx* _serviceContext() const { return _svc; }
    int& _temporaryLobCount() { return _tempLobs; }
    // The statements, result sets, large objects and timestamps made from
    // this connection's environment, detached by close and by the
    // destructor.
    PDriverDependents& _dependents() { return _registry; }

    static constexpr int FREE_LOBS_THRESHOLD = 2000;
    static constexpr int LOB_LIMIT = 15000;

private:
    friend class POraCallableStatement;
    friend class POraResultSet;
    friend class POraLob;
    friend class POraTimestamp;

    POraConnection() = delete;
    POraConnection(const POraConnection&) = delete;
    POraConnection& operator=(const POraConnection&) = delete;

    void handleStatus(int status, OCIError* errorHandle);
    void cleanup();
    void _endSession();
    void _trace(const char* line);
    void _forgetPassword();

    const POraClient& _oci;
    OCIEnv* _env;
    OCIError* _err;
    OCIServer* _srv;
    OCISvcCtx* _svc;
    OCISession* _session;
    bool _attached;
    bool _open;
    bool _autoCommit;
    ub4 _sessionMode;
    tqLog* _log;
    TQString _userName;
    std::string _password;   // for the reconnect of checkToFreeLobs; wiped when replaced
    TQString _schema;        // the last schema set, set again after a reconnect
    int _tempLobs;
    PDriverDependents _registry;
};

}  // namespace KYT
