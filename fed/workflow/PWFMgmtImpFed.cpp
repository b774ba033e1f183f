#include "PWFMgmtImpFed.h"

#include <cstring>
#include <exception>

#include "KYTParm.h"
#include "PCatalogueSessionFed.h"
#include "PCliDiagnostic.h"
#include "PClsEnv.h"
#include "PClsEnvFed.h"
#include "PCliStatementFed.h"
#include "PConnectHandleFed.h"
#include "PSpParmFed.h"
#include "PTabraClient.h"
#include "PThrow.h"
#include "TQException.h"
#include "TQHandle.h"
#include "tqCollection.h"
#include "tqDatastore.h"
#include "tqIterator.h"

namespace {

constexpr const char* KEYWORD_CALL = "CALL KYTLISTNLSKEYWRD(?,?,?,?,?,?,?,?,?,?,?,?)";

// The text of a client call that failed with `rc`.
TQString cliReturnText(long rc) { return PClsEnv::gantryMsg(394) + "[CLI RC = " + TQString(rc) + "]"; }

}  // namespace

// The catalogue connection and the connect handle belong to the session: a
// disconnect frees them and a new connect makes others, so they are taken
// from the datastore at each use (TQDatastoreError 310 when not connected).
tqDatastore* PWFMgmtImpFed::_catalogue() const { return fedCatalogueOf(_datastore, "PWFMgmtImpFed::_catalogue"); }

PConnectHandleFed* PWFMgmtImpFed::_connectHandle() const {
    return static_cast<PConnectHandleFed*>(fedSessionHandleOf(_datastore, "PWFMgmtImpFed::_fedHandle")->handle());
}

PWFMgmtImpFed::PWFMgmtImpFed(tqDatastore* datastore) : PWFMgmtImpFed(datastore, "PWFMgmtImpFed::PWFMgmtImpFed") {}

PWFMgmtImpFed::PWFMgmtImpFed(tqDatastore* datastore, const PThrowSite& site) {
    if (datastore == nullptr) vloRaiseCore<TQException>(458, site, "");
    if (!datastore->isConnected()) vloRaiseCore<TQException>(310, site, "");
    _datastore = datastore;
}

PWFMgmtImpFed* PWFMgmtImpFed::of(PWFMgmtImpFed*& held, tqDatastore* datastore, const TQString& name,
                                 unsigned long noName, const PThrowSite& site) {
    if (datastore == nullptr) vloRaiseCore<TQException>(458, site, "");
    if (noName != 0 && name.length() == 0)
        vloRaise<TQException>(PClsEnvFed::gantryMsg(static_cast<int>(noName)), noName, site);
    if (held == nullptr) held = new PWFMgmtImpFed(datastore);
    return held;
}

PWFMgmtImpFed::~PWFMgmtImpFed() {
    // A failed call frees its statement on the way out (CallScope), so none
    // is normally held here. One that is belongs to a connection that frees
    // it when it closes, and that may have closed already (a disconnect, or
    // the datastore deleted before a definition the application holds):
    // freeing it through the client then would reach freed memory.
    delete _statement;
}

PWFMgmtImpFed::CallScope::CallScope(PWFMgmtImpFed& owner)
    : _owner(owner), _exceptions(std::uncaught_exceptions()) {}

PWFMgmtImpFed::CallScope::~CallScope() {
    if (std::uncaught_exceptions() > _exceptions) _owner._dropStatement();
}

void PWFMgmtImpFed::_dropStatement() noexcept {
    if (_statement != nullptr) {
        if (_statement->handle() != nullptr) PTabraClient::get().SQLFreeHandle(SQL_HANDLE_STMT, _statement->handle());
        delete _statement;
        _statement = nullptr;
    }
    _statementOpen = 0;
}

void* PWFMgmtImpFed::_stmt() const { return _statement != nullptr ? _statement->handle() : nullptr; }

PCliFailureFed PWFMgmtImpFed::_cliFailure(void* hstmt, const char* function, const char* detail) {
    const TQString text =
        getCLIErrorText(_connectHandle()->getHENV(), _connectHandle()->getHDBC(), hstmt, function, detail);
    return {text, _lastSQLCode, _lastSQLState};
}

void PWFMgmtImpFed::allocateStmtHandler() {
    SQLHSTMT hstmt = nullptr;
    if (PTabraClient::get().SQLAllocHandle(SQL_HANDLE_STMT, _connectHandle()->getHDBC(), &hstmt) != SQL_SUCCESS)
        vloRaiseCliFed(_cliFailure(hstmt, "[SQLAllocHandle]", ""), {"PWFMgmtImpFed::allocateStmtHandler"});
    _statement = new TQHandle(hstmt, "TABRA");
    _statementOpen = 1;
}

