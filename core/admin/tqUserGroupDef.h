#pragma once
#include "PBoundNamedDef.h"
#include "TQString.h"
#include "vloexport.h"

class tqCollection;
class tqUserDef;

// A group of users: name, description and members. The base keeps the
// datastore (not owned) and the texts; the member operations raise
// TQUsageError 341 until a connector overrides them. Connectors keep this
// order of operations (setters before getters).
class VLO_EXPORT tqUserGroupDef : public PBoundNamedDef {
public:
    tqUserGroupDef();
    ~tqUserGroupDef() override;

    // The bound datastore's type; the empty text when none is bound.
    virtual TQString datastoreType();
    virtual void setDescription(const char* description);
    virtual TQString getDescription();
    // A new collection of TQAny values pointing to the member definitions.
    virtual tqCollection* listUsers();
    // A new array (delete[] by the caller); count receives its length.
    virtual TQString* listUserNames(long& count);
    virtual void addUser(tqUserDef* user);
    virtual void removeUser(const char* name);
    virtual void clearCache();

private:
    TQString _description;
};
