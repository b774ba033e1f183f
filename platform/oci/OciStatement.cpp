// Statements: plain SQL runs in SQLite with its ":n" markers bound by
// position; "CALL [package.]NAME(:1,...)" goes to the procedure registry the
// SQL/CLI stand-in keeps, and the result sets a handler returns open the
// REF CURSOR parameters (SQLT_RSET binds) in position order. A session is
// always inside a transaction; DDL commits around itself as Oracle does.

#include <algorithm>
#include <cctype>
#include <cstring>

#include "OciFaults.h"
#include "OciHandles.h"
#include "TabraProcedures.h"

using namespace ociclient::detail;

namespace {

sword fail(Error* err, sb4 code, const std::string& message) {
    if (err) err->diags.set(code, message);
    return OCI_ERROR;
}

// Returns up to `count` leading words in upper case, joined by single blanks. Blanks and opening
// parentheses are skipped, and the first other character ends the scan: "(select * from t" gives
// "SELECT", because the scan stops at the asterisk.
std::string firstWords(const std::string& text, int count) {
    std::string out;
    size_t i = 0;
    for (int w = 0; w < count; ++w) {
        while (i < text.size() && (std::isspace(static_cast<unsigned char>(text[i])) || text[i] == '(')) ++i;
        size_t start = i;
        while (i < text.size() && (std::isalnum(static_cast<unsigned char>(text[i])) || text[i] == '_')) ++i;
        if (start == i) break;
        if (!out.empty()) out += ' ';
        out += upperAscii(text.substr(start, i - start));
    }
    return out;
}

void classify(Stmt& s) {
    // Four words are enough for the longest prefix tested below, ALTER SESSION SET CURRENT_SCHEMA.
    std::string w = firstWords(s.text, 4);
    // The prefix must end at a word boundary, so a text starting with CREATED does not count as
    // CREATE.
    auto starts = [&](const char* p) { return w.rfind(p, 0) == 0 && (w.size() == std::strlen(p) || w[std::strlen(p)] == ' '); };
    // Order matters for ALTER: the longest prefix is tested first, since plain ALTER means DDL and
    // would make a schema switch commit the open transaction. BEGIN and DECLARE get a statement
    // type for OCIAttrGet but stay of unknown kind, which OCIStmtExecute refuses with 900.
    if (starts("SELECT") || starts("WITH")) s.kind = StmtKind::select, s.stmtType = OCI_STMT_SELECT;
    else if (starts("INSERT")) s.kind = StmtKind::dml, s.stmtType = OCI_STMT_INSERT;
    else if (starts("UPDATE")) s.kind = StmtKind::dml, s.stmtType = OCI_STMT_UPDATE;
    else if (starts("DELETE")) s.kind = StmtKind::dml, s.stmtType = OCI_STMT_DELETE;
    else if (starts("ALTER SESSION SET CURRENT_SCHEMA")) s.kind = StmtKind::alterSchema, s.stmtType = OCI_STMT_ALTER;
    else if (starts("ALTER SESSION")) s.kind = StmtKind::alterSession, s.stmtType = OCI_STMT_ALTER;
    else if (starts("CREATE")) s.kind = StmtKind::ddl, s.stmtType = OCI_STMT_CREATE;
    else if (starts("DROP")) s.kind = StmtKind::ddl, s.stmtType = OCI_STMT_DROP;
    else if (starts("ALTER")) s.kind = StmtKind::ddl, s.stmtType = OCI_STMT_ALTER;
    else if (starts("CALL")) s.kind = StmtKind::call, s.stmtType = OCI_STMT_CALL;
    else if (starts("COMMIT")) s.kind = StmtKind::commit, s.stmtType = 0;
    else if (starts("ROLLBACK")) s.kind = StmtKind::rollback, s.stmtType = 0;
    else if (starts("BEGIN")) s.kind = StmtKind::unknown, s.stmtType = OCI_STMT_BEGIN;
    else if (starts("DECLARE")) s.kind = StmtKind::unknown, s.stmtType = OCI_STMT_DECLARE;
    else s.kind = StmtKind::unknown, s.stmtType = 0;
}

// The Oracle error for an SQLite failure of one statement.
sword sqliteFailure(Error* err, sqlite3* db, const Stmt& s) {
    // Code and message describe the connection's latest failure, so both are read before another
    // call on the connection can replace them.
    int ext = sqlite3_extended_errcode(db);
    std::string msg = sqlite3_errmsg(db);
    switch (ext) {
    case SQLITE_CONSTRAINT_UNIQUE:
    case SQLITE_CONSTRAINT_PRIMARYKEY: return fail(err, 1, "unique constraint violated: " + msg);
    case SQLITE_CONSTRAINT_NOTNULL: return fail(err, 1400, "cannot insert NULL: " + msg);
    case SQLITE_CONSTRAINT_FOREIGNKEY:
        // SQLite has one code for both directions of a broken foreign key, so the statement type
        // decides: a DELETE has left children behind, anything else lacks its parent.
        return s.stmtType == OCI_STMT_DELETE ? fail(err, 2292, "integrity constraint violated - child record found")
                                             : fail(err, 2291, "integrity constraint violated - parent key not found");
    default: break;
    }
    // The low byte of an extended code is the primary one: SQLITE_BUSY_SNAPSHOT is 517, and 517 &
    // 0xff is 5, SQLITE_BUSY.
    if ((ext & 0xff) == SQLITE_BUSY || (ext & 0xff) == SQLITE_LOCKED)
        return fail(err, 54, "resource busy and acquire with NOWAIT specified or timeout expired");
    // Missing tables and columns have no code of their own in SQLite, only a generic error, so the
    // message text has to tell them apart.
    if (msg.rfind("no such table", 0) == 0) return fail(err, 942, "table or view does not exist: " + msg);
    if (msg.find("already exists") != std::string::npos)
        return fail(err, 955, "name is already used by an existing object: " + msg);
    if (msg.rfind("no such column", 0) == 0) return fail(err, 904, "invalid identifier: " + msg);
    return fail(err, 900, "invalid SQL statement: " + msg);
}

bool ensureTransaction(Session* s) {
    // Autocommit is on exactly when no transaction is open, so BEGIN is sent only then; SQLite
    // refuses a nested one.
    return !sqlite3_get_autocommit(s->db) || sqlite3_exec(s->db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
}

bool commitSession(Session* s) {
    // Having nothing to commit counts as success.
    return sqlite3_get_autocommit(s->db) || sqlite3_exec(s->db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
}

void bindValue(sqlite3_stmt* st, int i, const tabracli::ResultValue& v) {
    switch (v.kind) {
    case tabracli::ResultValue::integer: sqlite3_bind_int64(st, i, v.i); break;
    case tabracli::ResultValue::real: sqlite3_bind_double(st, i, v.d); break;
    // SQLITE_TRANSIENT makes SQLite copy the bytes. runSql's value is gone at the end of its loop
    // pass, before the statement is stepped.
    case tabracli::ResultValue::text: sqlite3_bind_text(st, i, v.s.data(), int(v.s.size()), SQLITE_TRANSIENT); break;
    case tabracli::ResultValue::bytes: sqlite3_bind_blob(st, i, v.s.data(), int(v.s.size()), SQLITE_TRANSIENT); break;
    default: sqlite3_bind_null(st, i); break;
    }
}

tabracli::ResultValue cellOf(sqlite3_stmt* st, int i) {
    switch (sqlite3_column_type(st, i)) {
    case SQLITE_INTEGER: return tabracli::ResultValue::ofInteger(sqlite3_column_int64(st, i));
    case SQLITE_FLOAT: return tabracli::ResultValue::ofReal(sqlite3_column_double(st, i));
    case SQLITE_TEXT:
        return tabracli::ResultValue::ofText(std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, i)),
                                                         size_t(sqlite3_column_bytes(st, i))));
    case SQLITE_BLOB: {
        const char* p = static_cast<const char*>(sqlite3_column_blob(st, i));
        // SQLite returns a null pointer for a blob of length zero, which std::string must not be
        // given.
        return tabracli::ResultValue::ofBytes(std::string(p ? p : "", size_t(sqlite3_column_bytes(st, i))));
    }
    default: return tabracli::ResultValue{};
    }
}

