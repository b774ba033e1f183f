/*
 * Manages access-control lists, privileges, privilege groups and privilege sets for one datastore,
 * and checks whether its user holds a privilege on given lists. Server work goes through the
 * implementation object that _impl hands out. Around it lie caches of objects, of names, of
 * keyword codes and of the compiled ACL, which are used while isCached is not 0. The add, del and
 * update methods go to the server first and touch the caches afterwards, so a failed call leaves
 * these as they were. Cached listings answer copies, but getPrivilege and its siblings lend the
 * cached object itself. Loading the module registers a maker for this class.
 */
#include "PAdminManagersKYT.h"
#include "TQAuthorizationMgmtKYT.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>

#include "PACLMgmtImpKYT.h"
#include "PClsEnvKYT.h"
#include "PConnectHandleKYT.h"
#include "PKeyCollection.h"
#include "PPrivilegeListKYT.h"
#include "PRaiseKYT.h"
#include "PSessionKYT.h"
#include "PThrow.h"
#include "PVector.h"
#include "TQACLData.h"
#include "TQAccessControlListKYT.h"
#include "TQDatastoreAdminKYT.h"
#include "TQDatastoreDefKYT.h"
#include "TQHandle.h"
#include "TQNLSKeywordDefKYT.h"
#include "TQPrivilegeGroupKYT.h"
#include "TQPrivilegeKYT.h"
#include "TQPrivilegeSetKYT.h"
#include "TQSequentialCollection.h"
#include "tqDatastore.h"

namespace {

// Lets a null name from the caller count as an empty one, since TQString, strcmp and the message
// texts here are all given the result.
const char* orEmpty(const char* text) { return text != nullptr ? text : ""; }

TQString trimmed(const char* text) {
    TQString t(orEmpty(text));
    t.strip();
    return t;
}

std::string key(const TQString& text) { return std::string(static_cast<const char*>(text)); }

// add, del and update hand every failure on as the base class with their
// own location: a caller catching a derived class does not see it.
void asBase(const char* function, const std::function<void()>& body) {
    try {
        body();
    } catch (TQException& e) {
        // Copying through the base reference drops the derived part of the exception; a plain
        // `throw;` would keep it. Exceptions that are not a TQException pass through unchanged.
        TQException copy(e);
        vloPrepareThrow(copy, PThrowSite{function});
        throw copy;
    }
}

// Read operations whose failures read as one fixed usage error.
template <class R>
R guardedRead(int message, const char* function, const std::function<R()>& body) {
    // Nothing is returned after the catch, so vloRaiseKYT has to throw. The body runs inside the
    // try as a whole: a failure to make the implementation object reads as the same usage error as
    // a failed query.
    try {
        return body();
    } catch (TQException& e) {
        // What failed underneath travels as the insert, so that a failed
        // look-up (a missing procedure, say) is not lost behind the usage error.
        vloRaiseKYT<TQUsageError>(static_cast<unsigned long>(message), function, nullptr, insertsKYT({TQString(e.text(0))}));
    }
}

// Flag 0 takes every name, flag 1 those that do not begin with "$KYT", and any other flag those
// that do. So "$KYTX" is dropped for 1 and kept for 2, while "$KY" is too short to count as a
// system name. The comparison is case-sensitive.
bool selected(const TQString& name, int flag) {
    if (flag == 0) return true;
    const bool system = name.length() >= 4 && std::strncmp(static_cast<const char*>(name), "$KYT", 4) == 0;
    return flag == 1 ? !system : system;
}

template <class T>
TQString nameOf(void* element) {
    return static_cast<T*>(element)->getName();
}

void dropNameFrom(std::vector<TQString>& names, const TQString& name) {
    for (auto it = names.begin(); it != names.end(); ++it)
        if (*it == name) {
            names.erase(it);
            return;
        }
}

bool holdsName(const std::vector<TQString>& names, const TQString& name) {
    for (auto& n : names)
        if (n == name) return true;
    return false;
}

// Returns the held pointer, not a copy; it is valid as long as the entry stays in the vector.
// Items are used without a null test, so null must never be put into a cache.
template <class T>
T* findNamed(std::vector<T*>& items, const TQString& name) {
    for (T* t : items)
        if (t->getName() == name) return t;
    return nullptr;
}

// Keeps a filled object cache and name cache in step after a delete.
template <class T>
void forget(std::vector<T*>& items, std::vector<TQString>& names, const TQString& name, long code) {
    // Name or code is enough, because an object deleted by name may carry code -1, which finds
    // nothing. The first entry that fits either goes. A cache that is not filled has no entries,
    // so no test of its flag is needed.
    for (auto it = items.begin(); it != items.end(); ++it)
        if ((*it)->getName() == name || (*it)->getID() == code) {
            delete *it;
            items.erase(it);
            break;
        }
    dropNameFrom(names, name);
}

// ... and after an update: the object of the old code is replaced by a copy
// at the end, a changed name replaces the old one at the end.
template <class T>
void replace(std::vector<T*>& items, int filled, T* object, long oldCode) {
    // With codes 1001, 1002 and 1003 held, an update of 1001 leaves 1002, 1003 and then the new
    // copy. A code that is not held adds nothing. The loop must end after the change, since erase
    // and push_back invalidate the iterator.
    if (filled == 0) return;
    for (auto it = items.begin(); it != items.end(); ++it)
        if ((*it)->getID() == oldCode) {
            delete *it;
            items.erase(it);
            items.push_back(new T(*object));
            return;
        }
}

void rename(std::vector<TQString>& names, int filled, int changed, const TQString& oldName, const TQString& name) {
    // An old name that is not in the list changes nothing, so the new one is not added either.
    // Renaming A to D in A, B, C gives B, C, D.
    if (filled == 0 || changed == 0 || !holdsName(names, oldName)) return;
    dropNameFrom(names, oldName);
    names.push_back(name);
}

TQString* newNames(const std::vector<TQString>& names, long& count) {
    // No names still gives an array, of length zero and not null, which the caller frees with
    // delete[] like any other.
    count = static_cast<long>(names.size());
    auto* out = new TQString[names.size()];
    for (size_t i = 0; i < names.size(); ++i) out[i] = names[i];
    return out;
}

}  // namespace

template <class T>
void TQAuthorizationMgmtKYT::ObjectCache<T>::clear() {
    // The vector holds plain pointers, so the objects are deleted by hand. `filled` is kept apart
    // from the vector because a listing that came back empty also counts as filled; only 0 makes
    // the next listing ask the server.
    while (!items.empty()) {
        delete items.back();
        items.pop_back();
    }
    filled = 0;
}

