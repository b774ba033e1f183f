#pragma once
// One privilege of the main connector: a server-assigned code (-1 until
// known; below 1000 the server's own) and a name whose last change is
// remembered.
#include "TQACLObjectKYT.h"
#include "tqPrivilege.h"
#include "vloexport.h"

class VLO_EXPORT TQPrivilegeKYT : public tqPrivilege {
public:
    VLO_KYT_ACL_OBJECT(TQPrivilegeKYT);

    // Renaming a named privilege marks it changed and keeps the old name;
    // naming one that has no name yet does neither.
    void setName(const char* name) override;

    void setID(long code);
    long getID();
    TQString getOldName();
    int isNameChanged();

private:
    long _code;
    TQString _oldName;
    int _nameChanged;
};
