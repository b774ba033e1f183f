// Resource managers on the library server: KYTLISTRESOURCEMGR reads them,
// one row per access type; KYTDEFINERMS defines a manager with one access
// type per call, its password Base64 in a 48-byte element; KYTDEFINECOLL
// gives a new manager its default collection.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "KYTDateTime.h"
#include "PAdministrationKYT.h"
#include "PConnectHandleKYT.h"
#include "PDefCollectionKYT.h"
#include "PDefReaderKYT.h"
#include "PDefSourceKYT.h"
#include "PDefSpCallKYT.h"
#include "PLogManagerKYT.h"
#include "PParmElementsKYT.h"
#include "PRMRowsKYT.h"
#include "PRaiseKYT.h"
#include "PRetiredDefsKYT.h"
#include "PSessionKYT.h"
#include "PVector.h"
#include "TQAdminDomainDefKYT.h"
#include "TQDatastoreDefKYT.h"
#include "TQNLSKeywordDefKYT.h"
#include "TQRMConfigurationMgmtKYT.h"
#include "TQResourceMgrDefKYT.h"
#include "TQSMSCollectionDefKYT.h"
#include "TQSequentialCollection.h"
#include "os/OsWipe.h"
#include "tqDatastore.h"
#include "tqIterator.h"

using namespace parmelement;

namespace {

using Lock = std::lock_guard<os::RecursiveLock>;

constexpr unsigned kPasswordElement = 48;
constexpr unsigned kLanguage = 5;
constexpr long kDefaultDomain = 2;
constexpr const char* kDefaultCollection = "CBR.CLLCT001";

std::string strippedSecret(const TQString& text) {
    std::string s = static_cast<const char*>(text);
    const size_t first = s.find_first_not_of(" \t\r\n\f\v");
    std::string out = first == std::string::npos ? "" : s.substr(first, s.find_last_not_of(" \t\r\n\f\v") - first + 1);
    os::wipe(s);
    return out;
}

// Binds a row's buffers to the result set's 18 columns.
void bindRow(PRMRowKYT& row, KYT::ResultSet& rows, KYT::Timestamp& lastChanged) {
    rows.bind(1, row.code);
    rows.bind(2, row.platform);
    rows.bind(3, row.port);
    rows.bind(4, row.userid, PRMRowKYT::SHORT_TEXT - 1);
    rows.bind(5, lastChanged);
    rows.bind(6, row.flags);
    rows.bind(7, row.name, PRMRowKYT::LONG_TEXT - 1);
    rows.bind(8, row.inetAddress, PRMRowKYT::LONG_TEXT - 1);
    rows.bind(9, row.tokenDuration);
    rows.bind(10, row.domain);
    rows.bind(11, row.rmUserid, PRMRowKYT::SHORT_TEXT - 1);
    rows.bindBytes(12, row.password, row.passwordLength, PRMRowKYT::PASSWORD);
    rows.bind(13, row.typeId);
    rows.bind(14, row.typeName, PRMRowKYT::SHORT_TEXT - 1);
    rows.bind(15, row.typeDescription, PRMRowKYT::DESCRIPTION - 1);
    rows.bind(16, row.accessData, PRMRowKYT::LONG_TEXT - 1);
    rows.bind(17, row.version, PRMRowKYT::LONG_TEXT - 1);
    rows.bind(18, row.maxFileSize);
}

}  // namespace

long TQRMConfigurationMgmtKYT::isCached() {
    Lock lock(_mutex);
    return _reader->isCached("TQRMConfigurationMgmtKYT::isCached");
}

