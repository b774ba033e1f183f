// Library-server keywords through the stored procedures KYTLISTNLSKWNAME and
// KYTLISTNLSKEYWRD, on the statement the administration object keeps for
// its stored-procedure calls.
#include <cstring>
#include <memory>
#include <vector>

#include "PCliDiagnostic.h"
#include "PClsEnv.h"
#include "PCatalogueSessionFed.h"
#include "PClsEnvFed.h"
#include "PCollectionOwnerFed.h"
#include "PConnectHandleFed.h"
#include "PSpParmFed.h"
#include "PTabraClient.h"
#include "PThrow.h"
#include "TQDatastoreAdminFed.h"
#include "TQException.h"
#include "TQHandle.h"
#include "TQNLSKeywordDefKYT.h"
#include "TQSequentialCollection.h"
#include "tqDatastore.h"
#include "tqIterator.h"

namespace {

constexpr size_t LANGUAGE_SIZE = 3;
constexpr size_t NAME_SIZE = 32;
constexpr size_t DESCRIPTION_SIZE = 254;
}  // namespace

PConnectHandleFed* TQDatastoreAdminFed::connectHandle(const char* function) {
    TQHandle* fed = getDatastore() != nullptr ? getDatastore()->handle("DSFED") : nullptr;
    _connectHandle = fed != nullptr ? static_cast<PConnectHandleFed*>(fed->handle()) : nullptr;
    if (_connectHandle == nullptr) vloRaiseCore<TQException>(310, function, "");
    return _connectHandle;
}

PCliFailureFed TQDatastoreAdminFed::cliFailure(const char* label, const char* extra, void* hstmt) {
    void* henv = _connectHandle != nullptr ? _connectHandle->getHENV() : nullptr;
    void* hdbc = _connectHandle != nullptr ? _connectHandle->getHDBC() : nullptr;
    const TQString text = PCliDiagnostic::errorText(henv, hdbc, hstmt, label, extra, _sqlCode, _sqlState);
    return {text, _sqlCode, _sqlState};
}

void TQDatastoreAdminFed::allocateStmtHandler() {
    SQLHSTMT hstmt = nullptr;
    if (PTabraClient::get().SQLAllocHandle(SQL_HANDLE_STMT, _connectHandle->getHDBC(), &hstmt) != SQL_SUCCESS)
        vloRaiseCliFed(cliFailure("[SQLAllocHandle]", "", hstmt), {"TQDatastoreAdminFed::allocateStmtHandler"});
    _stmtHandle = new TQHandle(hstmt, "TABRA");
    _stmtOpen = 1;
}

void TQDatastoreAdminFed::closeStmtHandler() {
    if (_stmtOpen == 0) return;
    static const struct {
        SQLUSMALLINT option;
        const char* detail;
    } steps[] = {{SQL_CLOSE, "SQL_CLOSE"}, {SQL_UNBIND, "SQL_UNBIND"}, {SQL_RESET_PARAMS, "SQL_RESET_PARAMS"}};
    for (const auto& step : steps) {
        const SQLRETURN rc = PTabraClient::get().SQLFreeStmt(_stmtHandle->handle(), step.option);
        if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO)
            vloRaiseCliFed(cliFailure("[SQLFreeStmt]", step.detail, _stmtHandle->handle()),
                           {"TQDatastoreAdminFed::closeStmtHandler"});
    }
    _stmtOpen = 0;
}

void TQDatastoreAdminFed::freeStmtHandler() {
    if (_stmtHandle == nullptr) return;
    if (_stmtHandle->handle() != nullptr &&
        PTabraClient::get().SQLFreeHandle(SQL_HANDLE_STMT, _stmtHandle->handle()) != SQL_SUCCESS)
        vloRaiseCliFed(cliFailure("[SQLFreeHandle]", "", _stmtHandle->handle()),
                       {"TQDatastoreAdminFed::freeStmtHandler"});
    delete _stmtHandle;
    _stmtHandle = nullptr;
    _stmtOpen = 0;
}

