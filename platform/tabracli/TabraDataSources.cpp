/*
 * Keeps the data sources in an SQLite file and checks logons against it. Operations on that file
 * open their own Registry, which makes the folder and missing tables, runs the statements and
 * closes, so no connection outlives a call; the process itself holds just the folder override and
 * its mutex. Names of aliases, databases, users and nodes are upper-cased before they are stored
 * or compared. An alias row leads to a database name, and that name keys the file, the logins and
 * the procedure library. logon() walks this path and checks the password against the salt, hash
 * and count storeLogin() wrote.
 */
#include "TabraDataSources.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <stdexcept>

#include "TabraCrypto.h"
#include "TabraRandom.h"

namespace tabracli {
namespace {

// The PBKDF2 count of a password stored from now on: what current guidance
// asks of PBKDF2-HMAC-SHA-256. Each login keeps the count it was stored
// with, so logins stored under another count still verify.
// TABRACLI_PBKDF2_ITERATIONS sets another count (the test suites set a low
// one, since they log on thousands of times).
const uint32_t kDefaultIterations = 600000;

uint32_t iterationsToStore() {
    const char* text = std::getenv("TABRACLI_PBKDF2_ITERATIONS");
    if (!text || !*text) return kDefaultIterations;
    char* end = nullptr;
    errno = 0;
    const unsigned long n = std::strtoul(text, &end, 10);
    // The whole text must be a number: "5000" gives 5000, while "5000x" leaves end at the x and
    // gives the default. The upper limit is the largest value sqlite3_column_int() can read back
    // in logon(). The sign is tested because strtoul accepts a minus and wraps the value round.
    if (errno != 0 || *end != '\0' || n == 0 || n > 0x7fffffffUL || text[0] == '-') return kDefaultIterations;
    return static_cast<uint32_t>(n);
}
const char kUnitSeparator = '\x1f';

// A function-local static is built on first use, so setFolder() also works when called while other
// files' globals are still being initialised.
std::mutex& overrideMutex() {
    static std::mutex m;
    return m;
}
std::string& folderOverride() {
    static std::string f;
    return f;
}

// Changes ASCII letters only and ignores the locale, so a name gives the same key in each process
// that shares the registry.
std::string upper(std::string s) {
    for (auto& c : s)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return s;
}

void makeFolders(const std::string& path) {
    // Creates each leading part in turn: "/a/b" makes "/a", then "/a/b". Starting at 1 keeps a
    // leading slash from yielding an empty name. EEXIST counts as success, which also covers
    // another process making the folder at the same moment.
    for (size_t pos = 1; pos <= path.size(); ++pos) {
        if (pos == path.size() || path[pos] == '/') {
            std::string part = path.substr(0, pos);
            if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
                throw std::runtime_error("tabracli: cannot create folder " + part);
        }
    }
}

// One short-lived connection to the registry per operation: the client, the
// command processor and fixtures may change it from several processes.
class Registry {
public:
    Registry() {
        std::string dir = DataSources::folder();
        makeFolders(dir);
        std::string file = dir + "/datasources.db";
        if (sqlite3_open_v2(file.c_str(), &_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
            // The message is copied before the close because it belongs to the handle. SQLite
            // usually returns a handle even when opening fails, so it has to be closed here: the
            // destructor does not run for a constructor that throws.
            std::string msg = _db ? sqlite3_errmsg(_db) : "out of memory";
            sqlite3_close(_db);
            throw std::runtime_error("tabracli: cannot open the data-source registry " + file + ": " + msg);
        }
        ::chmod(file.c_str(), 0600);
        // Set before the first statement, so that the table creation below also waits up to 10
        // seconds for another process's lock instead of failing at once.
        sqlite3_busy_timeout(_db, 10000);
        exec("CREATE TABLE IF NOT EXISTS db(name TEXT PRIMARY KEY, file TEXT NOT NULL, schema TEXT NOT NULL);"
             "CREATE TABLE IF NOT EXISTS login(db TEXT, user TEXT, salt BLOB, hash BLOB, iterations INT,"
             " expired INT, PRIMARY KEY(db, user));"
             "CREATE TABLE IF NOT EXISTS alias(name TEXT PRIMARY KEY, db TEXT, catalogued INT, odbc INT, node TEXT);"
             "CREATE TABLE IF NOT EXISTS node(name TEXT PRIMARY KEY, host TEXT, port TEXT, ostype TEXT);"
             "CREATE TABLE IF NOT EXISTS dcs(name TEXT PRIMARY KEY, target TEXT);"
             "CREATE TABLE IF NOT EXISTS command(id INTEGER PRIMARY KEY AUTOINCREMENT, argv TEXT);"
             "CREATE TABLE IF NOT EXISTS procedures(db TEXT PRIMARY KEY, library TEXT);");
    }
    // Closing also rolls back a transaction left open, which is how create() undoes its work when
    // one of its steps throws.
    ~Registry() { sqlite3_close(_db); }
    // The object owns its connection; a copy would close the same handle twice.
    Registry(const Registry&) = delete;
    Registry& operator=(const Registry&) = delete;

    void exec(const char* sql) {
        char* err = nullptr;
        if (sqlite3_exec(_db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
            // SQLite allocates the error text, so it is copied and then released with
            // sqlite3_free() before the throw.
            std::string msg = err ? err : "";
            sqlite3_free(err);
            throw std::runtime_error("tabracli: data-source registry: " + msg);
        }
    }

    // Runs one statement with text/blob/integer arguments; calls row() for
    // each result row.
    template <typename Row>
    void run(const char* sql, std::initializer_list<std::string> args, Row row) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(_db, sql, -1, &st, nullptr) != SQLITE_OK)
            throw std::runtime_error(std::string("tabracli: data-source registry: ") + sqlite3_errmsg(_db));
        int i = 1;
        // Arguments bind to the placeholders in order. One that starts with \x01 loses that byte
        // and is bound as a blob. Numbers travel as text such as "1"; the INT columns convert them
        // to integers on storage.
        for (const auto& a : args) {
            if (a.size() && a[0] == '\x01')
                sqlite3_bind_blob(st, i, a.data() + 1, int(a.size() - 1), SQLITE_TRANSIENT);
            else
                sqlite3_bind_text(st, i, a.data(), int(a.size()), SQLITE_TRANSIENT);
            ++i;
        }
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) row(st);
        // Finalizing comes before the check so that the statement is released on failure too; the
        // connection still holds the step's error for the message.
        sqlite3_finalize(st);
        if (rc != SQLITE_DONE)
            throw std::runtime_error(std::string("tabracli: data-source registry: ") + sqlite3_errmsg(_db));
    }
    void run(const char* sql, std::initializer_list<std::string> args) {
        run(sql, args, [](sqlite3_stmt*) {});
    }

private:
    sqlite3* _db = nullptr;
};

std::string col(sqlite3_stmt* st, int i) {
    // The blob call comes first so that the byte count describes the value just fetched. The
    // count, not a terminator, sets the length, which keeps zero bytes in salts and hashes. NULL
    // and zero-length values both come back as an empty string.
    const void* p = sqlite3_column_blob(st, i);
    int n = sqlite3_column_bytes(st, i);
    return p ? std::string(static_cast<const char*>(p), size_t(n)) : std::string();
}

// A blob argument is marked with a leading \x01 (registry-internal).
std::string blobArg(const std::string& b) { return std::string("\x01") + b; }

// Writes the row for (db, user), replacing an earlier one, with a fresh 16-byte salt each time.
// The count is stored beside the hash because logon() must repeat the derivation with the same
// number. `db` is the upper-cased database name, not an alias that points to it.
void storeLogin(Registry& r, const std::string& db, const Login& login) {
    std::string salt(16, '\0');
    if (!randomBytes(salt.data(), salt.size()))
        throw std::runtime_error("tabracli: no random bytes for the salt of " + upper(login.user) + "'s password");
    const uint32_t count = iterationsToStore();
    std::string hash = crypto::pbkdf2Sha256(login.password, salt, count);
    r.run("INSERT OR REPLACE INTO login VALUES(?, ?, ?, ?, ?, ?)",
          {db, upper(login.user), blobArg(salt), blobArg(hash), std::to_string(count),
           login.expired ? "1" : "0"});
}

// The database an alias names; empty for an alias not registered.
std::string dbOf(Registry& r, const std::string& alias) {
    std::string db;
    r.run("SELECT db FROM alias WHERE name = ?", {upper(alias)}, [&](sqlite3_stmt* st) { db = col(st, 0); });
    return db;
}

}  // namespace

