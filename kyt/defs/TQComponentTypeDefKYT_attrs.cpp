// The attributes of a component type and their cache.
#include "PAttrFilterKYT.h"
#include "PDefCollectionKYT.h"
#include "PDefNameKYT.h"
#include "PLogManagerKYT.h"
#include "PMethodFrameKYT.h"
#include "PRaiseKYT.h"
#include "TQAttrDefKYT.h"
#include "TQComponentTypeAttrGroupDefKYT.h"
#include "TQComponentTypeDefKYT.h"
#include "TQDatastoreDefKYT.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <typeinfo>

namespace {

// The entry and exit lines of the attribute look-ups go to one logger of
// the class, made once and never released.
PLogManagerKYT* classLog() {
    static PLogManagerKYT* const log = PLogManagerKYT::makeLogManager("TQComponentTypeDefKYT");
    return log;
}

// A debug line of the attribute look-ups: a tab, the text, and with an
// address the address in hexadecimal and ")".
void debugLine(PLogManagerKYT* log, const char* text, const char* name) {
    // The level is asked first, so no text is put together while debug output is off. A null name
    // is logged as an empty one.
    if (log->isEnabled_debug()) log->debug(TQString("\t") + text + (name ? name : ""));
}

void debugAddress(PLogManagerKYT* log, const char* text, const void* address) {
    if (!log->isEnabled_debug()) return;
    // Two hexadecimal digits for each byte of a pointer and one place for the closing zero, which
    // makes 17 characters where pointers have 8 bytes.
    char hex[2 * sizeof(void*) + 1];
    std::snprintf(hex, sizeof hex, "%lx", static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(address)));
    log->debug(TQString("\t") + text + hex + ")");
}


// The connector's own attribute class is known by its type alone; only
// other objects pay for the search through the class tree.
TQAttrDefKYT* asAttr(tqAttrDef* attr) {
    // The null test has to come first, because typeid on a dereferenced null pointer throws
    // std::bad_typeid. An object of a derived class fails the exact comparison and is still found
    // by the dynamic_cast below, which answers null for null.
    if (attr != nullptr && typeid(*attr) == typeid(TQAttrDefKYT)) return static_cast<TQAttrDefKYT*>(attr);
    return dynamic_cast<TQAttrDefKYT*>(attr);
}

// Keeps what the filter keeps, deleting the rest and the list.
tqCollection* filterAttrs(tqCollection* list, long filter) {
    // With 90 the very same list goes back, including entries that are not TQAttrDefKYT. Under
    // other filters such entries are deleted and a new list is returned, so the caller must go on
    // with the result and not with the list it passed in.
    if (filter == 90) return list;
    std::vector<TQAttrDefKYT*> kept;
    PDefCollectionKYT::forEach<tqAttrDef>(list, [&](tqAttrDef* a) {
        TQAttrDefKYT* attr = asAttr(a);
        if (attr != nullptr && PAttrFilterKYT::keeps(filter, attr)) kept.push_back(attr);
        else delete a;
    });
    delete list;
    return PDefCollectionKYT::collect(kept);
}

}  // namespace

// Appends unless an attribute of the same int id is held: 1 when stored.
int TQComponentTypeDefKYT::_addEntityAttrToCache(TQAttrDefKYT* attr) {
    // The flag goes up even when the attribute is then refused. On 0 nothing has been taken over,
    // so the caller still owns the attribute and has to dispose of it.
    _attrCache = 1;
    const long id = attr->getIntId();
    for (TQAttrDefKYT* held : _attrs)
        if (held->getIntId() == id) return 0;
    _attrs.push_back(attr);
    return 1;
}

// The new attribute knows its entity but is not put into _attrs; that takes a separate addAttr
// call. Until then the caller holds it.
tqAttrDef* TQComponentTypeDefKYT::createAttr() {
    auto* attr = new TQAttrDefKYT(getDatastore());
    attr->setEntityName(getName());
    attr->setEntity(this);
    return attr;
}