TQAny& TQRMConfigurationMgmtKYT::_listRetrieveResourceMgrs(TQAny& result, const char* name, short request,
                                                          short rmCode, long domainCode) {
    const char* const operation = "TQRMConfigurationMgmtKYT::_listRetrieveResourceMgrs";
    const bool tracing = _logger->isEnabled_trace();
    if (tracing) _logger->trace("+ TQRMConfigurationMgmtKYT::_listRetrieveResourceMgrs()");
    result = TQAny();
    int32_t domainValue = static_cast<int32_t>(domainCode);
    short codeValue = rmCode;
    char language[kLanguage];
    PRMRowKYT row;
    PRMRowsKYT built(request, name, operation);
    runDefSpKYT(
        _ds, operation, "KYTLISTRESOURCEMGR", 0,
        [&](PDefSpCallKYT& call) {
            copyFitKYT(language, kLanguage, call.handle->getLanguageCode());
            call.bindInputs(10, domainValue, codeValue);
            call.statement->bindChar(12, language, kLanguage, KYT::PARAM_IN, nullptr);
            call.resultSet(13, 18);
        },
        [&](PDefSpCallKYT& call) {
            if (call.failed()) vloRaiseLSKYT<TQUsageError>(3905, operation, call.returnCode, call.state);
        },
        [&](PDefSpCallKYT& call) {
            KYT::ResultSet& rows = *call.rows;
            KYT::Timestamp lastChanged(*call.handle->getConnection());
            bindRow(row, rows, lastChanged);
            for (row.clear(); rows.next(); row.clear()) {
                if (!rows.isNull(5)) {
                    char format[] = "%4.4d-%2.2d-%2.2d-%2.2d.%2.2d.%2.2d.%6.6d";
                    lastChanged.getTimestampString(row.lastChanged, format);
                }
                built.add(row);
            }
        });
    result = built.take();
    if (tracing) _logger->trace("- TQRMConfigurationMgmtKYT::_listRetrieveResourceMgrs()");
    return result;
}

short TQRMConfigurationMgmtKYT::_defineUpdateResourceMgr(TQResourceMgrDefKYT* rm, short action, short rmCode,
                                                         long domainCode, TQAccessTypeDef* accessType) {
    const char* const operation = "TQRMConfigurationMgmtKYT::_defineUpdateResourceMgr";
    if (_logger->isEnabled_trace()) _logger->trace("+ TQRMConfigurationMgmtKYT::_defineUpdateResourceMgr()");
    std::string password = rm != nullptr ? strippedSecret(rm->getRMPasswd()) : std::string();
    if (password.size() > PASSWORD_MAX) {
        os::wipe(password);
        vloRaiseNamedKYT<TQUsageError>(action == 1 ? 3903 : 3904, operation, "password longer than 36 bytes");
    }
    char element[kPasswordElement] = {};
    std::string encoded = encodePasswordKYT(password);
    os::wipe(password);
    std::memcpy(element, encoded.data(), encoded.size());
    const long elementLength = encoded.empty() ? 0 : static_cast<long>(kPasswordElement);
    os::wipe(encoded);
    short codeValue = rmCode;
    try {
        runDefSpKYT(
            _ds, operation, "KYTDEFINERMS", 1,
            [&](PDefSpCallKYT& call) {
                PSpParmKYT& p = *call.parms;
                p.store(kRelease, kClientRelease);
                p.store(kAction, action);
                p.store(kPlatform, static_cast<short>(rm != nullptr ? rm->getPlatform() : 0));
                p.store(kRMName, rm != nullptr ? static_cast<const char*>(rm->getName()) : "");
                p.store(kInetAddress, rm != nullptr ? static_cast<const char*>(rm->getINETAddress()) : "");
                p.store(kPort, accessType != nullptr ? accessType->getPortNumber() : 0L);
                p.store(kRMFlags, static_cast<short>(rm != nullptr ? rm->getFlags() : 0));
                p.store(kDuration, rm != nullptr ? rm->getTokenDuration() : 0L);
                p.store(kDomainCode, domainCode);
                p.store(kAccessTokenType, accessType != nullptr ? accessType->getAccessType() : 0L);
                p.store(kAccessData, accessType != nullptr ? static_cast<const char*>(accessType->getAccessData()) : "");
                p.store(kUserId, rm != nullptr ? static_cast<const char*>(rm->getRMUserid()) : "");
                p.store(kPassword, element, elementLength, 4);
                p.store(kRelease, rm != nullptr ? static_cast<const char*>(rm->getVersion()) : "");
                p.store(kResourceLength, static_cast<double>(rm != nullptr ? rm->getMaxFileSize() : 0));
                call.statement->bind(10, codeValue, KYT::PARAM_INOUT, nullptr);
                p.bind(11, KYT::PARAM_IN);
            },
            [&](PDefSpCallKYT& call) {
                if (!call.failed()) return;
                int message = action == 1 ? 3903 : action == 2 ? 3904 : 3907;
                if (call.returnCode == 7010 || call.returnCode == 7027 || call.returnCode == 7023) message = 3900;
                vloRaiseLSKYT<TQUsageError>(message, operation, call.returnCode, call.state);
            },
            nullptr);
    } catch (...) {
        os::wipe(element, sizeof element);
        throw;
    }
    os::wipe(element, sizeof element);
    return codeValue;
}

