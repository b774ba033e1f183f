#include "LibraryServer.h"

#include "OracleForms.h"

#include "AccessControl.h"
#include "Kept.h"
#include "Outcomes.h"
#include "Versions.h"
#include "Writers.h"
#include "TabraCrypto.h"

#include <atomic>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <stdexcept>
#include <unordered_map>

namespace libserver {

void answerCodes(Call& call, long returnCode, long reasonCode, long sqlCode, long sqlState) {
    call.param(1).setInteger(returnCode);
    call.param(2).setInteger(reasonCode);
    call.param(3).setInteger(sqlCode);
    call.param(4).setInteger(sqlState);
}

Parts receivedBlock(Call& call, int clobParam) {
    Parts p;
    p.clob = call.param(clobParam).bytes();
    p.blob = call.param(clobParam + 1).bytes();
    return p;
}

void answerBlock(Call& call, int clobParam, const Parts& parts) {
    call.param(clobParam).setBytes(parts.clob);
    call.param(clobParam + 1).setBytes(parts.blob);
}

std::vector<Element> requestElements(Call& call, int clobParam) {
    const Parts parts = receivedBlock(call, clobParam);
    std::vector<Element> elements;
    std::string error;
    if (!readBlock(parts.clob, parts.blob, elements, error))
        throw tabracli::ProcedureError{-99999, "22000", call.name + ": the request block does not hold together: " + error};
    return elements;
}

std::string untilZero(const std::string& bytes) { return bytes.substr(0, bytes.find('\0')); }

std::string textParam(Call& call, int number) {
    std::string t = untilZero(call.param(number).bytes());
    while (!t.empty() && t.back() == ' ') t.pop_back();
    return t;
}

std::string encodeBase64(const std::string& bytes) { return tabracli::crypto::encodeBase64(bytes); }

std::string decodeBase64(const std::string& text) { return tabracli::crypto::decodeBase64(text); }

Value num(long long n) { return Value::ofInteger(n); }
Value txt(const std::string& s) { return Value::ofText(s); }
Value nul() { return Value{}; }

void wipe(std::string& s) {
    volatile char* p = s.data();
    for (size_t i = 0; i < s.size(); ++i) p[i] = 0;
    s.clear();
}

std::string quoted(const std::string& name) {
    std::string out;
    out.reserve(name.size() + 2);
    out += '"';
    for (char c : name) {
        out += c;
        if (c == '"') out += '"';
    }
    out += '"';
    return out;
}

namespace {

[[noreturn]] void fail(sqlite3* db, const std::string& sql) {
    throw tabracli::ProcedureError{-104, "42601", std::string(sqlite3_errmsg(db)) + " in: " + sql};
}

}  // namespace

void exec(Call& call, const std::string& sql) {
    char* message = nullptr;
    const int rc = sqlite3_exec(call.db, sql.c_str(), nullptr, nullptr, &message);
    // What runs here makes, alters or drops tables, the statements before a
    // failing one included: what the connection knew of them is learnt
    // again if the schema moved.
    noteDefinitions(call);
    if (rc != SQLITE_OK) {
        std::string text = message ? message : "";
        sqlite3_free(message);
        throw tabracli::ProcedureError{-104, "42601", text + " in: " + sql};
    }
}

std::vector<std::vector<Value>> rowsOf(sqlite3* db, sqlite3_stmt* st, const std::string& sql,
                                       const std::vector<Value>& args) {
    for (size_t i = 0; i < args.size(); ++i) {
        const int n = static_cast<int>(i) + 1;
        const Value& v = args[i];
        switch (v.kind) {
            case Value::integer: sqlite3_bind_int64(st, n, v.i); break;
            case Value::real: sqlite3_bind_double(st, n, v.d); break;
            // The values outlive the steps, and the statement is unbound
            // before they go: SQLite reads them in place, without a copy.
            case Value::text: sqlite3_bind_text(st, n, v.s.data(), static_cast<int>(v.s.size()), SQLITE_STATIC); break;
            case Value::bytes: sqlite3_bind_blob(st, n, v.s.data(), static_cast<int>(v.s.size()), SQLITE_STATIC); break;
            default: sqlite3_bind_null(st, n);
        }
    }
    std::vector<std::vector<Value>> rows;
    int rc;
    const int columns = sqlite3_column_count(st);
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        std::vector<Value> row;
        row.reserve(static_cast<size_t>(columns));
        for (int c = 0; c < columns; ++c) {
            switch (sqlite3_column_type(st, c)) {
                case SQLITE_INTEGER: row.push_back(num(sqlite3_column_int64(st, c))); break;
                case SQLITE_FLOAT: row.push_back(Value::ofReal(sqlite3_column_double(st, c))); break;
                case SQLITE_TEXT:
                    row.push_back(txt(std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, c)),
                                                  static_cast<size_t>(sqlite3_column_bytes(st, c)))));
                    break;
                case SQLITE_BLOB: {
                    const char* p = static_cast<const char*>(sqlite3_column_blob(st, c));
                    row.push_back(Value::ofBytes(std::string(p ? p : "", static_cast<size_t>(sqlite3_column_bytes(st, c)))));
                    break;
                }
                default: row.push_back(nul());
            }
        }
        rows.push_back(std::move(row));
    }
    if (rc != SQLITE_DONE) {
        const std::string message = sqlite3_errmsg(db);
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
        throw tabracli::ProcedureError{-104, "42601", message + " in: " + sql};
    }
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    return rows;
}

