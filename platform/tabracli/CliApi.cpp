// The exported call-level functions: handle checks, locking, failure
// injection and argument unpacking; the work is done by the handle classes.

#include <dlfcn.h>

#include <cstring>
#include <map>
#include <mutex>

#include "CliHandles.h"
#include "TabraDataSources.h"
#include "TabraFaults.h"
#include "TabraFrames.h"

using namespace tabracli;
using namespace tabracli::detail;

namespace {

// SQLite counts every allocation under one process-wide lock while it keeps
// memory statistics, which nothing here reads: members reading rows on two
// threads queued on it at each allocation. Set when the client is loaded,
// before its first connection starts SQLite; should SQLite be running
// already, it keeps its statistics and this changes nothing.
[[maybe_unused]] const int memoryStatisticsOff = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);

// Opens a data source's procedure library (once; it stays loaded) and lets
// it register its handlers, at every connect, so that handlers a program
// cleared meanwhile come back: first beside this client, then through the
// search path. False, with the loader's text, when it cannot be opened or
// lacks its entry.
bool loadProcedureLibrary(const std::string& name, std::string& error) {
    using Entry = void (*)();
    // Shared by the connects of the whole process and held through the library's entry, so two
    // connects never register handlers at the same time. The mutex is not recursive: an entry must
    // not come back here through Procedures::loadLibrary.
    static std::mutex lock;
    static std::map<std::string, Entry> loaded;
    std::lock_guard<std::mutex> guard(lock);
    // The handlers a library registers belong to it (TabraProcedures.h).
    struct Registering {
        // Tied to the scope, so a failed load, an early return or an exception from the entry also
        // ends the attribution to this library. Declared after the lock guard, the object is
        // destroyed before it, and the name is therefore reset while the lock is still held.
        explicit Registering(const std::string& library) { Procedures::registering(library); }
        ~Registering() { Procedures::registering(""); }
    } registering(name);
    // A library already in the map skips the loader: its remembered entry is run again to put its
    // handlers back.
    if (auto found = loaded.find(name); found != loaded.end()) {
        found->second();
        return true;
    }
    const std::string file = "lib" + name + ".so";
    void* handle = nullptr;
    Dl_info self;
    // dladdr finds the file this function was loaded from, which gives the folder to try first. A
    // path such as "/opt/app/libx.so" is cut to "/opt/app/". A path without a slash gives an empty
    // folder, because npos + 1 is 0, and the attempt beside the client is skipped.
    if (dladdr(reinterpret_cast<void*>(&loadProcedureLibrary), &self) && self.dli_fname) {
        std::string dir = self.dli_fname;
        dir = dir.substr(0, dir.rfind('/') + 1);
        // RTLD_NOW makes unresolved functions fail here, where the error can still be reported at
        // connect, and not at the first procedure call. RTLD_GLOBAL offers the library's symbols
        // to libraries loaded later.
        if (!dir.empty()) handle = dlopen((dir + file).c_str(), RTLD_NOW | RTLD_GLOBAL);
    }
    // A bare file name without a slash sends dlopen through the system's search path.
    if (!handle) handle = dlopen(file.c_str(), RTLD_NOW | RTLD_GLOBAL);
    if (!handle) {
        // dlerror describes the latest failure, here that of the search path attempt, and may
        // return null; the file name then serves as the text.
        const char* text = dlerror();
        error = text ? text : file;
        return false;
    }
    auto entry = reinterpret_cast<Entry>(dlsym(handle, "tabracliRegisterProcedures"));
    if (!entry) {
        error = file + " has no entry tabracliRegisterProcedures";
        return false;
    }
    // Run before the library is entered in the map: should the entry throw, the next connect goes
    // through dlopen again, which hands back the library already in memory.
    entry();
    loaded[name] = entry;   // procedure libraries stay loaded, as plug-ins do
    return true;
}


// Turns a caller's handle into an object, or nullptr when it is null or of another kind.
// SQLAllocHandle stores an Env, Conn or Stmt pointer as a void pointer and this reads it back as
// Handle, so Handle must stay the base at the very start of those classes. The matching magic
// number is what justifies the downcasts in envOf, connOf and stmtOf.
Handle* asHandle(SQLHANDLE h, uint32_t magic) {
    auto* p = static_cast<Handle*>(h);
    return p && p->magic == magic ? p : nullptr;
}
Env* envOf(SQLHANDLE h) { return static_cast<Env*>(asHandle(h, kEnvMagic)); }
Conn* connOf(SQLHANDLE h) { return static_cast<Conn*>(asHandle(h, kDbcMagic)); }
Stmt* stmtOf(SQLHANDLE h) { return static_cast<Stmt*>(asHandle(h, kStmtMagic)); }

// Sends the armed state, native code and message through h->error, so that an injected failure
// leaves a diagnostic record on the handle just as a real one does. rc is written only when the
// result is true.
[[gnu::noinline]] bool takeInjected(Handle* h, const char* function, SQLRETURN& rc) {
    std::string state, message;
    int native = 0;
    if (!Faults::take(function, state, native, message)) return false;
    rc = h->error(state.c_str(), native, message);
    return true;
}

// Every call of the client passes here: with nothing armed it returns after
// one relaxed load, before making the texts a failure would fill.
inline bool injected(Handle* h, const char* function, SQLRETURN& rc) {
    if (armedFaults.load(std::memory_order_relaxed) == 0) return false;
    return takeInjected(h, function, rc);
}

// Copies an argument into a terminated string. Any negative length, not just SQL_NTS, means that
// the text runs to its terminator; otherwise exactly `length` bytes are taken and no terminator is
// needed: "ABCDE" with length 3 gives "ABC". A null pointer becomes an empty string, so callers to
// whom the difference matters must test the pointer themselves.
std::string textArg(SQLCHAR* p, SQLINTEGER length) {
    if (!p) return std::string();
    const char* s = reinterpret_cast<const char*>(p);
    return length == SQL_NTS || length < 0 ? std::string(s) : std::string(s, size_t(length));
}

// The caller's text where it lies, for a call that copies what it keeps.
std::string_view textView(SQLCHAR* p, SQLINTEGER length) {
    // Follows the same length rules as textArg. The view points into the caller's buffer and must
    // not be kept beyond the call.
    if (!p) return std::string_view();
    const char* s = reinterpret_cast<const char*>(p);
    return length == SQL_NTS || length < 0 ? std::string_view(s) : std::string_view(s, size_t(length));
}

