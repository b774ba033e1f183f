#include "PPrivilegeListKYT.h"

#include <vector>

#include "PDatastoreOption.h"
#include "PThrow.h"
#include "TQAuthorizationMgmtKYT.h"
#include "TQDatastoreAdminKYT.h"
#include "TQDatastoreDefKYT.h"
#include "TQPrivilegeKYT.h"
#include "tqDatastore.h"

namespace pacl {

void removeElement(tqCollection* list, const void* element) {
    if (list == nullptr) return;
    std::vector<void*> kept;
    bool removed = false;
    forEach<void>(list, [&](void* p) {
        if (!removed && p == element) removed = true;
        else kept.push_back(p);
    });
    list->removeAllElements();
    for (void* p : kept) list->addElement(TQAny(p));
}

long cachingOption(tqDatastore* ds, const PThrowSite& site) {
    // An object made without a datastore has no session to read it from.
    if (ds == nullptr) vloRaiseCore<TQDatastoreError>(310, site, "");
    TQAny value;
    ds->getOption(kOptionDefinitionCaching, value);
    const long option = static_cast<long>(value);
    if (option != 0 && option != 1) throwUsageError(313, site, "");
    return option;
}

TQAuthorizationMgmtKYT* authorizationOf(tqDatastore* ds) {
    // The session's: a disconnect frees it and a new connect makes another,
    // so it is never kept.
    if (ds == nullptr || ds->isConnected() == 0)
        vloRaiseCore<TQDatastoreError>(310, "PPrivilegeListKYT::authorizationOf", "");
    auto* def = static_cast<TQDatastoreDefKYT*>(ds->datastoreDef());
    return static_cast<TQAuthorizationMgmtKYT*>(def->datastoreAdmin()->authorizationMgmt());
}

tqCollection* copyPrivileges(tqCollection* list) {
    if (list == nullptr || list->cardinality() == 0) return nullptr;
    auto* copies = new TQSequentialCollection();
    copyElements<TQPrivilegeKYT>(list, copies);
    return copies;
}

}  // namespace pacl
