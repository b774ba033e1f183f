#include "PUserMgmtImpKYT.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "KYTDateTime.h"
#include "os/OsWipe.h"
#include "PACLMgmtImpKYT.h"
#include "PAdminDomainsMgmtImpKYT.h"
#include "PBase64.h"
#include "PClsEnvKYT.h"
#include "PConnectHandleKYT.h"
#include "PLogManagerKYT.h"
#include "PPrivilegeListKYT.h"
#include "PPswdExpiry.h"
#include "PSpCallKYT.h"
#include "PTxManagerKYT.h"
#include "PVector.h"
#include "TQAccessControlListKYT.h"
#include "TQAdminDomainDefKYT.h"
#include "TQAuthorizationMgmtKYT.h"
#include "TQPrivilegeKYT.h"
#include "TQPrivilegeSetKYT.h"
#include "TQConfigurationMgmtKYT.h"
#include "TQDatastoreAdminKYT.h"
#include "TQDatastoreDefKYT.h"
#include "TQDatastoreKYT.h"
#include "TQDate.h"
#include "TQHandle.h"
#include "TQNLSKeywordDefKYT.h"
#include "TQRMConfigurationMgmtKYT.h"
#include "TQResourceMgrDefKYT.h"
#include "TQSMSCollectionDefKYT.h"
#include "TQUserDefKYT.h"
#include "TQUserGroupDefKYT.h"

namespace {

constexpr unsigned kId = 33;
constexpr unsigned kUserDescription = 129;
constexpr unsigned kPassword = 48;
constexpr unsigned kExpiry = 11;
constexpr unsigned kDN = 1025;

PSpSiteKYT site(const char* method) { return PSpSiteKYT{__FILE__, method}; }

const char* orEmpty(const char* text) { return text != nullptr ? text : ""; }

TQString stripped(const char* text) {
    TQString t(orEmpty(text));
    t.strip();
    return t;
}

// Deletes what a listing's elements point to, as `T`.
template <class T>
void dropAll(tqCollection* list) {
    pacl::destroy<T>(list);
}

}  // namespace

PUserMgmtImpKYT::PUserMgmtImpKYT(tqDatastore* ds)
    : _handle(nullptr),
      _connection(nullptr),
      _ds(dynamic_cast<TQDatastoreKYT*>(ds)),
      _log(nullptr),
      _sysPswdDuration(-999),
      _domains(nullptr),
      _authorization(nullptr),
      _admin(nullptr),
      _config(nullptr),
      _rmConfigMgmt(nullptr),
      _captureStored(0) {
    if (_ds == nullptr || _ds->isConnected() == 0)
        vloRaiseCore<TQDatastoreError>(310, "PUserMgmtImpKYT::PUserMgmtImpKYT", __FILE__, __LINE__, "");
    _log = PLogManagerKYT::makeLogManager("PUserMgmtImpKYT", ds);
    _connection = _ds->connection();
    _handle = static_cast<PConnectHandleKYT*>(_connection->handle());
}

PUserMgmtImpKYT::~PUserMgmtImpKYT() {
    delete _domains;
    PLogManagerKYT::releaseLogManager(_log);
}

int PUserMgmtImpKYT::isOracle() { return _ds->getDBType() == 1 ? 1 : 0; }

int PUserMgmtImpKYT::workflowEnabled() {
    const char* const method = "PUserMgmtImpKYT::workflowEnabled";
    if ((static_cast<unsigned short>(_handle->systemFlags()) & 0x40) == 0) return 0;
    PTxManagerKYT* tx = nullptr;
    auto rollback = [&] {
        if (tx == nullptr) return;
        try {
            tx->rollbackImplicitTx();
        } catch (TQException&) {
            // The failure that made the rollback is the one to report.
        }
    };
    int enabled = 0;
    try {
        tx = _ds->getTxManagerKYT();
        tx->startImplicitTx();
        KYT::Statement statement(*_handle->getConnection(), "SELECT control FROM FAOPTIONS", nullptr);
        KYT::ResultSet rows;
        KYT::ResultSetList results(rows);
        statement.bind(results);
        try {
            statement.execute();
        } catch (TQException& e) {
            e.addLocation(vloLocation(__FILE__, method, __LINE__));
            throw;
        }
        long control = -1;
        bool found = false;
        if (results.next()) {
            rows.bind(1, control);
            found = rows.next();
            rows.close();
        }
        statement.close();
        if (!found)
            vloRaise<TQDatastoreAccessError>("Fetch failed in workflowEnabled()", 394,
                                             PThrowSite{__FILE__, method, __LINE__});
        tx->commitImplicitTx();
        enabled = (control & 2) != 0 ? 1 : 0;
    } catch (TQException& e) {
        rollback();
        e.addLocation(vloLocation(__FILE__, method, __LINE__));
        throw;
    } catch (...) {
        rollback();
        vloRaise<TQException>(PClsEnvKYT::gantryMsg(3854), 3854, PThrowSite{__FILE__, method, __LINE__});
    }
    return enabled;
}

PAdminDomainsMgmtImpKYT* PUserMgmtImpKYT::_domainImp() {
    if (_domains == nullptr) _domains = new PAdminDomainsMgmtImpKYT(_ds);
    return _domains;
}

TQRMConfigurationMgmtKYT* PUserMgmtImpKYT::_rmConfig() {
    if (_rmConfigMgmt == nullptr) {
        if (_admin == nullptr) _admin = static_cast<TQDatastoreDefKYT*>(_ds->datastoreDef())->datastoreAdmin();
        if (_config == nullptr) _config = static_cast<TQConfigurationMgmtKYT*>(_admin->configurationManagement());
        _rmConfigMgmt = _config->rmConfigurationMgmt();
    }
    return _rmConfigMgmt;
}

// ---------------------------------------------------------------- define

