// The read side of the access-control facade: the catalogue-wide listings
// (kept in memory while option 71 is 1 and handed out as copies), the
// listings of one domain, rules and members, single definitions, the
// system-defined filter and the authorization checks.
#include <cstdint>
#include <memory>
#include <vector>

#include "PACLMgmtImpFed.h"
#include "PClsEnvFed.h"
#include "PCollectionOwnerFed.h"
#include "PConnectHandleFed.h"
#include "PKeyCollection.h"
#include "PTextFed.h"
#include "PThrow.h"
#include "PVector.h"
#include "TQACLData.h"
#include "TQACLMgmtFed.h"
#include "TQAccessControlListFed.h"
#include "TQAny.h"
#include "TQException.h"
#include "TQHandle.h"
#include "TQPrivilegeFed.h"
#include "TQPrivilegeGroupFed.h"
#include "TQPrivilegeSetFed.h"
#include "TQSequentialCollection.h"
#include "PUserMgmtImpFed.h"
#include "tqDatastore.h"
#include "tqIterator.h"

namespace {

// The locations name the class's one source file.
constexpr const char* FILE_NAME = "fed/TQACLMgmtFed.cpp";

// Exactly the first four characters decide, so "$KYTX" is system-defined, while " $KYTX" with a
// leading blank and any name shorter than four characters count as user-defined.
bool systemDefined(const TQString& name) { return TQString(name).subString(0, 4) == "$KYT"; }

// Runs a read whose failures the facade reports under one number.
template <class F>
auto converted(unsigned long message, const char* function, F&& read) -> decltype(read()) {
    // A TQException or any class derived from it is replaced by a TQUsageError with the given
    // number, so callers no longer see the original number. Other exceptions, such as
    // std::bad_alloc, pass through unchanged. Work that needs the original number has to look at
    // it inside the callable.
    try {
        return read();
    } catch (TQException&) {
        vloRaise<TQUsageError>(PClsEnvFed::gantryMsg(message), message, PThrowSite{FILE_NAME, function, __LINE__});
    }
}

// The selector's part of a complete listing, which it takes over.
template <class T>
tqCollection* filtered(tqCollection* complete, int which) {
    if (complete == nullptr) return nullptr;
    if (which == 0) return complete;
    // An unknown selector still consumes the listing: the objects go as well as the collection,
    // because the caller has given both up.
    if (which != 1 && which != 2) {
        fedDeleteAll<T>(complete);
        return nullptr;
    }
    auto result = std::make_unique<TQSequentialCollection>();
    {
        // The inner block ends the iterator's life before the collection it walks is deleted
        // below.
        std::unique_ptr<tqIterator> it(complete->createIterator());
        while (it->more() != 0) {
            auto* object = static_cast<T*>(it->next()->value());
            if (object == nullptr) continue;
            // Both sides are booleans, so one comparison serves both selectors. With which at 2 a
            // "$KYT" name gives true == true and is kept; with which at 1 it gives true == false
            // and is deleted, while "Sales" gives false == false and is kept.
            if (systemDefined(object->getName()) == (which == 2)) {
                TQAny element(static_cast<void*>(object));
                result->addElement(element);
            } else {
                delete object;
            }
        }
    }
    // Just the container goes here: the kept objects now belong to the result and the others are
    // already deleted. When nothing matches, the caller gets an empty collection, not null.
    delete complete;
    return result.release();
}

}  // namespace

// ------------------------------------------------------------ cached listings