TQAuthorizationMgmtKYT::TQAuthorizationMgmtKYT(tqDatastore* ds)
    : _trace(1),
      _compiledACL(nullptr),
      _compiledACLLoaded(0),
      _imp(nullptr),
      _aclCodesLoaded(0),
      _privilegeCodesLoaded(0) {
    // The datastore is set before the check, and the pointers are null by then, so nothing is left
    // behind when the constructor throws. A null or disconnected datastore is TQDatastoreError
    // 310.
    setDatastore(ds);
    if (ds == nullptr || ds->isConnected() == 0)
        vloRaiseCore<TQDatastoreError>(310, "TQAuthorizationMgmtKYT::TQAuthorizationMgmtKYT", "");
}

// Made at first use: the facade hands the object out before any server
// work is asked of it.
// A new logon gets a new one: the implementation keeps the connect handle
// it was made with.
PACLMgmtImpKYT* TQAuthorizationMgmtKYT::_impl() {
    // The logon is compared at every call, and a changed one deletes the implementation object.
    // Callers should therefore take the pointer from here each time and not keep it across calls.
    const std::string logon = _logon();
    if (_imp != nullptr && logon != _impLogon) {
        delete _imp;
        _imp = nullptr;
    }
    if (_imp == nullptr) {
        _imp = new PACLMgmtImpKYT(getDatastore());
        _impLogon = logon;
    }
    return _imp;
}

std::string TQAuthorizationMgmtKYT::_logon() {
    auto* ds = datastoreKYTOf(getDatastore());
    // No datastore, connection or logon gives the empty string, which differs from every string
    // built below, as those contain a slash.
    if (ds == nullptr || baseOfKYT(ds)->isConnected() == 0 || baseOfKYT(ds)->connection() == nullptr) return std::string();
    auto* handle = static_cast<PConnectHandleKYT*>(baseOfKYT(ds)->connection()->handle());
    const char* token = handle != nullptr ? handle->getUserToken() : nullptr;
    // The address of the handle alone would not do: a new handle can lie where a freed one was.
    // The user token next to it tells the two logons apart.
    return std::to_string(reinterpret_cast<uintptr_t>(handle)) + "/" + (token != nullptr ? token : "");
}

TQAuthorizationMgmtKYT::~TQAuthorizationMgmtKYT() {
    // The name lists and code maps free themselves; the object caches and the compiled ACL hold
    // plain pointers and have to be emptied here.
    delete _imp;
    _acls.clear();
    _privileges.clear();
    _sets.clear();
    _groups.clear();
    _dropCompiledACL();
}

// The option is read from the datastore at each call and not remembered, so a change of it takes
// effect with the next operation.
int TQAuthorizationMgmtKYT::isCached() {
    return static_cast<int>(pacl::cachingOption(getDatastore(), "TQAuthorizationMgmtKYT::isCached"));
}

// ---------------------------------------------------------------- create and get

tqPrivilegeSet* TQAuthorizationMgmtKYT::createPrivilegeSet() { return new TQPrivilegeSetKYT(getDatastore()); }
// Like the other create methods, this makes a new object for the datastore, sends nothing to the
// server and enters nothing in a cache. The caller owns the result.
tqPrivilege* TQAuthorizationMgmtKYT::createPrivilege() { return new TQPrivilegeKYT(getDatastore()); }
tqPrivilegeGroup* TQAuthorizationMgmtKYT::createPrivilegeGroup() { return new TQPrivilegeGroupKYT(getDatastore()); }
tqAccessControlList* TQAuthorizationMgmtKYT::createAccessControlList() {
    return new TQAccessControlListKYT(getDatastore());
}

// Looks in the cache alone and never asks the server: null also means that no listing has filled
// the cache yet. The object remains the cache's, and clearCache or a del or update of that entry
// frees it, so the caller must not delete it or keep it for long.
tqAccessControlList* TQAuthorizationMgmtKYT::getAccessControlList(const char* name) {
    return findNamed(_acls.items, TQString(orEmpty(name)));
}
tqPrivilege* TQAuthorizationMgmtKYT::getPrivilege(const char* name) {
    return findNamed(_privileges.items, TQString(orEmpty(name)));
}
tqPrivilegeGroup* TQAuthorizationMgmtKYT::getPrivilegeGroup(const char* name) {
    return findNamed(_groups.items, TQString(orEmpty(name)));
}
tqPrivilegeSet* TQAuthorizationMgmtKYT::getPrivilegeSet(const char* name) {
    return findNamed(_sets.items, TQString(orEmpty(name)));
}

// ---------------------------------------------------------------- add

void TQAuthorizationMgmtKYT::add(tqAccessControlList* x) {
    asBase("TQAuthorizationMgmtKYT::add", [&] {
        auto* acl = static_cast<TQAccessControlListKYT*>(x);
        // With the code put to -1 first, a failed add leaves an object that update refuses with
        // 3785, instead of one that still shows an earlier code.
        acl->setID(-1);
        const long code = _impl()->addACL(acl);
        acl->setID(code);
        // When neither cache is filled there is nothing to keep in step; the next listing brings
        // the new entry with it.
        if (isCached() == 0 || (_acls.filled == 0 && _aclNames.filled == 0)) return;
        const TQString name = acl->getName();
        if (_acls.filled != 0 && findNamed(_acls.items, name) == nullptr) {
            // The cached object is read back from the server by its new code instead of being
            // copied from the caller's. If nothing comes back, the object cache goes without it,
            // but the name is still entered below.
            std::unique_ptr<TQAccessControlListKYT> back(_impl()->retrieveACL(code));
            if (back) _acls.items.push_back(back.release());
        }
        if (_aclNames.filled != 0 && !holdsName(_aclNames.names, name)) _aclNames.names.push_back(name);
    });
}

void TQAuthorizationMgmtKYT::add(tqPrivilegeGroup* x) {
    asBase("TQAuthorizationMgmtKYT::add", [&] {
        auto* group = static_cast<TQPrivilegeGroupKYT*>(x);
        // Unlike the variant for access-control lists, this one leaves the code alone until the
        // server has answered, so after a failure the object still has its former code.
        group->setID(_impl()->addPrivilegeGroup(group));
        if (isCached() == 0) return;
        const TQString name = group->getName();
        // The cache gets a copy of the caller's object with the new code already in it. It must be
        // a copy, because the caller keeps the original and may change or delete it.
        if (_groups.filled != 0 && findNamed(_groups.items, name) == nullptr)
            _groups.items.push_back(new TQPrivilegeGroupKYT(*group));
        if (_groupNames.filled != 0 && !holdsName(_groupNames.names, name)) _groupNames.names.push_back(name);
    });
}

