#include "PostgresSetup.h"

#include <libpq-fe.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <stdexcept>

#include "ClientConfig.h"
#include "LibraryServer.h"
#include "PgInstall.h"
#include "TabraDataSources.h"

namespace libserver {

namespace {

// A name as the server folds a plain one: a new user's role is his id so,
// as the connector connects.
std::string lowerCased(std::string name) {
    for (char& c : name)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return name;
}

// The schema's name as the server folds it.
std::string schemaName() { return lowerCased(kPostgresSchema); }

using Rows = std::vector<std::vector<std::string>>;

// One libpq connection of the owner, in one transaction from the first
// statement to commit(); what is not committed is rolled back when it goes.
class Owner {
public:
    Owner(const std::string& conninfo, std::string& password) {
        char* error = nullptr;
        std::unique_ptr<PQconninfoOption, decltype(&PQconninfoFree)> options(
            PQconninfoParse(conninfo.c_str(), &error), PQconninfoFree);
        if (!options) {
            const std::string reason = error != nullptr ? error : "out of memory";
            PQfreemem(error);
            wipe(password);
            throw std::runtime_error("the connection string does not hold together: " + reason);
        }
        std::vector<const char*> keys, values;
        for (PQconninfoOption* o = options.get(); o->keyword != nullptr; ++o) {
            if (o->val == nullptr || *o->val == '\0') continue;
            // A password given there would sit in the shell's history and
            // in every process listing.
            if (std::strcmp(o->keyword, "password") == 0) {
                wipe(password);
                throw std::runtime_error(
                    "the connection string holds a password: give it on standard input instead");
            }
            keys.push_back(o->keyword);
            values.push_back(o->val);
        }
        if (!password.empty()) {
            keys.push_back("password");
            values.push_back(password.c_str());
        }
        keys.push_back(nullptr);
        values.push_back(nullptr);
        _conn = PQconnectdbParams(keys.data(), values.data(), 0);
        wipe(password);
        if (_conn == nullptr || PQstatus(_conn) != CONNECTION_OK) {
            const std::string reason = _conn != nullptr ? PQerrorMessage(_conn) : "out of memory";
            PQfinish(_conn);
            throw std::runtime_error("cannot connect to the database: " + reason);
        }
        PQsetNoticeProcessor(_conn, [](void*, const char*) {}, nullptr);
        run("BEGIN");
    }
    ~Owner() { PQfinish(_conn); }
    Owner(const Owner&) = delete;
    Owner& operator=(const Owner&) = delete;

    PGconn* conn() { return _conn; }
    void commit() { run("COMMIT"); }

    // Runs the statements of `sql`, one text, in the transaction.
    void script(const std::string& sql) { checked(PQexec(_conn, sql.c_str())); }

    // Runs `sql` with its `$n` parameters bound as texts.
    Rows run(const std::string& sql, const std::vector<std::string>& params = {}) {
        std::vector<const char*> values;
        for (const std::string& p : params) values.push_back(p.c_str());
        const Result result = checked(PQexecParams(_conn, sql.c_str(), static_cast<int>(values.size()), nullptr,
                                                   values.data(), nullptr, nullptr, 0));
        Rows rows;
        for (int r = 0; r < PQntuples(result.get()); ++r) {
            rows.emplace_back();
            for (int c = 0; c < PQnfields(result.get()); ++c) rows.back().emplace_back(PQgetvalue(result.get(), r, c));
        }
        return rows;
    }

    // Names and texts that a statement cannot take as parameters (role
    // and schema names, a role's password), quoted by the server's rules.
    std::string identifier(const std::string& name) { return quoted(PQescapeIdentifier, name); }
    std::string literal(const std::string& text) { return quoted(PQescapeLiteral, text); }

    // The role of the server's callers: every user's role is a member, and
    // it holds the one connect right, the schema's use and EXECUTE on the
    // procedures.
    std::string callers() { return serverRole("_callers"); }
    // The role that owns the server's schema, tables and procedures, and
    // whose rights the procedures run with: it cannot log on.
    std::string serverOwner() { return serverRole("_owner"); }
    // The role a search runs the client's statement as: it cannot log on,
    // and reads only the item data, under row rules.
    std::string searchReader() { return serverRole("_reader"); }
    // The role that gives the server's users their logins (it may make
    // roles), through two functions of its own the procedures call: it
    // cannot log on.
    std::string logins() { return serverRole("_logins"); }

