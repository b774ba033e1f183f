#include "TQACLMgmtFed.h"

#include <memory>

#include "PACLMgmtImpFed.h"
#include "TQAny.h"
#include "TQDatastoreAdminFed.h"
#include "TQPrivilegeSetFed.h"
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

tqCollection* TQACLMgmtFed::listPrivInSet(const char* setName) {
    if (_impl == nullptr) _impl = new PACLMgmtImpFed(getDatastore());
    const long code = static_cast<long>(_impl->listOrRetrievePrivilegeSets(setName, 9, -1, 0));
    if (code == -1) return new TQSequentialCollection();
    return _impl->listPrivInSet(code);
}

tqPrivilegeSet* TQACLMgmtFed::retrievePrivilegeSet(const char* name) {
    if (_impl == nullptr) _impl = new PACLMgmtImpFed(getDatastore());
    std::unique_ptr<TQPrivilegeSetFed> set(
        static_cast<TQPrivilegeSetFed*>(_impl->listOrRetrievePrivilegeSets(name, 6, -1, -1).value()));
    if (set == nullptr) return nullptr;
    std::unique_ptr<tqCollection> privileges(_impl->listPrivInSet(set->getID()));
    set->setPrivileges(privileges.get());
    set->setRetrieved(1);
    return set.release();
}

tqPrivilegeSet* TQACLMgmtFed::retrievePrivilegeSet(long code) {
    if (_impl == nullptr) _impl = new PACLMgmtImpFed(getDatastore());
    std::unique_ptr<TQPrivilegeSetFed> set(
        static_cast<TQPrivilegeSetFed*>(_impl->listOrRetrievePrivilegeSets("", 7, code, -1).value()));
    if (set == nullptr) return nullptr;
    std::unique_ptr<tqCollection> privileges(_impl->listPrivInSet(set->getID()));
    set->setPrivileges(privileges.get());
    set->setRetrieved(1);
    return set.release();
}