// Copies a text result; SQL_SUCCESS_WITH_INFO (01004) when cut short.
SQLRETURN putText(Handle* h, const std::string& value, SQLCHAR* out, SQLLEN capacity, SQLSMALLINT* length) {
    // The full length is reported even when the text is cut, so a caller can tell how large a
    // buffer it needs: "SALES" into four bytes still reports 5.
    if (length) *length = SQLSMALLINT(value.size());
    Outcome o = writeVariable(value, 0, out, capacity, nullptr, 1, nullptr);
    if (o.rc == SQL_SUCCESS_WITH_INFO) h->warn(o.state, o.message);
    return o.rc;
}

// Connection-string values may be enclosed in braces ("PWD={a;b}", with "}}"
// standing for "}"), so that a value holding ";" cannot add keys. The first
// occurrence of a key wins.
bool parseConnectString(const std::string& s, std::vector<std::pair<std::string, std::string>>& out) {
    // Yields the pairs in the order of the string, keys in upper case. For example,
    // DSN=sales;PWD={a;b}}c} gives DSN with sales and PWD with a;b}c. The result is false only for
    // a brace that is never closed or for text after a closing brace.
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && (s[i] == ';' || s[i] == ' ')) ++i;
        if (i >= s.size()) break;
        size_t eq = s.find('=', i);
        size_t semi = s.find(';', i);
        // The next "=" belongs to a later segment when a ";" comes before it. In "junk;UID=x" the
        // "=" is at 8 and the ";" at 4, so the scan moves to 4, the loop's start skips the ";",
        // and UID is read next.
        if (eq == std::string::npos || (semi != std::string::npos && semi < eq)) {
            // A segment without a key adds nothing.
            i = semi == std::string::npos ? s.size() : semi;
            continue;
        }
        std::string key = s.substr(i, eq - i);
        while (!key.empty() && key.back() == ' ') key.pop_back();
        // Folded before the comparison with earlier keys, so "uid=a;UID=b" counts as one key given
        // twice and keeps a.
        key = upperAscii(key);
        i = eq + 1;
        std::string value;
        // A brace encloses a value only when it directly follows the "="; after a space it is
        // ordinary text, and the value then ends at the next ";".
        if (i < s.size() && s[i] == '{') {
            ++i;
            for (;;) {
                if (i >= s.size()) return false;
                if (s[i] == '}') {
                    // Looks one character ahead: a doubled brace adds one "}" and the value goes
                    // on, while a single one ends it. In {a}}b} the pair after a gives a}b, and
                    // the last brace closes.
                    if (i + 1 < s.size() && s[i + 1] == '}') {
                        value += '}';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                value += s[i++];
            }
            while (i < s.size() && s[i] == ' ') ++i;
            // After the closing brace only spaces may stand before the ";" or the end, so
            // "PWD={ab}c" is refused instead of dropping the c without notice.
            if (i < s.size() && s[i] != ';') return false;
        } else {
            size_t end = s.find(';', i);
            // A plain value runs to the ";" and keeps its spaces, unlike the key, which is
            // trimmed.
            value = s.substr(i, end == std::string::npos ? std::string::npos : end - i);
            i = end == std::string::npos ? s.size() : end;
        }
        bool seen = false;
        for (const auto& kv : out) seen = seen || kv.first == key;
        if (!seen) out.emplace_back(key, value);
    }
    return true;
}

// Picks the lock that guards a handle. A statement has none of its own and uses its connection's,
// so the calls on one connection and on its statements run one at a time; SQLDriverConnect relies
// on this when it opens SQLite without its own connection mutex.
std::mutex& mutexOf(Env* env) { return env->mutex; }
ConnMutex& mutexOf(Conn* c) { return c->mutex; }
ConnMutex& mutexOf(Stmt* s) { return s->conn->mutex; }

// What an entry does before its own work: an unknown handle is refused
// untouched; under the handle's lock the diagnostics of the previous call
// are dropped, and an injected failure stands in for the call itself.
// (Statement entries that also need an open connection use STMT_ENTRY.)
template <class H, class Body>
SQLRETURN enter(H* h, const char* function, Body body) {
    // No diagnostic can be recorded here, since there is no valid object to hold it.
    if (!h) return SQL_INVALID_HANDLE;
    std::lock_guard lock(mutexOf(h));
    h->clearDiags();
    SQLRETURN rc;
    if (injected(h, function, rc)) return rc;
    return body(h);
}

// Copies one diagnostic record out; the state is always five characters
// and a terminator, whatever the record holds.
SQLRETURN putDiag(const DiagRecord& d, SQLCHAR* sqlState, SQLINTEGER* nativeError, SQLCHAR* message,
                  SQLSMALLINT capacity, SQLSMALLINT* length) {
    // The caller's buffer must have room for six bytes. Clearing them first supplies the
    // terminator and pads a state shorter than five characters with zeros.
    if (sqlState) {
        std::memset(sqlState, 0, 6);
        std::memcpy(sqlState, d.state.c_str(), std::min<size_t>(5, d.state.size()));
    }
    if (nativeError) *nativeError = d.native;
    // A message cut short is shown only by the return code. Unlike putText, no warning is
    // recorded: it would add a record to the very list being read, while `d` still refers to an
    // element of it.
    Outcome o = writeVariable(d.message, 0, message, capacity, nullptr, 1, nullptr);
    if (length) *length = SQLSMALLINT(d.message.size());
    return o.rc;
}

// The described column, or nullptr with the failure recorded.
const ColumnInfo* describedColumn(Stmt* s, SQLUSMALLINT column, SQLRETURN& rc) {
    // Columns are counted from 1, so number 3 is element 2 of the list, and 0 is refused before
    // the subtraction. On success rc is left unset; callers must read it only after a nullptr.
    const auto* cols = s->columns();
    if (!cols) rc = s->error("07005", -99999, "The statement has no result columns.");
    else if (column < 1 || column > cols->size()) rc = s->error("07009", -99999, "Invalid column number.");
    else return &(*cols)[column - 1];
    return nullptr;
}

// A macro and not a function, because its returns must leave the entry itself and its lock must
// last until the entry ends. It puts `s`, `lock` and `injectedRc` into the entry's scope, so these
// names are taken there. An armed fault is reported before the test for an open connection and
// therefore also shows on a closed one. The use supplies the final semicolon.
#define STMT_ENTRY(function)                                              \
    Stmt* s = stmtOf(stmt);                                               \
    if (!s) return SQL_INVALID_HANDLE;                                    \
    std::lock_guard<ConnMutex> lock(s->conn->mutex);           \
    s->clearDiags();                                                      \
    SQLRETURN injectedRc;                                                 \
    if (injected(s, function, injectedRc)) return injectedRc;             \
    if (!s->conn->db) return s->error("08003", -900, "The connection is not open.")

