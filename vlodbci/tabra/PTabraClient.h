#pragma once
// The SQL/CLI client functions the driver calls, bound at run time from the
// client library named by the setting VLO_SQLCLI_LIBRARY (default
// "tabracli", the stand-in client). The driver never links a client, so
// another client can be put in its place without rebuilding.
#include "tabracli.h"

namespace KYT {

struct PTabraClient {
    decltype(&::SQLAllocHandle) SQLAllocHandle;
    decltype(&::SQLFreeHandle) SQLFreeHandle;
    decltype(&::SQLEndTran) SQLEndTran;
    decltype(&::SQLDriverConnect) SQLDriverConnect;
    decltype(&::SQLDisconnect) SQLDisconnect;
    decltype(&::SQLSetConnectAttr) SQLSetConnectAttr;
    decltype(&::SQLPrepare) SQLPrepare;
    decltype(&::SQLExecute) SQLExecute;
    decltype(&::SQLExecDirect) SQLExecDirect;
    decltype(&::SQLBindParameter) SQLBindParameter;
    decltype(&::SQLMoreResults) SQLMoreResults;
    decltype(&::SQLBindCol) SQLBindCol;
    decltype(&::SQLFetch) SQLFetch;
    decltype(&::SQLFreeStmt) SQLFreeStmt;
    decltype(&::SQLNumResultCols) SQLNumResultCols;
    decltype(&::SQLDescribeCol) SQLDescribeCol;
    decltype(&::SQLColAttribute) SQLColAttribute;
    decltype(&::SQLGetData) SQLGetData;
    decltype(&::SQLGetLength) SQLGetLength;
    decltype(&::SQLError) SQLError;
    decltype(&::SQLGetDiagRec) SQLGetDiagRec;

    static constexpr const char* LIBRARY_SETTING = "VLO_SQLCLI_LIBRARY";
    static constexpr const char* DEFAULT_LIBRARY = "tabracli";

    // The client, loaded on first use and kept until the process ends.
    // Raises TQSystemError 301 when the library cannot be loaded and 428
    // when it lacks a function.
    static const PTabraClient& get();
};

}  // namespace KYT
