#pragma once
// The administration domains of the federated library server through its
// stored procedures KYTLISTDOMAIN and KYTDEFINEDOMAIN on the federated
// datastore's connection. Every call allocates and frees its own statement.
#include <cstdint>

#include "PCatalogueSessionFed.h"
#include "TQAny.h"
#include "TQString.h"
#include "vloexport.h"

struct PCliFailureFed;
class PConnectHandleFed;
class PVector;
class TQHandle;
class tqAdminDomainDef;
class tqCollection;
class tqDatastore;
class tqLog;

class VLO_EXPORT PAdminDomainsMgmtImpFed : public PCatalogueSessionFed {
public:
    // 458 without a datastore, 310 when it is not connected.
    explicit PAdminDomainsMgmtImpFed(tqDatastore* datastore);
    virtual ~PAdminDomainsMgmtImpFed() = default;

    // 556, 557, 558 with the name and the library server's text when the
    // server refuses. Names over 32 and descriptions over 254 characters
    // are refused with 303.
    void addAdminDomain(tqAdminDomainDef* def);
    void updateAdminDomain(tqAdminDomainDef* def);
    // Sends -1 for a name no domain has; a failed lookup is passed on.
    void deleteAdminDomain(const char* name);
    // TQAny values holding new TQAdminDomainDefFed; id 0 left out.
    tqCollection* listAdminDomains();
    // Null and count 0 when there is none.
    TQString* listAdminDomainNames(long& count);
    tqAdminDomainDef* retrieveAdminDomain(const char* name);
    // -1 when no domain has the name.
    long getAdminDomainId(const char* name);
    long getIDfromName(const char* name) { return getAdminDomainId(name); }
    TQString getAdminDomainName(long id);
    // New TQNLSKeywordDefKYT objects, id 0 included.
    PVector* listAdminDomainKeywords();

    TQAny& listOrRetrieveAdminDomains(TQAny& result, const char* name, short action, long id);
    void defineAdminDomain(tqAdminDomainDef* def, const char* name, short action);

private:
    void* allocate(const char* function);
    void freeHandle(void* hstmt);
    // The client's diagnostic of `hstmt`, its code and state kept as the last.
    PCliFailureFed diagnostic(void* hstmt, const char* label, const char* extra);
    // A step of listOrRetrieveAdminDomains.
    void _callListDomain(void* hstmt, int32_t* domainId, char* language);

    int _connected = 0;
    TQString _sqlState;
    long _sqlCode = 0;
    tqLog* _log = nullptr;
};
