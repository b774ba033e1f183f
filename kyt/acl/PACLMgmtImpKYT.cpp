#include "PACLMgmtImpKYT.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <memory>
#include <vector>

#include "PAdminDomainsMgmtImpKYT.h"
#include "PClsEnvKYT.h"
#include "PConnectHandleKYT.h"
#include "PKeyCollection.h"
#include "PLogManagerKYT.h"
#include "PPrivilegeListKYT.h"
#include "PSpCallKYT.h"
#include "PTxManagerKYT.h"
#include "PUserMgmtImpKYT.h"
#include "PVector.h"
#include "TQACLData.h"
#include "TQAccessControlListKYT.h"
#include "TQAdminDomainDefKYT.h"
#include "TQDatastoreAdminKYT.h"
#include "TQDatastoreDefKYT.h"
#include "TQDatastoreKYT.h"
#include "TQHandle.h"
#include "TQNLSKeywordDefKYT.h"
#include "TQPrivilegeGroupKYT.h"
#include "TQPrivilegeKYT.h"
#include "TQPrivilegeSetKYT.h"
#include "TQUserDefKYT.h"
#include "TQUserGroupDefKYT.h"
#include "TQSortString.h"

namespace {

constexpr unsigned kName = 33;
constexpr unsigned kDescription = 255;
constexpr unsigned kDomainName = 129;
constexpr unsigned kLanguage = 4;

PSpSiteKYT site(const char* method) { return PSpSiteKYT{__FILE__, method}; }

TQString trimmed(const char* text) {
    TQString t(text != nullptr ? text : "");
    t.strip();
    return t;
}

TQString upper(const TQString& text) {
    TQString t = text;
    t.upperCase();
    return t;
}

const char* orEmpty(const char* text) { return text != nullptr ? text : ""; }

void* asPointer(long value) { return reinterpret_cast<void*>(static_cast<intptr_t>(value)); }

void clearBuffers(std::initializer_list<std::pair<char*, unsigned>> buffers) {
    for (auto& b : buffers) std::memset(b.first, 0, b.second);
}

TQAdminDomainDefKYT* newDomain(tqDatastore* ds, long code, const TQString& name, const char* description) {
    auto* d = new TQAdminDomainDefKYT(ds);
    d->setID(code);
    d->setName(name);
    d->setDescription(description);
    return d;
}

TQNLSKeywordDefKYT* newKeyword(tqDatastore* ds, long code, const TQString& name, const char* description) {
    auto* k = new TQNLSKeywordDefKYT(ds);
    k->setCode(code);
    k->setName(name);
    k->setDescription(description);
    return k;
}

// A count of entries sent as the procedures' short count: more is refused.
void checkCount(long count, const char* method) {
    if (count < 0 || count > 32767) throwUsageError(303, method, __FILE__, __LINE__, " [count]");
}

// What a listing built before a later step of its call failed: freed by
// the kind (P privileges, G groups, S sets, A ACLs) and the request.
void dropResult(TQAny& result, char kind, short request) {
    void* made = result.value();
    if (made == nullptr || (result.typeCode() != TQAny::tc_collection && result.typeCode() != TQAny::tc_voidptr))
        return;
    auto* list = static_cast<tqCollection*>(made);
    switch (kind == 'A' ? request + 100 : request) {
    case 1:
        if (kind == 'P') pacl::destroy<TQPrivilegeKYT>(list);
        else if (kind == 'G') pacl::destroy<TQPrivilegeGroupKYT>(list);
        else pacl::destroy<TQPrivilegeSetKYT>(list);
        break;
    case 2: pacl::destroy<TQString>(list); break;
    case 6:
    case 7:
        if (kind == 'P') delete static_cast<TQPrivilegeKYT*>(made);
        else if (kind == 'G') delete static_cast<TQPrivilegeGroupKYT*>(made);
        else delete static_cast<TQPrivilegeSetKYT*>(made);
        break;
    case 8:
    case 108: PACLMgmtImpKYT::freeKeywords(static_cast<PVector*>(made)); break;
    case 102: {
        auto* names = static_cast<PVector*>(made);
        for (unsigned long i = 0; i < names->size(); ++i) delete static_cast<TQString*>((*names)[i]);
        delete names;
        break;
    }
    case 103: delete static_cast<PVector*>(made); break;
    case 104: pacl::destroy<TQACLData>(list); break;
    case 105:
    case 107: delete static_cast<TQAccessControlListKYT*>(made); break;
    case 111: {
        auto* table = static_cast<PKeyLongCollection*>(made);
        {
            PKeyLongCollection::Cursor at(*table);
            for (at.setToFirst(); at.isValid(); at.setToNext())
                delete static_cast<TQAccessControlListKYT*>(at.element());
        }
        delete table;
        break;
    }
    default: break;
    }
    result = TQAny();
}

}  // namespace

PACLMgmtImpKYT::PACLMgmtImpKYT(tqDatastore* ds)
    : _handle(nullptr),
      _ds(static_cast<TQDatastoreKYT*>(ds)),
      _log(PLogManagerKYT::makeLogManager("PACLMgmtImpKYT", ds)),
      _domains(nullptr),
      _users(nullptr),
      _admin(nullptr) {
    if (_ds == nullptr || _ds->isConnected() == 0) {
        PLogManagerKYT::releaseLogManager(_log);
        vloRaiseCore<TQDatastoreError>(310, "PACLMgmtImpKYT::PACLMgmtImpKYT", __FILE__, __LINE__, "");
    }
    _handle = static_cast<PConnectHandleKYT*>(_ds->connection()->handle());
}

PACLMgmtImpKYT::~PACLMgmtImpKYT() {
    delete _domains;
    delete _users;
    PLogManagerKYT::releaseLogManager(_log);
}

PUserMgmtImpKYT* PACLMgmtImpKYT::_userImp() {
    if (_users == nullptr) _users = new PUserMgmtImpKYT(_ds);
    return _users;
}

PAdminDomainsMgmtImpKYT* PACLMgmtImpKYT::_domainImp() {
    if (_domains == nullptr) _domains = new PAdminDomainsMgmtImpKYT(_ds);
    return _domains;
}

int PACLMgmtImpKYT::isOracle() { return _ds->getDBType() == 1 ? 1 : 0; }

long PACLMgmtImpKYT::getKeywordCode(PVector* keywords, const char* name) {
    if (keywords == nullptr) return -1;
    const TQString wanted(orEmpty(name));
    for (unsigned long i = 0; i < keywords->size(); ++i) {
        auto* k = static_cast<TQNLSKeywordDefKYT*>((*keywords)[i]);
        if (k->getName() == wanted) return k->getCode();
    }
    return -1;
}

void PACLMgmtImpKYT::freeKeywords(PVector* keywords) {
    if (keywords == nullptr) return;
    while (keywords->size() > 0) {
        const unsigned long last = keywords->size() - 1;
        delete static_cast<TQNLSKeywordDefKYT*>((*keywords)[last]);
        keywords->remove(last);
    }
    delete keywords;
}

// ---------------------------------------------------------------- list or retrieve

namespace {

// The three columns of the privilege and privilege-group listings.
struct PlainRow {
    int32_t code = 0;
    char name[kName] = {};
    char description[kDescription] = {};
    void bind(KYT::ResultSet& rows) {
        rows.bind(1, code);
        rows.bind(2, name, kName - 1);
        rows.bind(3, description, kDescription - 1);
    }
    void clear() {
        code = 0;
        clearBuffers({{name, kName}, {description, kDescription}});
    }
};

template <class T>
T* makePlain(tqDatastore* ds, const PlainRow& row, const TQString& name) {
    auto* made = new T(ds);
    made->setName(name);
    made->setDescription(row.description);
    made->setID(row.code);
    return made;
}

// The requests every listing answers alike, over its `next` (clears the
// row, then fetches it) and the row's name as the listing compares it.

// Request 8: a keyword of each row, as `keyword` makes it.
template <class Next, class Keyword>
TQAny readKeywords(Next next, Keyword keyword) {
    auto keywords = std::make_unique<PVector>(10, 10);
    try {
        while (next()) keywords->addLast(keyword());
    } catch (...) {
        PACLMgmtImpKYT::freeKeywords(keywords.release());
        throw;
    }
    return TQAny(static_cast<void*>(keywords.release()));
}

// Request 9: the code of the first row named `wanted`, -1 for none.
template <class Next, class Name>
TQAny codeNamed(Next next, const TQString& wanted, Name name, const int32_t& code) {
    while (next())
        if (name() == wanted) return TQAny(static_cast<long>(code));
    return TQAny(-1L);
}

// Request 10: the name of the first row, nothing for none.
template <class Next, class Name>
TQAny firstName(Next next, Name name) {
    if (next()) return TQAny(name());
    return TQAny();
}

// Requests that privileges and privilege groups answer alike; `trim` says
// whether names are compared and given trimmed (privileges) or as delivered
// (groups).
template <class T>
TQAny buildPlain(tqDatastore* ds, KYT::ResultSet& rows, short request, const TQString& wanted, bool trim) {
    PlainRow row;
    row.bind(rows);
    auto named = [&](const PlainRow& r) { return trim ? trimmed(r.name) : TQString(r.name); };
    auto next = [&] {
        row.clear();
        return rows.next();
    };
    switch (request) {
    case 1:
    case 2: {
        auto list = std::make_unique<TQSequentialCollection>();
        try {
            for (row.clear(); rows.next(); row.clear()) {
                if (row.code == 0) continue;
                if (request == 1) list->addElement(TQAny(static_cast<void*>(makePlain<T>(ds, row, row.name))));
                else list->addElement(TQAny(static_cast<void*>(new TQString(row.name))));
            }
        } catch (...) {
            if (request == 1) pacl::clear<T>(list.get());
            else pacl::clear<TQString>(list.get());
            throw;
        }
        return TQAny(static_cast<tqCollection*>(list.release()));
    }
    case 6:
        for (row.clear(); rows.next(); row.clear())
            if (named(row) == wanted) return TQAny(static_cast<void*>(makePlain<T>(ds, row, row.name)));
        return TQAny(static_cast<void*>(nullptr));
    case 7: {
        std::unique_ptr<T> last;
        for (row.clear(); rows.next(); row.clear()) last.reset(makePlain<T>(ds, row, row.name));
        return TQAny(static_cast<void*>(last.release()));
    }
    case 8: return readKeywords(next, [&] { return newKeyword(ds, row.code, row.name, row.description); });
    case 9: return codeNamed(next, wanted, [&] { return named(row); }, row.code);
    case 10: return firstName(next, [&] { return named(row); });
    default: return TQAny();
    }
}

}  // namespace