    // The role of the server's user `user` (letters compared without case,
    // as the server's user ids are); "" when he has none.
    std::string roleOf(const std::string& user) {
        const Rows rows = run("SELECT r.rolname FROM pg_roles r JOIN pg_auth_members m ON m.member = r.oid"
                              " JOIN pg_roles g ON g.oid = m.roleid WHERE g.rolname = $1 AND upper(r.rolname) = $2"
                              " ORDER BY r.rolname = $3 DESC LIMIT 1",
                              {callers(), upperCased(user), user});
        return rows.empty() ? std::string() : rows[0][0];
    }

    // Makes the role `role` able to log on with `password` (a SCRAM
    // verifier, never the password, goes to the server), a member of the
    // callers' role; an existing role gets the new password.
    void putRole(const std::string& role, std::string& password) {
        if (password.empty()) throw std::runtime_error("the password is empty");
        char* verifier = PQencryptPasswordConn(_conn, password.c_str(), role.c_str(), "scram-sha-256");
        wipe(password);
        if (verifier == nullptr) throw std::runtime_error(PQerrorMessage(_conn));
        std::string text = verifier;
        explicit_bzero(verifier, std::strlen(verifier));
        PQfreemem(verifier);
        const bool exists = !run("SELECT 1 FROM pg_roles WHERE rolname = $1", {role}).empty();
        std::string sql = (exists ? "ALTER ROLE " : "CREATE ROLE ") + identifier(role) + " LOGIN PASSWORD " + literal(text);
        wipe(text);
        try {
            run(sql);
        } catch (...) {
            wipe(sql);
            throw;
        }
        wipe(sql);
        run("GRANT " + identifier(callers()) + " TO " + identifier(role));
    }

private:
    std::string serverRole(const char* suffix) {
        const std::string name = PQdb(_conn) + std::string(suffix);
        if (name.size() > 63) throw std::runtime_error("the database's name is too long for the server's roles");
        return name;
    }

    using Result = std::unique_ptr<PGresult, decltype(&PQclear)>;

    // The result of a statement that succeeded; the server's reason is
    // thrown for one that did not.
    Result checked(PGresult* answer) {
        Result result(answer, PQclear);
        const ExecStatusType status = result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
            throw std::runtime_error(result ? PQresultErrorMessage(result.get()) : PQerrorMessage(_conn));
        return result;
    }

    std::string quoted(char* (*escape)(PGconn*, const char*, size_t), const std::string& text) {
        char* q = escape(_conn, text.c_str(), text.size());
        if (q == nullptr) throw std::runtime_error(PQerrorMessage(_conn));
        std::string out = q;
        explicit_bzero(q, std::strlen(q));
        PQfreemem(q);
        return out;
    }