template <class T>
void TQACLMgmtFed::_fill(PVector* cache, int& flag, tqCollection* listed, tqCollection* result, bool indexACLs) {
    // Moves the listed objects into the cache, which owns them from then on, and frees the
    // collection that brought them. A caller that wants the listing itself passes a result and
    // receives separate copies; the retrieve methods pass null and read the cache afterwards.
    std::unique_ptr<tqCollection> owned(listed);
    if (owned != nullptr) {
        std::unique_ptr<tqIterator> it(owned->createIterator());
        while (it->more() != 0) {
            auto* object = static_cast<T*>(it->next()->value());
            if (object == nullptr) continue;
            // The mark is put on the cached object before copies are made from it, here and in
            // later calls.
            if constexpr (std::is_same_v<T, TQPrivilegeSetFed>) object->setRetrieved(1);
            cache->addLast(object);
            if (result != nullptr) {
                // The caller deletes what it receives, so it must get its own object; handing out
                // the cached pointer would leave the cache with a dangling one.
                TQAny copy(static_cast<void*>(new T(*object)));
                result->addElement(copy);
            }
            if constexpr (std::is_same_v<T, TQAccessControlListFed>) {
                if (indexACLs) {
                    // The index is keyed by the stripped name, so look-ups must strip theirs too,
                    // as isAuthorized does. The code itself is stored in the pointer slot, not a
                    // pointer to it, and the first ACL with a given key keeps the entry.
                    const TQString key = fedStripped(object->getName());
                    if (_aclCodeIndex->elementWithKey(key) == nullptr)
                        _aclCodeIndex->add(reinterpret_cast<void*>(static_cast<intptr_t>(object->getID())), key);
                }
            }
        }
    }
    // The switch is set for a null or empty listing as well, so an empty catalogue is not asked
    // for again at each call.
    flag = 1;
}

// Serves the four object listings in one of three ways: straight from the implementation object
// when caching is off, as copies of the cache when it is filled, or by listing once and filling
// the cache on the way. In each case the caller owns the collection and its objects, and must be
// ready for null as well as for an empty collection.
template <class T>
tqCollection* TQACLMgmtFed::_objects(PVector* cache, int& flag, tqCollection* (PACLMgmtImpFed::*list)(),
                                     bool indexACLs) {
    if (_isCached() == 0) return (_imp()->*list)();
    if (flag != 0) {
        auto result = std::make_unique<TQSequentialCollection>();
        for (unsigned long i = 0; i < cache->size(); ++i) {
            TQAny copy(static_cast<void*>(new T(*static_cast<T*>((*cache)[i]))));
            result->addElement(copy);
        }
        return result.release();
    }
    // The catalogue is read before the cache is touched: if this call throws, the switch stays 0
    // and the next call tries again.
    tqCollection* listed = (_imp()->*list)();
    auto result = std::make_unique<TQSequentialCollection>();
    _fill<T>(cache, flag, listed, result.get(), indexACLs);
    // An empty first listing answers null, as the server did; ACLs answer
    // an empty collection.
    if (!indexACLs && result->cardinality() == 0) return nullptr;
    return result.release();
}

// The last argument makes the first cached listing build the name-to-code index too, which the
// array form of isAuthorized relies on.
tqCollection* TQACLMgmtFed::listAccessControlLists() {
    return _objects<TQAccessControlListFed>(_aclCache, _aclListCached, &PACLMgmtImpFed::listACLs, true);
}

tqCollection* TQACLMgmtFed::listPrivileges() {
    return _objects<TQPrivilegeFed>(_privilegeCache, _privilegeListCached, &PACLMgmtImpFed::listPrivileges, false);
}

// The cache is filled through the call that brings the privileges along. The retrievePrivilegeSet
// methods fill the same cache and must use the same call, or the contents would depend on which
// method ran first.
tqCollection* TQACLMgmtFed::listPrivilegeSets() {
    return _objects<TQPrivilegeSetFed>(_privilegeSetCache, _privilegeSetListCached,
                                       &PACLMgmtImpFed::listPrivilegeSetsWithPrivileges, false);
}

tqCollection* TQACLMgmtFed::listPrivilegeGroups() {
    return _objects<TQPrivilegeGroupFed>(_privilegeGroupCache, _privilegeGroupListCached,
                                         &PACLMgmtImpFed::listPrivilegeGroupsWithPrivileges, false);
}

// The counterpart of _objects for names. The name caches are separate from the object caches and
// have their own switches, so listing names does not fill the object list, nor the other way
// round. The array returned is the caller's, to be released with delete[].
TQString* TQACLMgmtFed::_names(PVector* cache, int& flag, TQString* (PACLMgmtImpFed::*list)(long&), long& count) {
    count = 0;
    if (_isCached() == 0) return (_imp()->*list)(count);
    if (flag != 0) {
        // The count comes from the cache; an empty one gives a zero-length array that is not null
        // and still has to be released.
        count = static_cast<long>(cache->size());
        auto* out = new TQString[cache->size()];
        for (unsigned long i = 0; i < cache->size(); ++i) out[i] = *static_cast<TQString*>((*cache)[i]);
        return out;
    }
    TQString* names = (_imp()->*list)(count);
    // The cache gets its own strings, since the array that was read goes to the caller, who
    // deletes it.
    for (long i = 0; names != nullptr && i < count; ++i) cache->addLast(new TQString(names[i]));
    flag = 1;
    return names;
}