TQAny PACLMgmtImpKYT::listOrRetrievePrivileges(const char* name, short request, long code, long scope) {
    const char* const method = "PACLMgmtImpKYT::listOrRetrievePrivileges";
    const TQString wanted = trimmed(name);
    int32_t scopeValue = static_cast<int32_t>(scope);
    int32_t codeValue = static_cast<int32_t>(code);
    char language[kLanguage] = {};
    std::strncpy(language, _handle->getLanguageCode(), kLanguage - 1);
    TQAny result;
    runSpKYT(_ds, _handle, site(method), "KYTLISTPRIVILEGE", 0, 3768,
             [&](PSpCallKYT& call) {
                 call.statement->bind(10, scopeValue, KYT::PARAM_IN, nullptr);
                 call.statement->bind(11, codeValue, KYT::PARAM_INOUT, nullptr);
                 call.statement->bindChar(12, language, kLanguage, KYT::PARAM_INOUT, nullptr);
                 call.resultSet(13, 3);
             },
             nullptr,
             [&](PSpCallKYT& call) { result = buildPlain<TQPrivilegeKYT>(_ds, *call.rows, request, wanted, true); },
             [&] { dropResult(result, 'P', request); });
    if (request < 1 || request > 10 || request == 3 || request == 4 || request == 5)
        if (_log->isEnabled_trace()) _log->trace("- PACLMgmtImpKYT::listOrRetrievePrivileges");
    return result;
}

TQAny PACLMgmtImpKYT::listOrRetrievePrivilegeGroups(const char* name, short request, long code, long /*scope*/) {
    const char* const method = "PACLMgmtImpKYT::listOrRetrievePrivilegeGroups";
    if (_log->isEnabled_trace()) _log->trace("+ PACLMgmtImpKYT::listPrivGroup");
    const TQString wanted(orEmpty(name));
    int32_t codeValue = static_cast<int32_t>(code);
    char language[kLanguage] = {};
    std::strncpy(language, _handle->getLanguageCode(), kLanguage - 1);
    TQAny result;
    runSpKYT(_ds, _handle, site(method), "KYTLISTPRIVGROUP", 0, 3770,
             [&](PSpCallKYT& call) {
                 call.statement->bind(10, codeValue, KYT::PARAM_IN, nullptr);
                 call.statement->bindChar(11, language, kLanguage, KYT::PARAM_IN, nullptr);
                 call.resultSet(12, 3);
             },
             nullptr,
             [&](PSpCallKYT& call) {
                 result = buildPlain<TQPrivilegeGroupKYT>(_ds, *call.rows, request, wanted, false);
             },
             [&] { dropResult(result, 'G', request); });
    return result;
}

TQAny PACLMgmtImpKYT::listOrRetrievePrivilegeSets(const char* name, short request, long code, long scope) {
    const char* const method = "PACLMgmtImpKYT::listOrRetrievePrivilegeSets";
    if (_log->isEnabled_trace()) _log->trace("In PACLMgmtImpKYT + listPrivSet");
    const TQString wanted = trimmed(name);
    int32_t domainValue = static_cast<int32_t>(scope);
    int32_t codeValue = static_cast<int32_t>(code);
    char language[kLanguage] = {};
    std::strncpy(language, _handle->getLanguageCode(), kLanguage - 1);
    TQAny result;
    runSpKYT(_ds, _handle, site(method), "KYTLISTPRIVSET", 0, 3769,
             [&](PSpCallKYT& call) {
                 call.statement->bind(10, domainValue, KYT::PARAM_INOUT, nullptr);
                 call.statement->bind(11, codeValue, KYT::PARAM_INOUT, nullptr);
                 call.statement->bindChar(12, language, kLanguage, KYT::PARAM_INOUT, nullptr);
                 call.resultSet(13, 6);
             },
             nullptr,
             [&](PSpCallKYT& call) {
                 KYT::ResultSet& rows = *call.rows;
                 const bool withDomains = domainValue != 0;
                 int32_t domainCode = -1;
                 char domainName[kName] = {};
                 char domainDescription[kDescription] = {};
                 PlainRow row;
                 if (withDomains) {
                     rows.bind(1, domainCode);
                     rows.bind(2, domainName, kName - 1);
                     rows.bind(3, domainDescription, kDescription - 1);
                     rows.bind(4, row.code);
                     rows.bind(5, row.name, kName - 1);
                     rows.bind(6, row.description, kDescription - 1);
                 } else {
                     row.bind(rows);
                 }
                 auto next = [&] {
                     row.clear();
                     domainCode = -1;
                     clearBuffers({{domainName, kName}, {domainDescription, kDescription}});
                     return rows.next();
                 };
                 auto addDomain = [&](TQPrivilegeSetKYT* set) {
                     set->getAdminDomains()->addElement(
                         TQAny(static_cast<void*>(newDomain(_ds, domainCode, domainName, domainDescription))));
                 };
                 auto makeSet = [&](const TQString& setName) {
                     auto* set = new TQPrivilegeSetKYT(_ds);
                     set->setName(setName);
                     set->setDescription(row.description);
                     set->setID(row.code);
                     return set;
                 };
                 switch (request) {
                 case 1: {
                     PKeyLongCollection byCode(0, 1);
                     std::vector<TQPrivilegeSetKYT*> made;
                     try {
                         while (next()) {
                             if (row.code == 0) continue;
                             auto* set = static_cast<TQPrivilegeSetKYT*>(byCode.elementWithKey(row.code));
                             if (set == nullptr) {
                                 set = makeSet(trimmed(row.name));
                                 made.push_back(set);
                                 byCode.add(set, row.code);
                             }
                             addDomain(set);
                         }
                     } catch (...) {
                         for (auto* s : made) delete s;
                         throw;
                     }
                     auto* list = new TQSequentialCollection();
                     PKeyLongCollection::Cursor at(byCode);
                     for (at.setToFirst(); at.isValid(); at.setToNext()) list->addElement(TQAny(at.element()));
                     byCode.removeAll();
                     result = TQAny(static_cast<tqCollection*>(list));
                     break;
                 }
                 case 2: {
                     auto* list = new TQSequentialCollection();
                     result = TQAny(static_cast<tqCollection*>(list));
                     std::unique_ptr<tqIterator> it(list->createIterator());
                     while (next()) {
                         if (row.code == 0 || !isNewName(row.name, it.get())) continue;
                         list->addElement(TQAny(static_cast<void*>(new TQString(row.name))));
                     }
                     break;
                 }
                 case 6:
                 case 7: {
                     std::unique_ptr<TQPrivilegeSetKYT> set;
                     while (next()) {
                         if (request == 6 && trimmed(row.name) != wanted) continue;
                         if (!set) set.reset(makeSet(row.name));
                         addDomain(set.get());
                     }
                     result = TQAny(static_cast<void*>(set.release()));
                     break;
                 }
                 case 8:
                     result = readKeywords(
                         next, [&] { return newKeyword(_ds, row.code, trimmed(row.name), row.description); });
                     break;
                 case 9: result = codeNamed(next, wanted, [&] { return trimmed(row.name); }, row.code); break;
                 case 10: result = firstName(next, [&] { return trimmed(row.name); }); break;
                 default: break;
                 }
             },
             [&] { dropResult(result, 'S', request); });
    return result;
}

namespace {

// One row of KYTLISTACL in either layout.
struct AclRow {
    int32_t code = 0;
    char name[kName] = {};
    char description[kDescription] = {};
    int32_t setCode = 0;
    char setName[kName] = {};
    char setDescription[kDescription] = {};
    short patronType = 0;
    char userGroup[kName] = {};
    char unused129[kDomainName] = {};
    int32_t domainCode = -1;
    char domainName[kDomainName] = {};
    char domainDescription[kDescription] = {};
    char unused5[5] = {};
    short aclType = 0;

    void bind(KYT::ResultSet& rows, bool longLayout, bool withType) {
        rows.bind(1, code);
        rows.bind(2, name, kName - 1);
        rows.bind(3, description, kDescription - 1);
        if (longLayout) {
            rows.bind(4, setCode);
            rows.bind(5, setName, kName - 1);
            rows.bind(6, setDescription, kDescription - 1);
            rows.bind(7, patronType);
            rows.bind(8, userGroup, kName - 1);
            rows.bind(9, unused129, kDomainName - 1);
            rows.bind(10, domainCode);
            rows.bind(11, domainName, kDomainName - 1);
            rows.bind(12, domainDescription, kDescription - 1);
            rows.bind(13, unused5, 4);
            if (withType) rows.bind(14, aclType);
        } else {
            rows.bind(4, unused5, 4);
            rows.bind(5, domainCode);
            rows.bind(6, domainName, kDomainName - 1);
            rows.bind(7, domainDescription, kDescription - 1);
            if (withType) rows.bind(8, aclType);
        }
    }
    void clear() {
        code = setCode = 0;
        patronType = 0;
        domainCode = -1;
        aclType = 0;
        clearBuffers({{name, kName},
                      {description, kDescription},
                      {setName, kName},
                      {setDescription, kDescription},
                      {userGroup, kName},
                      {domainName, kDomainName},
                      {domainDescription, kDescription}});
    }
    TQACLData* rule(tqDatastore* ds) const {
        auto* set = new TQPrivilegeSetKYT(ds);
        set->setID(setCode);
        set->setName(setName);
        set->setDescription(setDescription);
        return new TQACLData(set, userGroup, patronType);
    }
    TQAccessControlListKYT* acl(tqDatastore* ds, const TQString& aclName) const {
        auto* made = new TQAccessControlListKYT(ds);
        made->setName(aclName);
        made->setDescription(description);
        made->setID(code);
        made->setACLType(aclType);
        return made;
    }
};

}  // namespace