// The binding of `number` (from 1) as new, the list grown to hold it.
// Calls bind their parameters one by one from the first: room for a
// call's few is made at once, not again at each power of two.
template <class Binding>
Binding& freshBinding(std::vector<Binding>& all, size_t number) {
    // Binding 1 into an empty list reserves eight places and makes one. Binding 12 first reserves
    // twelve and makes all twelve, the first eleven being default bindings. The number must be at
    // least 1, and the returned reference holds only until the list grows again.
    if (all.size() < number) {
        if (all.capacity() < 8) all.reserve(number < 8 ? 8 : number);
        // The next in order, as calls bind: one made in place.
        if (all.size() + 1 == number) return all.emplace_back();
        all.resize(number);
        return all[number - 1];   // made just now
    }
    // An element bound before is reset, so nothing of its old buffer, indicator or file remains
    // for the caller to clear.
    Binding& b = all[number - 1];
    b = Binding{};
    return b;
}

// The place of binding `number` (from 1), the list grown as freshBinding
// grows it, left as it was: for a caller that writes the whole binding at
// once, instead of clearing it first and then setting its fields.
template <class Binding>
Binding& bindingPlace(std::vector<Binding>& all, size_t number) {
    // Elements added here are default ones, but an existing element comes back with its old
    // contents; the caller has to overwrite every field that matters.
    if (all.size() < number) {
        if (all.capacity() < 8) all.reserve(number < 8 ? 8 : number);
        all.resize(number);
    }
    return all[number - 1];
}

// A binding to the file the caller names; its data goes in and out as bytes.
template <class Binding>
void bindToFile(Binding& b, SQLCHAR* fileName, SQLSMALLINT* fileNameLength, SQLUINTEGER* fileOptions,
                SQLINTEGER* indicator) {
    // Assigns just the file part that both kinds of binding inherit. The pointers are stored, not
    // the name or options behind them, so the caller's variables must stay valid for as long as
    // the binding is used.
    static_cast<FileBinding&>(b) = FileBinding{true, fileName, fileNameLength, fileOptions, indicator};
    b.bound = true;
    b.cType = SQL_C_BINARY;
}

}  // namespace

// The loader above is local to this source file; this member gives other code the same lock and
// the same map of loaded libraries.
bool tabracli::Procedures::loadLibrary(const std::string& library, std::string& error) {
    return loadProcedureLibrary(library, error);
}

extern "C" {

// Clears the output first, so a failed allocation leaves a null handle behind. An environment has
// no parent; a connection is entered in its environment's list and a statement in its
// connection's, each under the parent's lock. Failures after the parent has been checked are
// recorded on the parent.
SQLRETURN SQLAllocHandle(SQLSMALLINT type, SQLHANDLE input, SQLHANDLE* output) {
    if (!output) return SQL_ERROR;
    *output = nullptr;
    switch (type) {
    case SQL_HANDLE_ENV:
        *output = new Env();
        return SQL_SUCCESS;
    case SQL_HANDLE_DBC:
        return enter(envOf(input), "SQLAllocHandle", [&](Env* env) -> SQLRETURN {
            Conn* c = new Conn(env);
            env->conns.push_back(c);
            *output = c;
            return SQL_SUCCESS;
        });
    case SQL_HANDLE_STMT:
        return enter(connOf(input), "SQLAllocHandle", [&](Conn* c) -> SQLRETURN {
            // Statements can be made only on an open connection, though connection handles exist
            // before they are opened.
            if (!c->db) return c->error("08003", -900, "The connection is not open.");
            Stmt* s = new Stmt(c);
            // The number comes from a running counter and not from the length of the list, so
            // freeing a statement does not hand its name to the next one.
            s->cursorName = "SQL_CUR" + std::to_string(++c->cursorSeq);
            c->stmts.push_back(s);
            *output = s;
            return SQL_SUCCESS;
        });
    default: return SQL_ERROR;
    }
}

SQLRETURN SQLFreeHandle(SQLSMALLINT type, SQLHANDLE handle) {
    switch (type) {
    case SQL_HANDLE_ENV: {
        Env* env = envOf(handle);
        if (!env) return SQL_INVALID_HANDLE;
        {
            // The inner block releases the lock before the delete, because a mutex must not be
            // destroyed while it is held. The same holds for the connection below.
            std::lock_guard<std::mutex> lock(env->mutex);
            if (!env->conns.empty()) return env->error("HY010", -99999, "Connections are still allocated.");
        }
        delete env;
        return SQL_SUCCESS;
    }
    case SQL_HANDLE_DBC: {
        Conn* c = connOf(handle);
        if (!c) return SQL_INVALID_HANDLE;
        {
            std::lock_guard<ConnMutex> lock(c->mutex);
            // An open connection is refused: SQLDisconnect has to come first. The open database
            // also holds this object as the argument of its rollback hook.
            if (c->db) return c->error("HY010", -99999, "The connection is still open.");
            // Statements the program did not free go with their connection; their handles are
            // invalid from here on.
            for (Stmt* s : c->stmts) delete s;
            c->stmts.clear();
        }
        {
            // Taken only after the connection's own lock has been released. SQLEndTran on an
            // environment locks the environment first and then each connection, so holding both
            // here in the opposite order could deadlock.
            std::lock_guard<std::mutex> lock(c->env->mutex);
            auto& v = c->env->conns;
            v.erase(std::remove(v.begin(), v.end(), c), v.end());
        }
        delete c;
        return SQL_SUCCESS;
    }
    case SQL_HANDLE_STMT: {
        Stmt* s = stmtOf(handle);
        if (!s) return SQL_INVALID_HANDLE;
        // The mutex belongs to the connection, which outlives the statement, so the guard can
        // still unlock it after the delete below.
        std::lock_guard<ConnMutex> lock(s->conn->mutex);
        auto& v = s->conn->stmts;
        v.erase(std::remove(v.begin(), v.end(), s), v.end());
        delete s;
        return SQL_SUCCESS;
    }
    default: return SQL_ERROR;
    }
}

// Works in steps, each of which can end the call: read the string, log on, load the procedure
// library, open the file. The connection's own fields are set only after the last step, so a
// failed attempt leaves it closed and it can be tried again.
SQLRETURN SQLDriverConnect(SQLHDBC dbc, SQLHWND, SQLCHAR* in, SQLSMALLINT inLength, SQLCHAR* out,
                           SQLSMALLINT outCapacity, SQLSMALLINT* outLength, SQLUSMALLINT) {
    return enter(connOf(dbc), "SQLDriverConnect", [&](Conn* c) -> SQLRETURN {
        if (c->db) return c->error("08002", -99999, "The connection is already open.");
        std::vector<std::pair<std::string, std::string>> keys;
        if (!parseConnectString(textArg(in, inLength), keys))
            return c->error("08001", -99999, "The connection string is malformed.");
        std::string dsn, uid, pwd, newPwd;
        for (const auto& [k, v] : keys) {
            // The three keys are equivalent, and the first non-empty value in the order of the
            // string wins: "DB=a;DSN=b" opens a.
            if (k == "DSN" || k == "DATABASE" || k == "DB") dsn = dsn.empty() ? v : dsn;
            else if (k == "UID") uid = v;
            else if (k == "PWD") pwd = v;
            else if (k == "NEWPWD") newPwd = v;
        }
        if (dsn.empty()) return c->error("IM002", -1013, "No data source was named.");
        std::string file, schema;
        DataSources::Logon logon;
        // Exceptions of the registry are turned into a diagnostic here, since the caller is behind
        // a C interface and cannot catch them.
        try {
            logon = DataSources::logon(dsn, uid, pwd, newPwd, file, schema);
        } catch (const std::exception& e) {
            return c->error("08001", -30081, std::string("The data-source registry cannot be read: ") + e.what());
        }
        switch (logon) {
        case DataSources::Logon::unknownAlias:
            return c->error("08001", -1013, "The database alias \"" + upperAscii(dsn) + "\" is not catalogued in " +
                                                    DataSources::describeFolder() + ".");
        case DataSources::Logon::unknownDatabase:
            return c->error("08004", -30061, "The database of alias \"" + upperAscii(dsn) + "\" does not exist.");
        case DataSources::Logon::badPassword:
            return c->error("28000", -30082, "Security processing failed with reason \"24\" (user name or password invalid).");
        case DataSources::Logon::expired:
            return c->error("08004", -1404, "The password of user \"" + uid + "\" has expired.");
        case DataSources::Logon::ok: break;
        }
        std::string procedures, loadError;
        try {
            procedures = DataSources::proceduresOf(dsn);
        } catch (const std::exception& e) {
            return c->error("08001", -30081, std::string("The data-source registry cannot be read: ") + e.what());
        }
        // Done before the database is opened, so a library that fails to load leaves no SQLite
        // connection to close. A data source that names no library skips this step.
        if (!procedures.empty() && !loadProcedureLibrary(procedures, loadError))
            return c->error("08001", -30080, "The procedure library of the database cannot be loaded: " + loadError);
        sqlite3* db = nullptr;
        // SQLITE_OPEN_NOMUTEX leaves it to the caller to keep threads apart on this connection,
        // which the connection's lock does: code that uses c->db must hold it.
        int orc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                                  wholeFramesVfs());
        if (orc != SQLITE_OK) {
            // A failed open usually still returns a connection object, which owns the message and
            // has to be closed. The text is therefore copied before the close; a null object means
            // that memory ran out, and closing null does nothing.
            std::string msg = db ? sqlite3_errmsg(db) : "out of memory";
            sqlite3_close(db);
            return c->error("08001", -30080, "The database file cannot be opened: " + msg);
        }
        // Lets SQLite wait up to 5000 milliseconds for another connection's lock before it reports
        // the database as busy.
        sqlite3_busy_timeout(db, 5000);
        // Foreign key enforcement is a setting of the single connection in SQLite and is not
        // stored in the file, so it has to be switched on at each open.
        sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA foreign_keys=ON;", nullptr, nullptr, nullptr);
        sqlite3_rollback_hook(db, &Conn::rolledBack, c);
        c->db = db;
        c->alias = upperAscii(dsn);
        c->procedures = procedures;
        c->user = upperAscii(uid);
        c->schema = schema;
        c->path.clear();
        // Carries the user name as the caller wrote it, though c->user holds it in upper case, and
        // a fixed mask in place of the password.
        std::string completed = "DSN=" + c->alias + ";UID=" + uid + ";PWD=********";
        // A buffer that is too short gives SQL_SUCCESS_WITH_INFO, but the connection is open all
        // the same. Without a buffer only the length is reported.
        if (out && outCapacity > 0) return putText(c, completed, out, outCapacity, outLength);
        if (outLength) *outLength = SQLSMALLINT(completed.size());
        return SQL_SUCCESS;
    });
}

