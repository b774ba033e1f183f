// The child component types of a component type, and its parent.
#include <typeinfo>

#include "PDefCollectionKYT.h"
#include "PDefNameKYT.h"
#include "PExactCast.h"
#include "PRaiseKYT.h"
#include "TQComponentTypeDefKYT.h"
#include "TQComponentTypeViewDefKYT.h"
#include "TQDatastoreDefKYT.h"

namespace {

// A plain component type (the copy a child is set under while it is being
// made) and a component-type view (the children of a view the cache holds,
// which every new data object and every create request lists) are told by
// their exact class.
TQComponentTypeDefKYT* asComp(tqEntityDef* e) {
    return vloCastLikely<TQComponentTypeDefKYT, TQComponentTypeDefKYT, TQComponentTypeViewDefKYT>(e);
}
long intIdOf(tqEntityDef* e) { return asComp(e) ? asComp(e)->getIntId() : -1; }

int keepsChild(long filter, tqEntityDef* e) {
    TQComponentTypeDefKYT* c = asComp(e);
    if (c == nullptr || filter == 112) return 1;
    const long id = c->getComponentTypeId();
    const short cls = c->getComponentTypeClass();
    const int generated = cls == 1 || cls == 2;
    if (filter == 113) return id < 1000 || (c->getParentId() != 0 && generated);
    return id >= 1000 && (cls == 0 || (generated && c->getParentId() == 0));
}

}  // namespace

// 1 when an equal child is held; a second new child of a held name raises.
int TQComponentTypeDefKYT::_checkAlreadyExist(tqEntityDef* child) {
    if (!_childCache || child == nullptr) return 0;
    TQComponentTypeDefKYT* c = asComp(child);
    const long id = intIdOf(child);
    for (tqEntityDef* held : _children) {
        if (held == child) return 1;
        if (intIdOf(held) != id || !PDefNameKYT::matches(held->getName(), child->getName())) continue;
        TQComponentTypeDefKYT* h = asComp(held);
        if (child->getType() == 2 && c != nullptr && h != nullptr) {
            if (c->getComponentViewId() == -1 &&
                ((c->getComponentTypeId() == h->getComponentTypeId() && c->getComponentTypeId() != -1) ||
                 (h->getComponentTypeName().length() > 0 && h->getComponentTypeName() == c->getComponentTypeName())))
                vloRaiseKYT<TQAlreadyExistException>(4160, "TQComponentTypeDefKYT::checkAlreadyExist");
        } else if (c != nullptr && c->getComponentTypeId() == -1 && child->getName().length() > 0 &&
                   child->getName() == held->getName()) {
            vloRaiseKYT<TQAlreadyExistException>(4011, "TQComponentTypeDefKYT::checkAlreadyExist");
        }
        return 1;
    }
    return 0;
}

void TQComponentTypeDefKYT::_addSubEntityToCache(tqEntityDef* child) {
    _childCache = 1;
    _children.push_back(child);
    _hasChildren = 1;
    _childrenAdded = 1;
}

tqEntityDef* TQComponentTypeDefKYT::createSubEntity() {
    auto* child = new TQComponentTypeDefKYT(getDatastore());
    child->setParent(this);
    return child;
}

void TQComponentTypeDefKYT::addSubEntity(tqEntityDef* child) {
    _childCache = 1;
    if (child == nullptr) return;
    if (_checkAlreadyExist(child) == 0) {
        _addSubEntityToCache(child);
        return;
    }
    // An equal child is held: the argument is not kept.
    for (tqEntityDef* held : _children)
        if (held == child) return;
    delete child;
}

void TQComponentTypeDefKYT::removeSubEntity(const char* name) {
    _childCache = 1;
    const TQString wanted(name ? name : "");
    for (auto it = _children.begin(); it != _children.end(); ++it)
        if (PDefNameKYT::matches((*it)->getName(), wanted)) {
            delete *it;
            _children.erase(it);
            if (_children.empty()) _hasChildren = _childrenAdded = 0;
            return;
        }
    vloRaiseKYT<TQNotExistException>(3844, "TQComponentTypeDefKYT::removeSubEntity");
}

void TQComponentTypeDefKYT::removeSubEntity(long id) {
    if (!_childCache) return;
    for (auto it = _children.begin(); it != _children.end(); ++it)
        if (intIdOf(*it) == id) {
            delete *it;
            _children.erase(it);
            if (_children.empty()) _hasChildren = _childrenAdded = 0;
            return;
        }
    vloRaiseKYT<TQNotExistException>(3844, "TQComponentTypeDefKYT::removeSubEntity");
}