TQAny PACLMgmtImpKYT::listOrRetrieveACLs(const char* name, short request, long code, long scope) {
    const char* const method = "PACLMgmtImpKYT::listOrRetrieveACLs";
    if (_log->isEnabled_trace()) _log->trace("+ PACLMgmtImpKYT::listOrRetrieveACLs +");
    const TQString wanted(orEmpty(name));
    int32_t domainValue = static_cast<int32_t>(scope);
    int32_t codeValue = static_cast<int32_t>(code);
    const bool longLayout = scope != 0 && code >= 0;
    const bool withType = _handle->isLSVersion83() != 0 && code > 0;
    char language[kLanguage] = {};
    std::strncpy(language, _handle->getLanguageCode(), kLanguage - 1);
    TQAny result;
    runSpKYT(_ds, _handle, site(method), "KYTLISTACL", 0, 3771,
             [&](PSpCallKYT& call) {
                 call.statement->bind(10, domainValue, KYT::PARAM_IN, nullptr);
                 call.statement->bind(11, codeValue, KYT::PARAM_IN, nullptr);
                 call.statement->bindChar(12, language, kLanguage, KYT::PARAM_IN, nullptr);
                 call.resultSet(13, longLayout ? 14 : 8);
             },
             nullptr,
             [&](PSpCallKYT& call) {
                 KYT::ResultSet& rows = *call.rows;
                 AclRow row;
                 row.bind(rows, longLayout, withType);
                 auto next = [&] {
                     row.clear();
                     return rows.next();
                 };
                 auto domainOf = [&](const TQString& domainName) {
                     return newDomain(_ds, row.domainCode, domainName, row.domainDescription);
                 };
                 switch (request) {
                 case 2:
                 case 3: {
                     auto vector = std::make_unique<PVector>(10, 10);
                     try {
                         while (next()) {
                             if (request == 2) {
                                 if (isNewName(row.name, vector.get())) vector->addLast(new TQString(row.name));
                             } else if (isNewElement(asPointer(row.code), vector.get())) {
                                 vector->addLast(asPointer(row.code));
                             }
                         }
                     } catch (...) {
                         if (request == 2)
                             for (unsigned long i = 0; i < vector->size(); ++i)
                                 delete static_cast<TQString*>((*vector)[i]);
                         throw;
                     }
                     result = TQAny(static_cast<void*>(vector.release()));
                     break;
                 }
                 case 4: {
                     auto list = std::make_unique<TQSequentialCollection>();
                     try {
                         while (next()) list->addElement(TQAny(static_cast<void*>(row.rule(_ds))));
                     } catch (...) {
                         pacl::clear<TQACLData>(list.get());
                         throw;
                     }
                     result = TQAny(static_cast<tqCollection*>(list.release()));
                     break;
                 }
                 case 5: {
                     std::unique_ptr<TQAccessControlListKYT> acl;
                     while (next()) {
                         if (row.code != codeValue && row.code != code) continue;
                         if (!acl) acl.reset(row.acl(_ds, row.name));
                         TQAdminDomainDefKYT* domain = domainOf(trimmed(row.domainName));
                         acl->getAdminDomains()->addElement(TQAny(static_cast<void*>(domain)));
                     }
                     result = TQAny(static_cast<void*>(acl.release()));
                     break;
                 }
                 case 7: {
                     std::unique_ptr<TQAccessControlListKYT> acl;
                     PKeyLongCollection domains(0, 1);
                     std::vector<TQAdminDomainDefKYT*> made;
                     try {
                         while (next()) {
                             if (!acl) acl.reset(row.acl(_ds, row.name));
                             // Rules read from the server are attached as they
                             // are: the checks of addACLData are for
                             // applications, and would ask the server per rule.
                             acl->attachACLData(row.rule(_ds));
                             if (domains.elementWithKey(row.domainCode) == nullptr) {
                                 made.push_back(domainOf(row.domainName));
                                 domains.add(made.back(), row.domainCode);
                             }
                         }
                     } catch (...) {
                         for (auto* d : made) delete d;
                         throw;
                     }
                     if (acl) {
                         TQSequentialCollection ordered;
                         PKeyLongCollection::Cursor at(domains);
                         for (at.setToFirst(); at.isValid(); at.setToNext()) ordered.addElement(TQAny(at.element()));
                         acl->setAdminDomains(&ordered);
                     } else {
                         for (auto* d : made) delete d;
                     }
                     domains.removeAll();
                     result = TQAny(static_cast<void*>(acl.release()));
                     break;
                 }
                 case 8:
                     result = readKeywords(next, [&] { return newKeyword(_ds, row.code, row.name, row.description); });
                     break;
                 case 9: result = codeNamed(next, wanted, [&] { return TQString(row.name); }, row.code); break;
                 case 10: result = firstName(next, [&] { return TQString(row.name); }); break;
                 case 11: {
                     auto table = std::make_unique<PKeyLongCollection>(0, 1);
                     try {
                         while (next()) {
                             auto* acl = static_cast<TQAccessControlListKYT*>(table->elementWithKey(row.code));
                             if (acl == nullptr) {
                                 acl = row.acl(_ds, trimmed(row.name));
                                 table->add(acl, row.code);
                             }
                             acl->getAdminDomains()->addElement(TQAny(static_cast<void*>(domainOf(row.domainName))));
                         }
                     } catch (...) {
                         PKeyLongCollection::Cursor at(*table);
                         for (at.setToFirst(); at.isValid(); at.setToNext())
                             delete static_cast<TQAccessControlListKYT*>(at.element());
                         throw;
                     }
                     result = TQAny(static_cast<void*>(table.release()));
                     break;
                 }
                 default:
                     if (_log->isEnabled_trace()) _log->trace("- PACLMgmtImpKYT::listACLs");
                     break;
                 }
             },
             [&] { dropResult(result, 'A', request); });
    return result;
}

PKeyLongCollection* PACLMgmtImpKYT::listCompiledACL(const char* userName) {
    const char* const method = "PACLMgmtImpKYT::listCompiledACL";
    if (_log->isEnabled_trace()) _log->trace(TQString("listCompiledACLs(), userName = ") + orEmpty(userName));
    char user[kName];
    short one = 1;
    std::unique_ptr<PKeyLongCollection> table;
    auto dropTable = [&] {
        if (!table) return;
        {
            PKeyLongCollection::Cursor at(*table);
            for (at.setToFirst(); at.isValid(); at.setToNext()) delete static_cast<PVector*>(at.element());
        }
        table.reset();
    };
    runSpKYT(_ds, _handle, site(method), "KYTLISTCOMPILEDACL", 1, 5022,
             [&](PSpCallKYT& call) {
                 copyFieldKYT(user, kName, userName, "userName", PFieldKYT::userId, site(method));
                 call.parms->store(static_cast<short>(136), -1L);
                 call.statement->bindChar(10, user, kName, KYT::PARAM_IN, nullptr);
                 call.statement->bind(11, one, KYT::PARAM_IN, nullptr);
                 call.parms->bind(12, KYT::PARAM_IN);
                 call.resultSet(14, 3);
             },
             nullptr,
             [&](PSpCallKYT& call) {
                 KYT::ResultSet& rows = *call.rows;
                 int32_t aclCode = 0;
                 int32_t privilege = 0;
                 rows.bind(2, aclCode);
                 rows.bind(3, privilege);
                 PVector* current = nullptr;
                 int32_t currentCode = 0;
                 while (rows.next()) {
                     if (!table) table = std::make_unique<PKeyLongCollection>(0, 1);
                     if (current == nullptr || aclCode != currentCode) {
                         // Rows of one ACL need not come together: a code
                         // seen before continues its own vector.
                         current = static_cast<PVector*>(table->elementWithKey(aclCode));
                         if (current == nullptr) {
                             auto vector = std::make_unique<PVector>(10, 10);
                             table->add(vector.get(), aclCode);
                             current = vector.release();
                         }
                         currentCode = aclCode;
                     }
                     current->addLast(asPointer(privilege));
                 }
             },
             dropTable);
    return table.release();
}

// ---------------------------------------------------------------- define procedures

long PACLMgmtImpKYT::defineACL(TQAccessControlListKYT* acl, short action) {
    const char* const method = "PACLMgmtImpKYT::defineACL";
    if (_log->isEnabled_trace()) _log->trace("+ PACLMgmtImpKYT::defineACL");
    const TQString aclName = acl->getName();
    const TQString description = acl->getDescription();
    short sent = action;
    if (acl->getACLType() == 1 && action >= 1 && action <= 3) sent = static_cast<short>(action + 10);
    int32_t code = 0;
    char name[kName];
    char text[kDescription];
    runSpKYT(_ds, _handle, site(method), "KYTDEFINEACL", 0, 0,
             [&](PSpCallKYT& call) {
                 if (action != 1) {
                     long known = acl->getID();
                     if (known < 0) known = retrieveID(13, aclName);
                     if (known == -1) raiseKYT<TQUsageError>(site(method), 3789, aclName);
                     if (action == 3 && known < 1000) raiseKYT<TQUsageError>(site(method), 3774, aclName);
                     code = static_cast<int32_t>(known);
                 }
                 copyFieldKYT(name, kName, aclName, "aclName", PFieldKYT::other, site(method));
                 copyFieldKYT(text, kDescription, description, "description", PFieldKYT::other, site(method));
                 call.statement->bind(10, sent, KYT::PARAM_IN, nullptr);
                 call.statement->bindChar(11, const_cast<char*>(_handle->getLanguageCode()), kLanguage, KYT::PARAM_IN,
                                          nullptr);
                 call.statement->bind(12, code, KYT::PARAM_INOUT, nullptr);
                 call.statement->bindVarchar(13, name, kName - 1, KYT::PARAM_IN, nullptr);
                 call.statement->bindVarchar(14, text, kDescription - 1, KYT::PARAM_IN, nullptr);
             },
             [&](PSpCallKYT& call) {
                 const long rc = call.returnCode;
                 if (rc == 0) return;
                 if (rc == 7010) raiseLSKYT<TQAlreadyExistException>(site(method), 3793, call, aclName);
                 if (rc == 7051) raiseLSKYT(site(method), 3774, call, aclName);
                 if (rc == 7052) raiseLSKYT(site(method), 3775, call, aclName);
                 raiseLSKYT(site(method), action == 1 ? 3756 : action == 2 ? 3758 : 3757, call, aclName);
             },
             nullptr);
    if (_log->isEnabled_trace()) _log->trace("- PACLMgmtImpKYT::defineACL");
    return code;
}

void PACLMgmtImpKYT::_defineDomain(const char* procedure, const char* method, short keywordClass, short elementId,
                                   int noKeyword, int addFailure, int removeFailure, bool codeInOut,
                                   const char* domainName, const char** names, long domainCode, long* codes,
                                   long count, short action) {
    if (_log->isEnabled_trace()) _log->trace(TQString("+ ") + method);
    int32_t domain = static_cast<int32_t>(domainCode);
    short countValue = 0;
    PVector* keywords = nullptr;
    runSpKYT(_ds, _handle, site(method), procedure, 1, 0,
             [&](PSpCallKYT& call) {
                 checkCount(count, method);
                 countValue = static_cast<short>(count);
                 if (domainCode < 0) {
                     const long resolved = retrieveID(17, domainName);
                     if (resolved == -1) raiseKYT<TQNotExistException>(site(method), 4169, orEmpty(domainName));
                     domain = static_cast<int32_t>(resolved);
                 }
                 if (codes != nullptr) {
                     for (long i = 0; i < count; ++i) call.parms->store(elementId, codes[i]);
                 } else if (count > 0) {
                     keywords = listNLSKeywords(keywordClass);
                     for (long i = 0; i < count; ++i) {
                         const long code = getKeywordCode(keywords, names != nullptr ? names[i] : nullptr);
                         if (code == -1)
                             raiseKYT<TQNotExistException>(site(method), noKeyword,
                                                           names != nullptr ? orEmpty(names[i]) : "");
                         call.parms->store(elementId, code);
                     }
                     freeKeywords(keywords);
                     keywords = nullptr;
                 }
                 call.statement->bind(10, action, KYT::PARAM_IN, nullptr);
                 call.statement->bind(11, domain, codeInOut ? KYT::PARAM_INOUT : KYT::PARAM_IN, nullptr);
                 call.statement->bind(12, countValue, KYT::PARAM_IN, nullptr);
                 call.parms->bind(13, KYT::PARAM_IN);
             },
             [&](PSpCallKYT& call) {
                 if (call.returnCode != 0) raiseLSKYT(site(method), action == 1 ? addFailure : removeFailure, call);
             },
             nullptr, [&] {
                 freeKeywords(keywords);
                 keywords = nullptr;
             });
    if (_log->isEnabled_trace()) _log->trace(TQString("- ") + method);
}

void PACLMgmtImpKYT::defineDomainACL(const char* domainName, const char** aclNames, long domainCode, long* aclCodes,
                                     long count, short action) {
    _defineDomain("KYTDEFINEDOMAINACL", "PACLMgmtImpKYT::defineDomainACL", 13, 136, 3789, 4172, 4173, true,
                  domainName, aclNames, domainCode, aclCodes, count, action);
}

