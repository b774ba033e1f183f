#include "PUserMgmtImpKYT.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "KYTDateTime.h"
#include "PDefSpCallKYT.h"
#include "PParmElementsKYT.h"
#include "PRaiseKYT.h"
#include "PStepKYT.h"
#include "PSessionKYT.h"
#include "os/OsWipe.h"
#include "PACLMgmtImpKYT.h"
#include "PAdminDomainsMgmtImpKYT.h"
#include "PBase64.h"
#include "PClsEnvKYT.h"
#include "PConnectHandleKYT.h"
#include "PItemTypeRowsKYT.h"
#include "PLogManagerKYT.h"
#include "PPrivilegeListKYT.h"
#include "PPswdExpiry.h"
#include "PSpCallKYT.h"
#include "PTxManagerKYT.h"
#include "PVector.h"
#include "TQAccessControlListKYT.h"
#include "TQAdminDomainDefKYT.h"
#include "TQAuthorizationMgmtKYT.h"
#include "TQConfigurationMgmtKYT.h"
#include "TQDatastoreAdminKYT.h"
#include "TQDatastoreDefKYT.h"
#include "TQDate.h"
#include "TQHandle.h"
#include "TQNLSKeywordDefKYT.h"
#include "TQPrivilegeKYT.h"
#include "TQPrivilegeSetKYT.h"
#include "TQRMConfigurationMgmtKYT.h"
#include "TQResourceMgrDefKYT.h"
#include "TQSMSCollectionDefKYT.h"
#include "TQUserDefKYT.h"
#include "TQUserGroupDefKYT.h"
#include "tqDatastore.h"


namespace {

constexpr unsigned kId = 33;
constexpr unsigned kUserDescription = 129;
constexpr unsigned kPassword = 48;
constexpr unsigned kExpiry = 11;
constexpr unsigned kDN = 1025;

PSpSiteKYT site(const char* method) { return PSpSiteKYT{method}; }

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

// Frees the definitions and names a failed listing had made so far.
template <class Def>
void dropMadeRows(std::vector<Def*>& made, tqCollection* names) {
    for (auto* d : made) delete d;
    made.clear();
    pacl::clear<TQString>(names);
}

// A listing's answer of definitions: all of them in a list that takes them
// over, or the last alone (the others freed).
template <class Def>
TQAny listOfMade(const std::vector<Def*>& made) {
    auto* list = new TQSequentialCollection();
    for (auto* d : made) list->addElement(TQAny(static_cast<void*>(d)));
    return TQAny(static_cast<tqCollection*>(list));
}

template <class Def>
TQAny lastOfMade(const std::vector<Def*>& made) {
    Def* last = nullptr;
    for (auto* d : made) {
        delete last;
        last = d;
    }
    return TQAny(static_cast<void*>(last));
}

}  // namespace

PUserMgmtImpKYT::PUserMgmtImpKYT(tqDatastore* ds)
    : _ds(datastoreKYTOf(ds)),
      _log(nullptr),
      _sysPswdDuration(-999),
      _domains(nullptr),
      _captureStored(0) {
    if (_ds == nullptr || baseOfKYT(_ds)->isConnected() == 0)
        vloRaiseCore<TQDatastoreError>(310, "PUserMgmtImpKYT::PUserMgmtImpKYT", "");
    _log.reset(PLogManagerKYT::makeLogManager("PUserMgmtImpKYT", ds));
}

// The connection, its handle and the datastore definition with the
// administration it holds belong to the session: a disconnect frees them and
// a new connect makes others, so they are taken from the datastore at each
// call (TQDatastoreError 310 when not connected).
PConnectHandleKYT* PUserMgmtImpKYT::_session() {
    TQHandle* connection = baseOfKYT(_ds)->isConnected() != 0 ? baseOfKYT(_ds)->connection() : nullptr;
    auto* handle = connection != nullptr ? static_cast<PConnectHandleKYT*>(connection->handle()) : nullptr;
    if (handle == nullptr) vloRaiseCore<TQDatastoreError>(310, "PUserMgmtImpKYT::_session", "");
    return handle;
}

TQDatastoreAdminKYT* PUserMgmtImpKYT::_datastoreAdmin() {
    _session();
    return static_cast<TQDatastoreAdminKYT*>(baseOfKYT(_ds)->datastoreDef()->datastoreAdmin());
}

PUserMgmtImpKYT::~PUserMgmtImpKYT() {
    delete _domains;
}

int PUserMgmtImpKYT::isOracle() { return sessionOfKYT(*_ds).dbType() == 1 ? 1 : 0; }

