// Making library servers: a draw of random bytes that fails fails what
// needed it; a name already taken is refused unless the server is
// replaced, and the old server's file then stays or moves as asked; one
// client tree names several servers; a new file takes pages smaller than
// SQLite's default, a file there keeps its own and serves as well.
#include <sqlite3.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "CliFixture.h"
#include "LibraryServer.h"
#include "Setup.h"

using namespace clitest;

namespace {

std::string fileText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The lines of a file that begin with `start`.
int linesBeginning(const std::string& path, const std::string& start) {
    std::istringstream lines(fileText(path));
    int n = 0;
    for (std::string line; std::getline(lines, line);) n += line.rfind(start, 0) == 0 ? 1 : 0;
    return n;
}

// A mark left in a server's file, read back from wherever the file went.
void mark(const std::string& file, const std::string& value) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    const std::string text = "CREATE TABLE IF NOT EXISTS LS_SETTING(NAME TEXT PRIMARY KEY, VALUE TEXT);"
                             "INSERT OR REPLACE INTO LS_SETTING VALUES ('MARK', '" + value + "')";
    EXPECT_EQ(sqlite3_exec(db, text.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}
// The size of a file's pages; 0 when it cannot be read.
long pageSizeOf(const std::string& file) {
    sqlite3* db = nullptr;
    long size = 0;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA page_size", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            size = sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return size;
}

std::string markOf(const std::string& file) {
    if (!std::filesystem::exists(file)) return "(no file)";
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) return "(unreadable)";
    std::string value;
    try {
        libserver::SqliteConnection connection(db);
        auto rows = libserver::query(connection, "SELECT VALUE FROM LS_SETTING WHERE NAME = 'MARK'");
        value = rows.empty() ? "" : rows[0][0].s;
    } catch (const tabracli::ProcedureError&) {
        value = "(no tables)";
    }
    sqlite3_close(db);
    return value;
}

class LibraryServerSetUp : public CliTest {
protected:
    libserver::SetUp server(const std::string& alias, const std::string& file, const std::string& client = "") {
        libserver::SetUp s;
        s.alias = alias;
        s.file = file;
        s.admin = "editor";
        s.adminPassword = "setup-test-pw";
        s.rmPort = 1;
        s.clientRoot = client;
        return s;
    }
    std::string path(const std::string& name) { return dir.path() + "/" + name; }
    // The text of what setting up `s` raised; "" when it stood.
    static std::string refusal(libserver::SetUp s) {
        try {
            libserver::setUpLibraryServer(s);
        } catch (const std::runtime_error& e) {
            return e.what();
        }
        return "";
    }
};

// A logon binds every parameter the stand-in reads and writes as text.
struct Logon {
    char params[28][129] = {};
    SQLLEN lengths[28] = {};
    Logon(const char* user, const char* passwordBase64) {
        std::strcpy(params[10], user);
        std::strcpy(params[11], passwordBase64);
    }
    SQLRETURN run(SQLHSTMT s) {
        for (int i = 0; i < 28; ++i) {
            lengths[i] = SQL_NTS;
            SQLBindParameter(s, static_cast<SQLUSMALLINT>(i + 1), SQL_PARAM_INPUT_OUTPUT, SQL_C_CHAR, SQL_VARCHAR, 128,
                             0, params[i], sizeof params[i], &lengths[i]);
        }
        std::string marks = "CALL KYTLOGON(?";
        for (int i = 1; i < 28; ++i) marks += ", ?";
        marks += ")";
        const SQLRETURN rc = SQLExecDirect(s, sql(marks.c_str()), SQL_NTS);
        SQLFreeStmt(s, SQL_CLOSE);
        SQLFreeStmt(s, SQL_RESET_PARAMS);
        return rc;
    }
    std::string token() const { return params[7]; }
};

TEST_F(LibraryServerSetUp, AFailedDrawOfRandomBytesFailsWhatNeededThem) {
    libserver::SetUp made = server("LSDB", "ls.sqlite");
    libserver::setUpLibraryServer(made);
    SQLHDBC c = connect("DSN=LSDB;UID=editor;PWD=setup-test-pw");
    ASSERT_NE(c, nullptr) << lastDiag.message;
    const std::string password = libserver::encodeBase64("setup-test-pw");

    // A session token.
    tabracli::Faults::failOnce("getrandom", "", 0, "");
    SQLHSTMT s = stmt(c);
    Logon refused("EDITOR", password.c_str());
    EXPECT_NE(refused.run(s), SQL_SUCCESS);
    EXPECT_EQ(refused.token(), "") << "no session opened";
    Logon granted("EDITOR", password.c_str());
    ASSERT_EQ(granted.run(s), SQL_SUCCESS) << diagOf(nullptr, nullptr, s).message;
    EXPECT_EQ(granted.token().size(), 32u);
    EXPECT_NE(granted.token(), std::string(32, '0'));
    SQLFreeHandle(SQL_HANDLE_STMT, s);

    // A password's salt: the login is not stored.
    tabracli::Faults::failOnce("getrandom", "", 0, "");
    EXPECT_THROW(tabracli::DataSources::addLogin("TESTDB", {"bob", "bob-pw", false}), std::runtime_error);
    EXPECT_EQ(connect("DSN=TESTDB;UID=bob;PWD=bob-pw"), nullptr);

    // The shared connect login's password (the draw after the
    // administrator's salt): no entry is written.
    tabracli::Faults::failNth("getrandom", 2, "", 0, "");
    EXPECT_NE(refusal(server("LSTWO", "two.sqlite", path("client"))), "");
    EXPECT_EQ(linesBeginning(path("client/config/vlokytenv.ini"), "LSTWO="), 0);
    EXPECT_EQ(tabracli::Faults::pending(), 0u);
}

TEST_F(LibraryServerSetUp, ANameTakenIsRefusedUnlessReplacedAndTheOldFileStaysOrMovesAsAsked) {
    using Existing = libserver::SetUp::Existing;
    libserver::SetUp made = server("LSDB", "ls.sqlite");
    libserver::setUpLibraryServer(made);
    mark(path("ls.sqlite"), "first");

    struct Case {
        const char* what;
        const char* file;        // the new server's
        Existing existing;
        const char* movedTo;     // "" for none
        bool refused;
        const char* oldMark;     // what the old file's place holds after
        const char* movedMark;   // what `movedTo` holds after
    };
    const Case cases[] = {
        {"not told to replace", "other.sqlite", Existing::refuse, "", true, "first", ""},
        {"told to keep the old file it would take", "ls.sqlite", Existing::keepOld, "", true, "first", ""},
        {"told to move the old file onto a file", "ls.sqlite", Existing::moveOld, "taken.sqlite", true, "first", "taken"},
        {"told to move the old file", "ls.sqlite", Existing::moveOld, "moved.sqlite", false, "", "first"},
    };
    mark(path("taken.sqlite"), "taken");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        libserver::SetUp again = server("LSDB", c.file);
        again.existing = c.existing;
        if (*c.movedTo != '\0') again.movedTo = path(c.movedTo);
        const std::string raised = refusal(again);
        if (c.refused) {
            EXPECT_NE(raised.find(path("ls.sqlite")), std::string::npos) << "names the file: " << raised;
        } else {
            EXPECT_EQ(raised, "");
        }
        EXPECT_EQ(markOf(path("ls.sqlite")), c.oldMark);
        if (*c.movedTo != '\0') {
            EXPECT_EQ(markOf(path(c.movedTo)), c.movedMark);
        }
    }

