#include "TQAdminDomainsMgmtKYT.h"

#include <cstring>
#include <memory>
#include <type_traits>
#include <vector>

#include "PAdminDomainsMgmtImpKYT.h"
#include "PClsEnvKYT.h"
#include "PSessionKYT.h"
#include "PThrow.h"
#include "TQAdminDomainDefKYT.h"
#include "TQAuthorizationMgmtKYT.h"
#include "TQDatastoreAdminKYT.h"
#include "TQDatastoreDefKYT.h"
#include "TQUserDefKYT.h"
#include "TQUserGroupDefKYT.h"
#include "TQUserMgmtKYT.h"
#include "tqDatastore.h"

namespace {

// The names a move is given, all checked before anything moves.
std::vector<TQString> namesOf(const char** names, long count, const char* function) {
    if (count < 0 || (names == nullptr && count > 0))
        throwUsageError(303, function, " [names]");
    std::vector<TQString> out;
    for (long i = 0; i < count; ++i) {
        const char* name = names[i] != nullptr ? names[i] : "";
        if (std::strlen(name) > 32)
            throwUsageError(303, function, (TQString(" [") + name + "]").operator const char*());
        out.emplace_back(name);
    }
    return out;
}

}  // namespace

TQAdminDomainsMgmtKYT::TQAdminDomainsMgmtKYT(tqDatastore* ds)
    : _worker(nullptr) {
    setDatastore(ds);
}

TQAdminDomainsMgmtKYT::~TQAdminDomainsMgmtKYT() { delete _worker; }

void TQAdminDomainsMgmtKYT::setDatastore(tqDatastore* ds) {
    tqAdminDomainsMgmt::setDatastore(ds);
    if (ds == nullptr || ds->isConnected() == 0)
        vloRaiseCore<TQDatastoreError>(310, "TQAdminDomainsMgmtKYT::setDatastore", "");
    // A new datastore gets a worker of its own: the old one holds the old
    // connection.
    delete _worker;
    _worker = nullptr;
    _worker = new PAdminDomainsMgmtImpKYT(ds);
}

TQDatastoreAdminKYT* TQAdminDomainsMgmtKYT::_admin() {
    tqDatastore* ds = getDatastore();
    if (ds == nullptr || ds->isConnected() == 0)
        vloRaiseCore<TQDatastoreError>(310, "TQAdminDomainsMgmtKYT::_admin", "");
    return static_cast<TQDatastoreAdminKYT*>(ds->datastoreDef()->datastoreAdmin());
}

TQUserMgmtKYT* TQAdminDomainsMgmtKYT::_users() { return static_cast<TQUserMgmtKYT*>(_admin()->userManagement()); }

TQAuthorizationMgmtKYT* TQAdminDomainsMgmtKYT::_authorization() {
    return static_cast<TQAuthorizationMgmtKYT*>(_admin()->authorizationMgmt());
}

long TQAdminDomainsMgmtKYT::getIDfromName(const char* name) { return _worker->retrieveID(name); }
tqAdminDomainDef* TQAdminDomainsMgmtKYT::createAdminDomain() { return new TQAdminDomainDefKYT(getDatastore()); }
tqAdminDomainDef* TQAdminDomainsMgmtKYT::retrieve(tqAdminDomainDef* domain) {
    return retrieve(static_cast<TQAdminDomainDefKYT*>(domain)->getName());
}
tqAdminDomainDef* TQAdminDomainsMgmtKYT::retrieve(const char* name) { return _worker->retrieveAdminDomain(name); }
TQString* TQAdminDomainsMgmtKYT::listAdminDomainNames(long& count) { return _worker->listAdminDomainNames(count); }
tqCollection* TQAdminDomainsMgmtKYT::listAdminDomains() { return _worker->listAdminDomains(); }
void TQAdminDomainsMgmtKYT::add(tqAdminDomainDef* domain) { _worker->add(domain); }
void TQAdminDomainsMgmtKYT::update(tqAdminDomainDef* domain) { _worker->update(domain); }

void TQAdminDomainsMgmtKYT::del(const char* name) {
    const char* const function = "TQAdminDomainsMgmtKYT::del";
    // A name no domain has would read as every member of every domain.
    if (_worker->retrieveID(name) <= 0)
        vloRaise<TQNotExistException>(PClsEnvKYT::gantryMsg(4169, name != nullptr ? name : ""), 4169,
                                      PThrowSite{function});
    if (isDomainEmpty(name) == 0) {
        const TQString text = PCoreStatics::coreMessage(558, "") + " [" + (name != nullptr ? name : "") +
                              "]: the domain still has members";
        vloRaise<TQException>(text, 558, PThrowSite{function});
    }
    _worker->del(name);
}

void TQAdminDomainsMgmtKYT::del(tqAdminDomainDef* domain) {
    const TQString name = static_cast<TQAdminDomainDefKYT*>(domain)->getName();
    del(static_cast<const char*>(name));
}

