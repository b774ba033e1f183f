// Feeds arbitrary statements and parameter values to the SQL/CLI stand-in,
// as a client program would send them: the first byte chooses how many
// parameters are bound and how each row's columns are read back, the next
// bytes give each parameter's C type and value, the rest is the
// statement's text. The statement is prepared, run and its first rows read
// in every C type, on a scratch data source, and rolled back. The reading
// of the text, the conversions of the values both ways and the parsing of
// dates, times and declared types are also asked on their own, where a
// value that reads must write back as it was read.
//
// A statement may fail with the client's or the database's error; nothing
// crashes or hangs.
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "CliSqlText.h"
#include "CliTypes.h"
#include "TabraDataSources.h"
#include "tabracli.h"

namespace {

constexpr SQLSMALLINT kCTypes[] = {SQL_C_CHAR,      SQL_C_LONG,     SQL_C_SHORT,    SQL_C_FLOAT,   SQL_C_DOUBLE,
                                   SQL_C_DATE,      SQL_C_TIME,     SQL_C_TIMESTAMP, SQL_C_TYPE_DATE,
                                   SQL_C_TYPE_TIME, SQL_C_TYPE_TIMESTAMP, SQL_C_DEFAULT, SQL_C_BINARY,
                                   SQL_C_BIT,       SQL_C_TINYINT,  SQL_C_SSHORT,   SQL_C_SLONG,   SQL_C_USHORT,
                                   SQL_C_ULONG,     SQL_C_SBIGINT,  SQL_C_STINYINT, SQL_C_UBIGINT, SQL_C_UTINYINT,
                                   SQL_C_DBCHAR};
constexpr SQLSMALLINT kSqlTypes[] = {SQL_VARCHAR, SQL_CHAR,    SQL_INTEGER, SQL_SMALLINT, SQL_BIGINT, SQL_DECIMAL,
                                     SQL_DOUBLE,  SQL_TYPE_DATE, SQL_TYPE_TIME, SQL_TYPE_TIMESTAMP, SQL_BLOB,
                                     SQL_CLOB,    SQL_VARBINARY};

struct Client {
    std::string folder;
    SQLHENV env = nullptr;
    SQLHDBC dbc = nullptr;
};

Client* client = nullptr;

[[noreturn]] void fault(const char* what) {
    std::fprintf(stderr, "tabracli_statement_fuzz: %s\n", what);
    std::abort();
}

// Texts that would have SQLite run without end, fill memory or write files
// outside the scratch folder (SQLite's own doing, not the client's), which
// no input may use.
bool unbounded(const std::string& text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    for (const char* word :
         {"recursive", "zeroblob", "randomblob", "printf", "format", "replace", "char(", "attach", "vacuum", "pragma"})
        if (lower.find(word) != std::string::npos) return true;
    return false;
}

// The conversions and parsers on their own.
void conversions(const uint8_t* data, size_t size) {
    if (size < 3) return;
    const std::string text(reinterpret_cast<const char*>(data + 3), size - 3);
    using namespace tabracli::detail;
    likeMatch(text.substr(0, text.size() / 2), text.substr(text.size() / 2));
    TypeInfo type;
    parseDeclaredType(std::string(text.c_str()).c_str(), type);
    displaySize(type);
    octetLength(type);
    typeName(type.sqlType);
    DATE_STRUCT d;
    if (parseDate(text, d)) {
        DATE_STRUCT again;
        if (!parseDate(formatDate(d), again) || formatDate(again) != formatDate(d)) fault("a date reads back otherwise");
    }
    TIME_STRUCT t;
    if (parseTime(text, t)) {
        TIME_STRUCT again;
        if (!parseTime(formatTime(t), again) || formatTime(again) != formatTime(t)) fault("a time reads back otherwise");
    }
    TIMESTAMP_STRUCT ts;
    if (parseTimestamp(text, ts)) {
        TIMESTAMP_STRUCT again;
        if (!parseTimestamp(formatTimestamp(ts), again) || formatTimestamp(again) != formatTimestamp(ts))
            fault("a time stamp reads back otherwise");
    }
    utf16ToUtf8(utf8ToUtf16(text));
    utf8ToUtf16(utf16ToUtf8(text));

    // A stored value of each kind into a C buffer of exactly its size.
    Cell cell;
    int64_t number = 0;
    std::memcpy(&number, text.data(), std::min(text.size(), sizeof number));
    switch (data[1] % 4) {
    case 0: cell.kind = SQLITE_INTEGER; cell.i = number; break;
    case 1: cell.kind = SQLITE_FLOAT; std::memcpy(&cell.d, &number, sizeof cell.d); break;
    case 2: cell.kind = SQLITE_TEXT; cell.p = text.data(); cell.n = text.size(); break;
    default: cell.kind = SQLITE_BLOB; cell.p = text.data(); cell.n = text.size(); break;
    }
    const SQLSMALLINT cType = kCTypes[data[2] % (sizeof kCTypes / sizeof kCTypes[0])];
    if (const size_t fixed = fixedSize(cType); fixed > 0) {
        std::vector<char> buffer(fixed);
        writeFixed(cell, cType, buffer.data());
    }
    std::string scratch;
    const std::string_view form = charForm(cell, type, scratch);
    const SQLLEN capacity = data[1] >> 2;
    std::vector<char> buffer(static_cast<size_t>(capacity));
    SQLLEN indicator = 0, consumed = 0;
    writeVariable(form, data[2] >> 6, buffer.data(), capacity, &indicator, data[2] & 2 ? 2 : data[2] & 1, &consumed);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    client = new Client();
    const std::string base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    std::string folder = base + "/tabracli-fuzz-XXXXXX";
    if (mkdtemp(folder.data()) == nullptr) fault("no scratch folder");
    client->folder = folder;
    tabracli::DataSources::setFolder(folder);
    tabracli::DataSources::create({"FUZZDB", "fuzz.sqlite", {{"fuzzer", "fuzz-pw", false}}, true, ""});
    SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &client->env);
    SQLAllocHandle(SQL_HANDLE_DBC, client->env, &client->dbc);
    SQLCHAR connect[] = "DSN=FUZZDB;UID=fuzzer;PWD=fuzz-pw";
    SQLCHAR out[256];
    SQLSMALLINT outLength = 0;
    if (!SQL_SUCCEEDED(SQLDriverConnect(client->dbc, nullptr, connect, SQL_NTS, out, sizeof out, &outLength, 0)))
        fault("cannot connect");
    SQLSetConnectAttr(client->dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0);
    SQLHSTMT s = nullptr;
    SQLAllocHandle(SQL_HANDLE_STMT, client->dbc, &s);
    for (const char* sql : {"CREATE TABLE T1(ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(20), AMOUNT DECIMAL(9,2),"
                            " DAY DATE, AT TIME, STAMP TIMESTAMP, DATA BLOB(1000), NOTE CLOB(1000))",
                            "INSERT INTO T1 VALUES (1, 'first', 12.50, '2024-02-29', '23.59.59',"
                            " '2024-02-29-23.59.59.123456', X'00FF', 'a note')",
                            "INSERT INTO T1 VALUES (2, NULL, -0.01, NULL, NULL, NULL, NULL, NULL)"})
        if (!SQL_SUCCEEDED(SQLExecDirect(s, reinterpret_cast<SQLCHAR*>(const_cast<char*>(sql)), SQL_NTS)))
            fault("cannot make the scratch table");
    SQLFreeHandle(SQL_HANDLE_STMT, s);
    SQLEndTran(SQL_HANDLE_DBC, client->dbc, SQL_COMMIT);
    std::atexit([] {
        SQLDisconnect(client->dbc);
        SQLFreeHandle(SQL_HANDLE_DBC, client->dbc);
        SQLFreeHandle(SQL_HANDLE_ENV, client->env);
        std::error_code ignored;
        std::filesystem::remove_all(client->folder, ignored);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    conversions(data, size);
    // Parameters: a C type, an SQL type and up to 15 bytes of value each.
    const int params = data[0] & 3;
    size_t at = 1;
    struct Param {
        SQLSMALLINT cType, sqlType;
        std::vector<char> value;
        SQLLEN length;
    };
    std::vector<Param> bound;
    for (int i = 0; i < params && at + 2 <= size; ++i) {
        const size_t length = std::min<size_t>(data[at + 1] & 15, size - at - 2);
        Param p{kCTypes[data[at] % (sizeof kCTypes / sizeof kCTypes[0])],
                kSqlTypes[(data[at] >> 5 | (data[at + 1] >> 4) << 3) % (sizeof kSqlTypes / sizeof kSqlTypes[0])],
                {}, static_cast<SQLLEN>(length)};
        // A fixed-size C type reads as many bytes as it has: the buffer is
        // at least that large.
        p.value.assign(data + at + 2, data + at + 2 + length);
        p.value.resize(std::max<size_t>(p.value.size(), 32), '\0');
        if (data[at + 1] & 0x80) p.length = SQL_NULL_DATA;
        else if ((data[at + 1] & 0x40) && p.cType == SQL_C_CHAR) p.length = SQL_NTS;
        at += 2 + length;
        bound.push_back(std::move(p));
    }
    const std::string text(reinterpret_cast<const char*>(data + at), size - at);
    if (unbounded(text)) return 0;

    SQLHSTMT s = nullptr;
    SQLAllocHandle(SQL_HANDLE_STMT, client->dbc, &s);
    if (SQL_SUCCEEDED(SQLPrepare(s, reinterpret_cast<SQLCHAR*>(const_cast<char*>(text.data())),
                                 static_cast<SQLINTEGER>(text.size())))) {
        for (size_t i = 0; i < bound.size(); ++i) {
            Param& p = bound[i];
            SQLBindParameter(s, static_cast<SQLUSMALLINT>(i + 1), SQL_PARAM_INPUT, p.cType, p.sqlType, 20, 2,
                             p.value.data(), static_cast<SQLLEN>(p.value.size()), &p.length);
        }
        if (SQL_SUCCEEDED(SQLExecute(s))) {
            SQLSMALLINT columns = 0;
            SQLNumResultCols(s, &columns);
            for (int row = 0; row < 3 && SQL_SUCCEEDED(SQLFetch(s)); ++row)
                for (SQLUSMALLINT c = 1; c <= columns && c <= 8; ++c) {
                    // Each column in a C type of its own, into a buffer of
                    // exactly the size given.
                    const SQLSMALLINT cType = kCTypes[((data[0] >> 2) + c + row) % (sizeof kCTypes / sizeof kCTypes[0])];
                    const size_t room = (data[0] & 0x80) ? 3 : 64;
                    // SQL_C_DEFAULT takes the column's own C type, which
                    // may be a fixed one: the application gives its room.
                    const size_t fixed = cType == SQL_C_DEFAULT ? 16 : tabracli::detail::fixedSize(cType);
                    std::vector<char> buffer(std::max(room, fixed));
                    SQLLEN indicator = 0;
                    SQLGetData(s, c, cType, buffer.data(), static_cast<SQLLEN>(buffer.size()), &indicator);
                }
        }
    }
    SQLFreeHandle(SQL_HANDLE_STMT, s);
    SQLEndTran(SQL_HANDLE_DBC, client->dbc, SQL_ROLLBACK);
    return 0;
}
