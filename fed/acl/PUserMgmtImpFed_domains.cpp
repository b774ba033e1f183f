// The checks of a user or group definition that read privilege sets or the
// administration's domains: a user's administration domain and privilege
// set, a group's domain, and the privilege-set and domain lists they read. They ask the access-control management and the
// administration domains, which sit above the user records, so they live
// here with the access control (the other checks are in
// users/PUserMgmtImpFed_rules.cpp).
// Lookups that find nothing never hand on a missing object.
#include <cstring>
#include <map>
#include <memory>

#include "PACLMgmtImpFed.h"
#include "PAdminDomainsMgmtImpFed.h"
#include "PClsEnvFed.h"
#include "PConnectHandleFed.h"
#include "PThrow.h"
#include "PUserMgmtImpFed.h"
#include "TQACLMgmtFed.h"
#include "TQAdminDomainDefFed.h"
#include "TQAny.h"
#include "TQException.h"
#include "TQPrivilegeFed.h"
#include "TQPrivilegeSetFed.h"
#include "TQUserDataFed.h"
#include "TQUserGroupDataFed.h"
#include "os/OsWipe.h"
#include "tqCollection.h"
#include "tqDatastore.h"
#include "tqIterator.h"
#include "tqLog.h"
#include "tqService.h"
#include "tqServiceMgr.h"

namespace {


}  // namespace

// The answer is the set's code as a number; validateDomains takes -1 as a set that cannot be used.
long PUserMgmtImpFed::getPrivSetCodeByName(TQString name) {
    PACLMgmtImpFed acl(_datastore);
    return static_cast<long>(acl.listOrRetrievePrivilegeSets(name, 9, -1, 0));
}

// An unknown code gives an empty name, not an error. The whole list is read anew at each call, so
// a caller in a loop should take the map once instead.
TQString PUserMgmtImpFed::privSetNameFromList(long code) {
    const std::map<long, TQString> sets = _privSetNames();
    auto found = sets.find(code);
    return found != sets.end() ? found->second : TQString();
}

// The collection and the sets in it are fetched for this call and deleted here; what is returned
// holds names by value.
std::map<long, TQString> PUserMgmtImpFed::_privSetNames() {
    PACLMgmtImpFed acl(_datastore);
    std::unique_ptr<tqCollection> sets(static_cast<tqCollection*>(acl.listOrRetrievePrivilegeSets("", 1, -1, 0).value()));
    std::map<long, TQString> names;
    std::unique_ptr<tqIterator> it(sets->createIterator());
    while (it->more() != 0) {
        std::unique_ptr<TQPrivilegeSetFed> set(static_cast<TQPrivilegeSetFed*>(it->next()->value()));
        // If two entries share a code, the first one's name stays.
        if (names.find(set->getID()) == names.end()) names[set->getID()] = set->getName();
    }
    return names;
}

// Found at the first use and kept, so later calls do not go through the datastore again.
TQACLMgmtFed* PUserMgmtImpFed::_acl() {
    if (_aclMgmt == nullptr) _aclMgmt = TQACLMgmtFed::of(_datastore);
    return _aclMgmt;
}

TQString PUserMgmtImpFed::defaultDomainForPrivSet(TQString privSetName) {
    std::unique_ptr<tqPrivilegeSet> found(_acl()->retrievePrivilegeSet(privSetName));
    // A set that does not exist has no super-domain privilege.
    if (found == nullptr) return DEFAULT_DOMAIN;
    auto* set = static_cast<TQPrivilegeSetFed*>(found.get());
    // getPrivileges hands out the set's own collection: its elements are read but not deleted, and
    // `found` must live until the loop ends.
    std::unique_ptr<tqIterator> it(set->getPrivileges()->createIterator());
    while (it->more() != 0)
        if (static_cast<TQPrivilegeFed*>(it->next()->value())->getName() == "SystemSuperDomainAdmin") return SUPER_DOMAIN;
    return DEFAULT_DOMAIN;
}

