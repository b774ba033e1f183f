#include "PAdminDomainsMgmtImpKYT.h"

#include <cstdint>
#include <cstring>
#include <memory>

#include "PClsEnvKYT.h"
#include "PConnectHandleKYT.h"
#include "PLogManagerKYT.h"
#include "PSessionKYT.h"
#include "PSpCallKYT.h"
#include "PVector.h"
#include "TQAdminDomainDefKYT.h"
#include "TQHandle.h"
#include "TQNLSKeywordDefKYT.h"
#include "TQSequentialCollection.h"
#include "tqDatastore.h"
#include "tqIterator.h"

PAdminDomainsMgmtImpKYT::PAdminDomainsMgmtImpKYT(tqDatastore* ds)
    : _ds(datastoreKYTOf(ds)), _log(nullptr) {
    if (_ds == nullptr || baseOfKYT(_ds)->isConnected() == 0)
        vloRaiseCore<TQDatastoreError>(310, "PAdminDomainsMgmtImpKYT::PAdminDomainsMgmtImpKYT", "");
    _log.reset(PLogManagerKYT::makeLogManager("PAdminDomainsMgmtImpKYT", ds));
}

PAdminDomainsMgmtImpKYT::~PAdminDomainsMgmtImpKYT() = default;

PConnectHandleKYT* PAdminDomainsMgmtImpKYT::_handle(const char* function, unsigned long line) {
    TQHandle* connection = baseOfKYT(_ds)->isConnected() != 0 ? baseOfKYT(_ds)->connection() : nullptr;
    if (connection == nullptr) vloRaiseCore<TQDatastoreError>(310, {function, line}, "");
    return static_cast<PConnectHandleKYT*>(connection->handle());
}

namespace {

// What was built before a later step failed.
void dropDomainResult(TQAny& result, short request) {
    void* made = result.value();
    if (made == nullptr || result.typeCode() == TQAny::tc_long || result.typeCode() == TQAny::tc_string)
        return;
    if (request == 1 || request == 4) {
        auto* list = static_cast<tqCollection*>(made);
        std::unique_ptr<tqIterator> it(list->createIterator());
        while (it->more()) {
            void* element = it->next()->value();
            if (request == 1) delete static_cast<TQAdminDomainDefKYT*>(element);
            else delete static_cast<TQString*>(element);
        }
        delete list;
    } else if (request == 2) delete static_cast<TQAdminDomainDefKYT*>(made);
    else if (request == 5) {
        auto* keywords = static_cast<PVector*>(made);
        for (unsigned long i = 0; i < keywords->size(); ++i)
            delete static_cast<TQNLSKeywordDefKYT*>((*keywords)[i]);
        delete keywords;
    }
    result = TQAny();
}

}  // namespace

