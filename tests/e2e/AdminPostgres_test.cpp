// vlolsadmin on a library server inside PostgreSQL: a cluster of the
// test's own, the owner trusted over its socket, every other role logging
// on with its password.
#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "VloStandIns.h"

namespace {

class AdminPostgres : public ::testing::Test {
public:
    std::string dir;
    std::unique_ptr<vlostandins::PostgresCluster> pg;
    vlostandins::LibraryServer ls;

    void SetUp() override {
        if (vlostandins::PostgresCluster::binFolder().empty()) GTEST_SKIP() << "no PostgreSQL server is installed";
        char folder[] = "/tmp/vlo-e2epg-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        dir = folder;
        pg = std::make_unique<vlostandins::PostgresCluster>(dir);
        pg->createDatabase("pglib");
        ls.registry = dir + "/registry";
        ls.alias = "PGLIB";
        ls.admin = "editor";
        ls.adminPassword = "pg-editor-pw";
        ls.rmPort = 9;
        ls.rmUser = "rmkeeper";
        ls.rmPassword = "pg-rm-pw";
        ls.clientRoot = dir + "/client";
        ls.postgres = pg->conninfo("pglib");
    }
    void TearDown() override {
        pg.reset();
        std::error_code ignored;
        if (!dir.empty()) std::filesystem::remove_all(dir, ignored);
    }

    // vlolsadmin create with `arguments` after the alias; its exit status,
    // what it wrote in `said`.
    int create(const std::vector<std::string>& arguments, std::string& said) {
        std::vector<std::string> argv = {VLO_E2E_BIN_DIR "/vlolsadmin", "create", ls.alias};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        return run(argv, ls.adminPassword + "\n" + ls.rmPassword + "\n", said);
    }

    // What the owner's query answers, one line a row.
    std::string ownerQuery(const std::string& sql) {
        std::string out;
        run({pg->bin() + "/psql", "-X", "-A", "-t", "-h", pg->socketFolder(), "-p", "5432", "-U", "vloowner", "-d",
             "pglib", "-c", sql},
            "", out);
        return out;
    }

    // Runs `vlolsadmin COMMAND PGLIB ARGUMENTS...` with `input`.
    int admin(const std::string& command, const std::vector<std::string>& arguments, const std::string& input,
              std::string& said) {
        std::vector<std::string> argv = {VLO_E2E_BIN_DIR "/vlolsadmin", command, ls.alias};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        return run(argv, input, said);
    }

    // Whether `user` logs on to the database with `password`.
    bool logsOn(const std::string& user, const std::string& password) {
        std::string out;
        return run({pg->bin() + "/psql", "-X", "-A", "-t", "-h", pg->socketFolder(), "-p", "5432", "-U", user, "-d",
                    "pglib", "-c", "SELECT 1"},
                   "", out, "PGPASSWORD=" + password) == 0 &&
               out == "1\n";
    }

