#include "PAdminDomainsMgmtImpFed.h"

#include <cstring>
#include <memory>
#include <vector>

#include "PCatalogueSessionFed.h"
#include "PCliDiagnostic.h"
#include "PClsEnv.h"
#include "PClsEnvFed.h"
#include "PConnectHandleFed.h"
#include "PSpParmFed.h"
#include "PTabraClient.h"
#include "PThrow.h"
#include "PVector.h"
#include "TQAdminDomainDefFed.h"
#include "TQException.h"
#include "TQHandle.h"
#include "TQLogAccessor.h"
#include "tqLog.h"
#include "TQNLSKeywordDefKYT.h"
#include "TQSequentialCollection.h"
#include "tqDatastore.h"
#include "tqIterator.h"

namespace {

constexpr size_t NAME_SIZE = 32;
constexpr size_t DESCRIPTION_SIZE = 254;
const char* const LIST_CALL = "CALL KYTLISTDOMAIN(?,?,?,?,?,?,?,?,?,?,?)";
const char* const DEFINE_CALL = "CALL KYTDEFINEDOMAIN(?,?,?,?,?,?,?,?,?,?,?,?,?,?)";

void copyText(char* buffer, size_t size, const TQString& text) {
    std::memset(buffer, 0, size + 1);
    std::strncpy(buffer, text, size);
}

}  // namespace

PAdminDomainsMgmtImpFed::PAdminDomainsMgmtImpFed(tqDatastore* datastore)
    : PCatalogueSessionFed(datastore, "PAdminDomainsMgmtImpFed::_catalogue", "PAdminDomainsMgmtImpFed::_fedHandle") {
    static const char* const FUNCTION = "PAdminDomainsMgmtImpFed::PAdminDomainsMgmtImpFed";
    if (datastore == nullptr) throwUsageError(458, FUNCTION, "");
    if (datastore->isConnected() == 0) throwUsageError(310, FUNCTION, "");
    _connected = 1;
    _log = TQLogAccessor::getInstance("PAdminDomainsMgmtImpFed");
}

PCliFailureFed PAdminDomainsMgmtImpFed::diagnostic(void* hstmt, const char* label, const char* extra) {
    const PCliDiagnostic d = PCliDiagnostic::read(_connectHandle()->getHENV(), _connectHandle()->getHDBC(), hstmt);
    TQString text;
    if (d.status != SQL_SUCCESS) {
        text = PClsEnv::gantryMsg(394);
        text += label;
    } else {
        _sqlCode = d.nativeCode;
        _sqlState = d.state();
        text = d.text();
        text += label;
        text += " [SQLCODE=";
        text += TQString(static_cast<long>(d.nativeCode));
        text += ",SQLSTATE=";
        text += _sqlState;
        text += "]";
    }
    if (extra != nullptr && *extra) text += extra;
    return {text, _sqlCode, _sqlState};
}

void* PAdminDomainsMgmtImpFed::allocate(const char* function) {
    if (_connected == 0) vloRaiseCore<TQDatastoreError>(310, function, "");
    SQLHSTMT hstmt = nullptr;
    const SQLRETURN rc = PTabraClient::get().SQLAllocHandle(SQL_HANDLE_STMT, _connectHandle()->getHDBC(), &hstmt);
    if (rc == SQL_SUCCESS) return hstmt;
    if (rc == SQL_SUCCESS_WITH_INFO || rc == SQL_NO_DATA)
        vloRaiseCliFed(diagnostic(hstmt, "SQLAllocHandle", ""), {function});
    fedCheckCli(rc, function);
    return hstmt;
}

void PAdminDomainsMgmtImpFed::freeHandle(void* hstmt) {
    if (hstmt == nullptr) return;
    auto& cli = PTabraClient::get();
    cli.SQLFreeStmt(hstmt, SQL_UNBIND);
    cli.SQLFreeStmt(hstmt, SQL_RESET_PARAMS);
    cli.SQLFreeStmt(hstmt, SQL_CLOSE);
    if (cli.SQLFreeHandle(SQL_HANDLE_STMT, hstmt) != SQL_SUCCESS)
        vloRaise<TQUsageError>(PClsEnv::gantryMsg(394) + "[SQLFreeHandle]", 394,
                               PThrowSite{"PAdminDomainsMgmtImpFed::freeHandle"});
}

