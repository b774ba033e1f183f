/*
 * Emulates the CLI's locators, file bindings and procedure result sets over a client's ODBC
 * functions. `install` keeps the client's own functions in `raw` and puts the functions here in
 * their place; these record bindings and attributes per statement handle, call `raw` and finish
 * the work themselves. Large objects are read after a row is fetched and sent just before an
 * execution, and the bytes behind locators stay in one table shared by all statements. A recursive
 * lock guards the shared tables. A failure found here is kept for the error functions until it is
 * read or the next fetch or execution clears it.
 */
#include "PCliEmulation.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <strings.h>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "PCliDialect.h"
#include "PTabraClient.h"

namespace {

// The client's own functions, for the emulations to call.
PTabraClient raw;

// Decides whether a binding is emulated: a locator goes into the statement's own tables, other C
// types go on to the client.
bool isLocator(SQLSMALLINT cType) {
    return cType == SQL_C_BLOB_LOCATOR || cType == SQL_C_CLOB_LOCATOR || cType == SQL_C_DBCLOB_LOCATOR;
}

// The ODBC codes for the CLI's large-object and graphic types.
SQLSMALLINT odbcSqlType(SQLSMALLINT sqlType) {
    // The double-byte types become binary ones, so that their bytes pass through without character
    // conversion; `odbcCType` does the same for the caller's buffers.
    switch (sqlType) {
        case SQL_BLOB: return SQL_LONGVARBINARY;
        case SQL_CLOB: return SQL_LONGVARCHAR;
        case SQL_DBCLOB:
        case SQL_LONGVARGRAPHIC: return SQL_LONGVARBINARY;
        case SQL_GRAPHIC: return SQL_BINARY;
        case SQL_VARGRAPHIC: return SQL_VARBINARY;
        default: return sqlType;
    }
}

// A binary value is sent as a variable-length binary one: a long binary
// parameter is taken by some drivers for their own large-object kind,
// which the column need not be.
SQLSMALLINT odbcParamType(SQLSMALLINT sqlType) {
    // BLOB, DBCLOB and LONGVARGRAPHIC reach SQL_VARBINARY here by way of SQL_LONGVARBINARY. A CLOB
    // stays SQL_LONGVARCHAR, which `bindLobParams` relies on to choose the C type.
    SQLSMALLINT odbc = odbcSqlType(sqlType);
    return odbc == SQL_LONGVARBINARY ? SQLSMALLINT(SQL_VARBINARY) : odbc;
}

SQLSMALLINT odbcCType(SQLSMALLINT cType) { return cType == SQL_C_DBCHAR ? SQLSMALLINT(SQL_C_BINARY) : cType; }

// Long columns as the connectors know them: large objects.
SQLSMALLINT cliSqlType(SQLLEN sqlType) {
    // The way back is not exact: a DBCLOB goes out as SQL_LONGVARBINARY, and that code comes back
    // as SQL_BLOB.
    switch (sqlType) {
        case SQL_LONGVARBINARY: return SQL_BLOB;
        case SQL_LONGVARCHAR:
        case SQL_WLONGVARCHAR: return SQL_CLOB;
        default: return SQLSMALLINT(sqlType);
    }
}

// An ordinary column binding as the caller made it, kept so that `fetchBlock` can move it from row
// to row and `fixScales` can find the text. The buffers belong to the caller and must outlive the
// binding.
struct ColumnBind {
    SQLSMALLINT cType = 0;
    char* buffer = nullptr;
    SQLLEN capacity = 0;
    SQLLEN* indicator = nullptr;
};

// A large-object column, left unbound at the client: `fillLobColumns` fills the caller's buffers
// after the fetch. `locatorType` tells which of the pointers are in use.
struct LobColumn {
    SQLSMALLINT locatorType = 0;   // 0 for a file column
    char* buffer = nullptr;        // the locator, or the file name
    SQLLEN capacity = 0;
    SQLLEN* indicator = nullptr;   // of a locator
    SQLSMALLINT* nameLength = nullptr;
    SQLUINTEGER* options = nullptr;
    SQLINTEGER* length = nullptr;
    SQLINTEGER* fileIndicator = nullptr;
};

// A locator or file parameter. The caller's pointers are read when the statement runs, so the
// value may change between executions. The client is given the addresses of `bytes` and `sent`, so
// the record must stay in place until the execution is over.
struct LobParam {
    SQLSMALLINT sqlType = 0;
    SQLINTEGER* locator = nullptr;   // null for a file parameter
    SQLLEN* indicator = nullptr;
    SQLCHAR* fileName = nullptr;
    SQLSMALLINT* nameLength = nullptr;
    SQLINTEGER* fileIndicator = nullptr;
    std::string bytes;   // what is sent, kept until the next execution
    SQLLEN sent = 0;
};

// `state` must hold five characters, because `ownDiagnostic` copies six bytes from it, terminator
// included.
struct Diagnostic {
    std::string state;
    std::string text;
};

// What the emulation knows of one statement handle. The attributes mirror what the caller set at
// the client and start at the ODBC defaults, one row bound by column. The maps are ordered by
// column number, so large objects are read from left to right, as drivers may demand of
// SQLGetData.
struct Statement {
    std::map<SQLUSMALLINT, ColumnBind> columns;
    std::map<SQLUSMALLINT, LobColumn> lobColumns;
    std::map<SQLUSMALLINT, LobParam> lobParams;
    SQLULEN arraySize = 1;
    SQLULEN bindType = SQL_BIND_BY_COLUMN;
    SQLUSMALLINT* rowStatus = nullptr;
    SQLULEN* rowsFetched = nullptr;
    // The ids that this statement's fetches created. The statement owns them: closing or freeing
    // it removes them from the shared table.
    std::vector<SQLINTEGER> locators;
    // The scale of decimal columns whose driver hands their values out as
    // numbers of its own (without trailing zeros).
    std::map<SQLUSMALLINT, int> decimalScales;
    // The cursors of a procedure's result sets still to be read, in order;
    // none for a set the procedure left without one (an empty set).
    std::vector<std::optional<std::string>> cursors;
    // On a set the procedure left without a cursor: no rows and no
    // columns, answered here without asking the server.
    bool atEmptySet = false;
};

// The bytes behind a locator, held whole in memory. `type` is the C type of the binding and
// decides whether lengths and positions count bytes or two-byte characters.
struct Locator {
    std::string bytes;
    SQLSMALLINT type = 0;
};

// Recursive: a failure met while the lock is held (writing a bound file)
// is recorded under it.
std::recursive_mutex lock;
// Keyed by the driver's handle value. A record is erased before the client frees the handle, since
// a driver may hand the same value out again.
std::unordered_map<void*, Statement> statements;
std::unordered_map<SQLINTEGER, Locator> locators;
std::unordered_map<void*, Diagnostic> diagnostics;
// The connection of each statement, for the catalogue questions the
// emulation asks itself.
std::unordered_map<void*, void*> connections;
SQLINTEGER lastLocator = 0;

// Keeps a failure of the emulation for the statement, replacing an earlier one, and returns
// SQL_ERROR so that callers can pass the result straight on.
SQLRETURN fail(void* stmt, const char* state, std::string text) {
    std::lock_guard<std::recursive_mutex> guard(lock);
    diagnostics[stmt] = Diagnostic{state, std::move(text)};
    return SQL_ERROR;
}

// An id the caller still holds is unknown after this, and using it gives state 0F001.
void releaseLocators(Statement& s) {
    for (SQLINTEGER id : s.locators) locators.erase(id);
    s.locators.clear();
}

// The statement's record, made on first use. Callers hold the lock.
Statement& statementOf(void* stmt) { return statements[stmt]; }

// Looks the statement up without creating a record for it, unlike `statementOf`.
bool atEmptySet(void* stmt) {
    std::lock_guard<std::recursive_mutex> guard(lock);
    auto found = statements.find(stmt);
    return found != statements.end() && found->second.atEmptySet;
}

SQLRETURN noSuchColumn(void* stmt, SQLUSMALLINT column) {
    return fail(stmt, "07009", "The column " + std::to_string(column) + " is not in the result set.");
}

// A whole column value of the current row through SQLGetData, in pieces:
// text as text, for a driver whose text values as binary ones are not the
// same bytes; each piece of text then ends with a terminator.
SQLRETURN readWhole(void* stmt, SQLUSMALLINT column, SQLSMALLINT cType, std::string& bytes, bool& null) {
    bytes.clear();
    null = false;
    char piece[32768];
    // One byte of a text piece is the terminator: 32768 bytes hold 32767 characters, while a
    // binary piece fills all of them.
    const SQLLEN room = cType == SQL_C_CHAR ? SQLLEN(sizeof piece) - 1 : SQLLEN(sizeof piece);
    for (;;) {
        SQLLEN got = 0;
        SQLRETURN rc = raw.SQLGetData(stmt, column, cType, piece, sizeof piece, &got);
        if (rc == SQL_NO_DATA) return SQL_SUCCESS;
        if (!SQL_SUCCEEDED(rc)) return rc;
        if (got == SQL_NULL_DATA) {
            null = true;
            return SQL_SUCCESS;
        }
        // The driver reports the length left before it copied this piece, or SQL_NO_TOTAL. For
        // 70000 binary bytes the calls report 70000, 37232 and 4464, and 32768, 32768 and 4464
        // bytes are appended.
        size_t n = size_t(got == SQL_NO_TOTAL || got > room ? room : got);
        bytes.append(piece, n);
        // Plain success means that this piece was the last; a cut value comes with
        // SQL_SUCCESS_WITH_INFO and goes round again.
        if (rc == SQL_SUCCESS) return SQL_SUCCESS;
    }
}

std::string fileNameOf(const char* buffer, const SQLSMALLINT* length, SQLLEN capacity) {
    // A length of zero or more is taken as it is. A negative one such as SQL_NTS, or none, means a
    // terminated name, looked for within the capacity, or within 256 bytes when no capacity is
    // given.
    if (length && *length >= 0) return std::string(buffer, size_t(*length));
    return std::string(buffer, strnlen(buffer, size_t(capacity > 0 ? capacity : 256)));
}

SQLRETURN writeFile(void* stmt, const std::string& name, SQLUINTEGER options, const std::string& bytes) {
    // With SQL_FILE_CREATE the `x` makes the open fail when the file exists, so nothing is
    // replaced. Options other than create and append overwrite.
    const char* mode = options == SQL_FILE_APPEND ? "ab" : options == SQL_FILE_CREATE ? "wbx" : "wb";
    std::FILE* file = std::fopen(name.c_str(), mode);
    if (!file) return fail(stmt, "HY000", "The file " + name + " cannot be opened for writing.");
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // Buffered bytes can fail to reach the file as late as the close, so its result counts too.
    // `fclose` stands first in the expression, so the file is closed even after a failed write.
    written = std::fclose(file) == 0 && written;
    return written ? SQL_SUCCESS : fail(stmt, "HY000", "The file " + name + " cannot be written.");
}

SQLRETURN readFile(void* stmt, const std::string& name, std::string& bytes) {
    std::FILE* file = std::fopen(name.c_str(), "rb");
    if (!file) return fail(stmt, "HY000", "The file " + name + " cannot be opened for reading.");
    bytes.clear();
    char piece[32768];
    size_t n;
    while ((n = std::fread(piece, 1, sizeof piece, file)) > 0) bytes.append(piece, n);
    // The loop ends alike at the end of the file and on an error; the stream has to be asked which
    // it was before it is closed.
    bool read = !std::ferror(file);
    std::fclose(file);
    return read ? SQL_SUCCESS : fail(stmt, "HY000", "The file " + name + " cannot be read.");
}

// The large-object columns of the row just fetched, into row `row` of the
// caller's arrays.
SQLRETURN fillLobColumns(void* stmt, Statement& s, SQLULEN row) {
    // These columns have no buffer at the client, so their values are fetched from the current row
    // through SQLGetData.
    for (auto& [column, lob] : s.lobColumns) {
        std::string bytes;
        bool null = false;
        // Text is asked for only with CLOB locators; BLOB and DBCLOB locators and files get the
        // bytes in binary form.
        const bool text = lob.locatorType == SQL_C_CLOB_LOCATOR;
        SQLRETURN rc = readWhole(stmt, column, text ? SQL_C_CHAR : SQL_C_BINARY, bytes, null);
        if (!SQL_SUCCEEDED(rc)) return rc;
        if (lob.locatorType) {
            // Bound by column, the ids lie one after another. Bound by row, `bindType` is the size
            // of the caller's row structure: with 64 bytes, the id for `row` 2 lies 128 bytes on.
            size_t stride = s.bindType == SQL_BIND_BY_COLUMN ? sizeof(SQLINTEGER) : s.bindType;
            size_t indicatorStride = s.bindType == SQL_BIND_BY_COLUMN ? sizeof(SQLLEN) : s.bindType;
            auto* value = reinterpret_cast<SQLINTEGER*>(lob.buffer + row * stride);
            auto* indicator = lob.indicator
                                  ? reinterpret_cast<SQLLEN*>(reinterpret_cast<char*>(lob.indicator) + row * indicatorStride)
                                  : nullptr;
            // Zero stands for a null value, and `bindLobParams` sends a zero locator as null
            // again.
            if (null) {
                *value = 0;
                if (indicator) *indicator = SQL_NULL_DATA;
                continue;
            }
            // Ids count up over all statements, starting at 1.
            SQLINTEGER id = ++lastLocator;
            if (id <= 0) id = lastLocator = 1;
            // The bytes move into the shared table and live until the statement is closed or
            // freed, not just until the next fetch.
            locators[id] = Locator{std::move(bytes), lob.locatorType};
            s.locators.push_back(id);
            *value = id;
            if (indicator) *indicator = sizeof(SQLINTEGER);
        } else {
            if (null) {
                if (lob.length) *lob.length = 0;
                if (lob.fileIndicator) *lob.fileIndicator = SQL_NULL_DATA;
                continue;
            }
            // The name is read from the caller's buffer at this moment, so the caller can name
            // another file before each fetch.
            std::string name = fileNameOf(lob.buffer, lob.nameLength, lob.capacity);
            rc = writeFile(stmt, name, lob.options ? *lob.options : SQL_FILE_OVERWRITE, bytes);
            if (!SQL_SUCCEEDED(rc)) return rc;
            if (lob.length) *lob.length = SQLINTEGER(bytes.size());
            if (lob.fileIndicator) *lob.fileIndicator = SQLINTEGER(bytes.size());
        }
    }
    return SQL_SUCCESS;
}

// A decimal value as text with the column's scale: "6100.5" of a column
// with two decimals becomes "6100.50", "6500" becomes "6500.00". A text in
// any other form is left as it is.
void withScale(char* text, SQLLEN* indicator, SQLLEN capacity, int scale) {
    if (!text || (indicator && *indicator < 0)) return;
    size_t length = strnlen(text, size_t(capacity));
    // A text without a terminator inside its buffer may have been cut, and zeros added to it could
    // change the value.
    if (length == 0 || length >= size_t(capacity)) return;
    const char* point = static_cast<const char*>(std::memchr(text, '.', length));
    for (size_t i = 0; i < length; ++i)
        if (!(text[i] == '-' || text[i] == '.' || (text[i] >= '0' && text[i] <= '9'))) return;
    size_t decimals = point ? length - size_t(point - text) - 1 : 0;
    if (decimals >= size_t(scale)) return;
    // For `6100.5` at scale 2 this is 6 + 0 + 2 - 1 = 7, for `6500` it is 4 + 1 + 2 - 0 = 7. The
    // buffer needs one byte more for the terminator, or the text stays as it is.
    size_t grown = length + (point ? 0 : 1) + size_t(scale) - decimals;
    if (grown >= size_t(capacity)) return;
    if (!point) text[length++] = '.';
    while (length < grown) text[length++] = '0';
    text[length] = 0;
    if (indicator) *indicator = SQLLEN(length);
}

// Pads, in the caller's buffers, the decimal columns that `describeCol` noted, where they are
// bound as text. `rows` must be the number of rows really fetched, since the cells past them hold
// nothing of this fetch.
void fixScales(Statement& s, SQLULEN rows) {
    for (const auto& [column, scale] : s.decimalScales) {
        auto bound = s.columns.find(column);
        if (bound == s.columns.end() || bound->second.cType != SQL_C_CHAR) continue;
        const ColumnBind& b = bound->second;
        bool byColumn = s.bindType == SQL_BIND_BY_COLUMN;
        for (SQLULEN row = 0; row < rows; ++row) {
            // Bound by column, a text cell takes the bound capacity; bound by row, the value and
            // its indicator both step by the size of the row structure.
            SQLLEN stride = byColumn ? b.capacity : SQLLEN(s.bindType);
            SQLLEN indicatorStride = byColumn ? SQLLEN(sizeof(SQLLEN)) : SQLLEN(s.bindType);
            auto* indicator = b.indicator ? reinterpret_cast<SQLLEN*>(reinterpret_cast<char*>(b.indicator) +
                                                                      SQLLEN(row) * indicatorStride)
                                          : nullptr;
            withScale(b.buffer ? b.buffer + SQLLEN(row) * stride : nullptr, indicator, b.capacity, scale);
        }
    }
}

// A block fetch with large-object columns: one row at a time, each into its
// place in the caller's arrays; the client's own block settings come back
// afterwards.
SQLRETURN fetchBlock(void* stmt, Statement& s) {
    // The client writes its count and status into these locals while the block is put together,
    // and the caller's own are filled from here. The client must let go of both before this
    // function returns.
    SQLULEN fetched = 0;
    SQLUSMALLINT status = 0;
    raw.SQLSetStmtAttr(stmt, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(SQLULEN(1)), 0);
    raw.SQLSetStmtAttr(stmt, SQL_ATTR_ROWS_FETCHED_PTR, &fetched, 0);
    raw.SQLSetStmtAttr(stmt, SQL_ATTR_ROW_STATUS_PTR, &status, 0);
    SQLRETURN outcome = SQL_SUCCESS;
    SQLULEN row = 0;
    for (; row < s.arraySize; ++row) {
        // Each column is bound to its cell for this row, because the client now writes a single
        // row per fetch. A column of capacity 20, bound by column, goes to byte 60 for `row` 3.
        for (auto& [column, bind] : s.columns) {
            bool byColumn = s.bindType == SQL_BIND_BY_COLUMN;
            SQLLEN stride = byColumn ? bind.capacity : SQLLEN(s.bindType);
            SQLLEN indicatorStride = byColumn ? SQLLEN(sizeof(SQLLEN)) : SQLLEN(s.bindType);
            raw.SQLBindCol(stmt, column, bind.cType, bind.buffer ? bind.buffer + SQLLEN(row) * stride : nullptr,
                           bind.capacity,
                           bind.indicator ? reinterpret_cast<SQLLEN*>(reinterpret_cast<char*>(bind.indicator) +
                                                                      SQLLEN(row) * indicatorStride)
                                          : nullptr);
        }
        SQLRETURN rc = raw.SQLFetch(stmt);
        // The end of the data after some rows is no failure; the block is just shorter.
        if (rc == SQL_NO_DATA) break;
        if (SQL_SUCCEEDED(rc)) rc = fillLobColumns(stmt, s, row);
        // A failed row ends the block. It is not counted, and its status becomes SQL_ROW_NOROW
        // with those after it.
        if (!SQL_SUCCEEDED(rc)) {
            outcome = rc;
            break;
        }
        if (rc == SQL_SUCCESS_WITH_INFO) outcome = rc;
        if (s.rowStatus) s.rowStatus[row] = rc == SQL_SUCCESS ? SQL_ROW_SUCCESS : SQL_ROW_SUCCESS_WITH_INFO;
    }
    for (SQLULEN rest = row; s.rowStatus && rest < s.arraySize; ++rest) s.rowStatus[rest] = SQL_ROW_NOROW;
    if (s.rowsFetched) *s.rowsFetched = row;
    // The bindings point at the last row tried and go back to the start of the caller's arrays.
    for (auto& [column, bind] : s.columns)
        raw.SQLBindCol(stmt, column, bind.cType, bind.buffer, bind.capacity, bind.indicator);
    // Restoring the attributes also takes the addresses of `fetched` and `status` away from the
    // client.
    raw.SQLSetStmtAttr(stmt, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(s.arraySize), 0);
    raw.SQLSetStmtAttr(stmt, SQL_ATTR_ROWS_FETCHED_PTR, s.rowsFetched, 0);
    raw.SQLSetStmtAttr(stmt, SQL_ATTR_ROW_STATUS_PTR, s.rowStatus, 0);
    // Only a block without any row is the end of the set: 3 rows out of 10 still count as success.
    if (SQL_SUCCEEDED(outcome) && row == 0) return SQL_NO_DATA;
    return outcome;
}

// The common path of both fetch functions, where `next` is the client's own fetch. An empty set is
// answered here; a statement with nothing to add is passed on; decimal texts are padded after the
// fetch; and large objects are read after the row, or row by row for a block.
SQLRETURN fetch(SQLHSTMT stmt, SQLRETURN (*next)(SQLHSTMT, void*), void* argument) {
    std::unique_lock<std::recursive_mutex> guard(lock);
    diagnostics.erase(stmt);
    auto found = statements.find(stmt);
    if (found != statements.end() && found->second.atEmptySet) {
        Statement& s = found->second;
        // The count and the statuses are set as at the end of data, so the caller sees nothing
        // left over from an earlier set.
        if (s.rowsFetched) *s.rowsFetched = 0;
        for (SQLULEN row = 0; s.rowStatus && row < s.arraySize; ++row) s.rowStatus[row] = SQL_ROW_NOROW;
        return SQL_NO_DATA;
    }
    if (found == statements.end() || (found->second.lobColumns.empty() && found->second.decimalScales.empty())) {
        // With nothing to add, the client is called without the lock, so a slow fetch does not
        // hold up other statements.
        guard.unlock();
        return next(stmt, argument);
    }
    Statement& s = found->second;
    if (s.lobColumns.empty()) {
        SQLRETURN rc = next(stmt, argument);
        // The count comes from the caller's rows-fetched variable; for a single row, or without
        // that variable, one row is padded.
        if (SQL_SUCCEEDED(rc)) fixScales(s, s.arraySize > 1 && s.rowsFetched ? *s.rowsFetched : 1);
        return rc;
    }
    if (s.arraySize > 1) {
        SQLRETURN rc = fetchBlock(stmt, s);
        if (SQL_SUCCEEDED(rc)) fixScales(s, s.rowsFetched ? *s.rowsFetched : 1);
        return rc;
    }
    // For a single row the client's bindings already point at the right places, so its own fetch
    // serves.
    SQLRETURN rc = next(stmt, argument);
    if (!SQL_SUCCEEDED(rc)) return rc;
    SQLRETURN filled = fillLobColumns(stmt, s, 0);
    if (SQL_SUCCEEDED(filled)) fixScales(s, 1);
    // The client's code is returned when the filling worked, so its SQL_SUCCESS_WITH_INFO is not
    // lost.
    return SQL_SUCCEEDED(filled) ? rc : filled;
}

// The locator and file parameters, bound to the client as the bytes they
// stand for just before the statement runs.
SQLRETURN bindLobParams(void* stmt) {
    std::unique_lock<std::recursive_mutex> guard(lock);
    diagnostics.erase(stmt);
    auto found = statements.find(stmt);
    if (found == statements.end()) return SQL_SUCCESS;
    for (auto& [number, p] : found->second.lobParams) {
        bool null = false;
        if (p.locator) {
            // A zero locator is what a null column was given, so it is sent as null even without
            // an indicator.
            null = *p.locator == 0 || (p.indicator && *p.indicator == SQL_NULL_DATA);
            if (!null) {
                auto locator = locators.find(*p.locator);
                if (locator == locators.end()) {
                    guard.unlock();
                    return fail(stmt, "0F001", "The locator " + std::to_string(*p.locator) + " is not valid.");
                }
                // A copy, so that releasing the locator does not touch the bytes the client has
                // been given.
                p.bytes = locator->second.bytes;
            }
        } else {
            null = p.fileIndicator && *p.fileIndicator == SQL_NULL_DATA;
            if (!null) {
                std::string name = fileNameOf(reinterpret_cast<const char*>(p.fileName), p.nameLength, 256);
                guard.unlock();
                SQLRETURN rc = readFile(stmt, name, p.bytes);
                guard.lock();
                if (!SQL_SUCCEEDED(rc)) return rc;
            }
        }
        p.sent = null ? SQL_NULL_DATA : SQLLEN(p.bytes.size());
        SQLSMALLINT sqlType = odbcParamType(p.sqlType);
        SQLSMALLINT cType = sqlType == SQL_LONGVARCHAR ? SQL_C_CHAR : SQL_C_BINARY;
        // The client keeps these addresses and reads them at the execution, so they point into the
        // statement's record and not at locals. An empty value is described with size 1, since
        // drivers may refuse a size of zero.
        SQLRETURN rc = raw.SQLBindParameter(stmt, number, SQL_PARAM_INPUT, cType, sqlType,
                                            p.bytes.empty() ? 1 : p.bytes.size(), 0, p.bytes.data(),
                                            SQLLEN(p.bytes.size()), &p.sent);
        if (!SQL_SUCCEEDED(rc)) return rc;
    }
    return SQL_SUCCESS;
}

// --- the emulating entry points ---------------------------------------------------------------

SQLRETURN allocHandle(SQLSMALLINT type, SQLHANDLE input, SQLHANDLE* output) {
    SQLRETURN rc = raw.SQLAllocHandle(type, input, output);
    if (type == SQL_HANDLE_STMT && SQL_SUCCEEDED(rc) && output) {
        std::lock_guard<std::recursive_mutex> guard(lock);
        // `declaredType` needs the connection to open a statement of its own.
        connections[*output] = input;
    }
    if (type == SQL_HANDLE_ENV && SQL_SUCCEEDED(rc) && output && raw.SQLSetEnvAttr) {
        // ODBC wants its version set before a connection is allocated from the environment, so it
        // is done as part of the allocation.
        SQLRETURN set = raw.SQLSetEnvAttr(*output, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
        // An environment that cannot be set is of no use: it is not left
        // to the caller, who would not free what it was told failed.
        if (!SQL_SUCCEEDED(set)) {
            raw.SQLFreeHandle(SQL_HANDLE_ENV, *output);
            *output = SQL_NULL_HANDLE;
            return set;
        }
    }
    return rc;
}

// Drops what is kept for a statement, its locators included, before the client frees it; other
// handle types go straight to the client.
SQLRETURN freeHandle(SQLSMALLINT type, SQLHANDLE handle) {
    if (type == SQL_HANDLE_STMT) {
        std::lock_guard<std::recursive_mutex> guard(lock);
        if (auto found = statements.find(handle); found != statements.end()) {
            releaseLocators(found->second);
            statements.erase(found);
        }
        diagnostics.erase(handle);
        connections.erase(handle);
    }
    return raw.SQLFreeHandle(type, handle);
}

SQLRETURN freeStmt(SQLHSTMT stmt, SQLUSMALLINT option) {
    {
        std::lock_guard<std::recursive_mutex> guard(lock);
        if (auto found = statements.find(stmt); found != statements.end()) {
            Statement& s = found->second;
            // Closing ends the result set but keeps the bindings, so the statement can run again
            // without binding anew. Locators, scales and waiting cursors belong to the result sets
            // and go with them.
            if (option == SQL_CLOSE || option == SQL_DROP)
                releaseLocators(s), s.decimalScales.clear(), s.cursors.clear(), s.atEmptySet = false;
            if (option == SQL_UNBIND) s.columns.clear(), s.lobColumns.clear();
            if (option == SQL_RESET_PARAMS) s.lobParams.clear();
            // Comes last, because `s` refers into the record that is erased here.
            if (option == SQL_DROP) statements.erase(found), connections.erase(stmt);
        }
    }
    return raw.SQLFreeStmt(stmt, option);
}

SQLRETURN bindCol(SQLHSTMT stmt, SQLUSMALLINT column, SQLSMALLINT cType, SQLPOINTER buffer, SQLLEN capacity,
                  SQLLEN* indicator) {
    {
        std::lock_guard<std::recursive_mutex> guard(lock);
        Statement& s = statementOf(stmt);
        // The column leaves both tables first, so that it is either an ordinary column or a large
        // object and not both.
        s.lobColumns.erase(column);
        s.columns.erase(column);
        if (isLocator(cType) && buffer) {
            s.lobColumns[column] = LobColumn{cType, static_cast<char*>(buffer), capacity, indicator};
            // Clears any earlier binding at the client, which must not write into the caller's
            // locator buffer.
            return raw.SQLBindCol(stmt, column, SQL_C_BINARY, nullptr, 0, nullptr);
        }
        // A call with neither buffer nor indicator unbinds the column, so no record is made.
        if (buffer || indicator)
            s.columns[column] = ColumnBind{odbcCType(cType), static_cast<char*>(buffer), capacity, indicator};
    }
    return raw.SQLBindCol(stmt, column, odbcCType(cType), buffer, capacity, indicator);
}

SQLRETURN bindParameter(SQLHSTMT stmt, SQLUSMALLINT number, SQLSMALLINT direction, SQLSMALLINT cType,
                        SQLSMALLINT sqlType, SQLULEN size, SQLSMALLINT digits, SQLPOINTER value, SQLLEN capacity,
                        SQLLEN* indicator) {
    {
        std::lock_guard<std::recursive_mutex> guard(lock);
        Statement& s = statementOf(stmt);
        // An older locator or file binding has to go, or `bindLobParams` would bind it over the
        // new one at the next execution.
        s.lobParams.erase(number);
        if (isLocator(cType)) {
            LobParam p;
            p.sqlType = sqlType;
            p.locator = static_cast<SQLINTEGER*>(value);
            p.indicator = indicator;
            s.lobParams[number] = std::move(p);
            // Nothing goes to the client yet: the locator's bytes are bound when the statement
            // runs.
            return SQL_SUCCESS;
        }
    }
    // When the type is mapped to another, the size is worked out anew: an indicator of 5000 gives
    // 5000; without a positive indicator the capacity counts, and failing that 1. The indicator is
    // thus read during this call already.
    SQLSMALLINT odbcType = odbcParamType(sqlType);
    // A large object's size is its length, whatever the caller's capacity.
    if (odbcType != sqlType)
        size = indicator && *indicator > 0 ? SQLULEN(*indicator) : capacity > 0 ? SQLULEN(capacity) : 1;
    return raw.SQLBindParameter(stmt, number, direction, odbcCType(cType), odbcType, size, digits, value, capacity,
                                indicator);
}

SQLRETURN setStmtAttr(SQLHSTMT stmt, SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER length) {
    // The client goes first, so that the record holds only values it accepted.
    SQLRETURN rc = raw.SQLSetStmtAttr(stmt, attribute, value, length);
    if (!SQL_SUCCEEDED(rc)) return rc;
    std::lock_guard<std::recursive_mutex> guard(lock);
    Statement& s = statementOf(stmt);
    // These are the attributes `fetch` and `fetchBlock` need to find the rows in the caller's
    // arrays and to restore the client's settings.
    switch (attribute) {
        case SQL_ATTR_ROW_ARRAY_SIZE: s.arraySize = SQLULEN(reinterpret_cast<uintptr_t>(value)); break;
        case SQL_ATTR_ROW_BIND_TYPE: s.bindType = SQLULEN(reinterpret_cast<uintptr_t>(value)); break;
        case SQL_ATTR_ROW_STATUS_PTR: s.rowStatus = static_cast<SQLUSMALLINT*>(value); break;
        case SQL_ATTR_ROWS_FETCHED_PTR: s.rowsFetched = static_cast<SQLULEN*>(value); break;
        default: break;
    }
    return rc;
}

// A new execution answers result sets of its own.
void forgetCursors(SQLHSTMT stmt) {
    std::lock_guard<std::recursive_mutex> guard(lock);
    Statement& s = statementOf(stmt);
    s.cursors.clear();
    s.atEmptySet = false;
}

SQLRETURN execute(SQLHSTMT stmt) {
    // An `atEmptySet` left from an earlier call would hide the rows and columns of the new result.
    forgetCursors(stmt);
    SQLRETURN rc = bindLobParams(stmt);
    return SQL_SUCCEEDED(rc) ? raw.SQLExecute(stmt) : rc;
}

// Looks at the text's head in place: a call's text is not copied to be
// told from other statements.
bool isCall(const SQLCHAR* text, SQLINTEGER length) {
    const std::string_view head(reinterpret_cast<const char*>(text),
                                length == SQL_NTS ? std::strlen(reinterpret_cast<const char*>(text)) : size_t(length));
    // An opening brace is skipped like a blank, so `{call p(?)}` counts as a call. `CALL p` has 6
    // characters and passes the length test; `CALL` alone does not.
    size_t at = head.find_first_not_of(" \t\r\n{");
    return at != std::string_view::npos && head.size() - at > 5 && strncasecmp(head.data() + at, "CALL", 4) == 0 &&
           std::isspace(static_cast<unsigned char>(head[at + 4]));
}

// Reads the next of the procedure's cursors on its statement, as its next
// result set: whatever the statement held before is closed. A set without
// a cursor is empty, and takes no trip to the server.
SQLRETURN readNextCursor(SQLHSTMT stmt) {
    std::optional<std::string> name;
    {
        std::lock_guard<std::recursive_mutex> guard(lock);
        Statement& s = statementOf(stmt);
        // The end of the queue also ends an empty set that came last, so later questions go to the
        // client again.
        if (s.cursors.empty()) {
            s.atEmptySet = false;
            return SQL_NO_DATA;
        }
        name = std::move(s.cursors.front());
        s.cursors.erase(s.cursors.begin());
        s.atEmptySet = !name;
    }
    // This is the client's function and not `freeStmt`, which would throw away the cursors still
    // waiting.
    raw.SQLFreeStmt(stmt, SQL_CLOSE);
    if (!name) return SQL_SUCCESS;
    std::string fetch = "FETCH ALL FROM \"";
    // Quotes within the name are doubled to keep it one delimited identifier: `a"b` is sent as
    // `"a""b"`.
    for (char c : *name) fetch += c == '"' ? std::string("\"\"") : std::string(1, c);
    fetch += "\"";
    return raw.SQLExecDirect(stmt, reinterpret_cast<SQLCHAR*>(fetch.data()), SQLINTEGER(fetch.size()));
}

// A procedure that answers result sets answers them as cursors, named in
// its row of outputs after the outputs themselves (which the driver has
// given the caller's parameters by then). The driver could read them
// itself, but it then types the caller's output parameters again from each
// cursor's columns, past what it holds: the connector reads them, one
// result set a cursor, on the call's own statement.
SQLRETURN readCursorsOfCall(SQLHSTMT stmt) {
    SQLSMALLINT columns = 0;
    if (!SQL_SUCCEEDED(raw.SQLNumResultCols(stmt, &columns)) || columns <= 0) return SQL_SUCCESS;
    std::vector<SQLUSMALLINT> cursorColumns;
    for (SQLUSMALLINT c = 1; c <= SQLUSMALLINT(columns); ++c) {
        char typeName[64] = {0};
        SQLSMALLINT length = 0;
        // The column is told by its type's name, in any letter case, as ODBC has no type code for
        // a cursor reference.
        if (SQL_SUCCEEDED(raw.SQLColAttribute(stmt, c, SQL_DESC_TYPE_NAME, typeName, sizeof typeName, &length,
                                              nullptr)) &&
            strcasecmp(typeName, "refcursor") == 0)
            cursorColumns.push_back(c);
    }
    // Without cursors the row is not fetched, so the caller can still read it.
    if (cursorColumns.empty()) return SQL_SUCCESS;
    SQLRETURN rc = raw.SQLFetch(stmt);
    if (!SQL_SUCCEEDED(rc)) return rc;
    // All names are gathered before the first cursor is opened, because `readNextCursor` closes
    // the row they stand in.
    std::vector<std::optional<std::string>> names;
    for (SQLUSMALLINT c : cursorColumns) {
        char name[256] = {0};
        SQLLEN indicator = 0;
        rc = raw.SQLGetData(stmt, c, SQL_C_CHAR, name, sizeof name, &indicator);
        if (!SQL_SUCCEEDED(rc)) return rc;
        // A set without a cursor keeps its place: the sets after it are
        // still read as the ones they are.
        names.push_back(indicator == SQL_NULL_DATA ? std::nullopt : std::optional<std::string>(name));
    }
    {
        std::lock_guard<std::recursive_mutex> guard(lock);
        statementOf(stmt).cursors = std::move(names);
    }
    rc = readNextCursor(stmt);
    return rc == SQL_NO_DATA ? SQL_SUCCESS : rc;
}

// Runs a text and, for a call, puts the statement on the first of the procedure's cursors. When
// `readCursorsOfCall` answers plain success, the code of the execution itself is kept.
SQLRETURN execDirect(SQLHSTMT stmt, SQLCHAR* text, SQLINTEGER length) {
    SQLRETURN rc = bindLobParams(stmt);
    forgetCursors(stmt);
    if (SQL_SUCCEEDED(rc)) rc = raw.SQLExecDirect(stmt, text, length);
    if (SQL_SUCCEEDED(rc) && isCall(text, length)) {
        SQLRETURN read = readCursorsOfCall(stmt);
        if (read != SQL_SUCCESS) rc = read;
    }
    return rc;
}

// With the cursors a, none and b, the call itself opens a; the first use of this function gives
// the empty set, the second opens b, and the third asks the client. An empty set that comes last
// takes one more step here, which answers SQL_NO_DATA.
SQLRETURN moreResults(SQLHSTMT stmt) {
    bool reading;
    {
        std::lock_guard<std::recursive_mutex> guard(lock);
        auto found = statements.find(stmt);
        reading = found != statements.end() && (!found->second.cursors.empty() || found->second.atEmptySet);
    }
    return reading ? readNextCursor(stmt) : raw.SQLMoreResults(stmt);
}

SQLRETURN fetchNext(SQLHSTMT stmt) {
    return fetch(stmt, [](SQLHSTMT h, void*) { return raw.SQLFetch(h); }, nullptr);
}

// Carries the scroll arguments through the one pointer that `fetch` hands on to the client call.
struct Scroll {
    SQLSMALLINT orientation;
    SQLLEN offset;
};

SQLRETURN fetchScroll(SQLHSTMT stmt, SQLSMALLINT orientation, SQLLEN offset) {
    Scroll scroll{orientation, offset};
    return fetch(
        stmt,
        [](SQLHSTMT h, void* a) {
            auto* sc = static_cast<Scroll*>(a);
            return raw.SQLFetchScroll(h, sc->orientation, sc->offset);
        },
        &scroll);
}

// The type a result column's table declares for it, through the catalogue:
// for a driver that describes a result column by its type's bare name.
std::string declaredType(SQLHSTMT stmt, SQLUSMALLINT column) {
    char table[129] = {0};
    char name[129] = {0};
    SQLSMALLINT length = 0;
    // A computed column may have no table; the empty text then leaves the type as it was
    // described.
    if (!SQL_SUCCEEDED(raw.SQLColAttribute(stmt, column, SQL_DESC_TABLE_NAME, table, sizeof table, &length, nullptr)) ||
        !SQL_SUCCEEDED(raw.SQLColAttribute(stmt, column, SQL_DESC_NAME, name, sizeof name, &length, nullptr)) ||
        !table[0] || !name[0])
        return std::string();
    void* dbc = nullptr;
    {
        std::lock_guard<std::recursive_mutex> guard(lock);
        auto found = connections.find(stmt);
        if (found != connections.end()) dbc = found->second;
    }
    // A separate statement, because the caller's is busy with its result set. It is allocated
    // through `raw`, so the shared tables get no entry for it.
    SQLHSTMT catalogue = nullptr;
    if (!dbc || !SQL_SUCCEEDED(raw.SQLAllocHandle(SQL_HANDLE_STMT, dbc, &catalogue))) return std::string();
    char type[129] = {0};
    SQLLEN indicator = 0;
    // Column 6 of the SQLColumns answer is the type name, and the first row is taken. The steps
    // run in order and stop at the first failure.
    bool found = SQL_SUCCEEDED(raw.SQLColumns(catalogue, nullptr, 0, nullptr, 0, reinterpret_cast<SQLCHAR*>(table),
                                              SQL_NTS, reinterpret_cast<SQLCHAR*>(name), SQL_NTS)) &&
                 SQL_SUCCEEDED(raw.SQLBindCol(catalogue, 6, SQL_C_CHAR, type, sizeof type, &indicator)) &&
                 SQL_SUCCEEDED(raw.SQLFetch(catalogue)) && indicator != SQL_NULL_DATA;
    raw.SQLFreeHandle(SQL_HANDLE_STMT, catalogue);
    return found ? std::string(type) : std::string();
}

// On an empty set the client's statement is closed, so the answer of zero columns comes from here.
SQLRETURN numResultCols(SQLHSTMT stmt, SQLSMALLINT* columns) {
    if (!atEmptySet(stmt)) return raw.SQLNumResultCols(stmt, columns);
    if (columns) *columns = 0;
    return SQL_SUCCESS;
}

// Takes the client's description and corrects it by the type's name. The client answers into
// locals, since the correction needs type, size and scale even where the caller passed null for
// them.
SQLRETURN describeCol(SQLHSTMT stmt, SQLUSMALLINT column, SQLCHAR* name, SQLSMALLINT capacity, SQLSMALLINT* length,
                      SQLSMALLINT* sqlType, SQLULEN* size, SQLSMALLINT* digits, SQLSMALLINT* nullable) {
    if (atEmptySet(stmt)) return noSuchColumn(stmt, column);
    SQLSMALLINT type = 0;
    SQLULEN columnSize = 0;
    SQLSMALLINT scale = 0;
    SQLRETURN rc = raw.SQLDescribeCol(stmt, column, name, capacity, length, &type, &columnSize, &scale, nullable);
    if (!SQL_SUCCEEDED(rc)) return rc;
    char typeName[129] = {0};
    SQLSMALLINT typeNameLength = 0;
    // `typeFromName` has no case for the integer types, so the extra question is saved for them.
    if (type != SQL_INTEGER && type != SQL_SMALLINT &&
        SQL_SUCCEEDED(raw.SQLColAttribute(stmt, column, SQL_DESC_TYPE_NAME, typeName, sizeof typeName,
                                          &typeNameLength, nullptr))) {
        long precise = long(columnSize);
        short decimals = scale;
        SQLSMALLINT named = PCliDialect::typeFromName(type, typeName, precise, decimals);
        // A decimal type named without its precision and scale: the table's
        // declaration gives them.
        if ((named == SQL_DECIMAL || named == SQL_NUMERIC) && !std::strchr(typeName, '(')) {
            std::string declared = declaredType(stmt, column);
            if (!declared.empty()) named = PCliDialect::typeFromName(type, declared.c_str(), precise, decimals);
        }
        std::lock_guard<std::recursive_mutex> guard(lock);
        // The statement may by now stand on another result set, so an older scale for this column
        // goes first.
        statementOf(stmt).decimalScales.erase(column);
        // Just a corrected type has its scale kept, such as a character column named
        // `DECIMAL(9,2)`. `fixScales` works from this note, so a column must be described before
        // the fetch for its text to be padded.
        if (named != type) {
            type = named;
            columnSize = SQLULEN(precise);
            scale = decimals;
            if ((type == SQL_DECIMAL || type == SQL_NUMERIC) && scale > 0)
                statementOf(stmt).decimalScales[column] = scale;
        }
    }
    if (sqlType) *sqlType = cliSqlType(type);
    if (size) *size = columnSize;
    if (digits) *digits = scale;
    return rc;
}

SQLRETURN colAttribute(SQLHSTMT stmt, SQLUSMALLINT column, SQLUSMALLINT field, SQLPOINTER text,
                       SQLSMALLINT capacity, SQLSMALLINT* length, SQLLEN* number) {
    if (atEmptySet(stmt)) return noSuchColumn(stmt, column);
    SQLRETURN rc = raw.SQLColAttribute(stmt, column, field, text, capacity, length, number);
    // Type codes are translated as in `describeCol`, so a long column shows as a large object
    // through both functions.
    if (SQL_SUCCEEDED(rc) && number && (field == SQL_DESC_CONCISE_TYPE || field == SQL_DESC_TYPE))
        *number = cliSqlType(*number);
    return rc;
}

// Answers from the bytes held in memory, without the server. `stmt` serves only to record a
// failure, so a locator can be measured on a statement other than the one that fetched it.
SQLRETURN getLength(SQLHSTMT stmt, SQLSMALLINT, SQLINTEGER locator, SQLINTEGER* length, SQLINTEGER* indicator) {
    std::unique_lock<std::recursive_mutex> guard(lock);
    auto found = locators.find(locator);
    if (found == locators.end()) {
        guard.unlock();
        return fail(stmt, "0F001", "The locator " + std::to_string(locator) + " is not valid.");
    }
    size_t bytes = found->second.bytes.size();
    // A DBCLOB counts two-byte characters: 10 bytes give a length of 5.
    SQLINTEGER n = SQLINTEGER(found->second.type == SQL_C_DBCLOB_LOCATOR ? bytes / 2 : bytes);
    if (length) *length = n;
    if (indicator) *indicator = n;
    return SQL_SUCCESS;
}

SQLRETURN getSubString(SQLHSTMT stmt, SQLSMALLINT, SQLINTEGER locator, SQLUINTEGER from, SQLUINTEGER forLength,
                       SQLSMALLINT targetType, SQLPOINTER buffer, SQLINTEGER capacity, SQLINTEGER* length,
                       SQLINTEGER* indicator) {
    std::unique_lock<std::recursive_mutex> guard(lock);
    auto found = locators.find(locator);
    // Positions count from 1, so zero is refused along with an unknown locator.
    if (found == locators.end() || from < 1) {
        guard.unlock();
        return fail(stmt, "0F001", "The locator " + std::to_string(locator) + " or the position is not valid.");
    }
    const std::string& bytes = found->second.bytes;
    size_t unit = found->second.type == SQL_C_DBCLOB_LOCATOR ? 2 : 1;
    size_t start = size_t(from - 1) * unit;
    // For a DBCLOB of 10 bytes, `from` 3 and `forLength` 4 give a start of 4 and min(6, 8) = 6
    // bytes. A start past the end gives an empty part and no failure.
    size_t n = start < bytes.size() ? std::min(bytes.size() - start, size_t(forLength) * unit) : 0;
    size_t room = capacity > 0 ? size_t(capacity) : 0;
    bool terminated = targetType == SQL_C_CHAR;
    // Text keeps one byte for the terminator: a capacity of 6 takes 5 characters.
    size_t copied = std::min(n, terminated && room > 0 ? room - 1 : room);
    if (buffer && copied) std::memcpy(buffer, bytes.data() + start, copied);
    if (buffer && terminated && room > copied) static_cast<char*>(buffer)[copied] = 0;
    // Both lengths tell the whole part asked for, even when less of it fits; SQL_SUCCESS_WITH_INFO
    // then marks the cut.
    if (length) *length = SQLINTEGER(n / unit);
    if (indicator) *indicator = SQLINTEGER(n / unit);
    return copied < n ? SQL_SUCCESS_WITH_INFO : SQL_SUCCESS;
}

// Notes the caller's pointers and no more. `bindLobParams` opens the file when the statement runs,
// so the name, its length and the indicator must stay valid until then.
SQLRETURN bindFileToParam(SQLHSTMT stmt, SQLUSMALLINT number, SQLSMALLINT sqlType, SQLCHAR* fileName,
                          SQLSMALLINT* nameLength, SQLUINTEGER*, SQLSMALLINT, SQLINTEGER* indicator) {
    std::lock_guard<std::recursive_mutex> guard(lock);
    LobParam p;
    p.sqlType = sqlType;
    p.fileName = fileName;
    p.nameLength = nameLength;
    p.fileIndicator = indicator;
    statementOf(stmt).lobParams[number] = std::move(p);
    return SQL_SUCCESS;
}

// The file is written by `fillLobColumns` as part of a fetch, so the caller's pointers must stay
// valid for as long as the column is bound.
SQLRETURN bindFileToCol(SQLHSTMT stmt, SQLUSMALLINT column, SQLCHAR* fileName, SQLSMALLINT* nameLength,
                        SQLUINTEGER* options, SQLSMALLINT capacity, SQLINTEGER* length, SQLINTEGER* indicator) {
    {
        std::lock_guard<std::recursive_mutex> guard(lock);
        Statement& s = statementOf(stmt);
        // Taken out of the ordinary columns, so that `fetchBlock` does not bind it at the client.
        s.columns.erase(column);
        LobColumn lob;
        lob.buffer = reinterpret_cast<char*>(fileName);
        lob.capacity = capacity;
        lob.nameLength = nameLength;
        lob.options = options;
        lob.length = length;
        lob.fileIndicator = indicator;
        s.lobColumns[column] = lob;
    }
    return raw.SQLBindCol(stmt, column, SQL_C_BINARY, nullptr, 0, nullptr);
}

// The emulation's own failure first, then the client's records.
bool ownDiagnostic(void* stmt, SQLCHAR* state, SQLINTEGER* native, SQLCHAR* message, SQLSMALLINT capacity,
                   SQLSMALLINT* length) {
    std::lock_guard<std::recursive_mutex> guard(lock);
    auto found = stmt ? diagnostics.find(stmt) : diagnostics.end();
    if (found == diagnostics.end()) return false;
    if (state) std::memcpy(state, found->second.state.c_str(), 6);
    if (native) *native = -99999;
    const std::string& text = found->second.text;
    if (message && capacity > 0) {
        size_t n = std::min(text.size(), size_t(capacity - 1));
        std::memcpy(message, text.data(), n);
        message[n] = 0;
    }
    // The full length of the text, which may be more than what fitted.
    if (length) *length = SQLSMALLINT(text.size());
    // A failure is handed out once; the next question goes to the client, so a loop that reads
    // records until none is left comes to an end.
    diagnostics.erase(found);
    return true;
}

SQLRETURN error(SQLHENV env, SQLHDBC dbc, SQLHSTMT stmt, SQLCHAR* state, SQLINTEGER* native, SQLCHAR* message,
                SQLSMALLINT capacity, SQLSMALLINT* length) {
    if (ownDiagnostic(stmt, state, native, message, capacity, length)) return SQL_SUCCESS;
    return raw.SQLError(env, dbc, stmt, state, native, message, capacity, length);
}

SQLRETURN getDiagRec(SQLSMALLINT type, SQLHANDLE handle, SQLSMALLINT record, SQLCHAR* state, SQLINTEGER* native,
                     SQLCHAR* message, SQLSMALLINT capacity, SQLSMALLINT* length) {
    // Only record 1 can be the emulation's own; higher numbers go to the client unchanged.
    if (type == SQL_HANDLE_STMT && record == 1 && ownDiagnostic(handle, state, native, message, capacity, length))
        return SQL_SUCCESS;
    return raw.SQLGetDiagRec(type, handle, record, state, native, message, capacity, length);
}

}  // namespace

void PCliEmulation::install(PTabraClient& c) {
    // Copied before an entry is replaced, because the functions here call `raw`. Installing the
    // same table twice would put these functions into `raw` and make them call themselves.
    raw = c;
    // A client that is not emulated gets this one too, so that its new environments have the ODBC
    // version set.
    if (c.SQLSetEnvAttr) c.SQLAllocHandle = allocHandle;
    if (!c.emulated) return;
    c.SQLFreeHandle = freeHandle;
    c.SQLFreeStmt = freeStmt;
    c.SQLBindCol = bindCol;
    c.SQLBindParameter = bindParameter;
    c.SQLSetStmtAttr = setStmtAttr;
    c.SQLExecute = execute;
    c.SQLExecDirect = execDirect;
    c.SQLMoreResults = moreResults;
    c.SQLFetch = fetchNext;
    c.SQLFetchScroll = fetchScroll;
    c.SQLNumResultCols = numResultCols;
    c.SQLDescribeCol = describeCol;
    c.SQLColAttribute = colAttribute;
    c.SQLGetLength = getLength;
    c.SQLGetSubString = getSubString;
    c.SQLBindFileToParam = bindFileToParam;
    c.SQLBindFileToCol = bindFileToCol;
    c.SQLError = error;
    c.SQLGetDiagRec = getDiagRec;
}
