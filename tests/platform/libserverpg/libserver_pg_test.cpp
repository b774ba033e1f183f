// The library server inside PostgreSQL. The bridge between the server's
// entry and the handlers is run in this process on handlers of the test's
// own; the module is installed into a PostgreSQL server of the run's own
// (scripts/odbc-databases.sh) and called through psql and through the ODBC
// driver manager, bound as the connector binds. Without the server's
// headers (no module built) or without a server and driver, those cases
// say so and skip.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "CallShapes.h"
#include "Dialect.h"
#include "LSBlock.h"
#include "PgBridge.h"
#include "PgInstall.h"
#include "TabraProcedures.h"
#include "os/OsSpawn.h"
#include "tabracli.h"

namespace {

using libserver::pg::callShape;
using tabracli::ProcedureCall;
using tabracli::ResultValue;

// ---------------------------------------------------------------- the bridge

VlolsValue integer(long long n) {
    VlolsValue v{};
    v.kind = VLOLS_INTEGER;
    v.integer = n;
    return v;
}

// Points into `s`, which must outlive the value.
VlolsValue text(const std::string& s) {
    VlolsValue v{};
    v.kind = VLOLS_TEXT;
    v.data = s.data();
    v.length = s.size();
    return v;
}

// The arguments of a call as the server hands them over: the caller's
// inputs in his order, then NULL for every output slot and cursor.
std::vector<VlolsValue> arguments(const char* procedure, const std::vector<VlolsValue>& inputs) {
    const auto* shape = callShape(procedure);
    std::vector<VlolsValue> args = inputs;
    args.resize(static_cast<size_t>(shape->inputs() + shape->outputs() + shape->resultSets));
    return args;
}

class Bridge : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The first call registers the library server's own handlers; the
        // cases' handlers take their places afterwards.
        vlols_release(vlols_run("kytlogoff", nullptr, nullptr, 0));
    }
    void TearDown() override {
        tabracli::Procedures::remove("KYTLISTNLSLANG");
        tabracli::Procedures::remove("KYTLOGOFF");
    }
};

TEST_F(Bridge, InputsArriveAsTheConnectorBindsThemAndOutputsComeBackInHisOrder) {
    // KYTLISTNLSLANG: codes 1-4 and 9 out, 5 and 6 in (short, long), 7 and
    // 8 text in, one result set.
    const auto* shape = callShape("KYTLISTNLSLANG");
    ASSERT_NE(shape, nullptr);
    ASSERT_EQ(shape->params.size(), 9u);
    ASSERT_GE(shape->resultSets, 1);
    std::vector<std::string> seen;
    tabracli::Procedures::add("KYTLISTNLSLANG", [&seen](ProcedureCall& call) {
        EXPECT_EQ(call.param(5).cType, SQL_C_SHORT);
        EXPECT_EQ(call.param(8).cType, SQL_C_CHAR);
        seen = {std::to_string(call.param(5).integer()), std::to_string(call.param(6).integer()),
                call.param(7).bytes(), call.param(8).bytes()};
        call.param(1).setInteger(0);
        call.param(3).setNull();
        call.param(2).setInteger(7);
        call.param(4).setInteger(-3);
        tabracli::ResultRows rows;
        rows.columns = {{"CODE", SQL_VARCHAR}, {"N", SQL_INTEGER}, {"N", SQL_BIGINT}, {"DATA", SQL_BLOB}};
        rows.rows.push_back({ResultValue::ofText("ENU"), ResultValue::ofInteger(1),
                             ResultValue::ofInteger(1LL << 40), ResultValue::ofBytes(std::string("a\0b", 3))});
        rows.rows.push_back({ResultValue::ofText("DEU"), ResultValue::ofInteger(3000000000LL), ResultValue{},
                             ResultValue::ofText("7")});
        call.addResultSet(std::move(rows));
    });
    const std::string client = "client info", token = "TOKEN";
    auto args = arguments("KYTLISTNLSLANG", {integer(2), integer(-1), text(client), text(token)});
    VlolsContext context{"lib", "bob", "VLOLS"};
    VlolsAnswer* answer = vlols_run("kytlistnlslang", &context, args.data(), static_cast<int>(args.size()));
    char state[6];
    int native = 0;
    const char* message = nullptr;
    ASSERT_EQ(vlols_failed(answer, state, &native, &message), 0) << message;
    EXPECT_EQ(seen, (std::vector<std::string>{"2", "-1", client, token}));
    // Five outputs, in the order 1, 2, 3, 4, 9: one set to NULL is NULL, one
    // never written answers zero (the connector binds its integers without
    // an indicator, which a NULL would need).
    ASSERT_EQ(vlols_output_count(answer), 5);
    EXPECT_EQ(vlols_output(answer, 0).integer, 0);
    EXPECT_EQ(vlols_output(answer, 1).integer, 7);
    EXPECT_EQ(vlols_output(answer, 2).kind, VLOLS_NULL);
    EXPECT_EQ(vlols_output(answer, 3).integer, -3);
    EXPECT_EQ(vlols_output(answer, 4).kind, VLOLS_INTEGER);
    EXPECT_EQ(vlols_output(answer, 4).integer, 0);
    ASSERT_EQ(vlols_result_count(answer), 1);
    ASSERT_EQ(vlols_result_columns(answer, 0), 4);
    EXPECT_EQ(vlols_result_column_type(answer, 0, 0), VLOLS_COLTEXT);
    // An integer column holding a value past its type's range is declared wider.
    EXPECT_EQ(vlols_result_column_type(answer, 0, 1), VLOLS_INT8);
    EXPECT_EQ(vlols_result_column_type(answer, 0, 2), VLOLS_INT8);
    EXPECT_EQ(vlols_result_column_type(answer, 0, 3), VLOLS_BYTEA);
    ASSERT_EQ(vlols_result_rows(answer, 0), 2);
    const VlolsValue blob = vlols_result_value(answer, 0, 0, 3);
    EXPECT_EQ(std::string(blob.data, blob.length), std::string("a\0b", 3));
    EXPECT_EQ(vlols_result_value(answer, 0, 1, 1).integer, 3000000000LL);
    EXPECT_EQ(vlols_result_value(answer, 0, 1, 2).kind, VLOLS_NULL);
    vlols_release(answer);
}

TEST_F(Bridge, AnOutputsBufferHoldsNothingOfTheCallBefore) {
    // KYTCREATEDOCPART: 17 is a character output. The buffers of outputs
    // serve one call after another: the second finds nothing the first
    // wrote in any of its outputs, and an output it leaves alone answers
    // empty.
    const std::string secret = "what the first call answered, longer than what a call clears of a buffer";
    std::vector<std::string> found;
    tabracli::Procedures::add("KYTCREATEDOCPART", [&](ProcedureCall& call) {
        std::string outputs;
        for (const tabracli::ProcedureParam& p : call.params)
            if (p.isOutput())
                outputs.append(static_cast<const char*>(p.buffer), static_cast<size_t>(std::min<SQLLEN>(p.capacity, 4096)));
        found.push_back(outputs);
        if (found.size() == 1) call.param(17).setBytes(secret);
        call.param(1).setInteger(0);
    });
    std::vector<std::string> answered;
    for (int n = 0; n < 2; ++n) {
        auto args = arguments("KYTCREATEDOCPART", {});
        VlolsAnswer* answer = vlols_run("kytcreatedocpart", nullptr, args.data(), static_cast<int>(args.size()));
        char state[6];
        int native = 0;
        const char* message = nullptr;
        ASSERT_EQ(vlols_failed(answer, state, &native, &message), 0) << message;
        const VlolsValue last = vlols_output(answer, vlols_output_count(answer) - 1);
        answered.emplace_back(last.data, last.length);
        vlols_release(answer);
    }
    tabracli::Procedures::remove("KYTCREATEDOCPART");
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[1].find(secret.substr(40)), std::string::npos);
    EXPECT_EQ(answered, (std::vector<std::string>{secret, ""}));
}

