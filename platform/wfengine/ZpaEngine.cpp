// The engine core behind the four client libraries. Every entry is
// implemented here as zpacore_<entry>; the client libraries forward to it,
// so a handle made through one library works in all of them. State lives in
// one SQLite file named by ZPASTATE (in memory when unset), so that several
// services, processes and the definition tool see the same engine.
#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "ZpaClock.h"
#include "ZpaFilter.h"
#include "zpa.h"
#include "zpactl.h"

// Unmangled names and default visibility let the client libraries link to the entries by their
// plain C names.
#define ZPA_CORE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// What a handle stands for. Lookups compare it, so a handle of another kind is refused just like
// an unknown one. The two notification kinds share one table, whose kind column tells them apart.
enum class Kind { service, vector, templ, instance, workitem, pnote, anote, worklist, container, programData };

// What one handle refers to. It keeps the row number and not the row's data, so getters read the
// table at each call and see changes made by other processes. The row can vanish while the handle
// lives on; a lookup then finds no row.
struct Object {
    Kind kind = Kind::service;
    int64_t row = 0;                 // the row of the object's table
    // Passed on from a service to its vectors, from a vector to its elements and from those to
    // their containers. It is a handle number, not a pointer, so it has to be looked up again
    // before use.
    uint32_t service = 0;            // the service whose query or call made it
    Kind elementKind = Kind::service;  // vectors: the kind of their elements
    std::vector<int64_t> rows;       // vectors: the rows, taken in order
    // Index into rows of the element to hand out next. It only moves forward, so going through the
    // result again takes a new query.
    size_t next = 0;
    bool readOnly = false;           // containers
    bool loggedOn = false;           // services
    std::string user;                // services: the logged-on user id
};

// One column read from one row. exists tells a missing row from a null column, and the defaults
// make a missing row look null, with number 0 and empty text.
struct Value {
    bool exists = false;
    bool null = true;
    int64_t number = 0;
    std::string text;
};

// Run at each opening of a state file, hence IF NOT EXISTS, which leaves existing data alone. Work
// items point to their instance by process_name and template nodes to their template by name, not
// by id. The default state 1 is READY, and the primary key of members lets a write replace an
// earlier value of the same name.
const char* SCHEMA =
    "CREATE TABLE IF NOT EXISTS accounts(userid TEXT PRIMARY KEY, password TEXT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS templates(id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE, description TEXT,"
    " created TEXT, modified TEXT);"
    "CREATE TABLE IF NOT EXISTS template_nodes(template TEXT NOT NULL, node TEXT NOT NULL,"
    " priority INTEGER NOT NULL DEFAULT 0);"
    "CREATE TABLE IF NOT EXISTS instances(id INTEGER PRIMARY KEY, name TEXT NOT NULL, template TEXT,"
    " description TEXT, state INTEGER NOT NULL DEFAULT 1, owner TEXT, modified TEXT, state_changed TEXT,"
    " started TEXT, suspended TEXT, ended TEXT, in_container INTEGER);"
    "CREATE TABLE IF NOT EXISTS workitems(id INTEGER PRIMARY KEY, name TEXT NOT NULL, process_name TEXT,"
    " owner TEXT, state INTEGER NOT NULL DEFAULT 1, priority INTEGER NOT NULL DEFAULT 0, description TEXT,"
    " created TEXT, modified TEXT, started TEXT, notified TEXT, received TEXT,"
    " received_as INTEGER NOT NULL DEFAULT 0, in_container INTEGER, out_container INTEGER);"
    "CREATE TABLE IF NOT EXISTS notifications(id INTEGER PRIMARY KEY, kind INTEGER NOT NULL, name TEXT NOT NULL,"
    " process_name TEXT, owner TEXT, state INTEGER NOT NULL DEFAULT 1, priority INTEGER NOT NULL DEFAULT 0,"
    " description TEXT, created TEXT, modified TEXT, started TEXT, notified TEXT, received TEXT,"
    " received_as INTEGER NOT NULL DEFAULT 0);"
    "CREATE TABLE IF NOT EXISTS worklists(id INTEGER PRIMARY KEY, name TEXT NOT NULL, kind INTEGER NOT NULL,"
    " owner TEXT, description TEXT, filter TEXT, sort TEXT, threshold INTEGER);"
    "CREATE TABLE IF NOT EXISTS containers(id INTEGER PRIMARY KEY, made TEXT);"
    "CREATE TABLE IF NOT EXISTS members(container INTEGER NOT NULL, name TEXT NOT NULL, kind TEXT NOT NULL,"
    " number INTEGER, text TEXT, PRIMARY KEY(container, name));";

// Counted in bytes. It bounds texts on the way in, in cut, and on the way out, in putText.
const size_t TEXT_LIMIT = 4096;

// Null becomes an empty string, so callers that must keep null apart test for it first. A text of
// 5000 bytes yields its first 4096, and strnlen reads no further than that.
std::string cut(const char* text) {
    if (!text) return "";
    size_t n = strnlen(text, TEXT_LIMIT);
    return std::string(text, n);
}

// Holds the database connection, the handle table, the call log and the armed failures. The tables
// are shared through the state file, while handles, log and failures belong to this process. The
// methods take no lock themselves; the caller must hold mutex.
class Engine {
public:
    // Taken at the start of an entry and held until it returns. Being recursive, it can be taken
    // again by the thread that already has it.
    std::recursive_mutex mutex;

    // Opens the state file on first use and reads ZPASTATE again at each call, so a changed
    // setting moves the engine to the other file without a restart. An empty setting counts as
    // unset. Returns null when the file cannot be opened.
    sqlite3* db() {
        const char* setting = std::getenv("ZPASTATE");
        std::string wanted = setting && *setting ? setting : ":memory:";
        if (_db && wanted == _path) return _db;
        // The cached statements belong to the old connection, so they have to go before another
        // file is opened.
        _close();
        _path = wanted;
        if (sqlite3_open(_path.c_str(), &_db) != SQLITE_OK) {
            // sqlite3_open usually hands out a connection even when it fails, and that one must be
            // closed as well. With _db back at null the next call tries again.
            sqlite3_close(_db);
            _db = nullptr;
            return nullptr;
        }
        // Waits up to 5000 ms for another process to give up its lock before a statement fails as
        // busy.
        sqlite3_busy_timeout(_db, 5000);
        sqlite3_exec(_db, SCHEMA, nullptr, nullptr, nullptr);
        return _db;
    }