void TQAuthorizationMgmtKYT::add(tqPrivilege* x) {
    asBase("TQAuthorizationMgmtKYT::add", [&] {
        auto* privilege = static_cast<TQPrivilegeKYT*>(x);
        // The code is set before the cache copy is made; otherwise the cached privilege would
        // carry the old code and a later update or del could not find it by the new one.
        privilege->setID(_impl()->addPrivilege(privilege));
        if (isCached() == 0) return;
        const TQString name = privilege->getName();
        if (_privileges.filled != 0 && findNamed(_privileges.items, name) == nullptr)
            _privileges.items.push_back(new TQPrivilegeKYT(*privilege));
        if (_privilegeNames.filled != 0 && !holdsName(_privilegeNames.names, name))
            _privilegeNames.names.push_back(name);
    });
}

void TQAuthorizationMgmtKYT::add(tqPrivilegeSet* x) {
    asBase("TQAuthorizationMgmtKYT::add", [&] {
        auto* set = static_cast<TQPrivilegeSetKYT*>(x);
        set->setID(-1);
        const long code = _impl()->addPrivilegeSet(set);
        set->setID(code);
        if (isCached() == 0 || (_sets.filled == 0 && _setNames.filled == 0)) return;
        // One read-back serves both caches, and the name entered is the one the server gave. If
        // nothing comes back, both caches stay as they are.
        std::unique_ptr<TQPrivilegeSetKYT> back(_impl()->retrievePrivilegeSet(code));
        if (!back) return;
        const TQString name = back->getName();
        if (_setNames.filled != 0 && !holdsName(_setNames.names, name)) _setNames.names.push_back(name);
        if (_sets.filled != 0 && findNamed(_sets.items, name) == nullptr) {
            // Sets enter the cache marked as retrieved, just as those from listPrivilegeSets do.
            back->setRetrieved(1);
            _sets.items.push_back(back.release());
        }
    });
}

// ---------------------------------------------------------------- del

void TQAuthorizationMgmtKYT::del(tqAccessControlList* x) {
    const char* const function = "TQAuthorizationMgmtKYT::del";
    asBase(function, [&] {
        auto* acl = static_cast<TQAccessControlListKYT*>(x);
        const long code = acl->getID();
        // Codes below 1000 are refused before the server is asked, except -1, which stands for an
        // object without a code. So 999 and 0 fail, while 1000 and -1 go on. The usage error is
        // raised inside asBase and thus reaches the caller as a plain TQException.
        if (code < 1000 && code != -1) vloRaiseKYT<TQUsageError>(3774, {function}, acl->getName());
        _impl()->delACL(acl);
        if (isCached() != 0) forget(_acls.items, _aclNames.names, acl->getName(), code);
    });
}

void TQAuthorizationMgmtKYT::del(tqPrivilegeGroup* x) {
    const char* const function = "TQAuthorizationMgmtKYT::del";
    asBase(function, [&] {
        auto* group = static_cast<TQPrivilegeGroupKYT*>(x);
        const long code = group->getID();
        // The same bounds as for access-control lists, with message 3780 and the name of the
        // group.
        if (code < 1000 && code != -1) vloRaiseKYT<TQUsageError>(3780, {function}, group->getName());
        _impl()->delPrivilegeGroup(group);
        if (isCached() != 0) forget(_groups.items, _groupNames.names, group->getName(), code);
    });
}

void TQAuthorizationMgmtKYT::del(tqPrivilege* x) {
    const char* const function = "TQAuthorizationMgmtKYT::del";
    asBase(function, [&] {
        auto* privilege = static_cast<TQPrivilegeKYT*>(x);
        // Taken before the server call, so that the cache is searched by the code the object came
        // with.
        const long code = privilege->getID();
        if (code < 1000 && code != -1) vloRaiseKYT<TQUsageError>(3776, {function}, privilege->getName());
        _impl()->delPrivilege(privilege);
        if (isCached() != 0) forget(_privileges.items, _privilegeNames.names, privilege->getName(), code);
    });
}

void TQAuthorizationMgmtKYT::del(tqPrivilegeSet* x) {
    const char* const function = "TQAuthorizationMgmtKYT::del";
    asBase(function, [&] {
        auto* set = static_cast<TQPrivilegeSetKYT*>(x);
        const long code = set->getID();
        if (code < 1000 && code != -1) vloRaiseKYT<TQUsageError>(3778, {function}, set->getName());
        _impl()->delPrivilegeSet(set);
        // Drops the object and its name together. If only one of the two caches is filled, the
        // search of the other simply finds nothing.
        if (isCached() != 0) forget(_sets.items, _setNames.names, set->getName(), code);
    });
}

// ---------------------------------------------------------------- update

void TQAuthorizationMgmtKYT::update(tqAccessControlList* x) {
    const char* const function = "TQAuthorizationMgmtKYT::update";
    asBase(function, [&] {
        auto* acl = static_cast<TQAccessControlListKYT*>(x);
        // The server call returns a code that is put into the object, so the old one must be saved
        // first: the cached entry is still known by it.
        const long oldCode = acl->getID();
        if (oldCode == -1) vloRaiseKYT<TQUsageError>(3785, {function}, acl->getName());
        acl->setID(_impl()->updateACL(acl));
        if (isCached() == 0) return;
        replace(_acls.items, _acls.filled, acl, oldCode);
        // The object reports its own change of name; without one, the list of names keeps its
        // order.
        rename(_aclNames.names, _aclNames.filled, acl->isNameChanged(), acl->getOldName(), acl->getName());
    });
}

void TQAuthorizationMgmtKYT::update(tqPrivilegeGroup* x) {
    const char* const function = "TQAuthorizationMgmtKYT::update";
    asBase(function, [&] {
        auto* group = static_cast<TQPrivilegeGroupKYT*>(x);
        const long oldCode = group->getID();
        // A group without a code has nothing on the server that an update could refer to, so it is
        // refused before any call.
        if (oldCode == -1) vloRaiseKYT<TQUsageError>(3784, {function}, group->getName());
        group->setID(_impl()->updatePrivilegeGroup(group));
        if (isCached() == 0) return;
        replace(_groups.items, _groups.filled, group, oldCode);
        rename(_groupNames.names, _groupNames.filled, group->isNameChanged(), group->getOldName(), group->getName());
    });
}

void TQAuthorizationMgmtKYT::update(tqPrivilege* x) {
    const char* const function = "TQAuthorizationMgmtKYT::update";
    asBase(function, [&] {
        auto* privilege = static_cast<TQPrivilegeKYT*>(x);
        const long oldCode = privilege->getID();
        if (oldCode == -1) vloRaiseKYT<TQUsageError>(3782, {function}, privilege->getName());
        // No code is taken from this call, unlike in the three other updates: the privilege keeps
        // its code, and the cached entry is replaced under the same one.
        _impl()->updatePrivilege(privilege);
        if (isCached() == 0) return;
        replace(_privileges.items, _privileges.filled, privilege, oldCode);
        rename(_privilegeNames.names, _privilegeNames.filled, privilege->isNameChanged(), privilege->getOldName(),
               privilege->getName());
    });
}

