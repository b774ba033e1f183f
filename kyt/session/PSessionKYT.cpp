/*
 * Reaches sessions and datastores through an installed table of functions, and picks the
 * transaction manager a caller works with. A manager bound to the current callback thread goes
 * before the session's own.
 */
#include "PSessionKYT.h"

#include "PCallbackThreadKYT.h"
#include "PLogHolderKYT.h"
#include "PLogManagerKYT.h"
#include "PMethodFrameKYT.h"

namespace {
// The session and datastore entries are called untested, so the table must be installed before
// either is used; the other two may be absent.
PFacadeLookupKYT facadeLookup{};
}

void installFacadeLookupKYT(const PFacadeLookupKYT& lookup) noexcept { facadeLookup = lookup; }

PSessionKYT& sessionOfKYT(TQDatastoreKYT& datastore) noexcept { return facadeLookup.session(datastore); }

TQDatastoreKYT* datastoreKYTOf(tqDatastore* datastore) noexcept {
    return datastore != nullptr ? facadeLookup.datastore(datastore) : nullptr;
}

// Without an installed entry the answer is false, and kytDatastore then falls back to the type
// name.
bool isOwnClassKYT(tqDatastore* datastore) noexcept {
    return datastore != nullptr && facadeLookup.ownClass != nullptr && facadeLookup.ownClass(datastore);
}

const TQAny* cachingOptionKYT(tqDatastore* datastore) noexcept {
    return datastore != nullptr && facadeLookup.cachingOption != nullptr ? facadeLookup.cachingOption(datastore)
                                                                         : nullptr;
}

PTxManagerKYT* PSessionKYT::txManager() {
    return inMethodFrameKYT(_log, "TQDatastoreKYT::getTxManagerKYT()", [&] {
        PTxManagerKYT* manager = PCallbackThreadKYT::getTxManagerForCurrentThread(_datastore);
        if (manager != nullptr) return manager;
        // Made at first need and kept; a callback thread's manager is returned without being
        // stored here.
        if (_txManager == nullptr) _txManager = _makeTxManager(_datastore);
        return _txManager;
    });
}

// Makes no manager and opens no trace frame, unlike txManager, so the result is null when neither
// manager exists.
PTxManagerKYT* PSessionKYT::txManagerForLog() const {
    PTxManagerKYT* manager = PCallbackThreadKYT::getTxManagerForCurrentThread(_datastore);
    return manager != nullptr ? manager : _txManager;
}