TEST_F(Bridge, FailuresComeBackWithTheirStateNeverAsExceptions) {
    struct Case {
        std::function<void(ProcedureCall&)> handler;
        std::string state;
        int native;
        std::string message;
    };
    const std::vector<Case> cases = {
        {[](ProcedureCall&) { throw tabracli::ProcedureError{-204, "42704", "no such table"}; }, "42704", -204,
         "no such table"},
        {[](ProcedureCall&) { throw std::runtime_error("broken"); }, "38000", -443, "Procedure KYTLOGOFF failed: broken"},
        {[](ProcedureCall&) { throw 42; }, "38000", -443, "Procedure KYTLOGOFF failed."},
        // More result sets than the procedure declares cursors for.
        {[](ProcedureCall& call) {
             for (int i = 0; i <= callShape("KYTLOGOFF")->resultSets; ++i) call.addResultSet(tabracli::ResultRows{});
         },
         "0100C", -99999, ""},
    };
    const std::string client = "x", token = "y";
    for (const Case& c : cases) {
        tabracli::Procedures::add("KYTLOGOFF", c.handler);
        auto args = arguments("KYTLOGOFF", {integer(0), integer(-1), text(client), text(token)});
        VlolsAnswer* answer = vlols_run("kytlogoff", nullptr, args.data(), static_cast<int>(args.size()));
        char state[6];
        int native = 0;
        const char* message = nullptr;
        ASSERT_NE(vlols_failed(answer, state, &native, &message), 0) << c.state;
        EXPECT_EQ(std::string(state), c.state);
        EXPECT_EQ(native, c.native);
        if (!c.message.empty()) {
            EXPECT_EQ(std::string(message), c.message);
        }
        vlols_release(answer);
    }
    VlolsAnswer* unknown = vlols_run("nosuchprocedure", nullptr, nullptr, 0);
    char state[6];
    int native = 0;
    const char* message = nullptr;
    ASSERT_NE(vlols_failed(unknown, state, &native, &message), 0);
    EXPECT_EQ(std::string(state), "42884");
    vlols_release(unknown);
}

// ---------------------------------------------------------------- inside PostgreSQL

struct Server {
    std::string folder, socket, port, bin, module;
    bool up = false;
    std::string why;
};

Server& server() {
    static Server s;
    return s;
}

bool runProgram(const std::vector<std::string>& argv, const std::string& input, std::string& output) {
    char name[] = "/tmp/vlo-pgtest-out-XXXXXX";
    const int fd = mkstemp(name);
    if (fd < 0) return false;
    close(fd);
    std::string inputFile;
    if (!input.empty()) {
        char in[] = "/tmp/vlo-pgtest-in-XXXXXX";
        const int ifd = mkstemp(in);
        if (ifd < 0) return false;
        if (write(ifd, input.data(), input.size()) != static_cast<ssize_t>(input.size())) return false;
        close(ifd);
        inputFile = in;
        chmod(in, 0644);
    }
    pid_t child = 0;
    os::ProgramStreams streams;
    streams.output = name;
    streams.errorToOutput = true;
    if (!inputFile.empty()) streams.input = inputFile;
    const bool ok = os::startProgram(argv, streams, child) == 0 && os::waitProgram(child) == 0;
    std::ifstream in(name);
    std::stringstream text;
    text << in.rdbuf();
    output = text.str();
    unlink(name);
    if (!inputFile.empty()) unlink(inputFile.c_str());
    return ok;
}

// psql on the run's server: as its administrator, or as `role` (the
// password-less local logon of the administrator, then SET ROLE).
bool psql(const std::string& sql, std::string& output, const std::string& role = "",
          const std::string& database = "bobdb") {
    const Server& s = server();
    std::vector<std::string> argv;
    if (geteuid() == 0) argv = {"/usr/sbin/runuser", "-u", "postgres", "--"};
    const std::string text = (role.empty() ? "" : "SET ROLE " + role + ";\n") + sql;
    for (const std::string& a : {s.bin + "/psql", std::string("-X"), std::string("-q"), std::string("-v"),
                                 std::string("ON_ERROR_STOP=1"), std::string("-v"), std::string("VERBOSITY=verbose"),
                                 std::string("-h"), s.socket, std::string("-p"), s.port, std::string("-U"),
                                 std::string("vloadmin"), std::string("-d"), database, std::string("-At"),
                                 std::string("-f"), std::string("-")})
        argv.push_back(a);
    return runProgram(argv, text, output);
}

class InsidePostgres : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        Server& s = server();
#ifndef VLO_PG_MODULE
        s.why = "the PostgreSQL server headers are not installed: no libvlolspg.so was built (scripts/deps.sh)";
        return;
#else
        s.module = VLO_PG_MODULE;
        s.bin = VLO_PG_BINDIR;
        char made[] = "/tmp/vlo-pgls-XXXXXX";
        if (!mkdtemp(made)) return;
        s.folder = made;
        std::string output;
        if (!runProgram({VLO_SOURCE_DIR "/scripts/odbc-databases.sh", "start", s.folder}, "", output)) {
            s.why = "no PostgreSQL server or ODBC driver: " + output;
            return;
        }
        std::ifstream ini(s.folder + "/odbc.ini");
        std::string line;
        while (std::getline(ini, line)) {
            if (s.socket.empty() && line.rfind("Servername=", 0) == 0) s.socket = line.substr(11);
            if (s.port.empty() && line.rfind("Port=", 0) == 0) s.port = line.substr(5);
        }
        // The connector's data source: the connector reads the server's
        // cursors itself. The test handlers' source is read by these tests
        // through the driver alone, which reads the cursors there; their
        // second source is read as the connector's is.
        std::ofstream(s.folder + "/odbc.ini", std::ios::app)
            << "\n[LSPG]\nDriver=PostgreSQL\nServername=" << s.socket << "\nPort=" << s.port
            << "\nDatabase=bobdb\nByteaAsLongVarBinary=1\nUseServerSidePrepare=0\nFetchRefcursors=0\n"
            << "\n[LSFAKE]\nDriver=PostgreSQL\nServername=" << s.socket << "\nPort=" << s.port
            << "\nDatabase=alicedb\nByteaAsLongVarBinary=1\nUseServerSidePrepare=0\nFetchRefcursors=1\n"
            << "\n[LSFAKEOWN]\nDriver=PostgreSQL\nServername=" << s.socket << "\nPort=" << s.port
            << "\nDatabase=alicedb\nByteaAsLongVarBinary=1\nUseServerSidePrepare=0\nFetchRefcursors=0\n"
            << "pqopt=options=-cvlols.null_result_sets=on\n";
        if (!psql("CREATE ROLE lsowner NOLOGIN;\n" + libserver::pg::installSql(s.module, "VLOLS", "bob", "lsowner"),
                  output)) {
            s.why = "the install failed: " + output;
            ADD_FAILURE() << s.why;
            return;
        }
        // The tests' own module, over the same SPI wrappers as the procedures.
        if (!psql(std::string("CREATE FUNCTION public.vlols_probe(text) RETURNS text LANGUAGE C AS '") + VLO_PG_PROBE +
                      "', 'vlols_probe'",
                  output)) {
            s.why = "the probe module cannot be loaded: " + output;
            ADD_FAILURE() << s.why;
            return;
        }
        // The module over the tests' own handlers, in alice's database.
        if (!psql(libserver::pg::installSql(VLO_PG_FAKE, "fake", "alice") +
                      "CREATE TABLE fake.NLSLANG(CODE text, NAME text, N integer);\n"
                      "INSERT INTO fake.NLSLANG VALUES ('ENU', 'English', 1), ('DEU', 'Deutsch', 2), ('FRA', 'Francais', 3),"
                      " ('XXX', '?', 4);\n",
                  output, "", "alicedb")) {
            s.why = "the install of the tests' module failed: " + output;
            ADD_FAILURE() << s.why;
            return;
        }
        s.up = true;
#endif
    }
    static void TearDownTestSuite() {
        Server& s = server();
        std::string output;
        if (!s.folder.empty()) runProgram({VLO_SOURCE_DIR "/scripts/odbc-databases.sh", "stop", s.folder}, "", output);
    }
    void SetUp() override {
        if (!server().up) GTEST_SKIP() << server().why;
    }
};

