#pragma once
// The SQL/CLI client functions that our drivers and connectors call, bound
// at run time from the client library named by the setting
// VLO_SQLCLI_LIBRARY (default "tabracli", the stand-in client). Nothing of
// ours links a client, so another client can be put in its place without
// rebuilding.
//
// A standard ODBC driver manager ("libodbc.so.2") serves as well: it lacks
// the four large-object calls of the CLI (lengths and substrings through
// locators, file binds), and then the table holds emulations of them in
// standard calls (PCliEmulation.h), which also stand in for the binding,
// fetching and executing functions so that locators and bound files work
// as the CLI's do.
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
    // Null when the client has none (the stand-in has neither).
    SQLRETURN (*SQLSetEnvAttr)(SQLHENV env, SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER length);
    SQLRETURN (*SQLGetInfo)(SQLHDBC dbc, SQLUSMALLINT infoType, SQLPOINTER value, SQLSMALLINT capacity,
                            SQLSMALLINT* length);
    // Whether the large-object calls are emulated in standard ones.
    bool emulated;

    static constexpr const char* LIBRARY_SETTING = "VLO_SQLCLI_LIBRARY";
    static constexpr const char* DEFAULT_LIBRARY = "tabracli";

    // The client, loaded on first use and kept until the process ends.
    // Raises TQSystemError 301 when the library cannot be loaded and 428
    // when it lacks a function.
    static const PTabraClient& get();

    // Finishes a table of bound functions as get() does: every environment
    // it allocates set to ODBC 3 behaviour where the client has
    // SQLSetEnvAttr, whether or not it has the large-object calls, and
    // those emulated where it lacks them.
    static void complete(PTabraClient& client);
};
