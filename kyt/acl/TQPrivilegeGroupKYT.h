#pragma once
// A privilege group of the main connector: code, name and the privileges it
// holds (owned). With definition caching on, its privileges are read from
// the server once until clearCache.
#include "tqPrivilegeGroup.h"
#include "vloexport.h"

class TQAuthorizationMgmtKYT;

class VLO_EXPORT TQPrivilegeGroupKYT : public tqPrivilegeGroup {
public:
    TQPrivilegeGroupKYT();
    explicit TQPrivilegeGroupKYT(tqDatastore* ds);
    TQPrivilegeGroupKYT(const TQPrivilegeGroupKYT& other);
    TQPrivilegeGroupKYT& operator=(const TQPrivilegeGroupKYT&) = delete;
    ~TQPrivilegeGroupKYT() override;

    void setName(const char* name) override;
    tqCollection* listPrivileges() override;
    TQString* listPrivilegeNames(long& count) override;
    void addPrivilege(tqPrivilege* privilege) override;
    void removePrivilege(const char* name) override;
    void removePrivilege(long code);
    void clearCache() override;

    void setID(long code);
    long getID();
    TQString getOldName();
    // 1 when the name differs from the name before the last setName.
    int isNameChanged();
    void setRetrieved(int retrieved);
    int isRetrieved();
    void setPrivileges(tqCollection* privileges);
    tqCollection* getPrivileges();

private:
    long _code;
    TQString _oldName;
    tqCollection* _privileges;
    int _retrieved;
};
