#include "Setup.h"

#include <filesystem>
#include <stdexcept>

#include "AccessControl.h"
#include "ClientConfig.h"
#include "ItemTypes.h"
#include "LibraryServer.h"
#include "SearchAccess.h"
#include "TabraDataSources.h"
#include "Versions.h"

namespace libserver {

namespace {

constexpr int kNewFilePageSize = 2048;

// The server's SQLite file, opened for the set-up.
class Database {
public:
    explicit Database(const std::string& file) {
        try {
            _db = SqliteConnection::open(file, true);
        } catch (const tabracli::ProcedureError& e) {
            throw std::runtime_error("cannot open " + file + ": " + e.message);
        }
        _db->waitForLocks(10000);
        // A new file's pages are half SQLite's default size: an add puts a
        // few small rows at the right-hand end of several trees, and its
        // commit writes each page it changed, whole and checksummed, to the
        // log, so smaller pages write about 40% fewer bytes an add. A file
        // there keeps its own size (the log fixes it anyway).
        const auto pages = query(*_db, "PRAGMA page_count");
        if (!pages.empty() && pages[0][0].kind == Value::integer && pages[0][0].i == 0)
            _db->execute("PRAGMA page_size = " + std::to_string(kNewFilePageSize));
        _db->execute("PRAGMA journal_mode=WAL");
    }
    Connection& db() { return *_db; }
    void run(const std::string& sql, const std::vector<Value>& args = {}) {
        try {
            query(*_db, sql, args);
        } catch (const tabracli::ProcedureError& e) {
            throw std::runtime_error(e.message);
        }
    }

private:
    std::unique_ptr<SqliteConnection> _db;
};

// A data source's file as the registry finds it: relative to its folder
// unless absolute.
std::filesystem::path registryFile(const std::string& file) {
    return std::filesystem::weakly_canonical(file[0] == '/' ? file : tabracli::DataSources::folder() + "/" + file);
}

// Moves a server's file, with what its write-ahead log still holds: the
// last connection to close folds the log into the file and removes it, so
// a log still there means the server is in use.
void moveServerFile(const std::string& from, const std::string& to) {
    namespace fs = std::filesystem;
    std::error_code error;
    if (fs::exists(to, error) || error)
        throw std::runtime_error(to + " is there already: " + from + " was not moved and nothing was replaced");
    if (!fs::exists(from, error)) throw std::runtime_error(from + " is not there to move: nothing was replaced");
    {
        Database d(from);
        d.db().execute("PRAGMA wal_checkpoint(TRUNCATE)");
    }
    if (fs::exists(from + "-wal", error))
        throw std::runtime_error(from + " is in use: it was not moved and nothing was replaced");
    fs::rename(from, to, error);
    if (error) throw std::runtime_error("cannot move " + from + " to " + to + ": " + error.message());
}

// What becomes of the data source `s.alias` already names, before the new
// server takes the name.
void settleExisting(const SetUp& s) {
    tabracli::DataSourceInfo old;
    if (!tabracli::DataSources::find(s.alias, old)) return;
    const std::string names = upperCased(s.alias) + " names the data source in " + old.file;
    switch (s.existing) {
    case SetUp::Existing::refuse:
        throw std::runtime_error(names + ": not replaced unless told to");
    case SetUp::Existing::keepOld:
        if (registryFile(s.file) == registryFile(old.file))
            throw std::runtime_error(names + ", the file the new server is to use: move it or give another file");
        return;
    case SetUp::Existing::moveOld:
        if (s.movedTo.empty()) throw std::runtime_error(names + ": no place to move it to");
        moveServerFile(old.file, s.movedTo);
        return;
    }
}

}  // namespace

void fillLibraryServer(Connection& db, const SetUp& s) {
    ensureSchema(db);
    ensureAccessSchema(db);
    letSearchRead(db);
    const Dialect dialect = db.dialect();
    auto run = [&db](const std::string& sql, const std::vector<Value>& args = {}) { query(db, sql, args); };
    // The administrator works in the super domain, under the system's ACL.
    run(insertReplacing(dialect, "INTO LS_USER(USERID, USERNAME, PRIVSETCODE, DOMAIN, ACLCODE) VALUES (?, ?, 1, 1, 1)",
                        "USERID", "USERID, USERNAME, PRIVSETCODE, DOMAIN, ACLCODE"),
        {txt(upperCased(s.admin)), txt(s.admin)});
    run("DELETE FROM RMACCESS");
    run("DELETE FROM RMDEF");
    run("DELETE FROM COLL");
    std::string rmPassword = s.rmUser.empty() ? std::string() : encodeBase64(s.rmPassword);
    // The manager and its collection belong to the public domain: users of
    // every domain store there.
    run("INSERT INTO RMDEF VALUES (1, ?, 1, ?, 0, 86400, 2, ?, ?, '8.3.0.100', 0)",
        {txt(s.rmName), txt(s.rmHost), txt(s.rmUser), txt(rmPassword)});
    wipe(rmPassword);
    run("INSERT INTO RMACCESS VALUES (1, 1, 'http', ?, ?)", {num(s.rmPort), txt(s.rmPath)});
    run("INSERT INTO COLL VALUES (1, 1, ?, 2, 0)", {txt(s.collection)});
    const std::string setting = insertReplacing(dialect, "INTO LS_SETTING VALUES (?, ?)", "NAME", "NAME, VALUE");
    run(setting, {txt("DOMAINS"), txt(s.domains ? "1" : "0")});
    // The administrator the server is made with stays: the shell never
    // deletes him.
    run(setting, {txt("ADMIN"), txt(upperCased(s.admin))});
    run(setting, {txt("RMNAME"), txt(s.rmName)});
    run(setting, {txt("COLLNAME"), txt(s.collection)});
    run(setting, {txt("IDLETIMEOUT"), txt(std::to_string(s.idleTimeout))});
    run(setting, {txt("TEXTSEARCH"), txt(s.textSearch ? "1" : "0")});
    addSystemItemTypes(db, upperCased(s.admin));
}

void setUpLibraryServer(SetUp& s) {
    if (s.alias.empty() || s.file.empty() || s.admin.empty())
        throw std::runtime_error("a library server needs a name, a file and an administrator");
    settleExisting(s);
    const std::string schema = "VLOLS";
    tabracli::DataSources::create({s.alias, s.file, {{s.admin, s.adminPassword, false}}, true, schema});
    tabracli::DataSources::setProcedures(s.alias, "vlolibserver");
    wipe(s.adminPassword);
    tabracli::DataSourceInfo info;
    if (!tabracli::DataSources::find(s.alias, info)) throw std::runtime_error("the data source was not catalogued");

    Database d(info.file);
    d.run("BEGIN IMMEDIATE");
    try {
        fillLibraryServer(d.db(), s);
    } catch (const tabracli::ProcedureError& e) {
        throw std::runtime_error(e.message);
    }
    d.run("COMMIT");
    wipe(s.rmPassword);

    if (!s.clientRoot.empty()) {
        // This server's lines; those of the other servers of the tree stay.
        const std::string config = clientConfigFolder(s.clientRoot);
        const std::string key = "KYTSERVER=" + upperCased(s.alias) + ";";
        putConfigLine(config + "/vlokytsrvs.ini", key,
                      key + "KYTSERVERREPTYPE=" + std::string(s.oracle ? "ORACLE" : "TABRA") + ";KYTSCHEMA=" + schema +
                          ";KYTOSTYPE=LINUX",
                      0644);
        putConnectLogin(s.alias, config + "/vlokytenv.ini");
    }
}

}  // namespace libserver