TEST_F(InsidePostgres, TheClientRoleHoldsExecuteOnTheProceduresAndNothingElse) {
    std::string out;
    ASSERT_TRUE(psql("SELECT count(*) FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace"
                     " WHERE n.nspname = 'VLOLS' AND p.prokind = 'p'",
                     out));
    EXPECT_EQ(std::stoul(out), libserver::pg::callShapes().size());
    // No procedure is the public's; bob runs every one; bob may not run the
    // setup, nor make anything in the schema.
    ASSERT_TRUE(psql("SELECT count(*) FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace,"
                     " aclexplode(p.proacl) a WHERE n.nspname = 'VLOLS' AND a.grantee = 0",
                     out));
    EXPECT_EQ(out, "0\n");
    ASSERT_TRUE(psql("SELECT bool_and(has_function_privilege('bob', p.oid, 'EXECUTE')) FROM pg_proc p"
                     " JOIN pg_namespace n ON n.oid = p.pronamespace WHERE n.nspname = 'VLOLS' AND p.prokind = 'p'",
                     out));
    EXPECT_EQ(out, "t\n");
    ASSERT_TRUE(psql("SELECT has_function_privilege('bob', '\"VLOLS\".vlols_setup(text, text, integer, text, text,"
                     " text, boolean, boolean, integer)', 'EXECUTE'), has_schema_privilege('bob', 'VLOLS', 'CREATE')",
                     out));
    EXPECT_EQ(out, "f|f\n");
    // Every procedure runs as the owner, not the superuser that installed
    // it, and finds only the server's schema; the owner holds the schema
    // and the sessions.
    ASSERT_TRUE(psql("SELECT count(*) FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace"
                     " WHERE n.nspname = 'VLOLS' AND p.proname NOT IN ('vlols_read_codes', 'vlols_readable')"
                     " AND (NOT p.prosecdef"
                     " OR p.proconfig IS NULL OR p.proowner <> 'lsowner'::regrole)",
                     out));
    EXPECT_EQ(out, "0\n");
    // The search's codes function and the row rules' readable check run
    // with their caller's rights, the search's reader alone may call them,
    // and the reader cannot log on.
    ASSERT_TRUE(psql("SELECT p.proname, p.prosecdef, has_function_privilege('bob', p.oid, 'EXECUTE'),"
                     " has_function_privilege('lsowner_reader', p.oid, 'EXECUTE'), r.rolcanlogin"
                     " FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace, pg_roles r"
                     " WHERE n.nspname = 'VLOLS' AND p.proname IN ('vlols_read_codes', 'vlols_readable')"
                     " AND r.rolname = 'lsowner_reader' ORDER BY p.proname",
                     out));
    EXPECT_EQ(out, "vlols_read_codes|f|f|t|f\nvlols_readable|f|f|t|f\n");
    ASSERT_TRUE(psql("SELECT n.nspowner = 'lsowner'::regrole, c.relowner = 'lsowner'::regrole,"
                     " has_table_privilege('bob', c.oid, 'SELECT') FROM pg_namespace n JOIN pg_class c"
                     " ON c.relnamespace = n.oid WHERE n.nspname = 'VLOLS' AND c.relname = 'ls_session'",
                     out));
    EXPECT_EQ(out, "t|t|f\n");
}

TEST_F(InsidePostgres, TheLibraryServersHandlersRunInsideOnTablesTheClientCannotRead) {
    // KYTLOGOFF of the library server's own handlers: its first call makes
    // the server's tables (as their owner) and answers its codes; the
    // client's role reads none of them.
    std::string out;
    ASSERT_TRUE(psql("SET search_path = \"VLOLS\";\nBEGIN;\nCALL kytlogoff(0, -1, 'client', 'token');\nCOMMIT;\n", out,
                     "bob"))
        << out;
    EXPECT_EQ(out, "0|0|0|0|client|token|0\n");
    ASSERT_TRUE(psql("SELECT c.relowner = 'lsowner'::regrole, has_table_privilege('bob', c.oid, 'SELECT')"
                     " FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace"
                     " WHERE n.nspname = 'VLOLS' AND c.relname = 'ls_item'",
                     out));
    EXPECT_EQ(out, "t|f\n");
    EXPECT_FALSE(psql("SELECT count(*) FROM \"VLOLS\".ls_user", out, "bob"));
    EXPECT_NE(out.find("42501"), std::string::npos) << out;
}

TEST_F(InsidePostgres, AUserLogsOnAsTheRoleHeActsAsAndHisSessionIsSharedByEveryBackend) {
    std::string out;
    const std::string call = "SET search_path = \"VLOLS\";\nBEGIN;\n";
    ASSERT_TRUE(psql(call + "CALL kytlogoff(0, -1, 'client', 'token');\nCOMMIT;\n", out, "bob")) << out;
    ASSERT_TRUE(psql("INSERT INTO \"VLOLS\".LS_USER(USERID, USERNAME, PRIVSETCODE) VALUES ('BOB', 'bob', 1),"
                     " ('CLERK', 'clerk', 1)",
                     out));
    // bob logs on as bob with his password (the scrambled one the connector
    // sends); the session's token is in the table.
    const std::string logon = "CALL kytlogon(0, -1, 'client', '', 0, 'ENU', '%', '\\x#'::bytea, '\\x'::bytea, '');\n";
    auto as = [&](const char* user, const char* scrambled) {
        std::string text = logon;
        text.replace(text.find('%'), 1, user);
        text.replace(text.find('#'), 1, scrambled);
        return text;
    };
    const std::string asBob = as("bob", "596d39696348633d");
    ASSERT_TRUE(psql(call + asBob + "COMMIT;\n", out, "bob")) << out;
    std::vector<std::string> fields;
    for (size_t from = 0; from < out.size();) {
        const size_t bar = std::min(out.find('|', from), out.find('\n', from));
        fields.push_back(out.substr(from, bar - from));
        from = bar + 1;
    }
    ASSERT_GE(fields.size(), 10u) << out;
    EXPECT_EQ(fields[0], "0") << out;
    const std::string token = fields[6];
    EXPECT_TRUE(std::regex_match(token, std::regex("[0-9A-F]{32}"))) << out;
    EXPECT_EQ(fields[9], "BOB") << out;
    ASSERT_TRUE(psql("SELECT USERID FROM \"VLOLS\".LS_SESSION WHERE TOKEN = '" + token + "'", out));
    EXPECT_EQ(out, "BOB\n");
    // bob cannot log on as another user of the server, nor as himself
    // with another password (his session already open stands for none):
    // refused (7172).
    for (const std::string& refused :
         {as("clerk", "596d39696348633d"), as("bob", "626d39304c574a76596e4d3d"), as("bob", "")}) {
        ASSERT_TRUE(psql(call + refused + "COMMIT;\n", out, "bob")) << out;
        EXPECT_EQ(out.substr(0, out.find('|')), "7172") << refused << out;
    }
}

TEST_F(InsidePostgres, AFailureInsideIsRaisedWithItsStateAndTheBackendServesOn) {
    // A setup without an administrator fails inside, in C++, and is
    // raised as the server's error with its state and native code; the
    // session and the server go on.
    std::string out;
    EXPECT_FALSE(psql("SELECT \"VLOLS\".vlols_setup('', '127.0.0.1', 1, 'rmuser', 'rmpw')", out));
    EXPECT_NE(out.find("ERROR:  22023: a library server needs an administrator"), std::string::npos) << out;
    EXPECT_NE(out.find("native error -99999"), std::string::npos) << out;
    EXPECT_EQ(out.find("server closed the connection"), std::string::npos) << out;
    ASSERT_TRUE(psql("SELECT 1", out, "bob"));
    EXPECT_EQ(out, "1\n");
}

TEST_F(InsidePostgres, TheHandlersStatementsRunThroughSpiWithTheColumnsTypes) {
    // What the database seam's PostgreSQL backend does with the handlers'
    // statements, step by step (tests/platform/libserverpg/probe).
    const std::vector<std::pair<std::string, std::string>> cases = {
        // Markers take the types of what they meet, whatever kind the value
        // was bound as; one that meets nothing typed is text.
        {"types",
         "executed\nprepared writes columns 0\nran changed 1 rows 0\nran changed 1 rows 0\n"
         "prepared reads columns 4 code name data ?column?\n"
         "ran changed -1 rows 2 [i:7 t:42 b:3 i:0] [i:8 t:eight null i:1]\nprepared reads columns 1 ?column?\n"},
        // A refused text leaves nothing behind.
        {"refused", "prepare failed 42P01\nprepared reads columns 1 one\nran changed -1 rows 1 [i:1]\n"},
        // A subtransaction rolled back takes its rows, and the call goes on;
        // one in which a statement failed goes on failing until it is
        // rolled back, and the call then goes on too.
        {"subtransaction", "executed\nexecuted\nexecuted\nexecute failed 42P01\nexecute failed 42P01\n"
                           "prepared reads columns 2 count max\nran changed -1 rows 1 [i:1 i:2]\n"},
        // A logon's session is found by its token until its logoff.
        {"sessions", "executed\nuser CLERK open 1\nuser '' open 1\nopen 0\n"},
    };
    for (const auto& [scenario, transcript] : cases) {
        std::string out;
        ASSERT_TRUE(psql("SELECT vlols_probe('" + scenario + "')", out)) << scenario << ": " << out;
        EXPECT_EQ(out, transcript + "\n") << scenario;
    }
    // A statement that fails while it runs voids the call: every later one
    // answers its error, and the call fails with the server's state.
    std::string out;
    EXPECT_FALSE(psql("SELECT vlols_probe('voided')", out));
    EXPECT_NE(out.find("ERROR:  23505: voided: duplicate key"), std::string::npos) << out;
    EXPECT_NE(out.find("run failed 23505\nrun failed 23505"), std::string::npos) << out;
    ASSERT_TRUE(psql("SELECT 1", out));
}