int PUserMgmtImpKYT::workflowEnabled() {
    const char* const method = "PUserMgmtImpKYT::workflowEnabled";
    if ((static_cast<unsigned short>(_session()->systemFlags()) & 0x40) == 0) return 0;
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
    runStepKYT(method, rollback, [&] {
        tx = sessionOfKYT(*_ds).txManager();
        tx->startImplicitTx();
        KYT::Statement statement(*_session()->getConnection(), "SELECT control FROM FAOPTIONS", nullptr);
        KYT::ResultSet rows;
        KYT::ResultSetList results(rows);
        statement.bind(results);
        try {
            statement.execute();
        } catch (TQException& e) {
            e.addLocation(vloLocation(method));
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
                                             PThrowSite{method});
        tx->commitImplicitTx();
        enabled = (control & 2) != 0 ? 1 : 0;
    });
    return enabled;
}

PAdminDomainsMgmtImpKYT* PUserMgmtImpKYT::_domainImp() {
    if (_domains == nullptr) _domains = new PAdminDomainsMgmtImpKYT(baseOfKYT(_ds));
    return _domains;
}

TQRMConfigurationMgmtKYT* PUserMgmtImpKYT::_rmConfig() {
    return static_cast<TQConfigurationMgmtKYT*>(_datastoreAdmin()->configurationManagement())->rmConfigurationMgmt();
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
        if (length > MAX_PASSWORD_LENGTH) throwUsageError(583, method, "");
    }
    long domain = user->getDomainId();
    const TQString domainName = user->getDomainName();
    if (domainName.length() > 0) {
        domain = retrieveID(17, domainName);
        // With domains on, an unknown name must not quietly become the
        // default domain.
        if (domain == -1 && sessionOfKYT(*_ds).ops().adminDomainEnabled() != 0)
            vloRaise<TQException>(PClsEnvKYT::gantryMsg(4169) + domainName, 4169,
                                  PThrowSite{method});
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
        runSpKYT(_ds, _session(), site(method), "KYTDEFINEUSER", 0, 0,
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
                         vloRaiseLSKYT<TQAlreadyExistException>(3821, site(method), call.returnCode, call.state, insert);
                     if (rc == 7023) vloRaiseLSKYT<TQException>(3823, site(method), call.returnCode, call.state, insert);
                     if (rc == 7051) vloRaiseLSKYT<TQException>(3813, site(method), call.returnCode, call.state, insert);
                     if (rc == 7052) vloRaiseLSKYT<TQException>(3814, site(method), call.returnCode, call.state, insert);
                     const int message = action == 1 ? 3824 : action == 2 ? 3804 : action == 3 ? 3825 : 7175;
                     vloRaiseLSKYT<TQException>(message, site(method), call.returnCode, call.state, insert);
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
                                  PThrowSite{method});
        domain = static_cast<int32_t>(found);
    }
    short actionValue = action;
    int32_t members = 0;
    char name[kId];
    char text[kUserDescription];
    copyFieldKYT(name, kId, groupName, "groupName", PFieldKYT::groupName, site(method));
    copyFieldKYT(text, kUserDescription - 1, description, "description", PFieldKYT::other, site(method));
    runSpKYT(_ds, _session(), site(method), "KYTDEFINEGROUP", 1, 0,
             [&](PSpCallKYT& call) {
                 if ((action == 1 || action == 3) && group->getUsers() != nullptr) {
                     members = static_cast<int32_t>(group->getUsers()->cardinality());
                     pacl::forEach<TQUserDefKYT>(group->getUsers(), [&](TQUserDefKYT* u) {
                         const TQString member = u != nullptr ? u->getName() : TQString("");
                         if (member.length() == 0) vloRaiseNamedKYT<TQException>(5255, site(method));
                         char field[kId];
                         copyFieldKYT(field, kId, member, "userId", PFieldKYT::userId, site(method));
                         call.parms->store(parmelement::kUserId, field);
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
                 if (rc == 7010 || rc == 7027) vloRaiseLSKYT<TQAlreadyExistException>(3822, site(method), call.returnCode, call.state, insert);
                 const int failure = action == 1 ? 3805 : action == 2 ? 3807 : 3806;
                 vloRaiseLSKYT<TQException>(messageForKYT(rc, {{7023, 3823}, {7051, 3815}, {7052, 3816}}, failure),
                                            site(method), call.returnCode, call.state, insert);
             },
             nullptr);
    if (_log->isEnabled_trace()) _log->trace("- defineUserGroup()");
}

// ---------------------------------------------------------------- list

// The KYTLISTUSER rows: whole definitions for requests 1 to 3, the user
// ids alone for 4 to 6.
void PUserMgmtImpKYT::_readUserRows(KYT::ResultSet& rows, short request, std::vector<TQUserDefKYT*>& users,
                                    TQSequentialCollection* ids) {
    char rowId[kId] = {};
    char rowText[kUserDescription] = {};
    int32_t rowDomain = 0, rowSet = 0, rowGrant = 0, rowAcl = 0;
    short rowRm = 0, rowColl = 0;
    KYT::Date expiry(*_session()->getConnection());
    char stored[18] = {};
    char rowDN[1026] = {};
    const bool definitions = request >= 1 && request <= 3;
    if (definitions)
        bindColumnsKYT(rows, rowId, rowText, rowDomain, rowSet, rowGrant, rowAcl, rowRm, rowColl, expiry, stored, rowDN);
    else
        bindColumnsKYT(rows, rowId);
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
        auto user = std::make_unique<TQUserDefKYT>(baseOfKYT(_ds));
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
}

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
    auto dropMade = [&] { dropMadeRows(users, ids.get()); };
    try {
        runSpKYT(_ds, _session(), site(method), "KYTLISTUSER", 0, 3811,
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
                 [&](PSpCallKYT& call) { _readUserRows(*call.rows, request, users, ids.get()); },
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
    case 3: return listOfMade(users);
    case 2: return lastOfMade(users);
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
    auto dropMade = [&] { dropMadeRows(groups, names.get()); };
    try {
        runSpKYT(_ds, _session(), site(method), "KYTLISTGROUP", 0, 3811,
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
                             auto* group = new TQUserGroupDefKYT(baseOfKYT(_ds));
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
    case 1: return listOfMade(groups);
    case 2:
    case 3: return lastOfMade(groups);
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
    return static_cast<PACLMgmtImpKYT*>(baseOfKYT(_ds)->getExtension("PACLMgmtKYT"))->listNLSKeywords(11);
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
    return static_cast<PACLMgmtImpKYT*>(baseOfKYT(_ds)->getExtension("PACLMgmtKYT"))->retrieveID(11, name);
}

TQString PUserMgmtImpKYT::retrieveACLName(long code) {
    return static_cast<PACLMgmtImpKYT*>(baseOfKYT(_ds)->getExtension("PACLMgmtKYT"))->retrieveName(13, code);
}

long PUserMgmtImpKYT::retrieveACLCode(TQString name) {
    return static_cast<PACLMgmtImpKYT*>(baseOfKYT(_ds)->getExtension("PACLMgmtKYT"))->retrieveID(13, name);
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
    runSpKYT(_ds, _session(), site(method), procedure, 0, message,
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
                                      PThrowSite{"PUserMgmtImpKYT::retrieveUserDef"});
    return user;
}

TQUserGroupDefKYT* PUserMgmtImpKYT::retrieveUserGroupDef(const char* groupName) {
    std::unique_ptr<TQUserGroupDefKYT> group(
        static_cast<TQUserGroupDefKYT*>(listRetrieveUserGroups("", groupName, -1, 2).value()));
    if (!group)
        vloRaise<TQNotExistException>(PClsEnvKYT::gantryMsg(3820, orEmpty(groupName)), 3820,
                                      PThrowSite{"PUserMgmtImpKYT::retrieveUserGroupDef"});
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

TQString* PUserMgmtImpKYT::_listNames(bool groups, std::optional<const char*> domain, long mode, long& count) {
    count = 0;
    const long code = domain ? retrieveID(17, *domain) : -1;
    return _names(groups ? listRetrieveUserGroups("", "", code, mode) : listRetrieveUsers("", "", code, mode), count);
}

TQString* PUserMgmtImpKYT::listUserNames(long& count) { return _listNames(false, std::nullopt, 4, count); }
TQString* PUserMgmtImpKYT::listUserNames(const char* domain, long& count) { return _listNames(false, domain, 4, count); }
TQString* PUserMgmtImpKYT::listActiveUserNames(long& count) { return _listNames(false, std::nullopt, 5, count); }
TQString* PUserMgmtImpKYT::listActiveUserNames(const char* domain, long& count) {
    return _listNames(false, domain, 5, count);
}
TQString* PUserMgmtImpKYT::listUserGroupNames(long& count) { return _listNames(true, std::nullopt, 4, count); }
TQString* PUserMgmtImpKYT::listUserGroupNames(const char* domain, long& count) {
    return _listNames(true, domain, 4, count);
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
