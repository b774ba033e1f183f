#include "PTabraClient.h"

#include "PCliEmulation.h"
#include "PClientLibrary.h"

namespace {

PTabraClient load() {
    const PClientLibrary library(PTabraClient::LIBRARY_SETTING, PTabraClient::DEFAULT_LIBRARY,
                                 PThrowSite{"PTabraClient::get"});
    PTabraClient c{};
#define VLO_BIND(name) library.bind(#name, c.name)
    VLO_BIND(SQLAllocHandle);
    VLO_BIND(SQLFreeHandle);
    VLO_BIND(SQLEndTran);
    VLO_BIND(SQLDriverConnect);
    VLO_BIND(SQLDisconnect);
    VLO_BIND(SQLSetConnectAttr);
    VLO_BIND(SQLDataSources);
    VLO_BIND(SQLPrepare);
    VLO_BIND(SQLExecute);
    VLO_BIND(SQLExecDirect);
    VLO_BIND(SQLBindParameter);
    VLO_BIND(SQLMoreResults);
    VLO_BIND(SQLRowCount);
    VLO_BIND(SQLBindCol);
    VLO_BIND(SQLFetch);
    VLO_BIND(SQLFetchScroll);
    VLO_BIND(SQLSetStmtAttr);
    VLO_BIND(SQLFreeStmt);
    VLO_BIND(SQLNumResultCols);
    VLO_BIND(SQLDescribeCol);
    VLO_BIND(SQLColAttribute);
    VLO_BIND(SQLGetData);
    VLO_BIND(SQLGetCursorName);
    VLO_BIND(SQLTables);
    VLO_BIND(SQLColumns);
    VLO_BIND(SQLPrimaryKeys);
    VLO_BIND(SQLForeignKeys);
    VLO_BIND(SQLError);
    VLO_BIND(SQLGetDiagRec);
#undef VLO_BIND
    library.bindIfPresent("SQLSetEnvAttr", c.SQLSetEnvAttr);
    library.bindIfPresent("SQLGetInfo", c.SQLGetInfo);
    library.bindIfPresent("SQLGetLength", c.SQLGetLength);
    library.bindIfPresent("SQLGetSubString", c.SQLGetSubString);
    library.bindIfPresent("SQLBindFileToParam", c.SQLBindFileToParam);
    library.bindIfPresent("SQLBindFileToCol", c.SQLBindFileToCol);
    PTabraClient::complete(c);
    return c;
}

}  // namespace

void PTabraClient::complete(PTabraClient& c) {
    // The four large-object calls come all together or not at all.
    c.emulated = !(c.SQLGetLength && c.SQLGetSubString && c.SQLBindFileToParam && c.SQLBindFileToCol);
    // A driver manager that has the four calls still refuses connections
    // until the version is set: the set-up goes in whatever the client.
    PCliEmulation::install(c);
}

[[gnu::hot]] const PTabraClient& PTabraClient::get() {
    // A failed load is tried again at the next call.
    static const PTabraClient client = load();
    return client;
}