// Takes ownership of the argument: it is either stored or deleted, so a caller must not rely on
// the pointer afterwards. The exception is an attribute that is already held, which stays as it
// is. Both flags are set even if nothing is stored.
void TQComponentTypeDefKYT::addAttr(tqAttrDef* a) {
    _attrCache = 1;
    _componentModified = 1;
    TQAttrDefKYT* attr = asAttr(a);
    if (attr == nullptr) {
        delete a;
        return;
    }
    // The name is read in place when getName() would answer a copy of it.
    const TQString* plain = attr->plainName();
    // When the name cannot be read in place, name refers to this local string, so it has to live
    // until the comparisons in the loop are done.
    const TQString built = plain != nullptr ? TQString() : attr->getName();
    const TQString& name = plain != nullptr ? *plain : built;
    const char* key;
    size_t keySize;
    PDefNameKYT::keyBytes(name, key, keySize);
    // One pass answers both questions: a held name that matches, and (as
    // addEntityAttrToCache asks) a held attribute of the same int id. The
    // attribute itself may be held after one of its name (renamed since),
    // so nothing is deleted before the whole list is seen.
    const long id = attr->getIntId();
    // An empty name does not count as a duplicate, so several unnamed attributes can be held as
    // long as their int ids differ.
    const bool named = name.length() > 0;
    bool sameName = false, sameId = false;
    for (TQAttrDefKYT* held : _attrs) {
        if (held == attr) return;
        sameName = sameName || (named && held->nameMatchesKey(key, keySize));
        sameId = sameId || held->getIntId() == id;
    }
    if (sameName || sameId) {
        delete attr;
        return;
    }
    // A component type mostly holds some tens of attributes: room for the
    // first sixteen at once spares the vector its first few moves.
    if (_attrs.capacity() == 0) _attrs.reserve(16);
    _attrs.push_back(attr);
}

// Without a cache the call does nothing; with one, a name that is not held raises 3841. A null
// name is looked up as the empty name.
void TQComponentTypeDefKYT::removeAttr(const char* name) {
    if (!_attrCache) return;
    const TQString wanted(name ? name : "");
    if (PDefCollectionKYT::removeFirst(_attrs, [&](auto* e) { return PDefNameKYT::matches(e->getName(), wanted); }))
        return;
    vloRaiseKYT<TQNotExistException>(3841, "TQComponentTypeDefKYT::removeAttr");
}

// The id compared here is the group member id, not the int id by which duplicates are refused on
// adding.
void TQComponentTypeDefKYT::removeAttr(long id) {
    if (!_attrCache) return;
    if (PDefCollectionKYT::removeFirst(_attrs, [&](auto* e) { return e->getGroupMemberId() == id; })) return;
    vloRaiseKYT<TQNotExistException>(3841, "TQComponentTypeDefKYT::removeAttr");
}

// Replaces the held attribute that has the same group member id. The replacement goes to the end
// of _attrs, so the order of later listings changes: replacing the first of A, B, C leaves B, C,
// A'. If no entry matches, 3841 is raised and the argument has not been stored or deleted.
void TQComponentTypeDefKYT::updateAttr(tqAttrDef* a) {
    if (a == nullptr) return;
    if (!_attrCache) {
        // Taken over but not kept.
        delete a;
        return;
    }
    TQAttrDefKYT* attr = asAttr(a);
    for (auto it = _attrs.rbegin(); attr != nullptr && it != _attrs.rend(); ++it)
        if ((*it)->getGroupMemberId() == attr->getGroupMemberId()) {
            // A caller may hand back the held object itself after changing it. It must then
            // survive, as it is stored again two lines below.
            if (*it != attr) delete *it;
            // A reverse iterator's base() points one element behind the one it denotes, hence the
            // step. With three entries and a match on the last, it.base() is position 3 and
            // std::next(it).base() is position 2, the match. The erase invalidates the loop's
            // iterators, so the method returns without going on.
            _attrs.erase(std::next(it).base());
            _attrs.push_back(attr);
            return;
        }
    vloRaiseKYT<TQNotExistException>(3841, "TQComponentTypeDefKYT::updateAttr");
}

// Answers the held attribute itself, not a copy, so the caller must not delete it. The names are
// compared with ==, while removeAttr and retrieveAttr go through PDefNameKYT::matches. The search
// runs from the back, so the last stored of equal names wins.
tqAttrDef* TQComponentTypeDefKYT::getAttr(const char* name) {
    PTraceScopeKYT scope(classLog(), "TQComponentTypeDefKYT::getAttr(const char* attrName)");
    debugLine(logger(), "attrName : ", name);
    if (!_attrCache) {
        debugLine(logger(), "returning NULL", "");
        return nullptr;
    }
    const TQString wanted(name ? name : "");
    tqAttrDef* found = nullptr;
    for (auto it = _attrs.rbegin(); it != _attrs.rend() && found == nullptr; ++it)
        if ((*it)->getName() == wanted) found = *it;
    debugAddress(logger(), "to return tqAttrDef(", found);
    return found;
}

