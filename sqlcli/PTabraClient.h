#pragma once
// The SQL/CLI client functions that our drivers and connectors call, bound
// at run time from the client library named by the setting
// VLO_SQLCLI_LIBRARY (default "tabracli", the stand-in client). Nothing of
// ours links a client, so another client can be put in its place without
// rebuilding.
#include "tabracli.h"

struct PTabraClient {
    decltype(&::SQLAllocHandle) SQLAllocHandle;
    decltype(&::SQLFreeHandle) SQLFreeHandle;
    decltype(&::SQLEndTran) SQLEndTran;
    decltype(&::SQLDriverConnect) SQLDriverConnect;
    decltype(&::SQLDisconnect) SQLDisconnect;
    decltype(&::SQLSetConnectAttr) SQLSetConnectAttr;
    decltype(&::SQLDataSources) SQLDataSources;
    decltype(&::SQLPrepare) SQLPrepare;
    decltype(&::SQLExecute) SQLExecute;
    decltype(&::SQLExecDirect) SQLExecDirect;
    decltype(&::SQLBindParameter) SQLBindParameter;
    decltype(&::SQLMoreResults) SQLMoreResults;
    decltype(&::SQLRowCount) SQLRowCount;
    decltype(&::SQLBindCol) SQLBindCol;
    decltype(&::SQLFetch) SQLFetch;
    decltype(&::SQLFetchScroll) SQLFetchScroll;
    decltype(&::SQLSetStmtAttr) SQLSetStmtAttr;
    decltype(&::SQLFreeStmt) SQLFreeStmt;
    decltype(&::SQLNumResultCols) SQLNumResultCols;
    decltype(&::SQLDescribeCol) SQLDescribeCol;
    decltype(&::SQLColAttribute) SQLColAttribute;
    decltype(&::SQLGetData) SQLGetData;
    decltype(&::SQLGetCursorName) SQLGetCursorName;
    decltype(&::SQLTables) SQLTables;
    decltype(&::SQLColumns) SQLColumns;
    decltype(&::SQLPrimaryKeys) SQLPrimaryKeys;
    decltype(&::SQLForeignKeys) SQLForeignKeys;
    decltype(&::SQLGetLength) SQLGetLength;
    decltype(&::SQLGetSubString) SQLGetSubString;
    decltype(&::SQLBindFileToParam) SQLBindFileToParam;
    decltype(&::SQLBindFileToCol) SQLBindFileToCol;
    decltype(&::SQLError) SQLError;
    decltype(&::SQLGetDiagRec) SQLGetDiagRec;

    static constexpr const char* LIBRARY_SETTING = "VLO_SQLCLI_LIBRARY";
    static constexpr const char* DEFAULT_LIBRARY = "tabracli";

    // The client, loaded on first use and kept until the process ends.
    // Raises TQSystemError 301 when the library cannot be loaded and 428
    // when it lacks a function.
    static const PTabraClient& get();
};