void TQAdminDomainsMgmtKYT::addACLNames(const char* domain, const char** names, long count) {
    _authorization()->addDomainACL(domain, names, count);
}
void TQAdminDomainsMgmtKYT::addPrivSetNames(const char* domain, const char** names, long count) {
    _authorization()->addDomainPrivilegeSet(domain, names, count);
}
void TQAdminDomainsMgmtKYT::removeACLNames(const char* domain, const char** names, long count) {
    _authorization()->removeDomainACL(domain, names, count);
}
void TQAdminDomainsMgmtKYT::removePrivSetNames(const char* domain, const char** names, long count) {
    _authorization()->removeDomainPrivilegeSet(domain, names, count);
}

TQString* TQAdminDomainsMgmtKYT::listACLNames(const char* domain, long& count) {
    return _authorization()->listAccessControlListNames(domain, count);
}
TQString* TQAdminDomainsMgmtKYT::listGroupNames(const char* domain, long& count) {
    return _users()->listUserGroupNames(domain, count);
}
TQString* TQAdminDomainsMgmtKYT::listPrivSetNames(const char* domain, long& count) {
    return _authorization()->listPrivilegeSetNames(domain, count);
}
TQString* TQAdminDomainsMgmtKYT::listUserNames(const char* domain, long& count) {
    return _users()->listUserNames(domain, count);
}

// Every definition is read before any moves, so that one unknown name
// moves nobody.
template <class Def>
void TQAdminDomainsMgmtKYT::_move(const char* domain, const char** names, long count, const char* function) {
    std::vector<std::unique_ptr<Def>> defs;
    for (const TQString& name : namesOf(names, count, function)) {
        if constexpr (std::is_same_v<Def, TQUserDefKYT>)
            defs.emplace_back(static_cast<Def*>(_users()->retrieveUserDef(name)));
        else
            defs.emplace_back(static_cast<Def*>(_users()->retrieveUserGroupDef(name)));
    }
    for (auto& def : defs) {
        def->setDomainName(domain);
        def->setDomainId(0);
        _users()->update(def.get());
    }
}

void TQAdminDomainsMgmtKYT::addUserNames(const char* domain, const char** names, long count) {
    _move<TQUserDefKYT>(domain, names, count, "TQAdminDomainsMgmtKYT::addUserNames");
}
void TQAdminDomainsMgmtKYT::removeUserNames(const char* /*domain*/, const char** names, long count) {
    _move<TQUserDefKYT>("DefaultDomain", names, count, "TQAdminDomainsMgmtKYT::removeUserNames");
}
void TQAdminDomainsMgmtKYT::addGroupNames(const char* domain, const char** names, long count) {
    _move<TQUserGroupDefKYT>(domain, names, count, "TQAdminDomainsMgmtKYT::addGroupNames");
}
void TQAdminDomainsMgmtKYT::removeGroupNames(const char* /*domain*/, const char** names, long count) {
    _move<TQUserGroupDefKYT>("PublicDomain", names, count, "TQAdminDomainsMgmtKYT::removeGroupNames");
}

void TQAdminDomainsMgmtKYT::addResourceMgrNames(const char*, const char**, long) {}
void TQAdminDomainsMgmtKYT::addSMSCollectionNames(const char*, const char**, long) {}
TQString* TQAdminDomainsMgmtKYT::listResourceMgrNames(const char*, long&) { return nullptr; }
TQString* TQAdminDomainsMgmtKYT::listSMSCollectionNames(const char*, long&) { return nullptr; }
void TQAdminDomainsMgmtKYT::removeResourceMgrNames(const char*, const char**, long) {}
void TQAdminDomainsMgmtKYT::removeSMSCollectionNames(const char*, const char**, long) {}

int TQAdminDomainsMgmtKYT::isDomainEmpty(const char* domain) {
    try {
        long count = 0;
        using Lister = TQString* (TQAdminDomainsMgmtKYT::*)(const char*, long&);
        for (Lister list : {&TQAdminDomainsMgmtKYT::listUserNames, &TQAdminDomainsMgmtKYT::listGroupNames,
                            &TQAdminDomainsMgmtKYT::listPrivSetNames, &TQAdminDomainsMgmtKYT::listACLNames,
                            &TQAdminDomainsMgmtKYT::listResourceMgrNames,
                            &TQAdminDomainsMgmtKYT::listSMSCollectionNames}) {
            count = 0;
            TQString* names = (this->*list)(domain, count);
            delete[] names;
            if (count > 0) return 0;
        }
        return 1;
    } catch (TQException& e) {
        TQException copy(e);
        vloPrepareThrow(copy, PThrowSite{"TQAdminDomainsMgmtKYT::isDomainEmpty"});
        throw copy;
    }
}