void PUserMgmtImpKYT::defineUser(TQUserDefKYT* user, short action) {
    const char* const method = "PUserMgmtImpKYT::defineUser";
    if (_log->isEnabled_trace()) _log->trace("PUserMgmtImpKYT::defineUser()");
    const TQString userId = user->getName();
    const TQString description = user->getDescription();
    const TQString insert = userId + " : " + description;
    // Refused before anything is read or sent, whoever calls: a longer
    // password's Base64 text does not fit the parameter.
    {
        const TQString password = user->getUserPWD();
        const unsigned long length = password.length();
        if (length > 0) os::wipe(static_cast<char*>(const_cast<TQString&>(password)), length);
        if (length > MAX_PASSWORD_LENGTH) throwUsageError(583, method, __FILE__, __LINE__, "");
    }
    long domain = user->getDomainId();
    const TQString domainName = user->getDomainName();
    if (domainName.length() > 0) {
        domain = retrieveID(17, domainName);
        // With domains on, an unknown name must not quietly become the
        // default domain.
        if (domain == -1 && _ds->adminDomainEnabled() != 0)
            vloRaise<TQException>(PClsEnvKYT::gantryMsg(4169) + domainName, 4169,
                                  PThrowSite{__FILE__, method, __LINE__});
    }
    if (domain == -1) domain = 1000;

    int32_t domainValue = static_cast<int32_t>(domain);
    int32_t privSet = static_cast<int32_t>(user->getPrivSetCode());
    int32_t grantSet = static_cast<int32_t>(user->getGrantPrivSetCode());
    int32_t aclCode = static_cast<int32_t>(user->getDflItemACLCode());
    short rmCode = user->getObjServerCode();
    short collCode = user->getCollCode();
    short actionValue = action;
    char id[kId];
    char text[kUserDescription];
    char dn[kDN];
    char expiry[kExpiry];
    char password[kPassword] = {};
    long passwordLength = kPassword;
    copyFieldKYT(id, kId, userId, "userId", PFieldKYT::userId, site(method));
    copyFieldKYT(text, kUserDescription, description, "description", PFieldKYT::other, site(method));
    copyFieldKYT(dn, kDN, user->getUserDN(), "userDN", PFieldKYT::other, site(method));
    std::memset(expiry, 0, sizeof expiry);
    if (user->isSysPswd() == 0)
        copyFieldKYT(expiry, kExpiry, pswdExpireDate(user->getPwdExpire()), "pwdExpire", PFieldKYT::other,
                     site(method));
    try {
        runSpKYT(_ds, _handle, site(method), "KYTDEFINEUSER", 0, 0,
                 [&](PSpCallKYT& call) {
                     TQString plain = user->getUserPWD();
                     if (plain.length() == 0 && !_stored.empty()) {
                         std::memcpy(password, _stored.data(), std::min<size_t>(_stored.size(), kPassword));
                         os::wipe(_stored);
                         _stored.clear();
                     }
                     if (plain.length() > 0) {
                         TQString encoded = PBase64().encode(plain);
                         os::wipe(static_cast<char*>(plain), plain.length());
                         std::memcpy(password, static_cast<const char*>(encoded), encoded.length());
                         os::wipe(static_cast<char*>(encoded), encoded.length());
                     }
                     call.statement->bind(10, actionValue, KYT::PARAM_IN, nullptr);
                     call.statement->bindVarchar(11, id, kId, KYT::PARAM_IN, nullptr);
                     call.statement->bindVarchar(12, text, kUserDescription, KYT::PARAM_IN, nullptr);
                     call.statement->bind(13, domainValue, KYT::PARAM_IN, nullptr);
                     call.statement->bind(14, privSet, KYT::PARAM_IN, nullptr);
                     call.statement->bind(15, grantSet, KYT::PARAM_IN, nullptr);
                     call.statement->bind(16, aclCode, KYT::PARAM_IN, nullptr);
                     call.statement->bind(17, rmCode, KYT::PARAM_IN, nullptr);
                     call.statement->bind(18, collCode, KYT::PARAM_IN, nullptr);
                     call.statement->bindBytes(19, password, kPassword, KYT::PARAM_IN, &passwordLength);
                     call.statement->bindVarchar(20, expiry, kExpiry, KYT::PARAM_INOUT, nullptr);
                     call.statement->bindChar(21, dn, kDN, KYT::PARAM_IN, nullptr);
                 },
                 [&](PSpCallKYT& call) {
                     const long rc = call.returnCode;
                     if (rc == 0) return;
                     if (rc == 7010 || rc == 7027)
                         raiseLSKYT<TQAlreadyExistException>(site(method), 3821, call, insert);
                     if (rc == 7023) raiseLSKYT(site(method), 3823, call, insert);
                     if (rc == 7051) raiseLSKYT(site(method), 3813, call, insert);
                     if (rc == 7052) raiseLSKYT(site(method), 3814, call, insert);
                     const int message = action == 1 ? 3824 : action == 2 ? 3804 : action == 3 ? 3825 : 7175;
                     raiseLSKYT(site(method), message, call, insert);
                 },
                 nullptr);
    } catch (...) {
        os::wipe(password, sizeof password);
        os::wipe(_stored);
        _stored.clear();
        throw;
    }
    os::wipe(password, sizeof password);
    os::wipe(_stored);
    _stored.clear();
    if (_log->isEnabled_trace()) _log->trace("- defineUser()");
}

void PUserMgmtImpKYT::defineUserGroup(TQUserGroupDefKYT* group, short action) {
    const char* const method = "PUserMgmtImpKYT::defineUserGroup";
    if (_log->isEnabled_trace()) _log->trace("+ defineUserGroup()");
    const TQString groupName = group->getName();
    const TQString description = group->getDescription();
    const TQString insert = groupName + " : " + description;
    int32_t domain = 2;
    const TQString domainName = group->getDomainName();
    if (domainName.length() > 0) {
        const long found = retrieveID(17, domainName);
        if (found == -1)
            vloRaise<TQException>(PClsEnvKYT::gantryMsg(4169) + domainName, 4169,
                                  PThrowSite{__FILE__, method, __LINE__});
        domain = static_cast<int32_t>(found);
    }
    short actionValue = action;
    int32_t members = 0;
    char name[kId];
    char text[kUserDescription];
    copyFieldKYT(name, kId, groupName, "groupName", PFieldKYT::groupName, site(method));
    copyFieldKYT(text, kUserDescription - 1, description, "description", PFieldKYT::other, site(method));
    runSpKYT(_ds, _handle, site(method), "KYTDEFINEGROUP", 1, 0,
             [&](PSpCallKYT& call) {
                 if ((action == 1 || action == 3) && group->getUsers() != nullptr) {
                     members = static_cast<int32_t>(group->getUsers()->cardinality());
                     pacl::forEach<TQUserDefKYT>(group->getUsers(), [&](TQUserDefKYT* u) {
                         const TQString member = u != nullptr ? u->getName() : TQString("");
                         if (member.length() == 0) raiseKYT(site(method), 5255);
                         char field[kId];
                         copyFieldKYT(field, kId, member, "userId", PFieldKYT::userId, site(method));
                         call.parms->store(static_cast<short>(105), field);
                     });
                 }
                 call.statement->bind(10, actionValue, KYT::PARAM_IN, nullptr);
                 call.statement->bindVarchar(11, name, kId, KYT::PARAM_IN, nullptr);
                 call.statement->bindVarchar(12, text, kUserDescription - 1, KYT::PARAM_IN, nullptr);
                 call.statement->bind(13, domain, KYT::PARAM_IN, nullptr);
                 call.statement->bind(14, members, KYT::PARAM_IN, nullptr);
                 call.parms->bind(15, KYT::PARAM_IN);
             },
             [&](PSpCallKYT& call) {
                 const long rc = call.returnCode;
                 if (rc == 0) return;
                 if (rc == 7010 || rc == 7027) raiseLSKYT<TQAlreadyExistException>(site(method), 3822, call, insert);
                 if (rc == 7023) raiseLSKYT(site(method), 3823, call, insert);
                 if (rc == 7051) raiseLSKYT(site(method), 3815, call, insert);
                 if (rc == 7052) raiseLSKYT(site(method), 3816, call, insert);
                 raiseLSKYT(site(method), action == 1 ? 3805 : action == 2 ? 3807 : 3806, call, insert);
             },
             nullptr);
    if (_log->isEnabled_trace()) _log->trace("- defineUserGroup()");
}