    // Kept where it is, beside the new server's own file.
    mark(path("ls.sqlite"), "second");
    libserver::SetUp kept = server("LSDB", "third.sqlite");
    kept.existing = Existing::keepOld;
    EXPECT_EQ(refusal(kept), "");
    EXPECT_EQ(markOf(path("ls.sqlite")), "second");
    EXPECT_EQ(markOf(path("third.sqlite")), "");
    tabracli::DataSourceInfo info;
    ASSERT_TRUE(tabracli::DataSources::find("LSDB", info));
    EXPECT_EQ(info.file, path("third.sqlite"));
}

// A server on a file of its own takes the smaller pages; one made on a
// file that holds tables already, with SQLite's default pages, keeps them,
// and its administrator logs on as on the other.
TEST_F(LibraryServerSetUp, ANewFileTakesSmallerPagesAndAFileThereKeepsItsOwn) {
    mark(path("there.sqlite"), "there");
    const long defaultSize = pageSizeOf(path("there.sqlite"));
    ASSERT_GT(defaultSize, 0);
    libserver::SetUp fresh = server("LSDB", "ls.sqlite");
    libserver::setUpLibraryServer(fresh);
    libserver::SetUp onOld = server("LSTWO", "there.sqlite");
    libserver::setUpLibraryServer(onOld);
    EXPECT_LT(pageSizeOf(path("ls.sqlite")), defaultSize);
    EXPECT_EQ(pageSizeOf(path("there.sqlite")), defaultSize);
    EXPECT_EQ(markOf(path("there.sqlite")), "there");
    const std::string password = libserver::encodeBase64("setup-test-pw");
    for (const char* alias : {"LSDB", "LSTWO"}) {
        SCOPED_TRACE(alias);
        SQLHDBC c = connect((std::string("DSN=") + alias + ";UID=editor;PWD=setup-test-pw").c_str());
        ASSERT_NE(c, nullptr) << lastDiag.message;
        SQLHSTMT s = stmt(c);
        Logon logon("EDITOR", password.c_str());
        EXPECT_EQ(logon.run(s), SQL_SUCCESS) << diagOf(nullptr, nullptr, s).message;
        EXPECT_EQ(logon.token().size(), 32u);
        SQLFreeHandle(SQL_HANDLE_STMT, s);
    }
}

TEST_F(LibraryServerSetUp, OneClientTreeKeepsTheLinesOfEveryServer) {
    const std::string config = path("client/config");
    std::filesystem::create_directories(config);
    {
        std::ofstream(config + "/vlokytsrvs.ini") << "KYTSERVER=ELSEWHERE;KYTSERVERREPTYPE=TABRA;KYTSCHEMA=VLOLS\n";
    }
    libserver::SetUp first = server("LSDB", "ls.sqlite", path("client"));
    libserver::setUpLibraryServer(first);
    libserver::SetUp second = server("LSTWO", "two.sqlite", path("client"));
    libserver::setUpLibraryServer(second);
    libserver::SetUp again = server("lsdb", "ls-new.sqlite", path("client"));
    again.existing = libserver::SetUp::Existing::keepOld;
    libserver::setUpLibraryServer(again);

    for (const char* key : {"KYTSERVER=ELSEWHERE;", "KYTSERVER=LSDB;", "KYTSERVER=LSTWO;"})
        EXPECT_EQ(linesBeginning(config + "/vlokytsrvs.ini", key), 1) << key;
    for (const char* key : {"LSDB=(", "LSTWO=("}) EXPECT_EQ(linesBeginning(config + "/vlokytenv.ini", key), 1) << key;
    struct stat info {};
    ASSERT_EQ(::stat((config + "/vlokytenv.ini").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(fileText(path("client/lugmt/vloluenv.properties")), "LUCFGDIR=" + config + "\n");
}

}  // namespace