    // Compiles a statement once for each SQL text and keeps it. The engine owns the result:
    // callers reset it when done and must not finalize it. The same text gives the same statement,
    // so it cannot be prepared again while its rows are still being read.
    sqlite3_stmt* prepare(const std::string& sql) {
        // Comes before the cache lookup because a change of file inside db() empties the cache; a
        // statement found earlier would already be finalized.
        sqlite3* d = db();
        if (!d) return nullptr;
        auto found = _statements.find(sql);
        if (found != _statements.end()) {
            // The last user may have left it in the middle of its rows. Clearing the bindings
            // makes a parameter that is not bound read as null and not as the previous value.
            sqlite3_reset(found->second);
            sqlite3_clear_bindings(found->second);
            return found->second;
        }
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(d, sql.c_str(), -1, &s, nullptr) != SQLITE_OK) return nullptr;
        _statements[sql] = s;
        return s;
    }

    // Runs a statement of bound texts and numbers; false on failure.
    bool run(const std::string& sql, const std::vector<std::optional<std::string>>& texts,
             const std::vector<int64_t>& numbers = {}) {
        sqlite3_stmt* s = prepare(sql);
        if (!s) return false;
        int i = 1;
        // Placeholders are filled from the left, first with the texts and then with the numbers,
        // so the SQL must name them in that order. For "SET x = ? WHERE id = ?" with {text} and
        // {row}, the text is number 1 and the row number 2.
        for (const auto& t : texts) {
            if (t) sqlite3_bind_text(s, i, t->data(), static_cast<int>(t->size()), SQLITE_TRANSIENT);
            else sqlite3_bind_null(s, i);
            ++i;
        }
        for (int64_t n : numbers) sqlite3_bind_int64(s, i++, n);
        int rc = sqlite3_step(s);
        // Ends the statement, so that its lock on the state file does not stay behind to hold up
        // other processes.
        sqlite3_reset(s);
        return rc == SQLITE_DONE || rc == SQLITE_ROW;
    }

    // Refers to the latest insert on this connection, so it must be read before anything else
    // inserts. containerOf may do so.
    int64_t lastRow() { return sqlite3_last_insert_rowid(db()); }

    // Table and column names cannot be bound as parameters and are joined into the SQL, so they
    // must be fixed names from this code and not text from a caller.
    Value get(const char* table, const char* column, int64_t row) {
        Value v;
        sqlite3_stmt* s = prepare(std::string("SELECT ") + column + " FROM " + table + " WHERE id = ?");
        if (!s) return v;
        sqlite3_bind_int64(s, 1, row);
        if (sqlite3_step(s) == SQLITE_ROW) {
            v.exists = true;
            // The type is read first because the conversions below can change what SQLite reports
            // for it.
            v.null = sqlite3_column_type(s, 0) == SQLITE_NULL;
            v.number = sqlite3_column_int64(s, 0);
            // Number and text are both filled by SQLite's conversion, so a stored 5 gives 5 and
            // "5". The byte count is asked for after the text, when it matches the converted form.
            if (const unsigned char* t = sqlite3_column_text(s, 0))
                v.text.assign(reinterpret_cast<const char*>(t), static_cast<size_t>(sqlite3_column_bytes(s, 0)));
        }
        sqlite3_reset(s);
        return v;
    }

    // An empty optional stores NULL. An update that matches no row still counts as success, which
    // is why callers check that the row exists beforehand.
    bool set(const char* table, const char* column, int64_t row, const std::optional<std::string>& text) {
        return run(std::string("UPDATE ") + table + " SET " + column + " = ? WHERE id = ?", {text}, {row});
    }
    bool setNumber(const char* table, const char* column, int64_t row, int64_t value) {
        return run(std::string("UPDATE ") + table + " SET " + column + " = ? WHERE id = ?", {}, {value, row});
    }

    // Collects the first column of the result, which need not be an id: processState reads a state
    // this way. A statement that cannot be prepared gives an empty list, just like a query without
    // rows.
    std::vector<int64_t> ids(const std::string& sql, const std::vector<std::string>& texts,
                             const std::vector<int64_t>& numbers) {
        std::vector<int64_t> out;
        sqlite3_stmt* s = prepare(sql);
        if (!s) return out;
        int i = 1;
        for (const auto& t : texts) sqlite3_bind_text(s, i++, t.data(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
        for (int64_t n : numbers) sqlite3_bind_int64(s, i++, n);
        while (sqlite3_step(s) == SQLITE_ROW) out.push_back(sqlite3_column_int64(s, 0));
        sqlite3_reset(s);
        return out;
    }

    // Stores the object under a new handle number. 0 stands for no handle, so when the counter
    // wraps from 4294967295 to 0 it moves on to 1.
    uint32_t add(Object o) {
        uint32_t id = _nextId++;
        if (_nextId == 0) _nextId = 1;
        objects[id] = std::move(o);
        return id;
    }
    // The pointer stays valid while other objects are added, since unordered_map does not move its
    // elements, but not once this object is released.
    Object* find(uint32_t h) {
        auto it = objects.find(h);
        return it == objects.end() ? nullptr : &it->second;
    }
    Object* find(uint32_t h, Kind k) {
        Object* o = find(h);
        return o && o->kind == k ? o : nullptr;
    }
    // Drops the handle and zeroes the caller's variable, so a second release of that variable
    // answers invalid handle. The row in the state file is not touched.
    int32_t release(uint32_t* h, Kind k) {
        if (!h || !find(*h, k)) return ZPA_ERROR_INVALID_HANDLE;
        objects.erase(*h);
        *h = 0;
        return ZPA_OK;
    }

    void record(std::string line) { calls.push_back(std::move(line)); }
    // Gives the armed return code of an entry and disarms it, so a failure strikes once and the
    // next call goes through. 0 means nothing is armed.
    int32_t injected(const char* entry) {
        auto it = failures.find(entry);
        if (it == failures.end()) return 0;
        int32_t rc = it->second;
        failures.erase(it);
        return rc;
    }

    // Empties the tables, which affects the other processes on the same state file, and drops this
    // process's handles, log and armed failures. _nextId runs on, so a handle from before the
    // reset does not match an object made just after it.
    void reset() {
        sqlite3* d = db();
        if (d)
            sqlite3_exec(d,
                         "DELETE FROM accounts; DELETE FROM templates; DELETE FROM template_nodes;"
                         "DELETE FROM instances; DELETE FROM workitems; DELETE FROM notifications;"
                         "DELETE FROM worklists; DELETE FROM containers; DELETE FROM members;",
                         nullptr, nullptr, nullptr);
        objects.clear();
        calls.clear();
        failures.clear();
    }

    std::unordered_map<uint32_t, Object> objects;
    // Grows by one line with each recorded call until it is cleared or the engine is reset.
    std::vector<std::string> calls;
    // Entry name to return code. Arming an entry again replaces the earlier code.
    std::map<std::string, int32_t> failures;

private:
    void _close() {
        // Statements go first: sqlite3_close refuses to close a connection that still has
        // unfinalized ones.
        for (auto& s : _statements) sqlite3_finalize(s.second);
        _statements.clear();
        if (_db) sqlite3_close(_db);
        _db = nullptr;
    }

    sqlite3* _db = nullptr;
    // The setting _db was opened with, compared with the wanted one at each call of db().
    std::string _path;
    std::unordered_map<std::string, sqlite3_stmt*> _statements;
    uint32_t _nextId = 1;
};

Engine& engine() {
    static Engine* e = new Engine;  // never destroyed: entries may run during exit
    return *e;
}

// One argument of a recorded call.
std::string arg(const char* text) { return text ? std::string("\"") + text + "\"" : "null"; }
std::string arg(int64_t n) { return std::to_string(n); }
// For a threshold: the number pointed to is recorded, or null when the caller gave none.
std::string arg(const int32_t* n) { return n ? std::to_string(*n) : "null"; }

template <typename... A>
std::string line(const char* entry, const A&... a) {
    // Builds the log text of a call: the entry "ZpajItemTransfer" with 7 and "U1" becomes
    // ZpajItemTransfer(7,"U1"). Tests can compare these lines, so the format matters.
    std::string out = std::string(entry) + "(";
    // An entry without arguments expands the fold below to nothing, which would leave this
    // variable unused.
    [[maybe_unused]] bool first = true;
    ((out += (first ? "" : ","), out += arg(a), first = false), ...);
    return out + ")";
}

// Declares e and guard in the function that uses it, so the lock lasts until that function returns
// and the macro can stand there only once. The call is recorded before any check, so refused calls
// appear in the log too.
#define ENTER(...)                                          \
    Engine& e = engine();                                   \
    std::lock_guard<std::recursive_mutex> guard(e.mutex);   \
    e.record(line(__VA_ARGS__))
// Uses the e that ENTER declares and therefore follows it. It returns an error code, so getters
// that return a time, a flag or a number do without it.
#define INJECT(entry)                                       \
    if (int32_t injectedRc = e.injected(entry)) return injectedRc

// Copies as much as fits and ends it with a zero byte; a shortened text is still a success. With
// 10 bytes of text and a length of 8, the buffer gets 7 bytes and the terminator.
int32_t putText(const std::string& value, char* buffer, uint32_t length) {
    if (!buffer || length == 0) return ZPA_ERROR_BUFFER;
    // length is unsigned, so length - 1 would be huge for 0; the test above rules that out.
    size_t n = std::min<size_t>({value.size(), TEXT_LIMIT, length - 1});
    memcpy(buffer, value.data(), n);
    buffer[n] = 0;
    return ZPA_OK;
}

// Turns a stored time stamp into its parts. Null or unreadable text gives all zeros.
ZpaTime timeOf(const Value& v) {
    ZpaTime t{0, 0, 0, 0, 0, 0};
    if (v.null) return t;
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    // Three fields are enough, so a date without a time of day is accepted and its hour, minute
    // and second stay 0.
    if (sscanf(v.text.c_str(), "%d-%d-%d %d:%d:%d", &y, &mo, &d, &h, &mi, &s) >= 3) {
        t.year = static_cast<uint16_t>(y);
        t.month = static_cast<uint16_t>(mo);
        t.day = static_cast<uint16_t>(d);
        t.hour = static_cast<uint16_t>(h);
        t.minute = static_cast<uint16_t>(mi);
        t.second = static_cast<uint16_t>(s);
    }
    return t;
}

// Null for the kinds not read through this lookup. Callers join the result into SQL, so they check
// the kind of the object first.
const char* tableOf(Kind k) {
    switch (k) {
    case Kind::templ: return "templates";
    case Kind::instance: return "instances";
    case Kind::workitem: return "workitems";
    case Kind::pnote:
    case Kind::anote: return "notifications";
    case Kind::worklist: return "worklists";
    default: return nullptr;
    }
}

// Accepts null, so the result of find can be passed straight in.
bool isItem(const Object* o) {
    return o && (o->kind == Kind::workitem || o->kind == Kind::pnote || o->kind == Kind::anote);
}

// A text column of an item of the given kinds.
int32_t textOf(uint32_t h, std::initializer_list<Kind> kinds, const char* column, char* buffer, uint32_t length) {
    // Checks the handle and its kind, then the row, then the buffer, and the first failure decides
    // the code. A null column comes out as an empty string with ZPA_OK; the IsNull entries tell
    // the two apart.
    Engine& e = engine();
    Object* o = e.find(h);
    if (!o || std::find(kinds.begin(), kinds.end(), o->kind) == kinds.end()) return ZPA_ERROR_INVALID_HANDLE;
    Value v = e.get(tableOf(o->kind), column, o->row);
    if (!v.exists) return ZPA_ERROR_DOES_NOT_EXIST;
    return putText(v.text, buffer, length);
}
Value valueOf(uint32_t h, std::initializer_list<Kind> kinds, const char* column) {
    // Has no way to report an error: a bad handle or a missing row gives a default Value, which
    // the getters turn into 0, a null flag of 1 or a zero time.
    Engine& e = engine();
    Object* o = e.find(h);
    if (!o || std::find(kinds.begin(), kinds.end(), o->kind) == kinds.end()) return Value{};
    return e.get(tableOf(o->kind), column, o->row);
}
const std::initializer_list<Kind> ITEMS = {Kind::workitem, Kind::pnote, Kind::anote};

int32_t stateWord(const std::string& word, int64_t& out) {
    // State names as a filter spells them, in capitals. The numbers are the ones stored in the
    // state columns.
    static const std::map<std::string, int64_t> words = {
        {"READY", 1},      {"RUNNING", 2},     {"FINISHED", 4},  {"TERMINATED", 8},
        {"SUSPENDED", 16}, {"TERMINATING", 32}, {"SUSPENDING", 64}, {"DELETED", 128}};
    auto it = words.find(word);
    if (it == words.end()) return ZPA_ERROR_INVALID_FILTER;
    out = it->second;
    return ZPA_OK;
}

// The ids of `table` that the filter, sort criteria and threshold select.
int32_t select(Kind kind, const char* filter, const char* sort, const int32_t* threshold,
               const std::string& extra, std::vector<int64_t>& out) {
    // Translates a parsed filter into SQL. Field names pick from fixed columns and state words
    // become numbers, while other values are bound as parameters. out is written at the end, so it
    // is unchanged when a condition, the sort or the threshold is refused.
    Engine& e = engine();
    std::vector<zpa::Condition> conditions;
    if (!zpa::parseFilter(filter, conditions)) return ZPA_ERROR_INVALID_FILTER;
    // The condition that is true for any row lets each later part start with AND, whether or not
    // another came before it.
    std::string sql = std::string("SELECT t.id FROM ") + tableOf(kind) + " t WHERE 1 = 1" + extra;
    std::vector<std::string> texts;
    std::vector<int64_t> numbers;
    // These three kinds have a process_name column; for the others a filter on the process is
    // refused.
    const bool itemLike = kind == Kind::workitem || kind == Kind::pnote || kind == Kind::anote;
    for (const auto& c : conditions) {
        std::string column;
        if (c.field == "NAME") column = "t.name";
        else if (c.field == "OWNER" && kind != Kind::templ) column = "t.owner";
        else if (c.field == "STATE" && kind != Kind::templ) column = "t.state";
        else if (c.field == "PROCESS_NAME" && itemLike) column = "t.process_name";
        else if (c.field == "PROCESS_STATE" && itemLike)
            column = "(SELECT i.state FROM instances i WHERE i.name = t.process_name ORDER BY i.id LIMIT 1)";
        else return ZPA_ERROR_INVALID_FILTER;
        // State fields take a bare word and name fields a quoted text. STATE with a quoted READY
        // is refused, and so is NAME with a bare word.
        const bool numeric = c.field == "STATE" || c.field == "PROCESS_STATE";
        if (numeric == c.quoted) return ZPA_ERROR_INVALID_FILTER;
        if (numeric) {
            int64_t n = 0;
            if (int32_t rc = stateWord(c.value, n)) return rc;
            // An item whose process has no instance row gets NULL from the subquery, which equals
            // no number, so the item is left out.
            sql += " AND " + column + " = " + std::to_string(n);
        } else {
            sql += " AND " + column + " = ?";
            texts.push_back(c.value);
        }
    }
    // Ties between equal names are settled by id, so the same data gives the same order at each
    // query, also when a threshold cuts the list.
    std::string order = sort ? sort : "";
    if (order.empty()) sql += " ORDER BY t.id";
    else if (order == "NAME" || order == "NAME ASC") sql += " ORDER BY t.name, t.id";
    else if (order == "NAME DESC") sql += " ORDER BY t.name DESC, t.id";
    else return ZPA_ERROR_INVALID_SORT;
    // No threshold means no limit and 0 selects nothing. Negative values must be refused here
    // because SQLite reads a negative LIMIT as unlimited.
    if (threshold) {
        if (*threshold < 0) return ZPA_ERROR_INVALID_THRESHOLD;
        sql += " LIMIT ?";
        // The limit is the last placeholder in the SQL, matching ids, which binds numbers after
        // the texts.
        numbers.push_back(*threshold);
    }
    out = e.ids(sql, texts, numbers);
    return ZPA_OK;
}

// Tells a bad service handle from one that is not logged on. ZPA_OK is tested as 0 by the callers.
int32_t loggedOnService(uint32_t service) {
    Object* s = engine().find(service, Kind::service);
    if (!s) return ZPA_ERROR_INVALID_HANDLE;
    return s->loggedOn ? ZPA_OK : ZPA_ERROR_NOT_LOGGED_ON;
}

int32_t query(uint32_t service, Kind kind, const char* filter, const char* sort, const int32_t* threshold,
              const std::string& extra, ZpaHandle* vector) {
    // The output handle is cleared before the other checks, so after a failure the caller does not
    // hold an old one. The rows are fixed when the query runs: items added later are not in the
    // vector, and one deleted later still yields a handle, whose row is then missing.
    if (!vector) return ZPA_ERROR_INVALID_HANDLE;
    *vector = 0;
    if (int32_t rc = loggedOnService(service)) return rc;
    std::vector<int64_t> rows;
    if (int32_t rc = select(kind, filter, sort, threshold, extra, rows)) return rc;
    Object v;
    v.kind = Kind::vector;
    v.elementKind = kind;
    v.service = service;
    v.rows = std::move(rows);
    *vector = engine().add(std::move(v));
    return ZPA_OK;
}

// The full count, not what is left to read. A bad handle or a vector of another element kind gives
// 0, the same as an empty result.
uint32_t vectorSize(uint32_t h, Kind elements) {
    Object* v = engine().find(h, Kind::vector);
    return v && v->elementKind == elements ? static_cast<uint32_t>(v->rows.size()) : 0;
}
// Makes a new handle for the next row and returns 0 at the end or for a bad handle. Elements are
// independent of the vector: the caller releases them one by one, and they outlive it.
uint32_t vectorNext(uint32_t h, Kind elements) {
    Engine& e = engine();
    Object* v = e.find(h, Kind::vector);
    if (!v || v->elementKind != elements || v->next >= v->rows.size()) return 0;
    Object o;
    o.kind = elements;
    o.row = v->rows[v->next++];
    o.service = v->service;
    return e.add(std::move(o));
}
int32_t vectorRelease(uint32_t* h, Kind elements) {
    Engine& e = engine();
    if (!h) return ZPA_ERROR_INVALID_HANDLE;
    // release would accept any vector, so the element kind is compared here; a vector of work
    // items cannot be freed as one of templates.
    Object* v = e.find(*h, Kind::vector);
    if (!v || v->elementKind != elements) return ZPA_ERROR_INVALID_HANDLE;
    return e.release(h, Kind::vector);
}

// Empty when the service handle is gone or logged off.
std::string userOf(uint32_t service) {
    Object* s = engine().find(service, Kind::service);
    return s ? s->user : std::string();
}

// Instance names need not be unique; the one with the lowest id counts, as in the PROCESS_STATE
// condition of select. 0 means no such instance and matches no state word.
int64_t processState(const std::string& processName) {
    auto rows = engine().ids("SELECT state FROM instances WHERE name = ? ORDER BY id LIMIT 1", {processName}, {});
    return rows.empty() ? 0 : rows.front();
}

// The container of a row's column, made on first use.
int64_t containerOf(const char* table, const char* column, int64_t row) {
    Engine& e = engine();
    // A missing row gives 0, which handOutContainer turns into does not exist. A null column means
    // that no container has been made yet, so one is inserted and its id stored in the column for
    // later calls.
    Value v = e.get(table, column, row);
    if (!v.exists) return 0;
    if (!v.null) return v.number;
    e.run("INSERT INTO containers(made) VALUES(?)", {zpa::now()});
    int64_t id = e.lastRow();
    e.setNumber(table, column, row, id);
    return id;
}

// Makes a new handle at each call, so several handles can refer to one container. Whether writing
// is allowed is a property of the handle, not of the container row.
int32_t handOutContainer(int64_t container, bool readOnly, uint32_t service, ZpaHandle* out) {
    if (!out) return ZPA_ERROR_INVALID_HANDLE;
    if (!container) return ZPA_ERROR_DOES_NOT_EXIST;
    Object c;
    c.kind = Kind::container;
    c.row = container;
    c.readOnly = readOnly;
    c.service = service;
    *out = engine().add(std::move(c));
    return ZPA_OK;
}

void copyMembers(int64_t from, int64_t to) {
    // Members of the same name in the target are overwritten, its others stay. The first
    // placeholder is the new container, hence the order to, from.
    Engine& e = engine();
    e.run("INSERT OR REPLACE INTO members(container, name, kind, number, text)"
          " SELECT ?, name, kind, number, text FROM members WHERE container = ?",
          {}, {to, from});
}

int32_t changeInstanceState(uint32_t h, std::initializer_list<int64_t> from, int64_t to, const char* timeColumn,
                            bool clearTime = false) {
    // Shared by the entries that move an instance from one state to another. The current state
    // must be in from, otherwise nothing is written. One time stamp is used for the columns, so
    // they agree to the second.
    Engine& e = engine();
    Object* o = e.find(h, Kind::instance);
    if (!o) return ZPA_ERROR_INVALID_HANDLE;
    Value state = e.get("instances", "state", o->row);
    if (!state.exists) return ZPA_ERROR_DOES_NOT_EXIST;
    if (std::find(from.begin(), from.end(), state.number) == from.end()) return ZPA_ERROR_WRONG_STATE;
    std::string t = zpa::now();
    e.setNumber("instances", "state", o->row, to);
    e.set("instances", "state_changed", o->row, t);
    e.set("instances", "modified", o->row, t);
    // Clearing stores NULL, so after a resume the suspension time counts as null again.
    if (timeColumn) e.set("instances", timeColumn, o->row, clearTime ? std::nullopt : std::optional<std::string>(t));
    return ZPA_OK;
}

int32_t changeItemState(uint32_t h, std::initializer_list<int64_t> from, int64_t to) {
    Engine& e = engine();
    Object* o = e.find(h, Kind::workitem);
    if (!o) return ZPA_ERROR_INVALID_HANDLE;
    Value state = e.get("workitems", "state", o->row);
    if (!state.exists) return ZPA_ERROR_DOES_NOT_EXIST;
    // An empty list means that any state will do, which the forcing entries use; the row must
    // still exist.
    if (from.size() && std::find(from.begin(), from.end(), state.number) == from.end()) return ZPA_ERROR_WRONG_STATE;
    e.setNumber("workitems", "state", o->row, to);
    e.set("workitems", "modified", o->row, zpa::now());
    return ZPA_OK;
}

// The installation's logon derivation (seed, three replacement characters
// and three offsets), from ORVANELUWFLOGON: ten characters, the last three
// digits 0 to 4. Empty when unset or malformed.
std::string derivedPassword(const std::string& name) {
    // The result is the first four characters of the setting, then the name, changed character by
    // character. Characters 4 to 6 replace those below '0', between 'Z' and 'a', and above 'z'.
    // The last three digits are added in turn: with offsets 1, 2 and 0, the name ABC contributes
    // B, D and C.
    const char* setting = std::getenv("ORVANELUWFLOGON");
    if (!setting || strlen(setting) != 10) return "";
    std::string s = setting;
    for (int i = 7; i < 10; ++i)
        if (s[i] < '0' || s[i] > '4') return "";
    std::string out = s.substr(0, 4);
    for (size_t i = 0; i < name.size(); ++i) {
        // Unsigned, so that bytes of 128 and more compare as greater than 'z' and not as negative
        // numbers.
        unsigned char c = static_cast<unsigned char>(name[i]);
        if (c < '0') c = static_cast<unsigned char>(s[4]);
        else if (c > 'Z' && c < 'a') c = static_cast<unsigned char>(s[5]);
        else if (c > 'z') c = static_cast<unsigned char>(s[6]);
        // The offset is added after the replacement, and i % 3 repeats the three offsets along the
        // name.
        out += static_cast<char>(c + (s[7 + i % 3] - '0'));
    }
    return out;
}

}  // namespace

