#include "TQPrivilegeSetKYT.h"

#include "PPrivilegeOwnerKYT.h"
#include "TQAdminDomainDefKYT.h"
#include "TQAuthorizationMgmtKYT.h"
#include "tqPrivilegeGroup.h"

TQPrivilegeSetKYT::TQPrivilegeSetKYT() : _domains(new TQSequentialCollection()) {}

TQPrivilegeSetKYT::TQPrivilegeSetKYT(tqDatastore* ds) : TQPrivilegeSetKYT() { setDatastore(ds); }

TQPrivilegeSetKYT::TQPrivilegeSetKYT(const TQPrivilegeSetKYT& other)
    : PPrivilegeHolderKYT<tqPrivilegeSet>(other), _domains(new TQSequentialCollection()) {
    pacl::copyElements<TQAdminDomainDefKYT>(other._domains, _domains);
}

TQPrivilegeSetKYT::~TQPrivilegeSetKYT() { pacl::destroy<TQAdminDomainDefKYT>(_domains); }

tqCollection* TQPrivilegeSetKYT::listPrivileges() {
    return _listHeld(&TQAuthorizationMgmtKYT::listPrivInSet, "TQPrivilegeSetKYT::listPrivileges");
}
void TQPrivilegeSetKYT::addPrivilege(tqPrivilege* p) { _addHeld(p, 3764, "TQPrivilegeSetKYT::addPrivilege"); }
void TQPrivilegeSetKYT::removePrivilege(const char* name) { _removeNamed(name, "TQPrivilegeSetKYT::removePrivilege"); }
void TQPrivilegeSetKYT::removePrivilege(long code) { _removeCoded(code, "TQPrivilegeSetKYT::removePrivilege"); }

void TQPrivilegeSetKYT::addPrivilegeGroup(tqPrivilegeGroup* group) {
    if (group == nullptr) return;
    tqCollection* listed = group->listPrivileges();
    pacl::forEach<TQPrivilegeKYT>(listed, [&](TQPrivilegeKYT* p) {
        if (p == nullptr) return;
        bool held = false;
        const TQString name = p->getName();
        pacl::forEach<TQPrivilegeKYT>(_privileges, [&](TQPrivilegeKYT* h) {
            if (h != nullptr && ((p->getID() != -1 && h->getID() == p->getID()) || h->getName() == name)) held = true;
        });
        // What is not taken over is the listing's copy: free it.
        if (held) delete p;
        else addPrivilege(p);
    });
    delete listed;
}

int TQPrivilegeSetKYT::isNameChanged() { return 1; }

void TQPrivilegeSetKYT::setAdminDomains(tqCollection* domains) {
    pacl::clear<TQAdminDomainDefKYT>(_domains);
    pacl::forEach<TQAdminDomainDefKYT>(domains, [&](TQAdminDomainDefKYT* d) {
        if (d != nullptr) _domains->addElement(TQAny(static_cast<void*>(d)));
    });
}

tqCollection* TQPrivilegeSetKYT::getAdminDomains() { return _domains; }