void TQRMConfigurationMgmtKYT::_cacheResourceMgrs(tqCollection* list) {
    // Replaced definitions may still be read through _getResourceMgrDefById_RO.
    for (auto& [name, rm] : _rmsByName) _retired->retire(std::move(rm));
    _rmsByName.clear();
    _clearIndex();
    std::unique_ptr<tqIterator> it(list->createIterator());
    while (it->more()) {
        auto* rm = static_cast<TQResourceMgrDefKYT*>(it->next()->value());
        _cacheResourceMgr(rm->getName(), rm);
    }
    _retired->trim();
}

void TQRMConfigurationMgmtKYT::_cacheResourceMgr(const char* name, TQResourceMgrDefKYT* rm) {
    auto& slot = _rmsByName[name != nullptr ? name : ""];
    if (slot) return;
    slot = std::make_unique<TQResourceMgrDefKYT>(*rm);
    _reindex();
}

tqCollection* TQRMConfigurationMgmtKYT::listResourceMgrs() {
    Lock lock(_mutex);
    const bool cached = isCached() == 1;
    if (cached && _rmListComplete) {
        auto* copies = new TQSequentialCollection();
        for (auto& [name, rm] : _rmsByName) {
            TQAny element(static_cast<void*>(new TQResourceMgrDefKYT(*rm)));
            copies->addElement(element);
        }
        return copies;
    }
    TQAny result;
    _listRetrieveResourceMgrs(result, "", 1, -1, -1);
    auto* list = static_cast<tqCollection*>(result.value());
    if (cached && list != nullptr) _cacheResourceMgrs(list);
    _rmListComplete = 1;
    return list != nullptr ? list : new TQSequentialCollection();
}

void TQRMConfigurationMgmtKYT::addResourceMgr(TQResourceMgrDefKYT* rm) {
    const char* const operation = "TQRMConfigurationMgmtKYT::addResourceMgr";
    if (rm == nullptr) throwUsageError(303, operation);
    Lock lock(_mutex);
    std::unique_ptr<tqCollection> types(rm->getAccessType());
    std::vector<std::unique_ptr<TQAccessTypeDef>> copies;
    {
        std::unique_ptr<tqIterator> it(types->createIterator());
        while (it->more()) copies.emplace_back(static_cast<TQAccessTypeDef*>(it->next()->value()));
    }
    if (copies.empty()) return;
    {
        std::string password = strippedSecret(rm->getRMPasswd());
        const bool tooLong = password.size() > PASSWORD_MAX;
        os::wipe(password);
        if (tooLong) vloRaiseNamedKYT<TQUsageError>(3903, operation, "password longer than 36 bytes");
    }
    if (rm->getAdminDomain() == nullptr) {
        auto* domain = new TQAdminDomainDefKYT();
        domain->setID(kDefaultDomain);
        rm->setAdminDomain(domain);
    }
    const long domain = rm->getAdminDomain()->getID();
    short code = 0;
    for (size_t i = 0; i < copies.size(); ++i)
        code = i == 0 ? _defineUpdateResourceMgr(rm, 1, 0, domain, copies[i].get())
                      : (_defineUpdateResourceMgr(rm, 2, code, domain, copies[i].get()), code);
    {
        TQSMSCollectionDefKYT collection(kDefaultCollection);
        collection.setRMCode(code);
        collection.setAdminDomain(new TQAdminDomainDefKYT(*rm->getAdminDomain()));
        addSMSCollection(&collection);
    }
    rm->setRMCode(code);
    if (isCached() == 1) _cacheResourceMgr(rm->getName(), rm);
}

long TQRMConfigurationMgmtKYT::_getAdminDomainCode(const char* domainName) {
    const char* const function = "TQRMConfigurationMgmtKYT::_getAdminDomainCode";
    std::unique_ptr<tqAdminDomainDef> domain(_admin(function)->retrieveAdminDomain(domainName));
    if (domain == nullptr)
        vloRaiseNamedKYT<TQNotExistException>(4169, function, domainName);
    return domain->getID();
}