std::vector<std::vector<Value>> query(sqlite3* db, const std::string& sql, const std::vector<Value>& args) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
        sqlite3_finalize(st);
        fail(db, sql);
    }
    std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> owned(st, sqlite3_finalize);
    return rowsOf(db, st, sql, args);
}

std::vector<std::vector<Value>> query(Call& call, const std::string& sql, const std::vector<Value>& args) {
    Kept* k = kept(call);
    if (k == nullptr) return query(call.db, sql, args);
    sqlite3_stmt* st = k->statement(sql);
    if (st == nullptr) fail(call.db, sql);
    return rowsOf(call.db, st, sql, args);
}

const std::vector<std::vector<Value>>& catalogueQuery(Call& call, const std::string& sql, const std::vector<Value>& args) {
    Kept* k = kept(call);
    if (k == nullptr || !k->keepingReads) {
        // Answered from the thread's last rows: a caller reads them at once.
        thread_local std::vector<std::vector<Value>> last;
        last = query(call, sql, args);
        return last;
    }
    // The text, then each value's kind, length and characters, written in
    // place: a procedure asks the same reads a score of times.
    // The connection's own buffer: asked a score of times a procedure, a
    // key of its own each time was most of what a read answered again cost.
    std::string& key = k->readKey;
    key.assign(sql);
    auto number = [&key](long long n) {
        char digits[24];
        key.append(digits, static_cast<size_t>(std::to_chars(digits, digits + sizeof digits, n).ptr - digits));
    };
    for (const Value& v : args) {
        key += '\0';
        key += static_cast<char>('0' + v.kind);
        if (v.kind == Value::integer) {
            char digits[24];
            const size_t length = static_cast<size_t>(std::to_chars(digits, digits + sizeof digits, v.i).ptr - digits);
            number(static_cast<long long>(length));
            key += ':';
            key.append(digits, length);
            continue;
        }
        const std::string real = v.kind == Value::real ? std::to_string(v.d) : std::string();
        const std::string& value = v.kind == Value::real ? real : v.s;
        number(static_cast<long long>(value.size()));
        key += ':';
        key += value;
    }
    // Handed out in place: the rows a read keeps were copied for every
    // caller, who only looks at them.
    auto found = k->reads.find(key);
    if (found != k->reads.end()) return found->second;
    std::string owned = key;   // the buffer is the next read's once this one runs
    auto rows = query(call, sql, args);
    return k->reads.insert_or_assign(std::move(owned), std::move(rows)).first->second;
}

