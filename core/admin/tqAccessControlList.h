#pragma once
#include "PBoundNamedDescribedDef.h"
#include "TQString.h"
#include "vloexport.h"

class TQACLData;
class tqCollection;

// An access-control list: who may do what to the items it is attached to.
// The base keeps the datastore (not owned), the name and the description;
// the entry operations raise TQUsageError 341 until a connector overrides
// them. Connectors keep this order of operations (setters before getters).
class VLO_EXPORT tqAccessControlList : public PBoundNamedDescribedDef {
public:
    tqAccessControlList();
    ~tqAccessControlList() override;

    // A new collection of TQAny values pointing to TQACLData entries.
    virtual tqCollection* listACLData();
    // Name lists: a new array (delete[] by the caller); count receives its
    // length. All entries, the user entries, the group entries.
    virtual TQString* listUsrGrps(long& count);
    virtual TQString* listUsers(long& count);
    virtual TQString* listGroups(long& count);
    virtual void addACLData(TQACLData* entry);
    virtual void removeACLData(TQACLData* entry);
    virtual void clearCache();
};
