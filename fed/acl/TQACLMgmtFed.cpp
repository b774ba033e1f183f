#include "TQACLMgmtFed.h"

#include <memory>

#include "PACLMgmtImpFed.h"
#include "TQAny.h"
#include "TQException.h"
#include "TQDatastoreAdminFed.h"
#include "TQAccessControlListFed.h"
#include "TQPrivilegeSetFed.h"
#include "TQSequentialCollection.h"
#include "tqDatastore.h"
#include "tqDatastoreDef.h"

TQACLMgmtFed::TQACLMgmtFed(tqDatastore* datastore) { setDatastore(datastore); }

TQACLMgmtFed::~TQACLMgmtFed() { delete _impl; }

TQACLMgmtFed* TQACLMgmtFed::of(tqDatastore* datastore) {
    return static_cast<TQDatastoreAdminFed*>(datastore->datastoreDef()->datastoreAdmin())->aclManagement();
}

PACLMgmtImpFed* TQACLMgmtFed::_imp() {
    if (_impl == nullptr) _impl = new PACLMgmtImpFed(getDatastore());
    return _impl;
}

tqCollection* TQACLMgmtFed::listPrivInGroup(const char* groupName) { return _imp()->listPrivInGroup(groupName); }

tqCollection* TQACLMgmtFed::listPrivInSet(const char* setName) { return _imp()->listPrivInSet(setName); }

tqPrivilegeSet* TQACLMgmtFed::retrievePrivilegeSet(const char* name) { return _imp()->retrievePrivilegeSet(name); }

tqPrivilegeSet* TQACLMgmtFed::retrievePrivilegeSet(long code) { return _imp()->retrievePrivilegeSet(code); }

tqCollection* TQACLMgmtFed::listACLData(const char* aclName) { return _imp()->listACLData(aclName); }

tqAccessControlList* TQACLMgmtFed::retrieveAccessControlList(const char* name) {
    try {
        return _imp()->retrieveACL(name);
    } catch (TQUsageError& e) {
        // No keyword of that name: the server has no such ACL.
        if (e.errorId() != 3859) throw;
        return nullptr;
    }
}