// Closes the database but keeps the handle, which can be connected again or given to
// SQLFreeHandle.
SQLRETURN SQLDisconnect(SQLHDBC dbc) {
    return enter(connOf(dbc), "SQLDisconnect", [&](Conn* c) -> SQLRETURN {
        if (!c->db) return c->error("08003", -900, "The connection is not open.");
        c->disconnect();
        return SQL_SUCCESS;
    });
}

SQLRETURN SQLSetConnectAttr(SQLHDBC dbc, SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER) {
    return enter(connOf(dbc), "SQLSetConnectAttr", [&](Conn* c) -> SQLRETURN {
        // For these attributes the pointer argument is the number itself and is never
        // dereferenced.
        SQLULEN v = SQLULEN(reinterpret_cast<uintptr_t>(value));
        switch (attribute) {
        case SQL_ATTR_AUTOCOMMIT:
            if (v != SQL_AUTOCOMMIT_ON && v != SQL_AUTOCOMMIT_OFF) return c->error("HY024", -99999, "Invalid attribute value.");
            // Work pending from manual commit mode is committed before the mode changes. If that
            // commit fails, its code is returned and autocommit stays off, so the program can
            // still roll back. Setting the mode it already has ends no transaction.
            if (v == SQL_AUTOCOMMIT_ON && !c->autocommit && c->db) {
                SQLRETURN e = c->endTransaction(true, *c);
                if (e != SQL_SUCCESS) return e;
            }
            c->autocommit = v == SQL_AUTOCOMMIT_ON;
            return SQL_SUCCESS;
        case SQL_ATTR_ACCESS_MODE:
            // Advisory, as the standard allows: nothing is refused for it.
            if (v != SQL_MODE_READ_WRITE && v != SQL_MODE_READ_ONLY) return c->error("HY024", -99999, "Invalid attribute value.");
            c->accessMode = SQLUINTEGER(v);
            return SQL_SUCCESS;
        case SQL_ATTR_TXN_ISOLATION:
            if (v != SQL_TXN_READ_UNCOMMITTED && v != SQL_TXN_READ_COMMITTED && v != SQL_TXN_REPEATABLE_READ &&
                v != SQL_TXN_SERIALIZABLE)
                return c->error("HY024", -99999, "Invalid attribute value.");
            // The level is checked and remembered, but nothing is passed on to SQLite here.
            c->isolation = SQLUINTEGER(v);   // SQLite's transactions are serializable in every case
            return SQL_SUCCESS;
        case SQL_ATTR_LOGIN_TIMEOUT: return SQL_SUCCESS;
        default: return c->error("HY092", -99999, "Attribute " + std::to_string(attribute) + " is not supported.");
        }
    });
}