// The cache flag is not asked here: with nothing held the loop finds nothing and the answer is
// null.
tqAttrDef* TQComponentTypeDefKYT::getAttr(long id) {
    for (auto it = _attrs.rbegin(); it != _attrs.rend(); ++it)
        if ((*it)->getGroupMemberId() == id) return *it;
    return nullptr;
}

tqCollection* TQComponentTypeDefKYT::getAttrs(long filter) { return PDefCollectionKYT::collect(heldAttrs(filter)); }

// The pointers returned still belong to _attrs; they become invalid as soon as an entry is
// removed, replaced or the cache is cleared.
std::vector<TQAttrDefKYT*> TQComponentTypeDefKYT::heldAttrs(long filter) const {
    std::vector<TQAttrDefKYT*> kept;
    kept.reserve(_attrs.size());
    for (TQAttrDefKYT* attr : _attrs) {
        const long id = attr->getGroupMemberId();
        int keep = 0;
        // Filter 106 is decided here and not by PAttrFilterKYT::keeps. An attribute passes if it
        // has no group name and its id is a user id or one of the seven listed. An id of 100
        // without a group passes through the list, while the same id with a group name is dropped.
        if (filter == 106) {
            const long refIds[] = {20, 100, 101, 105, 110, 115, 120};
            int ref = 0;
            for (long r : refIds) ref |= id == r;
            keep = attr->getAttrGroupName().length() == 0 && (PAttrFilterKYT::isUserId(id) || ref);
        } else {
            keep = PAttrFilterKYT::keeps(filter, attr);
        }
        if (keep) kept.push_back(attr);
    }
    return kept;
}

tqCollection* TQComponentTypeDefKYT::getAttrs() { return getAttrs(93L); }

// Takes over the entries but leaves the list object to the caller. The held attributes are cleared
// first, so the list must not contain any of them. Of several entries with one int id the first
// stays: ids 4, 7, 4 leave the first two and delete the third. A null list changes nothing.
void TQComponentTypeDefKYT::setAttrs(tqCollection* attrs) {
    if (attrs == nullptr) return;
    PDefCollectionKYT::clearOwned(_attrs);
    _attrCache = 1;
    PDefCollectionKYT::forEach<tqAttrDef>(attrs, [&](tqAttrDef* a) {
        TQAttrDefKYT* attr = asAttr(a);
        if (attr == nullptr || !_addEntityAttrToCache(attr)) delete a;
    });
}

// The result belongs to the caller on every path: it is a clone of a held attribute or an object
// fetched for this call. Uncached, the server is asked directly. With a complete cache the held
// entries come first and the server is asked on a miss, whose result is not stored.
tqAttrDef* TQComponentTypeDefKYT::retrieveAttr(const char* name) {
    return inMethodFrameKYT(classLog(), "TQComponentTypeDefKYT::retrieveAttr(const char* attrName)", [&] {
        debugLine(logger(), "attrName : ", name);
        const TQString wanted(name ? name : "");
        const int qualified = PDefNameKYT::isQualified(wanted);
        checkConnected();
        if (!isCached()) {
            tqAttrDef* found = qualified ? _qualifiedAttr(name) : retrieveAttrInternal(name);
            debugAddress(logger(), qualified ? "going to return tqAttrDef(" : "returning tqAttrDef(", found);
            return found;
        }
        tqAttrDef* found = nullptr;
        if (_attrsRetrieved) {
            for (auto it = _attrs.rbegin(); it != _attrs.rend() && found == nullptr; ++it)
                if (PDefNameKYT::matches((*it)->getName(), wanted)) found = (*it)->clone();
            if (found == nullptr)
                found = qualified ? _qualifiedAttr(name) : datastoreDefKYT()->retrieveEntityAttr(getName(), name);
        } else {
            // While the cache is incomplete, held entries are not consulted, so a name asked for
            // twice is fetched twice; the second copy is then refused by its int id and deleted.
            found = qualified ? _qualifiedAttr(name) : retrieveAttrInternal(name);
            if (TQAttrDefKYT* attr = asAttr(found)) {
                // Held for later look-ups, but the cache is not complete: a
                // later listing still reads the server.
                TQAttrDefKYT* copy = attr->clone();
                if (!_addEntityAttrToCache(copy)) delete copy;
            }
        }
        debugAddress(logger(), "now returning tqAttrDef(", found);
        return found;
    });
}