TQAny PAdminDomainsMgmtImpKYT::listOrRetrieveAdminDomains(const char* name, short request, long code) {
    const PSpSiteKYT site{"PAdminDomainsMgmtImpKYT::listOrRetrieveAdminDomains"};
    if (_log->isEnabled_trace()) _log->trace("In PAdminDomainsMgmtImpKYT + listOrRetrieveAdminDomains()");
    const TQString wanted(name != nullptr ? name : "");
    int32_t codeValue = request == 7 ? static_cast<int32_t>(code) : -1;
    PConnectHandleKYT* handle = _handle(site.method, __LINE__);
    char language[4] = {};
    std::strncpy(language, handle->getLanguageCode(), 3);
    TQAny result;
    runSpKYT(_ds, handle, site, "KYTLISTDOMAIN", 0, 0,
             [&](PSpCallKYT& call) {
                 call.statement->bind(10, codeValue, KYT::PARAM_INOUT, nullptr);
                 call.statement->bindChar(11, language, 4, KYT::PARAM_INOUT, nullptr);
                 call.resultSet(12, 4);
             },
             [&](PSpCallKYT& call) {
                 if (call.returnCode == 0) return;
                 const TQString text = PCoreStatics::coreMessage(559, "") + ";  " +
                                        PClsEnvLS::gantryMsg(static_cast<int>(call.returnCode));
                 vloRaise<TQException>(text, 559, PThrowSite{site.file, site.method, __LINE__},
                                       PCoreStatics::emptyInserts(), call.returnCode, call.state);
             },
             [&](PSpCallKYT& call) {
                 int32_t rowCode = 0;
                 char rowName[33] = {};
                 char rowDescription[255] = {};
                 char rowLanguage[4] = {};
                 KYT::ResultSet& rows = *call.rows;
                 rows.bind(1, rowCode);
                 rows.bind(2, rowName, 32);
                 rows.bind(3, rowDescription, 254);
                 rows.bind(4, rowLanguage, 3);
                 auto next = [&] {
                     rowCode = 0;
                     std::memset(rowName, 0, sizeof rowName);
                     std::memset(rowDescription, 0, sizeof rowDescription);
                     return rows.next();
                 };
                 auto makeDef = [&] {
                     auto* def = new TQAdminDomainDefKYT(baseOfKYT(_ds));
                     def->setName(rowName);
                     def->setDescription(rowDescription);
                     def->setID(rowCode);
                     return def;
                 };
                 switch (request) {
                 case 1:
                 case 4: {
                     auto* list = new TQSequentialCollection();
                     result = TQAny(static_cast<tqCollection*>(list));
                     while (next()) {
                         if (rowCode == 0) continue;
                         if (request == 1) list->addElement(TQAny(static_cast<void*>(makeDef())));
                         else list->addElement(TQAny(static_cast<void*>(new TQString(rowName))));
                     }
                     break;
                 }
                 case 2:
                     result = TQAny(static_cast<void*>(nullptr));
                     while (next())
                         if (wanted == rowName) {
                             result = TQAny(static_cast<void*>(makeDef()));
                             break;
                         }
                     break;
                 case 5: {
                     auto* keywords = new PVector(10);
                     result = TQAny(static_cast<void*>(keywords));
                     while (next()) {
                         auto* k = new TQNLSKeywordDefKYT(baseOfKYT(_ds));
                         k->setCode(rowCode);
                         k->setName(rowName);
                         k->setDescription(rowDescription);
                         keywords->addLast(k);
                     }
                     break;
                 }
                 case 6:
                     result = TQAny(-1L);
                     while (next())
                         if (wanted == rowName) {
                             result = TQAny(static_cast<long>(rowCode));
                             break;
                         }
                     break;
                 case 7:
                     if (next()) result = TQAny(TQString(rowName));
                     break;
                 default: break;
                 }
             },
             [&] { dropDomainResult(result, request); });
    return result;
}

tqCollection* PAdminDomainsMgmtImpKYT::listAdminDomains() {
    return static_cast<tqCollection*>(listOrRetrieveAdminDomains("", 1, -1).value());
}

tqAdminDomainDef* PAdminDomainsMgmtImpKYT::retrieveAdminDomain(const char* name) {
    return static_cast<TQAdminDomainDefKYT*>(listOrRetrieveAdminDomains(name, 2, -1).value());
}

TQString* PAdminDomainsMgmtImpKYT::listAdminDomainNames(long& count) {
    std::unique_ptr<tqCollection> names(static_cast<tqCollection*>(listOrRetrieveAdminDomains("", 4, -1).value()));
    if (!names || names->cardinality() == 0) return nullptr;
    count = static_cast<long>(names->cardinality());
    auto* array = new TQString[static_cast<size_t>(count)];
    std::unique_ptr<tqIterator> it(names->createIterator());
    for (long i = 0; it->more(); ++i) {
        auto* text = static_cast<TQString*>(it->next()->value());
        array[i] = *text;
        delete text;
    }
    return array;
}

PVector* PAdminDomainsMgmtImpKYT::listNLSKeywords() {
    return static_cast<PVector*>(listOrRetrieveAdminDomains("", 5, -1).value());
}

long PAdminDomainsMgmtImpKYT::retrieveID(const char* name) {
    return static_cast<long>(listOrRetrieveAdminDomains(name, 6, -1));
}