SQLRETURN SQLEndTran(SQLSMALLINT type, SQLHANDLE handle, SQLSMALLINT completion) {
    // Checked before the handle is looked at, so an unknown completion type returns an error
    // without a diagnostic record.
    if (completion != SQL_COMMIT && completion != SQL_ROLLBACK) return SQL_ERROR;
    if (type == SQL_HANDLE_DBC) {
        return enter(connOf(handle), "SQLEndTran",
                     [&](Conn* c) { return c->endTransaction(completion == SQL_COMMIT, *c); });
    }
    // Ends the transaction of each open connection in turn. A failure does not stop the loop: the
    // remaining connections are still committed or rolled back, so an error can mean that some of
    // them did commit. The failures are recorded on the environment, the handle the program passed
    // in.
    if (type == SQL_HANDLE_ENV) {
        Env* env = envOf(handle);
        if (!env) return SQL_INVALID_HANDLE;
        std::lock_guard<std::mutex> lock(env->mutex);
        env->clearDiags();
        SQLRETURN result = SQL_SUCCESS;
        for (Conn* c : env->conns) {
            std::lock_guard<ConnMutex> cl(c->mutex);
            if (c->db && c->endTransaction(completion == SQL_COMMIT, *env) != SQL_SUCCESS) result = SQL_ERROR;
        }
        return result;
    }
    return SQL_INVALID_HANDLE;
}

SQLRETURN SQLDataSources(SQLHENV henv, SQLUSMALLINT direction, SQLCHAR* name, SQLSMALLINT nameCapacity,
                         SQLSMALLINT* nameLength, SQLCHAR* description, SQLSMALLINT descriptionCapacity,
                         SQLSMALLINT* descriptionLength) {
    return enter(envOf(henv), "SQLDataSources", [&](Env* env) -> SQLRETURN {
        // The environment holds a snapshot of the names and a position in it. With two catalogued
        // aliases, successive calls give the first, the second and SQL_NO_DATA; the next call
        // reads the registry again and starts over. SQL_FETCH_FIRST restarts at any point.
        if (direction == SQL_FETCH_FIRST || !env->listing) {
            env->sourceNames.clear();
            try {
                for (const DataSourceInfo& i : DataSources::list())
                    if (i.catalogued) env->sourceNames.push_back(i.alias);
            } catch (const std::exception& e) {
                return env->error("HY000", -30081, std::string("The data-source registry cannot be read: ") + e.what());
            }
            env->nextSource = 0;
            env->listing = true;
        }
        if (env->nextSource >= env->sourceNames.size()) {
            env->listing = false;
            return SQL_NO_DATA;
        }
        const std::string& alias = env->sourceNames[env->nextSource++];
        // Both texts are written whatever becomes of the first, so both lengths are filled in. The
        // position has already moved on, so calling again with a larger buffer gives the next name
        // and not the same one.
        SQLRETURN r1 = putText(env, alias, name, nameCapacity, nameLength);
        SQLRETURN r2 = putText(env, "Tabra database " + alias, description, descriptionCapacity, descriptionLength);
        return r1 != SQL_SUCCESS ? r1 : r2;
    });
}

SQLRETURN SQLPrepare(SQLHSTMT stmt, SQLCHAR* text, SQLINTEGER length) {
    STMT_ENTRY("SQLPrepare");
    return s->prepare(textView(text, length));
}

SQLRETURN SQLExecute(SQLHSTMT stmt) {
    STMT_ENTRY("SQLExecute");
    return s->execute();
}

SQLRETURN SQLExecDirect(SQLHSTMT stmt, SQLCHAR* text, SQLINTEGER length) {
    // Preparing and executing share one lock and one set of diagnostics, so no other call on the
    // connection comes between them. Faults are looked up under this function's own name; one
    // armed for SQLPrepare or SQLExecute does not act here.
    STMT_ENTRY("SQLExecDirect");
    SQLRETURN rc = s->prepare(textView(text, length));
    return rc == SQL_SUCCESS ? s->execute() : rc;
}

SQLRETURN SQLBindParameter(SQLHSTMT stmt, SQLUSMALLINT number, SQLSMALLINT direction, SQLSMALLINT cType,
                           SQLSMALLINT sqlType, SQLULEN columnSize, SQLSMALLINT digits, SQLPOINTER value,
                           SQLLEN capacity, SQLLEN* indicator) {
    STMT_ENTRY("SQLBindParameter");
    if (number < 1) return s->error("07009", -99999, "Invalid parameter number.");
    if (direction != SQL_PARAM_INPUT && direction != SQL_PARAM_OUTPUT && direction != SQL_PARAM_INPUT_OUTPUT)
        return s->error("HY105", -99999, "Invalid parameter type.");
    // Written where it stays: a call binds its score of parameters one
    // after the other into the list its last reset emptied, so the next in
    // order is made in place; one bound before keeps no file of its own.
    std::vector<ParamBinding>& all = s->params;
    ParamBinding* b;
    // True for parameter 1 on an empty list, for 2 after 1, and so on. Rebinding an existing
    // number or skipping ahead takes the other branch: number 5 on an empty list makes five
    // elements, and the first four stay unbound.
    if (all.size() + 1 == number) {
        if (all.capacity() < 8) all.reserve(number < 8 ? 8 : number);
        b = &all.emplace_back();
    } else {
        b = &bindingPlace(all, number);
        // The assignments below do not touch the file part, so a parameter bound earlier with
        // SQLBindFileToParam would still count as a file without this. A field added to
        // ParamBinding must likewise be set below, as an element bound before keeps its old
        // values.
        static_cast<FileBinding&>(*b) = FileBinding{};
    }
    b->bound = true;
    b->direction = direction;
    b->cType = cType;
    b->sqlType = sqlType;
    b->columnSize = columnSize;
    b->digits = digits;
    b->value = value;
    b->capacity = capacity;
    b->indicator = indicator;
    return SQL_SUCCESS;
}

SQLRETURN SQLNumResultCols(SQLHSTMT stmt, SQLSMALLINT* count) {
    STMT_ENTRY("SQLNumResultCols");
    const auto* cols = s->columns();
    // A statement without a result set reports 0 columns and succeeds, which lets a program tell a
    // query from an update; SQLDescribeCol treats the same case as an error.
    if (count) *count = SQLSMALLINT(cols ? cols->size() : 0);
    return SQL_SUCCESS;
}

