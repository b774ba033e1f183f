#pragma once
// A federated user-group definition: the base's name and description, the
// group's administration domain, and its member users, which the
// definition owns and keeps once fetched.
#include <cstdint>

#include "TQString.h"
#include "tqUserGroupDef.h"
#include "vloexport.h"

class PGroupMembershipFed;
class tqCollection;
class tqDatastore;
class tqUserDef;

class VLO_EXPORT TQUserGroupDataFed : public tqUserGroupDef {
public:
    TQUserGroupDataFed();
    explicit TQUserGroupDataFed(const char* name);
    explicit TQUserGroupDataFed(tqDatastore* datastore);
    // Every field but the facade; the members as copies.
    TQUserGroupDataFed(const TQUserGroupDataFed& other);
    ~TQUserGroupDataFed() override;

    // Takes the user over; 2601 when a member has its name.
    void addUser(tqUserDef* user) override;
    // Removes and deletes the member of the stripped, upper-cased name;
    // 2602 when there is none.
    void removeUser(const char* userName) override;
    // Deletes the members; the list counts as not fetched again.
    void clearCache() override;
    // The members through the datastore's user management: with option 71
    // at 1 fetched once and answered as copies (null when none), at 0 asked
    // each time; 313 for another value. The caller owns the result.
    tqCollection* listUsers() override;
    // The members' names; null (count as it was) for none.
    TQString* listUserNames(long& count) override;

    virtual TQString getUserGroupName() const;
    virtual void setUserGroupName(const char* name);
    // The group name while no new name is set.
    virtual TQString getNewUserGroupName() const;
    virtual void setNewUserGroupName(const char* name);
    // Not supported: 482.
    virtual int getUserGroupID() const;
    virtual void setUserGroupID(int id);
    // Doubles the single quotes of the name and description in place.
    virtual void convertSQL();

    TQString getDomainName();
    void setDomainName(const char* name);
    long getDomainId();
    void setDomainId(long id);
    tqCollection* getUsers();
    // Deletes the members, then takes over the definitions of `users` (the
    // collection stays the caller's).
    void setUsers(tqCollection* users);
    int isRetrieved();
    void setRetrieved(int retrieved);

private:
    TQUserGroupDataFed& operator=(const TQUserGroupDataFed&) = delete;

    void _deleteMembers();

    TQString _newUserGroupName;
    int _retrieved = 0;
    PGroupMembershipFed* _userMgmt = nullptr;
    tqCollection* _users = nullptr;
    TQString _domainName;
    int32_t _domainId = -1;
};
