// The privilege codes that the item-type read filters by: the definition
// cache's reader asks access control for them through the lister
// registered here, since the authorization management lives above it.
#include "PGetItemTypeImpKYT.h"
#include "TQAny.h"
#include "TQAuthorizationMgmtKYT.h"
#include "TQPrivilegeKYT.h"
#include "tqCollection.h"
#include "tqIterator.h"

namespace {

std::vector<std::pair<TQString, long>> privilegeCodes(tqDatastore* ds) {
    std::vector<std::pair<TQString, long>> codes;
    TQAuthorizationMgmtKYT authorization(ds);
    tqCollection* privileges = authorization.listPrivileges();
    if (privileges == nullptr) return codes;
    tqIterator* it = privileges->createIterator();
    while (it->more()) {
        auto* privilege = static_cast<TQPrivilegeKYT*>(it->next()->value());
        codes.emplace_back(privilege->getName(), privilege->getID());
        delete privilege;
    }
    delete it;
    delete privileges;
    return codes;
}

[[maybe_unused]] const bool registered = (PGetItemTypeImpKYT::registerPrivilegeLister(privilegeCodes), true);

}  // namespace