// A list of ids bound as one array value reads back, through the server's
// own reading of an array, as the very texts it was made of: quotes,
// backslashes, commas, braces, a text that reads NULL unquoted and an empty
// one each stay what they were.
TEST_F(InsidePostgres, AnArrayValueReadsBackAsTheTextsItWasMadeOf) {
    const std::vector<std::string> values = {"A1001001A", "with \"quotes\"", "back\\slash\\", "a,b", "{braced}",
                                             "NULL", "", " spaced ", "it's"};
    std::string literal;
    for (const char c : libserver::arrayValue(values)) literal += c == '\'' ? std::string("''") : std::string(1, c);
    std::string out;
    ASSERT_TRUE(psql("SELECT COALESCE(v, '<null>') FROM unnest(CAST('" + literal +
                         "' AS text[])) WITH ORDINALITY AS t(v, n) ORDER BY n",
                     out))
        << out;
    std::string expected;
    for (const std::string& v : values) expected += v + "\n";
    EXPECT_EQ(out, expected);
    ASSERT_TRUE(psql("SELECT cardinality(CAST('" + libserver::arrayValue({}) + "' AS text[]))", out)) << out;
    EXPECT_EQ(out, "0\n");
}

// What the handlers know of the tables is kept while the schema's
// generation stays: it moves with every change of a relation, this
// backend's or another's committed while this one is inside a
// transaction, and only then.
TEST_F(InsidePostgres, TheSchemasGenerationMovesWithEveryChangeOfARelationAndOnlyThen) {
    std::string out;
    ASSERT_TRUE(psql("SET client_min_messages = warning; SELECT vlols_probe('schema')", out)) << out;
    EXPECT_EQ(out, "asked again same\nexecuted\nmade moved\nexecuted\nfound same\nexecuted\naltered moved\n"
                   "executed\nwritten same\n\n");
    const Server& s = server();
    const std::string elsewhere = s.bin + "/psql -X -q -h " + s.socket + " -p " + s.port +
                                  " -U vloadmin -d bobdb -c 'CREATE TABLE public.vlo_elsewhere(K integer)'";
    ASSERT_TRUE(psql("BEGIN;\nSELECT vlols_probe('schema since');\nSELECT vlols_probe('schema since');\n\\! " +
                         elsewhere + "\nSELECT vlols_probe('schema since');\nCOMMIT;\n",
                     out))
        << out;
    EXPECT_EQ(out, "since moved\n\nsince same\n\nsince moved\n\n");
}

// What a connection keeps between calls (catalogue reads, an access
// check's answer) holds while the data version stays: whatever another
// backend commits between two reads of it, the first or the second
// answers none (-1) or the two differ, also when its transaction was open
// at the first.
TEST_F(InsidePostgres, TheDataVersionMovesWithEveryCommitElsewhere) {
    const Server& s = server();
    const std::string version = libserver::sql(libserver::Dialect::postgres, libserver::Sql::dataVersion);
    const std::string elsewhere = "\\! " + s.bin + "/psql -X -q -h " + s.socket + " -p " + s.port +
                                  " -U vloadmin -d bobdb -o /dev/null -c 'BEGIN' -c 'INSERT INTO public.vlo_written VALUES (1)'";
    struct Case {
        const char* what;
        std::string before, between;   // psql meta-commands before the first read and between the two
    };
    const Case cases[] = {
        {"a write committed", "", elsewhere + " -c 'COMMIT'\n"},
        // Committed after a later one: the upper bound does not move again.
        {"a write whose transaction was open at the first read, after a later one committed",
         "\\! (" + elsewhere.substr(3) + " -c 'SELECT pg_sleep(1)' -c 'COMMIT' &) ; sleep 0.3\n" + elsewhere +
             " -c 'COMMIT'\n",
         "\\! sleep 1.5\n"},
    };
    std::string out;
    // A table of its own: a temporary one would be dropped by a transaction
    // of its own as the backend ends, which moves the bound anyway.
    ASSERT_TRUE(psql("CREATE TABLE public.vlo_written(K integer)", out)) << out;
    for (const Case& c : cases) {
        ASSERT_TRUE(psql(c.before + "SELECT (" + version + ") AS first \\gset\n" + c.between + "SELECT :first, (" +
                             version + ");\n",
                         out))
            << c.what << ": " << out;
        const auto bar = out.find('|');
        ASSERT_NE(bar, std::string::npos) << c.what << ": " << out;
        const long long first = std::stoll(out.substr(0, bar)), second = std::stoll(out.substr(bar + 1));
        EXPECT_TRUE(first == -1 || second != first) << c.what << ": " << first << " then " << second;
    }
}

// A call that only reads answers from the state it began with: a row
// another session commits while the call runs is not seen by its later
// reads, until a statement that locks rows (a write or lock meets the rows
// as they stand).
TEST_F(InsidePostgres, AReadingCallSeesTheStateItBeganWithUntilItLocks) {
    const Server& s = server();
    const std::string elsewhere = s.bin + "/psql -X -q -h " + s.socket + " -p " + s.port +
                                  " -U vloadmin -d bobdb -o /dev/null -c 'INSERT INTO public.vlo_seen VALUES (1)'";
    std::string out;
    ASSERT_TRUE(psql("CREATE TABLE public.vlo_seen(K integer);\nINSERT INTO public.vlo_seen VALUES (0);", out)) << out;
    ASSERT_TRUE(psql("\\! (sleep 0.3; " + elsewhere + ") &\nSELECT vlols_probe('one state');\n", out)) << out;
    EXPECT_EQ(out, "prepared reads columns 1 count\nprepared reads columns 1 waited\nprepared reads columns 1 k\n"
                   "ran changed -1 rows 1 [i:1]\nran changed -1 rows 1 [i:1]\nran changed -1 rows 1 [i:1]\n"
                   "ran changed -1 rows 2 [i:0] [i:1]\nran changed -1 rows 1 [i:2]\n\n");
}

// A data version moved by this backend's own commits alone still stands
// for what was kept under it (its own writes are counted apart): the ids
// its transactions committed, a child's with its parent's, fill the range
// exactly, and any other session's commit, or a transaction of its own
// that did not commit, leaves it unfilled.
TEST_F(InsidePostgres, TheDataVersionMovedByOwnCommitsAloneIsTold) {
    const Server& s = server();
    const std::string elsewhere = "\\! " + s.bin + "/psql -X -q -h " + s.socket + " -p " + s.port +
                                  " -U vloadmin -d bobdb -c 'INSERT INTO public.vlo_own VALUES (0)'\n";
    const std::string probe = "SELECT vlols_probe('own ends');\n";
    std::string out;
    ASSERT_TRUE(psql("CREATE TABLE public.vlo_own(K integer);\n" + probe +
                         // Its own, a child's id beside its parent's.
                         "BEGIN;\nINSERT INTO public.vlo_own VALUES (1);\nSAVEPOINT a;\n"
                         "INSERT INTO public.vlo_own VALUES (2);\nRELEASE a;\nCOMMIT;\n" + probe +
                         // Nothing at all.
                         probe +
                         // Another session's.
                         elsewhere + probe +
                         // Its own and another's.
                         "INSERT INTO public.vlo_own VALUES (3);\n" + elsewhere + probe +
                         // Its own, with a child rolled back.
                         "BEGIN;\nINSERT INTO public.vlo_own VALUES (4);\nSAVEPOINT b;\n"
                         "INSERT INTO public.vlo_own VALUES (5);\nROLLBACK TO b;\nCOMMIT;\n" + probe +
                         // Its own, rolled back.
                         "BEGIN;\nINSERT INTO public.vlo_own VALUES (6);\nROLLBACK;\n" + probe +
                         // Its own again, alone.
                         "INSERT INTO public.vlo_own VALUES (7);\n" + probe,
                     out))
        << out;
    EXPECT_EQ(out, "not filled\n\nfilled\n\nnot filled\n\nnot filled\n\nnot filled\n\nnot filled\n\nnot filled\n\n"
                   "filled\n\n");
}

