/*
 * Answers questions about server types and language words from the federated catalogue, and runs
 * statements for its callers. Lookups by name or word id go through the datastore's execute and
 * read the first row, with callers' texts put in as quoted literals. Turning a type number into
 * its name works directly on the datastore's connection handle, with a bound parameter and its own
 * statement handle. An unknown type name raises 2414, while an unknown number or a missing word
 * gives an empty text.
 */
#include "tqSysAdminImpFed.h"

#include <cstdio>
#include <memory>
#include <string>

#include "PCliDiagnostic.h"
#include "PClsEnvFed.h"
#include "PTabraClient.h"
#include "PThrow.h"
#include "TQAny.h"
#include "TQDDO.h"
#include "TQException.h"
#include "TQHandle.h"
#include "appendNumber.h"
#include "PSqlText.h"
#include "tqDatastore.h"
#include "tqResultSetCursor.h"

namespace {

// A caller's text as a literal of the catalogue's SQL.
TQString literal(const TQString& text) { return PSqlText::quoteLiteral(text, PSqlText::Kind::tabra); }

// Column 1 of the first row of the cursor, which it deletes; an empty value
// without a cursor or a row.
TQAny firstValue(tqResultSetCursor* cursor, bool& found) {
    // Owned from the first line on, so the cursor is deleted on each return. `found` tells a
    // missing row from a row whose value is empty.
    std::unique_ptr<tqResultSetCursor> owned(cursor);
    found = false;
    if (owned == nullptr || owned->isValid() == 0) return TQAny();
    std::unique_ptr<TQDDO> row(owned->fetchNext());
    if (row == nullptr) return TQAny();
    found = true;
    return row->getData(1);
}

// A value of type code 0 counts as empty and gives 0 instead of being converted.
long numberOf(const TQAny& v) { return v.typeCode() == 0 ? 0 : static_cast<long>(v); }

// A server type the catalogue does not know is told on the standard output
// as well as raised.
void tellUnknownType() {
    std::fputs("server type not found\n", stdout);
    std::fflush(stdout);
}

}  // namespace

// The datastore is only borrowed: it is not deleted here and must outlive this object.
tqSysAdminImpFed::tqSysAdminImpFed(tqDatastore* catalogueDatastore) : _catalogueDatastore(catalogueDatastore) {}

tqSysAdminImpFed::~tqSysAdminImpFed() = default;

tqResultSetCursor* tqSysAdminImpFed::execSQL(TQString statement) {
    try {
        return _catalogueDatastore->execute(statement, 4, nullptr);
    } catch (TQException& e) {
        std::fputs("tqSysAdminImpFed::execSQL  TQException\n", stdout);
        std::fflush(stdout);
        // The copy is a plain TQException whatever class arrived, so callers of execSQL cannot
        // catch a more specific one.
        TQException copy(e);
        vloPrepareThrow(copy, PThrowSite{"tqSysAdminImpFed::execSQL"});
        throw copy;
    }
}

int tqSysAdminImpFed::getMaxNLSID() {
    bool found = false;
    // MAX gives one row even for an empty table, holding NULL, so the result comes from the value
    // and `found` is not consulted.
    return static_cast<int>(
        numberOf(firstValue(_catalogueDatastore->execute("SELECT MAX(NLSID) FROM FANLSWORD", 4, nullptr), found)));
}

void tqSysAdminImpFed::checkServerType(const char* typeName) {
    const TQString name = typeName != nullptr ? typeName : "";
    std::unique_ptr<tqResultSetCursor> cursor(
        _catalogueDatastore->execute(TQString("SELECT * FROM FASERVERTYPES WHERE DATASTTYPE = ") + literal(name), 4, nullptr));
    if (cursor == nullptr || cursor->isValid() == 0) return;
    std::unique_ptr<TQDDO> row(cursor->fetchNext());
    if (row == nullptr) {
        tellUnknownType();
        vloRaiseFed(2414, {"tqSysAdminImpFed::checkServerType"});
    }
}

int tqSysAdminImpFed::convertServerType(const char* typeName) {
    const TQString name = typeName != nullptr ? typeName : "";
    std::unique_ptr<tqResultSetCursor> cursor(_catalogueDatastore->execute(
        TQString("SELECT * FROM FASERVERTYPES WHERE DATASTTYPE = ") + literal(name), 4,
        nullptr));
    // Without a usable cursor the answer is 0; error 2414 is kept for a query that ran and found
    // no row.
    if (cursor == nullptr || cursor->isValid() == 0) return 0;
    std::unique_ptr<TQDDO> row(cursor->fetchNext());
    if (row == nullptr) {
        tellUnknownType();
        vloRaiseFed(2414, {"tqSysAdminImpFed::convertServerType"});
    }
    // The statement selects all columns, so this relies on the type number being the first column
    // of the table.
    return static_cast<int>(static_cast<short>(numberOf(row->getData(1))));
}

