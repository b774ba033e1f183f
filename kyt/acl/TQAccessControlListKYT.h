#pragma once
// An access-control list of the main connector: code, name, type, the rules
// (each gives one user or group a privilege set) and the administration
// domains it belongs to; the object owns its rules and domains.
#include "tqAccessControlList.h"
#include "TQACLObjectKYT.h"
#include "vloexport.h"

class TQAuthorizationMgmtKYT;

class VLO_EXPORT TQAccessControlListKYT : public tqAccessControlList {
public:
    VLO_KYT_ACL_OBJECT(TQAccessControlListKYT);
    TQAccessControlListKYT(tqDatastore* ds, const char* name);

    void setName(const char* name) override;
    tqCollection* listACLData() override;
    TQString* listUsrGrps(long& count) override;
    TQString* listUsers(long& count) override;
    TQString* listGroups(long& count) override;
    // Takes the rule over once it is added. A user rule whose privilege set
    // holds privilege 120 ("itemSuperAccess") is TQUsageError 303.
    void addACLData(TQACLData* rule) override;
    void removeACLData(TQACLData* rule) override;
    void clearCache() override;

    void setID(long code);
    long getID();
    void setRetrieved(int retrieved);
    int isRetrieved();
    int isNameChanged();
    TQString getOldName();
    // Frees the rules held before and owns `rules` from then on.
    void setACLData(tqCollection* rules);
    tqCollection* getACLData();
    // Appends a rule read from the server without any check; owned from then on.
    void attachACLData(TQACLData* rule);
    void setAdminDomains(tqCollection* domains);
    tqCollection* getAdminDomains();
    short getACLType();
    void setACLType(short type);

private:
    long _code;
    int _retrieved;
    TQString _oldName;
    tqCollection* _rules;
    tqCollection* _domains;
    short* _aclType;
};
