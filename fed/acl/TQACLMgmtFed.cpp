#include "TQACLMgmtFed.h"

#include "PACLMgmtImpFed.h"
#include "TQAny.h"
#include "TQDatastoreAdminFed.h"
#include "TQSequentialCollection.h"
#include "tqDatastore.h"
#include "tqDatastoreDef.h"

TQACLMgmtFed::TQACLMgmtFed(tqDatastore* datastore) { setDatastore(datastore); }

TQACLMgmtFed::~TQACLMgmtFed() { delete _impl; }

TQACLMgmtFed* TQACLMgmtFed::of(tqDatastore* datastore) {
    return static_cast<TQDatastoreAdminFed*>(datastore->datastoreDef()->datastoreAdmin())->aclManagement();
}

tqCollection* TQACLMgmtFed::listPrivInGroup(const char* groupName) {
    if (_impl == nullptr) _impl = new PACLMgmtImpFed(getDatastore());
    const long code = static_cast<long>(_impl->listOrRetrievePrivilegeGroups(groupName, 9, -1));
    if (code == -1) return new TQSequentialCollection();
    return _impl->listPrivInGroup(code);
}
