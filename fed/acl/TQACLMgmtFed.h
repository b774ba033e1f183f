#pragma once
// PLACEHOLDER until the federated access-control facade is built: the
// reads that the privilege groups make, forwarded to the implementation.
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

    // New privileges of the named privilege group, owned by the caller;
    // empty when no group has the name.
    tqCollection* listPrivInGroup(const char* groupName);

private:
    TQACLMgmtFed(const TQACLMgmtFed&) = delete;
    TQACLMgmtFed& operator=(const TQACLMgmtFed&) = delete;

    PACLMgmtImpFed* _impl = nullptr;
};