TQString* TQACLMgmtFed::listAccessControlListNames(long& count) {
    return _names(_aclNameCache, _aclNamesCached, &PACLMgmtImpFed::listACLNames, count);
}
TQString* TQACLMgmtFed::listPrivilegeNames(long& count) {
    return _names(_privilegeNameCache, _privilegeNamesCached, &PACLMgmtImpFed::listPrivilegeNames, count);
}
TQString* TQACLMgmtFed::listPrivilegeSetNames(long& count) {
    return _names(_privilegeSetNameCache, _privilegeSetNamesCached, &PACLMgmtImpFed::listPrivilegeSetNames, count);
}
TQString* TQACLMgmtFed::listPrivilegeGroupNames(long& count) {
    return _names(_privilegeGroupNameCache, _privilegeGroupNamesCached, &PACLMgmtImpFed::listPrivilegeGroupNames, count);
}

// With caching off the catalogue is asked for this one set. With caching on, the whole list is
// loaded at first use and searched in memory, and an unknown code gives null. The cache test runs
// outside the conversion, so its own refusals keep their numbers; a failed load is reported as
// 2551.
tqPrivilegeSet* TQACLMgmtFed::retrievePrivilegeSet(long code) {
    static constexpr const char* FUNCTION = "TQACLMgmtFed::retrievePrivilegeSet";
    if (_isCached() == 0) return converted(2551, FUNCTION, [&] { return _imp()->retrievePrivilegeSet(code); });
    if (_privilegeSetListCached == 0)
        converted(2551, FUNCTION, [&] {
            // No result collection is passed, because copying each set would be wasted when one at
            // most is wanted.
            _fill<TQPrivilegeSetFed>(_privilegeSetCache, _privilegeSetListCached,
                                     _imp()->listPrivilegeSetsWithPrivileges(), nullptr, false);
            return 0;
        });
    for (unsigned long i = 0; i < _privilegeSetCache->size(); ++i) {
        auto* set = static_cast<TQPrivilegeSetFed*>((*_privilegeSetCache)[i]);
        // A copy, since the caller owns the answer and the cached set must outlive it.
        if (set->getID() == code) return new TQPrivilegeSetFed(*set);
    }
    return nullptr;
}

// Works as the form by code does and shares its cache. The name is compared as given: unlike
// retrievePrivilege, nothing is stripped, so with caching on "Readers " does not find "Readers".
tqPrivilegeSet* TQACLMgmtFed::retrievePrivilegeSet(const char* name) {
    static constexpr const char* FUNCTION = "TQACLMgmtFed::retrievePrivilegeSet";
    if (_isCached() == 0) return converted(2551, FUNCTION, [&] { return _imp()->retrievePrivilegeSet(name); });
    if (_privilegeSetListCached == 0)
        converted(2551, FUNCTION, [&] {
            _fill<TQPrivilegeSetFed>(_privilegeSetCache, _privilegeSetListCached,
                                     _imp()->listPrivilegeSetsWithPrivileges(), nullptr, false);
            return 0;
        });
    const TQString wanted = name != nullptr ? name : "";
    for (unsigned long i = 0; i < _privilegeSetCache->size(); ++i) {
        auto* set = static_cast<TQPrivilegeSetFed*>((*_privilegeSetCache)[i]);
        if (set->getName() == wanted) return new TQPrivilegeSetFed(*set);
    }
    return nullptr;
}

// ------------------------------------------------------------ server every time