void TQAuthorizationMgmtKYT::update(tqPrivilegeSet* x) {
    const char* const function = "TQAuthorizationMgmtKYT::update";
    asBase(function, [&] {
        auto* set = static_cast<TQPrivilegeSetKYT*>(x);
        const long oldCode = set->getID();
        if (oldCode == -1) vloRaiseKYT<TQUsageError>(3783, {function}, set->getName());
        // From here on the object carries the code that the server call returned, and the copy
        // that replaces the cached set has it too.
        set->setID(_impl()->updatePrivilegeSet(set));
        if (isCached() == 0) return;
        replace(_sets.items, _sets.filled, set, oldCode);
        rename(_setNames.names, _setNames.filled, set->isNameChanged(), set->getOldName(), set->getName());
    });
}

// ---------------------------------------------------------------- domains, rules, trace

namespace {

// The procedures take a short count: more, or fewer than none, is refused.
short domainCount(long count, const char* function) {
    // Without the check, 32768 would become -32768 in the cast to short. The limits themselves, 0
    // and 32767, pass.
    if (count < 0 || count > 32767) throwUsageError(303, function, " [count]");
    return static_cast<short>(count);
}

}  // namespace

void TQAuthorizationMgmtKYT::addDomainACL(const char* domainName, const char** aclNames, long count) {
    _impl()->addDomainACL(domainName, aclNames, domainCount(count, "TQAuthorizationMgmtKYT::addDomainACL"));
}

void TQAuthorizationMgmtKYT::addDomainPrivilegeSet(const char* domainName, const char** privSetNames, long count) {
    _impl()->addDomainPrivilegeSet(domainName, privSetNames,
                                domainCount(count, "TQAuthorizationMgmtKYT::addDomainPrivilegeSet"));
}

void TQAuthorizationMgmtKYT::removeDomainACL(const char* domainName, const char** aclNames, long count) {
    _impl()->removeDomainACL(domainName, aclNames, count);
}

void TQAuthorizationMgmtKYT::removeDomainPrivilegeSet(const char* domainName, const char** privilegeSetNames,
                                                      long count) {
    _impl()->removeDomainPrivilegeSet(domainName, privilegeSetNames, count);
}

namespace {

// The step through 32 bits matters where long has 64: code -1 then reads 4294967295 and not a
// number of twenty digits.
TQString unsignedCode(long code) { return TQString(static_cast<unsigned long>(static_cast<uint32_t>(code))); }
TQString unsignedType(short type) { return TQString(static_cast<unsigned short>(type)); }

// What follows 303 for a patron type that cannot be: the type, and the user
// when a name goes with it.
TQString badPatronText(short type, const char* name, bool withName) {
    // Type 3 gives ": patron type = 3]", and type 2 with the user BOB gives ": patron type = 2:
    // user id = BOB".
    TQString appended = TQString(": patron type = ") + unsignedType(type);
    // Only the text of a type out of range closes with a bracket.
    if (withName) appended += TQString(": user id = ") + orEmpty(name);
    else appended += "]";
    return appended;
}

// What follows a refused rule's text: the rule's codes and user.
TQString ruleText(long aclCode, const char* name, const long* setCode) {
    // Codes 1001 and 5 with the user BOB give ": acl code = 1001: user id = BOB: priv set code =
    // 5". A null `setCode`, as deleteACLRule passes, leaves out the last part.
    TQString text = TQString(": acl code = ") + unsignedCode(aclCode) + ": user id = " + orEmpty(name);
    if (setCode != nullptr) text += TQString(": priv set code = ") + unsignedCode(*setCode);
    return text;
}

}  // namespace

void TQAuthorizationMgmtKYT::addACLRule(long aclCode, const char* userOrGroup, short patronType, long privSetCode) {
    const char* const function = "TQAuthorizationMgmtKYT::addACLRule";
    const char* name = orEmpty(userOrGroup);
    // Type and name are brought into line before the call. The name KYTPUBLC turns type 0 or 1
    // into 2, and type 2 replaces whatever name was given, so BOB with type 2 is stored as
    // KYTPUBLC. Any other type is error 303.
    if (patronType == 0 || patronType == 1) {
        if (std::strcmp(name, "KYTPUBLC") == 0) patronType = 2;
    } else if (patronType == 2) {
        name = "KYTPUBLC";
    } else {
        throwUsageError(303, function, badPatronText(patronType, name, false));
    }
    try {
        // The last argument chooses the action: 1 adds, 2 updates and 3 deletes a rule.
        _impl()->setACL(aclCode, name, patronType, privSetCode, 1);
    } catch (TQException&) {
        vloRaiseKYT<TQUsageError>(3760, {function}, ruleText(aclCode, name, &privSetCode));
    }
}

void TQAuthorizationMgmtKYT::updateACLRule(long aclCode, const char* userOrGroup, short patronType,
                                           long privSetCode) {
    const char* const function = "TQAuthorizationMgmtKYT::updateACLRule";
    const char* name = orEmpty(userOrGroup);
    // Stricter than addACLRule: type 2 with any name but KYTPUBLC is refused here, where adding
    // would replace the name. KYTPUBLC itself still turns types 0 and 1 into 2.
    if (patronType < 0 || patronType > 2) throwUsageError(303, function, badPatronText(patronType, name, false));
    if (std::strcmp(name, "KYTPUBLC") == 0) patronType = 2;
    else if (patronType == 2) throwUsageError(303, function, badPatronText(patronType, name, true));
    try {
        _impl()->setACL(aclCode, name, patronType, privSetCode, 2);
    } catch (TQException&) {
        vloRaiseKYT<TQUsageError>(3762, {function}, ruleText(aclCode, name, &privSetCode));
    }
}

void TQAuthorizationMgmtKYT::deleteACLRule(long aclCode, const char* userOrGroup) {
    const char* const function = "TQAuthorizationMgmtKYT::deleteACLRule";
    try {
        // A deletion goes by list code and name; patron type and set code are passed as 0.
        _impl()->setACL(aclCode, orEmpty(userOrGroup), 0, 0, 3);
    } catch (TQException&) {
        vloRaiseKYT<TQUsageError>(3761, {function}, ruleText(aclCode, orEmpty(userOrGroup), nullptr));
    }
}

void TQAuthorizationMgmtKYT::setTraceEnabled(int enabled) { _trace = enabled; }
int TQAuthorizationMgmtKYT::isTraceEnabled() { return _trace; }

// ---------------------------------------------------------------- name listings

