// What the user management reads of a user's privilege set: whether the
// user administers, and the set's privileges as one common privilege. The
// sets are the access control's, which sits above the administration and
// answers through PAccessControlFed.h.
#include <memory>

#include "PAccessControlFed.h"
#include "TQUserMgmtFed.h"
#include "tqDatastore.h"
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
    return PAccessControlFed::installed().administers(set.get());
}

TQCommonPrivilege* TQUserMgmtFed::getCommonPrivilege(const char* userName) {
    TQString user = userName != nullptr ? userName : "";
    if (user.length() == 0) user = _requiredDatastore("TQUserMgmtFed::getCommonPrivilege")->userName();
    user.upperCase();
    return PAccessControlFed::installed().commonPrivilege(getDatastore(), user);
}