long PAdminDomainsMgmtImpKYT::getIDfromName(const char* name) { return retrieveID(name); }

TQString PAdminDomainsMgmtImpKYT::retrieveName(long code) {
    return static_cast<TQString>(listOrRetrieveAdminDomains("", 7, code));
}

// ---------------------------------------------------------------- define

int PAdminDomainsMgmtImpKYT::isServerDatabaseTypeOne() { return sessionOfKYT(*_ds).dbType() == 1 ? 1 : 0; }

void PAdminDomainsMgmtImpKYT::defineAdminDomain(tqAdminDomainDef* def, const char* name, short action) {
    const PSpSiteKYT site{"PAdminDomainsMgmtImpKYT::defineAdminDomain"};
    if (_log->isEnabled_trace()) _log->trace("+ defineAdminDomain()");
    int32_t code = 0;
    char nameBuffer[33] = {};
    char description[255] = {};
    PConnectHandleKYT* handle = _handle(site.method, __LINE__);
    char language[4] = {};
    std::strncpy(language, handle->getLanguageCode(), 3);
    short actionValue = action;
    if (def != nullptr) {
        auto* domain = static_cast<TQAdminDomainDefKYT*>(def);
        code = static_cast<int32_t>(domain->getID());
        const TQString domainName = domain->getName();
        TQString text = domain->getDescription();
        if (text.length() == 0 && isServerDatabaseTypeOne() != 0) text = domainName;
        copyFieldKYT(nameBuffer, sizeof nameBuffer, domainName, "domainName", PFieldKYT::other, site);
        copyFieldKYT(description, sizeof description, text, "description", PFieldKYT::other, site);
    } else {
        // A delete goes by the code of the name: one that no domain has is
        // refused here rather than sent as a code of nothing.
        const long found = retrieveID(name);
        if (found <= 0)
            vloRaise<TQNotExistException>(PClsEnvKYT::gantryMsg(4169, name != nullptr ? name : ""), 4169,
                                          PThrowSite{site.file, site.method, __LINE__});
        code = static_cast<int32_t>(found);
    }
    runSpKYT(_ds, handle, site, "KYTDEFINEDOMAIN", 0, 0,
             [&](PSpCallKYT& call) {
                 call.statement->bind(10, actionValue, KYT::PARAM_IN, nullptr);
                 call.statement->bindChar(11, language, 4, KYT::PARAM_IN, nullptr);
                 call.statement->bind(12, code, KYT::PARAM_INOUT, nullptr);
                 call.statement->bindVarchar(13, nameBuffer, 33, KYT::PARAM_IN, nullptr);
                 call.statement->bindVarchar(14, description, 255, KYT::PARAM_IN, nullptr);
             },
             [&](PSpCallKYT& call) {
                 if (call.returnCode == 0) return;
                 const unsigned long message = action == 1 ? 556 : action == 2 ? 557 : 558;
                 const TQString text = PCoreStatics::coreMessage(message, "") + " [" + nameBuffer + "];  " +
                                       PClsEnvLS::gantryMsg(static_cast<int>(call.returnCode));
                 vloRaise<TQException>(text, message, PThrowSite{site.file, site.method, __LINE__},
                                       PCoreStatics::emptyInserts(), call.returnCode, call.state);
             },
             nullptr);
    // The server's code of a new domain is the one to keep.
    if (action == 1 && def != nullptr && code > 0) static_cast<TQAdminDomainDefKYT*>(def)->setID(code);
    if (_log->isEnabled_trace()) _log->trace("- defineAdminDomain()");
}

void PAdminDomainsMgmtImpKYT::add(tqAdminDomainDef* def) { defineAdminDomain(def, nullptr, 1); }
void PAdminDomainsMgmtImpKYT::update(tqAdminDomainDef* def) { defineAdminDomain(def, nullptr, 2); }
void PAdminDomainsMgmtImpKYT::del(const char* name) { defineAdminDomain(nullptr, name, 3); }
