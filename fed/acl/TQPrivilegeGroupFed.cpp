#include "TQPrivilegeGroupFed.h"

#include <memory>
#include <vector>

#include "PClsEnvFed.h"
#include "PCollectionOwnerFed.h"
#include "PPrivilegeListFed.h"
#include "PNamedDefFed.h"
#include "PThrow.h"
#include "TQACLMgmtFed.h"
#include "TQAny.h"
#include "TQException.h"
#include "TQPrivilegeFed.h"
#include "TQSequentialCollection.h"
#include "tqDatastore.h"
#include "tqIterator.h"

TQPrivilegeGroupFed::TQPrivilegeGroupFed() : _privileges(new TQSequentialCollection()) {
    fedStartNamed(*this);
}

TQPrivilegeGroupFed::TQPrivilegeGroupFed(tqDatastore* datastore) : TQPrivilegeGroupFed() { setDatastore(datastore); }

TQPrivilegeGroupFed::TQPrivilegeGroupFed(const TQPrivilegeGroupFed& other) : TQPrivilegeGroupFed() {
    fedCopyNamed(*this, other);
    _id = other._id;
    _retrieved = other._retrieved;
    fedCopyAll<TQPrivilegeFed>(_privileges, other._privileges);
}

TQPrivilegeGroupFed::~TQPrivilegeGroupFed() {
    _freePrivileges();
    delete _privileges;
}

void TQPrivilegeGroupFed::_freePrivileges() {
    fedDeleteElements<TQPrivilegeFed>(_privileges);
}

tqCollection* TQPrivilegeGroupFed::listPrivileges() {
    static constexpr const char* FUNCTION = "TQPrivilegeGroupFed::listPrivileges";
    // Without a datastore there is no switch to read, as the other server
    // operations of the class say.
    const long caching = fedCachingOption(getDatastore(), FUNCTION);
    if (_aclMgmt == nullptr) _aclMgmt = TQACLMgmtFed::of(getDatastore());
    if (caching == 0) return _aclMgmt->listPrivInGroup(getName());
    return fedCachedList<TQPrivilegeFed>(_privileges, _retrieved, [&] { return _aclMgmt->listPrivInGroup(getName()); });
}

TQString* TQPrivilegeGroupFed::listPrivilegeNames(long& count) {
    count = 0;
    return pprivfed::namesOf(listPrivileges(), count);
}

void TQPrivilegeGroupFed::addPrivilege(tqPrivilege* privilege) {
    pprivfed::add(_privileges, privilege, 2566, "TQPrivilegeGroupFed::addPrivilege");
}

void TQPrivilegeGroupFed::removePrivilege(const char* name) {
    pprivfed::remove(_privileges, name, "TQPrivilegeGroupFed::removePrivilege");
}

void TQPrivilegeGroupFed::removePrivilege(long code) {
    pprivfed::remove(_privileges, code, "TQPrivilegeGroupFed::removePrivilege");
}

void TQPrivilegeGroupFed::clearCache() {
    _freePrivileges();
    _retrieved = 0;
}

long TQPrivilegeGroupFed::getID() { return _id; }
void TQPrivilegeGroupFed::setID(long id) { _id = static_cast<int32_t>(id); }
void TQPrivilegeGroupFed::setRetrieved(int retrieved) { _retrieved = retrieved; }
tqCollection* TQPrivilegeGroupFed::getPrivileges() { return _privileges; }

void TQPrivilegeGroupFed::setPrivileges(tqCollection* privileges) {
    _freePrivileges();
    if (privileges == nullptr) return;
    fedForEach<TQPrivilegeFed>(privileges, [&](TQPrivilegeFed* privilege) { addPrivilege(privilege); });
}
