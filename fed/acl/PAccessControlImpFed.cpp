// The access control's answers to the administration below it
// (admin/PAccessControlFed.h), registered as the library loads.
#include <memory>

#include "PAccessControlFed.h"
#include "TQACLMgmtFed.h"
#include "TQCommonPrivilege.h"
#include "TQPrivilegeFed.h"
#include "TQPrivilegeSetFed.h"
#include "tqCollection.h"
#include "tqDatastore.h"
#include "tqIterator.h"
#include "tqPrivilegeSet.h"

namespace {

// Answers 1 when the set lists a privilege of code 800 or 900 to 908, otherwise 0, also when there
// is no listing. The listing and each privilege taken from it are deleted here, so the loop runs
// on after a match: leaving early would skip the deletion of the rest.
int administers(tqPrivilegeSet* set) {
    std::unique_ptr<tqCollection> listed(set->listPrivileges());
    if (listed == nullptr) return 0;
    int admin = 0;
    std::unique_ptr<tqIterator> it(listed->createIterator());
    while (it->more() != 0) {
        std::unique_ptr<TQPrivilegeFed> privilege(static_cast<TQPrivilegeFed*>(it->next()->value()));
        if (privilege == nullptr) continue;
        const long code = privilege->getID();
        // Both ends count: 900 and 908 match, 899 and 909 do not.
        if (code == 800 || (code >= 900 && code <= 908)) admin = 1;
    }
    return admin;
}

// The facade binds in its constructor, so a datastore that is null or not connected raises 310
// here; null is the answer when the lookup gives no set.
TQCommonPrivilege* commonPrivilege(tqDatastore* ds, const TQString& user) {
    TQACLMgmtFed acl(ds);
    std::unique_ptr<tqPrivilegeSet> set(acl.retrieveUserPrivilegeSet(user));
    if (set == nullptr) return nullptr;
    return static_cast<TQPrivilegeSetFed*>(set.get())->getPrivilege();
}

// The comma operator drops what install returns and leaves true, which lets the call run as a
// static is initialised. The entries are matched by position, so their order must follow the type
// install takes.
[[maybe_unused]] const bool installed = (PAccessControlFed::install({
    [](tqDatastore* ds) -> tqAuthorizationMgmt* { return new TQACLMgmtFed(ds); },
    [](tqAuthorizationMgmt* made) { return static_cast<TQACLMgmtFed*>(made); },
    [](TQACLMgmtFed* acl, const char* domain, long& count) { return acl->listPrivilegeSetNames(domain, count); },
    [](TQACLMgmtFed* acl, const char* domain, long& count) { return acl->listAccessControlListNames(domain, count); },
    [](TQACLMgmtFed* acl, const char* domain, const char** names, long count) {
        acl->addDomainACL(domain, names, count);
    },
    [](TQACLMgmtFed* acl, const char* domain, const char** names, long count) {
        acl->removeDomainACL(domain, names, count);
    },
    [](TQACLMgmtFed* acl, const char* domain, const char** names, long count) {
        acl->addDomainPrivilegeSet(domain, names, count);
    },
    [](TQACLMgmtFed* acl, const char* domain, const char** names, long count) {
        acl->removeDomainPrivilegeSet(domain, names, count);
    },
    &administers,
    &commonPrivilege,
}), true);

}  // namespace
