#pragma once
#include "PBoundNamedDescribedDef.h"
#include "TQString.h"
#include "vloexport.h"

class tqCollection;
class tqPrivilege;
class tqPrivilegeGroup;

// A named set of privileges, to which whole privilege groups can be added:
// what an access-control-list entry grants to a user or a group. The base
// keeps the datastore (not owned), the name and the description; the member
// operations raise TQUsageError 341 until a connector overrides them.
// Connectors keep this order of operations (here setters before getters).
class VLO_EXPORT tqPrivilegeSet : public PBoundNamedDescribedDef {
public:
    tqPrivilegeSet();
    ~tqPrivilegeSet() override;

    // A new collection of TQAny values pointing to the members.
    virtual tqCollection* listPrivileges();
    // A new array (delete[] by the caller); count receives its length.
    virtual TQString* listPrivilegeNames(long& count);
    virtual void addPrivilege(tqPrivilege* privilege);
    virtual void removePrivilege(const char* name);
    virtual void addPrivilegeGroup(tqPrivilegeGroup* group);
    virtual void clearCache();
};