void PWFMgmtImpFed::closeStmtHandler() {
    if (_statementOpen == 0) return;
    if (const char* failed = PCliStatementFed::resetSteps(_stmt()))
        vloRaiseCliFed(_cliFailure(_stmt(), "[SQLFreeStmt]", failed), {"PWFMgmtImpFed::closeStmtHandler"});
    _statementOpen = 0;
}

void PWFMgmtImpFed::freeStmtHandler() {
    if (_statement == nullptr) return;
    if (_statement->handle() != nullptr &&
        PTabraClient::get().SQLFreeHandle(SQL_HANDLE_STMT, _statement->handle()) != SQL_SUCCESS)
        vloRaiseCliFed(_cliFailure(_stmt(), "[SQLFreeHandle]", ""), {"PWFMgmtImpFed::freeStmtHandler"});
    delete _statement;
    _statement = nullptr;
    _statementOpen = 0;
}

TQString PWFMgmtImpFed::getCLIErrorText(void* henv, void* hdbc, void* hstmt, const char* function, const char* detail) {
    const PCliDiagnostic d = PCliDiagnostic::read(henv, hdbc, hdbc != nullptr ? hstmt : nullptr);
    // Without a diagnostic the client's own status is all there is to cite.
    if (d.status != SQL_SUCCESS)
        return PClsEnv::gantryMsg(394) + function + " [SQLCODE=" + TQString(static_cast<long>(d.status)) +
               ",SQLSTATE=0]";
    _lastSQLCode = d.nativeCode;
    _lastSQLState = d.state();
    TQString text = TQString(d.text()) + function + " [SQLCODE=" + TQString(static_cast<long>(d.nativeCode)) +
                    ",SQLSTATE=" + _lastSQLState + "]";
    if (detail != nullptr && *detail) text += detail;
    return text;
}

void* PWFMgmtImpFed::beginCall() {
    if (_statementOpen == 1) {
        closeStmtHandler();
        _statementOpen = 1;
    } else {
        allocateStmtHandler();
    }
    return _stmt();
}

void PWFMgmtImpFed::checkBind(long result, const char* method) {
    if (result == SQL_SUCCESS || result == SQL_SUCCESS_WITH_INFO || result == SQL_NO_DATA) return;
    vloRaise<TQDatastoreAccessError>(cliReturnText(result), 394, PThrowSite{method});
}

void PWFMgmtImpFed::execute(void* hstmt, const char* callText, const char* procedure, const char* method) {
    const SQLRETURN rc = PTabraClient::get().SQLExecDirect(
        hstmt, reinterpret_cast<SQLCHAR*>(const_cast<char*>(callText)), SQL_NTS);
    if (rc != SQL_SUCCESS) vloRaiseCliFed(_cliFailure(hstmt, "SQLExecDirect", procedure), {method});
}

bool PWFMgmtImpFed::fetch(void* hstmt, const char* method) {
    const SQLRETURN rc = PTabraClient::get().SQLFetch(hstmt);
    if (rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO) return true;
    if (rc == SQL_NO_DATA) return false;
    // A listing cut short must not pass for a complete one.
    vloRaiseCliFed(_cliFailure(hstmt, "[SQLFetch]", ""), {method});
}

TQString PWFMgmtImpFed::outcomeState(PSpParmFed& parm, long executeResult) {
    TQString state = parm.getState();
    if (executeResult != 0) {
        state += " [ODBC/CLI RC = ";
        state += TQString(executeResult);
        state += "]";
    }
    return state;
}

void PWFMgmtImpFed::endDefine(long returnCode, const TQString& state, unsigned long message, const TQString& insert,
                              const char* method) {
    if (returnCode == 0) {
        _catalogue()->commit();
        return;
    }
    _catalogue()->rollback();
    vloRaise<TQException>(PClsEnvFed::gantryMsg(static_cast<int>(message), static_cast<int>(returnCode), insert),
                          message, PThrowSite{method}, PCoreStatics::emptyInserts(), returnCode,
                          state);
}

TQString* PWFMgmtImpFed::_namesArray(tqCollection* all, long& count) {
    if (all == nullptr || all->cardinality() == 0) return nullptr;
    count = static_cast<long>(all->cardinality());
    return new TQString[static_cast<size_t>(count)];
}

bool PWFMgmtImpFed::strippedIs(TQString& rowName, const char* name) {
    rowName.strip();
    return rowName == (name != nullptr ? name : "");
}

TQAny PWFMgmtImpFed::listed(tqCollection* all, void* one) {
    if (all != nullptr) return TQAny(all);
    return TQAny(one);
}