tqCollection* TQACLMgmtFed::listAccessControlLists(const char* domain) { return _imp()->listACLs(domain); }
// The domain forms go to the implementation object even with caching on, because the caches hold
// catalogue-wide lists that do not tell the domains apart. Their failures are passed on
// unconverted.
TQString* TQACLMgmtFed::listAccessControlListNames(const char* domain, long& count) {
    return _imp()->listACLNames(domain, count);
}
tqCollection* TQACLMgmtFed::listPrivilegeSets(const char* domain) { return _imp()->listPrivilegeSets(domain); }
TQString* TQACLMgmtFed::listPrivilegeSetNames(const char* domain, long& count) {
    return _imp()->listPrivilegeSetNames(domain, count);
}
// A null domain stands for the form without one; both forms end in the same implementation call.
tqCollection* TQACLMgmtFed::listUserAccessControlLists(short userACLType) {
    return _imp()->listUserAccessControlLists(userACLType, nullptr);
}
tqCollection* TQACLMgmtFed::listUserAccessControlLists(short userACLType, const char* domain) {
    return _imp()->listUserAccessControlLists(userACLType, domain);
}
TQString* TQACLMgmtFed::listUserAccessControlListNames(short userACLType, long& count) {
    return _imp()->listUserAccessControlListNames(userACLType, nullptr, count);
}
TQString* TQACLMgmtFed::listUserAccessControlListNames(short userACLType, const char* domain, long& count) {
    return _imp()->listUserAccessControlListNames(userACLType, domain, count);
}
// The cast is unchecked, so the argument must really be a TQAccessControlListFed.
TQString* TQACLMgmtFed::search(tqAccessControlList* acl, long& count) {
    return _imp()->search(static_cast<TQAccessControlListFed*>(acl), 0, &count);
}

tqCollection* TQACLMgmtFed::listACLData(const char* aclName) {
    return converted(2559, "TQACLMgmtFed::listACLData", [&] { return _imp()->listACLData(aclName); });
}
tqCollection* TQACLMgmtFed::listACLData(long aclCode) {
    return converted(2559, "TQACLMgmtFed::listACLData", [&] { return _imp()->listACLData(aclCode); });
}
tqCollection* TQACLMgmtFed::listPrivInGroup(const char* groupName) {
    return converted(2555, "TQACLMgmtFed::listPrivInGroup", [&] { return _imp()->listPrivInGroup(groupName); });
}
tqCollection* TQACLMgmtFed::listPrivInGroup(long groupCode) {
    return converted(2555, "TQACLMgmtFed::listPrivInGroup", [&] { return _imp()->listPrivInGroup(groupCode); });
}
tqCollection* TQACLMgmtFed::listPrivInSet(const char* setName) {
    return converted(2551, "TQACLMgmtFed::listPrivInSet", [&] { return _imp()->listPrivInSet(setName); });
}
tqCollection* TQACLMgmtFed::listPrivInSet(long setCode) {
    return converted(2551, "TQACLMgmtFed::listPrivInSet", [&] { return _imp()->listPrivInSet(setCode); });
}

// The inner handler has to sit inside the conversion: outside it, the number 3859 would already
// have become 2559 and a missing ACL could not be told from a failure. Whatever it rethrows is
// then converted. isAuthorized depends on the null to report 531.
tqAccessControlList* TQACLMgmtFed::retrieveAccessControlList(const char* name) {
    return converted(2559, "TQACLMgmtFed::retrieveAccessControlList", [&]() -> tqAccessControlList* {
        try {
            return _imp()->retrieveACL(name);
        } catch (TQUsageError& e) {
            // No keyword of that name: no such ACL, which is no failure.
            if (e.errorId() != 3859) throw;
            return nullptr;
        }
    });
}
// No number is singled out here: any TQException raised for the code, whatever its cause, comes
// out as 2559.
tqAccessControlList* TQACLMgmtFed::retrieveAccessControlList(long code) {
    return converted(2559, "TQACLMgmtFed::retrieveAccessControlList",
                     [&]() -> tqAccessControlList* { return _imp()->retrieveACL(code); });
}
// Asks the implementation object each time, whereas the form by name searches listPrivileges and
// so profits from the cache.
tqPrivilege* TQACLMgmtFed::retrievePrivilege(long code) {
    return converted(2547, "TQACLMgmtFed::retrievePrivilege", [&] { return _imp()->retrievePrivilege(code); });
}
tqPrivilegeGroup* TQACLMgmtFed::retrievePrivilegeGroup(const char* name) {
    return converted(2555, "TQACLMgmtFed::retrievePrivilegeGroup",
                     [&]() -> tqPrivilegeGroup* { return _imp()->retrievePrivilegeGroup(name); });
}
tqPrivilegeGroup* TQACLMgmtFed::retrievePrivilegeGroup(long code) {
    return converted(2555, "TQACLMgmtFed::retrievePrivilegeGroup",
                     [&]() -> tqPrivilegeGroup* { return _imp()->retrievePrivilegeGroup(code); });
}

