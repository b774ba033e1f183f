/*
 * Manages administration domains by passing the domain work to a PAdminDomainsMgmtImpFed it owns
 * and the member work to the user and access-control managements it borrows from the datastore's
 * administration. Adding, updating and deleting domains, and moving users or groups, first go
 * through _adminOnly; the listings of domains, users and groups do not. A user or group belongs to
 * a domain by naming it in its own definition, so membership changes by updating the member and
 * not the domain. setDatastore fills the three pointers the other methods rely on.
 */
#include "TQAdminDomainsMgmtFed.h"

#include <memory>
#include <vector>

#include "PAdminDomainsMgmtImpFed.h"
#include "PClsEnvFed.h"
#include "PTextFed.h"
#include "PThrow.h"
#include "TQAdminDomainDefFed.h"
#include "TQDatastoreAdminFed.h"
#include "TQException.h"
#include "TQUserDataFed.h"
#include "TQUserGroupDataFed.h"
#include "TQUserMgmtFed.h"
#include "tqDatastore.h"
#include "tqDatastoreDef.h"

// The qualified call makes plain that this class's own setDatastore runs: during construction a
// virtual call would not reach a derived override.
TQAdminDomainsMgmtFed::TQAdminDomainsMgmtFed(tqDatastore* datastore) { TQAdminDomainsMgmtFed::setDatastore(datastore); }

TQAdminDomainsMgmtFed::~TQAdminDomainsMgmtFed() { delete _domains; }

void TQAdminDomainsMgmtFed::setDatastore(tqDatastore* datastore) {
    tqAdminDomainsMgmt::setDatastore(datastore);
    if (datastore == nullptr || datastore->isConnected() == 0)
        vloRaiseCore<TQDatastoreError>(310, "TQAdminDomainsMgmtFed::setDatastore", "");
    if (_domains == nullptr) _domains = new PAdminDomainsMgmtImpFed(datastore);
    try {
        // Both managements belong to the administration, which deletes them itself; this class
        // keeps bare pointers and must not free them. The cast requires that the datastore's
        // administration is a TQDatastoreAdminFed.
        auto* admin = static_cast<TQDatastoreAdminFed*>(datastore->datastoreDef()->datastoreAdmin());
        _userMgmt = static_cast<TQUserMgmtFed*>(admin->userManagement());
        _aclMgmt = admin->aclManagement();
    } catch (TQException&) {
        // The member operations then have no management to reach.
    }
}

// The connection is tested first because the check itself is made by the administration reached
// through the datastore. A refusal is rethrown with `throw;`, so it keeps its type and number and
// gains `function` as one more location.
void TQAdminDomainsMgmtFed::_adminOnly(const char* function) {
    tqDatastore* ds = getDatastore();
    if (ds == nullptr || ds->isConnected() == 0)
        vloRaiseCore<TQDatastoreError>(310, function, "");
    try {
        static_cast<TQDatastoreAdminFed*>(ds->datastoreDef()->datastoreAdmin())->adminOnly();
    } catch (TQException& e) {
        TQExceptionBase::setThrown(1);
        e.addLocation(vloLocation(function));
        throw;
    }
}

long TQAdminDomainsMgmtFed::getIDfromName(const char* name) { return _domains->getIDfromName(name); }
tqAdminDomainDef* TQAdminDomainsMgmtFed::createAdminDomain() { return new TQAdminDomainDefFed(getDatastore()); }
// The argument serves just for its name; the result is a separate definition and the one passed in
// stays as it was.
tqAdminDomainDef* TQAdminDomainsMgmtFed::retrieve(tqAdminDomainDef* domain) { return retrieve(domain->getName()); }
tqAdminDomainDef* TQAdminDomainsMgmtFed::retrieve(const char* name) { return _domains->retrieveAdminDomain(name); }
TQString* TQAdminDomainsMgmtFed::listAdminDomainNames(long& count) { return _domains->listAdminDomainNames(count); }
tqCollection* TQAdminDomainsMgmtFed::listAdminDomains() { return _domains->listAdminDomains(); }

void TQAdminDomainsMgmtFed::add(tqAdminDomainDef* domain) {
    _adminOnly("TQAdminDomainsMgmtFed::add");
    _domains->addAdminDomain(domain);
}

void TQAdminDomainsMgmtFed::update(tqAdminDomainDef* domain) {
    _adminOnly("TQAdminDomainsMgmtFed::update");
    _domains->updateAdminDomain(domain);
}

// The order matters: administrator check, then the member check, then the delete. An exception
// from either check ends the call before the domain layer is asked to delete anything.
void TQAdminDomainsMgmtFed::del(const char* name) {
    static constexpr const char* FUNCTION = "TQAdminDomainsMgmtFed::del";
    _adminOnly(FUNCTION);
    const TQString domain = name != nullptr ? name : "";
    // A refusal says what was refused: the domain still has members.
    if (isDomainEmpty(domain) == 0)
        vloRaise<TQException>(PCoreStatics::coreMessage(558, "") + " [" + domain + "]", 558,
                              PThrowSite{FUNCTION});
    _domains->deleteAdminDomain(domain);
}