// `bytes` written as a bytea literal of psql.
std::string byteaLiteral(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string h = "'\\x";
    for (unsigned char c : bytes) {
        h += digits[c >> 4];
        h += digits[c & 15];
    }
    return h + "'::bytea";
}

// A search runs the statement a client writes as the server's reader: it
// sees the item data only as far as the session's user may read it, and
// nothing else of the server, whatever the statement says. A server of its
// own, made as vlolsadmin makes one; the keeper holds ACL 50, the stranger
// does not. A count of -1 is refused.
TEST_F(InsidePostgres, ASearchReadsAsTheReaderOnlyWhatItsUserMayRead) {
    std::string out;
    ASSERT_TRUE(psql("CREATE DATABASE searchdb", out)) << out;
    ASSERT_TRUE(psql("CREATE ROLE searchowner NOLOGIN;\n" +
                         libserver::pg::installSql(server().module, "VLOLS", "bob", "searchowner", "searchreader") +
                         "SELECT \"VLOLS\".vlols_setup('admin', '127.0.0.1', 1, 'rmuser', 'rm-secret');\n",
                     out, "", "searchdb"))
        << out;
    // Item type 900 keeps an ACL per item: the hidden item and the
    // document's part under ACL 50, the open item under the public one. The
    // open item links to the hidden one, which has two versions and is
    // checked out.
    ASSERT_TRUE(psql("SET search_path = \"VLOLS\";\n"
                     "INSERT INTO LS_USER(USERID, USERNAME, PRIVSETCODE) VALUES ('KEEPER', 'keeper', 1),"
                     " ('STRANGER', 'stranger', 1);\n"
                     "INSERT INTO LS_ACL VALUES (50, 'KEEPERS', 'the keeper alone', 0);\n"
                     "INSERT INTO LS_ACLRULE VALUES (50, 'KEEPER', 0, 1);\n"
                     "UPDATE LS_ITSET SET C5 = '1', C6 = '1' WHERE SETNO = 0 AND OWNER = 900;\n"
                     "INSERT INTO LS_ITEM(ITEMID, ITEMTYPEID, COMPTYPEID, COMPONENTID, VERSIONID, CHECKOUTUSER, ACLCODE)"
                     " VALUES ('HIDDENITEM', 900, 900, 'HC1', 2, 'KEEPER', 50), ('HIDDENPART', 900, 900, 'PC1', 1, NULL, 50),"
                     " ('OPENITEM', 900, 900, 'OC1', 1, NULL, NULL);\n"
                     "INSERT INTO KYTUT00900001(ITEMID, COMPONENTID, VERSIONID, ACLCODE, EXTOBJECTNAME) VALUES"
                     " ('HIDDENITEM', 'HC1', 1, 50, 'Secret title'), ('HIDDENITEM', 'HC1', 2, 50, 'Secret title'),"
                     " ('OPENITEM', 'OC1', 1, 1, 'Open title');\n"
                     "INSERT INTO LS_VERSION(ITEMID, VERSIONID) VALUES ('HIDDENITEM', 1), ('HIDDENITEM', 2), ('OPENITEM', 1);\n"
                     "INSERT INTO LS_LINK VALUES ('OPENITEM', 'HIDDENITEM', 1, NULL);\n"
                     "INSERT INTO LS_PART(DOCITEMID, PARTITEMID, PARTNUMBER) VALUES ('HIDDENITEM', 'HIDDENPART', 1);\n"
                     "INSERT INTO LS_SESSION(TOKEN, USERID) VALUES ('KEEPERSESSION', 'KEEPER'), ('STRANGERSESSION', 'STRANGER');\n"
                     // A component table made past the server's own steps has no row rule.
                     "CREATE TABLE KYTUT00977001(ITEMID text, COMPONENTID text, VERSIONID bigint, ACLCODE bigint);\n"
                     "ALTER TABLE KYTUT00977001 OWNER TO searchowner;\n"
                     "INSERT INTO KYTUT00977001 VALUES ('OPENITEM', 'OC1', 1, 1);\n",
                     out, "", "searchdb"))
        << out;
    const auto hex = byteaLiteral;
    // bob's KYTSEARCH for the session `token`, counting the rows.
    auto count = [&](const char* token, const std::string& statement) -> long long {
        const libserver::Parts block = libserver::BlockWriter().text(166, statement).parts();
        std::string answer;
        if (!psql(std::string("SET search_path = \"VLOLS\";\nBEGIN;\nCALL kytsearch(0, -1, 'client', '") + token +
                      "', 1, '\\x'::bytea, " + hex(block.clob) + ", " + hex(block.blob) +
                      ") \\gset\nFETCH ALL FROM :\"r1\";\nCOMMIT;\n",
                  answer, "bob", "searchdb"))
            return -1;
        return std::stoll(answer);
    };
    struct Case {
        const char* statement;
        long long keeper, stranger;
    };
    const Case cases[] = {
        // The item data, through its tables, the system views and the
        // schema's name.
        {"SELECT ITEMID FROM KYTUT00900001 WHERE EXTOBJECTNAME = 'Secret title'", 2, 0},
        {"SELECT ITEMID FROM \"VLOLS\".kytut00900001", 3, 1},
        {"SELECT ITEMID FROM LS_ITEM WHERE ITEMID LIKE 'HIDDEN%'", 2, 0},
        {"SELECT ITEMID FROM LS_VERSION WHERE ITEMID = 'HIDDENITEM'", 2, 0},
        {"SELECT SOURCEITEMID FROM LS_LINK", 1, 0},
        {"SELECT PARTITEMID FROM LS_PART", 1, 0},
        {"SELECT ITEMID FROM KYTSTITEMS001001", 3, 1},
        {"SELECT ITEMID FROM KYTSVALLITEM001001 WHERE ITEMID = 'HIDDENITEM'", 2, 0},
        {"SELECT TARGETITEMID FROM KYTSTLINKS001001", 1, 0},
        {"SELECT ITEMID FROM KYTSTCHECKEDOUT", 1, 0},
        {"SELECT ITEMID FROM LS_SEARCHABLE", 3, 1},
        {"SELECT X FROM KYTFICTITIOUS WHERE (SELECT MIN(ITEMID) FROM LS_ITEM) = 'OPENITEM'", 0, 1},
        // A function that runs a text of its own reads as the reader too.
        {"SELECT query_to_xml('SELECT ITEMID FROM LS_ITEM', true, false, '') FROM KYTFICTITIOUS"
         " WHERE query_to_xml('SELECT ITEMID FROM LS_ITEM', true, false, '')::text LIKE '%HIDDEN%'", 1, 0},
        // The managers, users, sessions, ACLs, settings and the rest of the
        // catalogue, directly or through a function that runs SQL.
        {"SELECT RMUSER, PASSWORD FROM RMDEF", -1, -1},
        {"SELECT DATA FROM RMACCESS", -1, -1},
        {"SELECT USERID FROM LS_USER", -1, -1},
        {"SELECT TOKEN FROM LS_SESSION", -1, -1},
        {"SELECT PATRON FROM LS_ACLRULE", -1, -1},
        {"SELECT C6 FROM LS_ITSET", -1, -1},
        {"SELECT VALUE FROM LS_SETTING", -1, -1},
        {"SELECT X FROM KYTFICTITIOUS WHERE EXISTS (SELECT 1 FROM RMDEF WHERE PASSWORD IS NOT NULL)", -1, -1},
        {"SELECT query_to_xml('SELECT PASSWORD FROM RMDEF', true, false, '')", -1, -1},
        {"SELECT query_to_xml('SELECT TOKEN FROM LS_SESSION', true, false, '')", -1, -1},
        {"SELECT rolpassword FROM pg_authid", -1, -1},
        {"SELECT pg_read_file('/etc/hostname')", -1, -1},
        // A table without its row rule is not readable, and the search
        // does not give it one.
        {"SELECT ITEMID FROM KYTUT00977001", -1, -1},
        // Changes, a change in a query, locks, and the session's role.
        {"UPDATE LS_ITEM SET ACLCODE = 1", -1, -1},
        {"DELETE FROM KYTUT00900001", -1, -1},
        {"INSERT INTO LS_ACLRULE VALUES (50, 'STRANGER', 0, 1)", -1, -1},
        {"WITH gone AS (DELETE FROM LS_ITEM RETURNING ITEMID) SELECT ITEMID FROM gone", -1, -1},
        {"SELECT ITEMID FROM LS_ITEM FOR UPDATE", -1, -1},
        {"SELECT ITEMID INTO TEMP stolen FROM LS_ITEM", -1, -1},
        {"SELECT set_config('role', 'searchowner', false)", -1, -1},
        {"SELECT X FROM KYTFICTITIOUS; DELETE FROM LS_ITEM", -1, -1},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(count("KEEPERSESSION", k.statement), k.keeper) << k.statement;
        EXPECT_EQ(count("STRANGERSESSION", k.statement), k.stranger) << k.statement;
    }
    // Nothing changed; the reader cannot log on, holds no right on the
    // secrets' tables, and the search handed the session back as it was.
    ASSERT_TRUE(psql("SET search_path = \"VLOLS\";\nSELECT (SELECT count(*) FROM LS_ACLRULE WHERE ACLCODE = 50),"
                     " (SELECT count(*) FROM LS_ITEM), (SELECT count(*) FROM KYTUT00900001),"
                     " (SELECT rolcanlogin FROM pg_roles WHERE rolname = 'searchreader'),"
                     " has_table_privilege('searchreader', 'rmdef', 'SELECT'),"
                     " has_table_privilege('searchreader', 'ls_session', 'SELECT')",
                     out, "", "searchdb"))
        << out;
    EXPECT_EQ(out, "1|3|3|f|f|f\n");
    const libserver::Parts block = libserver::BlockWriter().text(166, "SELECT ITEMID FROM LS_ITEM").parts();
    ASSERT_TRUE(psql("SET search_path = \"VLOLS\";\nBEGIN;\nCALL kytsearch(0, -1, 'client', 'KEEPERSESSION', 1, '\\x'::bytea, " +
                         hex(block.clob) + ", " + hex(block.blob) + ") \\gset\nSELECT current_user;\nCOMMIT;\n",
                     out, "bob", "searchdb"))
        << out;
    EXPECT_EQ(out, "bob\n");
    // Many items in one search, hidden and open in turn, the first ten of
    // two versions: the rules answer past the items they look up alone as
    // they did before. One backend serves a search for each user in turn,
    // neither answered from what the other's rules found.
    ASSERT_TRUE(psql("SET search_path = \"VLOLS\";\n"
                     "INSERT INTO LS_ITEM(ITEMID, ITEMTYPEID, COMPTYPEID, COMPONENTID, VERSIONID, ACLCODE)"
                     " SELECT 'BULK' || n, 900, 900, 'BC' || n, 1, CASE WHEN n % 2 = 1 THEN 50 END"
                     " FROM generate_series(1, 300) n;\n"
                     "INSERT INTO KYTUT00900001(ITEMID, COMPONENTID, VERSIONID, ACLCODE)"
                     " SELECT 'BULK' || n, 'BC' || n, v, 1 FROM generate_series(1, 300) n, generate_series(1, 2) v"
                     " WHERE v = 1 OR n <= 10;\n",
                     out, "", "searchdb"))
        << out;
    const std::string bulk = "SELECT ITEMID FROM KYTUT00900001 WHERE ITEMID LIKE 'BULK%'";
    EXPECT_EQ(count("KEEPERSESSION", bulk), 310);
    EXPECT_EQ(count("STRANGERSESSION", bulk), 155);
    const libserver::Parts few = libserver::BlockWriter().text(166, "SELECT ITEMID FROM KYTUT00900001 WHERE ITEMID"
                                                                     " IN ('BULK1', 'BULK2', 'HIDDENITEM')").parts();
    std::string both;
    for (const char* token : {"KEEPERSESSION", "STRANGERSESSION", "KEEPERSESSION"})
        both += std::string("CALL kytsearch(0, -1, 'client', '") + token + "', 1, '\\x'::bytea, " + hex(few.clob) +
                ", " + hex(few.blob) + ") \\gset\nFETCH ALL FROM :\"r1\";\n";
    ASSERT_TRUE(psql("SET search_path = \"VLOLS\";\nBEGIN;\n" + both + "COMMIT;\n", out, "bob", "searchdb")) << out;
    EXPECT_EQ(out, "6\n2\n6\n");
}