SQLRETURN SQLDescribeCol(SQLHSTMT stmt, SQLUSMALLINT column, SQLCHAR* name, SQLSMALLINT nameCapacity,
                         SQLSMALLINT* nameLength, SQLSMALLINT* sqlType, SQLULEN* size, SQLSMALLINT* digits,
                         SQLSMALLINT* nullable) {
    STMT_ENTRY("SQLDescribeCol");
    SQLRETURN rc;
    const ColumnInfo* described = describedColumn(s, column, rc);
    if (!described) return rc;
    const ColumnInfo& c = *described;
    // Each output is optional. The name comes last because putText supplies the return code: when
    // the name is cut, the other values have already been delivered.
    if (sqlType) *sqlType = c.type.sqlType;
    if (size) *size = c.type.size;
    if (digits) *digits = c.type.scale;
    if (nullable) *nullable = c.nullable;
    return putText(s, c.name, name, nameCapacity, nameLength);
}

SQLRETURN SQLColAttribute(SQLHSTMT stmt, SQLUSMALLINT column, SQLUSMALLINT field, SQLPOINTER text,
                          SQLSMALLINT textCapacity, SQLSMALLINT* textLength, SQLLEN* number) {
    STMT_ENTRY("SQLColAttribute");
    SQLRETURN rc;
    const ColumnInfo* described = describedColumn(s, column, rc);
    if (!described) return rc;
    const ColumnInfo& c = *described;
    SQLLEN value = 0;
    // Numeric fields leave the switch and are stored through `number`; text fields return from
    // within it and leave `number` untouched.
    switch (field) {
    case SQL_DESC_DISPLAY_SIZE: value = displaySize(c.type); break;
    case SQL_DESC_CONCISE_TYPE:
    case SQL_DESC_TYPE: value = c.type.sqlType; break;
    case SQL_DESC_LENGTH:
    case SQL_DESC_PRECISION: value = SQLLEN(c.type.size); break;
    case SQL_DESC_SCALE: value = c.type.scale; break;
    case SQL_DESC_NULLABLE: value = c.nullable; break;
    case SQL_DESC_OCTET_LENGTH: value = octetLength(c.type); break;
    case SQL_DESC_NAME:
    case SQL_DESC_LABEL: return putText(s, c.name, static_cast<SQLCHAR*>(text), textCapacity, textLength);
    case SQL_DESC_TYPE_NAME:
        return putText(s, typeName(c.type.sqlType), static_cast<SQLCHAR*>(text), textCapacity, textLength);
    case SQL_DESC_TABLE_NAME: return putText(s, c.table, static_cast<SQLCHAR*>(text), textCapacity, textLength);
    default: return s->error("HY091", -99999, "Descriptor field " + std::to_string(field) + " is not supported.");
    }
    if (number) *number = value;
    return SQL_SUCCESS;
}

SQLRETURN SQLBindCol(SQLHSTMT stmt, SQLUSMALLINT column, SQLSMALLINT cType, SQLPOINTER buffer, SQLLEN capacity,
                     SQLLEN* indicator) {
    STMT_ENTRY("SQLBindCol");
    if (column < 1) return s->error("07009", -99999, "Bookmark columns are not supported.");
    // A column may be bound before the result it belongs to is current, so
    // the number is not checked against the current result.
    ColBinding& b = freshBinding(s->cols, column);
    // freshBinding has already reset the element, so returning here leaves it unbound. A null
    // buffer with an indicator still counts as a binding.
    if (!buffer && !indicator) return SQL_SUCCESS;   // unbinds the column
    b.bound = true;
    b.cType = cType;
    b.buffer = buffer;
    b.capacity = capacity;
    b.indicator = indicator;
    return SQL_SUCCESS;
}

// Called for every row a program reads: laid out beside the fetch's code.
[[gnu::hot]] SQLRETURN SQLFetch(SQLHSTMT stmt) {
    STMT_ENTRY("SQLFetch");
    return s->fetch(s->rowArraySize);
}

SQLRETURN SQLFetchScroll(SQLHSTMT stmt, SQLSMALLINT orientation, SQLLEN) {
    STMT_ENTRY("SQLFetchScroll");
    // Only the next rowset can be asked for, which makes this the same as SQLFetch; the offset
    // argument is ignored.
    if (orientation != SQL_FETCH_NEXT) return s->error("HY106", -99999, "Cursors move forward only.");
    return s->fetch(s->rowArraySize);
}

SQLRETURN SQLSetStmtAttr(SQLHSTMT stmt, SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER) {
    STMT_ENTRY("SQLSetStmtAttr");
    // Counts and sizes arrive as the pointer's own value, while the other attributes are real
    // addresses. Those are just stored here, so the caller's variables must outlive the fetches
    // that use them.
    SQLULEN v = SQLULEN(reinterpret_cast<uintptr_t>(value));
    switch (attribute) {
    case SQL_ATTR_ROW_ARRAY_SIZE:
        // A rowset holds at least one row; zero is refused and the previous size stays in force.
        if (v == 0) return s->error("HY024", -99999, "Invalid attribute value.");
        s->rowArraySize = v;
        return SQL_SUCCESS;
    case SQL_ATTR_ROW_BIND_TYPE: s->bindType = v; return SQL_SUCCESS;
    case SQL_ATTR_ROW_STATUS_PTR: s->rowStatus = static_cast<SQLUSMALLINT*>(value); return SQL_SUCCESS;
    case SQL_ATTR_ROWS_FETCHED_PTR: s->rowsFetched = static_cast<SQLULEN*>(value); return SQL_SUCCESS;
    case SQL_ATTR_ROW_BIND_OFFSET_PTR: s->bindOffset = static_cast<SQLLEN*>(value); return SQL_SUCCESS;
    default: return s->error("HY092", -99999, "Attribute " + std::to_string(attribute) + " is not supported.");
    }
}

SQLRETURN SQLGetData(SQLHSTMT stmt, SQLUSMALLINT column, SQLSMALLINT cType, SQLPOINTER buffer, SQLLEN capacity,
                     SQLLEN* indicator) {
    STMT_ENTRY("SQLGetData");
    return s->getData(column, cType, buffer, capacity, indicator);
}

// A fault armed with a warning state (class "01") lets the move run and
// succeed with information, as a server does that attaches a warning to the
// next result set; any other state fails the call.
SQLRETURN SQLMoreResults(SQLHSTMT stmt) {
    // Written out instead of using STMT_ENTRY, because that would turn any armed fault into a
    // failure before its state could be examined.
    Stmt* s = stmtOf(stmt);
    if (!s) return SQL_INVALID_HANDLE;
    std::lock_guard<ConnMutex> lock(s->conn->mutex);
    s->clearDiags();
    std::string state, message;
    int native = 0;
    bool armed = Faults::take("SQLMoreResults", state, native, message);
    // With position 0, rfind tests only the beginning of the state: "01004" matches and lets the
    // move run, while "40001" does not and fails the call.
    if (armed && state.rfind("01", 0) != 0) return s->error(state.c_str(), native, message);
    if (!s->conn->db) return s->error("08003", -900, "The connection is not open.");
    SQLRETURN rc = s->moreResults();
    // The warning is attached only to a move that plainly succeeds. When there is no further
    // result, SQL_NO_DATA goes back unchanged and the warning is not recorded.
    if (!armed || rc != SQL_SUCCESS) return rc;
    s->warn(state.c_str(), message);
    return SQL_SUCCESS_WITH_INFO;
}