// There is no look-up by name underneath: the complete listing is fetched, searched and thrown
// away. The listing runs inside the conversion, so its failure also becomes 2547.
tqPrivilege* TQACLMgmtFed::retrievePrivilege(const char* name) {
    return converted(2547, "TQACLMgmtFed::retrievePrivilege", [&]() -> tqPrivilege* {
        const TQString wanted = fedStripped(name != nullptr ? name : "");
        tqCollection* all = listPrivileges();
        if (all == nullptr) return nullptr;
        TQPrivilegeFed* found = nullptr;
        std::unique_ptr<tqIterator> it(all->createIterator());
        while (it->more() != 0) {
            auto* privilege = static_cast<TQPrivilegeFed*>(it->next()->value());
            // The first match is copied and the walk goes on without copying again. The copy is
            // needed because the listing is deleted with its objects below.
            if (found == nullptr && privilege != nullptr && fedStripped(privilege->getName()) == wanted)
                found = new TQPrivilegeFed(*privilege);
        }
        // The iterator has to go before the collection it refers to.
        it.reset();
        fedDeleteAll<TQPrivilegeFed>(all);
        return found;
    });
}

tqPrivilegeSet* TQACLMgmtFed::retrieveUserPrivilegeSet(const char* userName) {
    try {
        return _imp()->retrieveUserPrivilegeSet(userName);
    } catch (TQException& e) {
        // Copying into a plain TQException drops the derived class, so a caller that catches
        // TQUsageError or TQDatastoreError does not catch this one; it must catch TQException.
        TQException plain(e);
        vloPrepareThrow(plain, PThrowSite{FILE_NAME, "TQACLMgmtFed::retrieveUserPrivilegeSet", __LINE__});
        throw plain;
    }
}

// Makes the same call as the user form, so a group's name is treated as a user's. Only the
// function named in the throw location differs.
tqPrivilegeSet* TQACLMgmtFed::retrieveUserGroupPrivilegeSet(const char* name) {
    try {
        return _imp()->retrieveUserPrivilegeSet(name);
    } catch (TQException& e) {
        TQException plain(e);
        vloPrepareThrow(plain, PThrowSite{FILE_NAME, "TQACLMgmtFed::retrieveUserGroupPrivilegeSet", __LINE__});
        throw plain;
    }
}

tqCollection* TQACLMgmtFed::listGeneralPrivileges() {
    tqDatastore* ds = getDatastore();
    if (ds == nullptr || ds->isConnected() == 0)
        vloRaiseCore<TQDatastoreError>(310, {FILE_NAME, "TQACLMgmtFed::listGeneralPrivileges", __LINE__}, "");
    // The codes come from the connection's own handle, which is why a connected datastore is
    // checked for first.
    auto* handle = static_cast<PConnectHandleFed*>(ds->handle("DSFED")->handle());
    auto result = std::make_unique<TQSequentialCollection>();
    PVector* codes = handle->getGeneralPrivileges();
    for (unsigned long i = 0; codes != nullptr && i < codes->size(); ++i) {
        // The vector keeps each code in a pointer slot, and it is turned back into a number here.
        // The elements are plain longs, so the caller deletes just the collection and must not
        // treat them as objects. A null vector gives an empty collection.
        TQAny element(static_cast<long>(reinterpret_cast<intptr_t>((*codes)[i])));
        result->addElement(element);
    }
    return result.release();
}

// ------------------------------------------------------------ filtered forms