void PACLMgmtImpKYT::defineDomainPrivilegeSet(const char* domainName, const char** setNames, long domainCode,
                                              long* setCodes, long count, short action) {
    _defineDomain("KYTDEFDOMPRIVSET", "PACLMgmtImpKYT::defineDomainPrivilegeSet", 11, 156, 3787, 4170, 4171, false,
                  domainName, setNames, domainCode, setCodes, count, action);
}

TQString* PACLMgmtImpKYT::defineUserACL(TQAccessControlListKYT* acl, short action, long requestValue, long& count) {
    const char* const method = "PACLMgmtImpKYT::defineUserACL";
    if (_log->isEnabled_trace()) _log->trace("+ PACLMgmtImpKYT::defineUserACL");
    int32_t code = static_cast<int32_t>(acl->getID());
    TQString aclName = acl->getName();
    TQString description = acl->getDescription();
    short aclType = acl->getACLType();
    tqCollection* rules = acl->getACLData();
    short ruleCount = 0;
    int request = static_cast<int>(requestValue);
    char language[kLanguage] = {};
    std::strncpy(language, _handle->getLanguageCode(), kLanguage - 1);
    char name[kName];
    char text[kDescription];
    std::vector<TQString> kept;
    runSpKYT(_ds, _handle, site(method), "KYTDEFINEUSERACL", 1, 0,
             [&](PSpCallKYT& call) {
                 const long cardinality = rules != nullptr ? static_cast<long>(rules->cardinality()) : 0;
                 checkCount(cardinality, method);
                 ruleCount = static_cast<short>(cardinality);
                 copyFieldKYT(name, kName, aclName, "aclName", PFieldKYT::other, site(method));
                 copyFieldKYT(text, kDescription, description, "description", PFieldKYT::other, site(method));
                 if (ruleCount > 0) {
                     TQSequentialCollection names;
                     pacl::forEach<TQACLData>(rules, [&](TQACLData* r) {
                         if (r != nullptr) names.addElement(TQAny(upper(r->getUserGroupName())));
                     });
                     TQSortString byText;
                     names.sort(&byText, 1);
                     std::unique_ptr<tqIterator> it(names.createIterator());
                     while (it->more()) {
                         const TQString userName = static_cast<TQString>(*it->next());
                         TQACLData* first = nullptr;
                         pacl::forEach<TQACLData>(rules, [&](TQACLData* r) {
                             if (first == nullptr && r != nullptr && upper(r->getUserGroupName()) == userName)
                                 first = r;
                         });
                         if (first == nullptr) continue;
                         char nameField[kName];
                         copyFieldKYT(nameField, kName, userName, "userGroupName", PFieldKYT::userId, site(method));
                         call.parms->store(static_cast<short>(105), nameField);
                         auto* set = static_cast<TQPrivilegeSetKYT*>(first->getPrivilegeSet());
                         call.parms->store(static_cast<short>(156), set != nullptr ? set->getID() : -1L);
                     }
                 }
                 call.statement->bind(10, action, KYT::PARAM_IN, nullptr);
                 call.statement->bind(11, request, KYT::PARAM_IN, nullptr);
                 call.statement->bind(12, aclType, KYT::PARAM_IN, nullptr);
                 call.statement->bindChar(13, language, kLanguage, KYT::PARAM_IN, nullptr);
                 call.statement->bind(14, code, KYT::PARAM_INOUT, nullptr);
                 call.statement->bindVarchar(15, name, kName, KYT::PARAM_IN, nullptr);
                 call.statement->bindVarchar(16, text, kDescription, KYT::PARAM_IN, nullptr);
                 call.statement->bind(17, ruleCount, KYT::PARAM_IN, nullptr);
                 call.parms->bind(18, KYT::PARAM_IN);
                 call.resultSet(20, 3);
             },
             [&](PSpCallKYT& call) {
                 if (call.returnCode != 0) raiseLSKYT(site(method), action == 4 ? 3759 : 3758, call);
             },
             [&](PSpCallKYT& call) {
                 char aclColumn[kName] = {};
                 call.rows->bind(2, aclColumn, kName - 1);
                 for (;;) {
                     std::memset(aclColumn, 0, sizeof aclColumn);
                     if (!call.rows->next()) break;
                     const TQString found(aclColumn);
                     bool seen = false;
                     for (auto& k : kept)
                         if (k == found) seen = true;
                     if (!seen) kept.push_back(found);
                 }
             });
    count = static_cast<long>(kept.size());
    if (count == 0) return nullptr;
    auto* names = new TQString[kept.size()];
    for (size_t i = 0; i < kept.size(); ++i) names[i] = kept[i];
    return names;
}

// What tells a privilege set's definition from a privilege group's: the
// procedure, the kind its name is looked up by, the messages, and how the
// name, description and count parameters are bound.
struct PACLMgmtImpKYT::_PrivilegeList {
    const char* method;
    const char* enterTrace;
    const char* leaveTrace;
    const char* procedure;
    short idKind;
    const char* nameField;
    int notFound;            // also the refusal to delete a system entry, with `systemEntry`
    int systemEntry;         // and the return code 7051
    int inUse;               // return code 7052
    int exists;              // return code 7010
    bool existsNamesEntry;   // the 7010 message carries the name
    int duplicate;           // return code 7027
    int addFailed, updateFailed, deleteFailed;
    bool copyLanguage;       // binds a copy of the session's language code, not the session's own
    bool fixedText;          // name and description as fixed character parameters
    KYT::ParamType countDirection;
};

long PACLMgmtImpKYT::definePrivilegeSet(TQPrivilegeSetKYT* set, short action) {
    static const _PrivilegeList kSet{"PACLMgmtImpKYT::definePrivilegeSet",
                                     "+ PACLMgmtImpKYT::definePrivSet",
                                     "- PACLMgmtImpKYT::definePrivilegeSet",
                                     "KYTDEFINEPRIVSET",
                                     11,
                                     "privilegeSetName",
                                     3787,
                                     3778,
                                     3779,
                                     3791,
                                     false,
                                     3764,
                                     3748,
                                     3750,
                                     3749,
                                     false,
                                     false,
                                     KYT::PARAM_INOUT};
    if (_log->isEnabled_trace()) _log->trace(kSet.enterTrace);
    return _definePrivilegeList(kSet, set->getID(), set->getName(), set->getDescription(), set->getPrivileges(),
                                action);
}

long PACLMgmtImpKYT::_definePrivilegeList(const _PrivilegeList& kind, long id, const TQString& listName,
                                          const TQString& description, tqCollection* privileges, short action) {
    const char* const method = kind.method;
    int32_t code = 0;
    short privilegeCount = 0;
    char language[kLanguage] = {};
    if (kind.copyLanguage) std::strncpy(language, _handle->getLanguageCode(), kLanguage - 1);
    char name[kName];
    char text[kDescription];
    PVector* keywords = nullptr;
    runSpKYT(_ds, _handle, site(method), kind.procedure, 1, 0,
             [&](PSpCallKYT& call) {
                 long known = id;
                 if (action == 1) {
                     if (known == -1) known = 0;
                 } else {
                     if (known < 0) known = retrieveID(kind.idKind, listName);
                     if (known == -1) raiseKYT<TQNotExistException>(site(method), kind.notFound, listName);
                     if (action == 3 && known < 1000) raiseKYT(site(method), kind.systemEntry, listName);
                 }
                 code = static_cast<int32_t>(known);
                 if ((action == 1 || action == 3) && privileges != nullptr) {
                     const long cardinality = static_cast<long>(privileges->cardinality());
                     checkCount(cardinality, method);
                     privilegeCount = static_cast<short>(cardinality);
                     keywords = listNLSKeywords(10);
                     pacl::forEach<TQPrivilegeKYT>(privileges, [&](TQPrivilegeKYT* p) {
                         if (p == nullptr) return;
                         if (p->getID() == -1) {
                             const TQString privilegeName = p->getName();
                             if (privilegeName.length() == 0) raiseKYT(site(method), 5244);
                             const long found = getKeywordCode(keywords, privilegeName);
                             if (found == -1) raiseKYT<TQNotExistException>(site(method), 3786, privilegeName);
                             p->setID(found);
                         }
                         call.parms->store(static_cast<short>(85), p->getID());
                     });
                     freeKeywords(keywords);
                     keywords = nullptr;
                 }
                 copyFieldKYT(name, kName, listName, kind.nameField, PFieldKYT::other, site(method));
                 copyFieldKYT(text, kDescription, description, "description", PFieldKYT::other, site(method));
                 call.statement->bind(10, action, KYT::PARAM_IN, nullptr);
                 call.statement->bindChar(11, kind.copyLanguage ? language : const_cast<char*>(_handle->getLanguageCode()),
                                          kLanguage, KYT::PARAM_IN, nullptr);
                 call.statement->bind(12, code, KYT::PARAM_INOUT, nullptr);
                 if (kind.fixedText) {
                     call.statement->bindChar(13, name, kName, KYT::PARAM_IN, nullptr);
                     call.statement->bindChar(14, text, kDescription, KYT::PARAM_IN, nullptr);
                 } else {
                     call.statement->bindVarchar(13, name, kName, KYT::PARAM_IN, nullptr);
                     call.statement->bindVarchar(14, text, kDescription, KYT::PARAM_IN, nullptr);
                 }
                 call.statement->bind(15, privilegeCount, kind.countDirection, nullptr);
                 call.parms->bind(16, KYT::PARAM_IN);
             },
             [&](PSpCallKYT& call) {
                 const long rc = call.returnCode;
                 if (rc == 0) return;
                 if (rc == 7010) {
                     if (kind.existsNamesEntry) raiseLSKYT<TQAlreadyExistException>(site(method), kind.exists, call, listName);
                     raiseLSKYT<TQAlreadyExistException>(site(method), kind.exists, call);
                 }
                 if (rc == 7027) raiseLSKYT<TQAlreadyExistException>(site(method), kind.duplicate, call);
                 if (rc == 7051) raiseLSKYT(site(method), kind.systemEntry, call);
                 if (rc == 7052) raiseLSKYT(site(method), kind.inUse, call);
                 if (rc == 7023) raiseLSKYT(site(method), 3795, call);
                 raiseLSKYT(site(method), action == 1 ? kind.addFailed : action == 2 ? kind.updateFailed : kind.deleteFailed,
                            call);
             },
             nullptr, [&] {
                 freeKeywords(keywords);
                 keywords = nullptr;
             });
    if (_log->isEnabled_trace()) _log->trace(kind.leaveTrace);
    return code;
}

