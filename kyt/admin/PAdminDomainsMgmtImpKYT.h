#pragma once
// The stored-procedure side of administration domains: KYTLISTDOMAIN and
// what the access-control and user administration need of it (a code for a
// name, a name for a code, every domain as an NLS keyword).
//
// PLACEHOLDER for the write side: adding, updating and deleting domains
// (KYTDEFINEDOMAIN) come with the domain management.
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

private:
    PAdminDomainsMgmtImpKYT(const PAdminDomainsMgmtImpKYT&) = delete;
    PAdminDomainsMgmtImpKYT& operator=(const PAdminDomainsMgmtImpKYT&) = delete;

    PConnectHandleKYT* _handle;
    int _connected;
    TQDatastoreKYT* _ds;
    PLogManagerKYT* _log;
};
