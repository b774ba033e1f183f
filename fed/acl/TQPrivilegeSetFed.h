#pragma once
// A privilege set of the federated datastore's access control: the base's
// name and description, the server's code (-1 while unknown), its
// privileges and the administration domains it belongs to, both owned.
// With caching on (datastore option 71) the privileges are fetched once
// through the access-control facade and then answered from memory.
#include <cstdint>

#include "TQString.h"
#include "tqPrivilegeSet.h"
#include "vloexport.h"

class TQACLMgmtFed;
class TQCommonPrivilege;
class TQPid;
class tqCollection;
class tqDatastore;
class tqPrivilege;
class tqPrivilegeGroup;

class VLO_EXPORT TQPrivilegeSetFed : public tqPrivilegeSet {
public:
    TQPrivilegeSetFed();
    explicit TQPrivilegeSetFed(tqDatastore* datastore);
    TQPrivilegeSetFed(tqDatastore* datastore, const char* name, const char* description);
    // Not supported: 482.
    explicit TQPrivilegeSetFed(const TQPid& pid);
    explicit TQPrivilegeSetFed(const char* name);
    // Every field but the facade; privileges and domains as copies.
    TQPrivilegeSetFed(const TQPrivilegeSetFed& other);
    ~TQPrivilegeSetFed() override;

    // A new collection of new privileges the caller owns, or null when
    // caching is on and the set has none. 313 for a caching option other
    // than 0 and 1.
    tqCollection* listPrivileges() override;
    TQString* listPrivilegeNames(long& count) override;
    // Takes the privilege over; 2564 when one of its code or name is held.
    void addPrivilege(tqPrivilege* privilege) override;
    // 2567 when no privilege has the name.
    void removePrivilege(const char* name) override;
    // Adds the group's privileges that the set does not hold.
    void addPrivilegeGroup(tqPrivilegeGroup* group) override;
    void clearCache() override;

    // Replaces the privileges by one per code the common privilege grants.
    virtual void setPrivilege(TQCommonPrivilege* common);
    // A new common privilege granting the held codes.
    virtual TQCommonPrivilege* getPrivilege() const;
    // Not supported: 482.
    virtual TQString getObjectType() const;
    virtual void setObjectType(const char* type);
    virtual const TQPid* getPid();
    virtual void setPid(const TQPid* pid);
    // Through the facade.
    virtual void add();
    virtual void del();
    virtual void update();
    // Description, code and privileges from the server's set of this name.
    virtual void retrieve();
    // Not supported: 482.
    virtual void checkin();
    virtual void checkout();
    virtual void unlockCheckedOut();
    virtual TQString getCheckedOutUserid();
    virtual int isRetrieved();
    virtual void setRetrieved(int retrieved);

    // 2567 when no privilege has the code.
    void removePrivilege(long code);
    long getID();
    void setID(long id);
    // The owned lists themselves.
    tqCollection* getPrivileges();
    tqCollection* getAdminDomains();
    // Free the held objects, then take over those of the collection (not
    // the collection).
    void setPrivileges(tqCollection* privileges);
    void setAdminDomains(tqCollection* domains);

private:
    TQPrivilegeSetFed& operator=(const TQPrivilegeSetFed&) = delete;

    void _freePrivileges();
    void _freeDomains();
    TQACLMgmtFed* _facade(const char* function);

    int32_t _id = -1;
    int _retrieved = 0;
    TQACLMgmtFed* _aclMgmt = nullptr;
    tqCollection* _privileges = nullptr;
    tqCollection* _adminDomains = nullptr;
};
