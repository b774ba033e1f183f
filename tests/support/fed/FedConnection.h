#pragma once
// An open SQL/CLI connection to the catalogue data source FEDDB, as the
// federated connector holds one: for tests that drive the connector's
// direct client calls without a datastore around them.
#include <string>

#include "FedCatalog.h"
#include "tabracli.h"

namespace fedtest {

class FedConnectionTest : public FedCatalogTest {
protected:
    SQLHENV env = nullptr;
    SQLHDBC dbc = nullptr;

    void SetUp() override {
        FedCatalogTest::SetUp();
        SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env);
        SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc);
        const std::string text = std::string("DSN=") + DATA_SOURCE + ";UID=" + USER + ";PWD=" + PASSWORD;
        ASSERT_EQ(SQLDriverConnect(dbc, nullptr, reinterpret_cast<SQLCHAR*>(const_cast<char*>(text.c_str())),
                                   SQL_NTS, nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT),
                  SQL_SUCCESS);
    }
    void TearDown() override {
        SQLDisconnect(dbc);
        SQLFreeHandle(SQL_HANDLE_DBC, dbc);
        SQLFreeHandle(SQL_HANDLE_ENV, env);
        FedCatalogTest::TearDown();
    }
};

}  // namespace fedtest
