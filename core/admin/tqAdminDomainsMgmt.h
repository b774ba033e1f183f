#pragma once
#include "PBoundToDatastore.h"
#include "TQString.h"
#include "vloexport.h"

class tqAdminDomainDef;
class tqCollection;
class tqDatastore;

// Management of a datastore's administration domains: creating,
// retrieving, listing, adding, updating and deleting domains and adding,
// listing and removing their members by kind. The base holds the datastore
// (not owned) and answers everything else with TQUsageError 341. In the
// member operations the first argument is the domain's name; lists come
// back as new arrays (delete[] by the caller) whose length goes to count.
// Connectors keep this order of operations and append their own.
class VLO_EXPORT tqAdminDomainsMgmt : public PBoundToDatastore {
public:
    tqAdminDomainsMgmt();
    explicit tqAdminDomainsMgmt(tqDatastore* datastore);
    ~tqAdminDomainsMgmt() override;

    virtual long getIDfromName(const char* name);
    virtual tqAdminDomainDef* createAdminDomain();
    virtual tqAdminDomainDef* retrieve(tqAdminDomainDef* domain);
    virtual tqAdminDomainDef* retrieve(const char* name);
    virtual TQString* listAdminDomainNames(long& count);
    virtual tqCollection* listAdminDomains();
    virtual void add(tqAdminDomainDef* domain);
    virtual void del(const char* name);
    virtual void del(tqAdminDomainDef* domain);
    virtual void update(tqAdminDomainDef* domain);
    virtual void addACLNames(const char* domain, const char** names, long count);
    virtual void addGroupNames(const char* domain, const char** names, long count);
    virtual void addPrivSetNames(const char* domain, const char** names, long count);
    virtual void addResourceMgrNames(const char* domain, const char** names, long count);
    virtual void addSMSCollectionNames(const char* domain, const char** names, long count);
    virtual void addUserNames(const char* domain, const char** names, long count);
    virtual TQString* listACLNames(const char* domain, long& count);
    virtual TQString* listGroupNames(const char* domain, long& count);
    virtual TQString* listPrivSetNames(const char* domain, long& count);
    virtual TQString* listResourceMgrNames(const char* domain, long& count);
    virtual TQString* listSMSCollectionNames(const char* domain, long& count);
    virtual TQString* listUserNames(const char* domain, long& count);
    virtual void removeACLNames(const char* domain, const char** names, long count);
    virtual void removeGroupNames(const char* domain, const char** names, long count);
    virtual void removePrivSetNames(const char* domain, const char** names, long count);
    virtual void removeResourceMgrNames(const char* domain, const char** names, long count);
    virtual void removeSMSCollectionNames(const char* domain, const char** names, long count);
    virtual void removeUserNames(const char* domain, const char** names, long count);

private:
    tqAdminDomainsMgmt(const tqAdminDomainsMgmt&) = delete;
    tqAdminDomainsMgmt& operator=(const tqAdminDomainsMgmt&) = delete;
};
