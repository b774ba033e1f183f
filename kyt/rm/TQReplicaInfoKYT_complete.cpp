#include "TQRMInfoKYT.h"
#include "TQReplicaInfoKYT.h"

// A record that names no resource manager or collection, or a set that has
// no datastore to look them up in, is filed as it is.
void TQReplicaInfoKYT::_completeRMInfo(TQRMInfoKYT* rm) {
    if (rm->getRMCode() == -1 || rm->getCollectionId() == -1) return;
    if (_ds == nullptr) return;
}