// ---------------------------------------------------------------- list

TQAny PUserMgmtImpKYT::listRetrieveUsers(const char* description, const char* userId, long domainCode,
                                         short request) {
    const char* const method = "PUserMgmtImpKYT::listRetrieveUsers";
    if (_log->isEnabled_trace())
        _log->trace("In PUserMgmtImpKYT + listRetrieveUsers() modify to match update interface + userDesc + userName");
    PVector* domainKeywords = listDomainKeywords();
    PVector* setKeywords = nullptr;
    try {
        setKeywords = listPrivSetKeywords();
    } catch (...) {
        freeKeywords(domainKeywords);
        throw;
    }
    int32_t domainValue = static_cast<int32_t>(domainCode);
    short activeOnly = request == 5 ? 1 : 0;
    char id[kId];
    char text[kUserDescription];
    long idIndicator = -1;
    long textIndicator = -1;
    std::vector<TQUserDefKYT*> users;
    auto ids = std::make_unique<TQSequentialCollection>();
    auto dropMade = [&] {
        for (auto* u : users) delete u;
        users.clear();
        pacl::clear<TQString>(ids.get());
    };
    try {
        runSpKYT(_ds, _handle, site(method), "KYTLISTUSER", 0, 3811,
                 [&](PSpCallKYT& call) {
                     copyFieldKYT(id, kId, userId, "userId", PFieldKYT::userId, site(method));
                     copyFieldKYT(text, kUserDescription, description, "description", PFieldKYT::other, site(method));
                     if (id[0] != '\0') idIndicator = 0;
                     if (text[0] != '\0') textIndicator = 0;
                     call.statement->bind(10, domainValue, KYT::PARAM_IN, nullptr);
                     call.statement->bind(11, activeOnly, KYT::PARAM_IN, nullptr);
                     call.statement->bindChar(12, id, kId, KYT::PARAM_IN, &idIndicator);
                     call.statement->bindChar(13, text, kUserDescription, KYT::PARAM_IN, &textIndicator);
                     call.resultSet(14, 11);
                 },
                 nullptr,
                 [&](PSpCallKYT& call) {
                     KYT::ResultSet& rows = *call.rows;
                     char rowId[kId] = {};
                     char rowText[kUserDescription] = {};
                     int32_t rowDomain = 0, rowSet = 0, rowGrant = 0, rowAcl = 0;
                     short rowRm = 0, rowColl = 0;
                     KYT::Date expiry(*_handle->getConnection());
                     char stored[18] = {};
                     char rowDN[1026] = {};
                     const bool definitions = request >= 1 && request <= 3;
                     rows.bind(1, rowId, kId - 1);
                     if (definitions) {
                         rows.bind(2, rowText, kUserDescription - 1);
                         rows.bind(3, rowDomain);
                         rows.bind(4, rowSet);
                         rows.bind(5, rowGrant);
                         rows.bind(6, rowAcl);
                         rows.bind(7, rowRm);
                         rows.bind(8, rowColl);
                         rows.bind(9, expiry);
                         rows.bind(10, stored, sizeof stored - 1);
                         rows.bind(11, rowDN, sizeof rowDN - 1);
                     }
                     for (;;) {
                         std::memset(rowId, 0, sizeof rowId);
                         std::memset(rowText, 0, sizeof rowText);
                         std::memset(stored, 0, sizeof stored);
                         std::memset(rowDN, 0, sizeof rowDN);
                         if (!rows.next()) break;
                         if (!definitions) {
                             if (request >= 4 && request <= 6)
                                 ids->addElement(TQAny(static_cast<void*>(new TQString(stripped(rowId)))));
                             continue;
                         }
                         auto user = std::make_unique<TQUserDefKYT>(_ds);
                         user->setName(stripped(rowId));
                         user->setDescription(stripped(rowText));
                         user->setDomainId(rowDomain);
                         user->setPrivSetCode(rowSet);
                         user->setGrantPrivSetCode(rowGrant);
                         user->setDflItemACLCode(rowAcl);
                         user->setObjServerCode(rowRm);
                         user->setCollCode(rowColl);
                         if (!rows.isNull(9)) {
                             char date[32] = {};
                             char format[] = "%4.4d-%2.2d-%2.2d";
                             expiry.getDateString(date, format);
                             const TQString dateText = stripped(date);
                             if (dateText.length() > 0) user->setPwdExpire(pswdExpireDurationTime(dateText));
                         }
                         // The value the server keeps is never handed out:
                         // the definition only records that there is one.
                         user->_setServerHoldsPassword(stripped(stored).length() > 0 ? 1 : 0);
                         if (_captureStored != 0) _stored.assign(stored, strnlen(stored, sizeof stored));
                         os::wipe(stored, sizeof stored);
                         if (!rows.isNull(11)) user->setUserDN(stripped(rowDN));
                         users.push_back(user.release());
                     }
                 },
                 dropMade);
        if (request >= 1 && request <= 3) {
            for (auto* user : users) {
                user->setDomainName(findKeywordName(user->getDomainId(), domainKeywords));
                user->setPrivSetName(findKeywordName(user->getPrivSetCode(), setKeywords));
                user->setGrantPrivSetName(findKeywordName(user->getGrantPrivSetCode(), setKeywords));
                user->setDflItemACLName(retrieveACLName(user->getDflItemACLCode()));
                user->setObjServerName(retrieveRMName(user->getObjServerCode()));
                user->setCollName(retrieveCollName(user->getCollCode(), user->getObjServerCode()));
            }
        }
    } catch (...) {
        dropMade();
        freeKeywords(domainKeywords);
        freeKeywords(setKeywords);
        throw;
    }
    freeKeywords(domainKeywords);
    freeKeywords(setKeywords);
    switch (request) {
    case 1:
    case 3: {
        auto* list = new TQSequentialCollection();
        for (auto* u : users) list->addElement(TQAny(static_cast<void*>(u)));
        return TQAny(static_cast<tqCollection*>(list));
    }
    case 2: {
        TQUserDefKYT* last = nullptr;
        for (auto* u : users) {
            delete last;
            last = u;
        }
        return TQAny(static_cast<void*>(last));
    }
    case 4:
    case 5:
    case 6: return TQAny(static_cast<tqCollection*>(ids.release()));
    default: return TQAny();
    }
}

