#pragma once
// PLACEHOLDER until federated administration is built: the member servers
// of the catalogue (FASERVERS with their types and associated search
// servers) and the user management, as the datastore and its definitions
// need them.
#include "TQString.h"
#include "tqDatastoreAdmin.h"
#include "vloexport.h"

class TQServerMapDefFed;
class TQUserMgmtFed;
class tqCollection;

class VLO_EXPORT TQDatastoreAdminFed : public tqDatastoreAdmin {
public:
    explicit TQDatastoreAdminFed(tqDatastore* datastore);
    ~TQDatastoreAdminFed() override;

    // Names of the catalogued servers in server-id order; null and 0 for none.
    TQString* listServerNames(long& count);
    // A new filled definition the caller owns; null for an unknown name.
    TQServerMapDefFed* getServer(const char* serverName);
    // Names of the search servers associated with the server.
    TQString* listAssocSearchServers(const char* serverName, long& count);
    // Records the search server as one of the server's search servers;
    // 2434 when either name is not catalogued.
    void assocSearchServer(const char* serverName, const char* searchServerName);
    // Catalogues the server under a new id with its description word;
    // 2434 for a server type the catalogue does not know.
    void addServer(TQServerMapDefFed* server);
    // Removes the server row, its description word and its associations.
    void removeServer(const char* serverName);
    tqUserManagement* userManagement() override;

private:
    TQDatastoreAdminFed(const TQDatastoreAdminFed&) = delete;
    TQDatastoreAdminFed& operator=(const TQDatastoreAdminFed&) = delete;

    TQUserMgmtFed* _userMgmt = nullptr;
};