    PGconn* _conn = nullptr;
};

// The roles of the server's callers, of its owner and of its logins, with
// no right yet but the last one's to make roles.
void makeServerRoles(Owner& o) {
    for (const std::string& role : {o.callers(), o.serverOwner(), o.logins()})
        if (o.run("SELECT 1 FROM pg_roles WHERE rolname = $1", {role}).empty())
            o.run("CREATE ROLE " + o.identifier(role) + " NOLOGIN" + (role == o.logins() ? " CREATEROLE" : ""));
}

// Installs the library server into the database (a superuser's work: the
// procedures are the module's C functions): its schema, the procedures the
// connector calls (their EXECUTE for the callers' role alone), all owned by
// the server's owner role, and what a new server holds (the administrator's user row, the
// manager and its collection, the system's item types).
void installPostgresModule(Owner& o, SetUp& s) {
    const std::string module = pg::defaultModulePath();
    if (module.empty() || ::access(module.c_str(), R_OK) != 0)
        throw std::runtime_error("the library server's PostgreSQL module (libvlolspg.so) is not beside"
                                 " libvlolibserver.so: nothing was installed");
    o.script(pg::installSql(module, schemaName(), o.callers(), o.serverOwner(), o.searchReader(), o.logins()));
    std::vector<std::string> values = {s.admin,
                                       s.rmHost,
                                       std::to_string(s.rmPort),
                                       s.rmUser,
                                       s.rmPassword,
                                       s.collection,
                                       s.domains ? "true" : "false",
                                       s.textSearch ? "true" : "false",
                                       std::to_string(s.idleTimeout)};
    wipe(s.rmPassword);
    try {
        o.run("SELECT " + o.identifier(schemaName()) + ".vlols_setup($1, $2, $3, $4, $5, $6, $7, $8, $9)", values);
    } catch (...) {
        wipe(values[4]);
        throw;
    }
    wipe(values[4]);
}

// Only the callers' role may connect to the database, and nobody makes
// tables in its public schema; the schema and the procedures are the
// callers' alone from the install.
void grantCallers(Owner& o) {
    const std::string callers = o.identifier(o.callers()), database = o.identifier(PQdb(o.conn()));
    for (const std::string& sql : {"REVOKE ALL ON DATABASE " + database + " FROM PUBLIC",
                                   std::string("REVOKE CREATE ON SCHEMA public FROM PUBLIC"),
                                   "GRANT CONNECT ON DATABASE " + database + " TO " + callers})
        o.run(sql);
}

// The driver the ODBC data source names: psqlODBC's Unicode driver, from
// the driver folders of Debian's architectures.
std::string psqlOdbcDriver() {
    for (const char* folder : {"/usr/lib/x86_64-linux-gnu/odbc", "/usr/lib/aarch64-linux-gnu/odbc", "/usr/lib/odbc",
                               "/usr/local/lib"}) {
        const std::string path = std::string(folder) + "/psqlodbcw.so";
        if (::access(path.c_str(), R_OK) == 0) return path;
    }
    throw std::runtime_error("psqlODBC (psqlodbcw.so) is not installed: the clients would have no driver");
}

const char* const kServersFile = "/postgres-servers";

// The client tree's lines of this server: its line in the server list, its
// ODBC data source, and the settings a client sources so that the
// connector loads the driver manager. The server is reached as the
// connection reached it.
void writeClientTree(const SetUp& s, Owner& o) {
    const std::string config = clientConfigFolder(s.clientRoot);
    const std::string key = "KYTSERVER=" + upperCased(s.alias) + ";";
    putConfigLine(config + "/vlokytsrvs.ini", key,
                  key + "KYTSERVERREPTYPE=TABRA;KYTSCHEMA=" + std::string(kPostgresSchema) + ";KYTOSTYPE=LINUX", 0644);
    const std::string odbc = s.clientRoot + "/odbc";
    makeFolders(odbc);
    // The driver stays loaded until the process ends: what it keeps for
    // good is then found in it by a leak checker.
    putIniSection(odbc + "/odbcinst.ini", "PostgreSQL", "Driver=" + psqlOdbcDriver() + "\nDontDLClose=1\n", 0644);
    // The connector reads the procedures' cursor parameters as result sets
    // itself (the driver's own reading of them, FetchRefcursors, crashes
    // on a call with outputs) and takes a NULL one as an empty set, which
    // the server then hands out without a cursor to fetch; binary values are
    // long binary values, as the connector's blocks and large objects are
    // bound, and the driver types the parameters itself. Binary values come
    // in the escape form: the driver takes a block's text bytes as they are,
    // where it decodes two hex digits for each byte of every block a call
    // answers or hands back.
    const char* host = PQhost(o.conn());
    putIniSection(odbc + "/odbc.ini", upperCased(s.alias),
                  "Driver=PostgreSQL\nServername=" + std::string(host != nullptr ? host : "") +
                      "\nPort=" + PQport(o.conn()) + "\nDatabase=" + PQdb(o.conn()) +
                      "\nFetchRefcursors=0\nByteaAsLongVarBinary=1\nUseServerSidePrepare=0\n"
                      "pqopt=options='-cvlols.null_result_sets=on -cbytea_output=escape'\n",
                  0644);
    std::ofstream env(s.clientRoot + "/environment", std::ios::trunc);
    env << "# Sourced by a client of " << upperCased(s.alias) << ": the connector reaches it through the ODBC driver manager.\n"
        << "export VLO_SQLCLI_LIBRARY=libodbc.so.2 ODBCSYSINI=" << odbc << " ODBCINI=" << odbc << "/odbc.ini"
        << " ORVANELUROOT=" << s.clientRoot << "\n";
    if (!env) throw std::runtime_error("cannot write " + s.clientRoot + "/environment");
}

}  // namespace

void setUpPostgresLibraryServer(SetUp& s) {
    if (s.alias.empty() || s.admin.empty()) throw std::runtime_error("a library server needs a name and an administrator");
    tabracli::DataSourceInfo old;
    if (tabracli::DataSources::find(s.alias, old))
        throw std::runtime_error(upperCased(s.alias) + " names the data source in " + old.file + ": give another name");
    // A server of the name stays reachable unless the new one is told to
    // take it; the old database keeps what it holds.
    std::string taken;
    if (findPostgresServer(s.alias, taken)) {
        const std::string names = upperCased(s.alias) + " names the library server in \"" + taken + "\"";
        if (s.existing != SetUp::Existing::keepOld) throw std::runtime_error(names + ": not replaced unless told to");
        if (taken == s.postgres)
            throw std::runtime_error(names + ", the database the new server is to use: give another database");
    }
    Owner o(s.postgres, s.ownerPassword);
    makeServerRoles(o);
    installPostgresModule(o, s);
    grantCallers(o);
    o.putRole(lowerCased(s.admin), s.adminPassword);
    o.commit();
    makeFolders(tabracli::DataSources::folder());
    putConfigLine(tabracli::DataSources::folder() + kServersFile, upperCased(s.alias) + "=",
                  upperCased(s.alias) + "=" + s.postgres, 0600);
    if (!s.clientRoot.empty()) writeClientTree(s, o);
}

bool findPostgresServer(const std::string& alias, std::string& conninfo) {
    std::ifstream in(tabracli::DataSources::folder() + kServersFile);
    const std::string key = upperCased(alias) + "=";
    for (std::string line; std::getline(in, line);)
        if (upperCased(line.substr(0, key.size())) == key) {
            conninfo = line.substr(key.size());
            return true;
        }
    return false;
}

void addPostgresUser(const std::string& conninfo, std::string& ownerPassword, const std::string& user,
                     std::string& password, const std::string& privilegeSet) {
    Owner o(conninfo, ownerPassword);
    const Rows set = o.run("SELECT CODE FROM vlols.LS_PRIVSET WHERE NAME = $1", {upperCased(privilegeSet)});
    if (set.empty()) throw std::runtime_error("no privilege set " + privilegeSet);
    const std::string role = o.roleOf(user);
    o.putRole(role.empty() ? lowerCased(user) : role, password);
    o.run("INSERT INTO vlols.LS_USER(USERID, USERNAME, PRIVSETCODE) VALUES ($1, $2, $3)"
          " ON CONFLICT (USERID) DO UPDATE SET USERNAME = EXCLUDED.USERNAME, PRIVSETCODE = EXCLUDED.PRIVSETCODE",
          {upperCased(user), user, set[0][0]});
    o.commit();
}

namespace {

// The role of a user the server has; throws for one it does not have.
std::string roleOfUser(Owner& o, const std::string& user) {
    const std::string role = o.roleOf(user);
    if (role.empty() || o.run("SELECT 1 FROM vlols.LS_USER WHERE USERID = $1", {upperCased(user)}).empty())
        throw std::runtime_error("no user " + user + " on " + PQdb(o.conn()));
    return role;
}

}  // namespace

void setPostgresPassword(const std::string& conninfo, std::string& ownerPassword, const std::string& user,
                         std::string& password) {
    Owner o(conninfo, ownerPassword);
    if (password.empty()) {
        wipe(password);
        throw std::runtime_error("the new password is empty");
    }
    o.putRole(roleOfUser(o, user), password);
    o.commit();
}

void deletePostgresUser(const std::string& conninfo, std::string& ownerPassword, const std::string& user) {
    Owner o(conninfo, ownerPassword);
    const std::string role = roleOfUser(o, user);
    if (!o.run("SELECT 1 FROM vlols.LS_SETTING WHERE NAME = 'ADMIN' AND VALUE = $1", {upperCased(user)}).empty())
        throw std::runtime_error(upperCased(user) + " is the administrator " + PQdb(o.conn()) + " was made with: not deleted");
    for (const char* sql : {"DELETE FROM vlols.LS_USER WHERE USERID = $1", "DELETE FROM vlols.LS_GROUPMEMBER WHERE USERID = $1",
                            "DELETE FROM vlols.LS_ACLRULE WHERE PATRONTYPE = 0 AND PATRON = $1"})
        o.run(sql, {upperCased(user)});
    o.run("REVOKE " + o.identifier(o.callers()) + " FROM " + o.identifier(role));
    // A role that still holds something elsewhere in the cluster stays,
    // without any right here.
    o.run("SAVEPOINT drop_role");
    try {
        o.run("DROP ROLE " + o.identifier(role));
    } catch (const std::runtime_error&) {
        o.run("ROLLBACK TO SAVEPOINT drop_role");
    }
    o.commit();
}

std::vector<std::pair<std::string, std::string>> listPostgresUsers(const std::string& conninfo,
                                                                   std::string& ownerPassword) {
    Owner o(conninfo, ownerPassword);
    std::vector<std::pair<std::string, std::string>> out;
    for (auto& row : o.run("SELECT u.USERID, COALESCE(s.NAME, '') FROM vlols.LS_USER u"
                           " LEFT JOIN vlols.LS_PRIVSET s ON s.CODE = u.PRIVSETCODE ORDER BY u.USERID COLLATE \"C\""))
        out.emplace_back(row[0], row[1]);
    return out;
}

}  // namespace libserver