TQAny PUserMgmtImpKYT::listRetrieveUserGroups(const char* description, const char* groupName, long domainCode,
                                              short request) {
    const char* const method = "PUserMgmtImpKYT::listRetrieveUserGroups";
    if (_log->isEnabled_trace()) _log->trace("+ listRetrieveUserGroups()");
    const bool definitions = request >= 1 && request <= 3;
    PVector* domainKeywords = definitions ? listDomainKeywords() : nullptr;
    char name[kId];
    char text[kUserDescription];
    int32_t domainValue = static_cast<int32_t>(domainCode);
    std::vector<TQUserGroupDefKYT*> groups;
    auto names = std::make_unique<TQSequentialCollection>();
    auto dropMade = [&] {
        for (auto* g : groups) delete g;
        groups.clear();
        pacl::clear<TQString>(names.get());
    };
    try {
        runSpKYT(_ds, _handle, site(method), "KYTLISTGROUP", 0, 3811,
                 [&](PSpCallKYT& call) {
                     copyFieldKYT(name, kId, groupName, "groupName", PFieldKYT::groupName, site(method));
                     copyFieldKYT(text, kUserDescription, description, "description", PFieldKYT::other, site(method));
                     call.statement->bindVarchar(10, name[0] != '\0' ? name : nullptr, kId, KYT::PARAM_IN, nullptr);
                     call.statement->bindVarchar(11, text[0] != '\0' ? text : nullptr, kUserDescription, KYT::PARAM_IN,
                                                 nullptr);
                     call.statement->bind(12, domainValue, KYT::PARAM_IN, nullptr);
                     call.resultSet(13, 3);
                 },
                 nullptr,
                 [&](PSpCallKYT& call) {
                     KYT::ResultSet& rows = *call.rows;
                     char rowName[kId] = {};
                     int32_t rowDomain = 0;
                     char rowText[kUserDescription] = {};
                     rows.bind(1, rowName, kId - 1);
                     rows.bind(2, rowDomain);
                     rows.bind(3, rowText, kUserDescription - 1);
                     for (;;) {
                         std::memset(rowName, 0, sizeof rowName);
                         std::memset(rowText, 0, sizeof rowText);
                         rowDomain = 0;
                         if (!rows.next()) break;
                         if (definitions) {
                             auto* group = new TQUserGroupDefKYT(_ds);
                             groups.push_back(group);
                             group->setName(stripped(rowName));
                             group->setDescription(stripped(rowText));
                             group->setDomainId(rowDomain);
                         } else if (request == 4) {
                             names->addElement(TQAny(static_cast<void*>(new TQString(stripped(rowName)))));
                         }
                     }
                 },
                 dropMade);
    } catch (...) {
        freeKeywords(domainKeywords);
        throw;
    }
    for (auto* g : groups) g->setDomainName(findKeywordName(g->getDomainId(), domainKeywords));
    freeKeywords(domainKeywords);
    switch (request) {
    case 1: {
        auto* list = new TQSequentialCollection();
        for (auto* g : groups) list->addElement(TQAny(static_cast<void*>(g)));
        return TQAny(static_cast<tqCollection*>(list));
    }
    case 2:
    case 3: {
        TQUserGroupDefKYT* last = nullptr;
        for (auto* g : groups) {
            delete last;
            last = g;
        }
        return TQAny(static_cast<void*>(last));
    }
    case 4: return TQAny(static_cast<tqCollection*>(names.release()));
    default:
        if (_log->isEnabled_trace()) _log->trace("- listRetrieveUserGroups()");
        return TQAny();
    }
}

// ---------------------------------------------------------------- names and codes

long PUserMgmtImpKYT::retrieveID(short keywordClass, const char* name) {
    if (keywordClass != 17) return -1;
    return _domainImp()->retrieveID(name);
}

TQString PUserMgmtImpKYT::retrieveName(short keywordClass, long code) {
    if (keywordClass != 17) return TQString("");
    return _domainImp()->retrieveName(code);
}

PVector* PUserMgmtImpKYT::listDomainKeywords() { return _domainImp()->listNLSKeywords(); }

PVector* PUserMgmtImpKYT::listPrivSetKeywords() {
    return static_cast<PACLMgmtImpKYT*>(_ds->getExtension("PACLMgmtKYT"))->listNLSKeywords(11);
}

TQString PUserMgmtImpKYT::findKeywordName(long code, PVector* keywords) {
    for (unsigned long i = 0; keywords != nullptr && i < keywords->size(); ++i) {
        auto* k = static_cast<TQNLSKeywordDefKYT*>((*keywords)[i]);
        if (k->getCode() == code) return k->getName();
    }
    return TQString("");
}

void PUserMgmtImpKYT::freeKeywords(PVector* keywords) { PACLMgmtImpKYT::freeKeywords(keywords); }

long PUserMgmtImpKYT::retrievePrivSetCode(TQString name) {
    return static_cast<PACLMgmtImpKYT*>(_ds->getExtension("PACLMgmtKYT"))->retrieveID(11, name);
}

TQString PUserMgmtImpKYT::retrieveACLName(long code) {
    return static_cast<PACLMgmtImpKYT*>(_ds->getExtension("PACLMgmtKYT"))->retrieveName(13, code);
}

long PUserMgmtImpKYT::retrieveACLCode(TQString name) {
    return static_cast<PACLMgmtImpKYT*>(_ds->getExtension("PACLMgmtKYT"))->retrieveID(13, name);
}

TQString PUserMgmtImpKYT::retrieveRMName(short rmCode) {
    // A user without a default resource manager lists with an empty name.
    if (rmCode <= 0) return TQString("");
    std::unique_ptr<TQResourceMgrDefKYT> rm(_rmConfig()->retrieveResourceMgrByID(rmCode));
    return rm ? rm->getName() : TQString("");
}

short PUserMgmtImpKYT::retrieveRMCode(TQString name) {
    std::unique_ptr<TQResourceMgrDefKYT> rm(_rmConfig()->retrieveResourceMgr(name));
    return rm ? rm->getRMCode() : static_cast<short>(-1);
}

TQString PUserMgmtImpKYT::retrieveCollName(short collCode, short rmCode) {
    if (collCode <= 0 || rmCode <= 0) return TQString("");
    std::unique_ptr<TQSMSCollectionDefKYT> coll(_rmConfig()->retrieveSMSCollectionByID(collCode, rmCode));
    return coll ? coll->getName() : TQString("");
}

// ---------------------------------------------------------------- memberships

namespace {

// Reads the one-column listing of ids or names into `found`.
void readNames(KYT::ResultSet& rows, std::vector<TQString>& found) {
    char column[kId] = {};
    rows.bind(1, column, kId - 1);
    for (;;) {
        std::memset(column, 0, sizeof column);
        if (!rows.next()) break;
        found.emplace_back(column);
    }
}

}  // namespace