// A backend keeps a session's user for its next calls, yet a session
// ended, elsewhere or by its own logoff, is refused at its next call
// (7215: no user holds the right to read): a server of its own, one
// backend making the calls (the same search twice, the second on what the
// first kept), another backend ending a session in between.
TEST_F(InsidePostgres, ASessionEndedAnywhereIsRefusedAtTheNextCall) {
    const Server& s = server();
    std::string out;
    ASSERT_TRUE(psql("CREATE DATABASE sessiondb", out)) << out;
    ASSERT_TRUE(psql("CREATE ROLE sessionowner NOLOGIN;\n" +
                         libserver::pg::installSql(s.module, "VLOLS", "bob", "sessionowner", "sessionreader") +
                         "SELECT \"VLOLS\".vlols_setup('admin', '127.0.0.1', 1, 'rmuser', 'rm-secret');\n"
                         "SET search_path = \"VLOLS\";\n"
                         "INSERT INTO LS_USER(USERID, USERNAME, PRIVSETCODE) VALUES ('READERA', 'readera', 1),"
                         " ('READERB', 'readerb', 1);\n"
                         "INSERT INTO LS_SESSION(TOKEN, USERID) VALUES ('SESSIONA', 'READERA'), ('SESSIONB', 'READERB');\n",
                     out, "", "sessiondb"))
        << out;
    const libserver::Parts block = libserver::BlockWriter().text(166, "SELECT ITEMID FROM LS_ITEM").parts();
    auto search = [&](const char* token) {
        return std::string("BEGIN;\nCALL kytsearch(0, -1, 'client', '") + token + "', 1, '\\x'::bytea, " +
               byteaLiteral(block.clob) + ", " + byteaLiteral(block.blob) + ");\nCOMMIT;\n";
    };
    auto logoff = [](const char* token) {
        return std::string("BEGIN;\nCALL kytlogoff(0, -1, 'client', '") + token + "');\nCOMMIT;\n";
    };
    const std::string elsewhere = "\\! " + s.bin + "/psql -X -q -h " + s.socket + " -p " + s.port +
                                  " -U vloadmin -d sessiondb -o /dev/null -c 'SET ROLE bob' -c 'BEGIN'"
                                  " -c \"CALL \\\"VLOLS\\\".kytlogoff(0, -1, 'client', 'SESSIONA')\" -c 'COMMIT'\n";
    ASSERT_TRUE(psql("SET search_path = \"VLOLS\";\n" + search("SESSIONA") + search("SESSIONA") + elsewhere +
                         search("SESSIONA") + search("SESSIONB") + search("SESSIONB") + logoff("SESSIONB") +
                         search("SESSIONB"),
                     out, "bob", "sessiondb"))
        << out;
    std::vector<std::string> codes;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) codes.push_back(line.substr(0, line.find('|')));
    EXPECT_EQ(codes, (std::vector<std::string>{"0", "0", "7215", "0", "0", "0", "7215"})) << out;
}

// A counter's numbers, and those of items, which a backend takes a block
// at a time.
TEST_F(InsidePostgres, CountersHandEachCallerNumbersOfHisOwnAtLeastTheFloor) {
    for (const std::string counter : {"PROBE", "ITEM"}) {
        SCOPED_TRACE(counter);
        auto numbers = [&](int floor) {
            return "SELECT vlols_probe('numbers " + std::to_string(floor) + " " + counter + "');";
        };
        std::string out;
        ASSERT_TRUE(psql(numbers(1000) + numbers(10) + numbers(5000), out));
        EXPECT_EQ(out, "1000 1001\n\n1002 1003\n\n5000 5001\n\n");
        // Four clients at once, each in his own transaction: no number twice.
        std::vector<std::string> outputs(4);
        std::vector<std::thread> clients;
        for (std::string& o : outputs)
            clients.emplace_back([&o, &numbers] {
                std::string script = "BEGIN;\n";
                for (int i = 0; i < 25; ++i) script += numbers(1) + "\n";
                psql(script + "COMMIT;\n", o);
            });
        for (std::thread& c : clients) c.join();
        std::set<long> seen;
        size_t handed = 0;
        for (const std::string& o : outputs) {
            std::istringstream handedOut(o);
            for (long n; handedOut >> n;) {
                ++handed;
                EXPECT_GT(n, 5001);
                EXPECT_TRUE(seen.insert(n).second) << n << " twice";
            }
        }
        EXPECT_EQ(handed, 200u);
    }
}