SQLRETURN SQLRowCount(SQLHSTMT stmt, SQLLEN* count) {
    STMT_ENTRY("SQLRowCount");
    if (count) *count = s->rowCount;
    return SQL_SUCCESS;
}

SQLRETURN SQLGetCursorName(SQLHSTMT stmt, SQLCHAR* name, SQLSMALLINT capacity, SQLSMALLINT* length) {
    STMT_ENTRY("SQLGetCursorName");
    return putText(s, s->cursorName, name, capacity, length);
}

SQLRETURN SQLFreeStmt(SQLHSTMT stmt, SQLUSMALLINT option) {
    // Handed over before any lock is taken, because SQLFreeHandle locks the connection itself and
    // deletes the statement.
    if (option == SQL_DROP) return SQLFreeHandle(SQL_HANDLE_STMT, stmt);
    // Uses `enter` and not STMT_ENTRY, so cursors and bindings can still be released after the
    // connection has been closed.
    return enter(stmtOf(stmt), "SQLFreeStmt", [&](Stmt* s) -> SQLRETURN {
        switch (option) {
        case SQL_CLOSE: s->closeCursor(); return SQL_SUCCESS;
        // Clearing a vector keeps its capacity, so a program that binds again for the next call
        // reuses the room. The same goes for the parameters.
        case SQL_UNBIND: s->cols.clear(); return SQL_SUCCESS;
        case SQL_RESET_PARAMS: s->params.clear(); return SQL_SUCCESS;
        default: return s->error("HY092", -99999, "Invalid option.");
        }
    });
}

SQLRETURN SQLTables(SQLHSTMT stmt, SQLCHAR*, SQLSMALLINT, SQLCHAR* schema, SQLSMALLINT schemaLength, SQLCHAR* table,
                    SQLSMALLINT tableLength, SQLCHAR* types, SQLSMALLINT typesLength) {
    STMT_ENTRY("SQLTables");
    // The copies give the counted arguments the terminator that c_str needs. Because textArg makes
    // an empty string of a null pointer, the calls below test the original pointers and pass null
    // on as null, distinct from an empty pattern. The other catalogue functions do the same.
    std::string sc = textArg(schema, schemaLength), tb = textArg(table, tableLength), ty = textArg(types, typesLength);
    return s->tables(schema ? sc.c_str() : nullptr, table ? tb.c_str() : nullptr, types ? ty.c_str() : nullptr);
}

SQLRETURN SQLColumns(SQLHSTMT stmt, SQLCHAR*, SQLSMALLINT, SQLCHAR* schema, SQLSMALLINT schemaLength, SQLCHAR* table,
                     SQLSMALLINT tableLength, SQLCHAR* column, SQLSMALLINT columnLength) {
    STMT_ENTRY("SQLColumns");
    std::string sc = textArg(schema, schemaLength), tb = textArg(table, tableLength), co = textArg(column, columnLength);
    return s->columnsOf(schema ? sc.c_str() : nullptr, table ? tb.c_str() : nullptr, column ? co.c_str() : nullptr);
}

SQLRETURN SQLPrimaryKeys(SQLHSTMT stmt, SQLCHAR*, SQLSMALLINT, SQLCHAR* schema, SQLSMALLINT schemaLength,
                         SQLCHAR* table, SQLSMALLINT tableLength) {
    STMT_ENTRY("SQLPrimaryKeys");
    std::string sc = textArg(schema, schemaLength), tb = textArg(table, tableLength);
    return s->primaryKeys(schema ? sc.c_str() : nullptr, table ? tb.c_str() : nullptr);
}

SQLRETURN SQLForeignKeys(SQLHSTMT stmt, SQLCHAR*, SQLSMALLINT, SQLCHAR* pkSchema, SQLSMALLINT pkSchemaLength,
                         SQLCHAR* pkTable, SQLSMALLINT pkTableLength, SQLCHAR*, SQLSMALLINT, SQLCHAR* fkSchema,
                         SQLSMALLINT fkSchemaLength, SQLCHAR* fkTable, SQLSMALLINT fkTableLength) {
    STMT_ENTRY("SQLForeignKeys");
    // The two sides are passed on independently, so a program may name the table with the primary
    // key, the one with the foreign key, or both.
    std::string ps = textArg(pkSchema, pkSchemaLength), pt = textArg(pkTable, pkTableLength);
    std::string fs = textArg(fkSchema, fkSchemaLength), ft = textArg(fkTable, fkTableLength);
    return s->foreignKeys(pkSchema ? ps.c_str() : nullptr, pkTable ? pt.c_str() : nullptr,
                          fkSchema ? fs.c_str() : nullptr, fkTable ? ft.c_str() : nullptr);
}

SQLRETURN SQLGetLength(SQLHSTMT stmt, SQLSMALLINT, SQLINTEGER locator, SQLINTEGER* length, SQLINTEGER* indicator) {
    STMT_ENTRY("SQLGetLength");
    // Locators are kept by the connection, so one made through a statement can be used through
    // another of the same connection.
    auto it = s->conn->locators.find(locator);
    if (it == s->conn->locators.end()) return s->error("0F001", -423, "The locator is not valid.");
    // Double-byte data is stored as bytes but measured in characters of two bytes: ten bytes
    // report a length of 5.
    size_t units = it->second.cType == SQL_C_DBCLOB_LOCATOR ? it->second.data.size() / 2 : it->second.data.size();
    if (length) *length = SQLINTEGER(units);
    if (indicator) *indicator = 0;
    return SQL_SUCCESS;
}

