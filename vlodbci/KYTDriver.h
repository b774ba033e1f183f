/*
 * Declares the abstract classes and plain types through which the call interface drives a database
 * plug-in. Control starts at the factory entry point, which gives an IConnection; that makes the
 * statements, result sets, large objects and date and time values. Variables and value objects are
 * then bound to a statement or result set. Procedure calls are described separately by
 * StatementCallSpec, which a CallSpec looks up by database kind and name.
 */
#pragma once
// The contract between the database call interface and its driver plug-ins.
// Objects cross the plug-in boundary only as these abstract classes, so the
// order of the virtual operations is binding: a driver built against another
// order would call the wrong operations. The classes hold no data.
#include <cstdint>

#include "TQString.h"
#include "vloexport.h"

namespace KYT {

// The fixed underlying type gives both sides of the boundary the same size. It also makes any
// 32-bit value representable, so a kind such as 7 can arrive and has to be checked; the Connection
// constructor refuses it with 303.
enum DBType : int32_t { DB_TABRA = 0, DB_ORACLE = 1 };

enum ParamType : int32_t { PARAM_IN = 0, PARAM_OUT = 1, PARAM_INOUT = 2 };

// The numbers are written out because separately built plug-ins exchange them through
// describeColumn: renumbering an entry would make an older plug-in report the wrong type.
enum DataType : int32_t {
    DT_UNKNOWN = 0,
    DT_NUMBER = 1,
    DT_INT = 2,
    DT_UINT = 3,
    DT_SHORT = 4,
    DT_USHORT = 5,
    DT_LONG = 6,
    DT_ULONG = 7,
    DT_FLOAT = 8,
    DT_DOUBLE = 9,
    DT_DECIMAL = 10,
    DT_CHAR = 11,
    DT_VARCHAR = 12,
    DT_BYTES = 13,
    DT_DATE = 14,
    DT_TIME = 15,
    DT_TIMESTAMP = 16,
    DT_BLOB = 17,
    DT_CLOB = 18,
    DT_RESULTSET = 19
};

// A server-list entry in the form a driver needs to make a database known to
// its database client.
struct VLO_EXPORT CatalogInfo {
    TQString schemaName;
    TQString serverName;
    int serverAuthentication = 0;
    int remote = 0;
    TQString hostName;
    // Text rather than a number, for example "50000".
    TQString port;
    TQString remoteDatabase;
    // Ends up in a tabracmd command, so the Tabra driver refuses a value that could end the
    // command: "N1; rm -rf /" raises a usage error before anything runs.
    TQString nodeName;
    // Decides which commands the Tabra driver runs: "QOR" adds a dcs command and catalogues with
    // DCS authentication, four recorded commands in all, while "LINUX" gives three.
    TQString osType;
};

class IStatement;
class IResultSet;
class IBlob;
class IClob;
class IDate;
class ITime;
class ITimestamp;
class StatementCallSpec;

class VLO_EXPORT IConnection {
public:
    // The front deletes driver objects through these base classes, so the destructor must be
    // virtual for the plug-in's own cleanup to run.
    virtual ~IConnection();
    virtual void setSchema(const char* schemaName) = 0;
    virtual DBType getDBType() = 0;
    // Failure is reported by exception, as there is no result to test. Connection::reopen passes a
    // null newPassword to log in without changing the password.
    virtual void open(const char* userName, const char* password, const char* newPassword) = 0;
    virtual void close() = 0;
    virtual bool isOpen() = 0;
    virtual void commit() = 0;
    virtual void rollback() = 0;
    virtual void setAutoCommit(bool autoCommit) = 0;
    virtual bool getAutoCommit() const = 0;
    virtual IStatement* createStatement(const char* sql, const StatementCallSpec* spec) = 0;
    // The caller owns the object it gets: KYT::Timestamp deletes it in its destructor, and Date
    // and Time do the same with theirs.
    virtual ITimestamp* createTimestamp() = 0;
    virtual IDate* createDate() = 0;
    virtual ITime* createTime() = 0;
    virtual IBlob* createBlob(short column) = 0;
    virtual IClob* createClob(short column) = 0;
    virtual IResultSet* createResultSet(int columnSlots) = 0;
    // Takes the error code of a failed open. When the answer is false, the database can be made
    // known with catalogDatabase and the open tried again.
    virtual bool isDBCataloged(long returnCode) = 0;
    // The argument is the address of a CatalogInfo; being untyped, a wrong pointer is not caught
    // by the compiler.
    virtual void catalogDatabase(void* catalogInfo) = 0;
    // The Tabra driver takes levels 0 to 3. Level 4 is refused with error 394, carrying code 0 and
    // an empty state.
    virtual void setIsolationLevel(unsigned int level) = 0;
    virtual void setAccessMode(unsigned int mode) = 0;
};

class VLO_EXPORT IStatement {
public:
    virtual ~IStatement();
    virtual IConnection* getConnection() = 0;
    virtual void bindSql(const char* sql, const StatementCallSpec* spec) = 0;
    virtual void execute() = 0;
    virtual IResultSet* getNextResultSet() = 0;
    virtual void setNull(unsigned int param) = 0;
    virtual void bind(unsigned int param, IResultSet* resultSet) = 0;
    virtual void bind(unsigned int param, IClob* lob, ParamType type, long* indicator) = 0;
    virtual void bind(unsigned int param, IBlob* lob, ParamType type, long* indicator) = 0;
    virtual void bind(unsigned int param, ITime* time, ParamType type, long* indicator) = 0;
    virtual void bind(unsigned int param, ITimestamp* ts, ParamType type, long* indicator) = 0;
    virtual void bind(unsigned int param, IDate* date, ParamType type, long* indicator) = 0;
    // The type of the variable selects the overload, and each overload is a separate virtual
    // operation. Swapping two of these lines would still compile, yet a plug-in built earlier
    // would treat a double as a float.
    virtual void bind(unsigned int param, double& value, ParamType type, long* indicator) = 0;
    virtual void bind(unsigned int param, float& value, ParamType type, long* indicator) = 0;
    virtual void bind(unsigned int param, unsigned long& value, ParamType type, long* indicator) = 0;
    virtual void bind(unsigned int param, long& value, ParamType type, long* indicator) = 0;
    virtual void bind(unsigned int param, unsigned short& value, ParamType type, long* indicator) = 0;
    virtual void bind(unsigned int param, short& value, ParamType type, long* indicator) = 0;
    virtual void bind(unsigned int param, unsigned int& value, ParamType type, long* indicator) = 0;
    virtual void bind(unsigned int param, int& value, ParamType type, long* indicator) = 0;
    // The character and byte forms share one parameter list, so overloading could not tell them
    // apart; the name alone carries the difference.
    virtual void bindChar(unsigned int param, char* buffer, unsigned int length, ParamType type,
                          long* indicator) = 0;
    virtual void bindVarchar(unsigned int param, char* buffer, unsigned int length, ParamType type,
                             long* indicator) = 0;
    virtual void bindCharA(unsigned int param, char* buffer, unsigned int length, ParamType type,
                           long* indicator) = 0;
    virtual void bindVarcharA(unsigned int param, char* buffer, unsigned int length, ParamType type,
                              long* indicator) = 0;
    virtual void bindBytes(unsigned int param, char* buffer, unsigned int length, ParamType type,
                           long* indicator) = 0;
};

class VLO_EXPORT IResultSet {
public:
    virtual ~IResultSet();
    virtual IStatement* getStatement() = 0;
    // Columns are bound before this is called, and it fills the bound variables, which must
    // therefore still exist. In the isolation test n is -1 when bound to column 1 and holds the
    // row count, 0, after next answers true.
    virtual bool next() = 0;
    virtual void close() = 0;
    virtual void bind(unsigned int column, IClob* lob) = 0;
    virtual void bind(unsigned int column, IBlob* lob) = 0;
    virtual void bind(unsigned int column, ITime* time) = 0;
    virtual void bind(unsigned int column, ITimestamp* ts) = 0;
    virtual void bind(unsigned int column, IDate* date) = 0;
    virtual void bind(unsigned int column, char* buffer, unsigned int& length, unsigned int size) = 0;
    virtual void bind(unsigned int column, char* buffer, unsigned int size) = 0;
    virtual void bind(unsigned int column, double& value) = 0;
    virtual void bind(unsigned int column, float& value) = 0;
    virtual void bind(unsigned int column, unsigned short& value) = 0;
    virtual void bind(unsigned int column, short& value) = 0;
    virtual void bind(unsigned int column, unsigned long& value) = 0;
    virtual void bind(unsigned int column, long& value) = 0;
    virtual void bind(unsigned int column, unsigned int& value) = 0;
    virtual void bind(unsigned int column, int& value) = 0;
    // Has the same parameters as the character form with a length, hence its own name.
    virtual void bindBytes(unsigned int column, char* buffer, unsigned int& length, unsigned int size) = 0;
    virtual bool isNull(unsigned int column) = 0;
    virtual short getColumnCount() = 0;
    // No size is passed for name, so the caller must provide room for the longest column name the
    // driver can deliver.
    virtual void describeColumn(short column, char* name, DataType& type, long& size) = 0;
};

// Binary and character large objects: two classes with the same operations.
class VLO_EXPORT IBlob {
public:
    virtual ~IBlob();
    virtual unsigned int getChunkSize() const = 0;
    virtual unsigned int length() const = 0;
    // There is no separate buffer size here, unlike in writeBuffer, so the buffer must have room
    // for the amount asked for.
    virtual int readBuffer(char* buffer, unsigned int offset, unsigned int amount) = 0;
    virtual int writeBuffer(char* buffer, unsigned int bufferSize, unsigned int offset, unsigned int amount) = 0;
    virtual void close() = 0;
};

// Kept as a type of its own, so that the bind overloads can tell character objects from binary
// ones.
class VLO_EXPORT IClob {
public:
    virtual ~IClob();
    virtual unsigned int getChunkSize() const = 0;
    virtual unsigned int length() const = 0;
    virtual int readBuffer(char* buffer, unsigned int offset, unsigned int amount) = 0;
    virtual int writeBuffer(char* buffer, unsigned int bufferSize, unsigned int offset, unsigned int amount) = 0;
    virtual void close() = 0;
};

class VLO_EXPORT IDate {
public:
    virtual ~IDate();
    virtual void setDate(int year, unsigned int month, unsigned int day, unsigned int hour, unsigned int minute,
                         unsigned int second) = 0;
    // A date carries a time of day as well, which is what Date::getTimeString prints.
    virtual void getDate(int& year, unsigned int& month, unsigned int& day, unsigned int& hour,
                         unsigned int& minute, unsigned int& second) = 0;
};

class VLO_EXPORT ITime {
public:
    virtual ~ITime();
    virtual void setTime(unsigned int hour, unsigned int minute, unsigned int second) = 0;
    virtual void getTime(unsigned int& hour, unsigned int& minute, unsigned int& second) = 0;
};

class VLO_EXPORT ITimestamp {
public:
    virtual ~ITimestamp();
    // `fraction` in microseconds.
    virtual void getTimestamp(int& year, unsigned int& month, unsigned int& day, unsigned int& hour,
                              unsigned int& minute, unsigned int& second, unsigned int& fraction) = 0;
};

// The description of one stored-procedure call on one database kind.
class VLO_EXPORT StatementCallSpec {
public:
    virtual ~StatementCallSpec();
    virtual const char* getCallText() const = 0;
    virtual int getParamCount() const = 0;
    // Nonzero when one more output parameter follows the ordinary ones: the
    // number of result sets the call delivers.
    virtual int hasExtraParam() const = 0;
    virtual int getCursorParamCount() const = 0;
    virtual bool returnsResult() const = 0;
    // Links descriptions into a chain, so one procedure can have more than one.
    virtual const StatementCallSpec* getNextSpec() const = 0;
};

// Hands out the description of a procedure for a database kind.
class VLO_EXPORT CallSpec {
public:
    virtual ~CallSpec();
    // The kind is part of the lookup because the call text and parameter counts belong to one
    // database kind.
    virtual const StatementCallSpec* getStatementCallSpec(DBType dbType, const char* procedureName) const = 0;
};

}  // namespace KYT

// Entry points of a driver plug-in, exported by name with C linkage.
extern "C" {
// The front casts the looked-up address to this type, so the compiler cannot notice a plug-in with
// other parameters; both sides must be kept in step by hand. The call makes the connection object,
// while logging in is left to open.
typedef KYT::IConnection* (*KYTCreateObjectFn)(const char* dbName, const char* connectString);
typedef void (*KYTCreateObjectWithConfigFn)();
}