// The members of a group or the groups of a user: the procedure lists the
// ids or names for the one `key` sent, each then read whole by `retrieve`
// into the result; a failure frees what was read.
template <class T, class Retrieve>
tqCollection* PUserMgmtImpKYT::_listRelated(const char* method, const char* enterTrace, const char* leaveTrace,
                                            const char* procedure, int message, const char* key,
                                            const char* field, PFieldKYT kind, Retrieve retrieve) {
    if (_log->isEnabled_trace()) _log->trace(enterTrace);
    char sent[kId];
    copyFieldKYT(sent, kId, key, field, kind, site(method));
    std::vector<TQString> found;
    runSpKYT(_ds, _handle, site(method), procedure, 0, message,
             [&](PSpCallKYT& call) {
                 call.statement->bindVarchar(10, sent, kId, KYT::PARAM_IN, nullptr);
                 call.resultSet(11, 1);
             },
             nullptr, [&](PSpCallKYT& call) { readNames(*call.rows, found); });
    auto result = std::make_unique<TQSequentialCollection>();
    try {
        guardedKYT(site(method), [&] {
            for (auto& each : found) result->addElement(retrieve(each));
        });
    } catch (...) {
        dropAll<T>(result.release());
        throw;
    }
    if (_log->isEnabled_trace()) _log->trace(leaveTrace);
    return result.release();
}

tqCollection* PUserMgmtImpKYT::listUsersInGroup(const char* groupName) {
    return _listRelated<TQUserDefKYT>("PUserMgmtImpKYT::listUsersInGroup", "+ listUsersInGroup()",
                                      "- listUsersInGroup()", "KYTLISTUSERSINGRP", 3811, groupName, "groupName",
                                      PFieldKYT::groupName,
                                      [&](const TQString& id) { return listRetrieveUsers("", id, -1, 2); });
}

// Column 1 gets the full 33 bytes: a 32-character group name must not come
// back cut.
tqCollection* PUserMgmtImpKYT::listGroupsForTheUser(const char* userId, int /*unused*/) {
    return _listRelated<TQUserGroupDefKYT>(
        "PUserMgmtImpKYT::listGroupsForTheUser", "+ listGroupsForTheUser()", "- listGroupsForTheUser()",
        "KYTLISTGRPFORUSER", 3812, userId, "userId", PFieldKYT::userId,
        [&](const TQString& name) { return listRetrieveUserGroups("", name, -1, 2); });
}

TQUserDefKYT* PUserMgmtImpKYT::retrieveUserDef(const char* userId) {
    auto* user = static_cast<TQUserDefKYT*>(listRetrieveUsers("", userId, -1, 2).value());
    if (user == nullptr)
        vloRaise<TQNotExistException>(PClsEnvKYT::gantryMsg(3819, orEmpty(userId)), 3819,
                                      PThrowSite{__FILE__, "PUserMgmtImpKYT::retrieveUserDef", __LINE__});
    return user;
}

TQUserGroupDefKYT* PUserMgmtImpKYT::retrieveUserGroupDef(const char* groupName) {
    std::unique_ptr<TQUserGroupDefKYT> group(
        static_cast<TQUserGroupDefKYT*>(listRetrieveUserGroups("", groupName, -1, 2).value()));
    if (!group)
        vloRaise<TQNotExistException>(PClsEnvKYT::gantryMsg(3820, orEmpty(groupName)), 3820,
                                      PThrowSite{__FILE__, "PUserMgmtImpKYT::retrieveUserGroupDef", __LINE__});
    tqCollection* members = listUsersInGroup(group->getName());
    pacl::forEach<TQUserDefKYT>(members, [&](TQUserDefKYT* u) {
        if (u != nullptr) group->addUser(u);
    });
    delete members;
    group->setRetrieved(1);
    return group.release();
}

TQString* PUserMgmtImpKYT::_names(TQAny listed, long& count) {
    std::unique_ptr<tqCollection> list(static_cast<tqCollection*>(listed.value()));
    if (!list || list->cardinality() == 0) return nullptr;
    count = static_cast<long>(list->cardinality());
    auto* names = new TQString[static_cast<size_t>(count)];
    long i = 0;
    pacl::forEach<TQString>(list.get(), [&](TQString* s) {
        names[i++] = *s;
        delete s;
    });
    return names;
}

TQString* PUserMgmtImpKYT::listUserNames(long& count) {
    count = 0;
    return _names(listRetrieveUsers("", "", -1, 4), count);
}

TQString* PUserMgmtImpKYT::listUserNames(const char* domain, long& count) {
    count = 0;
    return _names(listRetrieveUsers("", "", retrieveID(17, domain), 4), count);
}

TQString* PUserMgmtImpKYT::listActiveUserNames(long& count) {
    count = 0;
    return _names(listRetrieveUsers("", "", -1, 5), count);
}

TQString* PUserMgmtImpKYT::listActiveUserNames(const char* domain, long& count) {
    count = 0;
    return _names(listRetrieveUsers("", "", retrieveID(17, domain), 5), count);
}

TQString* PUserMgmtImpKYT::listUserGroupNames(long& count) {
    count = 0;
    return _names(listRetrieveUserGroups("", "", -1, 4), count);
}

TQString* PUserMgmtImpKYT::listUserGroupNames(const char* domain, long& count) {
    count = 0;
    return _names(listRetrieveUserGroups("", "", retrieveID(17, domain), 4), count);
}

tqCollection* PUserMgmtImpKYT::listUserDefs() {
    return static_cast<tqCollection*>(listRetrieveUsers("", "", -1, 1).value());
}

tqCollection* PUserMgmtImpKYT::listUserGroupDefs() { return listUserGroupDefs(nullptr); }

tqCollection* PUserMgmtImpKYT::listUserGroupDefs(const char* domain) {
    const long code = domain != nullptr ? retrieveID(17, domain) : -1;
    std::unique_ptr<tqCollection> groups(
        static_cast<tqCollection*>(listRetrieveUserGroups("", "", code, 1).value()));
    try {
        pacl::forEach<TQUserGroupDefKYT>(groups.get(), [&](TQUserGroupDefKYT* g) {
            tqCollection* members = listUsersInGroup(g->getName());
            pacl::forEach<TQUserDefKYT>(members, [&](TQUserDefKYT* u) {
                if (u != nullptr) g->addUser(u);
            });
            g->setRetrieved(1);
            delete members;
        });
    } catch (...) {
        dropAll<TQUserGroupDefKYT>(groups.release());
        throw;
    }
    return groups.release();
}

// ---------------------------------------------------------------- password expiry

short PUserMgmtImpKYT::getSysPswdDurationTime() {
    const char* const method = "PUserMgmtImpKYT::getSysPswdDurationTime";
    short duration = 0;
    int32_t all = -1;
    char language[4] = {};
    std::strncpy(language, _handle->getLanguageCode(), 3);
    runSpKYT(_ds, _handle, site(method), "KYTLISTCNTRLPARM", 0, 3919,
             [&](PSpCallKYT& call) {
                 call.statement->bind(10, all, KYT::PARAM_IN, nullptr);
                 call.statement->bindChar(11, language, 4, KYT::PARAM_IN, nullptr);
                 call.resultSet(12, 17);
             },
             nullptr,
             [&](PSpCallKYT& call) {
                 call.rows->bind(17, duration);
                 call.rows->next();
             });
    return duration;
}

TQString PUserMgmtImpKYT::pswdExpireDate(long days) {
    if (_sysPswdDuration == -999) _sysPswdDuration = getSysPswdDurationTime();
    return expireDateOf(days, _sysPswdDuration, TQDate());
}