namespace libserver {

void addLibraryServerUser(const std::string& alias, const std::string& user, std::string& password,
                          const std::string& privilegeSet) {
    tabracli::DataSourceInfo info;
    if (user.empty() || !tabracli::DataSources::find(alias, info))
        throw std::runtime_error("no library server " + alias);
    Database d(info.file);
    ensureSchema(d.db());
    auto set = query(d.db(), "SELECT CODE FROM LS_PRIVSET WHERE NAME = ?", {txt(upperCased(privilegeSet))});
    if (set.empty()) throw std::runtime_error("no privilege set " + privilegeSet);
    if (!tabracli::DataSources::addLogin(alias, {user, password, false})) throw std::runtime_error("no data source " + alias);
    wipe(password);
    d.run("INSERT OR REPLACE INTO LS_USER(USERID, USERNAME, PRIVSETCODE) VALUES (?, ?, ?)",
          {txt(upperCased(user)), txt(user), set[0][0]});
}

namespace {

// The file of the library server behind `alias`, with its tables.
std::string serverFile(const std::string& alias) {
    tabracli::DataSourceInfo info;
    if (!tabracli::DataSources::find(alias, info)) throw std::runtime_error("no library server " + alias);
    return info.file;
}

bool userExists(Database& d, const std::string& user) {
    try {
        ensureAccessSchema(d.db());
    } catch (const tabracli::ProcedureError& e) {
        throw std::runtime_error(e.message);
    }
    return !query(d.db(), "SELECT 1 FROM LS_USER WHERE USERID = ?", {txt(user)}).empty();
}

}  // namespace

void setLibraryServerPassword(const std::string& alias, const std::string& user, std::string& password) {
    Database d(serverFile(alias));
    if (!userExists(d, upperCased(user))) throw std::runtime_error("no user " + user + " on " + alias);
    if (password.empty()) throw std::runtime_error("the new password is empty");
    const bool stored = tabracli::DataSources::addLogin(alias, {upperCased(user), password, false});
    wipe(password);
    if (!stored) throw std::runtime_error("no data source " + alias);
}

void deleteLibraryServerUser(const std::string& alias, const std::string& user) {
    Database d(serverFile(alias));
    if (!userExists(d, upperCased(user))) throw std::runtime_error("no user " + user + " on " + alias);
    if (!query(d.db(), "SELECT 1 FROM LS_SETTING WHERE NAME = 'ADMIN' AND VALUE = ?", {txt(upperCased(user))}).empty())
        throw std::runtime_error(upperCased(user) + " is the administrator " + alias + " was made with: not deleted");
    d.run("BEGIN IMMEDIATE");
    try {
        removeUser(d.db(), alias, upperCased(user));
    } catch (const tabracli::ProcedureError& e) {
        d.run("ROLLBACK");
        throw std::runtime_error(e.message);
    }
    d.run("COMMIT");
}

std::vector<std::pair<std::string, std::string>> listLibraryServerUsers(const std::string& alias) {
    Database d(serverFile(alias));
    userExists(d, "");
    std::vector<std::pair<std::string, std::string>> out;
    for (auto& row : query(d.db(), "SELECT u.USERID, COALESCE(s.NAME, '') FROM LS_USER u"
                                   " LEFT JOIN LS_PRIVSET s ON s.CODE = u.PRIVSETCODE ORDER BY u.USERID"))
        out.emplace_back(row[0].s, row[1].s);
    return out;
}

}  // namespace libserver