long PACLMgmtImpKYT::definePrivilege(TQPrivilegeKYT* privilege, short action) {
    const char* const method = "PACLMgmtImpKYT::definePrivilege";
    if (_log->isEnabled_trace()) _log->trace("+ PACLMgmtImpKYT::definePriv");
    const TQString privilegeName = privilege->getName();
    const TQString description = privilege->getDescription();
    int32_t code = 0;
    char name[kName];
    char text[kDescription];
    runSpKYT(_ds, _handle, site(method), "KYTDEFINEPRIVILEGE", 0, 0,
             [&](PSpCallKYT& call) {
                 if (action != 1) {
                     long known = privilege->getID();
                     if (known < 0) known = retrieveID(10, privilegeName);
                     if (known == -1) raiseKYT<TQNotExistException>(site(method), 3786, privilegeName);
                     if (action == 3 && known < 1000) raiseKYT(site(method), 3776, privilegeName);
                     code = static_cast<int32_t>(known);
                 }
                 copyFieldKYT(name, kName, privilegeName, "privilegeName", PFieldKYT::other, site(method));
                 copyFieldKYT(text, kDescription, description, "description", PFieldKYT::other, site(method));
                 call.statement->bind(10, action, KYT::PARAM_IN, nullptr);
                 call.statement->bindChar(11, const_cast<char*>(_handle->getLanguageCode()), kLanguage, KYT::PARAM_IN,
                                          nullptr);
                 call.statement->bindVarchar(12, name, kName, KYT::PARAM_IN, nullptr);
                 call.statement->bindVarchar(13, text, kDescription, KYT::PARAM_IN, nullptr);
                 call.statement->bind(14, code, KYT::PARAM_INOUT, nullptr);
             },
             [&](PSpCallKYT& call) {
                 const long rc = call.returnCode;
                 if (rc == 0) return;
                 if (rc == 7010 || rc == 7027) raiseLSKYT<TQAlreadyExistException>(site(method), 3790, call);
                 if (rc == 7023) raiseLSKYT(site(method), 3795, call);
                 if (rc == 7051) raiseLSKYT(site(method), 3776, call);
                 if (rc == 7052) raiseLSKYT(site(method), 3777, call);
                 raiseLSKYT(site(method), action == 1 ? 3744 : action == 2 ? 3746 : 3745, call);
             },
             nullptr);
    if (_log->isEnabled_trace()) _log->trace("- PACLMgmtImpKYT::definePrivilege");
    return code;
}

// ---------------------------------------------------------------- rules

void PACLMgmtImpKYT::setACL(long aclCode, const char* userGroupName, short patronType, long privSetCode, short action) {
    const char* const method = "PACLMgmtImpKYT::setACL";
    if (_log->isEnabled_trace()) _log->trace("+ PACLMgmtImpKYT::setACL");
    int32_t code = static_cast<int32_t>(aclCode);
    int32_t setCode = static_cast<int32_t>(privSetCode);
    char name[kName];
    runSpKYT(_ds, _handle, site(method), "KYTSETACL", 0, 0,
             [&](PSpCallKYT& call) {
                 copyFieldKYT(name, kName, userGroupName, "userGroupName",
                              patronType == 1 ? PFieldKYT::groupName : PFieldKYT::userId, site(method));
                 call.statement->bind(10, action, KYT::PARAM_IN, nullptr);
                 call.statement->bind(11, code, KYT::PARAM_INOUT, nullptr);
                 call.statement->bindChar(12, name, kName, KYT::PARAM_IN, nullptr);
                 call.statement->bind(13, patronType, KYT::PARAM_IN, nullptr);
                 call.statement->bind(14, setCode, KYT::PARAM_IN, nullptr);
             },
             [&](PSpCallKYT& call) {
                 if (call.returnCode == 0) return;
                 if (call.returnCode == 7015 && call.parms->extReturnCode() == -803)
                     raiseLSKYT<TQAlreadyExistException>(site(method), 3794, call);
                 if (action == 1 || action == 11) raiseLSKYT(site(method), 3760, call);
                 if (action == 2 || action == 12) raiseLSKYT(site(method), 3762, call);
                 raiseLSKYT(site(method), 3761, call);
             },
             nullptr);
    if (_log->isEnabled_trace()) _log->trace("- PACLMgmtImpKYT::setACL");
}

void PACLMgmtImpKYT::setACL(long aclCode, TQACLData* rule, short action) {
    const TQString name = rule->getUserGroupName();
    const short patronType = rule->getPatronType();
    auto* set = static_cast<TQPrivilegeSetKYT*>(rule->getPrivilegeSet());
    const long setCodeNow = set != nullptr ? set->getID() : -1;
    if (_ds->adminDomainEnabled() != 0 || (action != 1 && action != 11) || set == nullptr) {
        setACL(aclCode, upper(name), patronType, setCodeNow, action);
        return;
    }
    if (set->getID() == -1) {
        std::unique_ptr<TQPrivilegeSetKYT> found(retrievePrivilegeSet(static_cast<const char*>(set->getName())));
        if (found) set->setID(found->getID());
    }
    long domainCode = -1;
    bool known = true;
    if (patronType == 0) {
        std::unique_ptr<TQUserDefKYT> user(_userImp()->retrieveUserDef(upper(name)));
        domainCode = user->getDomainId();
    } else if (patronType == 1) {
        std::unique_ptr<TQUserGroupDefKYT> group(_userImp()->retrieveUserGroupDef(upper(name)));
        domainCode = group->getDomainId();
    } else {
        known = false;
    }
    if (known && isPrivilegeSetInDomain(set, domainCode) == 0) {
        if (domainCode != 1) {
            bool superDomain = false;
            pacl::forEach<TQPrivilegeKYT>(set->getPrivileges(), [&](TQPrivilegeKYT* p) {
                if (p != nullptr && p->getName() == "SystemSuperDomainAdmin") superDomain = true;
            });
            if (superDomain) raiseKYT(site("PACLMgmtImpKYT::setACL"), 4174);
        }
        long codes[1] = {set->getID()};
        defineDomainPrivilegeSet("", nullptr, domainCode, codes, 1, 1);
    }
    setACL(aclCode, upper(name), patronType, set->getID(), action);
}

int PACLMgmtImpKYT::isSameACLRule(TQACLData* first, TQACLData* second) {
    if (first->getPatronType() != second->getPatronType()) return 0;
    auto* a = static_cast<TQPrivilegeSetKYT*>(first->getPrivilegeSet());
    auto* b = static_cast<TQPrivilegeSetKYT*>(second->getPrivilegeSet());
    if (a == nullptr || b == nullptr) return a == b ? 1 : 0;
    if (a->getID() == b->getID()) return 1;
    return a->getName() == b->getName() ? 1 : 0;
}

void PACLMgmtImpKYT::removeDomainACL(const char* domainName, const char** aclNames, long count) {
    defineDomainACL(domainName, aclNames, -1, nullptr, count, 3);
}

void PACLMgmtImpKYT::removeDomainPrivilegeSet(const char* domainName, const char** setNames, long count) {
    defineDomainPrivilegeSet(domainName, setNames, -1, nullptr, count, 3);
}

// ---------------------------------------------------------------- names and codes

long PACLMgmtImpKYT::retrieveID(short keywordClass, const char* name) {
    switch (keywordClass) {
    case 10: return static_cast<long>(listOrRetrievePrivileges(name, 9, -1, 0));
    case 11: return static_cast<long>(listOrRetrievePrivilegeSets(name, 9, -1, 0));
    case 12: return static_cast<long>(listOrRetrievePrivilegeGroups(name, 9, -1, 0));
    case 13: {
        // The administration object is taken when first needed: a datastore
        // whose definition is not loaded yet can still run the other calls.
        if (_admin == nullptr) _admin = static_cast<TQDatastoreDefKYT*>(_ds->datastoreDef())->datastoreAdmin();
        std::unique_ptr<TQNLSKeywordDefKYT> keyword(
            _admin->retrieveNLSKeyword(_handle->getLanguageCode(), 13, orEmpty(name)));
        return keyword->getCode();
    }
    case 17: return _domainImp()->retrieveID(name);
    default: return -1;
    }
}

TQString PACLMgmtImpKYT::retrieveName(short keywordClass, long code) {
    switch (keywordClass) {
    case 10: return static_cast<TQString>(listOrRetrievePrivileges("", 10, code, 0));
    case 11: return static_cast<TQString>(listOrRetrievePrivilegeSets("", 10, code, 0));
    case 12: return static_cast<TQString>(listOrRetrievePrivilegeGroups("", 10, code, 0));
    case 13: return static_cast<TQString>(listOrRetrieveACLs("", 10, code, 0));
    case 17: return _domainImp()->retrieveName(code);
    default: return TQString("");
    }
}

PVector* PACLMgmtImpKYT::listNLSKeywords(short keywordClass) {
    switch (keywordClass) {
    case 10: return static_cast<PVector*>(listOrRetrievePrivileges("", 8, -1, 0).value());
    case 11: return static_cast<PVector*>(listOrRetrievePrivilegeSets("", 8, -1, 0).value());
    case 12: return static_cast<PVector*>(listOrRetrievePrivilegeGroups("", 8, -1, 0).value());
    case 13: return static_cast<PVector*>(listOrRetrieveACLs("", 8, -1, -1).value());
    default: return nullptr;
    }
}

// ---------------------------------------------------------------- retrieval

namespace {

// A set or group as retrieved (null for none) with the privileges it holds
// on the server, marked as read.
template <class List, class Current>
List* withPrivileges(void* found, Current current) {
    std::unique_ptr<List> list(static_cast<List*>(found));
    if (!list) return nullptr;
    tqCollection* privileges = current(list->getID());
    pacl::forEach<TQPrivilegeKYT>(privileges, [&](TQPrivilegeKYT* p) { list->addPrivilege(p); });
    delete privileges;
    list->setRetrieved(1);
    return list.release();
}

}  // namespace

TQAccessControlListKYT* PACLMgmtImpKYT::retrieveACL(long code) {
    std::unique_ptr<TQAccessControlListKYT> a(
        static_cast<TQAccessControlListKYT*>(listOrRetrieveACLs("", 7, code, -1).value()));
    std::unique_ptr<TQAccessControlListKYT> b(
        static_cast<TQAccessControlListKYT*>(listOrRetrieveACLs("", 5, code, 0).value()));
    if (!a) return b.release();
    if (!b) return a.release();
    a->setRetrieved(1);
    b->setRetrieved(1);
    TQSequentialCollection copies;
    pacl::copyElements<TQAdminDomainDefKYT>(b->getAdminDomains(), &copies);
    a->setAdminDomains(&copies);
    return a.release();
}

TQAccessControlListKYT* PACLMgmtImpKYT::retrieveACL(const char* name) { return retrieveACL(retrieveID(13, name)); }

tqPrivilege* PACLMgmtImpKYT::retrievePrivilege(long code) {
    return static_cast<TQPrivilegeKYT*>(listOrRetrievePrivileges("", 7, code, 0).value());
}

TQPrivilegeGroupKYT* PACLMgmtImpKYT::retrievePrivilegeGroup(long code) {
    return withPrivileges<TQPrivilegeGroupKYT>(listOrRetrievePrivilegeGroups("", 7, code, -1).value(),
                                             [&](long held) { return listPrivInGroup(held); });
}

TQPrivilegeGroupKYT* PACLMgmtImpKYT::retrievePrivilegeGroup(const char* name) {
    return withPrivileges<TQPrivilegeGroupKYT>(listOrRetrievePrivilegeGroups(name, 6, -1, -1).value(),
                                             [&](long held) { return listPrivInGroup(held); });
}

TQPrivilegeSetKYT* PACLMgmtImpKYT::retrievePrivilegeSet(long code) {
    return withPrivileges<TQPrivilegeSetKYT>(listOrRetrievePrivilegeSets("", 7, code, -1).value(),
                                             [&](long held) { return listPrivInSet(held); });
}