long PUserMgmtImpKYT::pswdExpireDurationTime(TQString date) { return expireDurationOf(date, TQDate()); }

TQString PUserMgmtImpKYT::expireDateOf(long days, short systemDuration, const TQDate& today) {
    return pexpiry::dateOf(days, systemDuration, today);
}

long PUserMgmtImpKYT::expireDurationOf(TQString date, const TQDate& today) { return pexpiry::durationOf(date, today, __FILE__, "PUserMgmtImpKYT::pswdExpireDurationTime"); }

// ---------------------------------------------------------------- validation

namespace {

TQString normalisedId(const char* text) {
    TQString t(text != nullptr ? text : "");
    t.strip();
    t.upperCase();
    return t;
}

[[noreturn]] void refuseUser(int message, bool core, TQUserDefKYT* user, const char* method, bool usage = false) {
    const TQString text = (core ? PCoreStatics::coreMessage(static_cast<unsigned long>(message), "")
                                : PClsEnvKYT::gantryMsg(message)) +
                          user->getName();
    if (usage)
        vloRaise<TQUsageError>(text, static_cast<unsigned long>(message), PThrowSite{__FILE__, method, __LINE__});
    vloRaise<TQException>(text, static_cast<unsigned long>(message), PThrowSite{__FILE__, method, __LINE__});
}

[[noreturn]] void refusePlain(int message, const char* method) {
    vloRaise<TQUsageError>(PClsEnvKYT::gantryMsg(message), static_cast<unsigned long>(message),
                           PThrowSite{__FILE__, method, __LINE__});
}

// True when one of the domains is the user's own or the public one.
bool inDomain(tqCollection* domains, const TQString& userDomain) {
    bool found = false;
    pacl::forEach<TQAdminDomainDefKYT>(domains, [&](TQAdminDomainDefKYT* d) {
        if (found || d == nullptr) return;
        const TQString name = d->getName();
        if (name == userDomain || name == "PublicDomain") found = true;
    });
    return found;
}

// The composite region of this file's methods, with their locations.
void composite(TQDatastoreKYT* ds, const char* method, const std::function<void()>& body) {
    compositeKYT(ds, site(method), body);
}

// A group definition of the same name, description and domain with one
// member list of its own: the caller's definitions are never rewritten.
std::unique_ptr<TQUserGroupDefKYT> requestFor(tqDatastore* ds, TQUserGroupDefKYT* group) {
    auto request = std::make_unique<TQUserGroupDefKYT>(ds);
    request->setName(group->getName());
    request->setDescription(group->getDescription());
    request->setDomainName(group->getDomainName());
    request->setDomainId(group->getDomainId());
    return request;
}

bool isPublicGroup(const TQString& name) { return name == "KYTPUBLIC" || name == "KYTPUBLC"; }

}  // namespace

TQAuthorizationMgmtKYT* PUserMgmtImpKYT::_authorizationMgmt() {
    if (_authorization == nullptr) {
        if (_admin == nullptr) _admin = static_cast<TQDatastoreDefKYT*>(_ds->datastoreDef())->datastoreAdmin();
        _authorization = static_cast<TQAuthorizationMgmtKYT*>(_admin->authorizationMgmt());
    }
    return _authorization;
}

void PUserMgmtImpKYT::validatePswd(TQUserDefKYT* user, short mode) {
    const char* const method = "PUserMgmtImpKYT::validatePswd";
    const TQString given = user->getUserPWD();
    const int system = user->isSysPswd();
    const unsigned long givenLength = given.length();
    os::wipe(static_cast<char*>(const_cast<TQString&>(given)), givenLength);
    if (mode == 2) {
        std::unique_ptr<TQUserDefKYT> held(retrieveUserDef(user->getName()));
        const int stored = held->_serverHoldsPassword();
        if (stored == 0 && givenLength > 0) refuseUser(7175, false, user, method, true);
        if (stored != 0 && system != 0) refuseUser(7175, false, user, method, true);
    }
    // A definition read from the server carries no password: its update
    // keeps the one the server holds. One the application built needs one.
    const bool keepsStored = mode == 2 && user->_serverHoldsPassword() != 0;
    if (system == 0 && givenLength == 0 && !keepsStored) refuseUser(582, true, user, method);
    if (givenLength > MAX_PASSWORD_LENGTH) refuseUser(583, true, user, method);
    if (user->getPwdExpire() > 65535) refuseUser(585, true, user, method);
}

TQString PUserMgmtImpKYT::getPrivSetDomain(TQString privSetName) {
    std::unique_ptr<tqPrivilegeSet> set(_authorizationMgmt()->retrievePrivilegeSet(privSetName));
    if (!set) return TQString("DefaultDomain");
    bool super = false;
    tqCollection* privileges = static_cast<TQPrivilegeSetKYT*>(set.get())->listPrivileges();
    pacl::forEach<TQPrivilegeKYT>(privileges, [&](TQPrivilegeKYT* p) {
        if (p != nullptr && p->getName() == "SystemSuperDomainAdmin") super = true;
        delete p;
    });
    delete privileges;
    return TQString(super ? "SuperDomain" : "DefaultDomain");
}