void* PWFMgmtImpFed::existing(const TQAny& listed, unsigned long message, const char* detail,
                              const PThrowSite& site) {
    void* found = listed.value();
    if (found == nullptr) {
        const int id = static_cast<int>(message);
        vloRaise<TQNotExistException>(detail != nullptr ? PClsEnvFed::gantryMsg(id, detail) : PClsEnvFed::gantryMsg(id),
                                      message, site);
    }
    return found;
}

void vloWFDeleteEach(tqCollection* all, const std::function<void(void*)>& destroy) {
    tqIterator* it = all->createIterator();
    while (it->more()) destroy(it->next()->value());
    delete it;
    delete all;
}

void PWFMgmtImpFed::Text::set(const TQString& value) {
    std::memcpy(bytes.data(), static_cast<const char*>(value), value.length());
}

PWFMgmtImpFed::OwnStatement::~OwnStatement() {
    if (handle != nullptr) PTabraClient::get().SQLFreeHandle(SQL_HANDLE_STMT, handle);
}

void PWFMgmtImpFed::allocateOwn(OwnStatement& statement, const PThrowSite& site) {
    const SQLRETURN rc =
        PTabraClient::get().SQLAllocHandle(SQL_HANDLE_STMT, _connectHandle()->getHDBC(), &statement.handle);
    if (rc == SQL_SUCCESS) return;
    if (rc == SQL_SUCCESS_WITH_INFO || rc == SQL_NO_DATA)
        vloRaise<TQException>(PClsEnv::gantryMsg(394) + " [: RC = " + TQString(static_cast<long>(rc)) + "]", 394, site);
    vloRaise<TQDatastoreAccessError>(cliReturnText(rc), 394, site);
}

void* PWFMgmtImpFed::beginListing(const char* callText, const char* procedure, unsigned long message, int32_t* id,
                                  bool languageFirst, const char* method) {
    char* code = language();
    void* hstmt = beginCall();
    PSpParmFed parm(hstmt, _connectHandle(), 0, callText);
    for (int number : {10, 11}) {
        if ((number == 10) == languageFirst)
            checkBind(PSpParmFed::KYTBindParameter(hstmt, number, SQL_PARAM_INPUT_OUTPUT, SQL_C_CHAR, SQL_CHAR, 3,
                                                   code, nullptr),
                      method);
        else
            checkBind(PSpParmFed::KYTBindParameter(hstmt, number, SQL_PARAM_INPUT_OUTPUT, SQL_C_LONG, SQL_INTEGER, 0,
                                                   id, nullptr),
                      method);
    }
    execute(hstmt, callText, procedure, method);
    const long returnCode = parm.returnCode();
    if (returnCode != 0) {
        const TQString state = outcomeState(parm, 0);
        freeStmtHandler();
        vloRaiseLSFed<TQException>(static_cast<int>(message), {method}, returnCode, state);
    }
    return hstmt;
}

long PWFMgmtImpFed::knownId(long own, short keywordClass, const char* name, unsigned long message, const char* detail,
                            const PThrowSite& site) {
    if (own >= 0) return own;
    const long id = getNLSKeywordId(keywordClass, name);
    if (id == -1) {
        const int text = static_cast<int>(message);
        vloRaise<TQException>(detail != nullptr ? PClsEnvFed::gantryMsg(text, detail) : PClsEnvFed::gantryMsg(text),
                              message, site);
    }
    return id;
}

void PWFMgmtImpFed::bindParams(void* hstmt, int first, std::initializer_list<Param> params, const char* method) {
    int number = first;
    for (const Param& p : params)
        checkBind(PSpParmFed::KYTBindParameter(hstmt, number++, p.direction, p.cType, p.sqlType, p.size, p.buffer,
                                               p.indicator),
                  method);
}

bool PWFMgmtImpFed::listable(short request) {
    if (request >= ALL && request <= NAMES) return true;
    freeStmtHandler();
    return false;
}

void PWFMgmtImpFed::checkLength(const TQString& text, long size, const char* field, const char* method) {
    if (static_cast<long>(text.length()) <= size) return;
    throwUsageError(303, method, TQString(" [") + field + " longer than " + TQString(size) + "]");
}

char* PWFMgmtImpFed::language() {
    std::memset(_language, 0, sizeof _language);
    const char* code = _connectHandle()->getLanguageCode();
    if (code != nullptr) std::strncpy(_language, code, 3);
    return _language;
}

