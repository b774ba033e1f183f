#pragma once
#include "TQString.h"
#include "vloexport.h"

class tqCollection;

// A type text and a name, with access-control operations that do nothing
// here: the result type of the datastore administration's accessControl,
// which no connector fills. The type never changes after construction.
class VLO_EXPORT tqAccessControl {
public:
    tqAccessControl(const char* type, const char* name);
    virtual ~tqAccessControl();

    virtual TQString type() const;
    virtual TQString getName() const;
    virtual void setName(const char* name);
    virtual void addAccessControlList(const char* name, const char* description, tqCollection* entries);
    virtual void updateAccessControlList(const char* name, const char* description, tqCollection* entries);
    virtual void deleteAccessControlList(const char* name);
    virtual tqCollection* listAccessControlLists();
    virtual tqCollection* listPrivileges();
    virtual tqCollection* listUsers();
    virtual tqCollection* listGroups();
    virtual TQString listPrivilegeString(const char* name);

private:
    TQString _type;
    TQString _name;
};
