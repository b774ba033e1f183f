#pragma once
// Stored procedures of the stand-in. The database has no procedures of its
// own: a CALL statement goes to a handler registered here by name (tests and
// fixtures play the server's part). The handler sees every parameter exactly
// as the caller bound it, writes output values into the caller's buffers,
// may return any number of result sets, and reports a failure by throwing
// ProcedureError. A test may switch on the record of calls to assert what
// was sent.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tabracli.h"

struct sqlite3;

namespace tabracli {

enum class DatabaseKind { tabra, oracle };

// One parameter as bound by the caller. Accessors read the input value the
// way the client would; setters write an output value within the bound
// capacity and set the caller's length/indicator.
struct TABRACLI_API ProcedureParam {
    int number = 0;
    SQLSMALLINT direction = SQL_PARAM_INPUT;
    SQLSMALLINT cType = SQL_C_CHAR;
    SQLSMALLINT sqlType = SQL_VARCHAR;
    SQLULEN columnSize = 0;
    SQLSMALLINT decimalDigits = 0;
    void* buffer = nullptr;
    SQLLEN capacity = 0;
    SQLLEN* lengthOrIndicator = nullptr;

    bool isInput() const;
    bool isOutput() const;
    // Asked for nearly every parameter a procedure reads: inline.
    bool isNull() const { return !buffer || (lengthOrIndicator && *lengthOrIndicator == SQL_NULL_DATA); }
    std::string bytes() const;     // character and binary values (CHAR, BINARY, DBCHAR)
    // The same bytes where the caller's buffer holds them (character and
    // binary values), read in place; other values are written into
    // `scratch` and viewed there. Valid while the buffer and `scratch` are.
    std::string_view bytesIn(std::string& scratch) const;
    long long integer() const;     // integer C types; text is parsed
    double real() const;

    void setBytes(std::string_view value);
    void setInteger(long long value);
    void setReal(double value);
    void setNull();
};

struct TABRACLI_API ResultValue {
    enum Kind { null, integer, real, text, bytes } kind = null;
    long long i = 0;
    double d = 0;
    std::string s;
    static ResultValue ofInteger(long long v);
    static ResultValue ofReal(double v);
    static ResultValue ofText(std::string v);
    static ResultValue ofBytes(std::string v);
};

struct ResultColumn {
    std::string name;
    SQLSMALLINT sqlType = SQL_VARCHAR;
    SQLULEN size = 254;
    SQLSMALLINT scale = 0;
    SQLSMALLINT nullable = SQL_NULLABLE;
};

struct ResultRows {
    std::vector<ResultColumn> columns;
    std::vector<std::vector<ResultValue>> rows;
};

// The rows of a result set the caller has finished with, kept by the thread
// that let it go for the next rows a procedure of the thread answers: that
// one takes them here and writes its values over theirs, each text into the
// room one left, instead of making every row and text again. The rows
// taken still hold an earlier answer: each one used is written whole and
// those past the answer are dropped. The set taken is the smallest of at
// least `rows` rows, else the largest; empty when the thread keeps none.
TABRACLI_API std::vector<std::vector<ResultValue>> takeKeptRows(size_t rows);

struct TABRACLI_API ProcedureError {
    int nativeError;
    std::string sqlState;
    std::string message;
};

// What a procedure library keeps for one connection between its calls (its
// prepared statements, what it has learnt of the schema). The connection
// owns it and destroys it before it closes the database, so nothing it holds
// outlives the database handle; every rollback of the connection, however
// it comes (a client's, an error's), is told to it, since the work undone
// may have made tables the library remembers. rolledBack runs inside the
// rollback: it may only note that, never use the database.
class TABRACLI_API ConnectionState {
public:
    virtual ~ConnectionState();
    virtual void rolledBack() {}
};

// A connection's kept states, by the key each library chose.
using ConnectionStates = std::map<const void*, std::unique_ptr<ConnectionState>>;

class TABRACLI_API ProcedureCall {
public:
    std::string name;              // upper case, without schema
    DatabaseKind kind = DatabaseKind::tabra;
    std::string alias;             // data source of the session
    std::string user;
    std::string schema;            // the session's default schema
    std::string path;              // the session's SQL path ("SET PATH = ..."), empty when never set
    sqlite3* db = nullptr;         // the session's connection, inside its transaction
    ConnectionStates* states = nullptr;   // the connection's kept states; null where the caller keeps none
    // The state one library last found for this call in `states`, with the
    // map and the handle it was found for: a procedure asks for it a
    // hundred times. Only that library sets or reads it.
    struct FoundState {
        const ConnectionStates* states = nullptr;
        const sqlite3* db = nullptr;
        ConnectionState* state = nullptr;
    } found;
    std::vector<ProcedureParam> params;   // in argument order; number = position
    std::vector<ResultRows> results;