// Completes the user's domain and privilege set, each as name and code, from whichever of them is
// given, then checks that the set may be used in that domain. The user is filled in before the
// checks, so a user refused with 582 or 2616 has already been changed.
void PUserMgmtImpFed::validateDomains(TQUserDataFed* user) {
    static constexpr const char* FUNCTION = "PUserMgmtImpFed::validateDomains";
    const bool domainsOn = _connectHandle()->adminDomainEnabled() != 0;
    TQString privSetName = user->getPrivSetName();
    long privSetCode = user->getPrivSetCode();
    // Derives the domain from the privilege set. When only a code is given, this also fills the
    // captured privSetName, which decides the branch taken further down; with neither name nor
    // code the default domain is the answer and the name stays empty.
    auto fromSet = [&]() -> TQString {
        if (privSetName.length() != 0) return defaultDomainForPrivSet(privSetName);
        if (privSetCode < 1) return DEFAULT_DOMAIN;
        privSetName = privSetNameFromList(privSetCode);
        return defaultDomainForPrivSet(privSetName);
    };
    TQString domainName;
    long domainId = 0;
    if (domainsOn) {
        domainName = user->getDomainName();
        domainId = user->getDomainId();
        // A given name wins over a given id, which is then looked up again from the name. With
        // neither, the privilege set decides.
        if (domainName.length() != 0) {
            domainId = retrieveID(17, domainName);
        } else if (domainId >= 1) {
            domainName = retrieveName(17, domainId);
        } else {
            domainName = fromSet();
            domainId = retrieveID(17, domainName);
        }
    } else {
        // With domains off, the user's own domain entries are not read, and the id is stored as 0.
        domainName = fromSet();
    }
    user->setDomainName(domainName);
    user->setDomainId(domainId);
    if (privSetName.length() == 0) {
        // With no set given, the domain picks one: code 1 in the super domain, 6 in any other. A
        // code of 1 or more is kept.
        if (privSetCode < 1) privSetCode = domainName == SUPER_DOMAIN ? 1 : 6;
        privSetName = privSetNameFromList(privSetCode);
    } else {
        // The name wins over the code: a user who came with both gets the code that belongs to the
        // name.
        privSetCode = getPrivSetCodeByName(privSetName);
    }
    user->setPrivSetName(privSetName);
    user->setPrivSetCode(privSetCode);
    if (privSetCode == -1) vloRaiseCore<TQException>(582, {FUNCTION, __LINE__}, user->getName());

    bool usable = false;
    std::unique_ptr<tqPrivilegeSet> found(_acl()->retrievePrivilegeSet(privSetName));
    if (found != nullptr) {
        std::unique_ptr<tqIterator> it(static_cast<TQPrivilegeSetFed*>(found.get())->getAdminDomains()->createIterator());
        while (!usable && it->more() != 0) {
            const TQString name = static_cast<TQAdminDomainDefFed*>(it->next()->value())->getName();
            // One match is enough: a set listed in the public domain may be used by a user of any
            // domain.
            usable = name == domainName || name == PUBLIC_DOMAIN;
        }
    }
    if (!usable) {
        if (_logger != nullptr) _logger->error("The privilege set for the user does not exist in the domain");
        vloRaise<TQException>(PClsEnvFed::gantryMsg(2616) + user->getName(), 2616,
                              PThrowSite{FUNCTION});
    }
}

// Leaves the group with a domain name and the id looked up from it. With domains off the group's
// own entries are replaced by the public domain.
void PUserMgmtImpFed::validateGroupDomain(TQUserGroupDataFed* group) {
    TQString name = PUBLIC_DOMAIN;
    if (_connectHandle()->adminDomainEnabled() != 0) {
        name = group->getDomainName();
        // The id counts only when the name is empty: no name and id 5 gives the name of domain 5,
        // no name and id 0 the public domain.
        if (name.length() == 0) name = group->getDomainId() > 0 ? retrieveName(17, group->getDomainId()) : PUBLIC_DOMAIN;
    }
    group->setDomainName(name);
    group->setDomainId(retrieveID(17, name));
}

tqPrivilegeSet* PUserMgmtImpFed::getUserPrivilegeSet(const char* userName) {
    // The record fetched for the lookup is deleted on return; only its privilege set code is used.
    std::unique_ptr<TQUserDataFed> user(static_cast<TQUserDataFed*>(listRetrieveUsers("", userName, -1, 2).value()));
    if (user == nullptr)
        vloRaise<TQNotExistException>(PClsEnvFed::gantryMsg(2404), 2404,
                                      PThrowSite{"PUserMgmtImpFed::getUserPrivilegeSet"});
    // May be null when the code leads to no set, which is why hasSuperWorkflowPriv tests for it.
    return _acl()->retrievePrivilegeSet(user->getPrivSetCode());
}

int PUserMgmtImpFed::hasSuperWorkflowPriv(TQUserDataFed* user) {
    // The member keeps the last answer, so it is cleared first: the early return below must not
    // leave the result of an earlier user behind.
    _superWorkflow = 0;
    std::unique_ptr<tqPrivilegeSet> found(getUserPrivilegeSet(user->getName()));
    // A user whose set is gone holds no privilege.
    if (found == nullptr) return 0;
    std::unique_ptr<tqIterator> it(static_cast<TQPrivilegeSetFed*>(found.get())->getPrivileges()->createIterator());
    while (it->more() != 0) {
        TQString name = static_cast<TQPrivilegeFed*>(it->next()->value())->getName();
        // The name is stripped and compared in upper case, so WfSuperWorkflowPriv matches too.
        name.strip();
        if (name.upperCase() == "WFSUPERWORKFLOWPRIV") {
            _superWorkflow = 1;
            break;
        }
    }
    return _superWorkflow;
}

PVector* PUserMgmtImpFed::listPrivSetKeywords() {
    PACLMgmtImpFed acl(_datastore);
    return acl.listNLSKeywords(11);
}

void PUserMgmtImpFed::freePrivSetList(PVector* list) { PACLMgmtImpFed::freeNLSKeywords(list); }

PVector* PUserMgmtImpFed::listAdminDomains() {
    PAdminDomainsMgmtImpFed domains(_datastore);
    return domains.listAdminDomainKeywords();
}
