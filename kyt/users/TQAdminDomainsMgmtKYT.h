#pragma once
// The administration domains of a main-connector datastore: creating,
// retrieving, listing, adding, updating and deleting domains, and moving
// users, groups, privilege sets and ACLs into and out of them through the
// user and authorization management. It stands over both of those, so it
// lives with the higher one (users) while the domain definitions and their
// worker stay in the administration below.
#include "tqAdminDomainsMgmt.h"
#include "vloexport.h"

class PAdminDomainsMgmtImpKYT;
class TQAuthorizationMgmtKYT;
class TQDatastoreAdminKYT;
class TQUserMgmtKYT;

class VLO_EXPORT TQAdminDomainsMgmtKYT : public tqAdminDomainsMgmt {
public:
    // A datastore that is not connected is TQDatastoreError 310.
    explicit TQAdminDomainsMgmtKYT(tqDatastore* ds);
    ~TQAdminDomainsMgmtKYT() override;

    // Binds to `ds` with a worker and managements of its own.
    void setDatastore(tqDatastore* ds) override;
    long getIDfromName(const char* name) override;
    tqAdminDomainDef* createAdminDomain() override;
    tqAdminDomainDef* retrieve(tqAdminDomainDef* domain) override;
    tqAdminDomainDef* retrieve(const char* name) override;
    TQString* listAdminDomainNames(long& count) override;
    tqCollection* listAdminDomains() override;
    // The domain gets the code the server gave it.
    void add(tqAdminDomainDef* domain) override;
    // A domain that still has members stays: TQException 558 saying so.
    void del(const char* name) override;
    void del(tqAdminDomainDef* domain) override;
    void update(tqAdminDomainDef* domain) override;
    void addACLNames(const char* domain, const char** names, long count) override;
    // Every name is resolved before any is moved; a name longer than 32
    // characters is TQUsageError 303, an unknown group 3820.
    void addGroupNames(const char* domain, const char** names, long count) override;
    void addPrivSetNames(const char* domain, const char** names, long count) override;
    void addUserNames(const char* domain, const char** names, long count) override;
    TQString* listACLNames(const char* domain, long& count) override;
    TQString* listGroupNames(const char* domain, long& count) override;
    TQString* listPrivSetNames(const char* domain, long& count) override;
    TQString* listUserNames(const char* domain, long& count) override;
    void removeACLNames(const char* domain, const char** names, long count) override;
    // Removed groups go to "PublicDomain", removed users to "DefaultDomain".
    void removeGroupNames(const char* domain, const char** names, long count) override;
    void removePrivSetNames(const char* domain, const char** names, long count) override;
    void removeUserNames(const char* domain, const char** names, long count) override;
    // Resource managers and storage collections are not members of a
    // domain in this connector: adds and removes do nothing, the lists
    // answer null and leave count as it was.
    void addResourceMgrNames(const char* domain, const char** names, long count) override;
    void addSMSCollectionNames(const char* domain, const char** names, long count) override;
    TQString* listResourceMgrNames(const char* domain, long& count) override;
    TQString* listSMSCollectionNames(const char* domain, long& count) override;
    void removeResourceMgrNames(const char* domain, const char** names, long count) override;
    void removeSMSCollectionNames(const char* domain, const char** names, long count) override;
    // 1 when no user, group, privilege set, ACL, resource manager or
    // collection belongs to the domain.
    virtual int isDomainEmpty(const char* domain);

private:
    TQAdminDomainsMgmtKYT(const TQAdminDomainsMgmtKYT&) = delete;
    TQAdminDomainsMgmtKYT& operator=(const TQAdminDomainsMgmtKYT&) = delete;

    // Def is TQUserDefKYT or TQUserGroupDefKYT.
    template <class Def>
    void _move(const char* domain, const char** names, long count, const char* function);

    // The user and authorization managements belong to the session's
    // datastore definition, which a disconnect frees: they are taken from
    // the datastore at each call (TQDatastoreError 310 when not connected).
    TQDatastoreAdminKYT* _admin();
    TQUserMgmtKYT* _users();
    TQAuthorizationMgmtKYT* _authorization();

    PAdminDomainsMgmtImpKYT* _worker;
};