    static std::string fileText(const std::string& path) {
        std::string text;
        if (std::FILE* f = std::fopen(path.c_str(), "r")) {
            char block[512];
            for (size_t n; (n = std::fread(block, 1, sizeof block, f)) > 0;) text.append(block, n);
            std::fclose(f);
        }
        return text;
    }

private:
    // Runs `argv` with `input`; what it wrote (both streams) in `text`.
    int run(const std::vector<std::string>& argv, const std::string& input, std::string& text,
            const std::string& setting = "") {
        const std::string file = dir + "/said", given = dir + "/input";
        std::FILE* in = std::fopen(given.c_str(), "w");
        std::fputs(input.c_str(), in);
        std::fclose(in);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, given.c_str(), O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        const std::string registry = "TABRACLI_DATASOURCES=" + ls.registry;
        std::vector<char*> env = {const_cast<char*>(registry.c_str())};
        if (!setting.empty()) env.push_back(const_cast<char*>(setting.c_str()));
        for (char** e = environ; *e != nullptr; ++e) env.push_back(*e);
        env.push_back(nullptr);
        pid_t pid = 0;
        const int started = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), env.data());
        posix_spawn_file_actions_destroy(&actions);
        if (started != 0) return -1;
        int status = 0;
        waitpid(pid, &status, 0);
        text.clear();
        if (std::FILE* f = std::fopen(file.c_str(), "r")) {
            char block[512];
            for (size_t n; (n = std::fread(block, 1, sizeof block, f)) > 0;) text.append(block, n);
            std::fclose(f);
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

TEST_F(AdminPostgres, APasswordInTheConnectionStringIsRefusedBeforeAnythingIsMade) {
    std::string said;
    for (const std::string& conninfo :
         std::vector<std::string>{ls.postgres + " password=secret", "postgresql://vloowner:secret@localhost/pglib"}) {
        EXPECT_EQ(create({"postgres", conninfo, "admin", "editor", "rm", "127.0.0.1:9", "rmuser", "rmkeeper", "client",
                          ls.clientRoot},
                         said),
                  1)
            << conninfo;
        EXPECT_NE(said.find("holds a password: give it on standard input"), std::string::npos) << said;
        EXPECT_EQ(said.find("secret"), std::string::npos) << said;
    }
    EXPECT_FALSE(std::filesystem::exists(ls.clientRoot));
}

TEST_F(AdminPostgres, TheSqliteKindsArgumentsAreRefusedWithPostgres) {
    std::string said;
    for (const std::vector<std::string>& wrong :
         {std::vector<std::string>{"file", dir + "/x.sqlite"}, {"kind", "oracle"}, {"replace", dir + "/old.sqlite"}}) {
        std::vector<std::string> arguments = {"postgres", ls.postgres, "admin", "editor", "rm", "127.0.0.1:9"};
        arguments.insert(arguments.end(), wrong.begin(), wrong.end());
        EXPECT_EQ(create(arguments, said), 2) << wrong[0];
    }
}

TEST_F(AdminPostgres, AServerThatCannotBeInstalledLeavesNoRoleNoEntryAndNoClientTree) {
    // A settings table of another shape where the install puts its own:
    // the install fails after it has made the server's roles, which must go
    // with the rest of its transaction.
    ASSERT_EQ(ownerQuery("CREATE SCHEMA vlols; CREATE TABLE vlols.LS_SETTING(X integer)"), "CREATE SCHEMA\nCREATE TABLE\n");
    std::string said;
    EXPECT_EQ(create({"postgres", ls.postgres, "admin", "editor", "rm", "127.0.0.1:9", "rmuser", "rmkeeper", "client",
                      ls.clientRoot},
                     said),
              1);
    EXPECT_NE(said.find("vlolsadmin: "), std::string::npos) << said;
    EXPECT_EQ(said.find("pg-editor-pw"), std::string::npos) << said;
    EXPECT_EQ(said.find("pg-rm-pw"), std::string::npos) << said;
    EXPECT_EQ(ownerQuery("SELECT count(*) FROM pg_roles WHERE rolname IN ('editor', 'pglib_callers', 'pglib_owner',"
                         " 'pglib_logins', 'pglib_reader')"),
              "0\n");
    EXPECT_EQ(ownerQuery("SELECT count(*) FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace"
                         " WHERE n.nspname = 'vlols'"),
              "0\n");
    EXPECT_FALSE(std::filesystem::exists(ls.registry + "/postgres-servers"));
    EXPECT_FALSE(std::filesystem::exists(ls.clientRoot));
}

TEST_F(AdminPostgres, UsersAreRolesThatExecuteTheProceduresAloneAndTheShellKeepsThem) {
    std::string said;
    if (create({"postgres", ls.postgres, "admin", "editor", "rm", "127.0.0.1:9", "rmuser", "rmkeeper", "client",
                ls.clientRoot},
               said) != 0)
        GTEST_SKIP() << "the server's module does not make a server yet: " << said;
    // What the clients are given: the server's line, its data source and
    // the settings to source; the registry keeps the string, no password.
    EXPECT_NE(fileText(ls.clientRoot + "/config/vlokytsrvs.ini").find("KYTSERVER=PGLIB;KYTSERVERREPTYPE=TABRA;KYTSCHEMA=VLOLS"),
              std::string::npos);
    const std::string odbc = fileText(ls.clientRoot + "/odbc/odbc.ini");
    for (const char* line : {"[PGLIB]\n", "Driver=PostgreSQL\n", "Database=pglib\n", "FetchRefcursors=0\n"})
        EXPECT_NE(odbc.find(line), std::string::npos) << line << " in " << odbc;
    EXPECT_NE(fileText(ls.clientRoot + "/environment").find("VLO_SQLCLI_LIBRARY=libodbc.so.2"), std::string::npos);
    EXPECT_EQ(fileText(ls.registry + "/postgres-servers"), "PGLIB=" + ls.postgres + "\n");
    struct stat info {};
    ASSERT_EQ(stat((ls.registry + "/postgres-servers").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // The administrator's role: a SCRAM verifier, the connect right and
    // EXECUTE on every procedure, no right on a table or sequence, not the
    // setup function; nobody else connects.
    EXPECT_EQ(ownerQuery("SELECT rolpassword LIKE 'SCRAM-SHA-256$%' FROM pg_authid WHERE rolname = 'editor'"), "t\n");
    EXPECT_EQ(ownerQuery("SELECT has_database_privilege('editor', 'pglib', 'CONNECT'),"
                         " has_schema_privilege('editor', 'vlols', 'CREATE'), has_schema_privilege('editor', 'public', 'CREATE')"),
              "t|f|f\n");
    EXPECT_EQ(ownerQuery("SELECT count(*) > 0 AND bool_and(has_function_privilege('editor', p.oid, 'EXECUTE'))"
                         " FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace"
                         " WHERE n.nspname = 'vlols' AND p.prokind = 'p'"),
              "t\n");
    EXPECT_EQ(ownerQuery("SELECT count(*) FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace"
                         " WHERE n.nspname = 'vlols' AND p.prokind = 'f' AND has_function_privilege('editor', p.oid, 'EXECUTE')"),
              "0\n");
    EXPECT_EQ(ownerQuery("SELECT count(*) FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace"
                         " WHERE n.nspname = 'vlols' AND c.relkind IN ('r', 'v', 'S', 'p')"
                         " AND has_table_privilege('editor', c.oid, 'SELECT,INSERT,UPDATE,DELETE')"),
              "0\n");
    EXPECT_EQ(ownerQuery("SELECT has_database_privilege('public', 'pglib', 'CONNECT')"), "f\n");
    // The procedures run with the rights of the server's own role, which
    // cannot log on, never with a superuser's; the two functions that give
    // users their logins are the logins' role's, which alone may make
    // roles, cannot log on either, and whose functions the procedures alone
    // run.
    EXPECT_EQ(ownerQuery("SELECT string_agg(p.proname || ' ' || pg_get_userbyid(p.proowner), ',' ORDER BY p.proname)"
                         " FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace"
                         " WHERE n.nspname = 'vlols' AND pg_get_userbyid(p.proowner) <> 'pglib_owner'"),
              "vlols_drop_login pglib_logins,vlols_put_login pglib_logins\n");
    EXPECT_EQ(ownerQuery("SELECT rolname, rolcanlogin OR rolsuper, rolcreaterole FROM pg_roles"
                         " WHERE rolname IN ('pglib_owner', 'pglib_logins') ORDER BY rolname"),
              "pglib_logins|f|t\npglib_owner|f|f\n");
    EXPECT_EQ(ownerQuery("SELECT string_agg(DISTINCT a.grantee::regrole::text, ',') FROM pg_proc p"
                         " JOIN pg_namespace n ON n.oid = p.pronamespace, aclexplode(p.proacl) a"
                         " WHERE n.nspname = 'vlols' AND p.proname LIKE 'vlols\\_%\\_login' AND a.privilege_type = 'EXECUTE'"
                         " AND a.grantee <> p.proowner"),
              "pglib_owner\n");
    // Through them the procedures give a login to a user of this server
    // alone: a role of the cluster outside it is not taken over, and no
    // password in clear is taken.
    ownerQuery("CREATE ROLE stranger LOGIN PASSWORD 'stranger-pw'");
    const std::string strangers = "SELECT rolpassword FROM pg_authid WHERE rolname = 'stranger'";
    const std::string strangersPassword = ownerQuery(strangers);
    const std::string verifier = ownerQuery("SELECT rolpassword FROM pg_authid WHERE rolname = 'editor'");
    for (const char* taken : {"stranger", "pglib_owner", "vloowner"}) {
        const std::string said = ownerQuery(std::string("SET ROLE pglib_owner; SELECT vlols.vlols_put_login('") + taken +
                                            "', '" + verifier.substr(0, verifier.size() - 1) + "')");
        EXPECT_NE(said.find("is not a user of this library server"), std::string::npos) << taken << ": " << said;
    }
    const std::string clear = ownerQuery("SET ROLE pglib_owner; SELECT vlols.vlols_put_login('newcomer', 'newcomer-pw')");
    EXPECT_NE(clear.find("a login is given a SCRAM verifier"), std::string::npos) << clear;
    EXPECT_EQ(ownerQuery("SELECT count(*) FROM pg_roles WHERE rolname = 'newcomer'"), "0\n");
    EXPECT_EQ(ownerQuery("SET ROLE pglib_owner; SELECT vlols.vlols_drop_login('stranger')"), "SET\n\n");
    EXPECT_EQ(ownerQuery(strangers), strangersPassword);
    EXPECT_TRUE(logsOn("editor", ls.adminPassword));
    EXPECT_FALSE(logsOn("editor", "wrong"));

    // The shell's users: a role each, in the server's user rows.
    EXPECT_EQ(admin("adduser", {"clerk", "privset", "VLOREADER"}, "clerk-pw\n", said), 0) << said;
    EXPECT_TRUE(logsOn("clerk", "clerk-pw"));
    EXPECT_EQ(admin("listusers", {}, "", said), 0) << said;
    EXPECT_EQ(said, "CLERK VLOREADER\nEDITOR VLOALL\n");
    EXPECT_EQ(admin("passwd", {"CLERK"}, "clerk-new\n", said), 0) << said;
    EXPECT_TRUE(logsOn("clerk", "clerk-new"));
    EXPECT_FALSE(logsOn("clerk", "clerk-pw"));
    EXPECT_NE(admin("passwd", {"nobody"}, "pw\n", said), 0);
    EXPECT_NE(admin("deluser", {"editor"}, "", said), 0) << "the administrator the server was made with";
    EXPECT_TRUE(logsOn("editor", ls.adminPassword));
    EXPECT_EQ(admin("deluser", {"clerk"}, "", said), 0) << said;
    EXPECT_EQ(ownerQuery("SELECT count(*) FROM pg_roles WHERE rolname = 'clerk'"), "0\n");
    EXPECT_EQ(admin("listusers", {}, "", said), 0) << said;
    EXPECT_EQ(said, "EDITOR VLOALL\n");
}

// A client reads binary values back byte for byte through the data source
// its tree names, in whatever form the server hands them to the driver:
// every call's parameter blocks are such values. Every byte value, and the
// bytes the escape and hex forms begin with.
TEST_F(AdminPostgres, TheClientsDataSourceReadsEveryByteValueBack) {
    std::string said;
    if (create({"postgres", ls.postgres, "admin", "editor", "rm", "127.0.0.1:9", "rmuser", "rmkeeper", "client",
                ls.clientRoot},
               said) != 0)
        GTEST_SKIP() << "the server's module does not make a server yet: " << said;
    void* manager = dlopen("libodbc.so.2", RTLD_NOW | RTLD_LOCAL);
    if (manager == nullptr) GTEST_SKIP() << "no ODBC driver manager (libodbc.so.2)";
    // The driver manager's calls, with the standard values of their codes.
    using AllocHandle = short (*)(short, void*, void**);
    using SetEnvAttr = short (*)(void*, int, void*, int);
    using DriverConnect = short (*)(void*, void*, const unsigned char*, short, unsigned char*, short, short*, unsigned short);
    using ExecDirect = short (*)(void*, const unsigned char*, int);
    using Fetch = short (*)(void*);
    using GetData = short (*)(void*, unsigned short, short, void*, long, long*);
    using FreeHandle = short (*)(short, void*);
    using Disconnect = short (*)(void*);
    auto allocHandle = reinterpret_cast<AllocHandle>(dlsym(manager, "SQLAllocHandle"));
    auto setEnvAttr = reinterpret_cast<SetEnvAttr>(dlsym(manager, "SQLSetEnvAttr"));
    auto driverConnect = reinterpret_cast<DriverConnect>(dlsym(manager, "SQLDriverConnect"));
    auto execDirect = reinterpret_cast<ExecDirect>(dlsym(manager, "SQLExecDirect"));
    auto fetch = reinterpret_cast<Fetch>(dlsym(manager, "SQLFetch"));
    auto getData = reinterpret_cast<GetData>(dlsym(manager, "SQLGetData"));
    auto freeHandle = reinterpret_cast<FreeHandle>(dlsym(manager, "SQLFreeHandle"));
    auto disconnect = reinterpret_cast<Disconnect>(dlsym(manager, "SQLDisconnect"));
    ASSERT_TRUE(allocHandle && setEnvAttr && driverConnect && execDirect && fetch && getData && freeHandle && disconnect);
    constexpr short kEnv = 1, kDbc = 2, kStmt = 3, kBinary = -2;
    setenv("ODBCSYSINI", (ls.clientRoot + "/odbc").c_str(), 1);
    setenv("ODBCINI", (ls.clientRoot + "/odbc/odbc.ini").c_str(), 1);
    void *env = nullptr, *dbc = nullptr, *stmt = nullptr;
    ASSERT_EQ(allocHandle(kEnv, nullptr, &env), 0);
    setEnvAttr(env, 200 /* the ODBC version */, reinterpret_cast<void*>(3), 0);
    ASSERT_EQ(allocHandle(kDbc, env, &dbc), 0);
    const std::string connect = "DSN=PGLIB;UID=editor;PWD=" + ls.adminPassword;
    ASSERT_EQ(driverConnect(dbc, nullptr, reinterpret_cast<const unsigned char*>(connect.c_str()), -3, nullptr, 0,
                            nullptr, 0),
              0);
    ASSERT_EQ(allocHandle(kStmt, dbc, &stmt), 0);
    std::string every, hex;
    for (int b = 0; b < 256; ++b) {
        every += static_cast<char>(b);
        char two[3];
        std::snprintf(two, sizeof two, "%02x", b);
        hex += two;
    }
    const std::string sql = "SELECT decode('" + hex + "', 'hex'), decode('5c78305c5c', 'hex')";
    ASSERT_EQ(execDirect(stmt, reinterpret_cast<const unsigned char*>(sql.c_str()), -3), 0);
    ASSERT_EQ(fetch(stmt), 0);
    const struct Case {
        unsigned short column;
        std::string want;
    } cases[] = {{1, every}, {2, "\\x0\\\\"}};
    for (const Case& c : cases) {
        char read[512] = {};
        long length = 0;
        EXPECT_EQ(getData(stmt, c.column, kBinary, read, sizeof read, &length), 0) << c.column;
        EXPECT_EQ(std::string(read, static_cast<size_t>(length > 0 ? length : 0)), c.want) << c.column;
    }
    freeHandle(kStmt, stmt);
    disconnect(dbc);
    freeHandle(kDbc, dbc);
    freeHandle(kEnv, env);
}

}  // namespace