TQString* TQAuthorizationMgmtKYT::_filterNames(TQString* names, long length, long& count, int flag) {
    // Takes the array over and deletes it, so the caller must not use `names` afterwards. When
    // nothing is kept, a flag other than 0 gives null and flag 0 gives an array of length zero;
    // count is 0 in both cases.
    std::vector<TQString> kept;
    for (long i = 0; names != nullptr && i < length; ++i)
        if (selected(names[i], flag)) kept.push_back(names[i]);
    delete[] names;
    count = static_cast<long>(kept.size());
    if (kept.empty() && flag != 0) return nullptr;
    return newNames(kept, count);
}

TQString* TQAuthorizationMgmtKYT::_cachedNames(NameCache& cache, long& count,
                                              TQString* (PACLMgmtImpKYT::*list)(long&)) {
    // `list` is a pointer to a member of the implementation class, so the four name listings share
    // this one path. Without caching, the server's array goes straight to the caller.
    if (isCached() == 0) return (_impl()->*list)(count);
    if (cache.filled != 0) return newNames(cache.names, count);
    // The call that fills the cache returns the server's own array and keeps copies of the names;
    // later calls build a new array from those. Either way the caller owns what it gets. `filled`
    // is set last, so a failed listing is tried again.
    TQString* listed = (_impl()->*list)(count);
    cache.names.clear();
    for (long i = 0; listed != nullptr && i < count; ++i) cache.names.push_back(listed[i]);
    cache.filled = 1;
    return listed;
}

TQString* TQAuthorizationMgmtKYT::listAccessControlListNames(long& count) {
    return _cachedNames(_aclNames, count, &PACLMgmtImpKYT::listACLNames);
}
TQString* TQAuthorizationMgmtKYT::listPrivilegeNames(long& count) {
    return _cachedNames(_privilegeNames, count, &PACLMgmtImpKYT::listPrivilegeNames);
}
TQString* TQAuthorizationMgmtKYT::listPrivilegeGroupNames(long& count) {
    return _cachedNames(_groupNames, count, &PACLMgmtImpKYT::listPrivilegeGroupNames);
}
TQString* TQAuthorizationMgmtKYT::listPrivilegeSetNames(long& count) {
    return _cachedNames(_setNames, count, &PACLMgmtImpKYT::listPrivilegeSetNames);
}

TQString* TQAuthorizationMgmtKYT::listAccessControlListNames(long& count, int flag) {
    long length = 0;
    // Filters what the listing without a flag gives, and so draws on the name cache. The
    // unfiltered length goes into a local variable, because `count` is to tell the number of names
    // kept.
    TQString* all = listAccessControlListNames(length);
    return _filterNames(all, length, count, flag);
}
TQString* TQAuthorizationMgmtKYT::listPrivilegeNames(long& count, int flag) {
    long length = 0;
    TQString* all = listPrivilegeNames(length);
    return _filterNames(all, length, count, flag);
}
TQString* TQAuthorizationMgmtKYT::listPrivilegeGroupNames(long& count, int flag) {
    long length = 0;
    TQString* all = listPrivilegeGroupNames(length);
    return _filterNames(all, length, count, flag);
}
TQString* TQAuthorizationMgmtKYT::listPrivilegeSetNames(long& count, int flag) {
    long length = 0;
    TQString* all = listPrivilegeSetNames(length);
    return _filterNames(all, length, count, flag);
}

TQString* TQAuthorizationMgmtKYT::listAccessControlListNames(const char* domainName, long& count) {
    // Listings for a domain go to the server each time: the name cache holds the listing without a
    // domain, and mixing the two would give wrong answers.
    return _impl()->listACLNames(domainName, count);
}
TQString* TQAuthorizationMgmtKYT::listAccessControlListNames(const char* domainName, long& count, int flag) {
    long length = 0;
    TQString* all = _impl()->listACLNames(domainName, length);
    return _filterNames(all, length, count, flag);
}
TQString* TQAuthorizationMgmtKYT::listPrivilegeSetNames(const char* domainName, long& count) {
    return _impl()->listPrivilegeSetNames(domainName, count);
}
TQString* TQAuthorizationMgmtKYT::listPrivilegeSetNames(const char* domainName, long& count, int flag) {
    long length = 0;
    TQString* all = _impl()->listPrivilegeSetNames(domainName, length);
    return _filterNames(all, length, count, flag);
}

TQString* TQAuthorizationMgmtKYT::listUserAccessControlListNames(short listType, long& count) {
    // Without a user name, null is passed on in its place.
    return _impl()->listUserACLNames(listType, nullptr, count);
}
TQString* TQAuthorizationMgmtKYT::listUserAccessControlListNames(short listType, const char* userName,
                                                                long& count) {
    return _impl()->listUserACLNames(listType, userName, count);
}

TQString* TQAuthorizationMgmtKYT::search(tqAccessControlList* acl, long& count) {
    return _impl()->search(static_cast<TQAccessControlListKYT*>(acl), 0, count);
}

// ---------------------------------------------------------------- object listings

template <class T, class List>
tqCollection* TQAuthorizationMgmtKYT::_cachedObjects(ObjectCache<T>& cache, List list, bool nullWhenEmpty,
                                                     bool markRetrieved) {
    if (isCached() == 0) return list();
    // Callers get copies that they may delete or change, while the cache keeps its own objects.
    auto copies = [&] {
        auto* out = new TQSequentialCollection();
        for (T* t : cache.items) out->addElement(TQAny(static_cast<void*>(new T(*t))));
        return out;
    };
    if (cache.filled != 0) return copies();
    tqCollection* listed = list();
    cache.clear();
    // The listed objects themselves move into the cache, and only the collection they came in is
    // deleted. Null elements are left out, which the searches through the cache rely on.
    pacl::forEach<T>(listed, [&](T* t) {
        if (t == nullptr) return;
        // Decided at compile time, so that setRetrieved is not demanded of the other cached types.
        if constexpr (std::is_same_v<T, TQPrivilegeSetKYT>) {
            if (markRetrieved) t->setRetrieved(1);
        }
        cache.items.push_back(t);
    });
    delete listed;
    cache.filled = 1;
    // Only the call that fills the cache answers null for an empty result; later ones give an
    // empty collection. Callers therefore have to take both as "none".
    if (nullWhenEmpty && cache.items.empty()) return nullptr;
    return copies();
}

namespace {

template <class T>
tqCollection* selectObjects(tqCollection* listed, int flag) {
    // Flag 0 hands the collection through untouched. Otherwise the kept objects move to a new
    // collection, the rest are deleted, and the old collection goes too, so `listed` must not be
    // used afterwards. Nothing kept gives null.
    if (flag == 0) return listed;
    auto* kept = new TQSequentialCollection();
    pacl::forEach<T>(listed, [&](T* t) {
        if (t != nullptr && selected(t->getName(), flag)) kept->addElement(TQAny(static_cast<void*>(t)));
        else delete t;
    });
    delete listed;
    if (kept->cardinality() == 0) {
        delete kept;
        return nullptr;
    }
    return kept;
}

}  // namespace

