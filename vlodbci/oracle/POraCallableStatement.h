#pragma once
// A statement of the Oracle driver: plain SQL, or a stored-procedure call
// described by a call description. For a call that returns results it
// binds the procedure's cursor parameters itself, hands their result sets
// out one by one and fetches further result sets page by page through the
// description's follow-up procedure.
#include <deque>
#include <vector>

#include "KYTDriver.h"
#include "PDriverDependent.h"
#include "oci.h"

namespace KYT {

class POraConnection;
class POraResultSet;
class POraLob;

class POraCallableStatement : public IStatement, public PDriverDependent {
public:
    POraCallableStatement(POraConnection* connection, const char* sql, const StatementCallSpec* spec);
    ~POraCallableStatement() override;

    IConnection* getConnection() override;
    void bindSql(const char* sql, const StatementCallSpec* spec) override;
    void execute() override;
    IResultSet* getNextResultSet() override;
    void setNull(unsigned int param) override;
    void bind(unsigned int param, IResultSet* resultSet) override;
    void bind(unsigned int param, IClob* lob, ParamType type, long* indicator) override;
    void bind(unsigned int param, IBlob* lob, ParamType type, long* indicator) override;
    void bind(unsigned int param, ITime* time, ParamType type, long* indicator) override;
    void bind(unsigned int param, ITimestamp* ts, ParamType type, long* indicator) override;
    void bind(unsigned int param, IDate* date, ParamType type, long* indicator) override;
    void bind(unsigned int param, double& value, ParamType type, long* indicator) override;
    void bind(unsigned int param, float& value, ParamType type, long* indicator) override;
    void bind(unsigned int param, unsigned long& value, ParamType type, long* indicator) override;
    void bind(unsigned int param, long& value, ParamType type, long* indicator) override;
    void bind(unsigned int param, unsigned short& value, ParamType type, long* indicator) override;
    void bind(unsigned int param, short& value, ParamType type, long* indicator) override;
    void bind(unsigned int param, unsigned int& value, ParamType type, long* indicator) override;
    void bind(unsigned int param, int& value, ParamType type, long* indicator) override;
    void bindChar(unsigned int param, char* buffer, unsigned int length, ParamType type, long* indicator) override;
    void bindVarchar(unsigned int param, char* buffer, unsigned int length, ParamType type, long* indicator) override;
    void bindCharA(unsigned int param, char* buffer, unsigned int length, ParamType type, long* indicator) override;
    void bindVarcharA(unsigned int param, char* buffer, unsigned int length, ParamType type, long* indicator) override;
    void bindBytes(unsigned int param, char* buffer, unsigned int length, ParamType type, long* indicator) override;

    // Frees the statement handle; the statement then has no connection.
    // Its result sets and follow-up statement are detached by themselves.
    void _detach() override;

private:
    // One parameter position. A new record sends NULL.
    struct BindRecord {
        void* value = nullptr;
        sb4 size = 0;
        ub2 externalType = SQLT_CHR;
        DataType dataType = DT_UNKNOWN;
        ParamType paramType = PARAM_IN;
        long* callerIndicator = nullptr;
        sb2 indicator = -1;
        ub2 actualLength = 0;
        OCIBind* bindHandle = nullptr;
        POraLob* lob = nullptr;
    };

    POraCallableStatement(const POraCallableStatement&) = delete;
    POraCallableStatement& operator=(const POraCallableStatement&) = delete;

    void _prepare(const char* sql, const StatementCallSpec* spec, bool constructing);
    BindRecord& _record(unsigned int param);
    void _set(unsigned int param, void* value, sb4 size, ub2 externalType, DataType dataType, ParamType type,
              long* indicator);
    void _deleteResultSets();
    void _check(int status);
    void _checkAttached(const char* function) const;

    POraConnection* _conn;   // null once detached
    const StatementCallSpec* _spec;
    OCIStmt* _handle;
    std::deque<BindRecord> _binds;   // a deque: the client keeps the addresses of the fields
    unsigned int _positionCount;
    const StatementCallSpec* _nextSpec;
    POraCallableStatement* _followUp;
    unsigned int _pageSize;
    unsigned int _followUpBase;
    unsigned int _total;
    unsigned int _delivered;
    unsigned int _handedOut;
    unsigned int _ownCount;
    unsigned int _pageCount;
    int _firstWanted;
    int _lastPage;
    std::vector<POraResultSet*> _resultSets;
};

}  // namespace KYT
