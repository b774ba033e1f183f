// The one text of a failed SQL/CLI call, read from the stand-in client.
#include <gtest/gtest.h>

#include <string>

#include "PCliDiagnostic.h"
#include "PClsEnv.h"
#include "TabraFaults.h"

namespace {

class PCliDiagnosticTest : public ::testing::Test {
protected:
    const PTabraClient& cli = PTabraClient::get();
    SQLHENV env = nullptr;
    SQLHDBC dbc = nullptr;
    long code = 7;
    TQString state = "S7";

    void SetUp() override {
        tabracli::Faults::clear();
        ASSERT_EQ(cli.SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env), SQL_SUCCESS);
        ASSERT_EQ(cli.SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc), SQL_SUCCESS);
    }
    void TearDown() override {
        cli.SQLFreeHandle(SQL_HANDLE_DBC, dbc);
        cli.SQLFreeHandle(SQL_HANDLE_ENV, env);
        tabracli::Faults::clear();
    }
    std::string text(void* e, void* c, void* s, const char* extra) {
        return static_cast<const char*>(PCliDiagnostic::errorText(e, c, s, "[SQLDriverConnect]", extra, code, state));
    }
    void failConnect() {
        tabracli::Faults::failOnce("SQLDriverConnect", "28000", -30082, "refused");
        SQLCHAR in[] = "DSN=NONE";
        ASSERT_EQ(cli.SQLDriverConnect(dbc, nullptr, in, SQL_NTS, nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT),
                  SQL_ERROR);
    }
};

TEST_F(PCliDiagnosticTest, ARecordGivesTheMessageCallCodeStateAndExtra) {
    failConnect();
    EXPECT_EQ(text(env, dbc, nullptr, ",extra"),
              "[tabracli] refused[SQLDriverConnect] [SQLCODE=-30082,SQLSTATE=28000],extra");
    EXPECT_EQ(code, -30082);
    EXPECT_STREQ(state, "28000");
}

// SQLError's own code is written with its sign, and the extra text still
// says what failed; the caller's last code and state stay.
TEST_F(PCliDiagnosticTest, AnUnreadableRecordGivesTheCoreTextAndSQLErrorsCode) {
    const std::string core = static_cast<const char*>(PClsEnv::gantryMsg(394));
    struct Case {
        void* e;
        void* c;
        const char* extra;
        std::string want;
    } cases[] = {
        {env, dbc, "", core + "[SQLDriverConnect] [SQLCODE=100,SQLSTATE=0]"},   // no record
        {nullptr, nullptr, ",extra", core + "[SQLDriverConnect] [SQLCODE=-2,SQLSTATE=0],extra"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(text(c.e, c.c, nullptr, c.extra), c.want);
        EXPECT_EQ(code, 7);
        EXPECT_STREQ(state, "S7");
    }
}

TEST_F(PCliDiagnosticTest, AStatementIsAskedOnlyWithItsConnection) {
    failConnect();
    // A statement handle without a connection: the environment is asked,
    // and it holds no record of the connection's failure.
    SQLHANDLE bogus = reinterpret_cast<SQLHANDLE>(&code);
    PCliDiagnostic d = PCliDiagnostic::read(env, nullptr, bogus);
    EXPECT_EQ(d.status, SQL_NO_DATA);
    d = PCliDiagnostic::read(env, dbc, nullptr);
    EXPECT_EQ(d.status, SQL_SUCCESS);
    EXPECT_EQ(d.nativeCode, -30082);
    EXPECT_STREQ(d.state(), "28000");
    EXPECT_STREQ(d.text(), "[tabracli] refused");
}

}  // namespace
