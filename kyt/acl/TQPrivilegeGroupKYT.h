#pragma once
// A privilege group of the main connector: code, name and the privileges it
// holds (owned). With definition caching on, its privileges are read from
// the server once until clearCache.
#include "PPrivilegeHolderKYT.h"
#include "TQACLObjectKYT.h"
#include "tqPrivilegeGroup.h"
#include "vloexport.h"

class TQAuthorizationMgmtKYT;

class VLO_EXPORT TQPrivilegeGroupKYT : public PPrivilegeHolderKYT<tqPrivilegeGroup> {
public:
    VLO_KYT_ACL_OBJECT(TQPrivilegeGroupKYT);

    tqCollection* listPrivileges() override;
    void addPrivilege(tqPrivilege* privilege) override;
    void removePrivilege(const char* name) override;
    void removePrivilege(long code);

    // 1 when the name differs from the name before the last setName.
    int isNameChanged();
};
