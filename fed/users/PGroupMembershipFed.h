#pragma once
// What the user and group records and the search templates ask of the
// federated user management: the members of a group and the groups of a
// user. The user-management facade sits above them in the administration
// and implements this; they find it as the datastore's user management.
#include "TQString.h"
#include "vloexport.h"

class tqCollection;

class VLO_EXPORT PGroupMembershipFed {
public:
    virtual ~PGroupMembershipFed();

    // Names upper-cased; new results the caller owns.
    virtual tqCollection* listUsersInGroup(const char* groupName) = 0;
    // The names of the user's groups, new; count receives their number.
    virtual TQString* listGroupNamesForUser(const char* userName, long& count) = 0;
};