TQPrivilegeSetKYT* PACLMgmtImpKYT::retrievePrivilegeSet(const char* name) {
    return withPrivileges<TQPrivilegeSetKYT>(listOrRetrievePrivilegeSets(name, 6, -1, -1).value(),
                                             [&](long held) { return listPrivInSet(held); });
}

TQPrivilegeSetKYT* PACLMgmtImpKYT::retrieveUserPrivilegeSet(const char* userName) {
    std::unique_ptr<TQUserDefKYT> user(_userImp()->retrieveUserDef(userName));
    return retrievePrivilegeSet(user->getPrivSetCode());
}

int PACLMgmtImpKYT::isPrivilegeSetInDomain(TQPrivilegeSetKYT* set, long domainCode) {
    std::unique_ptr<TQPrivilegeSetKYT> found(retrievePrivilegeSet(set->getID()));
    if (!found) return 0;
    int inDomain = 0;
    pacl::forEach<TQAdminDomainDefKYT>(found->getAdminDomains(), [&](TQAdminDomainDefKYT* d) {
        if (d == nullptr || inDomain) return;
        long code = d->getID();
        if (code == -1) code = retrieveID(17, d->getName());
        if (code == domainCode) inDomain = 1;
    });
    return inDomain;
}

TQString* PACLMgmtImpKYT::defineUserACL(TQAccessControlListKYT* acl) {
    long count = 0;
    return defineUserACL(acl, 6, 0, count);
}

TQString* PACLMgmtImpKYT::search(TQAccessControlListKYT* acl, long requestValue, long& count) {
    return defineUserACL(acl, 4, requestValue, count);
}

int PACLMgmtImpKYT::isNewName(const char* name, PVector* names) {
    const TQString wanted(orEmpty(name));
    for (unsigned long i = 0; names != nullptr && i < names->size(); ++i)
        if (*static_cast<TQString*>((*names)[i]) == wanted) return 0;
    return 1;
}

int PACLMgmtImpKYT::isNewName(const char* name, tqIterator* names) {
    const TQString wanted(orEmpty(name));
    names->reset();
    while (names->more())
        if (*static_cast<TQString*>(names->next()->value()) == wanted) return 0;
    return 1;
}

int PACLMgmtImpKYT::isNewElement(const void* element, PVector* elements) {
    for (unsigned long i = 0; elements != nullptr && i < elements->size(); ++i)
        if ((*elements)[i] == element) return 0;
    return 1;
}

// ---------------------------------------------------------------- privileges of sets and groups

namespace {

// The privileges whose codes `codes` lists, copied from `all` in the order
// of the codes.
tqCollection* privilegesOf(const std::vector<long>& codes, tqCollection* all) {
    auto* result = new TQSequentialCollection();
    for (long code : codes) {
        TQPrivilegeKYT* match = nullptr;
        pacl::forEach<TQPrivilegeKYT>(all, [&](TQPrivilegeKYT* p) {
            if (match == nullptr && p != nullptr && p->getID() == code) match = p;
        });
        if (match != nullptr) result->addElement(TQAny(static_cast<void*>(new TQPrivilegeKYT(*match))));
    }
    return result;
}

}  // namespace

tqCollection* PACLMgmtImpKYT::listPrivInSet(long code) {
    return _privilegesIn("PACLMgmtImpKYT::listPrivInSet", "+ PACLMgmtImpKYT::PACLMgmtImpKYT::listPrivInSet",
                         "- PACLMgmtImpKYT::PACLMgmtImpKYT::listPrivInSet", "KYTLISTPRIVINSET", code, true, false);
}

// The privileges of a set or group: the codes the procedure lists, as
// privileges of the full listing. A set's code goes in and out and its
// failure is the plain 3768; a group's only goes in and names the code.
tqCollection* PACLMgmtImpKYT::_privilegesIn(const char* method, const char* enterTrace, const char* leaveTrace,
                                            const char* procedure, long code, bool codeInOut, bool namesCode) {
    if (_log->isEnabled_trace()) _log->trace(enterTrace);
    int32_t codeValue = static_cast<int32_t>(code);
    std::vector<long> codes;
    PSpStepKYT judge;
    if (namesCode)
        judge = [&](PSpCallKYT& call) {
            if (call.returnCode != 0) raiseLSKYT(site(method), 3768, call, TQString(code));
        };
    runSpKYT(_ds, _handle, site(method), procedure, 0, namesCode ? 0 : 3768,
             [&](PSpCallKYT& call) {
                 call.statement->bind(10, codeValue, codeInOut ? KYT::PARAM_INOUT : KYT::PARAM_IN, nullptr);
                 call.resultSet(11, 1);
             },
             judge,
             [&](PSpCallKYT& call) {
                 int32_t privilege = -1;
                 call.rows->bind(1, privilege);
                 for (privilege = -1; call.rows->next(); privilege = -1) codes.push_back(privilege);
             });
    std::unique_ptr<tqCollection> all(static_cast<tqCollection*>(listOrRetrievePrivileges("", 1, -1, 0).value()));
    tqCollection* result = privilegesOf(codes, all.get());
    pacl::clear<TQPrivilegeKYT>(all.get());
    if (_log->isEnabled_trace()) _log->trace(leaveTrace);
    return result;
}

tqCollection* PACLMgmtImpKYT::listPrivInSet(const char* name) {
    const long code = retrieveID(11, name);
    if (code == -1) return new TQSequentialCollection();
    return listPrivInSet(code);
}

tqCollection* PACLMgmtImpKYT::listPrivInGroup(long code) {
    return _privilegesIn("PACLMgmtImpKYT::listPrivInGroup", "+ PACLMgmtImpKYT::PACLMgmtImpKYT::listPrivInGroup",
                         "- PACLMgmtImpKYT::PACLMgmtImpKYT::listPrivInGroup", "KYTLISTPRIVINGROUP", code, false, true);
}

tqCollection* PACLMgmtImpKYT::listPrivInGroup(const char* name) {
    const long code = retrieveID(12, name);
    if (code == -1) return new TQSequentialCollection();
    return listPrivInGroup(code);
}

long PACLMgmtImpKYT::definePrivilegeGroup(TQPrivilegeGroupKYT* group, short action) {
    static const _PrivilegeList kGroup{"PACLMgmtImpKYT::definePrivilegeGroup",
                                       "+ PACLMgmtImpKYT::definePrivGroup",
                                       "- PACLMgmtImpKYT::definePrivilegeGroup",
                                       "KYTDEFINEPRIVGROUP",
                                       12,
                                       "privilegeGroupName",
                                       3788,
                                       3780,
                                       3781,
                                       3792,
                                       true,
                                       3766,
                                       3752,
                                       3754,
                                       3753,
                                       true,
                                       true,
                                       KYT::PARAM_IN};
    if (_log->isEnabled_trace()) _log->trace(kGroup.enterTrace);
    return _definePrivilegeList(kGroup, group->getID(), group->getName(), group->getDescription(),
                                group->getPrivileges(), action);
}

// ---------------------------------------------------------------- rules of one ACL

tqCollection* PACLMgmtImpKYT::listACLData(long code) {
    return static_cast<tqCollection*>(listOrRetrieveACLs("", 4, code, -1).value());
}

tqCollection* PACLMgmtImpKYT::listACLData(const char* name) {
    const long code = retrieveID(13, name);
    if (code == -1) raiseKYT<TQNotExistException>(site("PACLMgmtImpKYT::listACLData"), 3789);
    return listACLData(code);
}

// ---------------------------------------------------------------- whole definitions

namespace {

// The composite region of this file's methods, with their locations.
void composite(TQDatastoreKYT* ds, const char* method, const std::function<void()>& body) {
    compositeKYT(ds, site(method), body);
}

template <class T>
void oracleDescription(PACLMgmtImpKYT* imp, T* object) {
    if (imp->isOracle() != 0 && object->getDescription().length() == 0) object->setDescription(object->getName());
}

// The names of a listing's collection of TQString pointers as a name array
// (null for none); the strings and the collection are freed.
TQString* namesFromCollection(tqCollection* listed, long& count) {
    count = 0;
    TQString* names = nullptr;
    if (listed != nullptr && listed->cardinality() > 0) {
        count = static_cast<long>(listed->cardinality());
        names = new TQString[static_cast<size_t>(count)];
        long i = 0;
        pacl::forEach<TQString>(listed, [&](TQString* s) { names[i++] = s != nullptr ? *s : TQString(""); });
    }
    pacl::destroy<TQString>(listed);
    return names;
}

// The names of a PVector of TQString pointers; an empty vector gives a
// zero-length array unless `emptyIsNull`.
TQString* namesFromVector(PVector* vector, long& count, bool emptyIsNull) {
    count = 0;
    if (vector == nullptr) return nullptr;
    count = static_cast<long>(vector->size());
    TQString* names = nullptr;
    if (count > 0 || !emptyIsNull) names = new TQString[static_cast<size_t>(count)];
    for (unsigned long i = 0; i < vector->size(); ++i) {
        auto* s = static_cast<TQString*>((*vector)[i]);
        names[i] = *s;
        delete s;
    }
    delete vector;
    return names;
}

void deleteTable(PKeyLongCollection* table) {
    if (table == nullptr) return;
    {
        PKeyLongCollection::Cursor at(*table);
        for (at.setToFirst(); at.isValid(); at.setToNext())
            delete static_cast<TQAccessControlListKYT*>(at.element());
    }
    delete table;
}

template <class T>
tqCollection* markedRetrieved(tqCollection* list, PACLMgmtImpKYT* imp, bool ofSet) {
    pacl::forEach<T>(list, [&](T* owner) {
        if (owner == nullptr) return;
        tqCollection* privileges = ofSet ? imp->listPrivInSet(owner->getID()) : imp->listPrivInGroup(owner->getID());
        pacl::forEach<TQPrivilegeKYT>(privileges, [&](TQPrivilegeKYT* p) { owner->addPrivilege(p); });
        delete privileges;
        owner->setRetrieved(1);
    });
    return list;
}

}  // namespace

long PACLMgmtImpKYT::addACL(TQAccessControlListKYT* acl) {
    const char* const method = "PACLMgmtImpKYT::addACL";
    long code = -1;
    composite(_ds, method, [&] {
        oracleDescription(this, acl);
        code = defineACL(acl, 1);
        acl->setID(code);
        if (_ds->adminDomainEnabled() != 0) {
            tqCollection* domains = acl->getAdminDomains();
            if (domains == nullptr || domains->cardinality() == 0) {
                _log->error("PACLMgmtImpKYT.addACL: domain is enabled but this acl does not "
                            " have domains associated with it.");
                vloRaiseCore<TQException>(303, method, __FILE__, __LINE__, "");
            }
            pacl::forEach<TQAdminDomainDefKYT>(domains, [&](TQAdminDomainDefKYT* d) {
                if (d == nullptr) return;
                const long domainCode = d->getID();
                const TQString domainName = domainCode > 0 ? TQString("") : d->getName();
                if (domainCode <= 0 && domainName.length() == 0) return;
                long codes[1] = {code};
                defineDomainACL(domainName, nullptr, domainCode, codes, 1, 1);
            });
        } else {
            for (long domainCode : {1L, 2L, 1000L}) {
                long codes[1] = {code};
                defineDomainACL("", nullptr, domainCode, codes, 1, 1);
            }
        }
        const short ruleAction = acl->getACLType() == 1 ? 11 : 1;
        pacl::forEach<TQACLData>(acl->getACLData(), [&](TQACLData* rule) {
            if (rule != nullptr) setACL(code, rule, ruleAction);
        });
        if (acl->getACLType() == 1) delete[] defineUserACL(acl);
    });
    return code;
}

