#pragma once
// PLACEHOLDER until the federated access-control facade is built: the
// reads that privilege sets and groups make, forwarded to the implementation.
// The datastore's administration object owns the one facade of a
// datastore.
#include "TQString.h"
#include "tqAuthorizationMgmt.h"
#include "vloexport.h"

class PACLMgmtImpFed;
class tqCollection;
class tqDatastore;

class VLO_EXPORT TQACLMgmtFed : public tqAuthorizationMgmt {
public:
    explicit TQACLMgmtFed(tqDatastore* datastore);
    ~TQACLMgmtFed() override;

    // The facade of a federated datastore, through its administration
    // object.
    static TQACLMgmtFed* of(tqDatastore* datastore);

    // New privileges of the named privilege set, owned by the caller;
    // empty when no set has the name.
    tqCollection* listPrivInSet(const char* setName);
    // A new privilege set of the name with its domains and privileges,
    // owned by the caller; null when none has the name.
    tqPrivilegeSet* retrievePrivilegeSet(const char* name) override;
    tqPrivilegeSet* retrievePrivilegeSet(long code);
    // New privileges of the named privilege group, owned by the caller;
    // empty when no group has the name.
    tqCollection* listPrivInGroup(const char* groupName);
    // New rules of the named ACL, owned by the caller; 2589 when no ACL
    // has the name.
    tqCollection* listACLData(const char* aclName);
    // A new ACL of the name with its rules and domains, owned by the
    // caller; null when the server returns none.
    tqAccessControlList* retrieveAccessControlList(const char* name) override;

private:
    TQACLMgmtFed(const TQACLMgmtFed&) = delete;
    PACLMgmtImpFed* _imp();
    TQACLMgmtFed& operator=(const TQACLMgmtFed&) = delete;

    PACLMgmtImpFed* _impl = nullptr;
};