std::vector<std::vector<Value>> queryItems(Call& call, const std::string& sql, const std::vector<std::string>& itemIds,
                                           const std::string& tail) {
    // The places of a short last group are bound to NULL, which names no
    // item: every group runs the same text.
    constexpr size_t kGroup = 50;
    std::string text = sql + "?";
    for (size_t i = 1; i < kGroup; ++i) text += ", ?";
    text += ")" + tail;
    // Each item's rows in the statement's order, with the times it is named:
    // its last naming takes them, the ones before take copies. Each item is
    // read once, in the order of its first naming: one named again in a
    // later group of places would otherwise bring its rows twice.
    struct Found {
        size_t named = 0;
        std::vector<std::vector<Value>> rows;
    };
    std::unordered_map<std::string, Found> found;
    found.reserve(itemIds.size());
    std::vector<const std::string*> distinct;
    distinct.reserve(itemIds.size());
    for (const std::string& id : itemIds)
        if (found[id].named++ == 0) distinct.push_back(&id);
    for (size_t from = 0; from < distinct.size(); from += kGroup) {
        std::vector<Value> args;
        args.reserve(kGroup);
        for (size_t i = from; i < from + kGroup; ++i) args.push_back(i < distinct.size() ? txt(*distinct[i]) : nul());
        for (auto& row : query(call, text, args)) {
            const auto held = found.find(row[0].s);
            if (held != found.end()) held->second.rows.push_back(std::move(row));
        }
    }
    std::vector<std::vector<Value>> rows;
    rows.reserve(itemIds.size());
    for (const std::string& id : itemIds) {
        Found& f = found[id];
        if (--f.named > 0) {
            rows.insert(rows.end(), f.rows.begin(), f.rows.end());
        } else {
            for (auto& row : f.rows) rows.push_back(std::move(row));
        }
    }
    return rows;
}

long nextNumber(Call& call, const std::string& counter, long floor) {
    long reserved = 0;
    if (reservedNumber(call, counter, floor, reserved)) return reserved;
    auto rows = query(call, "SELECT VALUE FROM LS_COUNTER WHERE NAME = ?", {txt(counter)});
    long next = rows.empty() ? floor : static_cast<long>(rows[0][0].i) + 1;
    if (next < floor) next = floor;
    query(call, "INSERT OR REPLACE INTO LS_COUNTER VALUES (?, ?)", {txt(counter), num(next)});
    return next;
}

namespace {

// Sessions live in the process that logged on (every call of a session
// comes from there), not in the database, where a rollback of the
// session's work would take them along.
std::map<std::string, std::string>& sessions() {
    static std::map<std::string, std::string> open;
    return open;
}
std::mutex sessionLock;
// Moves whenever a session opens or closes: a user a procedure learnt
// before then is asked again.
std::atomic<unsigned long long> sessionsMoved{0};

}  // namespace

void openSession(const std::string& token, const std::string& user) {
    std::lock_guard<std::mutex> guard(sessionLock);
    sessions()[token] = user;
    ++sessionsMoved;
}
void closeSession(const std::string& token) {
    {
        std::lock_guard<std::mutex> guard(sessionLock);
        sessions().erase(token);
        ++sessionsMoved;
    }
    forgetOracleState(token);
}

bool sessionOpenFor(const std::string& user) {
    std::lock_guard<std::mutex> guard(sessionLock);
    for (const auto& [token, holder] : sessions())
        if (holder == user) return true;
    return false;
}

std::string sessionUser(Call& call) {
    // A write asks for its user ten times and more; within one call the
    // answer stands while no session opened or closed.
    Kept* k = kept(call);
    const unsigned long long moved = sessionsMoved.load();
    if (k != nullptr && k->userCall == &call && k->userProcedure == k->procedures && k->userSessions == moved)
        return k->user;
    const std::string token = textParam(call, 8);
    std::string user;
    {
        std::lock_guard<std::mutex> guard(sessionLock);
        auto found = sessions().find(token);
        if (found != sessions().end()) user = found->second;
    }
    if (k != nullptr) {
        k->user = user;
        k->userCall = &call;
        k->userProcedure = k->procedures;
        k->userSessions = moved;
    }
    return user;
}