// Runs plain SQL with its markers bound by position.
sword runSql(Stmt& s, Session* session, Error* err) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(session->db, s.text.c_str(), int(s.text.size()), &st, nullptr) != SQLITE_OK)
        return sqliteFailure(err, session->db, s);
    // SQLite numbers named markers by first appearance, and a repeated name shares one number: in
    // a text where :2 comes before :1, position 1 supplies :2.
    int markers = sqlite3_bind_parameter_count(st);
    for (const Bind* b : s.binds)
        if (int(b->position) > markers) {
            // Each early return has to finalize the statement, or it would stay open on the
            // connection.
            sqlite3_finalize(st);
            return fail(err, 1036, "illegal variable name/number");
        }
    for (int i = 1; i <= markers; ++i) {
        const Bind* b = s.bindAt(ub4(i));
        if (!b) {
            sqlite3_finalize(st);
            return fail(err, 1008, "not all variables bound");
        }
        tabracli::ResultValue v;
        bool isDate = false;
        // readBind has already put its reason in the error handle, so nothing is added here.
        if (!readBind(*b, v, isDate, err->diags)) {
            sqlite3_finalize(st);
            return OCI_ERROR;
        }
        bindValue(st, i, v);
    }
    auto rows = std::make_shared<Rows>();
    int rc;
    int count = sqlite3_column_count(st);
    // All rows are read into memory now. The SQLite statement can then be finalized at once, and
    // later commits or statements do not disturb an open cursor.
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        std::vector<tabracli::ResultValue> row;
        for (int i = 0; i < count; ++i) row.push_back(cellOf(st, i));
        rows->rows.push_back(std::move(row));
    }
    if (rc != SQLITE_DONE) {
        sword r = sqliteFailure(err, session->db, s);
        sqlite3_finalize(st);
        return r;
    }
    // Columns are described after the rows because the first row's value is passed along with the
    // declared type; an empty result passes null instead.
    for (int i = 0; i < count; ++i)
        rows->columns.push_back(columnFromDeclared(sqlite3_column_name(st, i), sqlite3_column_decltype(st, i),
                                                   rows->rows.empty() ? nullptr : &rows->rows[0][size_t(i)]));
    // A query starts at 0 and OCIStmtFetch2 counts up as rows are delivered; for DML it is the
    // number of rows changed.
    s.rowCount = s.kind == StmtKind::select ? 0 : ub4(sqlite3_changes(session->db));
    sqlite3_finalize(st);
    if (s.kind == StmtKind::select) {
        s.rows = rows;
        s.nextRow = 0;
        s.cursorOpen = true;
    }
    return OCI_SUCCESS;
}

// "ALTER SESSION SET CURRENT_SCHEMA = name": only a plain or quoted
// identifier is accepted.
sword alterSchema(Stmt& s, Session* session, Error* err) {
    // Takes what follows the first equals sign and trims it. The name is only checked for its
    // form, not for whether such a schema exists.
    size_t eq = s.text.find('=');
    if (eq == std::string::npos) return fail(err, 922, "missing or invalid option");
    std::string name = s.text.substr(eq + 1);
    while (!name.empty() && std::isspace(static_cast<unsigned char>(name.back()))) name.pop_back();
    size_t start = name.find_first_not_of(" \t\r\n");
    name = start == std::string::npos ? std::string() : name.substr(start);
    // Quotes keep the case and allow other characters: "App" in quotes stays App, while unquoted
    // app becomes APP. A quote inside the quotes is refused.
    if (name.size() >= 2 && name.front() == '"' && name.back() == '"') {
        name = name.substr(1, name.size() - 2);
        if (name.empty() || name.find('"') != std::string::npos) return fail(err, 1741, "illegal zero-length identifier");
    } else {
        if (name.empty() || !std::isalpha(static_cast<unsigned char>(name[0]))) return fail(err, 911, "invalid character");
        for (char c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '$' && c != '#')
                return fail(err, 911, "invalid character");
        name = upperAscii(name);
    }
    // Reached only after every check, so a refused statement leaves the earlier schema in force.
    // Procedure handlers receive it as call.schema.
    session->schema = name;
    return OCI_SUCCESS;
}