// KYTLISTDOMAIN with the id (-1 for all) and the language; a return code
// other than 0 is refused. The rows are read from `hstmt` after.
void PAdminDomainsMgmtImpFed::_callListDomain(void* hstmt, int32_t* domainId, char* language) {
    static const char* const FUNCTION = "PAdminDomainsMgmtImpFed::listOrRetrieveAdminDomains";
    long returnCode = 0;
    TQString state;
    {
        PSpParmFed parm(hstmt, _connectHandle(), 0, "");
        fedCheckCli(PSpParmFed::KYTBindParameter(hstmt, 10, SQL_PARAM_INPUT_OUTPUT, SQL_C_LONG, SQL_INTEGER, 0,
                                               domainId, nullptr),
                  FUNCTION);
        fedCheckCli(PSpParmFed::KYTBindParameter(hstmt, 11, SQL_PARAM_INPUT_OUTPUT, SQL_C_CHAR, SQL_CHAR, 3, language,
                                               nullptr),
                  FUNCTION);
        if (PTabraClient::get().SQLExecDirect(hstmt, reinterpret_cast<SQLCHAR*>(const_cast<char*>(LIST_CALL)),
                                              SQL_NTS) != SQL_SUCCESS)
            vloRaiseCliFed(diagnostic(hstmt, "SQLExecDirect", "KYTLISTDOMAIN"), {FUNCTION});
        returnCode = parm.returnCode();
        state = parm.getState();
    }
    if (returnCode != 0)
        vloRaise<TQException>(PClsEnv::gantryMsg(559) + "; " + PClsEnvFed::lsMsg(static_cast<int>(returnCode)), 559,
                              PThrowSite{FUNCTION}, PCoreStatics::emptyInserts(), returnCode,
                              state);
}

TQAny& PAdminDomainsMgmtImpFed::listOrRetrieveAdminDomains(TQAny& result, const char* name, short action, long id) {
    static const char* const FUNCTION = "PAdminDomainsMgmtImpFed::listOrRetrieveAdminDomains";
    if (_log != nullptr) _log->trace("In PAdminDomainsMgmtImpFed + listOrRetrieveAdminDomains()");
    void* hstmt = allocate(FUNCTION);
    // Whatever fails, the statement goes with it: it is this call's own.
    struct Statement {
        PAdminDomainsMgmtImpFed* self;
        void* hstmt;
        ~Statement() {
            try {
                self->freeHandle(hstmt);
            } catch (const TQException&) {
                // The call's own failure, if any, is the one reported.
            }
        }
    } statement{this, hstmt};
    int32_t domainId = static_cast<int32_t>(action == 7 ? id : -1);
    char language[4] = {};
    if (_connectHandle()->getLanguageCode() != nullptr) std::strncpy(language, _connectHandle()->getLanguageCode(), 3);
    _callListDomain(hstmt, &domainId, language);
    int32_t rowId = 0;
    char rowName[NAME_SIZE + 1] = {};
    char rowDescription[DESCRIPTION_SIZE + 1] = {};
    SQLLEN lengths[3] = {};
    auto& cli = PTabraClient::get();
    fedCheckCli(cli.SQLBindCol(hstmt, 1, SQL_C_LONG, &rowId, 0, &lengths[0]), FUNCTION);
    fedCheckCli(cli.SQLBindCol(hstmt, 2, SQL_C_CHAR, rowName, sizeof rowName, &lengths[1]), FUNCTION);
    fedCheckCli(cli.SQLBindCol(hstmt, 3, SQL_C_CHAR, rowDescription, sizeof rowDescription, &lengths[2]), FUNCTION);
    // A fetch that fails is an error, not a row: it would be read again
    // for ever.
    auto fetch = [&] {
        std::memset(rowName, 0, sizeof rowName);
        std::memset(rowDescription, 0, sizeof rowDescription);
        const SQLRETURN rc = cli.SQLFetch(hstmt);
        if (rc == SQL_NO_DATA) return false;
        if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO)
            vloRaiseCliFed(diagnostic(hstmt, "SQLFetch", ""), {FUNCTION});
        return true;
    };
    const TQString wanted = name != nullptr ? name : "";
    result = TQAny();
    if (action == 1 || action == 4) {
        std::vector<std::unique_ptr<TQAdminDomainDefFed>> defs;
        std::vector<std::unique_ptr<TQString>> names;
        while (fetch()) {
            if (rowId == 0) continue;
            if (action == 1) {
                auto def = std::make_unique<TQAdminDomainDefFed>(_datastore);
                def->setName(rowName);
                def->setDescription(rowDescription);
                def->setID(rowId);
                defs.push_back(std::move(def));
            } else {
                names.push_back(std::make_unique<TQString>(rowName));
            }
        }
        auto* collection = new TQSequentialCollection;
        for (auto& d : defs) collection->addElement(TQAny(static_cast<void*>(d.release())));
        for (auto& n : names) collection->addElement(TQAny(static_cast<void*>(n.release())));
        result = TQAny(static_cast<void*>(collection));
    } else if (action == 2) {
        while (fetch()) {
            if (wanted != rowName) continue;
            auto* def = new TQAdminDomainDefFed(_datastore);
            def->setName(rowName);
            def->setDescription(rowDescription);
            def->setID(rowId);
            result = TQAny(static_cast<void*>(def));
            break;
        }
        if (result.typeCode() == 0) result = TQAny(static_cast<void*>(nullptr));
    } else if (action == 5) {
        std::vector<std::unique_ptr<TQNLSKeywordDefKYT>> keywords;
        while (fetch()) {
            auto k = std::make_unique<TQNLSKeywordDefKYT>(_datastore);
            k->setCode(rowId);
            k->setName(rowName);
            k->setDescription(rowDescription);
            keywords.push_back(std::move(k));
        }
        auto* vector = new PVector(10);
        for (auto& k : keywords) vector->addLast(k.release());
        result = TQAny(static_cast<void*>(vector));
    } else if (action == 6) {
        long found = -1;
        while (fetch()) {
            if (wanted != rowName) continue;
            found = rowId;
            break;
        }
        result = TQAny(found);
    } else if (action == 7) {
        if (fetch()) result = TQAny(TQString(rowName));
    }
    return result;
}

