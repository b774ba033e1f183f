#pragma once
// A statement or stored-procedure call on a Connection, and the large
// objects made for it. A statement made with a call-spec catalogue asks it
// for the driver-specific description of the procedure named by `sql`.
// Large objects register with their statement, which releases their driver
// objects when it goes first: a driver object must not outlive the
// statement whose handle it reads through.
#include "KYTConnection.h"
#include "KYTDriver.h"
#include "TQString.h"
#include "vloexport.h"

namespace KYT {

class Date;
class Time;
class Timestamp;
class ResultSet;
class ResultSetList;
class Blob;
class Clob;
struct StatementRecord;
struct LobRecord;

class VLO_EXPORT Statement {
public:
    Statement(Connection& connection, const char* sql, const CallSpec* spec);
    virtual ~Statement();

    void bindSql(const char* sql, const CallSpec* spec);
    void execute();
    void close();
    void setNull(unsigned int param);

    void bind(unsigned int param, int& value, ParamType type, long* indicator);
    void bind(unsigned int param, unsigned int& value, ParamType type, long* indicator);
    void bind(unsigned int param, long& value, ParamType type, long* indicator);
    void bind(unsigned int param, unsigned long& value, ParamType type, long* indicator);
    void bind(unsigned int param, short& value, ParamType type, long* indicator);
    void bind(unsigned int param, unsigned short& value, ParamType type, long* indicator);
    void bind(unsigned int param, float& value, ParamType type, long* indicator);
    void bind(unsigned int param, double& value, ParamType type, long* indicator);
    void bindChar(unsigned int param, char* buffer, unsigned int length, ParamType type, long* indicator);
    void bindVarchar(unsigned int param, char* buffer, unsigned int length, ParamType type, long* indicator);
    void bindCharA(unsigned int param, char* buffer, unsigned int length, ParamType type, long* indicator);
    void bindVarcharA(unsigned int param, char* buffer, unsigned int length, ParamType type, long* indicator);
    void bindBytes(unsigned int param, char* buffer, unsigned int length, ParamType type, long* indicator);
    void bind(unsigned int param, Date& date, ParamType type, long* indicator);
    void bind(unsigned int param, Timestamp& timestamp, ParamType type, long* indicator);
    void bind(unsigned int param, Blob& lob, ParamType type, long* indicator);
    void bind(unsigned int param, Clob& lob, ParamType type, long* indicator);
    void bind(unsigned int param, ResultSet& resultSet);
    void bind(ResultSetList& list);

    // The `sql` of the constructor or of the last bindSql: for a
    // stored-procedure call, the procedure name.
    const TQString& getName() const;

    StatementRecord* _recordOf() const;

private:
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    void _choose(DBType dbType, const char* sql, const CallSpec* spec, const char*& driverSql,
                 const StatementCallSpec*& driverSpec);

    StatementRecord* _record;
    TQString _name;
};

// The common face of the two large-object fronts.
class VLO_EXPORT Lob {
public:
    virtual unsigned int getChunkSize() const = 0;
    virtual unsigned int length() const = 0;
    virtual int readBuffer(char* buffer, unsigned int offset, unsigned int amount) = 0;
    virtual int writeBuffer(char* buffer, unsigned int bufferSize, unsigned int offset, unsigned int amount) = 0;
    virtual void close() = 0;
    virtual DataType getLobType() = 0;

protected:
    Lob() = default;
    ~Lob() = default;
};

class VLO_EXPORT Clob : public Lob {
public:
    Clob(Statement& statement, short column);
    virtual ~Clob();

    unsigned int getChunkSize() const override;
    unsigned int length() const override;
    int readBuffer(char* buffer, unsigned int offset, unsigned int amount) override;
    int writeBuffer(char* buffer, unsigned int bufferSize, unsigned int offset, unsigned int amount) override;
    void close() override;
    DataType getLobType() override;

    IClob* _driverLob() const;

private:
    Clob(const Clob&);
    Clob& operator=(const Clob&) = delete;
    IClob* _lob() const;

    LobRecord* _record;
};

class VLO_EXPORT Blob : public Lob {
public:
    Blob(Statement& statement, short column);
    virtual ~Blob();

    unsigned int getChunkSize() const override;
    unsigned int length() const override;
    int readBuffer(char* buffer, unsigned int offset, unsigned int amount) override;
    int writeBuffer(char* buffer, unsigned int bufferSize, unsigned int offset, unsigned int amount) override;
    void close() override;
    DataType getLobType() override;

    IBlob* _driverLob() const;

private:
    Blob(const Blob&) = delete;
    Blob(const Clob&);
    Blob& operator=(const Blob&) = delete;
    IBlob* _lob() const;

    LobRecord* _record;
};

}  // namespace KYT
