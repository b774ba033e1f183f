// How a table of a client's functions is finished: a driver manager refuses
// every connection until its environment is set to ODBC 3 behaviour, with
// or without the CLI's large-object calls.
#include "PTabraClient.h"

#include <gtest/gtest.h>

namespace {

// A client that hands out one environment and records what is done to it.
struct Recorded {
    int versionSets = 0;
    SQLINTEGER attribute = 0;
    SQLPOINTER value = nullptr;
    int frees = 0;
    SQLRETURN setResult = SQL_SUCCESS;
};
Recorded recorded;
int environment;

SQLRETURN allocHandle(SQLSMALLINT, SQLHANDLE, SQLHANDLE* output) {
    *output = &environment;
    return SQL_SUCCESS;
}
SQLRETURN freeHandle(SQLSMALLINT, SQLHANDLE handle) {
    if (handle == &environment) ++recorded.frees;
    return SQL_SUCCESS;
}
SQLRETURN setEnvAttr(SQLHENV env, SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER) {
    if (env != &environment) return SQL_ERROR;
    ++recorded.versionSets;
    recorded.attribute = attribute;
    recorded.value = value;
    return recorded.setResult;
}

PTabraClient fakeClient(bool largeObjectCalls) {
    PTabraClient c{};
    c.SQLAllocHandle = allocHandle;
    c.SQLFreeHandle = freeHandle;
    c.SQLSetEnvAttr = setEnvAttr;
    if (largeObjectCalls) {
        // Only their presence counts here: the stand-in's own.
        c.SQLGetLength = ::SQLGetLength;
        c.SQLGetSubString = ::SQLGetSubString;
        c.SQLBindFileToParam = ::SQLBindFileToParam;
        c.SQLBindFileToCol = ::SQLBindFileToCol;
    }
    return c;
}

TEST(PTabraClient, EveryEnvironmentIsSetToOdbc3WithOrWithoutTheLargeObjectCalls) {
    for (bool largeObjectCalls : {true, false}) {
        recorded = Recorded{};
        PTabraClient c = fakeClient(largeObjectCalls);
        PTabraClient::complete(c);
        EXPECT_EQ(c.emulated, !largeObjectCalls);
        SQLHANDLE env = nullptr;
        EXPECT_EQ(c.SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env), SQL_SUCCESS);
        EXPECT_EQ(env, &environment);
        EXPECT_EQ(recorded.versionSets, 1) << largeObjectCalls;
        EXPECT_EQ(recorded.attribute, SQL_ATTR_ODBC_VERSION);
        EXPECT_EQ(recorded.value, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3));
        EXPECT_EQ(recorded.frees, 0);
    }
}

TEST(PTabraClient, AnEnvironmentThatCannotBeSetIsFreedAndReportedAsTheFailure) {
    recorded = Recorded{};
    recorded.setResult = SQL_ERROR;
    PTabraClient c = fakeClient(true);
    PTabraClient::complete(c);
    SQLHANDLE env = nullptr;
    EXPECT_EQ(c.SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env), SQL_ERROR);
    EXPECT_EQ(env, nullptr);
    EXPECT_EQ(recorded.frees, 1);
}

TEST(PTabraClient, AClientWithoutTheVersionAttributeKeepsItsOwnAllocation) {
    recorded = Recorded{};
    PTabraClient c = fakeClient(true);
    c.SQLSetEnvAttr = nullptr;
    PTabraClient::complete(c);
    EXPECT_EQ(c.SQLAllocHandle, &allocHandle);
    EXPECT_FALSE(c.emulated);
}

}  // namespace