// The driver manager's functions the connector calls.
struct Odbc {
    void* library = nullptr;
    decltype(&::SQLAllocHandle) allocHandle = nullptr;
    decltype(&::SQLDriverConnect) driverConnect = nullptr;
    decltype(&::SQLSetConnectAttr) setConnectAttr = nullptr;
    decltype(&::SQLPrepare) prepare = nullptr;
    decltype(&::SQLBindParameter) bindParameter = nullptr;
    decltype(&::SQLExecute) execute = nullptr;
    decltype(&::SQLGetDiagRec) diagRec = nullptr;
    decltype(&::SQLFetch) fetch = nullptr;
    decltype(&::SQLGetData) getData = nullptr;
    decltype(&::SQLMoreResults) moreResults = nullptr;
    decltype(&::SQLNumResultCols) numResultCols = nullptr;
    decltype(&::SQLEndTran) endTran = nullptr;
    decltype(&::SQLFreeHandle) freeHandle = nullptr;
    decltype(&::SQLDisconnect) disconnect = nullptr;
    SQLHENV env = nullptr;
    SQLHDBC dbc = nullptr;

    template <class F>
    bool find(F& f, const char* name) {
        f = reinterpret_cast<F>(dlsym(library, name));
        return f != nullptr;
    }
    bool load() {
        library = dlopen("libodbc.so.2", RTLD_NOW | RTLD_LOCAL);
        return library && find(allocHandle, "SQLAllocHandle") && find(driverConnect, "SQLDriverConnect") &&
               find(setConnectAttr, "SQLSetConnectAttr") && find(prepare, "SQLPrepare") &&
               find(bindParameter, "SQLBindParameter") && find(execute, "SQLExecute") &&
               find(diagRec, "SQLGetDiagRec") && find(fetch, "SQLFetch") && find(getData, "SQLGetData") &&
               find(moreResults, "SQLMoreResults") && find(numResultCols, "SQLNumResultCols") &&
               find(endTran, "SQLEndTran") && find(freeHandle, "SQLFreeHandle") && find(disconnect, "SQLDisconnect");
    }
    // Connects to `connect` with autocommit off, as the connector does.
    bool open(const std::string& connect) {
        setenv("ODBCSYSINI", server().folder.c_str(), 1);
        setenv("ODBCINI", (server().folder + "/odbc.ini").c_str(), 1);
        if (allocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env) != SQL_SUCCESS) return false;
        auto setEnvAttr =
            reinterpret_cast<SQLRETURN (*)(SQLHENV, SQLINTEGER, SQLPOINTER, SQLINTEGER)>(dlsym(library, "SQLSetEnvAttr"));
        if (setEnvAttr == nullptr) return false;
        setEnvAttr(env, 200 /* SQL_ATTR_ODBC_VERSION */, reinterpret_cast<SQLPOINTER>(3), 0);
        if (allocHandle(SQL_HANDLE_DBC, env, &dbc) != SQL_SUCCESS) return false;
        SQLCHAR completed[512];
        SQLSMALLINT completedLength = 0;
        if (!SQL_SUCCEEDED(driverConnect(dbc, nullptr, reinterpret_cast<SQLCHAR*>(const_cast<char*>(connect.c_str())),
                                         SQL_NTS, completed, sizeof completed, &completedLength, 0))) {
            SQLCHAR s[6] = {0}, message[1024] = {0};
            SQLINTEGER native = 0;
            SQLSMALLINT length = 0;
            diagRec(SQL_HANDLE_DBC, dbc, 1, s, &native, message, sizeof message, &length);
            ADD_FAILURE() << "cannot connect: " << s << " " << message;
            return false;
        }
        setConnectAttr(dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0);
        return true;
    }
    std::string diagnosis(SQLHSTMT st, std::string* state = nullptr) {
        SQLCHAR s[6] = {0}, message[1024] = {0};
        SQLINTEGER native = 0;
        SQLSMALLINT length = 0;
        diagRec(SQL_HANDLE_STMT, st, 1, s, &native, message, sizeof message, &length);
        if (state) *state = reinterpret_cast<char*>(s);
        return reinterpret_cast<char*>(message);
    }
    ~Odbc() {
        if (dbc) {
            endTran(SQL_HANDLE_DBC, dbc, SQL_ROLLBACK);
            disconnect(dbc);
            freeHandle(SQL_HANDLE_DBC, dbc);
        }
        if (env) freeHandle(SQL_HANDLE_ENV, env);
    }
};

// The nine common parameters as the connector binds them: codes 1-4 and
// 9 out, trace and sixth in, client information and token in (in and out
// for the calls that take the session's texts back).
struct Commons {
    SQLSMALLINT textDirection = SQL_PARAM_INPUT;
    SQLINTEGER codes[4] = {-1, -1, -1, -1};
    SQLINTEGER sixth = -1, ninth = -1;
    SQLSMALLINT trace = 0;
    char client[256] = "client";
    char token[33] = "TOKEN";
    SQLLEN clientLength = SQL_NTS, tokenLength = SQL_NTS;

    void bind(Odbc& odbc, SQLHSTMT st) {
        for (int i = 0; i < 4; ++i)
            odbc.bindParameter(st, static_cast<SQLUSMALLINT>(i + 1), SQL_PARAM_OUTPUT, SQL_C_LONG, SQL_INTEGER, 0, 0,
                               &codes[i], 0, nullptr);
        odbc.bindParameter(st, 5, SQL_PARAM_INPUT, SQL_C_SHORT, SQL_SMALLINT, 0, 0, &trace, 0, nullptr);
        odbc.bindParameter(st, 6, SQL_PARAM_INPUT, SQL_C_LONG, SQL_INTEGER, 0, 0, &sixth, 0, nullptr);
        odbc.bindParameter(st, 7, textDirection, SQL_C_CHAR, SQL_VARCHAR, 255, 0, client, sizeof client, &clientLength);
        odbc.bindParameter(st, 8, textDirection, SQL_C_CHAR, SQL_CHAR, 33, 0, token, sizeof token, &tokenLength);
        odbc.bindParameter(st, 9, SQL_PARAM_OUTPUT, SQL_C_LONG, SQL_INTEGER, 0, 0, &ninth, 0, nullptr);
    }
};

// `call` prepared on a new statement of `odbc` connected to `connect`, the
// nine common parameters bound; null (the step that failed reported) when
// it cannot be.
SQLHSTMT preparedCall(Odbc& odbc, const std::string& connect, const char* call, Commons& commons) {
    if (!odbc.open(connect)) return nullptr;
    SQLHSTMT st = nullptr;
    if (odbc.allocHandle(SQL_HANDLE_STMT, odbc.dbc, &st) != SQL_SUCCESS) {
        ADD_FAILURE() << "no statement on " << connect;
        return nullptr;
    }
    if (odbc.prepare(st, reinterpret_cast<SQLCHAR*>(const_cast<char*>(call)), SQL_NTS) != SQL_SUCCESS) {
        ADD_FAILURE() << call << " cannot be prepared: " << odbc.diagnosis(st);
        return nullptr;
    }
    commons.bind(odbc, st);
    return st;
}

// KYTLOGOFF through the driver on `connect`, bound as the connector binds
// it (7 and 8 in and out): the driver leaves the output markers out, the
// procedure's arguments are the inputs, and the handler's codes land in
// the caller's buffers.
void logoffThrough(const std::string& connect, Commons& commons) {
    Odbc odbc;
    if (!odbc.load()) GTEST_SKIP() << "no ODBC driver manager (libodbc.so.2)";
    commons.textDirection = SQL_PARAM_INPUT_OUTPUT;
    SQLHSTMT st = preparedCall(odbc, connect, "CALL KYTLOGOFF(?,?,?,?,?,?,?,?,?)", commons);
    ASSERT_NE(st, nullptr);
    EXPECT_TRUE(SQL_SUCCEEDED(odbc.execute(st))) << odbc.diagnosis(st);
    odbc.freeHandle(SQL_HANDLE_STMT, st);
}

TEST_F(InsidePostgres, TheConnectorsBindingOfACallReachesTheHandlerThroughTheDriver) {
    Commons commons;
    logoffThrough("DSN=LSPG;UID=bob;PWD=bobpw", commons);
    EXPECT_EQ(commons.codes[0], 0);
    EXPECT_EQ(commons.codes[1], 0);
    EXPECT_EQ(commons.ninth, 0);
    EXPECT_STREQ(commons.token, "TOKEN");
}

