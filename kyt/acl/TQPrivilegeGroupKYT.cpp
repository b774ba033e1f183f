#include "TQPrivilegeGroupKYT.h"

#include "PPrivilegeOwnerKYT.h"
#include "TQAuthorizationMgmtKYT.h"

TQPrivilegeGroupKYT::TQPrivilegeGroupKYT() = default;

TQPrivilegeGroupKYT::TQPrivilegeGroupKYT(tqDatastore* ds) : TQPrivilegeGroupKYT() { setDatastore(ds); }

TQPrivilegeGroupKYT::TQPrivilegeGroupKYT(const TQPrivilegeGroupKYT& other) = default;

TQPrivilegeGroupKYT::~TQPrivilegeGroupKYT() = default;

tqCollection* TQPrivilegeGroupKYT::listPrivileges() {
    const TQString name = getName();
    return pacl::listCached(
        getDatastore(), _privileges, _retrieved,
        [&](TQAuthorizationMgmtKYT* a) { return a->listPrivInGroup(name); }, "TQPrivilegeGroupKYT::listPrivileges");
}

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

int TQPrivilegeGroupKYT::isNameChanged() { return getName() != _oldName ? 1 : 0; }
