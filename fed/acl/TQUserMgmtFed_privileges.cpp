// What the user management reads of a user's privilege set: whether the
// user administers, and the set's privileges as one common privilege. The
// sets are the access control's, which sits above the administration.
#include <memory>

#include "TQACLMgmtFed.h"
#include "TQCommonPrivilege.h"
#include "TQPrivilegeFed.h"
#include "TQPrivilegeSetFed.h"
#include "TQUserMgmtFed.h"
#include "tqCollection.h"
#include "tqDatastore.h"
#include "tqIterator.h"
#include "tqPrivilegeSet.h"

// The privilege set the library server holds for the user decides, not the
// privileges of the session's logon: it answers for any user, and a set
// changed since the logon counts at once. A user the server does not know
// fails in the lookup.
int TQUserMgmtFed::isAdminUser(const char* userName) {
    TQString name = userName != nullptr ? userName : "";
    name.upperCase();
    std::unique_ptr<tqPrivilegeSet> set(getUserPrivilege(name));
    if (set == nullptr) return 0;
    std::unique_ptr<tqCollection> listed(set->listPrivileges());
    if (listed == nullptr) return 0;
    int admin = 0;
    std::unique_ptr<tqIterator> it(listed->createIterator());
    while (it->more() != 0) {
        std::unique_ptr<TQPrivilegeFed> privilege(static_cast<TQPrivilegeFed*>(it->next()->value()));
        if (privilege == nullptr) continue;
        const long code = privilege->getID();
        if (code == 800 || (code >= 900 && code <= 908)) admin = 1;
    }
    return admin;
}

TQCommonPrivilege* TQUserMgmtFed::getCommonPrivilege(const char* userName) {
    TQString user = userName != nullptr ? userName : "";
    if (user.length() == 0) user = _requiredDatastore("TQUserMgmtFed::getCommonPrivilege")->userName();
    user.upperCase();
    TQACLMgmtFed acl(getDatastore());
    std::unique_ptr<tqPrivilegeSet> set(acl.retrieveUserPrivilegeSet(user));
    if (set == nullptr) return nullptr;
    return static_cast<TQPrivilegeSetFed*>(set.get())->getPrivilege();
}
