#pragma once
#include "TQString.h"
#include "vloexport.h"

class tqDatastore;

// The definition of one administration domain: a named group of a server's
// users, user groups, privilege sets, access-control lists, resource
// managers and SMS collections, with a numeric id (-1 while none is
// assigned), a description and an NLS language. The base keeps the plain
// attributes; the member-name lists belong to the connectors and raise
// TQUsageError 341 here. Connectors keep this order of operations.
class VLO_EXPORT tqAdminDomainDef {
public:
    tqAdminDomainDef();
    explicit tqAdminDomainDef(tqDatastore* datastore);
    virtual ~tqAdminDomainDef();

    // The datastore the domain belongs to; not owned.
    virtual tqDatastore* getDatastore();
    virtual void setDatastore(tqDatastore* datastore);
    virtual void setName(const char* name);
    virtual TQString getName();
    virtual void setDescription(const char* description);
    virtual TQString getDescription();
    virtual void setID(long id);
    virtual long getID();
    virtual void setNLSLanguage(const char* language);
    virtual TQString getNLSLanguage();
    // Member names: lists come back as new arrays (delete[] by the caller)
    // whose length goes to count, and are given as arrays with their length.
    virtual TQString* getUserNames(long& count);
    virtual void setUserNames(const char** names, long count);
    virtual TQString* getUserGroupNames(long& count);
    virtual void setUserGroupNames(const char** names, long count);
    virtual TQString* getPrivSetNames(long& count);
    virtual void setPrivSetNames(const char** names, long count);
    virtual TQString* getACLNames(long& count);
    virtual void setACLNames(const char** names, long count);
    virtual TQString* getResourceMgrNames(long& count);
    virtual void setResourceMgrNames(const char** names, long count);
    virtual TQString* getSMSCollectionNames(long& count);
    virtual void setSMSCollectionNames(const char** names, long count);

private:
    tqDatastore* _datastore;
    TQString _name;
    TQString _description;
    long _id;
    TQString _nlsLanguage;
};