bool holds(Call& call, long privilege) {
    return !catalogueQuery(call,
                  "SELECT 1 FROM LS_USER u JOIN LS_PRIVSETMEMBER m ON m.SETCODE = u.PRIVSETCODE"
                  " WHERE u.USERID = ? AND m.PRIVCODE = ?",
                  {txt(sessionUser(call)), num(privilege)})
                .empty();
}

bool allowed(Call& call, long privilege) {
    if (holds(call, privilege)) return true;
    answerCodes(call, kPrivilegeMissing, privilege);
    return false;
}

namespace {

void finishSchema(sqlite3* db) {
    ensureSystemViews(db);
    char* message = nullptr;
    if (sqlite3_exec(db, "PRAGMA user_version = 3", nullptr, nullptr, &message) != SQLITE_OK) {
        const std::string text = message ? message : "";
        sqlite3_free(message);
        throw tabracli::ProcedureError{-204, "42704", "the library server's tables cannot be brought up: " + text};
    }
}

}  // namespace

void ensureSchema(sqlite3* db) {
    auto version = query(db, "PRAGMA user_version");
    const long long have = version.empty() ? 0 : version[0][0].i;
    // 1: the first tables; 2: the outcome tables and the check-out privilege
    // (upgradeSchema); 3: the versions and the system views the query
    // compiler names (ensureSystemViews).
    if (have >= 3) return;
    if (have == 1) upgradeSchema(db);
    if (have >= 1) return finishSchema(db);
    // The tables every item write touches are kept in their keys' order
    // alone (WITHOUT ROWID), so that a write changes one tree of each,
    // not a table and its key's index.
    const char* sql =
        "CREATE TABLE IF NOT EXISTS LS_COUNTER(NAME TEXT PRIMARY KEY, VALUE INTEGER);"
        "CREATE TABLE IF NOT EXISTS LS_USER(USERID TEXT PRIMARY KEY, USERNAME TEXT, PRIVSETCODE INTEGER);"
        "CREATE TABLE IF NOT EXISTS LS_PRIVILEGE(CODE INTEGER PRIMARY KEY, NAME TEXT, DESCRIPTION TEXT);"
        "CREATE TABLE IF NOT EXISTS LS_PRIVSET(CODE INTEGER PRIMARY KEY, NAME TEXT, DESCRIPTION TEXT);"
        "CREATE TABLE IF NOT EXISTS LS_PRIVSETMEMBER(SETCODE INTEGER, PRIVCODE INTEGER, PRIMARY KEY(SETCODE, PRIVCODE));"
        "CREATE TABLE IF NOT EXISTS LS_SETTING(NAME TEXT PRIMARY KEY, VALUE TEXT);"
        "INSERT OR IGNORE INTO LS_PRIVILEGE VALUES (40, 'VLODEFINE', 'define the data model, users and configuration'),"
        " (41, 'VLOITEMREAD', 'retrieve and search items'), (42, 'VLOITEMWRITE', 'create, change and delete items');"
        "INSERT OR IGNORE INTO LS_PRIVSET VALUES (1, 'VLOALL', 'every privilege'), (2, 'VLOREADER', 'read items');"
        "INSERT OR IGNORE INTO LS_PRIVSETMEMBER VALUES (1, 40), (1, 41), (1, 42), (2, 41);"
        "CREATE TABLE IF NOT EXISTS ATTRDEF(ID INTEGER, SQLTYPE INTEGER, LEN INTEGER, SCALE INTEGER, STRTYPE INTEGER,"
        " NAME TEXT, DESCRIPTION TEXT, USERFLAG INTEGER);"
        "CREATE TABLE IF NOT EXISTS RMDEF(CODE INTEGER, NAME TEXT, PLATFORM INTEGER, INET TEXT, FLAGS INTEGER,"
        " TOKENDUR INTEGER, DOMAIN INTEGER, RMUSER TEXT, PASSWORD TEXT, VERSION TEXT, MAXSIZE INTEGER);"
        "CREATE TABLE IF NOT EXISTS RMACCESS(CODE INTEGER, TYPEID INTEGER, NAME TEXT, PORT INTEGER, DATA TEXT);"
        "CREATE TABLE IF NOT EXISTS COLL(RMCODE INTEGER, CODE INTEGER, NAME TEXT, DOMAIN INTEGER, PREFETCH INTEGER);"
        "CREATE TABLE IF NOT EXISTS NLSLANG(CODE TEXT PRIMARY KEY, NAME TEXT);"
        "CREATE TABLE IF NOT EXISTS NLSKEYWORD(LANG TEXT, KWCLASS INTEGER, CODE INTEGER, NAME TEXT, DESCRIPTION TEXT);"
        "INSERT OR IGNORE INTO NLSLANG VALUES ('ENU', 'English');"
        "CREATE TABLE IF NOT EXISTS LS_ITEM(ITEMID TEXT PRIMARY KEY, ITEMTYPEID INTEGER, COMPTYPEID INTEGER,"
        " COMPONENTID TEXT, VERSIONID INTEGER, SEMANTICTYPE INTEGER, CREATETS TEXT, CHECKOUTUSER TEXT, CHECKOUTTS TEXT,"
        " RMCODE INTEGER, COLLCODE INTEGER, RESOURCELENGTH INTEGER, OBJECTNAME TEXT, MIMETYPE TEXT) WITHOUT ROWID;"
        "CREATE TABLE IF NOT EXISTS LS_LINK(SOURCEITEMID TEXT, TARGETITEMID TEXT, LINKTYPE INTEGER, LINKITEMID TEXT,"
        " PRIMARY KEY (SOURCEITEMID, TARGETITEMID, LINKTYPE));"
        "CREATE TABLE IF NOT EXISTS KYTFICTITIOUS(X INTEGER);"
        "INSERT INTO KYTFICTITIOUS SELECT 1 WHERE NOT EXISTS (SELECT 1 FROM KYTFICTITIOUS);"
        "CREATE TABLE IF NOT EXISTS LS_PART(DOCITEMID TEXT, PARTITEMID TEXT, PARTNUMBER INTEGER, ITEMTYPEID INTEGER,"
        " COMPTYPEID INTEGER, COMPONENTID TEXT, VERSIONID INTEGER, PRIMARY KEY (DOCITEMID, PARTITEMID)) WITHOUT ROWID;"
        "CREATE TABLE IF NOT EXISTS LS_XDO(ID INTEGER PRIMARY KEY, GROUPID INTEGER, GROUPNAME TEXT, NAME TEXT,"
        " DESCRIPTION TEXT);"
        "CREATE TABLE IF NOT EXISTS LS_MIMETYPE(ID INTEGER PRIMARY KEY, FLAG INTEGER, MIMETYPE TEXT, APPNAME TEXT,"
        " APPFLAGS TEXT, SUFFIXES TEXT, NAME TEXT, DISPLAY TEXT);"
        "INSERT OR IGNORE INTO LS_MIMETYPE VALUES (1, 0, 'text/plain', '', '', 'txt', 'TEXT', 'Plain text'),"
        " (2, 0, 'application/octet-stream', '', '', 'bin', 'BINARY', 'Binary data'),"
        " (3, 0, 'image/png', '', '', 'png', 'PNG', 'PNG image'), (4, 0, 'image/jpeg', '', '', 'jpg', 'JPEG', 'JPEG image'),"
        " (5, 0, 'text/html', '', '', 'html', 'HTML', 'HTML text'), (6, 0, 'application/pdf', '', '', 'pdf', 'PDF', 'PDF');"
        "PRAGMA user_version = 1;";
    makeTables(db, sql, "the library server's tables");
    ensureDefinitionTables(db);
    upgradeSchema(db);
    finishSchema(db);
}