tqCollection* TQACLMgmtFed::listAccessControlLists(const char* domain, int which) {
    return filtered<TQAccessControlListFed>(listAccessControlLists(domain), which);
}
tqCollection* TQACLMgmtFed::listPrivilegeSets(const char* domain, int which) {
    return filtered<TQPrivilegeSetFed>(listPrivilegeSets(domain), which);
}
// The filter deletes the objects it rejects. That does not harm the cache, because the listing
// hands out copies.
tqCollection* TQACLMgmtFed::listAccessControlLists(int which) {
    return filtered<TQAccessControlListFed>(listAccessControlLists(), which);
}
tqCollection* TQACLMgmtFed::listPrivileges(int which) { return filtered<TQPrivilegeFed>(listPrivileges(), which); }
tqCollection* TQACLMgmtFed::listPrivilegeSets(int which) {
    return filtered<TQPrivilegeSetFed>(listPrivilegeSets(), which);
}
tqCollection* TQACLMgmtFed::listPrivilegeGroups(int which) {
    return filtered<TQPrivilegeGroupFed>(listPrivilegeGroups(), which);
}
// Listing and filtering both run inside the conversion, so a failure in either is reported as
// 2555.
tqCollection* TQACLMgmtFed::listPrivInGroup(const char* groupName, int which) {
    return converted(2555, "TQACLMgmtFed::listPrivInGroup",
                     [&] { return filtered<TQPrivilegeFed>(_imp()->listPrivInGroup(groupName), which); });
}
tqCollection* TQACLMgmtFed::listPrivInGroup(long groupCode, int which) {
    return converted(2555, "TQACLMgmtFed::listPrivInGroup",
                     [&] { return filtered<TQPrivilegeFed>(_imp()->listPrivInGroup(groupCode), which); });
}
tqCollection* TQACLMgmtFed::listPrivInSet(const char* setName, int which) {
    return converted(2551, "TQACLMgmtFed::listPrivInSet",
                     [&] { return filtered<TQPrivilegeFed>(_imp()->listPrivInSet(setName), which); });
}
tqCollection* TQACLMgmtFed::listPrivInSet(long setCode, int which) {
    return converted(2551, "TQACLMgmtFed::listPrivInSet",
                     [&] { return filtered<TQPrivilegeFed>(_imp()->listPrivInSet(setCode), which); });
}

// Takes over the array and returns a new one with the names that the selector keeps. For "$KYTX"
// and "Sales", selector 1 gives "Sales" with count 1, selector 2 gives "$KYTX" with count 1, and
// selector 0 gives both. An unknown selector gives null; a valid one that matches nothing, or a
// null input, gives a zero-length array.
TQString* TQACLMgmtFed::_filterNames(TQString* names, long n, long& count, int which) {
    std::unique_ptr<TQString[]> owned(names);
    count = 0;
    if (which != 0 && which != 1 && which != 2) return nullptr;
    std::vector<TQString> kept;
    for (long i = 0; names != nullptr && i < n; ++i)
        if (which == 0 || systemDefined(names[i]) == (which == 2)) kept.push_back(names[i]);
    count = static_cast<long>(kept.size());
    auto* out = new TQString[kept.size()];
    for (size_t i = 0; i < kept.size(); ++i) out[i] = kept[i];
    return out;
}

// The full length is kept in n, and the caller's count receives just the number of names that pass
// the filter.
TQString* TQACLMgmtFed::listAccessControlListNames(const char* domain, long& count, int which) {
    long n = 0;
    TQString* names = _imp()->listACLNames(domain, n);
    return _filterNames(names, n, count, which);
}
TQString* TQACLMgmtFed::listPrivilegeSetNames(const char* domain, long& count, int which) {
    long n = 0;
    TQString* names = _imp()->listPrivilegeSetNames(domain, n);
    return _filterNames(names, n, count, which);
}
TQString* TQACLMgmtFed::listAccessControlListNames(long& count, int which) {
    long n = 0;
    TQString* names = listAccessControlListNames(n);
    return _filterNames(names, n, count, which);
}
TQString* TQACLMgmtFed::listPrivilegeNames(long& count, int which) {
    long n = 0;
    TQString* names = listPrivilegeNames(n);
    return _filterNames(names, n, count, which);
}
TQString* TQACLMgmtFed::listPrivilegeSetNames(long& count, int which) {
    long n = 0;
    TQString* names = listPrivilegeSetNames(n);
    return _filterNames(names, n, count, which);
}
TQString* TQACLMgmtFed::listPrivilegeGroupNames(long& count, int which) {
    long n = 0;
    TQString* names = listPrivilegeGroupNames(n);
    return _filterNames(names, n, count, which);
}

