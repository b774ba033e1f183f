#pragma once
// A data source of its own for each test: a registry in a temporary folder,
// one database with the user ALICE, and an open connection to it.

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "TabraDataSources.h"
#include "TabraFaults.h"
#include "TabraProcedures.h"
#include "TempConfigTree.h"
#include "tabracli.h"

namespace clitest {

inline SQLCHAR* sql(const char* text) { return reinterpret_cast<SQLCHAR*>(const_cast<char*>(text)); }

struct Diag {
    std::string state;
    SQLINTEGER native = 0;
    std::string message;
};

inline Diag diagOf(SQLHENV env, SQLHDBC dbc, SQLHSTMT stmt) {
    Diag d;
    SQLCHAR state[6] = {0}, message[1025] = {0};
    SQLSMALLINT length = 0;
    SQLError(env, dbc, stmt, state, &d.native, message, 1025, &length);
    d.state = reinterpret_cast<char*>(state);
    d.message = reinterpret_cast<char*>(message);
    return d;
}

class CliTest : public ::testing::Test {
protected:
    vlotest::TempDir dir{"tabracli"};
    SQLHENV env = nullptr;
    SQLHDBC dbc = nullptr;

    void SetUp() override {
        tabracli::DataSources::setFolder(dir.path());
        tabracli::Procedures::clear();
        tabracli::Faults::clear();
        tabracli::DataSources::create({"TESTDB", "test.sqlite", {{"alice", "secret1", false}}, true, ""});
        ASSERT_EQ(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env), SQL_SUCCESS);
        dbc = connect("DSN=TESTDB;UID=alice;PWD=secret1");
        ASSERT_NE(dbc, nullptr);
    }

    void TearDown() override {
        for (SQLHDBC c : _extra) close(c);
        close(dbc);
        SQLFreeHandle(SQL_HANDLE_ENV, env);
        tabracli::Procedures::clear();
        tabracli::Faults::clear();
        tabracli::DataSources::setFolder("");
    }

    // A new connection, or null with the diagnostics in lastDiag.
    SQLHDBC connect(const std::string& text) {
        SQLHDBC c = nullptr;
        SQLAllocHandle(SQL_HANDLE_DBC, env, &c);
        SQLRETURN rc = SQLDriverConnect(c, nullptr, sql(text.c_str()), SQL_NTS, nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT);
        if (rc != SQL_SUCCESS) {
            lastDiag = diagOf(env, c, nullptr);
            SQLFreeHandle(SQL_HANDLE_DBC, c);
            return nullptr;
        }
        if (dbc) _extra.push_back(c);
        return c;
    }

    SQLHSTMT stmt(SQLHDBC on = nullptr) {
        SQLHSTMT s = nullptr;
        EXPECT_EQ(SQLAllocHandle(SQL_HANDLE_STMT, on ? on : dbc, &s), SQL_SUCCESS);
        return s;
    }

    // Runs a statement that must succeed.
    void exec(const char* text, SQLHDBC on = nullptr) {
        SQLHSTMT s = stmt(on);
        SQLRETURN rc = SQLExecDirect(s, sql(text), SQL_NTS);
        EXPECT_TRUE(rc == SQL_SUCCESS || rc == SQL_NO_DATA) << text << ": " << diagOf(nullptr, nullptr, s).message;
        SQLFreeHandle(SQL_HANDLE_STMT, s);
    }

    long long scalar(const char* text, SQLHDBC on = nullptr) {
        SQLHSTMT s = stmt(on);
        long long v = -1;
        SQLLEN ind = 0;
        EXPECT_EQ(SQLExecDirect(s, sql(text), SQL_NTS), SQL_SUCCESS) << diagOf(nullptr, nullptr, s).message;
        SQLBindCol(s, 1, SQL_C_SBIGINT, &v, 0, &ind);
        EXPECT_EQ(SQLFetch(s), SQL_SUCCESS);
        SQLFreeHandle(SQL_HANDLE_STMT, s);
        return v;
    }

    // Stores the text of each case in a new table, a row each, and opens
    // `s` on them read back in that order (a text column, for the caller
    // to bind as the type under test).
    template <class Case, size_t N>
    void readTextsBack(const char* table, const Case (&cases)[N], SQLHSTMT& s) {
        const std::string name = table;
        exec(("create table " + name + " (k integer, t varchar(40))").c_str());
        for (size_t i = 0; i < N; ++i)
            exec(("insert into " + name + " values(" + std::to_string(i + 1) + ", '" + cases[i].text + "')").c_str());
        s = stmt();
        ASSERT_EQ(SQLExecDirect(s, sql(("select t from " + name + " order by k").c_str()), SQL_NTS), SQL_SUCCESS);
    }

    Diag lastDiag;

private:
    std::vector<SQLHDBC> _extra;
    void close(SQLHDBC c) {
        if (!c) return;
        SQLDisconnect(c);
        SQLFreeHandle(SQL_HANDLE_DBC, c);
    }
};

}  // namespace clitest
