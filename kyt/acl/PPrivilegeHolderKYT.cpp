/*
 * Keeps the state that privilege sets and groups share and leaves the list work to the pacl
 * helpers. The holder owns its collection and the privileges in it: copying duplicates them, and
 * clearing or destroying the holder deletes them. Fetching goes through _listHeld, which hands the
 * list and its retrieved flag to the helper together, so the two have to change in step.
 */
#include "PPrivilegeHolderKYT.h"

#include "PPrivilegeOwnerKYT.h"
#include "TQAuthorizationMgmtKYT.h"

// A code of -1 means not yet known; lookUpCode then asks the server for it by name.
template <class Base>
PPrivilegeHolderKYT<Base>::PPrivilegeHolderKYT()
    : _code(-1),
      _privileges(new TQSequentialCollection()),
      _retrieved(0) {}

template <class Base>
PPrivilegeHolderKYT<Base>::PPrivilegeHolderKYT(const PPrivilegeHolderKYT& other)
    : Base(other),
      _code(other._code),
      _oldName(other._oldName),
      _privileges(new TQSequentialCollection()),
      _retrieved(other._retrieved) {
    pacl::copyElements<TQPrivilegeKYT>(other._privileges, _privileges);
}

template <class Base>
PPrivilegeHolderKYT<Base>::~PPrivilegeHolderKYT() {
    pacl::destroy<TQPrivilegeKYT>(_privileges);
}

template <class Base>
void PPrivilegeHolderKYT<Base>::setName(const char* name) {
    // Read before the base overwrites it; renaming A to B to C leaves B here, not A.
    _oldName = this->getName();
    Base::setName(name);
}

template <class Base>
TQString* PPrivilegeHolderKYT<Base>::listPrivilegeNames(long& count) {
    return pacl::namesOf(this->listPrivileges(), count);
}

template <class Base>
void PPrivilegeHolderKYT<Base>::clearCache() {
    pacl::clear<TQPrivilegeKYT>(_privileges);
    _retrieved = 0;
}

template <class Base>
void PPrivilegeHolderKYT<Base>::setID(long code) { _code = code; }
template <class Base>
long PPrivilegeHolderKYT<Base>::getID() { return _code; }
template <class Base>
TQString PPrivilegeHolderKYT<Base>::getOldName() { return _oldName; }
template <class Base>
void PPrivilegeHolderKYT<Base>::setRetrieved(int retrieved) { _retrieved = retrieved; }
template <class Base>
int PPrivilegeHolderKYT<Base>::isRetrieved() { return _retrieved; }

template <class Base>
void PPrivilegeHolderKYT<Base>::setPrivileges(tqCollection* privileges) {
    // The old privileges are deleted before the argument is read, so passing the holder's own
    // getPrivileges() would leave it empty, as null does.
    pacl::clear<TQPrivilegeKYT>(_privileges);
    pacl::forEach<TQPrivilegeKYT>(privileges, [&](TQPrivilegeKYT* p) {
        if (p != nullptr) this->addPrivilege(p);
    });
}

// This is the live list, not a copy: what a caller adds directly bypasses addPrivilege and is
// deleted with the holder.
template <class Base>
tqCollection* PPrivilegeHolderKYT<Base>::getPrivileges() { return _privileges; }

template <class Base>
tqCollection* PPrivilegeHolderKYT<Base>::_listHeld(tqCollection* (TQAuthorizationMgmtKYT::*ask)(const char*),
                                                   const PThrowSite& site) {
    const TQString name = this->getName();
    return pacl::listCached(
        this->getDatastore(), _privileges, _retrieved, [&](TQAuthorizationMgmtKYT* a) { return (a->*ask)(name); },
        site);
}

template <class Base>
void PPrivilegeHolderKYT<Base>::_addHeld(tqPrivilege* privilege, int duplicate, const PThrowSite& site) {
    pacl::addPrivilegeTo(_privileges, privilege, duplicate, site);
}

template <class Base>
void PPrivilegeHolderKYT<Base>::_removeNamed(const char* name, const PThrowSite& site) {
    // A null name is looked up as the empty string, and names are compared untrimmed.
    const TQString wanted(name != nullptr ? name : "");
    pacl::removePrivilegeFrom(
        _privileges, [&](TQPrivilegeKYT* p) { return p->getName() == wanted; }, wanted, site);
}

template <class Base>
void PPrivilegeHolderKYT<Base>::_removeCoded(long code, const PThrowSite& site) {
    pacl::removePrivilegeFrom(
        _privileges, [&](TQPrivilegeKYT* p) { return p->getID() == code; }, TQString(code), site);
}

// Exported through the declarations in the header.
template class PPrivilegeHolderKYT<tqPrivilegeGroup>;
// A further Base needs its own instantiation here, since the header holds no bodies.
template class PPrivilegeHolderKYT<tqPrivilegeSet>;