void TQComponentTypeDefKYT::updateSubEntity(tqEntityDef* child) {
    _childCache = 1;
    TQComponentTypeDefKYT* c = asComp(child);
    const auto same = [&](auto* held) { return intIdOf(held) == c->getIntId(); };
    if (c != nullptr && PDefCollectionKYT::replaceFirst(_children, same, [&] { return c->clone(); })) return;
    vloRaiseKYT<TQNotExistException>(3844, "TQComponentTypeDefKYT::updateSubEntity");
}

tqEntityDef* TQComponentTypeDefKYT::getSubEntity(const char* name) {
    _childCache = 1;
    const TQString wanted(name ? name : "");
    for (tqEntityDef* c : _children)
        if (PDefNameKYT::matches(c->getName(), wanted)) return c;
    return nullptr;
}

tqEntityDef* TQComponentTypeDefKYT::retrieveSubEntityInternal(const char* name) {
    checkConnected();
    return datastoreDefKYT()->retrieveSubEntity(_componentTypeId, name);
}

tqCollection* TQComponentTypeDefKYT::listSubEntityInternal() {
    checkConnected();
    return datastoreDefKYT()->listSubEntities(_componentTypeId);
}

tqEntityDef* TQComponentTypeDefKYT::retrieveSubEntity(const char* name) {
    checkConnected();
    const int caching = isCached();
    if (caching && _childrenRetrieved) {
        const TQString wanted(name ? name : "");
        for (tqEntityDef* c : _children)
            if (PDefNameKYT::matches(c->getName(), wanted)) return asComp(c) ? asComp(c)->clone() : nullptr;
        return nullptr;
    }
    if (_componentTypeId == -1) _componentTypeId = datastoreDefKYT()->retrieveID(5, getName());
    tqEntityDef* fetched = retrieveSubEntityInternal(name);
    if (caching && asComp(fetched) != nullptr && _checkAlreadyExist(fetched) == 0) {
        // Held, but the cache is not complete until a listing fills it.
        TQComponentTypeDefKYT* copy = asComp(fetched)->clone();
        _childCache = 1;
        _children.push_back(copy);
        _hasChildren = 1;
    }
    return fetched;
}

tqCollection* TQComponentTypeDefKYT::_filterChildren(long filter, tqCollection* list, int readOnly) {
    if (list == nullptr) return PDefCollectionKYT::collect(std::vector<tqEntityDef*>{});
    if (filter == 112 || list->cardinality() == 0) return list;
    std::vector<tqEntityDef*> kept;
    PDefCollectionKYT::forEach<tqEntityDef>(list, [&](tqEntityDef* c) {
        if (keepsChild(filter, c)) kept.push_back(c);
        else if (!readOnly) delete c;
    });
    delete list;
    return PDefCollectionKYT::collect(kept);
}

tqCollection* TQComponentTypeDefKYT::listSubEntities(long filter) {
    checkConnected();
    const int caching = isCached();
    std::vector<tqEntityDef*> listed;
    if (caching && (_childrenRetrieved || _childrenAdded)) {
        // Locally added children are answered without the server.
        for (tqEntityDef* c : _children)
            if (TQComponentTypeDefKYT* comp = asComp(c)) listed.push_back(comp->clone());
        return _filterChildren(filter, PDefCollectionKYT::collect(listed), 0);
    }
    if (_componentTypeId == -1) _componentTypeId = datastoreDefKYT()->retrieveID(5, getName());
    tqCollection* list = listSubEntityInternal();
    if (caching && list != nullptr) {
        PDefCollectionKYT::clearOwned(_children);
        _childCache = 1;
        PDefCollectionKYT::forEach<tqEntityDef>(list, [&](tqEntityDef* c) {
            if (TQComponentTypeDefKYT* comp = asComp(c)) _children.push_back(comp->clone());
        });
        _hasChildren = !_children.empty();
        _childrenRetrieved = 1;
    }
    return _filterChildren(filter, list, 0);
}

tqCollection* TQComponentTypeDefKYT::listSubEntities() { return listSubEntities(111L); }

