#include "KYTStatement.h"

#include <cstring>

#include "KYTDateTime.h"
#include "KYTResultSet.h"
#include "PKeptRooms.h"
#include "PKeptRoomsOperators.h"
#include "PThrow.h"

namespace KYT {

// Made and freed for every call a connector makes, as a statement's record
// is (one for each large object the call binds): their rooms are kept on
// the thread.
struct LobRecord {
    VLO_KEPT_ROOMS_OPERATORS

    IBlob* blob = nullptr;        // one of the two driver objects, null once released
    IClob* clob = nullptr;
    DataType type = DT_BLOB;
    StatementRecord* statement = nullptr;

    void release() {
        delete blob;
        delete clob;
        blob = nullptr;
        clob = nullptr;
    }
};

// Its first slots for large objects lie within it: a call binds two, and
// a list of its own was taken from the heap and freed for every statement.
struct StatementRecord {
    VLO_KEPT_ROOMS_OPERATORS

    static constexpr int kFirstSlots = 4;
    IStatement* statement = nullptr;
    int capacity = kFirstSlots;
    LobRecord** lobs = firstSlots;
    LobRecord* firstSlots[kFirstSlots] = {};

    StatementRecord() = default;
    StatementRecord(const StatementRecord&) = delete;
    StatementRecord& operator=(const StatementRecord&) = delete;