std::string DataSources::folder() {
    {
        // The lock covers just this block and the path is returned as a copy, so a later
        // setFolder() cannot change a string the caller holds.
        std::lock_guard<std::mutex> lock(overrideMutex());
        if (!folderOverride().empty()) return folderOverride();
    }
    // A variable that is set but empty counts as unset, here and for HOME.
    if (const char* s = std::getenv("TABRACLI_DATASOURCES"); s && *s) return s;
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.tabracli";
    return "/tmp/.tabracli";
}

std::string DataSources::describeFolder() {
    std::string why;
    {
        // The block must end before folder() is called below: folder() takes the same mutex, which
        // is not recursive.
        std::lock_guard<std::mutex> lock(overrideMutex());
        if (!folderOverride().empty()) why = "set by the program";
    }
    if (why.empty()) {
        const char* s = std::getenv("TABRACLI_DATASOURCES");
        why = s && *s ? "from TABRACLI_DATASOURCES" : "TABRACLI_DATASOURCES is not set";
    }
    return "the data-source registry in " + folder() + " (" + why + ")";
}

void DataSources::setFolder(const std::string& path) {
    std::lock_guard<std::mutex> lock(overrideMutex());
    folderOverride() = path;
}

void DataSources::create(const DataSourceDefinition& source) {
    if (source.alias.empty() || source.file.empty())
        throw std::invalid_argument("tabracli: a data source needs an alias and a file");
    Registry r;
    std::string alias = upper(source.alias);
    // Without a given schema, a first login "app" yields APP; with no logins, or a first login
    // without a user name, the alias is used.
    std::string schema = source.schema.empty()
        ? upper(!source.logins.empty() && !source.logins[0].user.empty() ? source.logins[0].user : source.alias)
        : upper(source.schema);
    // Takes the write lock at the start, so other processes see either the former data source or
    // the complete new one, never a database with half its logins.
    r.exec("BEGIN IMMEDIATE");
    r.run("INSERT OR REPLACE INTO db VALUES(?, ?, ?)", {alias, source.file, schema});
    r.run("DELETE FROM login WHERE db = ?", {alias});
    for (const Login& l : source.logins) storeLogin(r, alias, l);
    r.run("DELETE FROM procedures WHERE db = ?", {alias});
    // Replaces the whole alias row, so an ODBC mark and a node set earlier are reset.
    r.run("INSERT OR REPLACE INTO alias VALUES(?, ?, ?, 0, '')", {alias, alias, source.catalogued ? "1" : "0"});
    r.exec("COMMIT");
}