tqCollection* TQAuthorizationMgmtKYT::listAccessControlLists() {
    // Access-control lists differ from the other three kinds: an empty result is an empty
    // collection here, even from the call that fills the cache.
    return _cachedObjects(_acls, [&] { return _impl()->listACLs(); }, false, false);
}
tqCollection* TQAuthorizationMgmtKYT::listPrivileges() {
    return _cachedObjects(_privileges, [&] { return _impl()->listPrivileges(); }, true, false);
}
tqCollection* TQAuthorizationMgmtKYT::listPrivilegeGroups() {
    return _cachedObjects(_groups, [&] { return _impl()->listPrivilegeGroups(); }, true, false);
}
tqCollection* TQAuthorizationMgmtKYT::listPrivilegeSets() {
    return _cachedObjects(_sets, [&] { return _impl()->listPrivilegeSets(); }, true, true);
}

tqCollection* TQAuthorizationMgmtKYT::listAccessControlLists(int flag) {
    // The listing gives objects of the caller's own, so selectObjects may delete those it drops
    // without touching the cache.
    return selectObjects<TQAccessControlListKYT>(listAccessControlLists(), flag);
}
tqCollection* TQAuthorizationMgmtKYT::listPrivileges(int flag) {
    return selectObjects<TQPrivilegeKYT>(listPrivileges(), flag);
}
tqCollection* TQAuthorizationMgmtKYT::listPrivilegeGroups(int flag) {
    return selectObjects<TQPrivilegeGroupKYT>(listPrivilegeGroups(), flag);
}
tqCollection* TQAuthorizationMgmtKYT::listPrivilegeSets(int flag) {
    return selectObjects<TQPrivilegeSetKYT>(listPrivilegeSets(), flag);
}
tqCollection* TQAuthorizationMgmtKYT::listAccessControlLists(const char* domainName) {
    return _impl()->listACLs(domainName);
}
tqCollection* TQAuthorizationMgmtKYT::listAccessControlLists(const char* domainName, int flag) {
    return selectObjects<TQAccessControlListKYT>(_impl()->listACLs(domainName), flag);
}
tqCollection* TQAuthorizationMgmtKYT::listPrivilegeSets(const char* domainName) {
    return _impl()->listPrivilegeSets(domainName);
}
tqCollection* TQAuthorizationMgmtKYT::listPrivilegeSets(const char* domainName, int flag) {
    return selectObjects<TQPrivilegeSetKYT>(_impl()->listPrivilegeSets(domainName), flag);
}

tqCollection* TQAuthorizationMgmtKYT::listACLData(const char* aclName) {
    return guardedRead<tqCollection*>(3759, "TQAuthorizationMgmtKYT::listACLData",
                                      [&] { return _impl()->listACLData(aclName); });
}
tqCollection* TQAuthorizationMgmtKYT::listACLData(long aclCode) {
    return guardedRead<tqCollection*>(3759, "TQAuthorizationMgmtKYT::listACLData",
                                      [&] { return _impl()->listACLData(aclCode); });
}
tqCollection* TQAuthorizationMgmtKYT::listPrivInGroup(const char* groupName) { return listPrivInGroup(groupName, 0); }
tqCollection* TQAuthorizationMgmtKYT::listPrivInGroup(long groupCode) { return listPrivInGroup(groupCode, 0); }
tqCollection* TQAuthorizationMgmtKYT::listPrivInGroup(const char* groupName, int flag) {
    // The filter runs inside the guard as well, so a failure in it reads as usage error 3755 like
    // one of the query.
    return guardedRead<tqCollection*>(3755, "TQAuthorizationMgmtKYT::listPrivInGroup", [&] {
        return selectObjects<TQPrivilegeKYT>(_impl()->listPrivInGroup(groupName), flag);
    });
}
tqCollection* TQAuthorizationMgmtKYT::listPrivInGroup(long groupCode, int flag) {
    return guardedRead<tqCollection*>(3755, "TQAuthorizationMgmtKYT::listPrivInGroup", [&] {
        return selectObjects<TQPrivilegeKYT>(_impl()->listPrivInGroup(groupCode), flag);
    });
}
tqCollection* TQAuthorizationMgmtKYT::listPrivInSet(const char* setName) { return listPrivInSet(setName, 0); }
tqCollection* TQAuthorizationMgmtKYT::listPrivInSet(long setCode) { return listPrivInSet(setCode, 0); }
tqCollection* TQAuthorizationMgmtKYT::listPrivInSet(const char* setName, int flag) {
    // Privileges in a set are not cached by this class; each call asks the server, by name or by
    // code.
    return guardedRead<tqCollection*>(3751, "TQAuthorizationMgmtKYT::listPrivInSet", [&] {
        return selectObjects<TQPrivilegeKYT>(_impl()->listPrivInSet(setName), flag);
    });
}
tqCollection* TQAuthorizationMgmtKYT::listPrivInSet(long setCode, int flag) {
    return guardedRead<tqCollection*>(3751, "TQAuthorizationMgmtKYT::listPrivInSet", [&] {
        return selectObjects<TQPrivilegeKYT>(_impl()->listPrivInSet(setCode), flag);
    });
}

tqCollection* TQAuthorizationMgmtKYT::listUserAccessControlLists(short listType) {
    return _impl()->listUserACLs(listType, nullptr);
}
tqCollection* TQAuthorizationMgmtKYT::listUserAccessControlLists(short listType, const char* userName) {
    return _impl()->listUserACLs(listType, userName);
}

tqCollection* TQAuthorizationMgmtKYT::listGeneralPrivileges() {
    auto* ds = datastoreKYTOf(getDatastore());
    // The handle below is taken from the connection, so a datastore that is not connected is
    // refused first.
    if (baseOfKYT(ds)->isConnected() == 0)
        vloRaiseCore<TQDatastoreError>(310, "TQAuthorizationMgmtKYT::listGeneralPrivileges", "");
    auto* out = new TQSequentialCollection();
    auto* handle = static_cast<PConnectHandleKYT*>(baseOfKYT(ds)->handle("DSKYT")->handle());
    PVector* privileges = handle->getPrivileges();
    // The vector keeps privilege codes in its pointer slots. They are turned back into numbers and
    // stored as long, so the caller has no elements to delete. No vector gives an empty
    // collection, not null.
    for (unsigned long i = 0; privileges != nullptr && i < privileges->size(); ++i)
        out->addElement(TQAny(static_cast<long>(reinterpret_cast<intptr_t>((*privileges)[i]))));
    return out;
}

// ---------------------------------------------------------------- single objects