void PAdminDomainsMgmtImpFed::defineAdminDomain(tqAdminDomainDef* def, const char* name, short action) {
    static const char* const FUNCTION = "PAdminDomainsMgmtImpFed::defineAdminDomain";
    TQString domainName;
    TQString description;
    long id = 0;
    if (def != nullptr) {
        id = def->getID();
        domainName = def->getName();
        description = def->getDescription();
    } else {
        // A failed lookup is passed on: id 0 could name another domain.
        id = getAdminDomainId(name);
    }
    // The parameters carry 32 and 254 characters: a longer text would
    // reach the server cut to another one.
    if (domainName.length() > NAME_SIZE) throwUsageError(303, FUNCTION, " [name longer than 32]");
    if (description.length() > DESCRIPTION_SIZE)
        throwUsageError(303, FUNCTION, " [description longer than 254]");
    if (_log != nullptr) _log->trace("+ defineAdminDomain()");
    void* hstmt = allocate(FUNCTION);
    short defineAction = action;
    char language[4] = {};
    if (_connectHandle()->getLanguageCode() != nullptr) std::strncpy(language, _connectHandle()->getLanguageCode(), 3);
    int32_t domainId = static_cast<int32_t>(id);
    char nameBuffer[NAME_SIZE + 1];
    char descriptionBuffer[DESCRIPTION_SIZE + 1];
    copyText(nameBuffer, NAME_SIZE, domainName);
    copyText(descriptionBuffer, DESCRIPTION_SIZE, description);
    long returnCode = 0;
    TQString state;
    bool executed = false;
    try {
        PSpParmFed parm(hstmt, _connectHandle(), 0, "");
        fedCheckCli(PSpParmFed::KYTBindParameter(hstmt, 10, SQL_PARAM_INPUT, SQL_C_SHORT, SQL_SMALLINT, 0,
                                               &defineAction, nullptr),
                  FUNCTION);
        fedCheckCli(PSpParmFed::KYTBindParameter(hstmt, 11, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_CHAR, 3, language, nullptr),
                  FUNCTION);
        fedCheckCli(PSpParmFed::KYTBindParameter(hstmt, 12, SQL_PARAM_INPUT_OUTPUT, SQL_C_LONG, SQL_INTEGER, 0,
                                               &domainId, nullptr),
                  FUNCTION);
        fedCheckCli(PSpParmFed::KYTBindParameter(hstmt, 13, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR,
                                               static_cast<long>(NAME_SIZE), nameBuffer, nullptr),
                  FUNCTION);
        fedCheckCli(PSpParmFed::KYTBindParameter(hstmt, 14, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR,
                                               static_cast<long>(DESCRIPTION_SIZE), descriptionBuffer, nullptr),
                  FUNCTION);
        executed = true;
        if (PTabraClient::get().SQLExecDirect(hstmt, reinterpret_cast<SQLCHAR*>(const_cast<char*>(DEFINE_CALL)),
                                              SQL_NTS) != SQL_SUCCESS)
            vloRaiseCliFed(diagnostic(hstmt, "SQLExecDirect", "KYTDEFINEDOMAIN"), {FUNCTION});
        returnCode = parm.returnCode();
        state = parm.getState();
        if (returnCode != 0 && action >= 1 && action <= 3) {
            const int message = action == 1 ? 556 : action == 2 ? 557 : 558;
            vloRaise<TQException>(PClsEnv::gantryMsg(message) + " [" + nameBuffer + "];  " +
                                      PClsEnvFed::lsMsg(static_cast<int>(returnCode)),
                                  static_cast<unsigned long>(message), PThrowSite{FUNCTION},
                                  PCoreStatics::emptyInserts(), returnCode, state);
        }
    } catch (...) {
        // A statement that failed before execution is freed as well.
        try {
            freeHandle(hstmt);
            if (executed) _catalogDatastore()->rollback();
        } catch (const TQException&) {
            // The call's own failure is the one reported.
        }
        throw;
    }
    freeHandle(hstmt);
    _catalogDatastore()->commit();
    if (_log != nullptr) _log->trace("- defineAdminDomain()");
}