// The name serves both as alias and as database name. Other aliases of the database keep their
// rows, and a logon through them then returns unknownDatabase. An unknown name deletes nothing and
// raises no error.
void DataSources::remove(const std::string& alias) {
    Registry r;
    std::string a = upper(alias);
    r.run("DELETE FROM alias WHERE name = ?", {a});
    r.run("DELETE FROM login WHERE db = ?", {a});
    r.run("DELETE FROM db WHERE name = ?", {a});
    r.run("DELETE FROM procedures WHERE db = ?", {a});
}

bool DataSources::addLogin(const std::string& alias, const Login& login) {
    Registry r;
    const std::string db = dbOf(r, alias);
    if (db.empty()) return false;
    tabracli::storeLogin(r, db, login);
    return true;
}

bool DataSources::removeLogin(const std::string& alias, const std::string& user) {
    Registry r;
    const std::string db = dbOf(r, alias);
    if (db.empty()) return false;
    r.run("DELETE FROM login WHERE db = ? AND user = ?", {db, upper(user)});
    return true;
}

bool DataSources::setProcedures(const std::string& alias, const std::string& library) {
    Registry r;
    const std::string db = dbOf(r, alias);
    if (db.empty()) return false;
    r.run("DELETE FROM procedures WHERE db = ?", {db});
    if (!library.empty()) r.run("INSERT INTO procedures VALUES(?, ?)", {db, library});
    return true;
}

