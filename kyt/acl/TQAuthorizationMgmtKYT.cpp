#include "TQAuthorizationMgmtKYT.h"

#include "PACLMgmtImpKYT.h"
#include "PThrow.h"
#include "TQPrivilegeSetKYT.h"
#include "TQDatastoreKYT.h"
#include "tqDatastore.h"

TQAuthorizationMgmtKYT::TQAuthorizationMgmtKYT(tqDatastore* ds) {
    if (ds == nullptr || ds->isConnected() == 0)
        vloRaiseCore<TQDatastoreError>(310, "TQAuthorizationMgmtKYT::TQAuthorizationMgmtKYT", __FILE__, __LINE__, "");
    setDatastore(ds);
}

TQAuthorizationMgmtKYT::~TQAuthorizationMgmtKYT() = default;

namespace {
PACLMgmtImpKYT* implementationOf(tqDatastore* ds) {
    return static_cast<PACLMgmtImpKYT*>(static_cast<TQDatastoreKYT*>(ds)->getExtension("PACLMgmtKYT"));
}
}  // namespace

tqPrivilegeSet* TQAuthorizationMgmtKYT::retrievePrivilegeSet(const char* name) {
    return implementationOf(getDatastore())->retrievePrivilegeSet(name);
}

tqCollection* TQAuthorizationMgmtKYT::listPrivInSet(const char* name) {
    return implementationOf(getDatastore())->listPrivInSet(name);
}

tqCollection* TQAuthorizationMgmtKYT::listPrivInGroup(const char* name) {
    return implementationOf(getDatastore())->listPrivInGroup(name);
}

tqCollection* TQAuthorizationMgmtKYT::listACLData(const char* aclName) {
    return implementationOf(getDatastore())->listACLData(aclName);
}
