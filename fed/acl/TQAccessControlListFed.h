#pragma once
// An access-control list of the federated datastore: the base's name and
// description, the server's code (-1 while unknown), its type (1 a user
// ACL), its rules (each gives one user or group a privilege set) and the
// administration domains it belongs to; the ACL owns its rules and domains.
// With caching on (datastore option 71) the rules are fetched once through
// the access-control facade and then answered from memory.
#include <cstdint>

#include "TQString.h"
#include "tqAccessControlList.h"
#include "vloexport.h"

class TQACLMgmtFed;
class TQPid;
class tqPrivilegeSet;

class VLO_EXPORT TQAccessControlListFed : public tqAccessControlList {
public:
    TQAccessControlListFed();
    explicit TQAccessControlListFed(tqDatastore* datastore);
    TQAccessControlListFed(tqDatastore* datastore, const char* name);
    // Every field but the facade; rules and domains as copies.
    TQAccessControlListFed(const TQAccessControlListFed& other);
    ~TQAccessControlListFed() override;

    // A new collection of new rules the caller owns, or null when caching
    // is on and the ACL has none. 313 for a caching option other than 0
    // and 1.
    tqCollection* listACLData() override;
    // Names of the rules held in memory; null (count 0) when there are none.
    TQString* listUsrGrps(long& count) override;
    TQString* listUsers(long& count) override;
    TQString* listGroups(long& count) override;
    // Takes the rule over once added. Its name is compared stripped and
    // upper-cased: 537 when a rule has it. A user rule whose user's
    // privilege set holds item super access (privilege 120) is refused with
    // 303 naming the user; the rule stays the caller's.
    void addACLData(TQACLData* rule) override;
    // Deletes the held rule of the given rule's stripped, upper-cased name;
    // 538 when there is none. The given rule stays the caller's.
    void removeACLData(TQACLData* rule) override;
    // Deletes the rules; the next cached listing fetches again.
    void clearCache() override;

    // Not supported: 482.
    virtual const TQPid* getPid();
    virtual void setPid(const TQPid* pid);
    // The held rule's set (still the rule's) of exactly that name, or null.
    virtual tqPrivilegeSet* getPrivilege(const char* userOrGroupName);
    // The first user (group) rule holding the set of that name; "" for none.
    virtual TQString getUserFromPrivilege(const char* privilegeSetName);
    virtual TQString getGroupFromPrivilege(const char* privilegeSetName);
    // Appends a rule made of the parts, owning `privilegeSet`; 537 when a
    // rule has exactly that name.
    virtual void addUserGroup(const char* name, short patronType, tqPrivilegeSet* privilegeSet);
    // Deletes the rule of exactly that name; 538 when there is none.
    virtual void removeUserGroup(const char* name);
    // Deletes the rules; a cached listing then stays empty until clearCache.
    virtual void removeAllACLData();
    // Description, code and rules from the server's ACL of this name; an
    // ACL the server does not know leaves this one as it is.
    virtual void retrieve();
    // Through the facade.
    virtual void add();
    virtual void update();
    virtual void del();
    // Not supported: 482.
    virtual void checkin();
    virtual void checkout();
    virtual void unlockCheckedOut();
    virtual TQString getCheckedOutUserid();
    virtual int isRetrieved();
    virtual void setRetrieved(int retrieved);

    long getID();
    void setID(long id);
    short getACLType();
    void setACLType(short type);
    // The owned lists themselves.
    tqCollection* getACLData();
    tqCollection* getAdminDomains();
    // Frees the held rules and owns `rules` (the collection and its rules)
    // from then on.
    void setACLData(tqCollection* rules);
    // Frees the held domains, then takes over those of the collection (not
    // the collection).
    void setAdminDomains(tqCollection* domains);
    // Appends a rule read from the server: the name test (537) but no
    // lookup of the user's privileges, which the server has already
    // applied. Owned from then on.
    void attachACLData(TQACLData* rule);

private:
    TQAccessControlListFed& operator=(const TQAccessControlListFed&) = delete;

    struct Extra {
        int16_t aclType = 0;
    };

    void _freeRules();
    void _freeDomains();
    TQACLMgmtFed* _facade(const char* function);
    void _append(TQACLData* rule, const TQString& name, const char* function);
    TQString* _names(long& count, int patronType);

    int32_t _id = -1;
    TQACLMgmtFed* _aclMgmt = nullptr;
    tqCollection* _aclData = nullptr;
    int _retrieved = 0;
    tqCollection* _adminDomains = nullptr;
    Extra* _extra = nullptr;
};