void PUserMgmtImpKYT::validateDomains(TQUserDefKYT* user) {
    const char* const method = "PUserMgmtImpKYT::validateDomains";
    const int domainsOn = _ds->adminDomainEnabled();
    PVector* keywords = listPrivSetKeywords();
    TQString setName, grantName;
    long setCode = 0, grantCode = 0, domainCode = 0;
    TQString domainName;
    try {
        setName = user->getPrivSetName();
        setCode = user->getPrivSetCode();
        grantName = user->getGrantPrivSetName();
        grantCode = user->getGrantPrivSetCode();
        TQString setDomain("DefaultDomain");
        if (setName.length() > 0) {
            setDomain = getPrivSetDomain(setName);
        } else if (setCode >= 1) {
            setName = findKeywordName(setCode, keywords);
            setDomain = getPrivSetDomain(setName);
        }
        if (domainsOn == 0) {
            domainName = setDomain;
            domainCode = 0;
        } else {
            domainName = user->getDomainName();
            domainCode = user->getDomainId();
            if (domainName.length() > 0) {
                domainCode = retrieveID(17, domainName);
            } else if (domainCode >= 1) {
                domainName = retrieveName(17, domainCode);
            } else {
                domainName = setDomain;
                domainCode = retrieveID(17, domainName);
            }
        }
        user->setDomainName(domainName);
        user->setDomainId(domainCode);
        const bool super = domainName == "SuperDomain";
        auto settle = [&](TQString& name, long& code, long fallback) {
            if (name.length() == 0) {
                if (code < 1) code = fallback;
                name = findKeywordName(code, keywords);
            } else {
                code = retrievePrivSetCode(name);
            }
        };
        settle(setName, setCode, super ? 1 : 6);
        user->setPrivSetName(setName);
        user->setPrivSetCode(setCode);
        settle(grantName, grantCode, super ? 1 : 6);
        user->setGrantPrivSetName(grantName);
        user->setGrantPrivSetCode(grantCode);
    } catch (...) {
        freeKeywords(keywords);
        throw;
    }
    freeKeywords(keywords);

    TQString aclName = user->getDflItemACLName();
    long aclCode = user->getDflItemACLCode();
    if (aclName.length() == 0) {
        if (aclCode < 1) aclCode = domainName == "SuperDomain" ? 1 : 3;
        aclName = retrieveACLName(aclCode);
    } else {
        aclCode = retrieveACLCode(aclName);
    }
    user->setDflItemACLName(aclName);
    user->setDflItemACLCode(aclCode);

    TQString rmName = user->getObjServerName();
    long rmCode = user->getObjServerCode();
    if (rmName.length() == 0) {
        if (rmCode < 1) rmCode = 1;
        rmName = retrieveRMName(static_cast<short>(rmCode));
    } else {
        rmCode = retrieveRMCode(rmName);
    }
    user->setObjServerCode(static_cast<short>(rmCode));
    user->setObjServerName(rmName);
    TQString collName = user->getCollName();
    long collCode = user->getCollCode();
    if (collName.length() == 0) {
        if (collCode < 1) collCode = 1;
        collName = retrieveCollName(static_cast<short>(collCode), static_cast<short>(rmCode));
    } else {
        std::unique_ptr<TQSMSCollectionDefKYT> found(
            rmCode >= 1 ? _rmConfig()->retrieveSMSCollection(collName, static_cast<short>(rmCode)) : nullptr);
        collCode = found ? found->getSMSCollectionCode() : 0;
    }
    user->setCollCode(static_cast<short>(collCode));
    user->setCollName(collName);
    if (collCode == -1 || rmCode == -1 || aclCode == -1 || setCode == -1) refuseUser(582, true, user, method);

    auto refuseDomain = [&](const char* text) {
        _log->error(text);
        refuseUser(3824, false, user, method);
    };
    {
        std::unique_ptr<tqPrivilegeSet> set(_authorizationMgmt()->retrievePrivilegeSet(setCode));
        if (!set || !inDomain(static_cast<TQPrivilegeSetKYT*>(set.get())->getAdminDomains(), domainName))
            refuseDomain("The privilege set for the user does not exist in the same domain as user");
    }
    {
        std::unique_ptr<tqPrivilegeSet> grant(_authorizationMgmt()->retrievePrivilegeSet(grantCode));
        if (!grant || !inDomain(static_cast<TQPrivilegeSetKYT*>(grant.get())->getAdminDomains(), domainName))
            refuseDomain("The grant privilege set selected has to be in the same domain as the privilege set "
                         "selected. ");
    }
    user->setDflItemACLCode(aclCode);
    {
        std::unique_ptr<tqAccessControlList> acl(_authorizationMgmt()->retrieveAccessControlList(aclCode));
        if (!acl || !inDomain(static_cast<TQAccessControlListKYT*>(acl.get())->getAdminDomains(), domainName))
            refuseDomain("The ACL selected has to be in the same domain as the privilege set selected or in the "
                         "public domain. ");
    }
    _checkStorageDomains(user, static_cast<short>(rmCode), static_cast<short>(collCode), domainCode);
}

// Compared by domain code: 2 is the public domain. The collection is the
// one on the user's resource manager; a code alone may name a collection
// of another manager.
void PUserMgmtImpKYT::_checkStorageDomains(TQUserDefKYT* user, short rmCode, short collCode, long domainCode) {
    const char* const method = "PUserMgmtImpKYT::validateDomains";
    auto fits = [&](TQAdminDomainDefKYT* domain) {
        return domain != nullptr && (domain->getID() == domainCode || domain->getID() == 2);
    };
    auto refuse = [&](const char* text) {
        _log->error(text);
        refuseUser(3824, false, user, method);
    };
    {
        std::unique_ptr<TQResourceMgrDefKYT> rm(_rmConfig()->retrieveResourceMgrByID(rmCode));
        if (!rm || !fits(rm->getAdminDomain()))
            refuse("The resource manager has be in the same domain as the privilege set selected or in the "
                   "public domain. ");
    }
    std::unique_ptr<TQSMSCollectionDefKYT> coll(_rmConfig()->retrieveSMSCollectionByID(collCode, rmCode));
    if (!coll || !fits(coll->getAdminDomain()))
        refuse("The SMS collection has be in the same domain as the privilege set selected or in the public "
               "domain. ");
}

void PUserMgmtImpKYT::setGroupDomain(TQUserGroupDefKYT* group) {
    TQString name("PublicDomain");
    if (_ds->adminDomainEnabled() != 0) {
        name = group->getDomainName();
        if (name.length() == 0) name = group->getDomainId() >= 1 ? retrieveName(17, group->getDomainId()) : "PublicDomain";
    }
    group->setDomainName(name);
    group->setDomainId(retrieveID(17, name));
}

// ---------------------------------------------------------------- whole operations

int PUserMgmtImpKYT::isUserChangeAllowed(TQUserDefKYT* user) {
    long code = user->getPrivSetCode();
    if (code < 0 && user->getPrivSetName().length() > 0) code = retrievePrivSetCode(user->getPrivSetName());
    const bool restricted = code == 7 || code == 8 || user->getUserPWD().length() == 0;
    const bool explicitTx = _ds->getTxManagerKYT()->getState() == 2;
    return restricted && explicitTx ? 0 : 1;
}

void PUserMgmtImpKYT::_oracleRules(TQUserDefKYT* user, bool withDN, const char* method) {
    if (isOracle() == 0) return;
    if (withDN) {
        if (user->getDescription().length() == 0) user->setDescription(user->getName());
        if (user->getUserDN().length() == 0) user->setUserDN(user->getName());
    }
    if (isUserChangeAllowed(user) == 0) refusePlain(594, method);
}

void PUserMgmtImpKYT::addUserDef(TQUserDefKYT* user) {
    const char* const method = "PUserMgmtImpKYT::addUserDef";
    composite(_ds, method, [&] {
        validatePswd(user, 1);
        validateDomains(user);
        _oracleRules(user, true, method);
        defineUser(user, 1);
        // Each group goes as a request of its own listing its members and
        // the new user; the caller's group definitions stay as they are.
        pacl::forEach<TQUserGroupDefKYT>(user->getGroups(), [&](TQUserGroupDefKYT* group) {
            if (group == nullptr) return;
            auto request = requestFor(_ds, group);
            pacl::forEach<TQUserDefKYT>(group->getUsers(), [&](TQUserDefKYT* member) {
                if (member != nullptr) request->addUser(new TQUserDefKYT(*member));
            });
            request->addUser(new TQUserDefKYT(*user));
            defineUserGroup(request.get(), 1);
        });
    });
}

void PUserMgmtImpKYT::addUserGroupDef(TQUserGroupDefKYT* group) {
    const char* const method = "PUserMgmtImpKYT::addUserGroupDef";
    if (isOracle() != 0 && group->getDescription().length() == 0) group->setDescription(group->getName());
    composite(_ds, method, [&] {
        setGroupDomain(group);
        defineUserGroup(group, 1);
    });
}

