#pragma once
// One user group of the main connector: name, description, domain and its
// members (owned), which it caches while definition caching is on.
#include "tqUserGroupDef.h"
#include "vloexport.h"

class TQUserMgmtKYT;

class VLO_EXPORT TQUserGroupDefKYT : public tqUserGroupDef {
public:
    TQUserGroupDefKYT();
    explicit TQUserGroupDefKYT(tqDatastore* ds);
    explicit TQUserGroupDefKYT(const char* name);
    TQUserGroupDefKYT(const TQUserGroupDefKYT& other);
    TQUserGroupDefKYT& operator=(const TQUserGroupDefKYT&) = delete;
    ~TQUserGroupDefKYT() override;

    void setName(const char* name) override;
    tqCollection* listUsers() override;
    TQString* listUserNames(long& count) override;
    // Takes the member over; a member of the same name is TQUsageError 3809.
    void addUser(tqUserDef* user) override;
    void removeUser(const char* userId) override;
    void clearCache() override;

    TQString getDomainName();
    void setDomainName(const char* name);
    long getDomainId();
    void setDomainId(long id);
    TQString getNewName();
    void setNewName(const char* name);
    void setRetrieved(int retrieved);
    tqCollection* getUsers();
    void setUsers(tqCollection* users);
    int isNameChanged();
    TQString getOldName();

private:
    tqCollection* _users;
    int _retrieved;
    TQString _newName;
    TQString _oldName;
    int _nameChanged;
    TQString _domainName;
    long _domainId;
};