tqAccessControlList* TQAuthorizationMgmtKYT::retrieveAccessControlList(long aclCode) {
    return guardedRead<tqAccessControlList*>(3759, "TQAuthorizationMgmtKYT::retrieveAccessControlList",
                                             [&] { return _impl()->retrieveACL(aclCode); });
}
tqAccessControlList* TQAuthorizationMgmtKYT::retrieveAccessControlList(const char* aclName) {
    return guardedRead<tqAccessControlList*>(3759, "TQAuthorizationMgmtKYT::retrieveAccessControlList",
                                             [&] { return _impl()->retrieveACL(aclName); });
}
tqPrivilege* TQAuthorizationMgmtKYT::retrievePrivilege(long code) {
    return guardedRead<tqPrivilege*>(3747, "TQAuthorizationMgmtKYT::retrievePrivilege",
                                     [&] { return _impl()->retrievePrivilege(code); });
}
tqPrivilege* TQAuthorizationMgmtKYT::retrievePrivilege(const char* name) {
    // Goes through the listing, unlike the look-up by code, and so answers from the cache once
    // that is filled. Both names are stripped before the comparison, which makes "READ " find
    // "READ". The first match is copied, since the whole listing is deleted afterwards; no match
    // is null.
    const TQString wanted = trimmed(name);
    return guardedRead<tqPrivilege*>(3747, "TQAuthorizationMgmtKYT::retrievePrivilege", [&]() -> tqPrivilege* {
        tqCollection* all = listPrivileges();
        TQPrivilegeKYT* found = nullptr;
        pacl::forEach<TQPrivilegeKYT>(all, [&](TQPrivilegeKYT* p) {
            if (found == nullptr && p != nullptr && trimmed(p->getName()) == wanted) found = new TQPrivilegeKYT(*p);
        });
        pacl::destroy<TQPrivilegeKYT>(all);
        return found;
    });
}
tqPrivilegeGroup* TQAuthorizationMgmtKYT::retrievePrivilegeGroup(long code) {
    return guardedRead<tqPrivilegeGroup*>(3755, "TQAuthorizationMgmtKYT::retrievePrivilegeGroup",
                                          [&] { return _impl()->retrievePrivilegeGroup(code); });
}
tqPrivilegeGroup* TQAuthorizationMgmtKYT::retrievePrivilegeGroup(const char* name) {
    return guardedRead<tqPrivilegeGroup*>(3755, "TQAuthorizationMgmtKYT::retrievePrivilegeGroup",
                                          [&] { return _impl()->retrievePrivilegeGroup(name); });
}

namespace {

template <class Match>
tqPrivilegeSet* setFromCache(std::vector<TQPrivilegeSetKYT*>& items, Match match) {
    // A copy, because the caller deletes what it gets while the cache goes on using its own
    // object.
    for (TQPrivilegeSetKYT* s : items)
        if (match(s)) return new TQPrivilegeSetKYT(*s);
    return nullptr;
}

}  // namespace

tqPrivilegeSet* TQAuthorizationMgmtKYT::retrievePrivilegeSet(long code) {
    return guardedRead<tqPrivilegeSet*>(3751, "TQAuthorizationMgmtKYT::retrievePrivilegeSet",
                                        [&]() -> tqPrivilegeSet* {
                                            if (isCached() == 0) return _impl()->retrievePrivilegeSet(code);
                                            // The listing is called for its effect on the cache;
                                            // the copies it returns are not needed and are deleted
                                            // at once. The search then runs over _sets. A set that
                                            // others add on the server is not found until
                                            // clearCache has run and the cache is filled again.
                                            if (_sets.filled == 0) {
                                                tqCollection* all = listPrivilegeSets();
                                                pacl::destroy<TQPrivilegeSetKYT>(all);
                                            }
                                            return setFromCache(_sets.items, [&](TQPrivilegeSetKYT* s) {
                                                return s->getID() == code;
                                            });
                                        });
}

tqPrivilegeSet* TQAuthorizationMgmtKYT::retrievePrivilegeSet(const char* name) {
    // Unlike in retrievePrivilege, the name is compared as it stands, blanks included.
    const TQString wanted(orEmpty(name));
    return guardedRead<tqPrivilegeSet*>(3751, "TQAuthorizationMgmtKYT::retrievePrivilegeSet",
                                        [&]() -> tqPrivilegeSet* {
                                            if (isCached() == 0) return _impl()->retrievePrivilegeSet(name);
                                            if (_sets.filled == 0) {
                                                tqCollection* all = listPrivilegeSets();
                                                pacl::destroy<TQPrivilegeSetKYT>(all);
                                            }
                                            return setFromCache(_sets.items, [&](TQPrivilegeSetKYT* s) {
                                                return s->getName() == wanted;
                                            });
                                        });
}

tqPrivilegeSet* TQAuthorizationMgmtKYT::retrieveUserPrivilegeSet(const char* userName) {
    try {
        return _impl()->retrieveUserPrivilegeSet(userName);
    } catch (TQException& e) {
        // Does what asBase does, written out because a result has to be returned: the exception
        // goes on as a plain TQException with this method as its location.
        TQException copy(e);
        vloPrepareThrow(copy, PThrowSite{"TQAuthorizationMgmtKYT::retrieveUserPrivilegeSet"});
        throw copy;
    }
}

tqPrivilegeSet* TQAuthorizationMgmtKYT::retrieveUserGroupPrivilegeSet(const char* name) {
    try {
        // Users and groups share one call to the implementation; the two methods differ in the
        // location they report.
        return _impl()->retrieveUserPrivilegeSet(name);
    } catch (TQException& e) {
        TQException copy(e);
        vloPrepareThrow(copy,
                        PThrowSite{"TQAuthorizationMgmtKYT::retrieveUserGroupPrivilegeSet"});
        throw copy;
    }
}

// ---------------------------------------------------------------- caches

void TQAuthorizationMgmtKYT::clearCache() {
    // Emptying the object caches also frees the objects that getPrivilege and its siblings lent
    // out, so no such pointer may be used after this.
    _acls.clear();
    _privileges.clear();
    _sets.clear();
    _groups.clear();
    for (NameCache* c : {&_aclNames, &_privilegeNames, &_setNames, &_groupNames}) {
        c->names.clear();
        c->filled = 0;
    }
    _aclCodes.clear();
    // The flag has to fall together with the map: an empty map still marked as loaded would make
    // every name unknown.
    _aclCodesLoaded = 0;
    _privilegeCodes.clear();
    _privilegeCodesLoaded = 0;
    // Rights change with the definitions: the next check asks again.
    _dropCompiledACL();
}

// ---------------------------------------------------------------- authorization check

