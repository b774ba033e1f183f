#pragma once
// One result set of a Tabra statement: column bindings and the fetch. It
// uses the statement's handle without owning it, so it is closed or deleted
// before its statement, or detached with it when the connection closes.
#include <vector>

#include "KYTDriver.h"
#include "PTabraClient.h"
#include "PDriverDependent.h"

namespace KYT {

class PTabraCallableStatement;
class PTabraConnection;

class PTabraResultSet : public IResultSet, public PDriverDependent {
public:
    static constexpr int DEFAULT_SLOTS = 1012;

    explicit PTabraResultSet(int columnSlots);
    ~PTabraResultSet() override;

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

    // Attaches the result set to a statement; `current` when the statement
    // handle is positioned on this result set's result already.
    void _attach(PTabraCallableStatement* statement, SQLHSTMT handle, bool current);
    // Forgets the statement handle, which the statement frees.
    void _detach() override;

private:
    PTabraResultSet(const PTabraResultSet&) = delete;
    PTabraResultSet& operator=(const PTabraResultSet&) = delete;

    void _check(SQLRETURN rc);
    void _checkAttached(const char* function) const;
    void _checkColumn(unsigned int column);
    void _bindColumn(unsigned int column, SQLSMALLINT cType, void* buffer, SQLLEN capacity, const SQLLEN* start);
    const PTabraClient& _cli() const;

    SQLHSTMT _hstmt;
    PTabraCallableStatement* _statement;
    PTabraConnection* _connection;   // of the statement attached last
    bool _detached;
    SQLLEN* _slots;
    int _slotCount;
    bool _current;
    bool _moved;
    // Fetched lengths of binary columns, copied to the caller's 32-bit
    // variables after each fetch (the client writes 8-byte lengths).
    std::vector<std::pair<unsigned int, unsigned int*>> _byteLengths;
};

}  // namespace KYT
