#pragma once
// The administration domains of the federated datastore: domains created,
// read, changed and deleted through the domain layer
// (PAdminDomainsMgmtImpFed); their members are the users and groups that
// name them and the privilege sets and ACLs assigned to them, reached
// through the datastore's user and access-control managements. Resource
// managers and SMS collections are not supported (341). Changes are the
// administrators' (2402).
#include "TQString.h"
#include "tqAdminDomainsMgmt.h"
#include "vloexport.h"

class PAdminDomainsMgmtImpFed;
class TQACLMgmtFed;
class TQUserMgmtFed;

class VLO_EXPORT TQAdminDomainsMgmtFed : public tqAdminDomainsMgmt {
public:
    // 310 when the datastore is not connected.
    explicit TQAdminDomainsMgmtFed(tqDatastore* datastore);
    ~TQAdminDomainsMgmtFed() override;

    void setDatastore(tqDatastore* datastore) override;
    // -1 when no domain has the name.
    long getIDfromName(const char* name) override;
    tqAdminDomainDef* createAdminDomain() override;
    // New definitions, or null.
    tqAdminDomainDef* retrieve(tqAdminDomainDef* domain) override;
    tqAdminDomainDef* retrieve(const char* name) override;
    TQString* listAdminDomainNames(long& count) override;
    tqCollection* listAdminDomains() override;
    void add(tqAdminDomainDef* domain) override;
    void update(tqAdminDomainDef* domain) override;
    // A domain that still has members is refused (558 naming it).
    void del(const char* name) override;
    void del(tqAdminDomainDef* domain) override;

    void addACLNames(const char* domain, const char** names, long count) override;
    void addGroupNames(const char* domain, const char** names, long count) override;
    void addPrivSetNames(const char* domain, const char** names, long count) override;
    void addUserNames(const char* domain, const char** names, long count) override;
    TQString* listACLNames(const char* domain, long& count) override;
    TQString* listGroupNames(const char* domain, long& count) override;
    TQString* listPrivSetNames(const char* domain, long& count) override;
    TQString* listUserNames(const char* domain, long& count) override;
    void removeACLNames(const char* domain, const char** names, long count) override;
    // Users go to "DefaultDomain", groups to "PublicDomain", and only from
    // the named domain: all names are resolved first, and one of another
    // domain is refused (303) with nobody moved.
    void removeGroupNames(const char* domain, const char** names, long count) override;
    void removePrivSetNames(const char* domain, const char** names, long count) override;
    void removeUserNames(const char* domain, const char** names, long count) override;
    // 1 when no user, group, privilege set or ACL names the domain.
    virtual int isDomainEmpty(const char* domain);

private:
    TQAdminDomainsMgmtFed(const TQAdminDomainsMgmtFed&) = delete;
    TQAdminDomainsMgmtFed& operator=(const TQAdminDomainsMgmtFed&) = delete;

    void _adminOnly(const char* function);
    void _moveUsers(const char* to, const char* from, const char** names, long count, const char* function);
    void _moveGroups(const char* to, const char* from, const char** names, long count, const char* function);

    PAdminDomainsMgmtImpFed* _domains = nullptr;
    TQUserMgmtFed* _userMgmt = nullptr;
    TQACLMgmtFed* _aclMgmt = nullptr;
};
