#include "Setup.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <cerrno>
#include <fstream>
#include <stdexcept>

#include "ItemTypes.h"
#include "LibraryServer.h"
#include "TabraDataSources.h"

namespace libserver {

namespace {

std::string base64(const std::string& bytes) {
    static const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        const unsigned v = static_cast<unsigned char>(bytes[i]) << 16 | static_cast<unsigned char>(bytes[i + 1]) << 8 |
                           static_cast<unsigned char>(bytes[i + 2]);
        for (int s : {18, 12, 6, 0}) out += alphabet[v >> s & 63];
    }
    if (i + 1 == bytes.size()) {
        const unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
        out += std::string{alphabet[v >> 18 & 63], alphabet[v >> 12 & 63]} + "==";
    } else if (i + 2 == bytes.size()) {
        const unsigned v = static_cast<unsigned char>(bytes[i]) << 16 | static_cast<unsigned char>(bytes[i + 1]) << 8;
        out += std::string{alphabet[v >> 18 & 63], alphabet[v >> 12 & 63], alphabet[v >> 6 & 63]} + "=";
    }
    return out;
}

// The database login the client connects with when a user's own
// credentials are refused.
const char* const kConnectUser = "VLOCONNECT";

std::string randomText(size_t length) {
    std::ifstream random("/dev/urandom", std::ios::binary);
    static const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::string out;
    for (size_t i = 0; i < length; ++i) {
        unsigned char b = 0;
        random.read(reinterpret_cast<char*>(&b), 1);
        out += alphabet[b % 62];
    }
    return out;
}

void wipe(std::string& s) {
    volatile char* p = s.data();
    for (size_t i = 0; i < s.size(); ++i) p[i] = 0;
    s.clear();
}

std::string upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

void makeFolders(const std::string& path) {
    for (size_t pos = 1; pos <= path.size(); ++pos)
        if (pos == path.size() || path[pos] == '/')
            if (::mkdir(path.substr(0, pos).c_str(), 0700) != 0 && errno != EEXIST)
                throw std::runtime_error("cannot create folder " + path.substr(0, pos));
}

void writeFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::trunc);
    out << text;
    if (!out) throw std::runtime_error("cannot write " + path);
}

class Database {
public:
    explicit Database(const std::string& file) {
        if (sqlite3_open_v2(file.c_str(), &_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
            std::string text = _db ? sqlite3_errmsg(_db) : "out of memory";
            sqlite3_close(_db);
            throw std::runtime_error("cannot open " + file + ": " + text);
        }
        sqlite3_busy_timeout(_db, 10000);
        sqlite3_exec(_db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    }
    ~Database() { sqlite3_close(_db); }
    sqlite3* db() { return _db; }
    void run(const std::string& sql, const std::vector<Value>& args = {}) {
        try {
            query(_db, sql, args);
        } catch (const tabracli::ProcedureError& e) {
            throw std::runtime_error(e.message);
        }
    }

private:
    sqlite3* _db = nullptr;
};

}  // namespace

void setUpLibraryServer(SetUp& s) {
    if (s.alias.empty() || s.file.empty() || s.admin.empty())
        throw std::runtime_error("a library server needs a name, a file and an administrator");
    const std::string schema = "VLOLS";
    tabracli::DataSources::create({s.alias, s.file, {{s.admin, s.adminPassword, false}}, true, schema});
    tabracli::DataSources::setProcedures(s.alias, "vlolibserver");
    wipe(s.adminPassword);
    tabracli::DataSourceInfo info;
    if (!tabracli::DataSources::find(s.alias, info)) throw std::runtime_error("the data source was not catalogued");

    Database d(info.file);
    try {
        ensureSchema(d.db());
    } catch (const tabracli::ProcedureError& e) {
        throw std::runtime_error(e.message);
    }
    d.run("BEGIN IMMEDIATE");
    d.run("INSERT OR REPLACE INTO LS_USER VALUES (?, ?, 1)", {txt(upper(s.admin)), txt(s.admin)});
    d.run("DELETE FROM RMACCESS");
    d.run("DELETE FROM RMDEF");
    d.run("DELETE FROM COLL");
    const std::string rmPassword = s.rmUser.empty() ? std::string() : base64(s.rmPassword);
    d.run("INSERT INTO RMDEF VALUES (1, ?, 1, ?, 0, 86400, 1, ?, ?, '8.3.0.100', 0)",
          {txt(s.rmName), txt(s.rmHost), txt(s.rmUser), txt(rmPassword)});
    d.run("INSERT INTO RMACCESS VALUES (1, 1, 'http', ?, ?)", {num(s.rmPort), txt(s.rmPath)});
    d.run("INSERT INTO COLL VALUES (1, 1, ?, 1, 0)", {txt(s.collection)});
    d.run("INSERT OR REPLACE INTO LS_SETTING VALUES ('RMNAME', ?), ('COLLNAME', ?)", {txt(s.rmName), txt(s.collection)});
    try {
        addSystemItemTypes(d.db(), upper(s.admin));
    } catch (const tabracli::ProcedureError& e) {
        throw std::runtime_error(e.message);
    }
    d.run("COMMIT");
    wipe(s.rmPassword);

    if (!s.clientRoot.empty()) {
        const std::string config = s.clientRoot + "/config";
        makeFolders(s.clientRoot + "/lugmt");
        makeFolders(config);
        writeFile(s.clientRoot + "/lugmt/vloluenv.properties", "LUCFGDIR=" + config + "\n");
        writeFile(config + "/vlokytsrvs.ini",
                  "KYTSERVER=" + upper(s.alias) + ";KYTSERVERREPTYPE=TABRA;KYTSCHEMA=" + schema + ";KYTOSTYPE=LINUX\n");
        // The shared connect login: a database login of its own (no
        // library-server user), which the connector opens the database with
        // when a user's own credentials do not; the library server's logon
        // then judges the user. Its password is random, kept as the client's
        // environment file must hold it, readable by its owner only.
        std::string password = randomText(24);
        tabracli::DataSources::addLogin(s.alias, {kConnectUser, password, false});
        std::string entry = upper(s.alias) + "=(" + base64(std::string(kConnectUser) + ";" + password) + ")\n";
        wipe(password);
        writeFile(config + "/vlokytenv.ini", entry);
        ::chmod((config + "/vlokytenv.ini").c_str(), 0600);
        wipe(entry);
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
    auto set = query(d.db(), "SELECT CODE FROM LS_PRIVSET WHERE NAME = ?", {txt(upper(privilegeSet))});
    if (set.empty()) throw std::runtime_error("no privilege set " + privilegeSet);
    if (!tabracli::DataSources::addLogin(alias, {user, password, false})) throw std::runtime_error("no data source " + alias);
    wipe(password);
    d.run("INSERT OR REPLACE INTO LS_USER VALUES (?, ?, ?)", {txt(upper(user)), txt(user), set[0][0]});
}

}  // namespace libserver