    void add(LobRecord* lob) {
        for (int i = 0; i < capacity; ++i)
            if (!lobs[i]) {
                lobs[i] = lob;
                return;
            }
        LobRecord** grown = new LobRecord*[capacity * 2];
        for (int i = 0; i < capacity; ++i) grown[i] = lobs[i];
        grown[capacity] = lob;
        for (int i = capacity + 1; i < capacity * 2; ++i) grown[i] = nullptr;
        if (lobs != firstSlots) delete[] lobs;
        lobs = grown;
        capacity *= 2;
    }
    void remove(LobRecord* lob) {
        for (int i = 0; i < capacity; ++i)
            if (lobs[i] == lob) lobs[i] = nullptr;
    }
};

using KeptLobRecords = PKeptRooms<sizeof(LobRecord), 16>;
using KeptStatementRecords = PKeptRooms<sizeof(StatementRecord), 8>;

VLO_KEPT_ROOMS_DEFINE(LobRecord, KeptLobRecords)
VLO_KEPT_ROOMS_DEFINE(StatementRecord, KeptStatementRecords)

namespace {

[[noreturn]] void released(const char* function) {
    // The statement that made the object is gone, or the connection was
    // closed, and with it the driver object: only deletion is left.
    throwUsageError(341, function);
}

// The driver connection is asked for through the driver statement each
// time: a closed connection has detached the statement, and a disconnected
// one no longer exists.
IConnection* connectionOf(const StatementRecord* record, const char* function) {
    IConnection* connection = record->statement->getConnection();
    if (!connection) released(function);
    return connection;
}

}  // namespace

// ---------------------------------------------------------------- Statement

namespace {

// The name is set in place: the text's assignment hands back a copy of it,
// made and freed with every call a connector makes.
void setName(TQString& name, const char* sql) {
    if (sql == nullptr) sql = "";
    name.SetString(sql, std::strlen(sql));
}

}  // namespace

Statement::Statement(Connection& connection, const char* sql, const CallSpec* spec) : _record(nullptr) {
    setName(_name, sql);
    IConnection* driver = connection._requireDriver("KYT::Statement::Statement");
    const char* driverSql = nullptr;
    const StatementCallSpec* driverSpec = nullptr;
    _choose(connection.getDBType(), sql, spec, driverSql, driverSpec);
    IStatement* statement = driver->createStatement(driverSql, driverSpec);
    StatementRecord* record = new StatementRecord();
    record->statement = statement;
    _record = record;
}

Statement::~Statement() {
    for (int i = 0; i < _record->capacity; ++i) {
        LobRecord* lob = _record->lobs[i];
        if (!lob) continue;
        lob->release();
        lob->statement = nullptr;
        _record->lobs[i] = nullptr;
    }
    if (_record->lobs != _record->firstSlots) delete[] _record->lobs;
    delete _record->statement;
    delete _record;
}

void Statement::_choose(DBType dbType, const char* sql, const CallSpec* spec, const char*& driverSql,
                        const StatementCallSpec*& driverSpec) {
    if (spec) {
        driverSql = nullptr;
        driverSpec = spec->getStatementCallSpec(dbType, sql);
    } else {
        driverSql = sql;
        driverSpec = nullptr;
    }
}

void Statement::bindSql(const char* sql, const CallSpec* spec) {
    setName(_name, sql);
    const char* driverSql = nullptr;
    const StatementCallSpec* driverSpec = nullptr;
    _choose(connectionOf(_record, "KYT::Statement::bindSql")->getDBType(), sql, spec, driverSql, driverSpec);
    _record->statement->bindSql(driverSql, driverSpec);
}

void Statement::execute() { _record->statement->execute(); }
void Statement::close() {}
void Statement::setNull(unsigned int param) { _record->statement->setNull(param); }

void Statement::bind(unsigned int param, int& value, ParamType type, long* indicator) {
    _record->statement->bind(param, value, type, indicator);
}
void Statement::bind(unsigned int param, unsigned int& value, ParamType type, long* indicator) {
    _record->statement->bind(param, value, type, indicator);
}
void Statement::bind(unsigned int param, long& value, ParamType type, long* indicator) {
    _record->statement->bind(param, value, type, indicator);
}
void Statement::bind(unsigned int param, unsigned long& value, ParamType type, long* indicator) {
    _record->statement->bind(param, value, type, indicator);
}
void Statement::bind(unsigned int param, short& value, ParamType type, long* indicator) {
    _record->statement->bind(param, value, type, indicator);
}
void Statement::bind(unsigned int param, unsigned short& value, ParamType type, long* indicator) {
    _record->statement->bind(param, value, type, indicator);
}
void Statement::bind(unsigned int param, float& value, ParamType type, long* indicator) {
    _record->statement->bind(param, value, type, indicator);
}
void Statement::bind(unsigned int param, double& value, ParamType type, long* indicator) {
    _record->statement->bind(param, value, type, indicator);
}
void Statement::bindChar(unsigned int param, char* buffer, unsigned int length, ParamType type, long* indicator) {
    _record->statement->bindChar(param, buffer, length, type, indicator);
}
void Statement::bindVarchar(unsigned int param, char* buffer, unsigned int length, ParamType type,
                            long* indicator) {
    _record->statement->bindVarchar(param, buffer, length, type, indicator);
}
void Statement::bindCharA(unsigned int param, char* buffer, unsigned int length, ParamType type, long* indicator) {
    _record->statement->bindCharA(param, buffer, length, type, indicator);
}
void Statement::bindVarcharA(unsigned int param, char* buffer, unsigned int length, ParamType type,
                             long* indicator) {
    _record->statement->bindVarcharA(param, buffer, length, type, indicator);
}
void Statement::bindBytes(unsigned int param, char* buffer, unsigned int length, ParamType type, long* indicator) {
    _record->statement->bindBytes(param, buffer, length, type, indicator);
}
void Statement::bind(unsigned int param, Date& date, ParamType type, long* indicator) {
    _record->statement->bind(param, date._driverDate(), type, indicator);
}
void Statement::bind(unsigned int param, Timestamp& timestamp, ParamType type, long* indicator) {
    _record->statement->bind(param, timestamp._driverTimestamp(), type, indicator);
}
void Statement::bind(unsigned int param, Blob& lob, ParamType type, long* indicator) {
    _record->statement->bind(param, lob._driverLob(), type, indicator);
}
void Statement::bind(unsigned int param, Clob& lob, ParamType type, long* indicator) {
    _record->statement->bind(param, lob._driverLob(), type, indicator);
}
void Statement::bind(unsigned int param, ResultSet& resultSet) {
    IResultSet* driver = connectionOf(_record, "KYT::Statement::bind")->createResultSet(resultSet._columnSlots());
    resultSet._attach(driver);
    _record->statement->bind(param, driver);
}
void Statement::bind(ResultSetList& list) { list._attach(_record->statement); }

const TQString& Statement::getName() const { return _name; }
StatementRecord* Statement::_recordOf() const { return _record; }

// ---------------------------------------------------------------- large objects

namespace {

LobRecord* registerLob(Statement& statement, IBlob* blob, IClob* clob, DataType type) {
    StatementRecord* owner = statement._recordOf();
    LobRecord* record = new LobRecord();
    record->blob = blob;
    record->clob = clob;
    record->type = type;
    record->statement = owner;
    owner->add(record);
    return record;
}

void unregisterLob(LobRecord* record) {
    if (record->statement) record->statement->remove(record);
    record->release();
    delete record;
}

}  // namespace

Clob::Clob(Statement& statement, short column) : _record(nullptr) {
    IClob* driver = connectionOf(statement._recordOf(), "KYT::Clob::Clob")->createClob(column);
    _record = registerLob(statement, nullptr, driver, DT_CLOB);
}
Clob::~Clob() { unregisterLob(_record); }

IClob* Clob::_lob() const {
    if (!_record->clob) released("KYT::Clob");
    return _record->clob;
}
IClob* Clob::_driverLob() const { return _lob(); }
unsigned int Clob::getChunkSize() const { return _lob()->getChunkSize(); }
unsigned int Clob::length() const { return _lob()->length(); }
int Clob::readBuffer(char* buffer, unsigned int offset, unsigned int amount) {
    return _lob()->readBuffer(buffer, offset, amount);
}
int Clob::writeBuffer(char* buffer, unsigned int bufferSize, unsigned int offset, unsigned int amount) {
    return _lob()->writeBuffer(buffer, bufferSize, offset, amount);
}
void Clob::close() { _lob()->close(); }
DataType Clob::getLobType() { return DT_CLOB; }

Blob::Blob(Statement& statement, short column) : _record(nullptr) {
    IBlob* driver = connectionOf(statement._recordOf(), "KYT::Blob::Blob")->createBlob(column);
    _record = registerLob(statement, driver, nullptr, DT_BLOB);
}
Blob::~Blob() { unregisterLob(_record); }

IBlob* Blob::_lob() const {
    if (!_record->blob) released("KYT::Blob");
    return _record->blob;
}
IBlob* Blob::_driverLob() const { return _lob(); }
unsigned int Blob::getChunkSize() const { return _lob()->getChunkSize(); }
unsigned int Blob::length() const { return _lob()->length(); }
int Blob::readBuffer(char* buffer, unsigned int offset, unsigned int amount) {
    return _lob()->readBuffer(buffer, offset, amount);
}
int Blob::writeBuffer(char* buffer, unsigned int bufferSize, unsigned int offset, unsigned int amount) {
    return _lob()->writeBuffer(buffer, bufferSize, offset, amount);
}
void Blob::close() { _lob()->close(); }
DataType Blob::getLobType() { return DT_BLOB; }

}  // namespace KYT
