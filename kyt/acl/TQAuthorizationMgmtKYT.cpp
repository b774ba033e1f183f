#include "TQAuthorizationMgmtKYT.h"

#include "PThrow.h"
#include "tqDatastore.h"

TQAuthorizationMgmtKYT::TQAuthorizationMgmtKYT(tqDatastore* ds) {
    if (ds == nullptr || ds->isConnected() == 0)
        vloRaiseCore<TQDatastoreError>(310, "TQAuthorizationMgmtKYT::TQAuthorizationMgmtKYT", __FILE__, __LINE__, "");
    setDatastore(ds);
}

TQAuthorizationMgmtKYT::~TQAuthorizationMgmtKYT() = default;