long PACLMgmtImpKYT::addPrivilegeSet(TQPrivilegeSetKYT* set) {
    const char* const method = "PACLMgmtImpKYT::addPrivilegeSet";
    long code = -1;
    composite(_ds, method, [&] {
        oracleDescription(this, set);
        code = definePrivilegeSet(set, 1);
        std::vector<long> domainCodes;
        if (_ds->adminDomainEnabled() != 0) {
            tqCollection* domains = set->getAdminDomains();
            if (domains == nullptr || domains->cardinality() == 0) {
                _log->error("PACLMgmtImpKYT.addACL: domain is enabled but this privilege set does not "
                            " have domains associated with it.");
                vloRaiseCore<TQException>(303, method, __FILE__, __LINE__, "");
            }
            pacl::forEach<TQAdminDomainDefKYT>(domains, [&](TQAdminDomainDefKYT* d) {
                if (d == nullptr) return;
                const long domainCode = d->getID();
                const TQString domainName = domainCode > 0 ? TQString("") : d->getName();
                if (domainCode <= 0 && domainName.length() == 0) return;
                long codes[1] = {code};
                defineDomainPrivilegeSet(domainName, nullptr, domainCode, codes, 1, 1);
            });
            return;
        }
        if (hasPrivilegeNamed("SystemSuperDomainAdmin", set->getPrivileges()) != 0) domainCodes = {1};
        else domainCodes = {1, 2, 1000};
        for (long domainCode : domainCodes) {
            long codes[1] = {code};
            defineDomainPrivilegeSet("", nullptr, domainCode, codes, 1, 1);
        }
    });
    return code;
}

long PACLMgmtImpKYT::addPrivilege(TQPrivilegeKYT* privilege) {
    oracleDescription(this, privilege);
    return definePrivilege(privilege, 1);
}

long PACLMgmtImpKYT::addPrivilegeGroup(TQPrivilegeGroupKYT* group) {
    oracleDescription(this, group);
    return definePrivilegeGroup(group, 1);
}

void PACLMgmtImpKYT::delACL(TQAccessControlListKYT* acl) {
    composite(_ds, "PACLMgmtImpKYT::delACL", [&] { defineACL(acl, 3); });
}

// A delete sends the set without privileges (with privileges, action 3
// removes just those): a stand-in carries name, description and code, so
// the caller's object is never emptied.
void PACLMgmtImpKYT::delPrivilegeSet(TQPrivilegeSetKYT* set) {
    composite(_ds, "PACLMgmtImpKYT::delPrivilegeSet", [&] {
        TQPrivilegeSetKYT bare(_ds);
        bare.setName(set->getName());
        bare.setDescription(set->getDescription());
        bare.setID(set->getID());
        definePrivilegeSet(&bare, 3);
    });
}

void PACLMgmtImpKYT::delPrivilege(TQPrivilegeKYT* privilege) { definePrivilege(privilege, 3); }

void PACLMgmtImpKYT::delPrivilegeGroup(TQPrivilegeGroupKYT* group) {
    TQPrivilegeGroupKYT bare(_ds);
    bare.setName(group->getName());
    bare.setDescription(group->getDescription());
    bare.setID(group->getID());
    definePrivilegeGroup(&bare, 3);
}

void PACLMgmtImpKYT::addDomainACL(const char* domainName, const char** aclNames, short count) {
    defineDomainACL(domainName, aclNames, -1, nullptr, count, 1);
}

void PACLMgmtImpKYT::addDomainPrivilegeSet(const char* domainName, const char** setNames, short count) {
    defineDomainPrivilegeSet(domainName, setNames, -1, nullptr, count, 1);
}

int PACLMgmtImpKYT::hasPrivilegeNamed(const char* name, tqCollection* privileges) {
    const TQString wanted(orEmpty(name));
    int found = 0;
    pacl::forEach<TQPrivilegeKYT>(privileges, [&](TQPrivilegeKYT* p) {
        if (p != nullptr && p->getName() == wanted) found = 1;
    });
    return found;
}

long PACLMgmtImpKYT::_domainCode(const char* domainName, const char* method) {
    const long code = retrieveID(17, domainName);
    if (code == -1) raiseKYT<TQNotExistException>(site(method), 4169, orEmpty(domainName));
    return code;
}

TQString* PACLMgmtImpKYT::listACLNames(const char* domainName, long& count) {
    const long domain = _domainCode(domainName, "PACLMgmtImpKYT::listACLNames");
    count = 0;
    return namesFromVector(static_cast<PVector*>(listOrRetrieveACLs("", 2, -1, domain).value()), count, false);
}

TQString* PACLMgmtImpKYT::listACLNames(long& count) {
    count = 0;
    return namesFromVector(static_cast<PVector*>(listOrRetrieveACLs("", 2, -1, -1).value()), count, false);
}

tqCollection* PACLMgmtImpKYT::listACLs(const char* domainName) {
    const long domain = _domainCode(domainName, "PACLMgmtImpKYT::listACLs");
    std::unique_ptr<PVector> codes(static_cast<PVector*>(listOrRetrieveACLs("", 3, -1, domain).value()));
    auto result = std::make_unique<TQSequentialCollection>();
    try {
        for (unsigned long i = 0; codes && i < codes->size(); ++i) {
            const long code = static_cast<long>(reinterpret_cast<intptr_t>((*codes)[i]));
            result->addElement(TQAny(static_cast<void*>(retrieveACL(code))));
        }
    } catch (...) {
        pacl::clear<TQAccessControlListKYT>(result.get());
        throw;
    }
    return result.release();
}

// Rules read from the server are attached as they are: the checks of
// addACLData are for what applications add, and would call the server
// once per rule or refuse a rule the server already holds.
tqCollection* PACLMgmtImpKYT::_aclsWithRules(PKeyLongCollection* table) {
    auto result = std::make_unique<TQSequentialCollection>();
    try {
        PKeyLongCollection::Cursor at(*table);
        for (at.setToFirst(); at.isValid(); at.setToNext()) {
            auto* a = static_cast<TQAccessControlListKYT*>(at.element());
            std::unique_ptr<tqCollection> rules(listACLData(a->getID()));
            pacl::forEach<TQACLData>(rules.get(), [&](TQACLData* r) { a->attachACLData(r); });
            result->addElement(TQAny(static_cast<void*>(a)));
            table->updateAt(at, nullptr);
        }
    } catch (...) {
        pacl::clear<TQAccessControlListKYT>(result.get());
        deleteTable(table);
        throw;
    }
    deleteTable(table);
    return result.release();
}

tqCollection* PACLMgmtImpKYT::listACLs() {
    auto* table = static_cast<PKeyLongCollection*>(listOrRetrieveACLs("", 11, -1, -1).value());
    if (table == nullptr) return new TQSequentialCollection();
    return _aclsWithRules(table);
}

tqCollection* PACLMgmtImpKYT::listUserACLs(short listType, const char* userName) {
    if (listType != 1 && userName != nullptr && userName[0] != '\0') return nullptr;
    auto* table = static_cast<PKeyLongCollection*>(listUserACLs(listType, TQString(orEmpty(userName)), 11).value());
    if (table == nullptr) return nullptr;
    return _aclsWithRules(table);
}

TQString* PACLMgmtImpKYT::listUserACLNames(short listType, const char* userName, long& count) {
    if (listType != 1 && userName != nullptr && userName[0] != '\0') return nullptr;
    count = 0;
    return namesFromVector(static_cast<PVector*>(listUserACLs(listType, TQString(orEmpty(userName)), 2).value()),
                           count, true);
}

TQAny PACLMgmtImpKYT::listUserACLs(short listType, TQString userName, short request) {
    const char* const method = "PACLMgmtImpKYT::listUserACLs";
    if (_log->isEnabled_trace()) _log->trace("+ PACLMgmtImpKYT::listUserACLs");
    int32_t zero = 0;
    short type = listType;
    char language[kLanguage] = {};
    std::strncpy(language, _handle->getLanguageCode(), kLanguage - 1);
    char user[kName];
    const bool withType = _handle->isLSVersion83() != 0;
    TQAny result;
    runSpKYT(_ds, _handle, site(method), "KYTLISTUSERACL", 0, 3771,
             [&](PSpCallKYT& call) {
                 copyFieldKYT(user, kName, userName, "userName", PFieldKYT::userId, site(method));
                 call.statement->bind(10, zero, KYT::PARAM_IN, nullptr);
                 call.statement->bind(11, type, KYT::PARAM_IN, nullptr);
                 call.statement->bindChar(12, language, kLanguage, KYT::PARAM_IN, nullptr);
                 call.statement->bindVarchar(13, user, kName - 1, KYT::PARAM_IN, nullptr);
                 call.resultSet(14, 8);
             },
             nullptr,
             [&](PSpCallKYT& call) {
                 KYT::ResultSet& rows = *call.rows;
                 AclRow row;
                 row.bind(rows, false, withType);
                 auto next = [&] {
                     row.clear();
                     return rows.next();
                 };
                 if (request == 2) {
                     auto* names = new PVector(10, 10);
                     result = TQAny(static_cast<void*>(names));
                     while (next())
                         if (isNewName(row.name, names)) names->addLast(new TQString(row.name));
                 } else if (request == 11) {
                     auto* table = new PKeyLongCollection();
                     result = TQAny(static_cast<void*>(table));
                     while (next()) {
                         auto* a = static_cast<TQAccessControlListKYT*>(table->elementWithKey(row.code));
                         if (a == nullptr) {
                             a = new TQAccessControlListKYT(_ds);
                             a->setName(trimmed(row.name));
                             a->setDescription(row.description);
                             a->setACLType(row.aclType);
                             a->setID(row.code);
                             table->add(a, row.code);
                         }
                         tqCollection* domains = a->getAdminDomains();
                         if (domains == nullptr) {
                             TQSequentialCollection none;
                             a->setAdminDomains(&none);
                             domains = a->getAdminDomains();
                         }
                         domains->addElement(
                             TQAny(static_cast<void*>(newDomain(_ds, row.domainCode, row.domainName,
                                                                row.domainDescription))));
                     }
                 }
             },
             [&] {
                 if (request == 2) dropResult(result, 'A', 2);
                 else if (request == 11) dropResult(result, 'A', 11);
             });
    if (request != 2 && request != 11 && _log->isEnabled_trace()) _log->trace("- PACLMgmtImpKYT::listUserACLs");
    return result;
}

tqCollection* PACLMgmtImpKYT::listPrivileges() {
    return static_cast<tqCollection*>(listOrRetrievePrivileges("", 1, -1, 0).value());
}