// Backing store for one procedure parameter. The ProcedureParam holds pointers to `ind`, `ts` or
// the scratch text, so a slot must neither move nor die before takeBack has run.
struct Slot {
    Bind* bind = nullptr;
    // Length in bytes, or SQL_NULL_DATA. It carries the input length to the handler and the output
    // length back.
    SQLLEN ind = 0;
    std::string scratch;
    TIMESTAMP_STRUCT ts{};
    bool cursor = false;
};

void toStruct(const DateTime& dt, TIMESTAMP_STRUCT& ts) {
    ts.year = dt.year, ts.month = dt.month, ts.day = dt.day;
    ts.hour = dt.hour, ts.minute = dt.minute, ts.second = dt.second;
    ts.fraction = dt.nanos;
}

// Goes through text so that parseDateTime judges what the handler wrote; false means it is no
// valid date. The fraction is padded to nine digits: 5000000 becomes .005000000.
bool fromStruct(const TIMESTAMP_STRUCT& ts, DateTime& dt) {
    char text[48];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u %02u:%02u:%02u.%09u", int(ts.year), unsigned(ts.month),
                  unsigned(ts.day), unsigned(ts.hour), unsigned(ts.minute), unsigned(ts.second),
                  unsigned(ts.fraction % 1000000000u));
    return parseDateTime(text, dt);
}

// Room in bytes, 1048576, that a handler gets for LOB output even when the input is short.
const SQLLEN kLobCapacity = 1 << 20;

// An integer or floating-point bind, in the caller's buffer.
bool presentNumber(Slot& slot, tabracli::ProcedureParam& p, bool isNull, Error* err) {
    Bind& b = *slot.bind;
    if (b.dty == SQLT_FLT) {
        // The comma expression records the error and then yields false.
        if (b.size != 4 && b.size != 8) return fail(err, 3115, "unsupported network datatype or representation"), false;
        p.cType = b.size == 4 ? SQL_C_FLOAT : SQL_C_DOUBLE;
    } else {
        // Signedness comes from the type code and width from the size: SQLT_UIN with size 2
        // becomes SQL_C_USHORT.
        bool s = b.dty == SQLT_INT;
        switch (b.size) {
        case 1: p.cType = s ? SQL_C_STINYINT : SQL_C_UTINYINT; break;
        case 2: p.cType = s ? SQL_C_SSHORT : SQL_C_USHORT; break;
        case 4: p.cType = s ? SQL_C_SLONG : SQL_C_ULONG; break;
        case 8: p.cType = s ? SQL_C_SBIGINT : SQL_C_UBIGINT; break;
        default: return fail(err, 3115, "unsupported network datatype or representation"), false;
        }
    }
    // The handler reads and writes the caller's variable directly, so takeBack has no number to
    // copy.
    p.buffer = b.valuep;
    p.capacity = b.size;
    slot.ind = isNull ? SQL_NULL_DATA : b.size;
    return true;
}

// Character and raw binds: a terminated string and raw bytes in the
// caller's buffer, counted characters in a terminated scratch copy.
void presentText(Slot& slot, tabracli::ProcedureParam& p, bool isNull) {
    Bind& b = *slot.bind;
    if (b.dty == SQLT_STR) {
        p.cType = SQL_C_CHAR;
        p.buffer = b.valuep;
        p.capacity = b.size;
        // strnlen stops at the buffer size, so a string without a terminator is not read past its
        // end.
        slot.ind = isNull || !b.valuep ? SQL_NULL_DATA : SQLLEN(strnlen(static_cast<const char*>(b.valuep), size_t(std::max(b.size, 0))));
    } else if (b.dty == SQLT_BIN) {
        p.cType = SQL_C_BINARY;
        p.buffer = b.valuep;
        p.capacity = b.size;
        slot.ind = isNull || !b.valuep ? SQL_NULL_DATA
                                       : SQLLEN(b.alenp ? std::min<size_t>(*b.alenp, size_t(std::max(b.size, 0))) : size_t(b.size));
    } else {
        // Counted text has no terminator, so it is copied to a scratch buffer one byte longer than
        // the bind. With size 10 and *alenp 4, n is 4, the scratch holds 11 bytes and the handler
        // sees length 4. Without alenp the full size counts.
        size_t n = b.alenp ? std::min<size_t>(*b.alenp, size_t(std::max(b.size, 0))) : size_t(std::max(b.size, 0));
        slot.scratch.assign(size_t(std::max(b.size, 0)) + 1, '\0');
        if (!isNull && b.valuep && n) std::memcpy(slot.scratch.data(), b.valuep, n);
        p.cType = SQL_C_CHAR;
        p.buffer = slot.scratch.data();
        p.capacity = SQLLEN(slot.scratch.size());
        slot.ind = isNull || !b.valuep ? SQL_NULL_DATA : SQLLEN(n);
    }
}

