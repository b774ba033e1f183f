#pragma once
// The Tabra database driver's connection over the SQL/CLI client: client
// handles, the connect string, connection attributes, transactions, the
// schema path, and the status handling that turns every failing client call
// into an exception of the core library. A database the client does not
// know yet is catalogued through the command processor tabracmd.
#include <cstring>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "KYTDriver.h"
#include "PDriverDependents.h"
#include "PTabraClient.h"
#include "TQString.h"

class tqLog;

namespace KYT {

// What a statement handle holds bound for one parameter number: the
// arguments of the last SQLBindParameter the client took for it. A
// direction of 0 is no binding; kUnknown one that a failed call may have
// left in any state. Compared as its 40 bytes, which have no padding.
struct PTabraBoundParameter {
    static constexpr SQLSMALLINT kUnknown = -1;
    SQLPOINTER value = nullptr;
    SQLLEN* indicator = nullptr;
    SQLULEN columnSize = 0;
    SQLLEN capacity = 0;
    SQLSMALLINT direction = 0;
    SQLSMALLINT cType = 0;
    SQLSMALLINT sqlType = 0;
    SQLSMALLINT unused = 0;

    bool operator==(const PTabraBoundParameter& other) const { return std::memcmp(this, &other, sizeof *this) == 0; }
};
static_assert(sizeof(PTabraBoundParameter) == 4 * 8 + 4 * sizeof(SQLSMALLINT));

// A handle's bindings, by parameter number, and how many numbers are bound.
struct PTabraHandleBindings {
    std::vector<PTabraBoundParameter> params;
    int bound = 0;

    void swap(PTabraHandleBindings& other) noexcept {
        params.swap(other.params);
        std::swap(bound, other.bound);
    }
    void clear() {
        params.clear();
        bound = 0;
    }
};

class PTabraConnection : public IConnection {
public:
    PTabraConnection(const char* dbName, const char* connString);
    ~PTabraConnection() override;

    void setSchema(const char* schema) override;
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

    const char* getSchema();
    // Returns for the success codes 0, 1 and 100; raises for every other.
    void handleStatus(short status, void* statementHandle);
    [[noreturn]] void throwException(long code, const char* sqlState, const char* text);
    // Writes every diagnostic record of the handle to the log.
    void getDiagnosticsInfo(short handleType, long handle);

    // For the statement, result-set and large-object objects of the driver.
    const PTabraClient& _client() const;
    SQLHDBC _connectionHandle() const;
    // Whether a CLOB of a call goes to the database as bytes: PostgreSQL's
    // character values hold no zero byte, and the call's blocks end each
    // text in four of them.
    bool _clobsAsBytes() const { return _postgres; }
    // Whether a statement handle's parameters stay bound as they were bound
    // when it is prepared for another text, as the call interface has it:
    // through PostgreSQL's ODBC driver a call's binary parameters bound for
    // the text before failed, so there every statement binds afresh.
    bool _bindingsOutliveTexts() const { return !_postgres; }
    // The statements, result sets and large objects that use this
    // connection's handles, detached by close and by the destructor.
    PDriverDependents& _dependents() { return _registry; }
    // Statement handles given back with their cursor closed and no column
    // bound while the connection is open, for the next statement:
    // allocating and freeing one for every call cost more than the reset.
    // A handle keeps the parameters it had bound, with what they were
    // (`bound`, by parameter number): a statement binds again only what
    // differs, and sees that none of the earlier ones is left when it runs.
    // `key` is the text the handle ran (or will run), compared by address:
    // a handle of the same text is handed out first, as the client then
    // need not read the text again. Take answers null when none is kept;
    // keep answers false (the caller frees the handle) when the connection
    // keeps enough or is not open. Both hand the bindings over by swapping.
    SQLHSTMT _takeStatement(const char* key, PTabraHandleBindings& bound);
    bool _keepStatement(SQLHSTMT handle, const char* key, PTabraHandleBindings& bound);

    // The text, native code and state of a failing status, read from the
    // handles; split from handleStatus so a statement can read them before
    // it releases its handle.
    struct Failure {
        long code = 0;
        char sqlState[SQL_SQLSTATE_SIZE + 1] = {};
        TQString text;
    };
    Failure _diagnose(short status, void* statementHandle);

private:
    PTabraConnection(const PTabraConnection&) = delete;
    PTabraConnection& operator=(const PTabraConnection&) = delete;

    void initParams(const char* dbName, const char* connString);
    void cleanup();
    void setPreConnectAttrInfo();
    void catalogNode(CatalogInfo* info);
    void catalogDB(CatalogInfo* info);
    void _trace(const char* line);
    void _freeKeptStatements();

    const PTabraClient& _cli;
    SQLHENV _henv;
    SQLHDBC _hdbc;
    bool _autoCommit;
    bool _open;
    bool _postgres = false;
    TQString _dbName;
    TQString _schema;
    tqLog* _log;
    unsigned int _accessMode;
    std::string _catalogLogs;   // the log directory of the cataloguing under way
    PDriverDependents _registry;
    struct KeptStatement {
        SQLHSTMT handle;
        const char* key;
        PTabraHandleBindings bound;
    };
    static constexpr size_t kStatementsKept = 8;
    std::mutex _keptLock;
    std::vector<KeptStatement> _kept;
};

}  // namespace KYT
