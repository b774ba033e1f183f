#include "TQPrivilegeGroupKYT.h"

#include "PPrivilegeOwnerKYT.h"
#include "TQAuthorizationMgmtKYT.h"

TQPrivilegeGroupKYT::TQPrivilegeGroupKYT()
    : _code(-1),
      _privileges(new TQSequentialCollection()),
      _retrieved(0) {}

TQPrivilegeGroupKYT::TQPrivilegeGroupKYT(tqDatastore* ds) : TQPrivilegeGroupKYT() { setDatastore(ds); }

TQPrivilegeGroupKYT::TQPrivilegeGroupKYT(const TQPrivilegeGroupKYT& other)
    : tqPrivilegeGroup(other),
      _code(other._code),
      _oldName(other._oldName),
      _privileges(new TQSequentialCollection()),
      _retrieved(other._retrieved) {
    pacl::copyElements<TQPrivilegeKYT>(other._privileges, _privileges);
}

TQPrivilegeGroupKYT::~TQPrivilegeGroupKYT() {
    pacl::destroy<TQPrivilegeKYT>(_privileges);
}

void TQPrivilegeGroupKYT::setName(const char* name) {
    _oldName = getName();
    tqPrivilegeGroup::setName(name);
}

tqCollection* TQPrivilegeGroupKYT::listPrivileges() {
    const TQString name = getName();
    return pacl::listCached(
        getDatastore(), _privileges, _retrieved,
        [&](TQAuthorizationMgmtKYT* a) { return a->listPrivInGroup(name); }, "TQPrivilegeGroupKYT::listPrivileges");
}

TQString* TQPrivilegeGroupKYT::listPrivilegeNames(long& count) { return pacl::namesOf(listPrivileges(), count); }

void TQPrivilegeGroupKYT::addPrivilege(tqPrivilege* privilege) {
    pacl::addPrivilegeTo(_privileges, privilege, 3766, "TQPrivilegeGroupKYT::addPrivilege");
}

void TQPrivilegeGroupKYT::removePrivilege(const char* name) {
    const TQString wanted(name != nullptr ? name : "");
    pacl::removePrivilegeFrom(
        _privileges, [&](TQPrivilegeKYT* p) { return p->getName() == wanted; }, wanted,
        "TQPrivilegeGroupKYT::removePrivilege");
}

void TQPrivilegeGroupKYT::removePrivilege(long code) {
    pacl::removePrivilegeFrom(
        _privileges, [&](TQPrivilegeKYT* p) { return p->getID() == code; }, TQString(code),
        "TQPrivilegeGroupKYT::removePrivilege");
}

void TQPrivilegeGroupKYT::clearCache() {
    pacl::clear<TQPrivilegeKYT>(_privileges);
    _retrieved = 0;
}

void TQPrivilegeGroupKYT::setID(long code) { _code = code; }
long TQPrivilegeGroupKYT::getID() { return _code; }
TQString TQPrivilegeGroupKYT::getOldName() { return _oldName; }
int TQPrivilegeGroupKYT::isNameChanged() { return getName() != _oldName ? 1 : 0; }
void TQPrivilegeGroupKYT::setRetrieved(int retrieved) { _retrieved = retrieved; }
int TQPrivilegeGroupKYT::isRetrieved() { return _retrieved; }

void TQPrivilegeGroupKYT::setPrivileges(tqCollection* privileges) {
    pacl::clear<TQPrivilegeKYT>(_privileges);
    pacl::forEach<TQPrivilegeKYT>(privileges, [&](TQPrivilegeKYT* p) {
        if (p != nullptr) addPrivilege(p);
    });
}

tqCollection* TQPrivilegeGroupKYT::getPrivileges() { return _privileges; }
