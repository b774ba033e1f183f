#pragma once
// A result set of the Oracle driver: its own statement handle, bound as a
// cursor parameter of a call, and the columns defined on it.
#include <deque>

#include "KYTDriver.h"
#include "PDriverDependent.h"
#include "oci.h"

namespace KYT {

class POraConnection;

class POraResultSet : public IResultSet, public PDriverDependent {
public:
    POraResultSet(POraConnection* connection, int columnSlots);
    ~POraResultSet() override;

    IStatement* getStatement() override;
    bool next() override;
    void close() override;
    void bind(unsigned int column, IClob* lob) override;
    void bind(unsigned int column, IBlob* lob) override;
    void bind(unsigned int column, ITime* time) override;
    void bind(unsigned int column, ITimestamp* ts) override;
    void bind(unsigned int column, IDate* date) override;
    void bind(unsigned int column, char* buffer, unsigned int& length, unsigned int size) override;
    void bind(unsigned int column, char* buffer, unsigned int size) override;
    void bind(unsigned int column, double& value) override;
    void bind(unsigned int column, float& value) override;
    void bind(unsigned int column, unsigned short& value) override;
    void bind(unsigned int column, short& value) override;
    void bind(unsigned int column, unsigned long& value) override;
    void bind(unsigned int column, long& value) override;
    void bind(unsigned int column, unsigned int& value) override;
    void bind(unsigned int column, int& value) override;
    void bindBytes(unsigned int column, char* buffer, unsigned int& length, unsigned int size) override;
    bool isNull(unsigned int column) override;
    short getColumnCount() override;
    void describeColumn(short column, char* name, DataType& type, long& size) override;

    // The cursor the statement binds (SQLT_RSET takes the handle's address).
    OCIStmt** _cursor() { return &_handle; }
    void _setStatement(IStatement* statement) { _statement = statement; }
    // Frees the cursor handle; the result set then has no connection.
    void _detach() override;

    // Column names are copied into the caller's buffer up to this many
    // characters; the main connector passes 33 bytes.
    static constexpr size_t NAME_LIMIT = 32;

private:
    struct DefineRecord {
        sb2 indicator = 0;
        ub2 returnedLength = 0;
        unsigned int* callerLength = nullptr;
        OCIDefine* defineHandle = nullptr;
    };

    POraResultSet(const POraResultSet&) = delete;
    POraResultSet& operator=(const POraResultSet&) = delete;

    void _define(unsigned int column, void* value, sb4 size, ub2 externalType, unsigned int* length);
    void _check(int status);
    void _checkAttached(const char* function) const;

    POraConnection* _conn;   // null once detached
    IStatement* _statement;
    OCIStmt* _handle;
    sb2 _cursorIndicator;
    std::deque<DefineRecord> _defines;   // the client keeps the addresses of the fields
    bool _firstFetch;
    short _columnCount;
};

}  // namespace KYT