void makeTables(sqlite3* db, const char* sql, const char* what) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        std::string text = message ? message : "";
        sqlite3_free(message);
        throw tabracli::ProcedureError{-204, "42704", std::string(what) + " cannot be made: " + text};
    }
}

namespace {

// A connection reads the database's pages through a mapping of the file:
// past the size of its own page cache, a read by id would otherwise copy
// each page it reaches from the file with a system call, so that a lookup
// costs more the larger the library grows. Writes go to the file as before.
constexpr const char* kMappedReads = "PRAGMA mmap_size = 1073741824";

void run(const std::string& name, Call& call, const tabracli::ProcedureHandler& handler, bool writes) {
    // A procedure that writes takes the database's write lock before it
    // reads anything: a transaction that read first could not write once
    // another session committed in between, and waiting for the lock must
    // not happen while holding anything of this process.
    if (writes) takeWriteLock(call);
    // The tables are made once per connection, unless what it knows of the
    // schema no longer holds.
    checkKept(call);
    Kept* k = kept(call);
    if (k == nullptr || !k->schemaReady) {
        ensureSchema(call.db);
        ensureAccessSchema(call.db);
        sqlite3_exec(call.db, kMappedReads, nullptr, nullptr, nullptr);
        if (k != nullptr) k->schemaReady = true;
    }
    static const bool tracing = std::getenv("VLOLIBSERVER_TRACE") != nullptr;
    if (tracing) std::fprintf(stderr, "[vlolibserver] %s\n", name.c_str());
    try {
        handler(call);
    } catch (const tabracli::ProcedureError& e) {
        if (tracing) std::fprintf(stderr, "[vlolibserver] %s failed: %s\n", name.c_str(), e.message.c_str());
        throw;
    }
    answerOracleForm(name, call);
    if (tracing) std::fprintf(stderr, "[vlolibserver] %s rc %lld\n", name.c_str(), call.param(1).integer());
}

}  // namespace

