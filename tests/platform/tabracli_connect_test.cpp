// Logon, the data-source registry and cataloguing through tabracmd.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <sqlite3.h>
#include <unistd.h>

#include <climits>
#include <cstring>

#include "CliFixture.h"

using namespace clitest;

namespace {

std::string programDir() {
    char buf[PATH_MAX] = {0};
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    std::string path(buf, n > 0 ? size_t(n) : 0);
    return path.substr(0, path.rfind('/'));
}

// Starts tabracmd with an argument vector, as the system does, with its
// standard output in a log file; returns the exit status.
int tabracmd(const std::string& registry, std::vector<std::string> args, const std::string& log,
             const std::string& input = "") {
    std::string program = programDir() + "/tabracmd";
    args.insert(args.begin(), program);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::string setting = "TABRACLI_DATASOURCES=" + registry;
    std::vector<char*> envp{setting.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::string inputFile = log + ".in";
    vlotest::writeFile(inputFile, input);
    posix_spawn_file_actions_addopen(&actions, 0, inputFile.c_str(), O_RDONLY, 0);
    pid_t pid = 0;
    int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

TEST_F(CliTest, LogonFailuresCarryTheCodesTheCallersBranchOn) {
    tabracli::DataSources::create({"OTHER", "other.sqlite", {{"bob", "pw;x}y", false}, {"carol", "old", true}}, true, ""});
    tabracli::DataSources::create({"HIDDEN", "hidden.sqlite", {{"bob", "pw", false}}, false, ""});
    struct Case { const char* text; const char* state; SQLINTEGER native; };
    const Case cases[] = {
        {"DSN=OTHER;UID=bob;PWD={pw;x}}y}", "", 0},             // brace-quoted value holding ; and }
        {"DSN=OTHER;UID=bob;PWD=pw;x}y", "28000", -30082},       // unquoted: the value ends at ;
        {"DSN=OTHER;UID=bob;PWD={nope};UID=carol", "28000", -30082},
        {"DSN=OTHER;UID=mallory;PWD=pw", "28000", -30082},
        {"DSN=OTHER;UID=carol;PWD=old", "08004", -1404},          // expired
        {"DSN=HIDDEN;UID=bob;PWD=pw", "08001", -1013},            // not catalogued
        {"DSN=NOWHERE;UID=bob;PWD=pw", "08001", -1013},
        {"DSN=OTHER;UID=carol;PWD=wrong;NEWPWD=new", "28000", -30082},
        {"DSN=OTHER;UID=carol;PWD=old;NEWPWD=new", "", 0},        // changes the password
        {"DSN=OTHER;UID=carol;PWD=old", "28000", -30082},
        {"DSN=OTHER;UID=carol;PWD=new", "", 0},
    };
    for (const Case& c : cases) {
        lastDiag = Diag{};
        SQLHDBC conn = connect(c.text);
        EXPECT_EQ(conn != nullptr, !*c.state) << c.text;
        EXPECT_EQ(lastDiag.state, c.state) << c.text;
        EXPECT_EQ(lastDiag.native, c.native) << c.text;
        EXPECT_EQ(lastDiag.message.find("pw"), std::string::npos) << "password in a diagnostic: " << lastDiag.message;
    }
    // The registry keeps no password in clear.
    EXPECT_EQ(vlotest::readFile(dir.file("datasources.db")).find("pw;x}y"), std::string::npos);
}

// A login's stored form is PBKDF2-HMAC-SHA-256 of the password under its
// salt and count: forms derived elsewhere (short and long passwords, one
// round and many) admit their password and refuse another.
TEST_F(CliTest, AStoredLoginIsCheckedAsTheDerivedKeyOfItsPassword) {
    struct Case {
        std::string password, salt;
        int iterations;
        const char* hash;
    } cases[] = {
        {"passwd", "salt", 1, "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"},
        {"Password", "NaCl", 2000, "531f145b4cb018eef551103c469f462c72637615464f29520c27498fa674248d"},
        {std::string(70, 'k'), "NaCl", 3, "dc3e6281b4324e3dd60028d18309a549b7383f9db7d42504861acf599458cf7a"},
    };
    for (const Case& c : cases) {
        std::string hash;
        for (size_t i = 0; i + 1 < std::strlen(c.hash); i += 2)
            hash += static_cast<char>(std::stoi(std::string(c.hash + i, 2), nullptr, 16));
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(dir.file("datasources.db").c_str(), &db), SQLITE_OK);
        sqlite3_stmt* update = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db, "UPDATE login SET salt = ?1, hash = ?2, iterations = ?3 WHERE user = 'ALICE'",
                                     -1, &update, nullptr),
                  SQLITE_OK);
        sqlite3_bind_blob(update, 1, c.salt.data(), static_cast<int>(c.salt.size()), SQLITE_TRANSIENT);
        sqlite3_bind_blob(update, 2, hash.data(), static_cast<int>(hash.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(update, 3, c.iterations);
        EXPECT_EQ(sqlite3_step(update), SQLITE_DONE);
        sqlite3_finalize(update);
        EXPECT_EQ(sqlite3_changes(db), 1);
        sqlite3_close(db);
        EXPECT_NE(connect("DSN=TESTDB;UID=alice;PWD=" + c.password), nullptr) << c.iterations << " " << lastDiag.message;
        EXPECT_EQ(connect("DSN=TESTDB;UID=alice;PWD=" + c.password + "x"), nullptr) << c.iterations;
        EXPECT_EQ(lastDiag.state, "28000") << c.iterations;
    }
}

TEST_F(CliTest, UncataloguedAliasConnectsAfterTabracmdCataloguesIt) {
    tabracli::DataSources::create({"VLOLIB", "vlolib.sqlite", {{"alice", "pw", false}}, false, ""});
    ASSERT_EQ(connect("DSN=VLOLIB;UID=alice;PWD=pw"), nullptr);
    EXPECT_EQ(lastDiag.native, -1013);

    // Not listed while uncatalogued.
    SQLCHAR name[33];
    SQLSMALLINT nameLength, descriptionLength;
    SQLCHAR description[255];
    std::vector<std::string> listed;
    while (SQLDataSources(env, SQL_FETCH_NEXT, name, 33, &nameLength, description, 255, &descriptionLength) == SQL_SUCCESS)
        listed.push_back(reinterpret_cast<char*>(name));
    EXPECT_EQ(listed, (std::vector<std::string>{"TESTDB"}));

    std::string log = dir.file("vlodcat");
    const std::vector<std::vector<std::string>> commands = {
        {"/c", "/w", "/i", "tabra", "catalog", "tcpip", "node", "NODE1", "remote", "db.example", "server", "50000", "ostype", "QOR"},
        {"/c", "/w", "/i", "tabra", "catalog", "dcs", "database", "VLOLIB", "as", "VLOLIB"},
        {"/c", "/w", "/i", "tabra", "catalog", "database", "VLOLIB", "as", "VLOLIB", "at", "node", "NODE1",
         "AUTHENTICATION", "DCS"},
        {"/c", "/w", "/i", "tabra", "catalog", "system", "odbc", "data", "source", "VLOLIB"},
    };
    for (const auto& c : commands) EXPECT_EQ(tabracmd(dir.path(), c, log), 0) << vlotest::readFile(log);
    EXPECT_NE(vlotest::readFile(log).find("completed successfully"), std::string::npos);

    SQLHDBC conn = connect("DSN=VLOLIB;UID=alice;PWD=pw");
    EXPECT_NE(conn, nullptr) << lastDiag.message;
    listed.clear();
    while (SQLDataSources(env, SQL_FETCH_NEXT, name, 33, &nameLength, description, 255, &descriptionLength) == SQL_SUCCESS)
        listed.push_back(reinterpret_cast<char*>(name));
    EXPECT_EQ(listed, (std::vector<std::string>{"TESTDB", "VLOLIB"}));

    auto recorded = tabracli::DataSources::recordedCommands();
    ASSERT_EQ(recorded.size(), commands.size());
    for (size_t i = 0; i < commands.size(); ++i) {
        ASSERT_EQ(recorded[i].size(), commands[i].size() + 1);
        EXPECT_EQ(std::vector<std::string>(recorded[i].begin() + 1, recorded[i].end()), commands[i]);
    }
}

TEST_F(CliTest, TabracmdCreatesDataSourcesWithoutPasswordsOnItsCommandLine) {
    std::string log = dir.file("create.log");
    ASSERT_EQ(tabracmd(dir.path(), {"tabra", "create", "database", "NEWDB", "file", "new.sqlite", "user", "dave"}, log,
                       "s3cret\n"),
              0)
        << vlotest::readFile(log);
    EXPECT_NE(connect("DSN=NEWDB;UID=dave;PWD=s3cret"), nullptr) << lastDiag.message;
    EXPECT_EQ(tabracmd(dir.path(), {"tabra", "catalog", "database", "NOSUCH", "as", "X"}, log), 4);
    // A password given on the command line anyway is never recorded in clear.
    tabracmd(dir.path(), {"tabra", "connect", "to", "NEWDB", "user", "dave", "using", "s3cret"}, log);
    for (const auto& argv : tabracli::DataSources::recordedCommands())
        for (const auto& a : argv) EXPECT_EQ(a.find("s3cret"), std::string::npos);
}

// A database may name a procedure library: the client opens it when a
// session first connects and lets it register its handlers; a library that
// cannot be opened refuses the connect.
TEST_F(CliTest, AProcedureLibraryIsLoadedOnConnectAndAMissingOneRefusesIt) {
    EXPECT_EQ(tabracli::DataSources::proceduresOf("TESTDB"), "");
    ASSERT_TRUE(tabracli::DataSources::setProcedures("TESTDB", "vlonosuchprocedures"));
    EXPECT_EQ(tabracli::DataSources::proceduresOf("TESTDB"), "vlonosuchprocedures");
    EXPECT_EQ(connect("DSN=TESTDB;UID=alice;PWD=secret1"), nullptr);
    EXPECT_EQ(lastDiag.state, "08001");
    EXPECT_NE(lastDiag.message.find("libvlonosuchprocedures.so"), std::string::npos) << lastDiag.message;

    tabracli::ProcedureHandler handler;
    ASSERT_TRUE(tabracli::DataSources::setProcedures("TESTDB", "vlolibserver"));
    EXPECT_FALSE(tabracli::Procedures::find("KYTLOGON", handler));
    EXPECT_NE(connect("DSN=TESTDB;UID=alice;PWD=secret1"), nullptr) << lastDiag.message;
    EXPECT_TRUE(tabracli::Procedures::find("KYTLOGON", handler));

    EXPECT_FALSE(tabracli::DataSources::setProcedures("NOSUCHDB", "vlolibserver"));
    ASSERT_TRUE(tabracli::DataSources::setProcedures("TESTDB", ""));
    EXPECT_EQ(tabracli::DataSources::proceduresOf("TESTDB"), "");
}

// The handlers a procedure library registers answer only on sessions of
// data sources that name it; a data source that names none, in the same
// process, finds no such procedure. Handlers a program adds itself answer
// on every session.
TEST_F(CliTest, ALibrarysProceduresAnswerOnlyOnTheDataSourcesThatNameIt) {
    ASSERT_TRUE(tabracli::DataSources::setProcedures("TESTDB", "vlolibserver"));
    SQLHDBC served = connect("DSN=TESTDB;UID=alice;PWD=secret1");
    ASSERT_NE(served, nullptr) << lastDiag.message;
    tabracli::DataSources::create({"PLAINDB", "plain.sqlite", {{"alice", "secret1", false}}, true, ""});
    SQLHDBC plain = connect("DSN=PLAINDB;UID=alice;PWD=secret1");
    ASSERT_NE(plain, nullptr) << lastDiag.message;
    tabracli::Procedures::add("VLOPLAIN", [](tabracli::ProcedureCall&) {});

    auto callState = [&](SQLHDBC on, const char* text) {
        SQLHSTMT s = stmt(on);
        std::string state = SQLExecDirect(s, sql(text), SQL_NTS) == SQL_SUCCESS ? "" : diagOf(nullptr, nullptr, s).state;
        SQLFreeHandle(SQL_HANDLE_STMT, s);
        return state;
    };
    // Nine parameters and no logon: the stand-in answers (a failed logon
    // is an answer), it is not "No procedure".
    const char* logoff = "CALL KYTLOGOFF(0, 0, 0, 0, 0, 0, '', '', 0)";
    EXPECT_NE(callState(served, logoff), "42884");
    EXPECT_EQ(callState(plain, logoff), "42884");
    EXPECT_EQ(callState(plain, "CALL VLOPLAIN()"), "");
    EXPECT_EQ(callState(served, "CALL VLOPLAIN()"), "");
    ASSERT_TRUE(tabracli::DataSources::setProcedures("TESTDB", ""));
}