void TQAuthorizationMgmtKYT::_dropCompiledACL() {
    if (_compiledACL != nullptr) {
        {
            // The inner block ends the cursor before the collection it walks is deleted. The
            // vectors are deleted by hand; their elements are numbers held in pointer slots and
            // need no freeing.
            PKeyLongCollection::Cursor at(*_compiledACL);
            for (at.setToFirst(); at.isValid(); at.setToNext()) delete static_cast<PVector*>(at.element());
        }
        delete _compiledACL;
        _compiledACL = nullptr;
    }
    // Reset even when there was no collection, since a user without a compiled ACL is also marked
    // as loaded.
    _compiledACLLoaded = 0;
    _compiledFor = "";
    _compiledLogon.clear();
}

// Both caching modes resolve by one rule: keywords of code 1 or more, by
// their stripped names; one name twice is TQUsageError 306.
long TQAuthorizationMgmtKYT::_resolve(const char* name, short keywordClass, std::map<std::string, long>& map,
                                      int& loaded) {
    const TQString wanted = trimmed(name);
    // The administration object goes with the datastore definition, which
    // a disconnect frees and a new logon replaces: it is taken afresh at
    // every resolution and never kept.
    auto* admin = static_cast<TQDatastoreAdminKYT*>(getDatastore()->datastoreDef()->datastoreAdmin());
    // Asked for once and then kept; as long as the answer is empty, the next resolution asks
    // again.
    if (_language.empty()) _language = key(admin->getDefaultLanguageCode());
    const int cached = isCached();
    std::map<std::string, long> fresh;
    std::map<std::string, long>* codes = &map;
    // Without caching, the keywords are listed anew for each name, so checking one privilege on
    // three lists takes four listings.
    if (cached == 0 || loaded == 0) {
        std::unique_ptr<tqCollection> keywords(admin->listNLSKeywords(_language.c_str(), keywordClass));
        std::string duplicate;
        pacl::forEach<TQNLSKeywordDefKYT>(keywords.get(), [&](TQNLSKeywordDefKYT* k) {
            if (k == nullptr) return;
            // The unique_ptr frees the collection and the loop frees its elements. A duplicate is
            // therefore only noted here and raised after the loop, when all of them are deleted.
            // "READ " with code 5 and "READ" with code 7 count as one name twice; a code of 0 is
            // skipped.
            if (k->getCode() >= 1 && duplicate.empty()) {
                TQString stripped = k->getName();
                stripped.strip();
                if (!fresh.emplace(key(stripped), k->getCode()).second) duplicate = key(stripped);
            }
            delete k;
        });
        if (!duplicate.empty())
            throwUsageError(306, "TQAuthorizationMgmtKYT::isAuthorized", (" [" + duplicate + "]").c_str());
        if (cached != 0) {
            // Reached only if no name came twice, so an error leaves the kept map empty and not
            // loaded, and the next call tries again.
            map.swap(fresh);
            loaded = 1;
        } else {
            codes = &fresh;
        }
    }
    auto found = codes->find(key(wanted));
    // -1 cannot be mistaken for a real code, since only codes of 1 or more were taken in.
    return found != codes->end() ? found->second : -1;
}

long TQAuthorizationMgmtKYT::_getPrivilegeCode(const char* privilegeName) {
    return _resolve(privilegeName, 10, _privilegeCodes, _privilegeCodesLoaded);
}

long TQAuthorizationMgmtKYT::_getACLCode(const char* aclName) {
    // Lists have a keyword class and a map of their own, so a list and a privilege may share a
    // name without being counted as a duplicate.
    return _resolve(aclName, 13, _aclCodes, _aclCodesLoaded);
}

int* TQAuthorizationMgmtKYT::isAuthorized(char** aclNames, long count, char* privilegeName) {
    const char* const function = "TQAuthorizationMgmtKYT::isAuthorized";
    // A null array is accepted with count 0; the result is then an array of length zero.
    if (count < 0 || (aclNames == nullptr && count > 0))
        throwUsageError(303, function, " [aclNames]");
    const int cached = isCached();
    const long privilege = _getPrivilegeCode(privilegeName);
    if (privilege == -1)
        vloRaise<TQNotExistException>(PClsEnvKYT::gantryMsg(3786) + orEmpty(privilegeName), 3786,
                                      PThrowSite{function});
    // All names are resolved before the compiled ACL is looked at, so a single unknown name fails
    // the whole call with 3789 and no partial answer is given.
    std::vector<long> codes(static_cast<size_t>(count));
    for (long k = 0; k < count; ++k) {
        codes[k] = _getACLCode(aclNames[k]);
        if (codes[k] == -1)
            vloRaise<TQNotExistException>(PClsEnvKYT::gantryMsg(3789) + orEmpty(aclNames[k]), 3789,
                                          PThrowSite{function});
    }
    // The compiled ACL belongs to the user and the logon it was fetched
    // for: another user or a new logon fetches it again.
    const TQString user = getDatastore()->userName();
    const std::string logon = _logon();
    if (cached == 0 || _compiledACLLoaded == 0 || !(_compiledFor == user) || _compiledLogon != logon) {
        // Dropping first also resets the loaded flag, so if the fetch throws, no rights of an
        // earlier user or logon remain.
        _dropCompiledACL();
        _compiledACL = _impl()->listCompiledACL(user);
        // Set even when null came back: that means no rights at all, and the flag keeps the next
        // cached call from asking again.
        _compiledACLLoaded = 1;
        _compiledFor = user;
        _compiledLogon = logon;
    }
    auto result = std::make_unique<int[]>(static_cast<size_t>(count));
    // The answers stand in the order of the names. If the privilege has code 7 and the compiled
    // ACL holds 5 and 7 for list 1001 but nothing for 1002, asking for both gives 1 and 0.
    for (long k = 0; k < count; ++k) {
        result[k] = 0;
        if (_compiledACL == nullptr) continue;
        auto* held = static_cast<PVector*>(_compiledACL->elementWithKey(codes[k]));
        // A list without an entry has no vector and stays at 0. The elements are privilege codes
        // stored in pointer slots, so each is turned back into a number before it is compared.
        for (unsigned long i = 0; held != nullptr && i < held->size(); ++i)
            if (static_cast<long>(reinterpret_cast<intptr_t>((*held)[i])) == privilege) {
                result[k] = 1;
                break;
            }
    }
    // Without caching nothing outlives the call, the loaded flag included.
    if (cached == 0) _dropCompiledACL();
    // The unique_ptr guards the array up to this point; from here the caller owns it and frees it
    // with delete[].
    return result.release();
}

namespace {
// Initialising this constant makes the registration run when the module is loaded. The comma
// operator discards the result of the call and yields true. The maker's constructor throws for a
// datastore that is not connected, so the maker never returns an object for one.
[[maybe_unused]] const bool registered = (PAdminManagersKYT::registerAuthorizationMaker(
                                              [](tqDatastore* ds) -> tqAuthorizationMgmt* {
                                                  return new TQAuthorizationMgmtKYT(ds);
                                              }),
                                          true);
}  // namespace