TQString* TQComponentTypeDefKYT::listSubEntityNames(long filter, long& count) {
    count = 0;
    if ((_childrenRetrieved || _childrenAdded) && (checkConnected(), isCached())) {
        // The held children's names, as listSubEntities would copy them
        // only to read their names and free the copies: a data object is
        // made with a child collection for each, once per object.
        // Counted first, then named: no list of them is made on the way.
        auto kept = [filter](tqEntityDef* c) {
            TQComponentTypeDefKYT* comp = asComp(c);
            return comp != nullptr && (filter == 112 || keepsChild(filter, comp)) ? comp : nullptr;
        };
        std::size_t n = 0;
        for (tqEntityDef* c : _children)
            if (kept(c) != nullptr) ++n;
        if (n == 0) return nullptr;
        TQString* out = new TQString[n];
        for (tqEntityDef* c : _children)
            if (TQComponentTypeDefKYT* comp = kept(c)) out[count++] = comp->getName();
        return out;
    }
    return PDefCollectionKYT::names<tqEntityDef>(listSubEntities(filter), count, 1);
}

TQString* TQComponentTypeDefKYT::listSubEntityNames(long& count) { return listSubEntityNames(111L, count); }

void TQComponentTypeDefKYT::setSubEntities(tqCollection* children) {
    if (children == nullptr) return;
    clearSubEntityCache();
    PDefCollectionKYT::forEach<tqEntityDef>(children, [&](tqEntityDef* c) { _addSubEntityToCache(c); });
}

int TQComponentTypeDefKYT::hasSubEntities() { return _hasChildren; }

std::vector<TQComponentTypeDefKYT*> TQComponentTypeDefKYT::getSubEntitiesFromMemory() {
    std::vector<TQComponentTypeDefKYT*> out;
    out.reserve(_children.size());
    for (tqEntityDef* child : _children)
        if (TQComponentTypeDefKYT* c = asComp(child)) out.push_back(c);
    return out;
}
int TQComponentTypeDefKYT::isSubEntityRetrieved() const { return _childrenRetrieved; }

void TQComponentTypeDefKYT::setSubEntityRetrieved(int flag) {
    _childCache = 1;
    _childrenRetrieved = flag;
}

void TQComponentTypeDefKYT::clearSubEntityCache() {
    PDefCollectionKYT::clearOwned(_children);
    _childCache = 1;
    _childrenRetrieved = 0;
}

// The parent.

// Held, not copied. A parent this object loaded and owned is deleted when
// another replaces it; the new one stays the caller's.
void TQComponentTypeDefKYT::setParent(tqEntityDef* parent) {
    if (_deleteParentRequired && _parent != parent) delete _parent;
    _deleteParentRequired = 0;
    _parent = parent;
    if (parent == nullptr) {
        _parentId = 0;
        _parentName = "";
        return;
    }
    _parentName = parent->getName();
    if (TQComponentTypeDefKYT* p = asComp(parent)) _parentId = p->getComponentTypeId();
}

void TQComponentTypeDefKYT::_ownParent(tqEntityDef* parent) {
    setParent(parent);
    _deleteParentRequired = parent != nullptr;
}

tqEntityDef* TQComponentTypeDefKYT::retrieveParentInternal(int readOnly) {
    if (_parent == nullptr) {
        if (_parentId == 0) return nullptr;
        checkConnected();
        if (_parentId == -1) {
            TQString name = getName();
            if (name.length() == 0) name = getComponentTypeName();
            if (name.length() > 0) {
                tqEntityDef* fetched = datastoreDefKYT()->retrieveComponentType(name);
                if (TQComponentTypeDefKYT* self = asComp(fetched)) _ownParent(self->getParent());
                delete fetched;
            }
        } else {
            _ownParent(datastoreDefKYT()->retrieveComponentType(_parentId));
        }
    }
    if (_parent == nullptr) return nullptr;
    if (readOnly) return _parent;
    TQComponentTypeDefKYT* p = asComp(_parent);
    return p ? p->clone() : nullptr;
}

tqEntityDef* TQComponentTypeDefKYT::retrieveParent() { return retrieveParentInternal(0); }

tqEntityDef* TQComponentTypeDefKYT::retrieveParent_RO(int& mustDelete) {
    mustDelete = 0;
    return retrieveParentInternal(1);
}

tqEntityDef* TQComponentTypeDefKYT::getParent_RO(int& mustDelete) {
    mustDelete = 0;
    if (_parent == nullptr && (_parentId > 0 || _parentName.length() > 0)) retrieveParentInternal(1);
    return _parent;
}

tqEntityDef* TQComponentTypeDefKYT::getParent() {
    if (_parent == nullptr && _parentName.length() > 0) {
        checkConnected();
        // Views of component types arrive with the view classes.
        if (getType() == 1) _ownParent(datastoreDefKYT()->retrieveComponentType(_parentName));
    }
    TQComponentTypeDefKYT* p = asComp(_parent);
    return p ? p->clone() : nullptr;
}
