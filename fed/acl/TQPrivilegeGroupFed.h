#pragma once
// A privilege group of the federated datastore's access control: the
// base's name and description, the server's code (-1 while unknown) and
// its privileges, which the group owns. With caching on (datastore option
// 71) the privileges are fetched once through the access-control facade
// and then answered from memory.
#include <cstdint>

#include "TQString.h"
#include "tqPrivilegeGroup.h"
#include "vloexport.h"

class TQACLMgmtFed;
class tqCollection;
class tqDatastore;
class tqPrivilege;

class VLO_EXPORT TQPrivilegeGroupFed : public tqPrivilegeGroup {
public:
    TQPrivilegeGroupFed();
    explicit TQPrivilegeGroupFed(tqDatastore* datastore);
    // Every field but the facade; the privileges as copies.
    TQPrivilegeGroupFed(const TQPrivilegeGroupFed& other);
    ~TQPrivilegeGroupFed() override;

    // A new collection of new privileges the caller owns, or null when
    // caching is on and the group has none. 313 for a caching option other
    // than 0 and 1.
    tqCollection* listPrivileges() override;
    TQString* listPrivilegeNames(long& count) override;
    // Takes the privilege over; 2566 when one of its code or name is held.
    void addPrivilege(tqPrivilege* privilege) override;
    // 2567 when no privilege has the name.
    void removePrivilege(const char* name) override;
    void clearCache() override;
    // 2567 when no privilege has the code.
    void removePrivilege(long code);

    long getID();
    void setID(long id);
    void setRetrieved(int retrieved);
    // The owned list itself.
    tqCollection* getPrivileges();
    // Frees the held privileges, then takes over those of `privileges`
    // (not the collection).
    void setPrivileges(tqCollection* privileges);

private:
    TQPrivilegeGroupFed& operator=(const TQPrivilegeGroupFed&) = delete;

    void _freePrivileges();

    int32_t _id = -1;
    tqCollection* _privileges = nullptr;
    TQACLMgmtFed* _aclMgmt = nullptr;
    int _retrieved = 0;
};
