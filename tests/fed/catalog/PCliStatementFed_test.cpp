// Catalogue statements run directly through the client: rows until none is
// left, and a failing call reported with its name and the client's codes.
#include <gtest/gtest.h>

#include <string>

#include "FedCatalog.h"
#include "FedConnection.h"
#include "PCliStatementFed.h"
#include "TQException.h"
#include "tabracli.h"

namespace {

using fedtest::FedConnectionTest;

TEST_F(FedConnectionTest, RowsComeUntilNoneIsLeft) {
    fedtest::addWord(2, 7, "Title");
    fedtest::addWord(2, 8, "Author");
    PCliStatementFed stmt(env, dbc);
    stmt.prepare("SELECT NAME FROM FANLSWORD WHERE TYPE = ? ORDER BY NLSID");
    short type = 2;
    stmt.bindParameter(1, SQL_PARAM_INPUT, SQL_C_SHORT, SQL_SMALLINT, 0, &type, 0, nullptr);
    char name[255] = {};
    long indicator = 0;
    stmt.bindColumn(1, SQL_C_CHAR, name, sizeof name, &indicator);
    stmt.execute();
    std::string seen;
    while (stmt.fetch()) seen += std::string(name) + ";";
    EXPECT_EQ(seen, "Title;Author;");
    EXPECT_FALSE(stmt.fetch());

    // Reset, the same statement runs again with another value.
    stmt.reset();
    stmt.prepare("SELECT COUNT(*) FROM FANLSWORD WHERE TYPE = ?");
    type = 3;
    stmt.bindParameter(1, SQL_PARAM_INPUT, SQL_C_SHORT, SQL_SMALLINT, 0, &type, 0, nullptr);
    SQLINTEGER count = -1;
    stmt.bindColumn(1, SQL_C_LONG, &count, 0, nullptr);
    stmt.execute();
    ASSERT_TRUE(stmt.fetch());
    EXPECT_EQ(count, 0);
}

TEST_F(FedConnectionTest, AFailedCallNamesItselfAndCarriesTheClientsCodes) {
    PCliStatementFed stmt(env, dbc);
    try {
        stmt.prepare("SELECT NOSUCHCOLUMN FROM FANLSWORD");
        ADD_FAILURE() << "a bad statement was prepared";
    } catch (const TQDatastoreAccessError& e) {
        EXPECT_EQ(e.errorId(), 394u);
        EXPECT_NE(std::string(e.text(0)).find("[SQLPrepare]"), std::string::npos) << e.text(0);
        EXPECT_NE(std::string(e.errorState()), "");
    }
}

}  // namespace