// ------------------------------------------------------------ authorization

int TQACLMgmtFed::isAuthorized(int privilegeCode, tqPrivilegeSet* set) {
    // A missing set grants nothing. The overload below relies on this when the ACL yields no set
    // for a name.
    if (set == nullptr) return 0;
    // The collection and its objects are released below, so the loop ends through its condition
    // and not through a return.
    tqCollection* privileges = set->listPrivileges();
    if (privileges == nullptr) return 0;
    int found = 0;
    {
        std::unique_ptr<tqIterator> it(privileges->createIterator());
        while (found == 0 && it->more() != 0) {
            auto* privilege = static_cast<TQPrivilegeFed*>(it->next()->value());
            if (privilege != nullptr && privilege->getID() == privilegeCode) found = 1;
        }
    }
    fedDeleteAll<TQPrivilegeFed>(privileges);
    return found;
}

// Reads the ACL first, so a missing ACL is reported before a wrong nameKind. A group is judged by
// its own rule alone. A user must hold the privilege in the general set, and then the user's own
// rule decides, or failing that the first rule of a group the user belongs to.
int TQACLMgmtFed::isAuthorized(int privilegeCode, const char* aclName, const char* name, short nameKind) {
    static constexpr const char* FUNCTION = "TQACLMgmtFed::isAuthorized";
    if (aclName == nullptr || aclName[0] == '\0') throwUsageError(303, {FILE_NAME, FUNCTION, __LINE__}, "");
    std::unique_ptr<tqAccessControlList> read(retrieveAccessControlList(aclName));
    if (read == nullptr)
        vloRaise<TQUsageError>(PClsEnvFed::gantryMsg(531) + ": " + aclName, 531, PThrowSite{FILE_NAME, FUNCTION, __LINE__});
    auto* acl = static_cast<TQAccessControlListFed*>(read.get());
    long userCount = 0, groupCount = 0;
    std::unique_ptr<TQString[]> users(acl->listUsers(userCount));
    std::unique_ptr<TQString[]> groups(acl->listGroups(groupCount));
    if (nameKind != 1 && nameKind != 2)
        vloRaise<TQUsageError>(PClsEnvFed::gantryMsg(527) + ": " + TQString(static_cast<long>(privilegeCode)), 527,
                               PThrowSite{FILE_NAME, FUNCTION, __LINE__});
    const TQString wanted = name != nullptr ? name : "";
    // The group name must match the rule exactly, without stripping or upper-casing, and the
    // group's members play no part.
    if (nameKind == 2) {
        for (long i = 0; i < groupCount; ++i)
            if (groups[i] == wanted) return isAuthorized(privilegeCode, acl->getPrivilege(wanted));
        return 0;
    }
    // The general set is a gate: a user without the privilege there is refused whatever the ACL
    // says.
    std::unique_ptr<tqPrivilegeSet> own(retrieveUserPrivilegeSet(wanted));
    if (own == nullptr || isAuthorized(privilegeCode, own.get()) == 0) return 0;
    // A rule for the user is final even when it refuses. If the user's rule lacks the privilege
    // and a group's rule has it, the answer is still 0.
    for (long i = 0; i < userCount; ++i)
        if (users[i] == wanted) return isAuthorized(privilegeCode, acl->getPrivilege(wanted));
    // The user's groups, as the server names them (upper-cased): the first
    // group rule of one of them decides.
    long groupsOfUser = 0;
    std::unique_ptr<TQString[]> memberOf;
    {
        // The implementation object is needed for this one call; the names outlive it in memberOf.
        // Inside the block, users is this object and not the ACL's user array.
        PUserMgmtImpFed users(getDatastore());
        memberOf.reset(users.listGroupNamesForUser(wanted, groupsOfUser));
    }
    for (long i = 0; i < groupCount; ++i) {
        // A copy is brought into the server's form for comparison. The rule's set is then fetched
        // with the name as the ACL spells it.
        TQString group = fedStripped(groups[i]);
        group.upperCase();
        bool member = false;
        for (long m = 0; m < groupsOfUser && !member; ++m) member = memberOf[m] == group;
        if (!member) continue;
        tqPrivilegeSet* set = acl->getPrivilege(groups[i]);
        // The first matching group rule ends the search even if a later one would grant. Here a
        // set that holds code 110 also grants, whichever privilege was asked for; the user rule
        // and the direct group question do not do this.
        return isAuthorized(privilegeCode, set) != 0 || isAuthorized(110, set) != 0 ? 1 : 0;
    }
    return 0;
}