// Finds an attribute through its group: a clone of the held group or, failing that, the group from
// the server. Either way the group object belongs to this method and is deleted on each way out.
tqAttrDef* TQComponentTypeDefKYT::_qualifiedAttr(const char* name) {
    checkConnected();
    const TQString wanted(name);
    const TQString groupName = PDefNameKYT::groupPart(wanted);
    tqAttrGroupDef* found = nullptr;
    for (TQComponentTypeAttrGroupDefKYT* g : _groups)
        if (PDefNameKYT::matches(g->getName(), groupName)) {
            found = g->clone();
            break;
        }
    if (found == nullptr) found = retrieveAttrGroupInternal(groupName);
    auto* group = dynamic_cast<TQAttrGroupDefKYT*>(found);
    if (group == nullptr) {
        delete found;
        return nullptr;
    }
    tqAttrDef* result = nullptr;
    tqCollection* members = nullptr;
    try {
        // The listing may throw, and the group would be lost without this handler.
        members = group->listAttrs(90L);
    } catch (...) {
        delete group;
        throw;
    }
    PDefCollectionKYT::forEach<tqAttrDef>(members, [&](tqAttrDef* a) {
        // The whole qualified name is compared, not its member part. The first match is handed to
        // the caller; the other members are deleted here, since the list does not go further.
        if (result == nullptr && PDefNameKYT::matches(a->getName(), wanted)) result = a;
        else delete a;
    });
    delete members;
    delete group;
    return result;
}

// Looks among held entries alone and does not read the server, so null can also mean that nothing
// has been retrieved yet. mustDelete stays 0 because the result is still owned by the cache or its
// group.
tqAttrDef* TQComponentTypeDefKYT::retrieveAttr_RO(const char* name, int& mustDelete) {
    PTraceScopeKYT scope(classLog(), "TQComponentTypeDefKYT::retrieveAttr_RO(const char* attrName)");
    debugLine(logger(), "attrName : ", name);
    mustDelete = 0;
    const TQString wanted(name ? name : "");
    tqAttrDef* found = nullptr;
    if (PDefNameKYT::isQualified(wanted)) {
        const TQString groupName = PDefNameKYT::groupPart(wanted);
        for (auto it = _groups.rbegin(); it != _groups.rend(); ++it)
            if (PDefNameKYT::matches((*it)->getName(), groupName)) {
                // The group is asked for the member part, without the group name. The search ends
                // at the last held group that matches, even if it has no such member.
                found = (*it)->getAttr(PDefNameKYT::memberPart(wanted));
                break;
            }
    } else {
        for (auto it = _attrs.rbegin(); it != _attrs.rend() && found == nullptr; ++it)
            if (PDefNameKYT::matches((*it)->getName(), wanted)) found = *it;
    }
    debugAddress(logger(), "return with tqAttrDef(", found);
    return found;
}

tqCollection* TQComponentTypeDefKYT::listAttrsInternal() {
    checkConnected();
    // A definition without a name of its own is listed under its component type name.
    TQString name = getName();
    if (name.length() == 0) name = getComponentTypeName();
    return datastoreDefKYT()->listComponentTypeAttrs(name);
}

tqAttrDef* TQComponentTypeDefKYT::retrieveAttrInternal(const char* attrName) {
    checkConnected();
    TQString name = getName();
    if (name.length() == 0) name = getComponentTypeName();
    return datastoreDefKYT()->retrieveSubEntityAttr(name, attrName);
}