TQString* PACLMgmtImpKYT::listPrivilegeNames(long& count) {
    count = 0;
    return namesFromCollection(static_cast<tqCollection*>(listOrRetrievePrivileges("", 2, -1, 0).value()), count);
}

tqCollection* PACLMgmtImpKYT::listPrivilegeGroups() {
    auto* groups = static_cast<tqCollection*>(listOrRetrievePrivilegeGroups("", 1, -1, -1).value());
    try {
        return markedRetrieved<TQPrivilegeGroupKYT>(groups, this, false);
    } catch (...) {
        pacl::destroy<TQPrivilegeGroupKYT>(groups);
        throw;
    }
}

TQString* PACLMgmtImpKYT::listPrivilegeGroupNames(long& count) {
    count = 0;
    return namesFromCollection(static_cast<tqCollection*>(listOrRetrievePrivilegeGroups("", 2, -1, -1).value()),
                               count);
}

tqCollection* PACLMgmtImpKYT::listPrivilegeSets(const char* domainName) {
    const long domain = _domainCode(domainName, "PACLMgmtImpKYT::listPrivilegeSets");
    auto* sets = static_cast<tqCollection*>(listOrRetrievePrivilegeSets("", 1, -1, domain).value());
    try {
        return markedRetrieved<TQPrivilegeSetKYT>(sets, this, true);
    } catch (...) {
        pacl::destroy<TQPrivilegeSetKYT>(sets);
        throw;
    }
}

tqCollection* PACLMgmtImpKYT::listPrivilegeSets() {
    auto* sets = static_cast<tqCollection*>(listOrRetrievePrivilegeSets("", 1, -1, -1).value());
    try {
        return markedRetrieved<TQPrivilegeSetKYT>(sets, this, true);
    } catch (...) {
        pacl::destroy<TQPrivilegeSetKYT>(sets);
        throw;
    }
}

TQString* PACLMgmtImpKYT::listPrivilegeSetNames(const char* domainName, long& count) {
    const long domain = _domainCode(domainName, "PACLMgmtImpKYT::listPrivilegeSetNames");
    count = 0;
    return namesFromCollection(static_cast<tqCollection*>(listOrRetrievePrivilegeSets("", 2, -1, domain).value()),
                               count);
}

TQString* PACLMgmtImpKYT::listPrivilegeSetNames(long& count) {
    count = 0;
    return namesFromCollection(static_cast<tqCollection*>(listOrRetrievePrivilegeSets("", 2, -1, -1).value()),
                               count);
}

// ---------------------------------------------------------------- updates

namespace {

// Domains by name; one name twice is TQUsageError 306.
std::map<std::string, TQAdminDomainDefKYT*> domainsByName(tqCollection* domains, const char* method) {
    std::map<std::string, TQAdminDomainDefKYT*> index;
    pacl::forEach<TQAdminDomainDefKYT>(domains, [&](TQAdminDomainDefKYT* d) {
        if (d == nullptr) return;
        const TQString name = d->getName();
        if (!index.emplace(std::string(static_cast<const char*>(name)), d).second)
            throwUsageError(306, method, __FILE__, __LINE__, (TQString(" [") + name + "]").operator const char*());
    });
    return index;
}

TQACLData* firstRuleNamed(tqCollection* rules, const TQString& name) {
    TQACLData* found = nullptr;
    pacl::forEach<TQACLData>(rules, [&](TQACLData* r) {
        if (found == nullptr && r != nullptr && r->getUserGroupName() == name) found = r;
    });
    return found;
}

bool holdsPrivilegeNamed(tqCollection* privileges, const TQString& name) {
    bool found = false;
    pacl::forEach<TQPrivilegeKYT>(privileges, [&](TQPrivilegeKYT* p) {
        if (!found && p != nullptr && trimmed(p->getName()) == name) found = true;
    });
    return found;
}

// Copies of the privileges of `from` whose trimmed names `against` lacks.
void addMissing(tqCollection* into, tqCollection* from, tqCollection* against) {
    pacl::forEach<TQPrivilegeKYT>(from, [&](TQPrivilegeKYT* p) {
        if (p != nullptr && !holdsPrivilegeNamed(against, trimmed(p->getName())))
            into->addElement(TQAny(static_cast<void*>(new TQPrivilegeKYT(*p))));
    });
}

// Brings the privileges of a set or group on the server in line with the
// object `list`: its code is looked up by name when it has none (`missing`
// makes the refusal's text), a system entry (code below 1000) is only
// redefined, any other is redefined and then sent the privileges it lost
// (action 3) and those it gained (action 1), each in a stand-in of the same
// name, description and code. Returns whether the privileges were compared.
template <class List, class Missing, class Current, class Define>
bool updatePrivilegeMembers(PACLMgmtImpKYT* imp, TQDatastoreKYT* ds, List* list, long& code, const char* method,
                            short idKind, int notFound, Missing missing, Current current, Define define) {
    oracleDescription(imp, list);
    if (list->getID() == -1) {
        const TQString name = list->getName();
        const long found = imp->retrieveID(idKind, name);
        if (found == -1)
            vloRaise<TQNotExistException>(missing(name), static_cast<unsigned long>(notFound),
                                          PThrowSite{__FILE__, method, __LINE__});
        list->setID(found);
    }
    code = list->getID();
    if (code < 1000) {
        define(list, 2);
        return false;
    }
    std::unique_ptr<tqCollection, void (*)(tqCollection*)> held(current(code), &pacl::destroy<TQPrivilegeKYT>);
    auto standIn = [&] {
        auto s = std::make_unique<List>(ds);
        s->setName(list->getName());
        s->setDescription(list->getDescription());
        s->setID(code);
        return s;
    };
    auto removal = standIn();
    auto addition = standIn();
    addMissing(removal->getPrivileges(), held.get(), list->getPrivileges());
    addMissing(addition->getPrivileges(), list->getPrivileges(), held.get());
    define(list, 2);
    if (removal->getPrivileges()->cardinality() > 0) define(removal.get(), 3);
    if (addition->getPrivileges()->cardinality() > 0) define(addition.get(), 1);
    return true;
}

}  // namespace

void PACLMgmtImpKYT::_syncDomains(tqCollection* serverDomains, tqCollection* objectDomains, long code, bool ofACL) {
    const char* const method = ofACL ? "PACLMgmtImpKYT::updateACL" : "PACLMgmtImpKYT::updatePrivilegeSet";
    const auto held = domainsByName(serverDomains, method);
    const auto wanted = domainsByName(objectDomains, method);
    auto send = [&](const char* name, long domainCode, short action) {
        long codes[1] = {code};
        if (ofACL) defineDomainACL(name, nullptr, domainCode, codes, 1, action);
        else defineDomainPrivilegeSet(name, nullptr, domainCode, codes, 1, action);
    };
    for (const auto& [name, d] : held)
        if (wanted.count(name) == 0) send("", d->getID(), 3);
    for (const auto& [name, d] : wanted) {
        if (held.count(name) != 0) continue;
        if (d->getID() >= 1) send("", d->getID(), 1);
        else send(name.c_str(), -1, 1);
    }
}

long PACLMgmtImpKYT::updateACL(TQAccessControlListKYT* acl) {
    const char* const method = "PACLMgmtImpKYT::updateACL";
    long code = -1;
    composite(_ds, method, [&] {
        oracleDescription(this, acl);
        if (acl->getID() == -1) {
            const TQString name = acl->getName();
            const long found = retrieveID(13, name);
            if (found == -1)
                vloRaise<TQNotExistException>(PClsEnvKYT::gantryMsg(3789) + name, 3789,
                                              PThrowSite{__FILE__, method, __LINE__});
            acl->setID(found);
        }
        code = acl->getID();
        defineACL(acl, 2);
        std::unique_ptr<tqCollection, void (*)(tqCollection*)> current(listACLData(code),
                                                                        &pacl::destroy<TQACLData>);
        const bool userType = acl->getACLType() == 1;
        const short addAction = userType ? 11 : 1;
        const short deleteAction = userType ? 13 : 3;
        pacl::forEach<TQACLData>(current.get(), [&](TQACLData* held) {
            if (held == nullptr) return;
            TQACLData* match = firstRuleNamed(acl->getACLData(), held->getUserGroupName());
            if (match == nullptr || isSameACLRule(held, match) == 0) setACL(code, held, deleteAction);
        });
        if (_ds->adminDomainEnabled() != 0) {
            std::unique_ptr<TQAccessControlListKYT> onServer(retrieveACL(code));
            _syncDomains(onServer ? onServer->getAdminDomains() : nullptr, acl->getAdminDomains(), code, true);
        }
        pacl::forEach<TQACLData>(acl->getACLData(), [&](TQACLData* rule) {
            if (rule == nullptr) return;
            TQACLData* match = firstRuleNamed(current.get(), rule->getUserGroupName());
            if (match == nullptr || isSameACLRule(match, rule) == 0) setACL(code, rule, addAction);
        });
        if (userType) delete[] defineUserACL(acl);
    });
    return code;
}

void PACLMgmtImpKYT::updatePrivilege(TQPrivilegeKYT* privilege) {
    oracleDescription(this, privilege);
    if (privilege->getID() == -1) {
        const TQString name = privilege->getName();
        const long found = retrieveID(10, name);
        if (found == -1)
            vloRaise<TQNotExistException>(PClsEnvKYT::gantryMsg(3786) + name, 3786,
                                          PThrowSite{__FILE__, "PACLMgmtImpKYT::updatePrivilege", __LINE__});
        privilege->setID(found);
    }
    definePrivilege(privilege, 2);
}

// The members sent go in stand-in objects of the same name, description
// and code: the caller's object keeps its own privileges on every path.
long PACLMgmtImpKYT::updatePrivilegeGroup(TQPrivilegeGroupKYT* group) {
    const char* const method = "PACLMgmtImpKYT::updatePrivilegeGroup";
    long code = -1;
    composite(_ds, method, [&] {
        updatePrivilegeMembers(
            this, _ds, group, code, method, 12, 3788,
            [](const TQString& name) { return PClsEnvKYT::gantryMsg(3788) + name; },
            [&](long held) { return listPrivInGroup(held); },
            [&](TQPrivilegeGroupKYT* sent, short action) { definePrivilegeGroup(sent, action); });
    });
    return code;
}

long PACLMgmtImpKYT::updatePrivilegeSet(TQPrivilegeSetKYT* set) {
    const char* const method = "PACLMgmtImpKYT::updatePrivilegeSet";
    long code = -1;
    composite(_ds, method, [&] {
        const bool compared = updatePrivilegeMembers(
            this, _ds, set, code, method, 11, 3787,
            [](const TQString& name) { return PClsEnvKYT::gantryMsg(3787, name); },
            [&](long held) { return listPrivInSet(held); },
            [&](TQPrivilegeSetKYT* sent, short action) { definePrivilegeSet(sent, action); });
        if (compared && _ds->adminDomainEnabled() != 0) {
            std::unique_ptr<TQPrivilegeSetKYT> onServer(retrievePrivilegeSet(code));
            _syncDomains(onServer ? onServer->getAdminDomains() : nullptr, set->getAdminDomains(), code, false);
        }
    });
    return code;
}