    // 1-based; throws std::out_of_range. Asked a score of times a call:
    // inline, its refusal out of the way.
    ProcedureParam& param(int number) {
        if (number < 1 || size_t(number) > params.size()) [[unlikely]] _noParameter(number);
        return params[size_t(number - 1)];
    }
    void addResultSet(ResultRows rows);
    // Runs a query on the session's connection now and returns its rows as a
    // result set, typed from the declared column types.
    void addResultSet(const std::string& select);

private:
    [[noreturn, gnu::cold]] void _noParameter(int number) const;
};

using ProcedureHandler = std::function<void(ProcedureCall&)>;

struct RecordedParam {
    int number = 0;
    SQLSMALLINT direction = 0;
    SQLSMALLINT cType = 0;
    SQLSMALLINT sqlType = 0;
    SQLULEN columnSize = 0;
    SQLLEN capacity = 0;
    bool inputNull = false;
    std::string input;       // the value sent (input and in/out parameters), as bytes() reads it
    bool outputNull = false;
    std::string output;      // the value written back (output and in/out parameters)
};

struct CallRecord {
    std::string name;
    std::string alias;
    std::string user;
    std::string path;
    std::vector<RecordedParam> params;
    bool failed = false;
};

// The record of `call` as it goes out; input values are copied only while
// `recording` (a test records calls).
TABRACLI_API CallRecord recordOf(const ProcedureCall& call, bool recording);

// The record of calls is for tests: it is off until a test switches it on,
// keeps at most kRecordLimit calls (the newest), and never keeps the input
// or output of a parameter that a procedure's server declared a credential
// (withhold): those record as empty.

class TABRACLI_API Procedures {
public:
    // A handler added while a procedure library registers belongs to that
    // library: a session finds it only when its data source names the
    // library. Handlers added otherwise (tests, fixtures) answer everywhere.
    static void add(const std::string& name, ProcedureHandler handler);
    static void remove(const std::string& name);
    static void clear();                       // handlers and records
    // Any handler of the name, whoever added it.
    static bool find(const std::string& name, ProcedureHandler& handler);
    // The handler a session of a data source naming `library` ("" for none)
    // may call.
    static bool find(const std::string& name, const std::string& library, ProcedureHandler& handler);
    // The same handler, shared with the registry rather than copied (what
    // it captured is not copied a call); nullptr for none.
    static std::shared_ptr<const ProcedureHandler> handlerOf(const std::string& name, const std::string& library);
    // While a library's registration entry runs: the library its handlers
    // belong to ("" afterwards).
    static void registering(const std::string& library);
    // Opens a procedure library by name (lib<name>.so beside this client,
    // else through the search path) and lets it register its handlers again;
    // false with the loader's text when it cannot. Every client of the
    // registry (SQL/CLI and OCI) loads a data source's library this way.
    static bool loadLibrary(const std::string& library, std::string& error);

    static constexpr size_t kRecordLimit = 10000;

    static std::vector<CallRecord> calls();
    static void clearCalls();
    static void record(CallRecord record);
    static void setRecording(bool on);
    static bool recording();
    // Parameters (by number) of the procedure `name` that carry a password or
    // a session token; "*" names every procedure.
    static void withhold(const std::string& name, std::vector<int> params);
    static bool withheld(const std::string& name, int param);
};

}  // namespace tabracli