// Answers a list whose entries the caller owns, from the cache if it is complete and otherwise
// from the server. The filter is applied at the very end, to the list being returned, so the cache
// holds the attributes unfiltered.
tqCollection* TQComponentTypeDefKYT::listAttrs(long filter) {
    const int caching = isCached();
    checkConnected();
    tqCollection* list = nullptr;
    if (caching && _attrsRetrieved) {
        std::vector<TQAttrDefKYT*> copies;
        // Clones are needed because filterAttrs deletes what it drops and the caller gets the
        // rest.
        for (TQAttrDefKYT* attr : _attrs) copies.push_back(attr->clone());
        list = PDefCollectionKYT::collect(copies);
    } else if (caching) {
        PDefCollectionKYT::clearOwned(_attrs);
        _attrCache = 1;
        // The flag goes to 1 further down, after a list has arrived. If the server call throws or
        // answers null, the next listing reads again.
        _attrsRetrieved = 0;
        list = listAttrsInternal();
        if (list != nullptr) {
            PDefCollectionKYT::forEach<tqAttrDef>(list, [&](tqAttrDef* a) {
                if (TQAttrDefKYT* attr = asAttr(a)) {
                    TQAttrDefKYT* copy = attr->clone();
                    if (!_addEntityAttrToCache(copy)) delete copy;
                }
            });
            _attrsRetrieved = 1;
        }
    } else {
        list = listAttrsInternal();
    }
    if (list == nullptr) return PDefCollectionKYT::collect(std::vector<TQAttrDefKYT*>{});
    return filterAttrs(list, filter);
}

tqCollection* TQComponentTypeDefKYT::listAttrs() { return listAttrs(93L); }

TQString* TQComponentTypeDefKYT::listAttrNames(long filter, long& count) {
    count = 0;
    return PDefCollectionKYT::names<tqAttrDef>(listAttrs(filter), count, 1);
}

TQString* TQComponentTypeDefKYT::listAttrNames(long& count) { return listAttrNames(93L, count); }

tqCollection* TQComponentTypeDefKYT::listAllAttributes_RO(long filter, int& mustDelete) {
    mustDelete = 0;
    return PDefCollectionKYT::collect(_allAttributes_RO(filter));
}

std::vector<TQAttrDefKYT*> TQComponentTypeDefKYT::_allAttributes_RO(long filter) {
    std::vector<TQAttrDefKYT*> all;
    _allAttributes_RO(filter, all);
    return all;
}

// An attribute of the type itself hides a group's attribute of the same name. As the filter is
// applied to the type's own attributes last, one that it drops still hides its namesake in a
// group, and neither is listed.
void TQComponentTypeDefKYT::_allAttributes_RO(long filter, std::vector<TQAttrDefKYT*>& all) {
    all.assign(_attrs.begin(), _attrs.end());
    for (TQComponentTypeAttrGroupDefKYT* group : _groups) {
        tqCollection* members = group->getAttrs(filter);
        PDefCollectionKYT::forEach<tqAttrDef>(members, [&](tqAttrDef* a) {
            TQAttrDefKYT* attr = asAttr(a);
            // The return leaves the lambda for this one member, not the method. Since all grows
            // meanwhile, a name found in two groups is listed once, from the earlier group.
            for (TQAttrDefKYT* listed : all)
                if (PDefNameKYT::matches(listed->getName(), attr->getName())) return;
            all.push_back(attr);
        });
        // The list alone is deleted; its entries are still owned by the group.
        delete members;
    }
    // Those the filter keeps, in their order, where they stand.
    auto dropped = [filter](TQAttrDefKYT* attr) { return !PAttrFilterKYT::keeps(filter, attr); };
    all.erase(std::remove_if(all.begin(), all.end(), dropped), all.end());
}

// Works from what is held, without reading the server. The caller gets clones, and deleting the
// intermediate list leaves the held attributes in place.
tqCollection* TQComponentTypeDefKYT::listAllAttributes(long filter) {
    int mustDelete = 0;
    tqCollection* held = listAllAttributes_RO(filter, mustDelete);
    std::vector<TQAttrDefKYT*> copies;
    PDefCollectionKYT::forEach<tqAttrDef>(held, [&](tqAttrDef* a) { copies.push_back(asAttr(a)->clone()); });
    delete held;
    return PDefCollectionKYT::collect(copies);
}

tqCollection* TQComponentTypeDefKYT::listAllAttributes() { return listAllAttributes(93L); }

int TQComponentTypeDefKYT::entityAttrsRetrieved() const { return _attrsRetrieved; }
// Setting 1 makes listAttrs answer from _attrs as they stand while caching is on, so it belongs
// after the last attribute has been stored. Setting 0 makes the next listing clear them and read
// the server.
void TQComponentTypeDefKYT::setEntityAttrRetrieved(int flag) { _attrsRetrieved = flag; }