// The session token travels in parameter 8 of every call.
void serve(const std::string& name, tabracli::ProcedureHandler handler) {
    tabracli::Procedures::withhold(name, {8});
    tabracli::Procedures::add(name, [name, handler](Call& call) { run(name, call, handler, false); });
}

void serveWrite(const std::string& name, tabracli::ProcedureHandler handler) {
    tabracli::Procedures::withhold(name, {8});
    tabracli::Procedures::add(name, [name, handler](Call& call) { run(name, call, handler, true); });
}

void serveWithoutCommons(const std::string& name, tabracli::ProcedureHandler handler) {
    tabracli::Procedures::add(name, [name, handler](Call& call) {
        ensureSchema(call.db);
        static const bool tracing = std::getenv("VLOLIBSERVER_TRACE") != nullptr;
        if (tracing) std::fprintf(stderr, "[vlolibserver] %s\n", name.c_str());
        handler(call);
    });
}

}  // namespace libserver

extern "C" __attribute__((visibility("default"))) void tabracliRegisterProcedures() {
    libserver::addSession();
    libserver::addOracleForms();
    libserver::addDefinitions();
    libserver::addNLS();
    libserver::addMimeTypes();
    libserver::addItemTypes();
    libserver::addItems();
    libserver::addDocuments();
    libserver::addSearch();
    libserver::addLinks();
    libserver::addRouting();
    libserver::addAccessControl();
    libserver::addUsers();
    libserver::addDomains();
    libserver::addStorage();
    libserver::addViews();
    libserver::addReindex();
    libserver::addReplicas();
    libserver::addAttrGroups();
    libserver::addXdoObjects();
    libserver::addEvents();
    libserver::addCompIndexes();
    libserver::addAutoLinks();
    libserver::addWorkflowActions();
}
