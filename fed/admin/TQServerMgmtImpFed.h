#pragma once
// Server management of the federated catalogue for applications: the
// administration object's server operations, and listings by type and by
// search-server association. Nothing is cached; every call reads or
// writes the catalogue.
#include "TQString.h"
#include "vloexport.h"

class TQDatastoreAdminFed;
class TQServerMapDefFed;
class tqCollection;
class tqDatastore;

class VLO_EXPORT TQServerMgmtImpFed {
public:
    // Without a datastore only the destructor may be called.
    TQServerMgmtImpFed();
    explicit TQServerMgmtImpFed(tqDatastore* datastore);
    virtual ~TQServerMgmtImpFed();

    // As the administration object's operations of the same meaning.
    virtual TQString* list(long& count);
    virtual tqCollection* listServers();
    virtual void add(TQServerMapDefFed& server);
    virtual TQServerMapDefFed* get(const char* serverName);
    virtual void update(TQServerMapDefFed& server);
    virtual void remove(const char* serverName);
    virtual tqCollection* listAssocSearchServers(const char* serverName);
    virtual void assocSearchServer(const char* serverName, const char* searchServerName);
    virtual void disassocSearchServer(const char* serverName, const char* searchServerName);

    // Names of the servers of the type, in name order; an unknown type has
    // none.
    virtual TQString* listByType(const char* typeName, long& count);
    // Names of the servers the search server serves.
    virtual TQString* listAssocBackendServerNames(const char* searchServerName, long& count);
    // Names of the servers that serve as search servers, once per server
    // they serve, in name order.
    virtual TQString* listAllAssocSearchServerNames(long& count);
    // The number of the type, 0 for a name the catalogue does not hold.
    short _convertServerType(const char* typeName);

private:
    TQDatastoreAdminFed* _adminFor(const char* function);
    TQServerMgmtImpFed(const TQServerMgmtImpFed&) = delete;
    TQServerMgmtImpFed& operator=(const TQServerMgmtImpFed&) = delete;
    TQString* names(const TQString& statement, long& count, const char* function);

    tqDatastore* _datastore = nullptr;
    TQDatastoreAdminFed* _admin = nullptr;
};