SQLRETURN SQLGetSubString(SQLHSTMT stmt, SQLSMALLINT, SQLINTEGER locator, SQLUINTEGER from, SQLUINTEGER forLength,
                          SQLSMALLINT targetCType, SQLPOINTER buffer, SQLINTEGER capacity, SQLINTEGER* length,
                          SQLINTEGER* indicator) {
    STMT_ENTRY("SQLGetSubString");
    auto it = s->conn->locators.find(locator);
    if (it == s->conn->locators.end()) return s->error("0F001", -423, "The locator is not valid.");
    const Locator& loc = it->second;
    size_t unit = loc.cType == SQL_C_DBCLOB_LOCATOR ? 2 : 1;
    size_t size = loc.data.size();
    // Position and length count characters from 1. For ten bytes of double-byte data, position 3
    // with length 2 starts at byte 4 and takes 4 bytes. Position 6 is just past the end and gives
    // an empty result; position 7 is refused. Testing for 0 first matters, because the unsigned
    // subtraction would wrap.
    if (from < 1 || (from - 1) * unit > size) return s->error("22011", -138, "Substring position out of range.");
    size_t start = (from - 1) * unit;
    // A length that reaches past the end is shortened to what is there. It is widened to size_t
    // before the multiplication, so a large request does not overflow in 32 bits.
    size_t count = std::min(size_t(forLength) * unit, size - start);
    std::string part = loc.data.substr(start, count);
    if (indicator) *indicator = 0;
    if (targetCType == SQL_C_BLOB_LOCATOR || targetCType == SQL_C_CLOB_LOCATOR || targetCType == SQL_C_DBCLOB_LOCATOR) {
        SQLINTEGER id = s->addLocator(targetCType, part);
        // The new locator takes over the owner of the one it was cut from, and not the statement
        // that asked for the piece.
        s->conn->locators[id].owner = loc.owner;
        // Copied bytewise, so the caller's buffer need not be aligned for an integer.
        if (buffer) std::memcpy(buffer, &id, sizeof id);
        if (length) *length = sizeof id;
        return SQL_SUCCESS;
    }
    // The size of the terminator in bytes: one for character data, two for double-byte data, none
    // for binary.
    int nul = targetCType == SQL_C_CHAR ? 1 : targetCType == SQL_C_DBCHAR ? 2 : 0;
    if (targetCType != SQL_C_CHAR && targetCType != SQL_C_BINARY && targetCType != SQL_C_DBCHAR)
        return s->error("HY003", -99999, "C type " + std::to_string(targetCType) + " is not supported here.");
    SQLLEN available = 0;
    Outcome o = writeVariable(part, 0, buffer, capacity, &available, nul, nullptr);
    if (length) *length = SQLINTEGER(size_t(available) / unit);
    if (o.rc == SQL_SUCCESS_WITH_INFO) s->warn(o.state, o.message);
    return o.rc;
}

SQLRETURN SQLBindFileToParam(SQLHSTMT stmt, SQLUSMALLINT number, SQLSMALLINT sqlType, SQLCHAR* fileName,
                             SQLSMALLINT* fileNameLength, SQLUINTEGER* fileOptions, SQLSMALLINT,
                             SQLINTEGER* indicator) {
    STMT_ENTRY("SQLBindFileToParam");
    if (number < 1) return s->error("07009", -99999, "Invalid parameter number.");
    // Starts from a cleared binding, so a buffer bound to this parameter earlier does not remain
    // beside the file.
    ParamBinding& b = freshBinding(s->params, number);
    bindToFile(b, fileName, fileNameLength, fileOptions, indicator);
    b.sqlType = sqlType;
    return SQL_SUCCESS;
}

SQLRETURN SQLBindFileToCol(SQLHSTMT stmt, SQLUSMALLINT column, SQLCHAR* fileName, SQLSMALLINT* fileNameLength,
                           SQLUINTEGER* fileOptions, SQLSMALLINT, SQLINTEGER* length, SQLINTEGER* indicator) {
    STMT_ENTRY("SQLBindFileToCol");
    if (column < 1) return s->error("07009", -99999, "Invalid column number.");
    ColBinding& b = freshBinding(s->cols, column);
    bindToFile(b, fileName, fileNameLength, fileOptions, indicator);
    // A column reports the length of its data separately from the null indicator; a parameter
    // bound to a file has no such output.
    b.fileLength = length;
    return SQL_SUCCESS;
}

// Reads the diagnostics of the most specific handle given: the statement, else the connection,
// else the environment. It cannot go through `enter`, which would drop the records it is asked
// for.
SQLRETURN SQLError(SQLHENV henv, SQLHDBC hdbc, SQLHSTMT hstmt, SQLCHAR* sqlState, SQLINTEGER* nativeError,
                   SQLCHAR* message, SQLSMALLINT capacity, SQLSMALLINT* length) {
    Handle* h = nullptr;
    // Created empty so that whichever connection lock is taken in the branches below is held until
    // the record has been copied out.
    std::unique_lock<ConnMutex> lock;
    if (hstmt) {
        Stmt* s = stmtOf(hstmt);
        if (!s) return SQL_INVALID_HANDLE;
        lock = std::unique_lock<ConnMutex>(s->conn->mutex);
        h = s;
    } else if (hdbc) {
        Conn* c = connOf(hdbc);
        if (!c) return SQL_INVALID_HANDLE;
        lock = std::unique_lock<ConnMutex>(c->mutex);
        h = c;
    } else if (henv) {
        h = envOf(henv);
        if (!h) return SQL_INVALID_HANDLE;
    } else {
        return SQL_INVALID_HANDLE;
    }
    if (h->nextError >= h->diags.size()) return SQL_NO_DATA;
    // Moves on with each call, even when the message is cut, so repeated calls walk through the
    // records until SQL_NO_DATA.
    return putDiag(h->diags[h->nextError++], sqlState, nativeError, message, capacity, length);
}

SQLRETURN SQLGetDiagRec(SQLSMALLINT type, SQLHANDLE handle, SQLSMALLINT record, SQLCHAR* sqlState,
                        SQLINTEGER* nativeError, SQLCHAR* message, SQLSMALLINT capacity, SQLSMALLINT* length) {
    // A type other than environment or connection falls to the statement's magic number; the range
    // check below then refuses those that are no handle type at all. Both checks come before the
    // casts that find the lock.
    uint32_t magic = type == SQL_HANDLE_ENV ? kEnvMagic : type == SQL_HANDLE_DBC ? kDbcMagic : kStmtMagic;
    Handle* h = asHandle(handle, magic);
    if (!h || type < SQL_HANDLE_ENV || type > SQL_HANDLE_STMT) return SQL_INVALID_HANDLE;
    std::unique_lock<ConnMutex> lock;
    if (type == SQL_HANDLE_DBC) lock = std::unique_lock<ConnMutex>(static_cast<Conn*>(h)->mutex);
    if (type == SQL_HANDLE_STMT) lock = std::unique_lock<ConnMutex>(static_cast<Stmt*>(h)->conn->mutex);
    if (record < 1) return SQL_ERROR;
    if (size_t(record) > h->diags.size()) return SQL_NO_DATA;
    // Records are numbered from 1 and read by number, without moving the position SQLError uses,
    // so the same record can be fetched again with a larger buffer.
    return putDiag(h->diags[size_t(record - 1)], sqlState, nativeError, message, capacity, length);
}

}  // extern "C"