tqCollection* TQRMConfigurationMgmtKYT::listResourceMgrs(long domainCode) {
    Lock lock(_mutex);
    std::unique_ptr<tqCollection> all(listResourceMgrs());
    auto* kept = new TQSequentialCollection();
    std::unique_ptr<tqIterator> it(all->createIterator());
    while (it->more()) {
        auto* rm = static_cast<TQResourceMgrDefKYT*>(it->next()->value());
        if (rm->getAdminDomain() != nullptr && rm->getAdminDomain()->getID() == domainCode) {
            TQAny element(static_cast<void*>(rm));
            kept->addElement(element);
        } else {
            delete rm;
        }
    }
    return kept;
}

tqCollection* TQRMConfigurationMgmtKYT::listResourceMgrs(const char* domainName) {
    Lock lock(_mutex);
    return listResourceMgrs(_getAdminDomainCode(domainName));
}

TQResourceMgrDefKYT* TQRMConfigurationMgmtKYT::retrieveResourceMgr(const char* name) {
    const std::string key = name != nullptr ? name : "";
    if (isCached() == 1) {
        Lock lock(_mutex);
        auto held = _rmsByName.find(key);
        if (held != _rmsByName.end()) return new TQResourceMgrDefKYT(*held->second);
    }
    TQResourceMgrDefKYT* rm = nullptr;
    if (_reader->hasSource()) {
        // A test's definition source knows managers by code.
        const char* const function = "TQRMConfigurationMgmtKYT::retrieveResourceMgr";
        const short code = _reader->source(function)->readResourceMgrCode(key.c_str());
        if (code > 0) rm = _reader->source(function)->readResourceMgr(code);
    } else {
        TQAny result;
        _listRetrieveResourceMgrs(result, key.c_str(), 2, -1, -1);
        rm = static_cast<TQResourceMgrDefKYT*>(result.value());
    }
    if (rm != nullptr && isCached() == 1) {
        Lock lock(_mutex);
        _cacheResourceMgr(key.c_str(), rm);
    }
    return rm;
}

void TQRMConfigurationMgmtKYT::_recacheResourceMgr(const char* name, TQResourceMgrDefKYT* rm) {
    auto& slot = _rmsByName[name != nullptr ? name : ""];
    _retired->retire(std::move(slot));
    slot = std::make_unique<TQResourceMgrDefKYT>(*rm);
    _reindex();
    _retired->trim();
}

void TQRMConfigurationMgmtKYT::_uncacheResourceMgr(const char* name) {
    auto held = _rmsByName.find(name != nullptr ? name : "");
    if (held == _rmsByName.end()) return;
    _retired->retire(std::move(held->second));
    _rmsByName.erase(held);
    _reindex();
    _retired->trim();
}

TQString* TQRMConfigurationMgmtKYT::listResourceMgrNames(long& count) { return listResourceMgrNames(-1L, count); }

TQString* TQRMConfigurationMgmtKYT::listResourceMgrNames(const char* domainName, long& count) {
    count = 0;
    return listResourceMgrNames(_getAdminDomainCode(domainName), count);
}

TQString* TQRMConfigurationMgmtKYT::listResourceMgrNames(long domainCode, long& count) {
    count = 0;
    TQAny result;
    _listRetrieveResourceMgrs(result, "", 4, -1, domainCode);
    return PDefCollectionKYT::takeTexts(static_cast<PVector*>(result.value()), count);
}

void TQRMConfigurationMgmtKYT::updateResourceMgr(TQResourceMgrDefKYT* rm) {
    const char* const operation = "TQRMConfigurationMgmtKYT::updateResourceMgr";
    if (rm == nullptr) throwUsageError(303, operation);
    Lock lock(_mutex);
    const long domain = rm->getAdminDomain() != nullptr ? rm->getAdminDomain()->getID() : kDefaultDomain;
    auto each = [&](tqCollection* types, short action) {
        std::unique_ptr<tqCollection> list(types);
        std::unique_ptr<tqIterator> it(list->createIterator());
        std::vector<std::unique_ptr<TQAccessTypeDef>> copies;
        while (it->more()) copies.emplace_back(static_cast<TQAccessTypeDef*>(it->next()->value()));
        for (auto& type : copies) _defineUpdateResourceMgr(rm, action, rm->getRMCode(), domain, type.get());
    };
    try {
        each(rm->getAccessType(), 2);
        each(rm->getRemovedAccessTypes(), 3);
    } catch (TQException& e) {
        e.addLocation(vloLocation(operation));
        throw;
    }
    if (isCached() == 1) _recacheResourceMgr(rm->getName(), rm);
}