// A date or timestamp bind as a timestamp structure in the slot.
bool presentDateTime(Slot& slot, tabracli::ProcedureParam& p, bool isNull, Error* err) {
    Bind& b = *slot.bind;
    p.cType = SQL_C_TYPE_TIMESTAMP;
    p.buffer = &slot.ts;
    p.capacity = sizeof slot.ts;
    // Starts as NULL and gets a length only once a date was really parsed, so each early return
    // below hands over NULL.
    slot.ind = SQL_NULL_DATA;
    if (isNull || !b.valuep) return true;
    tabracli::ResultValue v;
    bool isDate = false;
    DateTime dt(nullptr);
    if (b.dty == SQLT_DAT && b.size >= 7 && !decodeDate7(static_cast<const unsigned char*>(b.valuep), dt)) {
        // An unset date goes to the handler as NULL; the handler may fill it.
        return true;
    }
    if (!readBind(b, v, isDate, err->diags)) return false;
    // A value of another kind, or text that is no date, stays NULL without an error.
    if (v.kind == tabracli::ResultValue::text && parseDateTime(v.s, dt)) {
        toStruct(dt, slot.ts);
        slot.ind = sizeof slot.ts;
    }
    return true;
}

// A LOB bind's value in a scratch copy with room for the handler's output.
bool presentLob(Slot& slot, tabracli::ProcedureParam& p, Error* err) {
    Bind& b = *slot.bind;
    tabracli::ResultValue v;
    bool isDate = false;
    if (!readBind(b, v, isDate, err->diags)) return false;
    size_t length = v.s.size();
    // Long enough for the input or for kLobCapacity, whichever is larger, plus a terminator: 10
    // bytes of input get 1048577 bytes, and an input of 2 MiB gets 2097153, so input is not cut.
    slot.scratch.assign(std::max<size_t>(length, size_t(kLobCapacity)) + 1, '\0');
    if (length) std::memcpy(slot.scratch.data(), v.s.data(), length);
    p.cType = b.dty == SQLT_BLOB ? SQL_C_BINARY : SQL_C_CHAR;
    p.buffer = slot.scratch.data();
    p.capacity = SQLLEN(slot.scratch.size());
    slot.ind = v.kind == tabracli::ResultValue::null ? SQL_NULL_DATA : SQLLEN(length);
    return true;
}

// Presents a bind to a procedure handler as the SQL/CLI stand-in would: the
// C type that has the bind's layout, the caller's buffer where the layouts
// agree, else a scratch copy that is written back afterwards.
bool presentParam(Slot& slot, tabracli::ProcedureParam& p, Error* err) {
    Bind& b = *slot.bind;
    // An indicator of -1 is OCI's mark for NULL; without an indicator the value counts as present.
    bool isNull = b.indp && *b.indp == -1;
    p.direction = SQL_PARAM_INPUT_OUTPUT;   // OCI binds carry no direction
    p.sqlType = SQLSMALLINT(b.dty);
    p.columnSize = SQLULEN(std::max(b.size, 0));
    p.lengthOrIndicator = &slot.ind;
    switch (b.dty) {
    case SQLT_INT:
    case SQLT_UIN:
    case SQLT_FLT: return presentNumber(slot, p, isNull, err);
    case SQLT_STR:
    case SQLT_CHR:
    case SQLT_AFC:
    case SQLT_AVC:
    case SQLT_LNG:
    case SQLT_BIN: presentText(slot, p, isNull); return true;
    case SQLT_DAT:
    case SQLT_TIMESTAMP: return presentDateTime(slot, p, isNull, err);
    case SQLT_BLOB:
    case SQLT_CLOB: return presentLob(slot, p, err);
    case SQLT_RSET:
        // The handler gets no buffer for a cursor. Its rows arrive in call.results, and runCall
        // opens the statement handles from there.
        slot.cursor = true;
        p.direction = SQL_PARAM_OUTPUT;
        p.cType = SQL_C_DEFAULT;
        p.buffer = nullptr;
        p.capacity = 0;
        slot.ind = SQL_NULL_DATA;
        return true;
    default: return fail(err, 3115, "unsupported network datatype or representation"), false;
    }
}

// Copies a handler's output back into the caller's bind.
void takeBack(Slot& slot) {
    Bind& b = *slot.bind;
    if (slot.cursor) return;
    bool isNull = slot.ind == SQL_NULL_DATA;
    if (b.indp) *b.indp = isNull ? -1 : 0;
    if (b.rcodep) *b.rcodep = 0;
    if (isNull) {
        if (b.alenp) *b.alenp = 0;
        if (b.dty == SQLT_BLOB || b.dty == SQLT_CLOB) {
            // A locator that is not temporary loses its value. A temporary one stays allocated
            // until it is freed or its session ends, so its state is kept.
            if (Locator* loc = as<Locator>(*static_cast<void**>(b.valuep), OCI_DTYPE_LOB); loc && !loc->temporary)
                loc->hasValue = false;
        }
        return;
    }
    size_t capacity = size_t(std::max(b.size, 0));
    switch (b.dty) {
    case SQLT_STR:
    case SQLT_CHR:
    case SQLT_AFC:
    case SQLT_AVC:
    case SQLT_LNG:
    case SQLT_BIN: {
        // A terminated string keeps one byte for its terminator. With size 10 and a handler value
        // of 12 bytes, room and n are 9: the length reports 9, the indicator the full 12 and the
        // return code 1406.
        size_t room = b.dty == SQLT_STR && capacity ? capacity - 1 : capacity;
        size_t n = std::min(size_t(slot.ind), room);
        // Only counted text lives in the scratch copy; strings and raw bytes were written straight
        // into the caller's buffer.
        if (b.dty != SQLT_STR && b.dty != SQLT_BIN && b.valuep && n) std::memcpy(b.valuep, slot.scratch.data(), n);
        if (b.alenp) *b.alenp = ub2(std::min<size_t>(n, 0xFFFF));
        if (n < size_t(slot.ind)) {
            // The indicator is a signed 16-bit number, so a longer original length is reported as
            // 32767.
            if (b.indp) *b.indp = sb2(std::min<SQLLEN>(slot.ind, 0x7FFF));
            if (b.rcodep) *b.rcodep = 1406;
        }
        return;
    }
    case SQLT_DAT:
    case SQLT_TIMESTAMP: {
        DateTime dt(nullptr);
        // When the handler's fields form no date, the caller's buffer keeps its old content.
        if (!fromStruct(slot.ts, dt)) return;
        if (b.dty == SQLT_DAT && b.size >= 7) encodeDate7(dt, static_cast<unsigned char*>(b.valuep));
        if (b.dty == SQLT_TIMESTAMP) {
            // For descriptors, valuep points to the caller's descriptor pointer. The descriptor is
            // looked up again here, since the handler has run in between.
            if (DateTime* target = as<DateTime>(*static_cast<void**>(b.valuep), OCI_DTYPE_TIMESTAMP)) {
                target->year = dt.year, target->month = dt.month, target->day = dt.day;
                target->hour = dt.hour, target->minute = dt.minute, target->second = dt.second;
                target->nanos = dt.nanos;
            }
        }
        return;
    }
    case SQLT_BLOB:
    case SQLT_CLOB: {
        Locator* loc = as<Locator>(*static_cast<void**>(b.valuep), OCI_DTYPE_LOB);
        if (!loc) return;
        // Keeps the copy inside the scratch buffer even when the handler reports a greater length.
        size_t n = std::min(size_t(slot.ind), slot.scratch.size());
        // Replaces the value but not the `temporary` flag or the span, so a temporary locator
        // remains temporary.
        loc->data.assign(slot.scratch.data(), n);
        loc->hasValue = true;
        loc->kind = b.dty == SQLT_BLOB ? OCI_TEMP_BLOB : OCI_TEMP_CLOB;
        return;
    }
    default:
        // Numbers are already in place; their length is the size of the bind.
        if (b.alenp) *b.alenp = ub2(capacity);
        return;
    }
}

