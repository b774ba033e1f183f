#pragma once
// The access-control administration of a main-connector datastore.
//
// PLACEHOLDER: made and owned by the administration facade; the
// access-control administration completes it (privileges, privilege sets
// and groups, ACLs). Today it only refuses a datastore that is not
// connected, as the finished class does.
#include "tqAuthorizationMgmt.h"
#include "vloexport.h"

class VLO_EXPORT TQAuthorizationMgmtKYT : public tqAuthorizationMgmt {
public:
    // A datastore that is not connected is TQDatastoreError 310.
    explicit TQAuthorizationMgmtKYT(tqDatastore* ds);
    ~TQAuthorizationMgmtKYT() override;

    // PLACEHOLDER until the public listings come: the calls that the value
    // objects make, answered straight by the datastore's access-control
    // implementation, without caches.
    tqPrivilegeSet* retrievePrivilegeSet(const char* name) override;
    tqCollection* listPrivInSet(const char* name);
    tqCollection* listPrivInGroup(const char* name);
    tqCollection* listACLData(const char* aclName);
};
