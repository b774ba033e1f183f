// The attribute groups of a component type and their cache.
#include "PAttrFilterKYT.h"
#include "PDefCollectionKYT.h"
#include "PDefNameKYT.h"
#include "PRaiseKYT.h"
#include "TQAttrDefKYT.h"
#include "TQComponentTypeAttrGroupDefKYT.h"
#include "TQComponentTypeDefKYT.h"
#include "TQDatastoreDefKYT.h"

namespace {

tqCollection* emptyList() { return PDefCollectionKYT::collect(std::vector<tqAttrGroupDef*>{}); }

}  // namespace

tqAttrGroupDef* TQComponentTypeDefKYT::createAttrGroup() { return new TQAttrGroupDefKYT(getDatastore()); }

// The group as this type holds it: the argument itself when it already is
// one, else a new one filled from it (the argument is deleted).
TQComponentTypeAttrGroupDefKYT* TQComponentTypeDefKYT::_asComponentGroup(tqAttrGroupDef* g) {
    if (auto* held = dynamic_cast<TQComponentTypeAttrGroupDefKYT*>(g)) return held;
    auto* plain = dynamic_cast<TQAttrGroupDefKYT*>(g);
    auto* group = new TQComponentTypeAttrGroupDefKYT(getDatastore());
    try {
        group->setName(g->getName());
        if (plain != nullptr) {
            group->setDescription(plain->getDescription());
            group->setID(plain->getID());
            if (plain->isReferenceAttributeGroup()) {
                group->setReferenceAttributeGroup(1);
                group->setReferenceSequenceNumber(plain->getReferenceSequenceNumber());
                group->setRefDeleteRule(plain->getRefDeleteRule());
            }
        }
        group->setComponentTypeId(getComponentTypeId());
        group->setEntityId(getItemTypeId());
        if (plain != nullptr) {
            // The members the caller gave, as copies: the group may not be on
            // the server yet.
            tqCollection* members = plain->getAttrs(90L);
            PDefCollectionKYT::forEach<tqAttrDef>(members, [&](tqAttrDef* a) {
                group->addAttr(static_cast<TQAttrDefKYT*>(a)->clone());
            });
            delete members;
        }
    } catch (...) {
        delete group;
        throw;
    }
    delete g;
    return group;
}

void TQComponentTypeDefKYT::addAttrGroup(tqAttrGroupDef* g) {
    if (g == nullptr) return;
    for (TQComponentTypeAttrGroupDefKYT* held : _groups)
        if (held == g) return;
    TQComponentTypeAttrGroupDefKYT* group = _asComponentGroup(g);
    if (group->isReferenceAttributeGroup()) {
        // Reference attributes are numbered from the group's sequence number.
        tqCollection* refs = group->getAttrs(105L);
        long k = 0;
        const long first = group->getReferenceSequenceNumber();
        PDefCollectionKYT::forEach<tqAttrDef>(refs, [&](tqAttrDef* a) {
            auto* attr = static_cast<TQAttrDefKYT*>(a);
            if (attr->getAttrGroupName().length() == 0) attr->setAttrGroupName(group->getName());
            if (first != 0) attr->setSequenceNo(static_cast<short>(first + k));
            ++k;
        });
        delete refs;
    }
    _groupCache = 1;
    const long id = group->getID();
    const TQString name = group->getName();
    for (TQComponentTypeAttrGroupDefKYT* held : _groups)
        if ((id != -1 && held->getID() == id) || (name.length() > 0 && PDefNameKYT::matches(held->getName(), name))) {
            // A duplicate is not kept.
            delete group;
            return;
        }
    _groups.push_back(group);
}

void TQComponentTypeDefKYT::removeAttrGroup(const char* name) {
    if (!_groupCache) return;
    const TQString wanted(name ? name : "");
    if (PDefCollectionKYT::removeLast(_groups, [&](auto* e) { return PDefNameKYT::matches(e->getName(), wanted); }))
        return;
    vloRaiseKYT<TQNotExistException>(3842, "TQComponentTypeDefKYT::removeAttrGroup");
}

void TQComponentTypeDefKYT::removeAttrGroup(long id) {
    if (!_groupCache) return;
    if (PDefCollectionKYT::removeLast(_groups, [&](auto* e) { return e->getID() == id; })) return;
    vloRaiseKYT<TQNotExistException>(3842, "TQComponentTypeDefKYT::removeAttrGroup");
}

void TQComponentTypeDefKYT::updateAttrGroup(tqAttrGroupDef* g) {
    _groupCache = 1;
    auto* plain = dynamic_cast<TQAttrGroupDefKYT*>(g);
    const long id = plain ? plain->getID() : -1;
    for (auto it = _groups.rbegin(); plain != nullptr && it != _groups.rend(); ++it)
        if ((*it)->getID() == id) {
            if (*it == g) return;
            TQComponentTypeAttrGroupDefKYT* group = _asComponentGroup(g);
            delete *it;
            _groups.erase(std::next(it).base());
            _groups.push_back(group);
            return;
        }
    vloRaiseKYT<TQNotExistException>(3842, "TQComponentTypeDefKYT::updateAttrGroup");
}