// Parses "CALL [package.]NAME(:a, :b, ...)": the procedure name and the
// number of markers; false when the text has another form.
bool parseCall(const std::string& text, std::string& name, size_t& markers, std::string& why) {
    size_t i = text.find_first_not_of(" \t\r\n");
    // Expects the text to start with CALL after optional white space; classify picks this kind by
    // that first word.
    i += 4;   // CALL
    size_t open = text.find('(', i);
    std::string full = text.substr(i, open == std::string::npos ? std::string::npos : open - i);
    while (!full.empty() && std::isspace(static_cast<unsigned char>(full.back()))) full.pop_back();
    size_t s = full.find_first_not_of(" \t\r\n");
    full = s == std::string::npos ? std::string() : full.substr(s);
    if (full.empty()) {
        why = "procedure name missing";
        return false;
    }
    size_t dot = full.rfind('.');
    // Only the part after the last dot is kept, because handlers are looked up by bare name:
    // hr.pkg.do_it becomes DO_IT. A quoted name loses its quotes and keeps its case.
    name = full.substr(dot == std::string::npos ? 0 : dot + 1);
    if (name.size() >= 2 && name.front() == '"' && name.back() == '"') name = name.substr(1, name.size() - 2);
    else name = upperAscii(name);
    markers = 0;
    // CALL NAME without parentheses is accepted as a call with no arguments.
    if (open == std::string::npos) return true;
    size_t close = text.rfind(')');
    if (close == std::string::npos || close < open) {
        why = "missing right parenthesis";
        return false;
    }
    std::string args = text.substr(open + 1, close - open - 1);
    if (args.find_first_not_of(" \t\r\n") == std::string::npos) return true;
    size_t start = 0;
    // The `<=` lets a trailing comma produce one more, empty argument. For ":1," the second pass
    // starts at 3, the length of the text, finds nothing and reports that argument 2 is not a bind
    // variable.
    while (start <= args.size()) {
        size_t comma = args.find(',', start);
        std::string arg = args.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        size_t a = arg.find_first_not_of(" \t\r\n"), z = arg.find_last_not_of(" \t\r\n");
        arg = a == std::string::npos ? std::string() : arg.substr(a, z - a + 1);
        // Needs a colon and at least one more character, so literals and expressions are refused.
        // The marker's name is not used, since binds go by position.
        if (arg.size() < 2 || arg[0] != ':') {
            why = "argument " + std::to_string(markers + 1) + " is not a bind variable";
            return false;
        }
        ++markers;
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return true;
}

sword runCall(Stmt& s, Session* session, Error* err) {
    std::string name, why;
    size_t markers = 0;
    // From here the order is: present the binds, open a savepoint, run the handler, copy outputs
    // back, then open the cursors. Errors up to the savepoint return directly; later ones go
    // through `failed`.
    if (!parseCall(s.text, name, markers, why)) return fail(err, 6550, "line 1, column 6:\nPLS-00103: " + why);
    for (const Bind* b : s.binds)
        if (b->position > markers) return fail(err, 1036, "illegal variable name/number");
    // Sized once and never grown: the parameters built below point into the slots, and a
    // reallocation would leave those pointers dangling.
    std::vector<Slot> slots(markers);
    tabracli::ProcedureCall call;
    call.name = name;
    call.kind = tabracli::DatabaseKind::oracle;
    call.alias = session->alias;
    call.user = session->user;
    call.schema = session->schema;
    call.db = session->db;
    for (size_t k = 0; k < markers; ++k) {
        slots[k].bind = s.bindAt(ub4(k + 1));
        if (!slots[k].bind) return fail(err, 1008, "not all variables bound");
        tabracli::ProcedureParam p;
        p.number = int(k + 1);
        if (!presentParam(slots[k], p, err)) return OCI_ERROR;
        call.params.push_back(p);
    }

    // Values are copied into the record only while a test records calls.
    const bool recording = tabracli::Procedures::recording();
    // Taken before the handler runs, because parameters are presented as input and output and the
    // handler may overwrite its inputs in place.
    tabracli::CallRecord rec = tabracli::recordOf(call, recording);
    auto failed = [&](sb4 code, const std::string& message) {
        rec.failed = true;
        tabracli::Procedures::record(rec);
        // Undoes just what the procedure did; earlier work in the transaction stays. ROLLBACK TO
        // leaves the savepoint on the stack, so RELEASE has to remove it.
        sqlite3_exec(session->db, "ROLLBACK TO OCICALL; RELEASE OCICALL", nullptr, nullptr, nullptr);
        return fail(err, code, message);
    };
    // The transaction must be open before the savepoint. A savepoint outside a transaction would
    // start one itself, and its release would then commit the procedure's work.
    if (!ensureTransaction(session) || sqlite3_exec(session->db, "SAVEPOINT OCICALL", nullptr, nullptr, nullptr) != SQLITE_OK)
        return sqliteFailure(err, session->db, s);
    // The injected text already has its "ORA-nnnnn: " prefix, 4 + 5 + 2 = 11 characters. It is cut
    // off because fail() adds the prefix again.
    if (Diagnostics d; injectedFault("CALL " + name, d) == OCI_ERROR) return failed(d.records[0].code, d.records[0].text.substr(11));
    tabracli::ProcedureHandler handler;
    // The session's data source names the library whose handlers answer
    // (with those added outside any library).
    if (!tabracli::Procedures::find(name, session->procedures, handler))
        return failed(6550, "line 1, column 7:\nPLS-00201: identifier '" + name + "' must be declared");
    try {
        // Exceptions are turned into error codes here, as the callers are C functions. A
        // ProcedureError keeps its own number, made positive, so -20001 is reported as 20001;
        // other standard exceptions become 6510.
        handler(call);
    } catch (const tabracli::ProcedureError& e) {
        return failed(e.nativeError < 0 ? -e.nativeError : e.nativeError, e.message);
    } catch (const std::exception& e) {
        return failed(6510, "PL/SQL: unhandled user-defined exception in " + name + ": " + e.what());
    }
    // Keeps the procedure's changes in the open transaction; whether they are committed is up to
    // the caller or OCI_COMMIT_ON_SUCCESS.
    sqlite3_exec(session->db, "RELEASE OCICALL", nullptr, nullptr, nullptr);
    for (size_t k = 0; k < markers; ++k) {
        const tabracli::ProcedureParam& p = call.params[k];
        if (recording && !slots[k].cursor) {
            rec.params[k].outputNull = p.isNull();
            rec.params[k].output = p.isNull() ? std::string() : p.bytes();
        }
        takeBack(slots[k]);
    }
    tabracli::Procedures::record(rec);
    // Result sets open the cursor parameters in position order; a cursor
    // left without one stays closed.
    size_t next = 0;
    for (size_t k = 0; k < markers; ++k) {
        if (!slots[k].cursor) continue;
        Stmt* cursor = as<Stmt>(*static_cast<void**>(slots[k].bind->valuep), OCI_HTYPE_STMT);
        if (!cursor) continue;
        // Earlier defines and column descriptors belong to the previous result, so the caller has
        // to define its output again after each call.
        cursor->clearDefines();
        cursor->clearParams();
        cursor->kind = StmtKind::select;
        cursor->stmtType = OCI_STMT_SELECT;
        if (next < call.results.size()) {
            auto rows = std::make_shared<Rows>();
            // A result set is used up only by a cursor handle that is still live. With two cursors
            // and one result set, the first opens and the second is closed.
            const tabracli::ResultRows& r = call.results[next++];
            for (const tabracli::ResultColumn& c : r.columns) rows->columns.push_back(columnFromResult(c));
            rows->rows = r.rows;
            cursor->rows = rows;
            cursor->nextRow = 0;
            cursor->cursorOpen = true;
        } else {
            cursor->rows.reset();
            cursor->cursorOpen = false;
        }
    }
    return OCI_SUCCESS;
}

Param* paramFor(Stmt& s, ub4 pos) {
    // Columns are known only once there are rows to describe, so the statement must have been
    // executed; positions count from 1.
    if (!s.rows || pos < 1 || pos > s.rows->columns.size()) return nullptr;
    // Each request makes a new descriptor with its own copy of the column. The statement frees it
    // on the next prepare, when a call reuses it as a cursor, or when it is destroyed.
    Param* p = new Param(s.env);
    p->column = s.rows->columns[pos - 1];
    registerHandle(p);
    s.params.push_back(p);
    return p;
}

// The bind or define handle at `position` (`found`, or a new one the
// statement owns), pointed at the caller's buffers.
template <class H>
H* placed(Stmt& s, H* found, std::vector<H*>& owned, ub4 position, void* valuep, sb4 size, ub2 dty, void* indp,
          ub2* rcodep) {
    // Binding a position again reuses its handle, so a pointer the caller got earlier stays valid
    // and only the buffers change. New handles are listed in the statement, not in the
    // environment, which leaves a single owner to free them.
    H* h = found;
    if (!h) {
        h = new H(s.env);
        registerHandle(h);
        owned.push_back(h);
    }
    h->position = position;
    // Only the address is stored: the buffer must stay alive until the statement is executed, or
    // for a define until the last fetch.
    h->valuep = valuep;
    h->size = size;
    h->dty = dty;
    h->indp = static_cast<sb2*>(indp);
    h->rcodep = rcodep;
    return h;
}

}  // namespace