// An empty result means either an unknown alias or a database without a library.
std::string DataSources::proceduresOf(const std::string& alias) {
    Registry r;
    std::string library;
    r.run("SELECT p.library FROM alias a JOIN procedures p ON p.db = a.db WHERE a.name = ?", {upper(alias)},
          [&](sqlite3_stmt* st) { library = col(st, 0); });
    return library;
}

void DataSources::setExpired(const std::string& alias, const std::string& user, bool expired) {
    Registry r;
    // For an unknown alias the subquery gives NULL, which equals no db, so no row changes and the
    // caller is not told.
    r.run("UPDATE login SET expired = ? WHERE db = (SELECT db FROM alias WHERE name = ?) AND user = ?",
          {expired ? "1" : "0", upper(alias), upper(user)});
}

// The registry stores the path as it was given; a relative one is joined to the folder in force at
// the time of reading, so "a.db" under "/srv/reg" becomes "/srv/reg/a.db".
static std::string absoluteFile(const std::string& file) {
    return !file.empty() && file[0] == '/' ? file : DataSources::folder() + "/" + file;
}

std::vector<DataSourceInfo> DataSources::list() {
    Registry r;
    std::vector<DataSourceInfo> out;
    // The left join keeps aliases whose database row has been removed; IFNULL gives them an empty
    // file name.
    r.run("SELECT a.name, a.db, IFNULL(d.file, ''), a.catalogued, a.odbc, a.node FROM alias a"
          " LEFT JOIN db d ON d.name = a.db ORDER BY a.name",
          {}, [&](sqlite3_stmt* st) {
              DataSourceInfo i;
              i.alias = col(st, 0);
              i.database = col(st, 1);
              i.file = absoluteFile(col(st, 2));
              i.catalogued = sqlite3_column_int(st, 3) != 0;
              i.odbc = sqlite3_column_int(st, 4) != 0;
              i.node = col(st, 5);
              out.push_back(i);
          });
    return out;
}

bool DataSources::find(const std::string& alias, DataSourceInfo& info) {
    // Searches the full listing, so the result carries the same absolute path as list(); `info` is
    // left untouched when nothing matches.
    for (const auto& i : list())
        if (i.alias == upper(alias)) {
            info = i;
            return true;
        }
    return false;
}

void DataSources::catalogNode(const std::string& node, const std::string& host, const std::string& port,
                              const std::string& osType) {
    Registry r;
    r.run("INSERT OR REPLACE INTO node VALUES(?, ?, ?, ?)", {upper(node), host, port, upper(osType)});
}

void DataSources::catalogDcs(const std::string& database, const std::string& target) {
    Registry r;
    r.run("INSERT OR REPLACE INTO dcs VALUES(?, ?)", {upper(database), upper(target)});
}

bool DataSources::catalogDatabase(const std::string& database, const std::string& alias, const std::string& node) {
    Registry r;
    bool known = false;
    r.run("SELECT 1 FROM db WHERE name = ?", {upper(database)}, [&](sqlite3_stmt*) { known = true; });
    if (!known) return false;
    // The conflict clause updates an existing alias in place rather than replacing it, so its odbc
    // mark survives. A new alias starts with odbc 0.
    r.run("INSERT INTO alias VALUES(?, ?, 1, 0, ?) ON CONFLICT(name) DO UPDATE SET db = excluded.db,"
          " catalogued = 1, node = excluded.node",
          {upper(alias), upper(database), upper(node)});
    return true;
}