void TQRMConfigurationMgmtKYT::delResourceMgr(const char* name) {
    const char* const operation = "TQRMConfigurationMgmtKYT::delResourceMgr";
    Lock lock(_mutex);
    std::unique_ptr<TQResourceMgrDefKYT> rm(retrieveResourceMgr(name));
    if (rm == nullptr) vloRaiseNamedKYT<TQUsageError>(3901, operation, name);
    const long domain = rm->getAdminDomain() != nullptr ? rm->getAdminDomain()->getID() : kDefaultDomain;
    delSMSCollectionByRMCode(domain, rm->getRMCode());
    _defineUpdateResourceMgr(nullptr, 3, rm->getRMCode(), domain, nullptr);
    if (isCached() == 1) _uncacheResourceMgr(name);
}

void TQRMConfigurationMgmtKYT::delResourceMgrByID(short rmCode) {
    const char* const operation = "TQRMConfigurationMgmtKYT::delResourceMgrByID";
    Lock lock(_mutex);
    try {
        std::unique_ptr<TQResourceMgrDefKYT> rm(retrieveResourceMgrByID(rmCode));
        if (rm == nullptr) vloRaiseNamedKYT<TQUsageError>(3901, operation, TQString(static_cast<long>(rmCode)));
        delSMSCollectionByRMCode(kDefaultDomain, rmCode);
        _defineUpdateResourceMgr(nullptr, 3, rmCode, kDefaultDomain, nullptr);
        if (isCached() == 1) _uncacheResourceMgr(rm->getName());
    } catch (TQException& e) {
        e.addLocation(vloLocation(operation));
        throw;
    }
}

PAdministrationKYT* TQRMConfigurationMgmtKYT::_admin(const char* function) {
    auto* def = dynamic_cast<TQDatastoreDefKYT*>(baseOfKYT(connectedKYT(_ds, function))->datastoreDef());
    if (def == nullptr) vloRaiseCore<TQDatastoreError>(310, function, "");
    return def->administration();
}

const char* TQRMConfigurationMgmtKYT::_language(const char* function) {
    return sessionOfKYT(_ds, function)->getLanguageCode();
}

tqCollection* TQRMConfigurationMgmtKYT::listRMAccessTypes() {
    const char* const function = "TQRMConfigurationMgmtKYT::listRMAccessTypes";
    return _admin(function)->listNLSKeywords(_language(function), 15);
}

TQNLSKeywordDefKYT* TQRMConfigurationMgmtKYT::retrieveRMAccessType(const char* name) {
    const char* const function = "TQRMConfigurationMgmtKYT::retrieveRMAccessType";
    return _admin(function)->retrieveNLSKeyword(_language(function), 15, name);
}

void TQRMConfigurationMgmtKYT::addRMAccessType(TQNLSKeywordDefKYT* keyword) {
    const char* const function = "TQRMConfigurationMgmtKYT::addRMAccessType";
    if (keyword == nullptr) throwUsageError(303, function);
    _admin(function)->addNLSKeyword(keyword->getLanguageCode(), keyword->getClass(), keyword->getName(),
                                    keyword->getDescription());
}

void TQRMConfigurationMgmtKYT::updateRMAccessType(TQNLSKeywordDefKYT* keyword) {
    const char* const function = "TQRMConfigurationMgmtKYT::updateRMAccessType";
    if (keyword == nullptr) throwUsageError(303, function);
    _admin(function)->updateNLSKeyword(keyword->getLanguageCode(), keyword->getClass(), keyword->getName(),
                                       keyword->getDescription());
}

void TQRMConfigurationMgmtKYT::delRMAccessType(const char* name) {
    _admin("TQRMConfigurationMgmtKYT::delRMAccessType")->removeNLSKeyword(15, name);
}