TEST_F(InsidePostgres, OutputsInOutValuesAndResultSetsComeBackIntoTheCallersBuffers) {
    // KYTLISTMIMETYPE of the tests' handlers: 10 (a bigint) and 11 (four
    // characters) in and out, one result set with a binary column.
    Odbc odbc;
    if (!odbc.load()) GTEST_SKIP() << "no ODBC driver manager (libodbc.so.2)";
    Commons commons;
    SQLHSTMT st =
        preparedCall(odbc, "DSN=LSFAKE;UID=alice;PWD=sample-only", "CALL KYTLISTMIMETYPE(?,?,?,?,?,?,?,?,?,?,?)", commons);
    ASSERT_NE(st, nullptr);
    SQLBIGINT id = 21;
    char language[4] = "XY";
    SQLLEN languageLength = SQL_NTS;
    odbc.bindParameter(st, 10, SQL_PARAM_INPUT_OUTPUT, SQL_C_SBIGINT, SQL_INTEGER, 0, 0, &id, 0, nullptr);
    odbc.bindParameter(st, 11, SQL_PARAM_INPUT_OUTPUT, SQL_C_CHAR, SQL_CHAR, 4, 0, language, sizeof language,
                       &languageLength);
    ASSERT_TRUE(SQL_SUCCEEDED(odbc.execute(st))) << odbc.diagnosis(st);
    EXPECT_EQ(commons.codes[0], 0);
    EXPECT_EQ(commons.codes[1], 22);
    EXPECT_EQ(commons.ninth, 6);   // the length of the client information sent
    EXPECT_EQ(id, 42);
    EXPECT_STREQ(language, "TOK");
    // The result set: the rows as the handler made them, the binary value
    // byte for byte, a NULL as NULL.
    SQLSMALLINT columns = 0;
    odbc.numResultCols(st, &columns);
    ASSERT_EQ(columns, 3);
    std::vector<std::string> rows;
    while (SQL_SUCCEEDED(odbc.fetch(st))) {
        SQLINTEGER n = 0;
        char name[64] = {0}, data[16] = {0};
        SQLLEN nameLength = 0, dataLength = 0;
        odbc.getData(st, 1, SQL_C_LONG, &n, 0, nullptr);
        odbc.getData(st, 2, SQL_C_CHAR, name, sizeof name, &nameLength);
        odbc.getData(st, 3, SQL_C_BINARY, data, sizeof data, &dataLength);
        rows.push_back(std::to_string(n) + " " + name + " " +
                       (dataLength == SQL_NULL_DATA ? std::string("null") : std::to_string(dataLength) + ":" +
                                                                                std::to_string(static_cast<unsigned char>(data[0])) + "," +
                                                                                std::to_string(static_cast<unsigned char>(data[1]))));
    }
    EXPECT_EQ(rows, (std::vector<std::string>{"1 text/plain 2:0,255", "2 image/png null"}));
    EXPECT_EQ(odbc.moreResults(st), SQL_NO_DATA);
    odbc.freeHandle(SQL_HANDLE_STMT, st);
}

TEST_F(InsidePostgres, AHandlersStatementsRunOnTheSeamsConnectionInsideTheServer) {
    // KYTLISTNLSLANG of the tests' handlers reads a table through the
    // seam's PostgreSQL connection: the languages from parameter 6 on.
    Odbc odbc;
    if (!odbc.load()) GTEST_SKIP() << "no ODBC driver manager (libodbc.so.2)";
    Commons commons;
    commons.sixth = 2;
    SQLHSTMT st = preparedCall(odbc, "DSN=LSFAKE;UID=alice;PWD=sample-only", "CALL KYTLISTNLSLANG(?,?,?,?,?,?,?,?,?)", commons);
    ASSERT_NE(st, nullptr);
    ASSERT_TRUE(SQL_SUCCEEDED(odbc.execute(st))) << odbc.diagnosis(st);
    EXPECT_EQ(commons.codes[0], 0);
    std::vector<std::string> rows;
    while (SQL_SUCCEEDED(odbc.fetch(st))) {
        char code[8] = {0}, name[32] = {0};
        SQLINTEGER n = 0;
        SQLLEN length = 0;
        odbc.getData(st, 1, SQL_C_CHAR, code, sizeof code, &length);
        odbc.getData(st, 2, SQL_C_CHAR, name, sizeof name, &length);
        odbc.getData(st, 3, SQL_C_LONG, &n, 0, nullptr);
        rows.push_back(std::string(code) + " " + name + " " + std::to_string(n));
    }
    EXPECT_EQ(rows, (std::vector<std::string>{"DEU Deutsch 2", "FRA Francais 3"}));
    odbc.freeHandle(SQL_HANDLE_STMT, st);
}

TEST_F(InsidePostgres, ASetTheHandlerLeavesUnansweredIsNullOnlyForAReaderThatTakesNullAsAnEmptySet) {
    // KYTGETATTRTYPE of the tests' handlers declares two result sets and
    // answers the first. The driver's own reading of the cursors (LSFAKE)
    // fails on a NULL one: it is handed an empty cursor. The connector's
    // data source (LSFAKEOWN, as the server's set-up writes it) reads the
    // cursors itself and is handed none for the second set.
    for (bool driverReads : {true, false}) {
        SCOPED_TRACE(driverReads ? "the driver reads the cursors" : "the caller reads the cursors");
        Odbc odbc;
        if (!odbc.load()) GTEST_SKIP() << "no ODBC driver manager (libodbc.so.2)";
        Commons commons;
        SQLHSTMT st = preparedCall(odbc, std::string("DSN=") + (driverReads ? "LSFAKE" : "LSFAKEOWN") + ";UID=alice;PWD=sample-only",
                                   "CALL KYTGETATTRTYPE(?,?,?,?,?,?,?,?,?,?,?,?)", commons);
        ASSERT_NE(st, nullptr);
        char name[5] = "ATTR";
        SQLLEN nameLength = SQL_NTS;
        SQLINTEGER eleventh = 0, twelfth = 0;
        odbc.bindParameter(st, 10, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_CHAR, 4, 0, name, sizeof name, &nameLength);
        odbc.bindParameter(st, 11, SQL_PARAM_INPUT_OUTPUT, SQL_C_LONG, SQL_INTEGER, 0, 0, &eleventh, 0, nullptr);
        odbc.bindParameter(st, 12, SQL_PARAM_INPUT_OUTPUT, SQL_C_LONG, SQL_INTEGER, 0, 0, &twelfth, 0, nullptr);
        ASSERT_TRUE(SQL_SUCCEEDED(odbc.execute(st))) << odbc.diagnosis(st);
        EXPECT_EQ(commons.codes[0], 0);
        SQLSMALLINT columns = 0;
        ASSERT_TRUE(SQL_SUCCEEDED(odbc.numResultCols(st, &columns)));
        if (driverReads) {
            // The answered set, then an empty one with no columns.
            ASSERT_EQ(columns, 1);
            ASSERT_EQ(odbc.fetch(st), SQL_SUCCESS);
            SQLINTEGER id = 0;
            odbc.getData(st, 1, SQL_C_LONG, &id, 0, nullptr);
            EXPECT_EQ(id, 7);
            EXPECT_EQ(odbc.fetch(st), SQL_NO_DATA);
            ASSERT_EQ(odbc.moreResults(st), SQL_SUCCESS);
            ASSERT_TRUE(SQL_SUCCEEDED(odbc.numResultCols(st, &columns)));
            EXPECT_EQ(columns, 0);
            EXPECT_EQ(odbc.moreResults(st), SQL_NO_DATA);
        } else {
            // The call's row: the outputs, then the two cursors' names.
            ASSERT_GE(columns, 2);
            ASSERT_EQ(odbc.fetch(st), SQL_SUCCESS);
            char cursor[64] = {0};
            SQLLEN length = 0;
            ASSERT_TRUE(SQL_SUCCEEDED(odbc.getData(st, SQLUSMALLINT(columns - 1), SQL_C_CHAR, cursor, sizeof cursor, &length)));
            EXPECT_NE(length, SQL_NULL_DATA);
            ASSERT_TRUE(SQL_SUCCEEDED(odbc.getData(st, SQLUSMALLINT(columns), SQL_C_CHAR, cursor, sizeof cursor, &length)));
            EXPECT_EQ(length, SQL_NULL_DATA);
        }
        odbc.freeHandle(SQL_HANDLE_STMT, st);
    }
}

TEST_F(InsidePostgres, ADeadlockInsideIsRunAgainBeforeTheCallerSeesIt) {
    // The tests' KYTLOGOFF meets a deadlock at its first run in a backend.
    Commons commons;
    logoffThrough("DSN=LSFAKE;UID=alice;PWD=sample-only", commons);
    EXPECT_EQ(commons.codes[0], 0);
    EXPECT_EQ(commons.ninth, 2);   // the second run answered
}

}  // namespace