bool DataSources::catalogOdbc(const std::string& alias) {
    Registry r;
    bool known = false;
    r.run("SELECT 1 FROM alias WHERE name = ?", {upper(alias)}, [&](sqlite3_stmt*) { known = true; });
    if (known) r.run("UPDATE alias SET odbc = 1 WHERE name = ?", {upper(alias)});
    return known;
}

void DataSources::recordCommand(const std::vector<std::string>& argv) {
    std::string joined;
    for (size_t i = 0; i < argv.size(); ++i) {
        // The separator goes between arguments only: two arguments are stored with one separator,
        // and a single one with none.
        if (i) joined += kUnitSeparator;
        joined += argv[i];
    }
    Registry r;
    r.run("INSERT INTO command(argv) VALUES(?)", {joined});
}

std::vector<std::vector<std::string>> DataSources::recordedCommands() {
    Registry r;
    std::vector<std::vector<std::string>> out;
    r.run("SELECT argv FROM command ORDER BY id", {}, [&](sqlite3_stmt* st) {
        std::vector<std::string> argv;
        std::string joined = col(st, 0), cur;
        for (char c : joined) {
            if (c == kUnitSeparator) {
                argv.push_back(cur);
                cur.clear();
            } else {
                cur += c;
            }
        }
        // The last argument has no separator after it, so it is added here, even when it is empty.
        // An empty record gives an empty vector.
        if (!joined.empty()) argv.push_back(cur);
        out.push_back(argv);
    });
    return out;
}

DataSources::Logon DataSources::logon(const std::string& alias, const std::string& user, const std::string& password,
                                      const std::string& newPassword, std::string& file, std::string& schema) {
    Registry r;
    std::string db;
    bool catalogued = false, aliasKnown = false;
    r.run("SELECT db, catalogued FROM alias WHERE name = ?", {upper(alias)}, [&](sqlite3_stmt* st) {
        aliasKnown = true;
        db = col(st, 0);
        catalogued = sqlite3_column_int(st, 1) != 0;
    });
    // An alias that exists but is not catalogued gets the same answer as one that does not exist.
    if (!aliasKnown || !catalogued) return Logon::unknownAlias;
    bool dbKnown = false;
    r.run("SELECT file, schema FROM db WHERE name = ?", {db}, [&](sqlite3_stmt* st) {
        dbKnown = true;
        file = absoluteFile(col(st, 0));
        schema = col(st, 1);
    });
    if (!dbKnown) return Logon::unknownDatabase;
    // A missing user leaves found false and ends in badPassword, the same result as a wrong
    // password.
    bool found = false, expired = false;
    std::string salt, hash;
    uint32_t iterations = 0;
    r.run("SELECT salt, hash, iterations, expired FROM login WHERE db = ? AND user = ?", {db, upper(user)},
          [&](sqlite3_stmt* st) {
              found = true;
              salt = col(st, 0);
              hash = col(st, 1);
              iterations = uint32_t(sqlite3_column_int(st, 2));
              expired = sqlite3_column_int(st, 3) != 0;
          });
    // A count of 0 is no stored form this registry ever wrote.
    if (!found || iterations == 0 || !crypto::equalConstantTime(crypto::pbkdf2Sha256(password, salt, iterations), hash))
        return Logon::badPassword;
    // Reached only after the old password has matched, and ahead of the expiry test, so a user
    // with an expired login can still get in by giving a new password. The replaced row is no
    // longer expired and takes the count in force now.
    if (!newPassword.empty()) {
        storeLogin(r, db, Login{user, newPassword, false});
        return Logon::ok;
    }
    return expired ? Logon::expired : Logon::ok;
}

}  // namespace tabracli
