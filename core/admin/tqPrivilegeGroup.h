#pragma once
#include "PBoundDescribedDef.h"
#include "TQString.h"
#include "vloexport.h"

class tqCollection;
class tqPrivilege;

// A named group of privileges. The base keeps the datastore (not owned),
// the name and the description; the member operations depend on the
// repository and raise TQUsageError 341 until a connector overrides them.
// Connectors keep this order of operations (getters before setters).
class VLO_EXPORT tqPrivilegeGroup : public PBoundDescribedDef {
public:
    tqPrivilegeGroup();
    ~tqPrivilegeGroup() override;

    // A new collection of TQAny values pointing to the members.
    virtual tqCollection* listPrivileges();
    // A new array (delete[] by the caller); count receives its length.
    virtual TQString* listPrivilegeNames(long& count);
    virtual void addPrivilege(tqPrivilege* privilege);
    virtual void removePrivilege(const char* name);
    virtual void clearCache();
};
