#pragma once
// The stored-procedure side of administration domains: KYTLISTDOMAIN and
// what the access-control and user administration need of it (a code for a
// name, a name for a code, every domain as an NLS keyword), and
// KYTDEFINEDOMAIN, which adds, updates and deletes domains.
#include "PLogHolderKYT.h"
#include "TQAny.h"
#include "TQString.h"
#include "vloexport.h"

class PConnectHandleKYT;
class PLogManagerKYT;
class PVector;
class TQDatastoreKYT;
class tqAdminDomainDef;
class tqCollection;
class tqDatastore;

class VLO_EXPORT PAdminDomainsMgmtImpKYT {
public:
    // A datastore that is not connected is TQDatastoreError 310.
    explicit PAdminDomainsMgmtImpKYT(tqDatastore* ds);
    virtual ~PAdminDomainsMgmtImpKYT();

    // Requests: 1 definitions, 2 one by name, 4 names, 5 NLS keywords,
    // 6 code for a name (-1), 7 name for a code (null value when none).
    TQAny listOrRetrieveAdminDomains(const char* name, short request, long code);
    tqCollection* listAdminDomains();
    tqAdminDomainDef* retrieveAdminDomain(const char* name);
    TQString* listAdminDomainNames(long& count);
    PVector* listNLSKeywords();
    long retrieveID(const char* name);
    long getIDfromName(const char* name);
    // A code that no domain has is TQException 418.
    TQString retrieveName(long code);

    // Actions 1 add, 2 update (with a definition), 3 delete (by name). An
    // added domain gets the code the server gave it. A name or description
    // longer than its field is TQUsageError 303; deleting a name that no
    // domain has is TQNotExistException 4169, before any define call.
    void defineAdminDomain(tqAdminDomainDef* def, const char* name, short action);
    void add(tqAdminDomainDef* def);
    void update(tqAdminDomainDef* def);
    void del(const char* name);
    int isServerDatabaseTypeOne();

private:
    PAdminDomainsMgmtImpKYT(const PAdminDomainsMgmtImpKYT&) = delete;
    PAdminDomainsMgmtImpKYT& operator=(const PAdminDomainsMgmtImpKYT&) = delete;

    // The connect handle of the session now open: a disconnect frees the
    // old one, so it is asked for at each call (TQDatastoreError 310 when
    // the datastore is not connected).
    PConnectHandleKYT* _handle(const char* function, unsigned long line);

    TQDatastoreKYT* _ds;
    PLogHolderKYT _log;
};