void TQAdminDomainsMgmtFed::del(tqAdminDomainDef* domain) { del(domain->getName()); }

// Asks for users, groups, privilege sets and ACLs in that order and stops at the first list with
// an entry: with no users and 2 groups it returns 0 at the second step. The listers are virtual
// and called through member pointers, so overrides are honoured.
int TQAdminDomainsMgmtFed::isDomainEmpty(const char* domain) {
    try {
        long count = 0;
        using Lister = TQString* (TQAdminDomainsMgmtFed::*)(const char*, long&);
        for (Lister list : {static_cast<Lister>(&TQAdminDomainsMgmtFed::listUserNames),
                            static_cast<Lister>(&TQAdminDomainsMgmtFed::listGroupNames),
                            static_cast<Lister>(&TQAdminDomainsMgmtFed::listPrivSetNames),
                            static_cast<Lister>(&TQAdminDomainsMgmtFed::listACLNames)}) {
            // Each lister returns a new array that the caller frees, hence the owner renewed on
            // every pass.
            std::unique_ptr<TQString[]> names((this->*list)(domain, count));
            if (count > 0) return 0;
        }
        return 1;
    } catch (TQException& e) {
        // A failed listing must not pass for an empty domain, or del would go on. It leaves as a
        // plain TQException; a derived type is not kept.
        TQException plain(e);
        vloPrepareThrow(plain, PThrowSite{"TQAdminDomainsMgmtFed::isDomainEmpty"});
        throw plain;
    }
}

TQString* TQAdminDomainsMgmtFed::listUserNames(const char* domain, long& count) {
    return _userMgmt->listUserNames(domain, count);
}
TQString* TQAdminDomainsMgmtFed::listGroupNames(const char* domain, long& count) {
    return _userMgmt->listUserGroupNames(domain, count);
}
namespace {

// Every name is resolved before anyone moves; with `from` given, a member of
// another domain is refused (303) and nobody moves.
template <class Data, class Def>
void moveAll(TQUserMgmtFed* users, Def* (TQUserMgmtFed::*retrieve)(const char*), const char* to, const char* from,
             const char** names, long count, const char* function) {
    // Owns the retrieved definitions through both passes. Removing A and B from Sales when B is in
    // HR: A passes the first loop, B raises 303 there, and the second loop, the one that updates,
    // never starts.
    std::vector<std::unique_ptr<Def>> members;
    for (long i = 0; i < count; ++i) {
        members.emplace_back((users->*retrieve)(names[i]));
        auto* member = static_cast<Data*>(members.back().get());
        // Both sides are normalised, so names are compared in the same form. A null `from` skips
        // the test and accepts members of whatever domain.
        if (from != nullptr && fedNormalised(member->getDomainName()) != fedNormalised(from))
            vloRaise<TQUsageError>(PCoreStatics::coreMessage(303, "") + " [" + member->getName() + "]", 303,
                                   PThrowSite{function});
    }
    for (auto& member : members) {
        static_cast<Data*>(member.get())->setDomainName(to);
        users->update(member.get());
    }
}

}  // namespace

// `function` is the public method's name, so refusals are reported under the call the user made.
void TQAdminDomainsMgmtFed::_moveUsers(const char* to, const char* from, const char** names, long count,
                                       const char* function) {
    _adminOnly(function);
    moveAll<TQUserDataFed>(_userMgmt, &TQUserMgmtFed::retrieveUserDef, to, from, names, count, function);
}

void TQAdminDomainsMgmtFed::_moveGroups(const char* to, const char* from, const char** names, long count,
                                        const char* function) {
    _adminOnly(function);
    moveAll<TQUserGroupDataFed>(_userMgmt, &TQUserMgmtFed::retrieveUserGroupDef, to, from, names, count, function);
}

void TQAdminDomainsMgmtFed::addUserNames(const char* domain, const char** names, long count) {
    _moveUsers(domain, nullptr, names, count, "TQAdminDomainsMgmtFed::addUserNames");
}
void TQAdminDomainsMgmtFed::removeUserNames(const char* domain, const char** names, long count) {
    // Removing is a move as well: the member gets another domain name and is not left without one.
    _moveUsers("DefaultDomain", domain, names, count, "TQAdminDomainsMgmtFed::removeUserNames");
}
void TQAdminDomainsMgmtFed::addGroupNames(const char* domain, const char** names, long count) {
    _moveGroups(domain, nullptr, names, count, "TQAdminDomainsMgmtFed::addGroupNames");
}
void TQAdminDomainsMgmtFed::removeGroupNames(const char* domain, const char** names, long count) {
    _moveGroups("PublicDomain", domain, names, count, "TQAdminDomainsMgmtFed::removeGroupNames");
}