// ---- the test-control entry -------------------------------------------

ZPA_CORE_EXPORT int32_t ZpaControl(const char* command, const char* argument, char* answer, uint32_t answerLength) {
    // Runs one command and puts its result text into answer. It takes the lock itself and does not
    // use ENTER, so control calls stay out of the log that they read.
    Engine& e = engine();
    std::lock_guard<std::recursive_mutex> guard(e.mutex);
    std::string cmd = command ? command : "";
    std::string arg = argument ? argument : "";
    std::string reply;
    int32_t rc = ZPA_OK;
    if (cmd == "reset") {
        e.reset();
    } else if (cmd == "sql") {
        char* error = nullptr;
        // The argument may hold several statements separated by semicolons; sqlite3_exec stops at
        // the first that fails, and those before it have run.
        if (!e.db() || sqlite3_exec(e.db(), arg.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
            reply = error ? error : "no state file";
            rc = ZPA_ERROR;
        }
        // The message is allocated by SQLite and must be returned to it; a null pointer is
        // accepted.
        sqlite3_free(error);
    } else if (cmd == "account") {
        // The engine's accounts of this system's users: "VLO_" and the user
        // name with "!" for "@", and the derived password.
        std::string password = derivedPassword(arg);
        // The password was derived from the name as given; the change of '@' touches the id alone.
        std::string id = "VLO_" + arg;
        std::replace(id.begin(), id.end(), '@', '!');
        if (password.empty()) {
            reply = "ORVANELUWFLOGON is not set";
            rc = ZPA_ERROR;
        } else if (!e.run("INSERT OR REPLACE INTO accounts(userid, password) VALUES(?, ?)", {id, password})) {
            rc = ZPA_ERROR;
        }
    } else if (cmd == "rows") {
        // Prepared outside the cache, so it is finalized here. Answers with the first column of
        // each row, one row a line, and NULL for a null value.
        sqlite3_stmt* st = nullptr;
        if (!e.db() || sqlite3_prepare_v2(e.db(), arg.c_str(), -1, &st, nullptr) != SQLITE_OK) {
            reply = e.db() ? sqlite3_errmsg(e.db()) : "no state file";
            rc = ZPA_ERROR;
        } else {
            while (sqlite3_step(st) == SQLITE_ROW) {
                const unsigned char* t = sqlite3_column_text(st, 0);
                reply += std::string(t ? reinterpret_cast<const char*>(t) : "NULL") + "\n";
            }
        }
        sqlite3_finalize(st);
    } else if (cmd == "fail") {
        // The argument is the entry name, an equals sign and the code to return. Text that is not
        // a number gives 0, which fails nothing.
        size_t eq = arg.find('=');
        if (eq == std::string::npos) rc = ZPA_ERROR;
        else e.failures[arg.substr(0, eq)] = static_cast<int32_t>(std::atol(arg.c_str() + eq + 1));
    } else if (cmd == "calls") {
        for (const auto& c : e.calls) reply += c + "\n";
    } else if (cmd == "clearcalls") {
        e.calls.clear();
    } else if (cmd == "handles") {
        // The count of live handles in this process, with which a test can see whether its caller
        // released them.
        reply = std::to_string(e.objects.size());
    } else {
        rc = ZPA_ERROR;
        reply = "unknown command";
    }
    if (answer && answerLength) {
        // The terminator needs a byte too: a reply of 10 characters takes a length of 11. A reply
        // that does not fit is dropped whole, not shortened, though the command has already taken
        // effect.
        if (reply.size() >= answerLength) {
            answer[0] = 0;
            return rc ? rc : ZPA_ERROR_BUFFER;
        }
        memcpy(answer, reply.c_str(), reply.size() + 1);
    }
    return rc;
}

// ---- global connect and the execution service ---------------------------

#define H ZpaHandle
namespace {
// The rows of `item`, an object of `kind`, and of `container` (0 for none:
// its row is 0 then); false when a handle is not one.
bool rowsOf(Engine& e, ZpaHandle item, Kind kind, ZpaHandle container, int64_t& row, int64_t& from) {
    Object* o = e.find(item, kind);
    Object* c = container ? e.find(container, Kind::container) : nullptr;
    if (!o || (container && !c)) return false;
    row = o->row;
    from = c ? c->row : 0;
    return true;
}

// An entry that queries one kind of object: recorded, failed when a test
// armed it, then run.
int32_t queryEntry(const char* entry, H service, Kind kind, const char* filter, const char* sort,
                   const int32_t* threshold, const char* extra, H* vector) {
    // Records under the name passed in, so the entries that call it must not use ENTER themselves,
    // or the call would appear twice in the log.
    ENTER(entry, int64_t(service), filter, sort, threshold);
    INJECT(entry);
    return query(service, kind, filter, sort, threshold, extra, vector);
}
}  // namespace

// Puts the zpacore_ prefix before the entry name. The log and the armed failures use the name
// without it.
#define CORE(ret, name) ZPA_CORE_EXPORT ret zpacore_##name

CORE(int32_t, ZpajGlobalConnect)(void) {
    // Opens the state file early to report a failure here; the other entries would open it on
    // their own through db().
    ENTER("ZpajGlobalConnect");
    INJECT("ZpajGlobalConnect");
    return e.db() ? ZPA_OK : ZPA_ERROR_INTERNAL;
}
CORE(int32_t, ZpajGlobalDisconnect)(void) {
    ENTER("ZpajGlobalDisconnect");
    INJECT("ZpajGlobalDisconnect");
    // The connection and the handles stay as they are, so a later connect carries on with them.
    return ZPA_OK;
}

CORE(int32_t, ZpajExecutionServiceAllocate)(H* service) {
    ENTER("ZpajExecutionServiceAllocate");
    INJECT("ZpajExecutionServiceAllocate");
    // A default Object is already a service that is not logged on, so nothing has to be filled in.
    if (!service) return ZPA_ERROR_INVALID_HANDLE;
    *service = e.add(Object{});
    return ZPA_OK;
}
CORE(int32_t, ZpajExecutionServiceDeallocate)(H* service) {
    ENTER("ZpajExecutionServiceDeallocate", service ? int64_t(*service) : 0);
    INJECT("ZpajExecutionServiceDeallocate");
    // Works without a logoff. Vectors and items made through the service keep their own handles
    // and have to be released separately.
    return e.release(service, Kind::service);
}
CORE(int32_t, ZpajExecutionServiceLogon)(H service, const char* user, const char* password, int32_t mode, int32_t scope) {
    // The password is never recorded.
    ENTER("ZpajExecutionServiceLogon", int64_t(service), user, "***", int64_t(mode), int64_t(scope));
    INJECT("ZpajExecutionServiceLogon");
    Object* s = e.find(service, Kind::service);
    if (!s) return ZPA_ERROR_INVALID_HANDLE;
    // A second logon is refused even for the same user; a logoff has to come between.
    if (s->loggedOn) return ZPA_ERROR_ALREADY_LOGGED_ON;
    if (!user || !password) return ZPA_ERROR_USERID_UNKNOWN;
    // This lookup tells an unknown user from a wrong password, which get different codes. accounts
    // has no id column, so rowid is read.
    auto rows = e.ids("SELECT rowid FROM accounts WHERE userid = ?", {user}, {});
    if (rows.empty()) return ZPA_ERROR_USERID_UNKNOWN;
    sqlite3_stmt* st = e.prepare("SELECT password FROM accounts WHERE userid = ?");
    bool match = false;
    if (st) {
        sqlite3_bind_text(st, 1, user, -1, SQLITE_TRANSIENT);
        if (sqlite3_step(st) == SQLITE_ROW) {
            const unsigned char* p = sqlite3_column_text(st, 0);
            // Compared before the reset, because the text pointer belongs to the statement and
            // ends with it. Upper and lower case count as different.
            match = p && strcmp(reinterpret_cast<const char*>(p), password) == 0;
        }
        sqlite3_reset(st);
    }
    if (!match) return ZPA_ERROR_PASSWORD;
    // Set after the checks have passed, so a failed logon leaves the service as it was and can be
    // tried again.
    s->loggedOn = true;
    s->user = user;
    return ZPA_OK;
}
CORE(int32_t, ZpajExecutionServiceLogoff)(H service) {
    ENTER("ZpajExecutionServiceLogoff", int64_t(service));
    INJECT("ZpajExecutionServiceLogoff");
    Object* s = e.find(service, Kind::service);
    if (!s) return ZPA_ERROR_INVALID_HANDLE;
    if (!s->loggedOn) return ZPA_ERROR_NOT_LOGGED_ON;
    s->loggedOn = false;
    // The handle itself stays valid and can log on again, also as another user.
    s->user.clear();
    return ZPA_OK;
}

CORE(int32_t, ZpajExecutionServiceQueryWorkitems)(H service, const char* filter, const char* sort, const int32_t* threshold, H* vector) {
    return queryEntry("ZpajExecutionServiceQueryWorkitems", service, Kind::workitem, filter, sort, threshold, "", vector);
}
CORE(int32_t, ZpajExecutionServiceQueryProcessInstances)(H service, const char* filter, const char* sort, const int32_t* threshold, H* vector) {
    return queryEntry("ZpajExecutionServiceQueryProcessInstances", service, Kind::instance, filter, sort, threshold, "", vector);
}
CORE(int32_t, ZpajExecutionServiceQueryProcessTemplates)(H service, const char* filter, const char* sort, const int32_t* threshold, H* vector) {
    return queryEntry("ZpajExecutionServiceQueryProcessTemplates", service, Kind::templ, filter, sort, threshold, "", vector);
}
// The two notification queries read the same table; kind 3 selects process notifications here and
// kind 4 activity notifications below.
CORE(int32_t, ZpajExecutionServiceQueryProcessInstanceNotifications)(H service, const char* filter, const char* sort, const int32_t* threshold, H* vector) {
    return queryEntry("ZpajExecutionServiceQueryProcessInstanceNotifications", service, Kind::pnote, filter, sort, threshold, " AND t.kind = 3", vector);
}
CORE(int32_t, ZpajExecutionServiceQueryActivityInstanceNotifications)(H service, const char* filter, const char* sort, const int32_t* threshold, H* vector) {
    return queryEntry("ZpajExecutionServiceQueryActivityInstanceNotifications", service, Kind::anote, filter, sort, threshold, " AND t.kind = 4", vector);
}
CORE(int32_t, ZpajExecutionServiceQueryWorklists)(H service, H* vector) {
    ENTER("ZpajExecutionServiceQueryWorklists", int64_t(service));
    INJECT("ZpajExecutionServiceQueryWorklists");
    // Without filter, sort or threshold it lists the work lists of all owners in the order of
    // their ids.
    return query(service, Kind::worklist, nullptr, nullptr, nullptr, "", vector);
}
CORE(int32_t, ZpajExecutionServiceCreateWorklist)(H service, const char* name, int32_t kind, const char* owner, const char* description, const char* filter, const char* sort, const int32_t* threshold, H* list) {
    ENTER("ZpajExecutionServiceCreateWorklist", int64_t(service), name, int64_t(kind), owner, description, filter, sort, threshold);
    INJECT("ZpajExecutionServiceCreateWorklist");
    if (!list) return ZPA_ERROR_INVALID_HANDLE;
    if (int32_t rc = loggedOnService(service)) return rc;
    if (!name || !*name) return ZPA_ERROR_INVALID_NAME;
    // Parsed just to refuse a bad filter now; the text is stored and parsed again at each query of
    // the list. Sort and threshold are checked here for the same reason.
    std::vector<zpa::Condition> c;
    if (!zpa::parseFilter(filter, c)) return ZPA_ERROR_INVALID_FILTER;
    std::string order = sort ? sort : "";
    if (!order.empty() && order != "NAME" && order != "NAME ASC" && order != "NAME DESC") return ZPA_ERROR_INVALID_SORT;
    if (threshold && *threshold < 0) return ZPA_ERROR_INVALID_THRESHOLD;
    std::string n = cut(name);
    std::optional<std::string> o = owner ? std::optional<std::string>(cut(owner)) : std::nullopt;
    // A name may occur once for each owner. IFNULL makes a missing owner count as an empty one,
    // since a comparison with NULL would match nothing and let duplicates in.
    if (!e.ids("SELECT id FROM worklists WHERE name = ? AND IFNULL(owner, '') = ?", {n, o.value_or("")}, {}).empty())
        return ZPA_ERROR_NOT_UNIQUE;
    auto opt = [](const char* t) { return t ? std::optional<std::string>(cut(t)) : std::nullopt; };
    // The kind goes in as text because run binds texts first; the INTEGER column turns it back
    // into a number.
    if (!e.run("INSERT INTO worklists(name, owner, description, filter, sort, kind) VALUES(?, ?, ?, ?, ?, ?)",
               {n, o, opt(description), opt(filter), opt(sort), std::to_string(kind)}))
        return ZPA_ERROR_INTERNAL;
    int64_t row = e.lastRow();
    // The column stays NULL when no threshold is given, which means unlimited, unlike 0.
    if (threshold) e.setNumber("worklists", "threshold", row, *threshold);
    Object l;
    l.kind = Kind::worklist;
    l.row = row;
    l.service = service;
    *list = e.add(std::move(l));
    return ZPA_OK;
}

// ---- vectors ------------------------------------------------------------

#define VECTOR_ENTRIES(prefix, kind)                                                         \
    CORE(uint32_t, prefix##VectorSize)(H vector) {                                           \
        ENTER(#prefix "VectorSize", int64_t(vector));                                        \
        return vectorSize(vector, kind);                                                     \
    }                                                                                        \
    CORE(H, prefix##VectorNextElement)(H vector) {                                           \
        ENTER(#prefix "VectorNextElement", int64_t(vector));                                 \
        return vectorNext(vector, kind);                                                     \
    }                                                                                        \
    CORE(int32_t, prefix##VectorDeallocate)(H* vector) {                                     \
        ENTER(#prefix "VectorDeallocate", vector ? int64_t(*vector) : 0);                    \
        INJECT(#prefix "VectorDeallocate");                                                  \
        return vectorRelease(vector, kind);                                                  \
    }                                                                                        \
    CORE(int32_t, prefix##Deallocate)(H* item) {                                             \
        ENTER(#prefix "Deallocate", item ? int64_t(*item) : 0);                              \
        INJECT(#prefix "Deallocate");                                                        \
        return e.release(item, kind);                                                        \
    }

// Makes four entries for a kind: the vector's size, its next element, its release and the release
// of one item. A caller queries, takes elements until 0 comes back, frees each of them and then
// frees the vector.
VECTOR_ENTRIES(ZpajWorkitem, Kind::workitem)
VECTOR_ENTRIES(ZpajWorklist, Kind::worklist)
VECTOR_ENTRIES(ZpajProcessInstanceNotification, Kind::pnote)
VECTOR_ENTRIES(ZpajActivityInstanceNotification, Kind::anote)
VECTOR_ENTRIES(ZpajProcessTemplate, Kind::templ)
VECTOR_ENTRIES(ZpajProcessInstance, Kind::instance)

// ---- items: work items and notifications ---------------------------------

#define TEXT_ENTRY(name, kinds, column)                                                       \
    CORE(int32_t, name)(H item, char* buffer, uint32_t length) {                             \
        ENTER(#name, int64_t(item));                                                         \
        INJECT(#name);                                                                       \
        return textOf(item, kinds, column, buffer, length);                                  \
    }
#define TIME_ENTRY(name, kinds, column)                                                       \
    CORE(ZpaTime, name)(H item) {                                                            \
        ENTER(#name, int64_t(item));                                                         \
        return timeOf(valueOf(item, kinds, column));                                         \
    }
#define NULL_ENTRY(name, kinds, column)                                                       \
    CORE(uint8_t, name)(H item) {                                                            \
        ENTER(#name, int64_t(item));                                                         \
        return valueOf(item, kinds, column).null ? 1 : 0;                                    \
    }
#define NUMBER_ENTRY(name, kinds, column)                                                     \
    CORE(int32_t, name)(H item) {                                                            \
        ENTER(#name, int64_t(item));                                                         \
        return static_cast<int32_t>(valueOf(item, kinds, column).number);                    \
    }
#define K(...) std::initializer_list<Kind>{__VA_ARGS__}

TEXT_ENTRY(ZpajItemName, ITEMS, "name")
TEXT_ENTRY(ZpajItemOwner, ITEMS, "owner")
TEXT_ENTRY(ZpajItemProcessInstanceName, ITEMS, "process_name")
TEXT_ENTRY(ZpajItemDescription, ITEMS, "description")
NULL_ENTRY(ZpajItemDescriptionIsNull, ITEMS, "description")
TIME_ENTRY(ZpajItemCreationTime, ITEMS, "created")
TIME_ENTRY(ZpajItemLastModificationTime, ITEMS, "modified")
TIME_ENTRY(ZpajItemStartTime, ITEMS, "started")
NULL_ENTRY(ZpajItemStartTimeIsNull, ITEMS, "started")
TIME_ENTRY(ZpajItemReceivedTime, ITEMS, "received")
NUMBER_ENTRY(ZpajItemReceivedAs, ITEMS, "received_as")
TIME_ENTRY(ZpajWorkitemFirstNotificationTime, K(Kind::workitem), "notified")
NULL_ENTRY(ZpajWorkitemFirstNotificationTimeIsNull, K(Kind::workitem), "notified")
NUMBER_ENTRY(ZpajWorkitemPriority, K(Kind::workitem), "priority")
NUMBER_ENTRY(ZpajWorkitemState, K(Kind::workitem), "state")
NUMBER_ENTRY(ZpajActivityInstanceState, K(Kind::anote), "state")
NUMBER_ENTRY(ZpajActivityInstanceNotificationState, K(Kind::anote), "state")
NUMBER_ENTRY(ZpajActivityInstanceNotificationPriority, K(Kind::anote), "priority")
TIME_ENTRY(ZpajActivityInstanceFirstNotificationTime, K(Kind::anote), "notified")
NULL_ENTRY(ZpajActivityInstanceFirstNotificationTimeIsNull, K(Kind::anote), "notified")
TIME_ENTRY(ZpajActivityInstanceNotificationFirstNotificationTime, K(Kind::anote), "notified")
TIME_ENTRY(ZpajProcessInstanceNotificationTime, K(Kind::pnote), "notified")
NULL_ENTRY(ZpajProcessInstanceNotificationTimeIsNull, K(Kind::pnote), "notified")

CORE(int32_t, ZpajItemProcessInstanceState)(H item) {
    ENTER("ZpajItemProcessInstanceState", int64_t(item));
    // A notification carries a state in its own row, while for a work item the instance is looked
    // up by name. A bad handle or a missing row or instance gives 0.
    Object* o = e.find(item);
    if (!isItem(o)) return 0;
    if (o->kind != Kind::workitem) return static_cast<int32_t>(e.get("notifications", "state", o->row).number);
    return static_cast<int32_t>(processState(e.get("workitems", "process_name", o->row).text));
}

CORE(int32_t, ZpajItemRefresh)(H item) {
    ENTER("ZpajItemRefresh", int64_t(item));
    INJECT("ZpajItemRefresh");
    Object* o = e.find(item);
    if (!isItem(o)) return ZPA_ERROR_INVALID_HANDLE;
    // Nothing is cached in the handle, so there is nothing to reload; the answer says whether the
    // row is still there.
    return e.get(tableOf(o->kind), "id", o->row).exists ? ZPA_OK : ZPA_ERROR_DOES_NOT_EXIST;
}
CORE(int32_t, ZpajItemDelete)(H item) {
    ENTER("ZpajItemDelete", int64_t(item));
    INJECT("ZpajItemDelete");
    Object* o = e.find(item);
    if (!isItem(o)) return ZPA_ERROR_INVALID_HANDLE;
    if (!e.get(tableOf(o->kind), "id", o->row).exists) return ZPA_ERROR_DOES_NOT_EXIST;
    // Removes the row and leaves the handle, which still has to be deallocated. Further calls
    // through it find no row.
    e.run(std::string("DELETE FROM ") + tableOf(o->kind) + " WHERE id = ?", {}, {o->row});
    return ZPA_OK;
}
CORE(int32_t, ZpajItemTransfer)(H item, const char* user) {
    ENTER("ZpajItemTransfer", int64_t(item), user);
    INJECT("ZpajItemTransfer");
    Object* o = e.find(item);
    if (!isItem(o)) return ZPA_ERROR_INVALID_HANDLE;
    if (!e.get(tableOf(o->kind), "id", o->row).exists) return ZPA_ERROR_DOES_NOT_EXIST;
    // The new owner must have an account, otherwise the item keeps its owner.
    if (!user || e.ids("SELECT rowid FROM accounts WHERE userid = ?", {user}, {}).empty())
        return ZPA_ERROR_NEW_OWNER_NOT_FOUND;
    e.set(tableOf(o->kind), "owner", o->row, std::string(user));
    // The received time now refers to the new owner. State and creation time are not touched.
    e.set(tableOf(o->kind), "received", o->row, zpa::now());
    return ZPA_OK;
}

CORE(int32_t, ZpajWorkitemStart)(H item) {
    ENTER("ZpajWorkitemStart", int64_t(item));
    INJECT("ZpajWorkitemStart");
    int32_t rc = changeItemState(item, {ZPA_ITEM_READY}, ZPA_ITEM_RUNNING);
    // Looking the item up again without a test is fine because changeItemState has just accepted
    // the handle.
    if (rc == ZPA_OK) e.set("workitems", "started", e.find(item)->row, zpa::now());
    return rc;
}
CORE(int32_t, ZpajWorkitemForceRestart)(H item) {
    ENTER("ZpajWorkitemForceRestart", int64_t(item));
    INJECT("ZpajWorkitemForceRestart");
    // The empty list lets the item go back to ready from any state, a finished one included.
    return changeItemState(item, {}, ZPA_ITEM_READY);
}
CORE(int32_t, ZpajWorkitemForceFinish)(H item) {
    ENTER("ZpajWorkitemForceFinish", int64_t(item));
    INJECT("ZpajWorkitemForceFinish");
    return changeItemState(item, {}, ZPA_ITEM_FINISHED);
}
CORE(int32_t, ZpajWorkitemTerminate)(H item) {
    ENTER("ZpajWorkitemTerminate", int64_t(item));
    INJECT("ZpajWorkitemTerminate");
    return changeItemState(item, {}, ZPA_PROCESS_TERMINATED);
}
CORE(int32_t, ZpajWorkitemCheckOut)(H item, int32_t kind, int32_t flags, H* programData) {
    ENTER("ZpajWorkitemCheckOut", int64_t(item), int64_t(kind), int64_t(flags));
    INJECT("ZpajWorkitemCheckOut");
    if (!programData) return ZPA_ERROR_INVALID_HANDLE;
    Object* o = e.find(item, Kind::workitem);
    if (!o) return ZPA_ERROR_INVALID_HANDLE;
    Value state = e.get("workitems", "state", o->row);
    if (!state.exists) return ZPA_ERROR_DOES_NOT_EXIST;
    // The item must be ready and its process running; a ready item of a suspended instance is
    // refused with the same code.
    if (state.number != ZPA_ITEM_READY ||
        processState(e.get("workitems", "process_name", o->row).text) != ZPA_PROCESS_RUNNING)
        return 503;  // checkout not possible
    e.setNumber("workitems", "state", o->row, ZPA_ITEM_RUNNING);
    e.set("workitems", "started", o->row, zpa::now());
    // A handle of its own for the checked-out program, tied to the work item's row. It is released
    // with ZpajProgramDataDeallocate, apart from the item.
    Object data;
    data.kind = Kind::programData;
    data.row = o->row;
    *programData = e.add(std::move(data));
    return ZPA_OK;
}
CORE(int32_t, ZpajWorkitemCancelCheckOut)(H item) {
    ENTER("ZpajWorkitemCancelCheckOut", int64_t(item));
    INJECT("ZpajWorkitemCancelCheckOut");
    // Undoes a check-out: a running item becomes ready and can be checked out again.
    return changeItemState(item, {ZPA_ITEM_RUNNING}, ZPA_ITEM_READY);
}
CORE(int32_t, ZpajWorkitemCheckIn)(H item, H container, int32_t flags) {
    ENTER("ZpajWorkitemCheckIn", int64_t(item), int64_t(container), int64_t(flags));
    INJECT("ZpajWorkitemCheckIn");
    int64_t row = 0, from = 0;
    // Both handles are checked before the state changes, so a bad container does not leave the
    // item finished without its output.
    if (!rowsOf(e, item, Kind::workitem, container, row, from)) return ZPA_ERROR_INVALID_HANDLE;
    if (int32_t rc = changeItemState(item, {ZPA_ITEM_RUNNING}, ZPA_ITEM_FINISHED)) return rc;
    if (from) {
        // The output container is looked up or made just when the caller hands one in. If that is
        // the item's own output container the members are already in place and the copy is
        // skipped.
        int64_t out = containerOf("workitems", "out_container", row);
        if (out != from) copyMembers(from, out);
    }
    return ZPA_OK;
}
CORE(int32_t, ZpajProgramDataDeallocate)(H* data) {
    ENTER("ZpajProgramDataDeallocate", data ? int64_t(*data) : 0);
    return e.release(data, Kind::programData);
}
CORE(int32_t, ZpajWorkitemInContainer)(H item, H* container) {
    ENTER("ZpajWorkitemInContainer", int64_t(item));
    INJECT("ZpajWorkitemInContainer");
    Object* o = e.find(item, Kind::workitem);
    if (!o) return ZPA_ERROR_INVALID_HANDLE;
    // Input is handed out read-only, so the set entries refuse this handle. The container is made
    // on first request if the item has none.
    return handOutContainer(containerOf("workitems", "in_container", o->row), true, o->service, container);
}
CORE(int32_t, ZpajWorkitemOutContainer)(H item, H* container) {
    ENTER("ZpajWorkitemOutContainer", int64_t(item));
    INJECT("ZpajWorkitemOutContainer");
    Object* o = e.find(item, Kind::workitem);
    if (!o) return ZPA_ERROR_INVALID_HANDLE;
    // Writable, unlike the input. What is set through it goes straight to the item's own output.
    return handOutContainer(containerOf("workitems", "out_container", o->row), false, o->service, container);
}

// ---- work lists ----------------------------------------------------------

TEXT_ENTRY(ZpajPersistentListName, K(Kind::worklist), "name")
TEXT_ENTRY(ZpajPersistentListDescription, K(Kind::worklist), "description")
NULL_ENTRY(ZpajPersistentListDescriptionIsNull, K(Kind::worklist), "description")
TEXT_ENTRY(ZpajPersistentListFilter, K(Kind::worklist), "filter")
NULL_ENTRY(ZpajPersistentListFilterIsNull, K(Kind::worklist), "filter")
TEXT_ENTRY(ZpajPersistentListOwnerOfList, K(Kind::worklist), "owner")
NULL_ENTRY(ZpajPersistentListOwnerOfListIsNull, K(Kind::worklist), "owner")
TEXT_ENTRY(ZpajPersistentListSortCriteria, K(Kind::worklist), "sort")
NULL_ENTRY(ZpajPersistentListSortCriteriaIsNull, K(Kind::worklist), "sort")
NUMBER_ENTRY(ZpajPersistentListThreshold, K(Kind::worklist), "threshold")
NULL_ENTRY(ZpajPersistentListThresholdIsNull, K(Kind::worklist), "threshold")
NUMBER_ENTRY(ZpajPersistentListType, K(Kind::worklist), "kind")

namespace {
int32_t listQuery(uint32_t list, Kind kind, const std::string& extra, ZpaHandle* vector) {
    Engine& e = engine();
    if (!vector) return ZPA_ERROR_INVALID_HANDLE;
    *vector = 0;
    Object* l = e.find(list, Kind::worklist);
    if (!l) return ZPA_ERROR_INVALID_HANDLE;
    Value filter = e.get("worklists", "filter", l->row);
    if (!filter.exists) return ZPA_ERROR_DOES_NOT_EXIST;
    Value sort = e.get("worklists", "sort", l->row);
    Value threshold = e.get("worklists", "threshold", l->row);
    // A local copy to point to. For a null threshold the number is 0, and a null pointer is passed
    // instead so that it does not select nothing.
    int32_t limit = static_cast<int32_t>(threshold.number);
    std::vector<int64_t> rows;
    if (int32_t rc = select(kind, filter.null ? nullptr : filter.text.c_str(), sort.null ? nullptr : sort.text.c_str(),
                            threshold.null ? nullptr : &limit, extra, rows))
        return rc;
    Object v;
    v.kind = Kind::vector;
    v.elementKind = kind;
    // The vector belongs to the service that made the list handle, which its elements then
    // inherit.
    v.service = l->service;
    v.rows = std::move(rows);
    *vector = e.add(std::move(v));
    return ZPA_OK;
}
int32_t listSet(uint32_t list, const char* column, const std::optional<std::string>& value) {
    Engine& e = engine();
    Object* l = e.find(list, Kind::worklist);
    if (!l) return ZPA_ERROR_INVALID_HANDLE;
    // An update of a missing row would still report success, so existence is checked first.
    if (!e.get("worklists", "id", l->row).exists) return ZPA_ERROR_DOES_NOT_EXIST;
    e.set("worklists", column, l->row, value);
    return ZPA_OK;
}
// Keeps null apart from an empty text: null clears the column, while "" is stored and not reported
// as null.
std::optional<std::string> optText(const char* t) { return t ? std::optional<std::string>(cut(t)) : std::nullopt; }
}  // namespace

CORE(int32_t, ZpajWorklistQueryWorkitems)(H list, H* vector) {
    ENTER("ZpajWorklistQueryWorkitems", int64_t(list));
    INJECT("ZpajWorklistQueryWorkitems");
    return listQuery(list, Kind::workitem, "", vector);
}
CORE(int32_t, ZpajWorklistQueryProcessInstanceNotifications)(H list, H* vector) {
    ENTER("ZpajWorklistQueryProcessInstanceNotifications", int64_t(list));
    INJECT("ZpajWorklistQueryProcessInstanceNotifications");
    return listQuery(list, Kind::pnote, " AND t.kind = 3", vector);
}
CORE(int32_t, ZpajWorklistQueryActivityInstanceNotifications)(H list, H* vector) {
    ENTER("ZpajWorklistQueryActivityInstanceNotifications", int64_t(list));
    INJECT("ZpajWorklistQueryActivityInstanceNotifications");
    return listQuery(list, Kind::anote, " AND t.kind = 4", vector);
}
CORE(int32_t, ZpajPersistentListDelete)(H list) {
    ENTER("ZpajPersistentListDelete", int64_t(list));
    INJECT("ZpajPersistentListDelete");
    Object* l = e.find(list, Kind::worklist);
    if (!l) return ZPA_ERROR_INVALID_HANDLE;
    if (!e.get("worklists", "id", l->row).exists) return ZPA_ERROR_DOES_NOT_EXIST;
    // Deletes the definition of the list. The items it selects live in other tables and stay.
    e.run("DELETE FROM worklists WHERE id = ?", {}, {l->row});
    return ZPA_OK;
}
CORE(int32_t, ZpajPersistentListSetDescription)(H list, const char* text) {
    ENTER("ZpajPersistentListSetDescription", int64_t(list), text);
    INJECT("ZpajPersistentListSetDescription");
    return listSet(list, "description", optText(text));
}
CORE(int32_t, ZpajPersistentListSetFilter)(H list, const char* text) {
    ENTER("ZpajPersistentListSetFilter", int64_t(list), text);
    INJECT("ZpajPersistentListSetFilter");
    // The conditions are thrown away; the text is kept if it parses. Fields are matched to columns
    // later, in select.
    std::vector<zpa::Condition> c;
    if (!zpa::parseFilter(text, c)) return ZPA_ERROR_INVALID_FILTER;
    return listSet(list, "filter", optText(text));
}
CORE(int32_t, ZpajPersistentListSetSortCriteria)(H list, const char* text) {
    ENTER("ZpajPersistentListSetSortCriteria", int64_t(list), text);
    INJECT("ZpajPersistentListSetSortCriteria");
    std::string order = text ? text : "";
    // The accepted spellings must match those in select, otherwise a list could be saved that
    // fails when it is queried.
    if (!order.empty() && order != "NAME" && order != "NAME ASC" && order != "NAME DESC") return ZPA_ERROR_INVALID_SORT;
    return listSet(list, "sort", optText(text));
}
CORE(int32_t, ZpajPersistentListSetThreshold)(H list, const int32_t* threshold) {
    ENTER("ZpajPersistentListSetThreshold", int64_t(list), threshold);
    INJECT("ZpajPersistentListSetThreshold");
    if (threshold && *threshold < 0) return ZPA_ERROR_INVALID_THRESHOLD;
    Object* l = e.find(list, Kind::worklist);
    if (!l) return ZPA_ERROR_INVALID_HANDLE;
    if (!e.get("worklists", "id", l->row).exists) return ZPA_ERROR_DOES_NOT_EXIST;
    if (threshold) e.setNumber("worklists", "threshold", l->row, *threshold);
    else e.set("worklists", "threshold", l->row, std::nullopt);
    return ZPA_OK;
}

// ---- process templates -----------------------------------------------------

TEXT_ENTRY(ZpajProcessTemplateName, K(Kind::templ), "name")
TEXT_ENTRY(ZpajProcessTemplateDescription, K(Kind::templ), "description")
TIME_ENTRY(ZpajProcessTemplateCreationTime, K(Kind::templ), "created")
TIME_ENTRY(ZpajProcessTemplateLastModificationTime, K(Kind::templ), "modified")

CORE(int32_t, ZpajProcessTemplateCreateInstance)(H item, const char* name, int32_t a, int32_t b, int32_t c, H* instance) {
    ENTER("ZpajProcessTemplateCreateInstance", int64_t(item), name, int64_t(a), int64_t(b), int64_t(c));
    INJECT("ZpajProcessTemplateCreateInstance");
    if (!instance) return ZPA_ERROR_INVALID_HANDLE;
    Object* t = e.find(item, Kind::templ);
    if (!t) return ZPA_ERROR_INVALID_HANDLE;
    // The instance stores the template's name and not its id, so it remains complete when the
    // template is deleted later.
    Value templateName = e.get("templates", "name", t->row);
    if (!templateName.exists) return ZPA_ERROR_DOES_NOT_EXIST;
    if (!name || !*name) return ZPA_ERROR_INVALID_NAME;
    std::string stamp = zpa::now();
    // The instance starts out ready. Its work items are made by ZpajProcessInstanceStart, so a
    // caller can fill the input container in between. The owner is the user logged on at the
    // service through which the template was found.
    if (!e.run("INSERT INTO instances(name, template, state, owner, modified, state_changed) VALUES(?, ?, 1, ?, ?, ?)",
               {cut(name), templateName.text, userOf(t->service), stamp, stamp}))
        return ZPA_ERROR_INTERNAL;
    Object o;
    o.kind = Kind::instance;
    o.row = e.lastRow();
    o.service = t->service;
    *instance = e.add(std::move(o));
    return ZPA_OK;
}
CORE(int32_t, ZpajProcessTemplateDelete)(H item, int32_t instances, int32_t items, int32_t notes) {
    ENTER("ZpajProcessTemplateDelete", int64_t(item), int64_t(instances), int64_t(items), int64_t(notes));
    INJECT("ZpajProcessTemplateDelete");
    Object* t = e.find(item, Kind::templ);
    if (!t) return ZPA_ERROR_INVALID_HANDLE;
    if (!e.get("templates", "id", t->row).exists) return ZPA_ERROR_DOES_NOT_EXIST;
    // Instances made from the template refer to it by name and are left as they are.
    e.run("DELETE FROM templates WHERE id = ?", {}, {t->row});
    return ZPA_OK;
}

// ---- process instances -----------------------------------------------------

TEXT_ENTRY(ZpajProcessInstanceName, K(Kind::instance), "name")
TEXT_ENTRY(ZpajProcessInstanceDescription, K(Kind::instance), "description")
TEXT_ENTRY(ZpajProcessInstanceProcessTemplateName, K(Kind::instance), "template")
NUMBER_ENTRY(ZpajProcessInstanceState, K(Kind::instance), "state")
TIME_ENTRY(ZpajProcessInstanceLastModificationTime, K(Kind::instance), "modified")
TIME_ENTRY(ZpajProcessInstanceLastStateChangeTime, K(Kind::instance), "state_changed")
TIME_ENTRY(ZpajProcessInstanceStartTime, K(Kind::instance), "started")
NULL_ENTRY(ZpajProcessInstanceStartTimeIsNull, K(Kind::instance), "started")
TIME_ENTRY(ZpajProcessInstanceSuspensionTime, K(Kind::instance), "suspended")
NULL_ENTRY(ZpajProcessInstanceSuspensionTimeIsNull, K(Kind::instance), "suspended")
TIME_ENTRY(ZpajProcessInstanceEndTime, K(Kind::instance), "ended")
NULL_ENTRY(ZpajProcessInstanceEndTimeIsNull, K(Kind::instance), "ended")

CORE(int32_t, ZpajProcessInstanceSetDescription)(H item, const char* text) {
    ENTER("ZpajProcessInstanceSetDescription", int64_t(item), text);
    INJECT("ZpajProcessInstanceSetDescription");
    Object* o = e.find(item, Kind::instance);
    if (!o) return ZPA_ERROR_INVALID_HANDLE;
    if (!e.get("instances", "id", o->row).exists) return ZPA_ERROR_DOES_NOT_EXIST;
    e.set("instances", "description", o->row, optText(text));
    // A new description counts as a modification but not as a change of state, so state_changed
    // keeps its time.
    e.set("instances", "modified", o->row, zpa::now());
    return ZPA_OK;
}
CORE(int32_t, ZpajProcessInstanceInContainer)(H item, H* container) {
    ENTER("ZpajProcessInstanceInContainer", int64_t(item));
    INJECT("ZpajProcessInstanceInContainer");
    Object* o = e.find(item, Kind::instance);
    if (!o) return ZPA_ERROR_INVALID_HANDLE;
    // Writable, unlike the input of a work item, because the caller fills it before the start.
    return handOutContainer(containerOf("instances", "in_container", o->row), false, o->service, container);
}
CORE(int32_t, ZpajProcessInstanceStart)(H item, H container) {
    ENTER("ZpajProcessInstanceStart", int64_t(item), int64_t(container));
    INJECT("ZpajProcessInstanceStart");
    int64_t row = 0, from = 0;
    // Gets the rows of both handles first, so a bad container handle leaves the instance
    // unstarted.
    if (!rowsOf(e, item, Kind::instance, container, row, from)) return ZPA_ERROR_INVALID_HANDLE;
    Value state = e.get("instances", "state", row);
    if (!state.exists) return ZPA_ERROR_DOES_NOT_EXIST;
    // A running instance has its own code; other states that cannot start fall through to wrong
    // state in changeInstanceState.
    if (state.number == ZPA_PROCESS_RUNNING) return ZPA_ERROR_ALREADY_STARTED;
    if (int32_t rc = changeInstanceState(item, {ZPA_PROCESS_READY}, ZPA_PROCESS_RUNNING, "started")) return rc;
    // Made even when the caller passes no container, since the work items below copy from it. A
    // caller who passes the instance's own input container needs no copy.
    int64_t input = containerOf("instances", "in_container", row);
    if (from && from != input) copyMembers(from, input);
    // One ready work item for each node of the template, owned by the
    // instance's owner, with the instance's input as its input.
    std::string name = e.get("instances", "name", row).text;
    std::string owner = e.get("instances", "owner", row).text;
    std::string templ = e.get("instances", "template", row).text;
    std::string stamp = zpa::now();
    sqlite3_stmt* s = e.prepare("SELECT node, priority FROM template_nodes WHERE template = ? ORDER BY rowid");
    // The nodes are gathered first and the statement is reset, so no read is open while the loop
    // below inserts rows.
    std::vector<std::pair<std::string, int64_t>> nodes;
    if (s) {
        sqlite3_bind_text(s, 1, templ.c_str(), -1, SQLITE_TRANSIENT);
        while (sqlite3_step(s) == SQLITE_ROW)
            nodes.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)), sqlite3_column_int64(s, 1));
        sqlite3_reset(s);
    }
    for (const auto& n : nodes) {
        e.run("INSERT INTO workitems(name, process_name, owner, state, priority, created, modified, received)"
              " VALUES(?, ?, ?, 1, ?, ?, ?, ?)",
              {n.first, name, owner, std::to_string(n.second), stamp, stamp, stamp});
        // Read before containerOf, whose own insert would change the last row number.
        int64_t itemRow = e.lastRow();
        int64_t itemInput = containerOf("workitems", "in_container", itemRow);
        // Each work item gets its own copy of the input, so changing the instance's container
        // later does not reach items already made.
        copyMembers(input, itemInput);
    }
    return ZPA_OK;
}
CORE(int32_t, ZpajProcessInstanceTerminate)(H item) {
    ENTER("ZpajProcessInstanceTerminate", int64_t(item));
    INJECT("ZpajProcessInstanceTerminate");
    // An instance that is ready or already ended is refused with wrong state. The work items keep
    // their own state; through their process state they show the termination.
    return changeInstanceState(item, {ZPA_PROCESS_RUNNING, ZPA_PROCESS_SUSPENDED, ZPA_PROCESS_SUSPENDING},
                               ZPA_PROCESS_TERMINATED, "ended");
}
CORE(int32_t, ZpajProcessInstanceSuspend)(H item, int32_t deep) {
    ENTER("ZpajProcessInstanceSuspend", int64_t(item), int64_t(deep));
    INJECT("ZpajProcessInstanceSuspend");
    // While the instance is suspended its work items cannot be checked out, since that needs a
    // running process.
    return changeInstanceState(item, {ZPA_PROCESS_RUNNING}, ZPA_PROCESS_SUSPENDED, "suspended");
}
CORE(int32_t, ZpajProcessInstanceSuspendUntil)(H item, const ZpaTime* until, int32_t deep) {
    std::string when = "null";
    if (until) {
        // Six numbers of up to five digits with five separators make 35 characters and a
        // terminator, which fits. The text is built before ENTER, which records it.
        char text[48];
        snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u", until->year, until->month, until->day,
                 until->hour, until->minute, until->second);
        when = text;
    }
    ENTER("ZpajProcessInstanceSuspendUntil", int64_t(item), when.c_str(), int64_t(deep));
    INJECT("ZpajProcessInstanceSuspendUntil");
    if (!until) return ZPA_ERROR_INVALID_HANDLE;
    return changeInstanceState(item, {ZPA_PROCESS_RUNNING}, ZPA_PROCESS_SUSPENDED, "suspended");
}
CORE(int32_t, ZpajProcessInstanceResume)(H item, int32_t deep) {
    ENTER("ZpajProcessInstanceResume", int64_t(item), int64_t(deep));
    INJECT("ZpajProcessInstanceResume");
    // Goes back to running and clears the suspension time, so its IsNull entry answers 1 again.
    return changeInstanceState(item, {ZPA_PROCESS_SUSPENDED, ZPA_PROCESS_SUSPENDING}, ZPA_PROCESS_RUNNING,
                               "suspended", true);
}
CORE(int32_t, ZpajProcessInstanceDelete)(H item) {
    ENTER("ZpajProcessInstanceDelete", int64_t(item));
    INJECT("ZpajProcessInstanceDelete");
    Object* o = e.find(item, Kind::instance);
    if (!o) return ZPA_ERROR_INVALID_HANDLE;
    Value state = e.get("instances", "state", o->row);
    if (!state.exists) return ZPA_ERROR_DOES_NOT_EXIST;
    // A running or suspended instance has to be terminated before it can be deleted.
    if (state.number != ZPA_PROCESS_READY && state.number != ZPA_PROCESS_FINISHED &&
        state.number != ZPA_PROCESS_TERMINATED)
        return ZPA_ERROR_WRONG_STATE;
    // Read before the row is deleted, because the work items are found by this name.
    std::string name = e.get("instances", "name", o->row).text;
    e.run("DELETE FROM instances WHERE id = ?", {}, {o->row});
    // Work items know the instance by name alone, so they are removed when the last instance of
    // that name is gone. With two instances called A, deleting the first leaves the items of both.
    if (e.ids("SELECT id FROM instances WHERE name = ?", {name}, {}).empty())
        e.run("DELETE FROM workitems WHERE process_name = ?", {name});
    return ZPA_OK;
}

// ---- containers ------------------------------------------------------------

CORE(int32_t, ZpajContainerType)(H container) {
    ENTER("ZpajContainerType", int64_t(container));
    Object* c = e.find(container, Kind::container);
    // 0 stands for a bad handle, as the entry has no other way to report one.
    if (!c) return 0;
    return c->readOnly ? ZPA_CONTAINER_READ_ONLY : ZPA_CONTAINER_READ_WRITE;
}

namespace {
int32_t readMember(uint32_t container, const char* member, const char* kind, Value& out) {
    // Finds a member by name and compares its stored kind, "L" for a number or "T" for a text. out
    // is filled when the result is ZPA_OK; its null flag is not set, so callers go by the return
    // code.
    Engine& e = engine();
    Object* c = e.find(container, Kind::container);
    if (!c) return ZPA_ERROR_INVALID_HANDLE;
    if (!member) return ZPA_ERROR_MEMBER_NOT_FOUND;
    sqlite3_stmt* s = e.prepare("SELECT kind, number, text FROM members WHERE container = ? AND name = ?");
    if (!s) return ZPA_ERROR_INTERNAL;
    sqlite3_bind_int64(s, 1, c->row);
    sqlite3_bind_text(s, 2, member, -1, SQLITE_TRANSIENT);
    // Stands unless a row is found.
    int32_t rc = ZPA_ERROR_MEMBER_NOT_FOUND;
    if (sqlite3_step(s) == SQLITE_ROW) {
        std::string k = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        if (k != kind) {
            rc = ZPA_ERROR_WRONG_TYPE;
        } else {
            rc = ZPA_OK;
            out.exists = true;
            out.number = sqlite3_column_int64(s, 1);
            if (const unsigned char* t = sqlite3_column_text(s, 2))
                out.text.assign(reinterpret_cast<const char*>(t), static_cast<size_t>(sqlite3_column_bytes(s, 2)));
        }
    }
    // The statement is shared through the cache, so it is reset on the paths of success and
    // failure alike.
    sqlite3_reset(s);
    return rc;
}
int32_t writeMember(uint32_t container, const char* member, const char* kind, int64_t number, const std::string& text) {
    Engine& e = engine();
    Object* c = e.find(container, Kind::container);
    if (!c) return ZPA_ERROR_INVALID_HANDLE;
    if (c->readOnly) return ZPA_ERROR_MEMBER_CANNOT_BE_SET;
    if (!member || !*member) return ZPA_ERROR_MEMBER_NOT_FOUND;
    Value existing;
    // Called to learn the kind: a member keeps the type of its first write, so a number cannot
    // replace a text. A member that is not found is no error here and is created below.
    int32_t rc = readMember(container, member, kind, existing);
    if (rc == ZPA_ERROR_WRONG_TYPE) return rc;
    // Container and number are passed as text and become integers again in their INTEGER columns,
    // so the lookup by number in readMember finds them.
    if (!e.run("INSERT OR REPLACE INTO members(container, name, kind, number, text) VALUES(?, ?, ?, ?, ?)",
               {std::to_string(c->row), std::string(member), std::string(kind), std::to_string(number), text}))
        return ZPA_ERROR_INTERNAL;
    return ZPA_OK;
}
}  // namespace

CORE(int32_t, ZpajContainerLongValue)(H container, const char* member, int32_t* value) {
    ENTER("ZpajContainerLongValue", int64_t(container), member);
    INJECT("ZpajContainerLongValue");
    if (!value) return ZPA_ERROR_BUFFER;
    Value v;
    if (int32_t rc = readMember(container, member, "L", v)) return rc;
    *value = static_cast<int32_t>(v.number);
    return ZPA_OK;
}
CORE(int32_t, ZpajContainerStringValue)(H container, const char* member, char* buffer, uint32_t length) {
    ENTER("ZpajContainerStringValue", int64_t(container), member);
    INJECT("ZpajContainerStringValue");
    Value v;
    if (int32_t rc = readMember(container, member, "T", v)) return rc;
    // A text longer than the buffer is cut by putText and still reported as a success.
    return putText(v.text, buffer, length);
}
CORE(int32_t, ZpajReadWriteContainerSetLongValue)(H container, const char* member, int32_t value) {
    ENTER("ZpajReadWriteContainerSetLongValue", int64_t(container), member, int64_t(value));
    INJECT("ZpajReadWriteContainerSetLongValue");
    return writeMember(container, member, "L", value, "");
}
CORE(int32_t, ZpajReadWriteContainerSetStringValue)(H container, const char* member, const char* value) {
    ENTER("ZpajReadWriteContainerSetStringValue", int64_t(container), member, value);
    INJECT("ZpajReadWriteContainerSetStringValue");
    // A null value is stored as an empty string, and a long one is limited to 4096 bytes. The
    // number column gets 0 for texts.
    return writeMember(container, member, "T", 0, cut(value));
}
CORE(int32_t, ZpajReadOnlyContainerDeallocate)(H* container) {
    ENTER("ZpajReadOnlyContainerDeallocate", container ? int64_t(*container) : 0);
    INJECT("ZpajReadOnlyContainerDeallocate");
    if (!container) return ZPA_ERROR_INVALID_HANDLE;
    Object* c = e.find(*container, Kind::container);
    // A handle must be released through the entry for its own mode; a writable one is refused here
    // and stays alive. The container and its members remain in the state file and can be handed
    // out again.
    if (!c || !c->readOnly) return ZPA_ERROR_INVALID_HANDLE;
    return e.release(container, Kind::container);
}
CORE(int32_t, ZpajReadWriteContainerDeallocate)(H* container) {
    ENTER("ZpajReadWriteContainerDeallocate", container ? int64_t(*container) : 0);
    INJECT("ZpajReadWriteContainerDeallocate");
    if (!container) return ZPA_ERROR_INVALID_HANDLE;
    Object* c = e.find(*container, Kind::container);
    // The counterpart of the check in the read-only entry: a read-only handle is refused and not
    // released.
    if (!c || c->readOnly) return ZPA_ERROR_INVALID_HANDLE;
    return e.release(container, Kind::container);
}
