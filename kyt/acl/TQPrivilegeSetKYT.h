#pragma once
// A privilege set of the main connector: code, name, the privileges it holds
// (owned) and the administration domains it belongs to (owned). With
// definition caching on, its privileges are read from the server once until
// clearCache.
#include "tqPrivilegeSet.h"
#include "vloexport.h"

class TQAuthorizationMgmtKYT;

class VLO_EXPORT TQPrivilegeSetKYT : public tqPrivilegeSet {
public:
    TQPrivilegeSetKYT();
    explicit TQPrivilegeSetKYT(tqDatastore* ds);
    TQPrivilegeSetKYT(const TQPrivilegeSetKYT& other);
    TQPrivilegeSetKYT& operator=(const TQPrivilegeSetKYT&) = delete;
    ~TQPrivilegeSetKYT() override;

    void setName(const char* name) override;
    tqCollection* listPrivileges() override;
    TQString* listPrivilegeNames(long& count) override;
    void addPrivilege(tqPrivilege* privilege) override;
    void removePrivilege(const char* name) override;
    void removePrivilege(long code);
    void addPrivilegeGroup(tqPrivilegeGroup* group) override;
    void clearCache() override;

    void setID(long code);
    long getID();
    TQString getOldName();
    // Always 1: a set is always sent as renamed.
    int isNameChanged();
    void setRetrieved(int retrieved);
    int isRetrieved();
    // Drops the held privileges, then adds each non-null element through
    // addPrivilege; the collection stays the caller's.
    void setPrivileges(tqCollection* privileges);
    tqCollection* getPrivileges();
    // Drops the held domains, then takes over each non-null element.
    void setAdminDomains(tqCollection* domains);
    tqCollection* getAdminDomains();

private:
    long _code;
    TQString _oldName;
    tqCollection* _privileges;
    tqCollection* _domains;
    int _retrieved;
};