void PAdminDomainsMgmtImpFed::addAdminDomain(tqAdminDomainDef* def) { defineAdminDomain(def, "", 1); }
void PAdminDomainsMgmtImpFed::updateAdminDomain(tqAdminDomainDef* def) { defineAdminDomain(def, "", 2); }
void PAdminDomainsMgmtImpFed::deleteAdminDomain(const char* name) { defineAdminDomain(nullptr, name, 3); }

tqCollection* PAdminDomainsMgmtImpFed::listAdminDomains() {
    TQAny result;
    return static_cast<tqCollection*>(listOrRetrieveAdminDomains(result, "", 1, -1).value());
}

TQString* PAdminDomainsMgmtImpFed::listAdminDomainNames(long& count) {
    TQAny result;
    std::unique_ptr<tqCollection> names(
        static_cast<tqCollection*>(listOrRetrieveAdminDomains(result, "", 4, -1).value()));
    std::vector<TQString> list;
    {
        std::unique_ptr<tqIterator> it(names->createIterator());
        while (it->more()) {
            std::unique_ptr<TQString> name(static_cast<TQString*>(it->next()->value()));
            list.push_back(*name);
        }
    }
    count = static_cast<long>(list.size());
    if (list.empty()) return nullptr;
    auto* out = new TQString[list.size()];
    for (size_t i = 0; i < list.size(); ++i) out[i] = list[i];
    return out;
}

tqAdminDomainDef* PAdminDomainsMgmtImpFed::retrieveAdminDomain(const char* name) {
    TQAny result;
    return static_cast<TQAdminDomainDefFed*>(listOrRetrieveAdminDomains(result, name, 2, -1).value());
}

long PAdminDomainsMgmtImpFed::getAdminDomainId(const char* name) {
    TQAny result;
    return static_cast<long>(listOrRetrieveAdminDomains(result, name, 6, -1));
}

TQString PAdminDomainsMgmtImpFed::getAdminDomainName(long id) {
    TQAny result;
    return static_cast<TQString>(listOrRetrieveAdminDomains(result, "", 7, id));
}

PVector* PAdminDomainsMgmtImpFed::listAdminDomainKeywords() {
    TQAny result;
    return static_cast<PVector*>(listOrRetrieveAdminDomains(result, "", 5, -1).value());
}
