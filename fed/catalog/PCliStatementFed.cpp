/*
 * Runs one SQL/CLI statement from allocation to release, turning return codes into exceptions. A
 * caller prepares the text, binds buffers, executes, fetches until false, and may step through
 * further result sets. The bound buffers belong to the caller and are read or filled during
 * execute and fetch, so they must outlive those calls. A reset keeps the prepared text, so that
 * new bindings and another execute can follow.
 */
#include "PCliStatementFed.h"

#include "PCliDiagnostic.h"
#include "PTabraClient.h"
#include "PThrow.h"
#include "TQException.h"

PCliStatementFed::PCliStatementFed(void* henv, void* hdbc) : _henv(henv), _hdbc(hdbc) {
    SQLHSTMT stmt = nullptr;
    const SQLRETURN rc = PTabraClient::get().SQLAllocHandle(SQL_HANDLE_STMT, hdbc, &stmt);
    // The handle member is still null here, so the diagnostic is asked for with the connection and
    // no statement.
    if (rc != SQL_SUCCESS) check(rc, "SQLAllocHandle");
    _hstmt = stmt;
}

PCliStatementFed::~PCliStatementFed() {
    if (_hstmt != nullptr) PTabraClient::get().SQLFreeHandle(SQL_HANDLE_STMT, _hstmt);
}

// SQL_SUCCESS_WITH_INFO raises as well, so a warning such as a text cut to its buffer ends in an
// exception.
void PCliStatementFed::check(long rc, const char* call) {
    if (rc == SQL_SUCCESS) return;
    const TQString tag = TQString("[") + call + "]";
    long sqlCode = 0;
    TQString sqlState;
    // A statement of its own, because it fills sqlCode and sqlState, which the raise below then
    // reads.
    const TQString text = PCliDiagnostic::errorText(_henv, _hdbc, _hstmt, tag, "", sqlCode, sqlState);
    vloRaise<TQDatastoreAccessError>(text, 394, PThrowSite{"PCliStatementFed::check"},
                                     PCoreStatics::emptyInserts(), sqlCode, sqlState);
}

void PCliStatementFed::prepare(const char* text) {
    check(PTabraClient::get().SQLPrepare(_hstmt, reinterpret_cast<SQLCHAR*>(const_cast<char*>(text)), SQL_NTS),
          "SQLPrepare");
}

void PCliStatementFed::bindParameter(int number, short direction, short cType, short sqlType,
                                     unsigned long columnSize, void* buffer, long bufferLength, long* indicator) {
    check(PTabraClient::get().SQLBindParameter(_hstmt, static_cast<SQLUSMALLINT>(number), direction, cType, sqlType,
                                               columnSize, 0, buffer, bufferLength, indicator),
          "SQLBindParameter");
}

void PCliStatementFed::bindColumn(int column, short cType, void* buffer, long bufferLength, long* indicator) {
    check(PTabraClient::get().SQLBindCol(_hstmt, static_cast<SQLUSMALLINT>(column), cType, buffer, bufferLength,
                                         indicator),
          "SQLBindCol");
}

void PCliStatementFed::execute() { check(PTabraClient::get().SQLExecute(_hstmt), "SQLExecute"); }

bool PCliStatementFed::fetch() {
    const SQLRETURN rc = PTabraClient::get().SQLFetch(_hstmt);
    // Tested before check, which would raise for SQL_NO_DATA.
    if (rc == SQL_NO_DATA) return false;
    check(rc, "SQLFetch");
    return true;
}

bool PCliStatementFed::moreResults() {
    const SQLRETURN rc = PTabraClient::get().SQLMoreResults(_hstmt);
    if (rc == SQL_NO_DATA) return false;
    check(rc, "SQLMoreResults");
    return true;
}

short PCliStatementFed::resultColumns() {
    SQLSMALLINT count = 0;
    check(PTabraClient::get().SQLNumResultCols(_hstmt, &count), "SQLNumResultCols");
    return count;
}

// Reports by return value and tolerates SQL_SUCCESS_WITH_INFO, whereas reset raises for both
// cases.
const char* PCliStatementFed::resetSteps(void* hstmt) {
    static const struct {
        SQLUSMALLINT option;
        const char* name;
    } steps[] = {{SQL_CLOSE, "SQL_CLOSE"}, {SQL_UNBIND, "SQL_UNBIND"}, {SQL_RESET_PARAMS, "SQL_RESET_PARAMS"}};
    for (const auto& step : steps) {
        const SQLRETURN rc = PTabraClient::get().SQLFreeStmt(hstmt, step.option);
        if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO) return step.name;
    }
    return nullptr;
}

void PCliStatementFed::reset() {
    const PTabraClient& cli = PTabraClient::get();
    // SQL_CLOSE does nothing when no cursor is open, so a statement without a result set can be
    // reset too.
    check(cli.SQLFreeStmt(_hstmt, SQL_CLOSE), "SQLFreeStmt");
    check(cli.SQLFreeStmt(_hstmt, SQL_UNBIND), "SQLFreeStmt");
    check(cli.SQLFreeStmt(_hstmt, SQL_RESET_PARAMS), "SQLFreeStmt");
}
