#include "PTabraClient.h"

#include <string>

#include "PThrow.h"
#include "os/OsLibrary.h"
#include "os/OsProcess.h"

namespace {

template <class F>
void bindFunction(void* library, const std::string& file, const char* name, F& target) {
    void* address = os::findSymbol(library, name);
    if (!address) {
        TQString appended = TQString(" [") + name + "]" + " [" + file.c_str() + "]";
        throwSystemError(428, "PTabraClient::get", __FILE__, __LINE__, appended);
    }
    target = reinterpret_cast<F>(address);
}

PTabraClient load() {
    std::string file = os::environment(PTabraClient::LIBRARY_SETTING);
    if (file.empty()) file = PTabraClient::DEFAULT_LIBRARY;
    void* library = os::openLibrary(file.c_str());
    if (!library) {
        TQString appended = TQString(" [") + file.c_str() + "]";
        throwSystemError(301, "PTabraClient::get", __FILE__, __LINE__, appended);
    }
    PTabraClient c{};
#define VLO_BIND(name) bindFunction(library, file, #name, c.name)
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
    VLO_BIND(SQLGetLength);
    VLO_BIND(SQLGetSubString);
    VLO_BIND(SQLBindFileToParam);
    VLO_BIND(SQLBindFileToCol);
    VLO_BIND(SQLError);
    VLO_BIND(SQLGetDiagRec);
#undef VLO_BIND
    return c;
}

}  // namespace

const PTabraClient& PTabraClient::get() {
    // A failed load is tried again at the next call.
    static const PTabraClient client = load();
    return client;
}