TQAny PWFMgmtImpFed::listNLSKeyword(short keywordClass, short request, long id, const char* name) {
    CallScope scope(*this);
    static const char* const METHOD = "PWFMgmtImpFed::listNLSKeyword";
    void* hstmt = beginCall();
    short kwClass = keywordClass;
    int32_t kwId = static_cast<int32_t>(id);
    TQString state;
    long returnCode = 0;
    {
        PSpParmFed parm(hstmt, _connectHandle(), 0, KEYWORD_CALL);
        checkBind(PSpParmFed::KYTBindParameter(hstmt, 10, SQL_PARAM_INPUT_OUTPUT, SQL_C_SHORT, SQL_SMALLINT, 0,
                                               &kwClass, nullptr),
                  METHOD);
        checkBind(PSpParmFed::KYTBindParameter(hstmt, 11, SQL_PARAM_INPUT_OUTPUT, SQL_C_LONG, SQL_INTEGER, 0, &kwId,
                                               nullptr),
                  METHOD);
        checkBind(PSpParmFed::KYTBindParameter(hstmt, 12, SQL_PARAM_INPUT_OUTPUT, SQL_C_CHAR, SQL_CHAR, 3, language(),
                                               nullptr),
                  METHOD);
        const SQLRETURN rc = PTabraClient::get().SQLExecDirect(
            hstmt, reinterpret_cast<SQLCHAR*>(const_cast<char*>(KEYWORD_CALL)), SQL_NTS);
        returnCode = parm.returnCode();
        state = outcomeState(parm, rc);
        if (rc != SQL_SUCCESS || returnCode != 0) {
            // The statement stays allocated; the next call reuses it.
            vloRaiseLSFed<TQException>(static_cast<int>(2572), {METHOD}, returnCode, state);
        }
    }
    int32_t rowId = 0;
    char rowName[NAME_SIZE + 1] = {};
    char rowDescription[DESCRIPTION_SIZE + 1] = {};
    SQLLEN lengths[3] = {};
    checkBind(PTabraClient::get().SQLBindCol(hstmt, 3, SQL_C_LONG, &rowId, 0, &lengths[0]), METHOD);
    checkBind(PTabraClient::get().SQLBindCol(hstmt, 4, SQL_C_CHAR, rowName, sizeof rowName, &lengths[1]), METHOD);
    checkBind(PTabraClient::get().SQLBindCol(hstmt, 5, SQL_C_CHAR, rowDescription, sizeof rowDescription, &lengths[2]),
              METHOD);
    TQAny result;
    if (request == KEYWORD_ID) {
        while (fetch(hstmt, METHOD)) {
            if (name != nullptr && std::strcmp(rowName, name) == 0) {
                result = static_cast<long>(rowId);
                break;
            }
            rowName[0] = '\0';
        }
    }
    freeStmtHandler();
    return result;
}

long PWFMgmtImpFed::getNLSKeywordId(short keywordClass, const char* name) {
    const TQAny found = listNLSKeyword(keywordClass, KEYWORD_ID, -1, name);
    const long id = reinterpret_cast<long>(found.value());
    return id == 0 ? -1 : id;
}

TQString* PWFMgmtImpFed::getWorkListNames(const char*, long&) { return nullptr; }

void PWFMgmtImpFed::bindBlock(PSpParmFed& parm, void* hstmt, int number, const char* method) {
    long* indicators = _blockIndicators;
    _KYTPARMLOB_STRUCT* block = parm.getParm();
    if (block->clobSize > PSpParmFed::MAX_PART_SIZE || block->blobSize > PSpParmFed::MAX_PART_SIZE)
        vloRaise<TQException>("Clob/Blob size exceeds 5MB limit of library server", 0,
                              PThrowSite{method});
    KYTParmPrepForSend(block);
    indicators[0] = block->clob != nullptr ? block->clobUsed : SQL_NULL_DATA;
    indicators[1] = block->blob != nullptr ? block->blobUsed : SQL_NULL_DATA;
    auto& cli = PTabraClient::get();
    struct {
        SQLSMALLINT cType, sqlType;
        int32_t size;
        char* data;
        const char* what;
    } parts[] = {{SQL_C_CHAR, SQL_CLOB, block->clobSize, block->clob, "CLOB"},
                 {SQL_C_BINARY, SQL_BLOB, block->blobSize, block->blob, "BLOB"}};
    for (int i = 0; i < 2; ++i) {
        const SQLRETURN rc =
            cli.SQLBindParameter(hstmt, static_cast<SQLUSMALLINT>(number + i), SQL_PARAM_INPUT, parts[i].cType,
                                 parts[i].sqlType, static_cast<SQLULEN>(parts[i].size), 0, parts[i].data,
                                 parts[i].size, &indicators[i]);
        if (rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO) continue;
        // Sent with a part unbound, the call would reach the server without
        // its members or prompts: refuse it.
        vloRaise<TQDatastoreAccessError>(cliReturnText(rc) + " binding the " + parts[i].what, 394, PThrowSite{method});
    }
}