// Works in three steps: the privilege name becomes a code, each ACL name becomes a code, and the
// user's compiled ACLs tell which privileges each ACL code carries. The answers stand in the order
// of the names, and a name that is unknown or null does not disturb the others.
int* TQACLMgmtFed::isAuthorized(char** aclNames, long count, char* privilegeName) {
    if (count < 0) count = 0;
    auto result = std::make_unique<int[]>(static_cast<size_t>(count));
    for (long i = 0; i < count; ++i) result[i] = 0;
    long privilegeCode = -1;
    {
        std::unique_ptr<tqPrivilege> privilege(retrievePrivilege(privilegeName));
        // An unknown privilege is no error: each answer stays 0.
        if (privilege == nullptr) return result.release();
        privilegeCode = static_cast<TQPrivilegeFed*>(privilege.get())->getID();
    }
    // Read once, so that the look-up of the codes and the reload of the compiled ACLs follow the
    // same mode.
    const int cached = _isCached();
    std::vector<long> codes(static_cast<size_t>(count), 0);
    if (cached != 0) {
        // The listing fills the ACL caches and the name index.
        if (_aclListCached == 0) fedDeleteAll<TQAccessControlListFed>(listAccessControlLists());
        for (long i = 0; i < count; ++i) {
            const TQString key = fedStripped(aclNames[i] != nullptr ? aclNames[i] : "");
            // A name missing from the index gives a null pointer, which becomes code 0, the same
            // value that unresolved names have in the branch without caching.
            codes[static_cast<size_t>(i)] = static_cast<long>(reinterpret_cast<intptr_t>(_aclCodeIndex->elementWithKey(key)));
        }
    } else {
        tqCollection* all = listAccessControlLists();
        if (all != nullptr) {
            std::unique_ptr<tqIterator> it(all->createIterator());
            while (it->more() != 0) {
                // Each ACL is deleted as soon as its turn is over, so afterwards the container
                // alone is left to delete.
                std::unique_ptr<TQAccessControlListFed> acl(static_cast<TQAccessControlListFed*>(it->next()->value()));
                if (acl == nullptr) continue;
                const TQString aclKey = fedStripped(acl->getName());
                // The whole array is searched for each ACL, since the caller may have asked for
                // the same name more than once.
                for (long i = 0; i < count; ++i)
                    if (fedStripped(aclNames[i] != nullptr ? aclNames[i] : "") == aclKey)
                        codes[static_cast<size_t>(i)] = acl->getID();
            }
            it.reset();
            delete all;
        }
    }
    const TQString user = getDatastore()->userName();   // _isCached has refused a missing datastore
    // Without caching the compiled ACLs are read at each call. With caching they are reused until
    // they are dropped or another user is logged on.
    if (cached == 0 || _compiledACLCached == 0 || _compiledFor != user) {
        // The new map is read before the old one is dropped, so a failing read leaves the old map
        // together with the user it belongs to. The switch and the user are recorded after the
        // drop, for the new map.
        PKeyLongCollection* loaded = _imp()->listCompiledACL(user);
        _dropCompiled();
        _compiledACLCache = loaded;
        _compiledACLCached = 1;
        _compiledFor = user;
    }
    if (_compiledACLCache != nullptr) {
        // With privilege code 40, ACL codes 1005 and 1006, and a map that holds 40 and 52 for 1005
        // but just 52 for 1006, the result is 1 and 0. An ACL code without an entry yields no
        // vector and stays 0.
        for (long i = 0; i < count; ++i) {
            auto* privileges = static_cast<PVector*>(_compiledACLCache->elementWithKey(codes[static_cast<size_t>(i)]));
            for (unsigned long p = 0; privileges != nullptr && p < privileges->size(); ++p)
                if (static_cast<long>(reinterpret_cast<intptr_t>((*privileges)[p])) == privilegeCode) {
                    result[i] = 1;
                    break;
                }
        }
    }
    return result.release();
}