extern "C" {

sword OCIStmtPrepare(OCIStmt* stmtp, OCIError* errhp, const OraText* stmt, ub4 stmt_len, ub4, ub4) {
    Stmt* s = as<Stmt>(stmtp, OCI_HTYPE_STMT);
    Error* err = as<Error>(errhp, OCI_HTYPE_ERROR);
    if (!s || !err) return OCI_INVALID_HANDLE;
    std::lock_guard<std::recursive_mutex> lock(s->env->mutex);
    if (!stmt || stmt_len == 0) return fail(err, 24333, "zero iteration count");
    // Tested with local diagnostics and before anything changes, so an injected error leaves the
    // previous statement intact and an injected warning does not reach the error handle.
    if (Diagnostics d; injectedFault("OCIStmtPrepare", d) == OCI_ERROR) {
        err->diags = d;
        return OCI_ERROR;
    }
    s->text.assign(reinterpret_cast<const char*>(stmt), stmt_len);
    // Binds, defines and descriptors belong to the old text. Their handles are freed here, so
    // pointers the caller still holds to them are no longer valid.
    s->clearBinds();
    s->clearDefines();
    s->clearParams();
    s->rows.reset();
    s->cursorOpen = false;
    s->rowCount = 0;
    classify(*s);
    return OCI_SUCCESS;
}

sword OCIBindByPos(OCIStmt* stmtp, OCIBind** bindp, OCIError* errhp, ub4 position, void* valuep, sb4 value_sz, ub2 dty,
                   void* indp, ub2* alenp, ub2* rcodep, ub4 maxarr_len, ub4*, ub4) {
    Stmt* s = as<Stmt>(stmtp, OCI_HTYPE_STMT);
    Error* err = as<Error>(errhp, OCI_HTYPE_ERROR);
    if (!s || !err) return OCI_INVALID_HANDLE;
    std::lock_guard<std::recursive_mutex> lock(s->env->mutex);
    if (position < 1) return fail(err, 1036, "illegal variable name/number");
    // Array binds are refused; 0 and 1 both mean a single value.
    if (maxarr_len > 1) return fail(err, 3115, "unsupported network datatype or representation");
    Bind* b = placed(*s, s->bindAt(position), s->binds, position, valuep, value_sz, dty, indp, rcodep);
    b->alenp = alenp;
    if (bindp) *bindp = reinterpret_cast<OCIBind*>(b);
    return OCI_SUCCESS;
}

sword OCIStmtExecute(OCISvcCtx* svchp, OCIStmt* stmtp, OCIError* errhp, ub4 iters, ub4, const OCISnapshot*, OCISnapshot*,
                     ub4 mode) {
    SvcCtx* svc = as<SvcCtx>(svchp, OCI_HTYPE_SVCCTX);
    Stmt* s = as<Stmt>(stmtp, OCI_HTYPE_STMT);
    Error* err = as<Error>(errhp, OCI_HTYPE_ERROR);
    if (!svc || !s || !err) return OCI_INVALID_HANDLE;
    std::lock_guard<std::recursive_mutex> lock(svc->env->mutex);
    Session* session = svc->session && lookup(svc->session, OCI_HTYPE_SESSION) ? svc->session : nullptr;
    if (!session || !session->begun) return fail(err, 3114, "not connected to ORACLE");
    if (s->kind == StmtKind::none) return fail(err, 24337, "statement handle not prepared");
    // A query may be executed with 0 iterations, which opens its cursor without fetching; any
    // other kind needs at least one.
    if (iters == 0 && s->kind != StmtKind::select) return fail(err, 24333, "zero iteration count");
    note("OCIStmtExecute " + s->text);
    // An injected warning is kept until the end: the statement still runs, and success is then
    // reported as OCI_SUCCESS_WITH_INFO. A real failure takes precedence.
    sword warn = injectedFault("OCIStmtExecute", err->diags);
    if (warn == OCI_ERROR) return OCI_ERROR;
    // The previous result is dropped before the new run, so a failed execution does not leave old
    // rows to fetch.
    s->rows.reset();
    s->cursorOpen = false;
    s->rowCount = 0;
    sword rc = OCI_SUCCESS;
    switch (s->kind) {
    case StmtKind::select:
    case StmtKind::dml:
        if (!ensureTransaction(session)) return sqliteFailure(err, session->db, *s);
        rc = runSql(*s, session, err);
        break;
    case StmtKind::ddl:
        // DDL commits what came before it and itself.
        if (!commitSession(session)) return sqliteFailure(err, session->db, *s);
        // No transaction is open at this point, so SQLite commits the DDL by itself.
        rc = runSql(*s, session, err);
        break;
    case StmtKind::call: rc = runCall(*s, session, err); break;
    case StmtKind::alterSchema: rc = alterSchema(*s, session, err); break;
    // Other session settings are accepted and have no effect.
    case StmtKind::alterSession: break;
    case StmtKind::commit:
    case StmtKind::rollback:
        // SQLite reports an error for COMMIT or ROLLBACK outside a transaction, so with none open
        // the statement just succeeds.
        if (!sqlite3_get_autocommit(session->db))
            sqlite3_exec(session->db, s->kind == StmtKind::commit ? "COMMIT" : "ROLLBACK", nullptr, nullptr, nullptr);
        break;
    default: return fail(err, 900, "invalid SQL statement");
    }
    if (rc != OCI_SUCCESS) return rc;
    // Runs only after success; a failed statement leaves the transaction open for the caller to
    // end.
    if ((mode & OCI_COMMIT_ON_SUCCESS) && !commitSession(session)) return sqliteFailure(err, session->db, *s);
    return warn;
}

sword OCIDefineByPos(OCIStmt* stmtp, OCIDefine** defnp, OCIError* errhp, ub4 position, void* valuep, sb4 value_sz,
                     ub2 dty, void* indp, ub2* rlenp, ub2* rcodep, ub4) {
    Stmt* s = as<Stmt>(stmtp, OCI_HTYPE_STMT);
    Error* err = as<Error>(errhp, OCI_HTYPE_ERROR);
    if (!s || !err) return OCI_INVALID_HANDLE;
    std::lock_guard<std::recursive_mutex> lock(s->env->mutex);
    if (position < 1) return fail(err, 24334, "no descriptor for this position");
    Define* d = placed(*s, s->defineAt(position), s->defines, position, valuep, value_sz, dty, indp, rcodep);
    d->rlenp = rlenp;
    if (defnp) *defnp = reinterpret_cast<OCIDefine*>(d);
    return OCI_SUCCESS;
}

sword OCIStmtFetch2(OCIStmt* stmtp, OCIError* errhp, ub4 nrows, ub2 orientation, sb4, ub4) {
    Stmt* s = as<Stmt>(stmtp, OCI_HTYPE_STMT);
    Error* err = as<Error>(errhp, OCI_HTYPE_ERROR);
    if (!s || !err) return OCI_INVALID_HANDLE;
    std::lock_guard<std::recursive_mutex> lock(s->env->mutex);
    if (orientation != 0 && orientation != OCI_FETCH_NEXT) return fail(err, 24391, "invalid fetch operation");
    // Asking for no rows succeeds without needing a cursor or moving it. Otherwise one call
    // delivers one row.
    if (nrows == 0) return OCI_SUCCESS;
    if (!s->cursorOpen || !s->rows) return fail(err, 24338, "statement handle not executed");
    if (Diagnostics d; injectedFault("OCIStmtFetch2", d) == OCI_ERROR) {
        err->diags = d;
        return OCI_ERROR;
    }
    // The cursor stays open at its end, so fetching again gives OCI_NO_DATA again.
    if (s->nextRow >= s->rows->rows.size()) {
        err->diags.set(1403, "no data found");
        return OCI_NO_DATA;
    }
    // The position moves on before the values are converted, so a row whose conversion fails is
    // not delivered again by the next fetch.
    const auto& row = s->rows->rows[s->nextRow++];
    sword result = OCI_SUCCESS;
    for (Define* d : s->defines) {
        if (d->position > row.size()) return fail(err, 1007, "variable not in select list");
        // Fresh diagnostics for each column keep a truncation record from being lost when a later
        // column succeeds. If several columns are truncated, the last one's record remains.
        Diagnostics diags;
        sword rc = fetchInto(row[d->position - 1], s->rows->columns[d->position - 1], *d, diags);
        if (rc == OCI_ERROR) {
            err->diags = diags;
            return OCI_ERROR;
        }
        if (rc == OCI_SUCCESS_WITH_INFO) {
            err->diags = diags;
            result = OCI_SUCCESS_WITH_INFO;
        }
    }
    // Counts delivered rows for OCI_ATTR_ROW_COUNT: after three fetched rows, a fourth call that
    // finds no data leaves it at 3.
    ++s->rowCount;
    return result;
}

sword OCIParamGet(const void* hndlp, ub4 htype, OCIError* errhp, void** parmdpp, ub4 pos) {
    Stmt* s = as<Stmt>(hndlp, OCI_HTYPE_STMT);
    Error* err = as<Error>(errhp, OCI_HTYPE_ERROR);
    if (!s || !err || htype != OCI_HTYPE_STMT || !parmdpp) return OCI_INVALID_HANDLE;
    std::lock_guard<std::recursive_mutex> lock(s->env->mutex);
    Param* p = paramFor(*s, pos);
    if (!p) return fail(err, 24334, "no descriptor for this position");
    *parmdpp = p;
    return OCI_SUCCESS;
}

sword OCIAttrGet(const void* trgthndlp, ub4 trghndltyp, void* attributep, ub4* sizep, ub4 attrtype, OCIError* errhp) {
    // Looking up with the caller's type is what makes the casts below valid. Type 0 would match
    // any handle, but it fits none of the branches and ends in error 24315.
    Handle* h = lookup(trgthndlp, trghndltyp);
    if (!h || !attributep) return OCI_INVALID_HANDLE;
    std::lock_guard<std::recursive_mutex> lock(h->env->mutex);
    Error* err = as<Error>(errhp, OCI_HTYPE_ERROR);
    if (trghndltyp == OCI_DTYPE_PARAM) {
        const Column& c = static_cast<Param*>(h)->column;
        switch (attrtype) {
        case OCI_ATTR_DATA_SIZE: *static_cast<ub2*>(attributep) = c.size; return OCI_SUCCESS;
        case OCI_ATTR_DATA_TYPE: *static_cast<ub2*>(attributep) = c.type; return OCI_SUCCESS;
        // Hands out a pointer into the descriptor, not a copy. It lasts as long as the descriptor,
        // so the caller must copy the name before preparing the statement again.
        case OCI_ATTR_NAME:
            *static_cast<const OraText**>(attributep) = reinterpret_cast<const OraText*>(c.name.c_str());
            if (sizep) *sizep = ub4(c.name.size());
            return OCI_SUCCESS;
        default: break;
        }
    } else if (trghndltyp == OCI_HTYPE_STMT) {
        Stmt* s = static_cast<Stmt*>(h);
        switch (attrtype) {
        case OCI_ATTR_ROW_COUNT: *static_cast<ub4*>(attributep) = s->rowCount; return OCI_SUCCESS;
        case OCI_ATTR_STMT_TYPE: *static_cast<ub2*>(attributep) = s->stmtType; return OCI_SUCCESS;
        // Reports 0 before execution and for a cursor that got no result set.
        case OCI_ATTR_PARAM_COUNT:
            *static_cast<ub4*>(attributep) = s->rows ? ub4(s->rows->columns.size()) : 0;
            return OCI_SUCCESS;
        default: break;
        }
    } else if (trghndltyp == OCI_HTYPE_SESSION && attrtype == OCI_ATTR_USERNAME) {
        Session* s = static_cast<Session*>(h);
        *static_cast<const OraText**>(attributep) = reinterpret_cast<const OraText*>(s->user.c_str());
        // The length is optional here as for column names; the text is also terminated.
        if (sizep) *sizep = ub4(s->user.size());
        return OCI_SUCCESS;
    }
    if (err) err->diags.set(24315, "illegal attribute type");
    return OCI_ERROR;
}

}  // extern "C"