void PUserMgmtImpKYT::changePassword(const char* userId, const char* newPassword) {
    const char* const method = "PUserMgmtImpKYT::changePassword";
    const TQString self = normalisedId(_ds->userName());
    const TQString target = normalisedId(userId);
    // Looked up by the server's form of the id, as the action is chosen.
    std::unique_ptr<TQUserDefKYT> user(retrieveUserDef(target));
    if (user->_serverHoldsPassword() == 0 || user->isSysPswd() != 0 || newPassword == nullptr ||
        newPassword[0] == '\0')
        vloRaise<TQException>(PClsEnvKYT::gantryMsg(7175) + target, 7175, PThrowSite{__FILE__, method, __LINE__});
    user->setUserPWD(newPassword);
    try {
        defineUser(user.get(), self == target ? 4 : 2);
    } catch (TQException& e) {
        e.addLocation(vloLocation(__FILE__, method, __LINE__));
        throw;
    }
}

void PUserMgmtImpKYT::delUserDef(const char* userId) {
    const char* const method = "PUserMgmtImpKYT::delUserDef";
    // Compared as the server does, so that no change of case or blanks lets
    // a user delete himself.
    if (normalisedId(userId) == normalisedId(_ds->userName())) refusePlain(592, method);
    std::unique_ptr<TQUserDefKYT> user(retrieveUserDef(userId));
    _oracleRules(user.get(), false, method);
    composite(_ds, method, [&] { defineUser(user.get(), 3); });
}

void PUserMgmtImpKYT::delUserDef(TQUserDefKYT* user) {
    const char* const method = "PUserMgmtImpKYT::delUserDef";
    if (normalisedId(user->getName()) == normalisedId(_ds->userName())) refusePlain(592, method);
    _oracleRules(user, false, method);
    composite(_ds, method, [&] { defineUser(user, 3); });
}

void PUserMgmtImpKYT::delUserGroupDef(const char* groupName) {
    const char* const method = "PUserMgmtImpKYT::delUserGroupDef";
    if (isPublicGroup(normalisedId(groupName))) refusePlain(593, method);
    TQUserGroupDefKYT group(_ds);
    group.setName(groupName);
    composite(_ds, method, [&] { defineUserGroup(&group, 3); });
}

void PUserMgmtImpKYT::delUserGroupDef(TQUserGroupDefKYT* group) {
    const char* const method = "PUserMgmtImpKYT::delUserGroupDef";
    if (isPublicGroup(normalisedId(group->getName()))) refusePlain(593, method);
    composite(_ds, method, [&] { defineUserGroup(group, 3); });
}

void PUserMgmtImpKYT::updateUserGroupDef(TQUserGroupDefKYT* group) {
    const char* const method = "PUserMgmtImpKYT::updateUserGroupDef";
    if (isPublicGroup(normalisedId(group->getName()))) refusePlain(3816, method);
    if (isOracle() != 0 && group->getDescription().length() == 0) group->setDescription(group->getName());
    std::unique_ptr<tqCollection, void (*)(tqCollection*)> current(listUsersInGroup(group->getName()),
                                                                    &pacl::destroy<TQUserDefKYT>);
    auto named = [](tqCollection* list, const TQString& name) {
        bool found = false;
        pacl::forEach<TQUserDefKYT>(list, [&](TQUserDefKYT* u) {
            if (!found && u != nullptr && normalisedId(u->getName()) == name) found = true;
        });
        return found;
    };
    auto removal = requestFor(_ds, group);
    auto update = requestFor(_ds, group);
    auto addition = requestFor(_ds, group);
    pacl::forEach<TQUserDefKYT>(current.get(), [&](TQUserDefKYT* held) {
        if (held != nullptr && !named(group->getUsers(), normalisedId(held->getName())))
            removal->addUser(retrieveUserDef(normalisedId(held->getName())));
    });
    pacl::forEach<TQUserDefKYT>(group->getUsers(), [&](TQUserDefKYT* wanted) {
        if (wanted != nullptr && !named(current.get(), normalisedId(wanted->getName())))
            addition->addUser(new TQUserDefKYT(*wanted));
    });
    composite(_ds, method, [&] {
        setGroupDomain(group);
        for (auto* request : {update.get(), removal.get(), addition.get()}) {
            request->setDomainName(group->getDomainName());
            request->setDomainId(group->getDomainId());
        }
        defineUserGroup(update.get(), 2);
        if (removal->getUsers() != nullptr && removal->getUsers()->cardinality() > 0)
            defineUserGroup(removal.get(), 3);
        if (addition->getUsers() != nullptr && addition->getUsers()->cardinality() > 0)
            defineUserGroup(addition.get(), 1);
    });
}

void PUserMgmtImpKYT::updateUserDef(TQUserDefKYT* user) {
    const char* const method = "PUserMgmtImpKYT::updateUserDef";
    // An update without a new password sends back what the server keeps.
    _captureStored = user->getUserPWD().length() == 0 && user->_serverHoldsPassword() != 0 ? 1 : 0;
    try {
        validatePswd(user, 2);
    } catch (...) {
        _captureStored = 0;
        os::wipe(_stored);
        _stored.clear();
        throw;
    }
    _captureStored = 0;
    try {
        validateDomains(user);
        _oracleRules(user, true, method);
    } catch (...) {
        os::wipe(_stored);
        _stored.clear();
        throw;
    }
    std::unique_ptr<tqCollection, void (*)(tqCollection*)> current(listGroupsForTheUser(user->getName(), 1),
                                                                    &pacl::destroy<TQUserGroupDefKYT>);
    auto named = [](tqCollection* list, const TQString& name) {
        bool found = false;
        pacl::forEach<TQUserGroupDefKYT>(list, [&](TQUserGroupDefKYT* g) {
            if (!found && g != nullptr && normalisedId(g->getName()) == name) found = true;
        });
        return found;
    };
    std::vector<std::unique_ptr<TQUserGroupDefKYT>> leave, join;
    pacl::forEach<TQUserGroupDefKYT>(current.get(), [&](TQUserGroupDefKYT* held) {
        if (held == nullptr) return;
        const TQString name = normalisedId(held->getName());
        if (name == "KYTPUBLC" || named(user->getGroups(), name)) return;
        auto request = requestFor(_ds, held);
        request->addUser(new TQUserDefKYT(*user));
        leave.push_back(std::move(request));
    });
    pacl::forEach<TQUserGroupDefKYT>(user->getGroups(), [&](TQUserGroupDefKYT* wanted) {
        if (wanted == nullptr || named(current.get(), normalisedId(wanted->getName()))) return;
        auto request = requestFor(_ds, wanted);
        request->addUser(new TQUserDefKYT(*user));
        join.push_back(std::move(request));
    });
    composite(_ds, method, [&] {
        defineUser(user, 2);
        for (auto& g : leave) defineUserGroup(g.get(), 3);
        for (auto& g : join) defineUserGroup(g.get(), 1);
    });
}