tqAttrGroupDef* TQComponentTypeDefKYT::getAttrGroup(const char* name) {
    const TQString wanted(name ? name : "");
    for (auto it = _groups.rbegin(); it != _groups.rend(); ++it)
        if (PDefNameKYT::matches((*it)->getName(), wanted)) return *it;
    return nullptr;
}

tqAttrGroupDef* TQComponentTypeDefKYT::getAttrGroup(long id) {
    for (auto it = _groups.rbegin(); it != _groups.rend(); ++it)
        if ((*it)->getID() == id) return *it;
    return nullptr;
}

tqCollection* TQComponentTypeDefKYT::getAttrGroups(long filter) {
    std::vector<tqAttrGroupDef*> kept;
    for (TQComponentTypeAttrGroupDefKYT* g : _groups)
        if (PAttrFilterKYT::keepsGroup(filter, g)) kept.push_back(g);
    return PDefCollectionKYT::collect(kept);
}

tqCollection* TQComponentTypeDefKYT::getAttrGroups() { return getAttrGroups(96L); }

void TQComponentTypeDefKYT::setAttrGroups(tqCollection* groups) {
    if (groups == nullptr) return;
    PDefCollectionKYT::clearOwned(_groups);
    _groupCache = 1;
    PDefCollectionKYT::forEach<tqAttrGroupDef>(groups, [&](tqAttrGroupDef* g) { _groups.push_back(_asComponentGroup(g)); });
}

void TQComponentTypeDefKYT::setEntityAttrGroupRetrieved(int flag) { _groupsRetrieved = flag; }

tqCollection* TQComponentTypeDefKYT::listAttrGroupsInternal() {
    checkConnected();
    TQString name = getName();
    if (name.length() == 0) name = getComponentTypeName();
    tqCollection* list = datastoreDefKYT()->listComponentTypeAttrGroups(name);
    return list ? list : emptyList();
}

tqAttrGroupDef* TQComponentTypeDefKYT::retrieveAttrGroupInternal(const char* name) {
    checkConnected();
    return datastoreDefKYT()->retrieveEntityAttrGroup(getName(), name);
}

tqCollection* TQComponentTypeDefKYT::listAttrGroups(long filter) {
    const int caching = isCached();
    checkConnected();
    std::vector<TQComponentTypeAttrGroupDefKYT*> listed;
    if (caching && _groupsRetrieved) {
        for (TQComponentTypeAttrGroupDefKYT* g : _groups) listed.push_back(g->clone());
    } else {
        if (caching) {
            PDefCollectionKYT::clearOwned(_groups);
            _groupCache = 1;
            _groupsRetrieved = 0;
        }
        tqCollection* list = listAttrGroupsInternal();
        PDefCollectionKYT::forEach<tqAttrGroupDef>(list, [&](tqAttrGroupDef* g) {
            listed.push_back(_asComponentGroup(g));
            if (caching) _groups.push_back(listed.back()->clone());
        });
        delete list;
        if (caching) _groupsRetrieved = 1;
    }
    long id = getComponentTypeId();
    if (id < 0 && getComponentTypeName().length() > 0) id = datastoreDefKYT()->retrieveID(5, getComponentTypeName());
    std::vector<tqAttrGroupDef*> kept;
    for (TQComponentTypeAttrGroupDefKYT* g : listed) {
        g->setComponentTypeId(id);
        if (PAttrFilterKYT::keepsGroup(filter, g)) kept.push_back(g);
        else delete g;
    }
    return PDefCollectionKYT::collect(kept);
}

tqCollection* TQComponentTypeDefKYT::listAttrGroups() { return listAttrGroups(96L); }

TQString* TQComponentTypeDefKYT::listAttrGroupNames(long filter, long& count) {
    count = 0;
    return PDefCollectionKYT::names<tqAttrGroupDef>(listAttrGroups(filter), count, 1);
}

TQString* TQComponentTypeDefKYT::listAttrGroupNames(long& count) { return listAttrGroupNames(96L, count); }

tqAttrGroupDef* TQComponentTypeDefKYT::retrieveAttrGroup(const char* name) {
    if (!isCached()) return retrieveAttrGroupInternal(name);
    if (_groupsRetrieved) {
        const TQString wanted(name ? name : "");
        for (TQComponentTypeAttrGroupDefKYT* g : _groups)
            if (PDefNameKYT::matches(g->getName(), wanted)) return g->clone();
        return nullptr;
    }
    tqAttrGroupDef* fetched = retrieveAttrGroupInternal(name);
    if (auto* group = dynamic_cast<TQAttrGroupDefKYT*>(fetched)) {
        // Held, but the cache is not complete until a listing fills it.
        _groupCache = 1;
        const long id = group->getID();
        int held = 0;
        for (TQComponentTypeAttrGroupDefKYT* g : _groups) held |= g->getID() == id;
        if (!held) _groups.push_back(_asComponentGroup(group->clone()));
    }
    return fetched;
}