TQAny TQDatastoreAdminFed::listNLSKWName(const char* languageCode, short keywordClass, const char* name) {
    return listKeywords("CALL KYTLISTNLSKWNAME(?,?,?,?,?,?,?,?,?,?,?,?)", languageCode, keywordClass, name, 0,
                        "TQDatastoreAdminFed::listNLSKWName");
}

TQAny TQDatastoreAdminFed::listNLSKeyword(const char* languageCode, short keywordClass, long code) {
    return listKeywords("CALL KYTLISTNLSKEYWRD(?,?,?,?,?,?,?,?,?,?,?,?)", languageCode, keywordClass, nullptr, code,
                        "TQDatastoreAdminFed::listNLSKeyword");
}

TQAny TQDatastoreAdminFed::listKeywords(const char* procedure, const char* languageCode, short keywordClass,
                                        const char* name, long code, const char* function) {
    try {
        return runListing(procedure, languageCode, keywordClass, name, code, function);
    } catch (...) {
        // A failed listing frees its statement at once: kept, it would
        // outlive the connection it was made on.
        try {
            freeStmtHandler();
        } catch (const TQException&) {
            // The listing's own failure is the one to report.
        }
        throw;
    }
}

TQAny TQDatastoreAdminFed::runListing(const char* procedure, const char* languageCode, short keywordClass,
                                      const char* name, long code, const char* function) {
    const char* language = languageCode != nullptr ? languageCode : "";
    // The buffers hold 3 and 32 characters: a longer text would reach the
    // library server cut to another one.
    if (std::strlen(language) > LANGUAGE_SIZE)
        throwUsageError(303, function, " [language code longer than 3]");
    if (name != nullptr && std::strlen(name) > NAME_SIZE)
        throwUsageError(303, function, " [name longer than 32]");
    connectHandle(function);
    if (_stmtOpen == 1) {
        closeStmtHandler();
        _stmtOpen = 1;
    } else {
        freeStmtHandler();
        allocateStmtHandler();
    }
    void* hstmt = _stmtHandle->handle();
    char languageBuffer[LANGUAGE_SIZE + 1] = {};
    std::strncpy(languageBuffer, language, LANGUAGE_SIZE);
    char nameBuffer[NAME_SIZE + 1] = {};
    if (name != nullptr) std::strncpy(nameBuffer, name, NAME_SIZE);
    short kwClass = keywordClass;
    int32_t kwCode = static_cast<int32_t>(code);
    {
        PSpParmFed parm(hstmt, _connectHandle, 0, "");
        fedCheckCli(PSpParmFed::KYTBindParameter(hstmt, 10, SQL_PARAM_INPUT_OUTPUT, SQL_C_SHORT, SQL_SMALLINT, 0,
                                               &kwClass, nullptr),
                  function);
        if (name != nullptr)
            fedCheckCli(PSpParmFed::KYTBindParameter(hstmt, 11, SQL_PARAM_INPUT_OUTPUT, SQL_C_CHAR, SQL_CHAR,
                                                   static_cast<long>(NAME_SIZE), nameBuffer, nullptr),
                      function);
        else
            fedCheckCli(PSpParmFed::KYTBindParameter(hstmt, 11, SQL_PARAM_INPUT_OUTPUT, SQL_C_LONG, SQL_INTEGER, 0,
                                                   &kwCode, nullptr),
                      function);
        fedCheckCli(PSpParmFed::KYTBindParameter(hstmt, 12, SQL_PARAM_INPUT_OUTPUT, SQL_C_CHAR, SQL_CHAR,
                                               static_cast<long>(LANGUAGE_SIZE), languageBuffer, nullptr),
                  function);
        const SQLRETURN rc =
            PTabraClient::get().SQLExecDirect(hstmt, reinterpret_cast<SQLCHAR*>(const_cast<char*>(procedure)), SQL_NTS);
        const long returnCode = parm.returnCode();
        TQString state = parm.getState();
        if (rc != SQL_SUCCESS) {
            state += " [ODBC/CLI RC = ";
            state += TQString(static_cast<long>(rc));
            state += "]";
        }
        if (rc != SQL_SUCCESS || returnCode != 0)
            vloRaise<TQException>(PClsEnvFed::gantryMsg(2572, static_cast<int>(returnCode)), 2572,
                                  PThrowSite{function}, PCoreStatics::emptyInserts(), returnCode,
                                  state);
    }
    char rowLanguage[LANGUAGE_SIZE + 1] = {};
    int32_t rowClass = 0;
    int32_t rowCode = 0;
    char rowName[NAME_SIZE + 1] = {};
    char rowDescription[DESCRIPTION_SIZE + 1] = {};
    SQLLEN lengths[5] = {};
    auto& cli = PTabraClient::get();
    fedCheckCli(cli.SQLBindCol(hstmt, 1, SQL_C_CHAR, rowLanguage, sizeof rowLanguage, &lengths[0]), function);
    fedCheckCli(cli.SQLBindCol(hstmt, 2, SQL_C_LONG, &rowClass, 0, &lengths[1]), function);
    fedCheckCli(cli.SQLBindCol(hstmt, 3, SQL_C_LONG, &rowCode, 0, &lengths[2]), function);
    fedCheckCli(cli.SQLBindCol(hstmt, 4, SQL_C_CHAR, rowName, sizeof rowName, &lengths[3]), function);
    fedCheckCli(cli.SQLBindCol(hstmt, 5, SQL_C_CHAR, rowDescription, sizeof rowDescription, &lengths[4]), function);
    FedListingUnderWay<TQNLSKeywordDefKYT> list;
    for (;;) {
        std::memset(rowName, 0, sizeof rowName);
        std::memset(rowDescription, 0, sizeof rowDescription);
        const SQLRETURN rc = cli.SQLFetch(hstmt);
        if (rc == SQL_NO_DATA) break;
        // A listing cut short must not pass for a complete one.
        if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO)
            vloRaiseCliFed(cliFailure("[SQLFetch]", "", hstmt), {function});
        auto keyword = std::make_unique<TQNLSKeywordDefKYT>(getDatastore());
        keyword->setLanguageCode(rowLanguage);
        keyword->setClass(static_cast<short>(rowClass));
        keyword->setCode(static_cast<long>(rowCode));
        keyword->setName(rowName);
        keyword->setDescription(rowDescription);
        list.owned.push_back(keyword.get());
        list.collection->addElement(TQAny(static_cast<void*>(keyword.release())));
    }
    freeStmtHandler();
    list.owned.clear();
    return TQAny(static_cast<void*>(list.collection.release()));
}

TQNLSKeywordDefKYT* TQDatastoreAdminFed::retrieveNLSKeyword(const char* languageCode, short keywordClass,
                                                            const char* name) {
    const TQString wanted = name != nullptr ? name : "";
    const TQAny found = keywordClass == TQNLSKeywordClassKYT::ACL ? listNLSKWName(languageCode, 13, wanted)
                                                                  : listNLSKeyword(languageCode, keywordClass, -1);
    std::unique_ptr<tqCollection> collection(static_cast<tqCollection*>(found.value()));
    TQNLSKeywordDefKYT* answer = nullptr;
    {
        std::unique_ptr<tqIterator> it(collection->createIterator());
        while (it->more()) {
            auto* keyword = static_cast<TQNLSKeywordDefKYT*>(it->next()->value());
            if (keyword->getName() == wanted) {
                delete answer;
                answer = keyword;
            } else {
                delete keyword;
            }
        }
    }
    if (answer == nullptr)
        vloRaise<TQUsageError>(PClsEnvFed::gantryMsg(3859) + wanted, 3859,
                               PThrowSite{"TQDatastoreAdminFed::retrieveNLSKeyword"});
    return answer;
}