TQString tqSysAdminImpFed::cliErrorText(void* henv, void* hdbc, void* hstmt, const char* label, const char* extra) {
    return PCliDiagnostic::errorText(henv, hdbc, hstmt, label, extra, _sqlCode, _sqlState);
}

TQString tqSysAdminImpFed::convertServerType(int typeId) {
    static const char* const FUNCTION = "tqSysAdminImpFed::convertServerType";
    const PTabraClient& cli = PTabraClient::get();
    // The handle is fetched on the first call and kept for later ones; without a connection error
    // 310 is raised.
    if (_catalogueHDBC == nullptr) {
        TQHandle* connection = _catalogueDatastore->connection();
        _catalogueHDBC = connection != nullptr ? connection->handle() : nullptr;
        if (_catalogueHDBC == nullptr) vloRaiseCore<TQDatastoreError>(310, FUNCTION, "");
    }
    // Declared before the guard, which refers to it: the guard is then destroyed first and still
    // reads a live variable.
    SQLHSTMT hstmt = nullptr;
    // The statement is freed on every way out.
    struct Statement {
        const PTabraClient& cli;
        SQLHSTMT& h;
        ~Statement() {
            if (h != nullptr) cli.SQLFreeHandle(SQL_HANDLE_STMT, h);
        }
    } statement{cli, hstmt};
    auto fail = [&](const char* label) {
        // The text is built first, because cliErrorText also fills _sqlCode and _sqlState, which
        // the raise then passes on. It has to run while the statement still exists, as the
        // diagnostics belong to it.
        const TQString text = cliErrorText(nullptr, _catalogueHDBC, hstmt, label, "");
        vloRaise<TQDatastoreAccessError>(text, 394, PThrowSite{FUNCTION},
                                         PCoreStatics::emptyInserts(), _sqlCode, _sqlState);
    };
    if (cli.SQLAllocHandle(SQL_HANDLE_STMT, _catalogueHDBC, &hstmt) != SQL_SUCCESS) {
        // Made null so that the guard does not free a handle that was never allocated.
        hstmt = nullptr;
        fail("[SQLAllocHandle]");
    }
    // Bound by address and read at SQLExecute, so the variable must live until then.
    SQLINTEGER typeIdParam = typeId;
    if (cli.SQLPrepare(hstmt, reinterpret_cast<SQLCHAR*>(const_cast<char*>(
                                  "SELECT datasttype From faservertypes where servertype =?")),
                       SQL_NTS) != SQL_SUCCESS)
        fail("[SQLPrepare]");
    if (cli.SQLBindParameter(hstmt, 1, SQL_PARAM_INPUT, SQL_C_LONG, SQL_INTEGER, 0, 0, &typeIdParam, 0, nullptr) !=
        SQL_SUCCESS)
        fail("[SQLBindParameter]");
    if (cli.SQLExecute(hstmt) != SQL_SUCCESS) fail("[SQLExecute]");
    const SQLRETURN fetched = cli.SQLFetch(hstmt);
    // Only a number the table does not hold has no name.
    if (fetched == SQL_NO_DATA) return TQString();
    if (fetched != SQL_SUCCESS) fail("[SQLFetch]");
    // The name is read in pieces, whatever the column's width.
    std::string name;
    for (;;) {
        char piece[256];
        SQLLEN indicator = 0;
        // Each call continues where the last one stopped. A piece holds 255 characters and the
        // closing zero, so a name of 600 arrives as 255, 255 and 90; the first two return
        // SQL_SUCCESS_WITH_INFO, and the last SQL_SUCCESS, which ends the loop.
        const SQLRETURN rc = cli.SQLGetData(hstmt, 1, SQL_C_CHAR, piece, sizeof piece, &indicator);
        if (rc == SQL_NO_DATA) break;
        if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO) fail("[SQLGetData]");
        // A NULL name leaves the text empty, and `piece` must not be read in that case.
        if (indicator == SQL_NULL_DATA) break;
        name += piece;
        if (rc == SQL_SUCCESS) break;
    }
    return TQString(name.c_str());
}

TQString tqSysAdminImpFed::getNLSString(int nlsId, const char* languageCode) {
    const TQString language = languageCode != nullptr ? languageCode : "";
    TQString statement("SELECT NAME, LANGUAGECODE FROM FANLSWORD WHERE NLSID = ");
    appendNumber(statement, nlsId);
    statement += " AND LANGUAGECODE = ";
    statement += literal(language);
    bool found = false;
    const TQAny value = firstValue(_catalogueDatastore->execute(statement, 4, nullptr), found);
    // A missing word and a word whose name is NULL both give the empty text, so a caller cannot
    // tell them apart.
    return found && value.typeCode() != 0 ? anyToString(value) : TQString();
}
