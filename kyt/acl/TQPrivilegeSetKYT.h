#pragma once
// A privilege set of the main connector: code, name, the privileges it holds
// (owned) and the administration domains it belongs to (owned). With
// definition caching on, its privileges are read from the server once until
// clearCache.
#include "PPrivilegeHolderKYT.h"
#include "TQACLObjectKYT.h"
#include "tqPrivilegeSet.h"
#include "vloexport.h"

class TQAuthorizationMgmtKYT;

class VLO_EXPORT TQPrivilegeSetKYT : public PPrivilegeHolderKYT<tqPrivilegeSet> {
public:
    VLO_KYT_ACL_OBJECT(TQPrivilegeSetKYT);

    tqCollection* listPrivileges() override;
    void addPrivilege(tqPrivilege* privilege) override;
    void removePrivilege(const char* name) override;
    void removePrivilege(long code);
    void addPrivilegeGroup(tqPrivilegeGroup* group) override;

    // Always 1: a set is always sent as renamed.
    int isNameChanged();
    // Drops the held domains, then takes over each non-null element.
    void setAdminDomains(tqCollection* domains);
    tqCollection* getAdminDomains();

private:
    tqCollection* _domains;
};
