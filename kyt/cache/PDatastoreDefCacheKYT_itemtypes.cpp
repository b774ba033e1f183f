// Item types: one read fills the item-type and component-type maps; a
// change goes to the server first and then only the changed item type is
// read again, by id.
#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "PAttrFilterKYT.h"
#include "PCacheCallKYT.h"
#include "PDatastoreDefCacheKYT.h"
#include "PDefCollectionKYT.h"
#include "PDefManagementImpKYT.h"
#include "PRaiseKYT.h"
#include "TQAny.h"
#include "TQAttrDefKYT.h"
#include "TQAttrGroupDefKYT.h"
#include "TQComponentTypeDefKYT.h"
#include "TQException.h"
#include "TQItemTypeDefKYT.h"
#include "TQItemTypeViewDefKYT.h"
#include "PVector.h"
#include "TQSequentialCollection.h"

using PCacheCallKYT::located;

namespace {

const long FIRST_USER_ID = 1000;

int admitsItemTypeId(long filter, long id) {
    switch (filter) {
        case 2: return 1;
        case 3: return id < FIRST_USER_ID;
        case 4: return id >= 300 && id <= 304;
        default: return id >= FIRST_USER_ID;
    }
}

// How many attributes ahead a load's naming walk asks for the next ones.
// Naming one takes a few dozen cycles and asks for some four lines, which
// come from memory in a few hundred: four ahead left the walk waiting for
// nearly every attribute, sixteen keep it busy.
constexpr std::size_t kAhead = 16;

void appendText(TQString& to, const TQString& text) { to.Append(text.GetString(), text.GetLength()); }

// The attribute's getName(), read in place where it can be.
void appendName(TQString& to, TQAttrDefKYT* a) {
    if (const TQString* plain = a->plainName()) appendText(to, *plain);
    else appendText(to, a->getName());
}

// The naming of the attributes of item types: a root's attributes take
// their plain names, a child's the path of component type names down to it
// (a child of a system id is left out, with all below it), a slash and
// their own. The component types are listed first, in the order they are
// named, so that the walk over their attributes, made long before and
// seldom still in the processor's cache, asks for the attributes a few
// ahead across the ends of their lists as well as within them.
class NamingWalk {
public:
    void add(TQComponentTypeDefKYT* root) {
        if (root == nullptr) return;
        _steps.push_back(_step(root, 0, 0, true));
        _addChildren(root, 0, 0);
    }

    void run() {
        const std::size_t steps = _steps.size();
        for (std::size_t s = 0; s < steps && s < 2; ++s) _prefetchList(_steps[s]);
        for (std::size_t k = 0; k < kAhead; ++k) _askAhead();
        TQString qualified;
        for (const Step& step : _steps) {
            if (step.root) {
                _eachAttr(step, [](TQAttrDefKYT* a) {
                    if (const TQString* plain = a->plainName()) a->setQualifiedName(plain->GetString());
                    else a->setQualifiedName(a->getName());
                });
                continue;
            }
            qualified.SetString(_paths.data() + step.pathBegin, step.pathLength);
            qualified.AppendChar('/');
            _eachAttr(step, [&](TQAttrDefKYT* a) {
                qualified.Truncate(step.pathLength + 1);
                appendName(qualified, a);
                a->setQualifiedName(qualified);
            });
        }
    }

private:
    struct Step {
        TQComponentTypeDefKYT* component;
        TQAttrDefKYT* const* attrs;
        std::size_t count;
        std::size_t pathBegin;  // the path's bytes in _paths
        std::size_t pathLength;
        bool root;
        bool groups;  // whether it holds attribute groups
    };

    static Step _step(TQComponentTypeDefKYT* c, std::size_t pathBegin, std::size_t pathLength, bool root) {
        const std::vector<TQAttrDefKYT*>& attrs = c->heldAttrs();
        return Step{c, attrs.data(), attrs.size(), pathBegin, pathLength, root, c->holdsAttrGroups()};
    }

    // The children of `parent` under the prefix read as a C text, as the
    // path of their parent ends at its first NUL.
    void _addChildren(TQComponentTypeDefKYT* parent, std::size_t prefixBegin, std::size_t prefixLength) {
        const std::vector<TQComponentTypeDefKYT*> children = parent->getSubEntitiesFromMemory();
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            TQComponentTypeDefKYT* child = *it;
            if (child->getComponentTypeId() < FIRST_USER_ID) continue;
            const std::size_t begin = _paths.size();
            if (prefixLength > 0) {
                _paths.append(_paths, prefixBegin, prefixLength);
                _paths.push_back('/');
            }
            const TQString name = child->getName();
            _paths.append(name.GetString(), name.GetLength());
            const std::size_t length = _paths.size() - begin;
            _steps.push_back(_step(child, begin, length, false));
            const void* nul = std::memchr(_paths.data() + begin, 0, length);
            _addChildren(child, begin,
                         nul != nullptr ? static_cast<std::size_t>(static_cast<const char*>(nul) - (_paths.data() + begin))
                                        : length);
        }
    }

    static void _prefetchList(const Step& step) {
        const char* bytes = reinterpret_cast<const char*>(step.attrs);
        for (std::size_t at = 0; at < step.count * sizeof(TQAttrDefKYT*); at += 64) __builtin_prefetch(bytes + at);
    }

    // Asks for the next attribute not yet asked for; entering a list, for
    // the pointers of the list after it.
    void _askAhead() {
        while (_aheadStep < _steps.size() && _aheadIndex >= _steps[_aheadStep].count) {
            ++_aheadStep;
            _aheadIndex = 0;
            if (_aheadStep + 1 < _steps.size()) _prefetchList(_steps[_aheadStep + 1]);
        }
        if (_aheadStep < _steps.size()) _steps[_aheadStep].attrs[_aheadIndex++]->prefetchNaming();
    }

    // Calls f with every held attribute of the step's component type that
    // filter 93 keeps, then with its groups' members.
    template <class F>
    void _eachAttr(const Step& step, F f) {
        for (std::size_t i = 0; i < step.count; ++i) {
            _askAhead();
            TQAttrDefKYT* a = step.attrs[i];
            if (PAttrFilterKYT::keeps(93, a)) f(a);
        }
        if (!step.groups) return;
        tqCollection* groups = step.component->getAttrGroups();
        PDefCollectionKYT::forEach<tqAttrGroupDef>(groups, [&](tqAttrGroupDef* g) {
            tqCollection* members = static_cast<TQAttrGroupDefKYT*>(g)->getAttrs();
            PDefCollectionKYT::forEach<tqAttrDef>(members, [&](tqAttrDef* a) { f(static_cast<TQAttrDefKYT*>(a)); });
            delete members;
        });
        delete groups;
    }

    std::vector<Step> _steps;
    std::string _paths;
    std::size_t _aheadStep = 0;
    std::size_t _aheadIndex = 0;
};

}  // namespace

int PDatastoreDefCacheKYT::isItemTypeCacheLoaded() {
    Call call(this);
    return itemTypeCacheLoaded;
}

void PDatastoreDefCacheKYT::loadItemTypeCache() {
    Call call(this);
    located("PDatastoreDefCacheKYT::loadItemTypeCache", [&] { getCompTypeIDHashTable(); });
}

// Item types leave for the retired list: read-only holders may still use
// them.
void PDatastoreDefCacheKYT::clearItemTypeCache() {
    Call call(this);
    itemTypeCacheLoaded = compTypeCacheLoaded = 0;
    _retireHeld<TQItemTypeDefKYT>(itemTypesById, _looseCompTypes);
    PCacheCallKYT::dropAll(itemTypesById, itemTypesByName, compTypesById, compTypesByName);
}

TQAny* PDatastoreDefCacheKYT::getCompTypeColls() {
    Call call(this);
    return located("PDatastoreDefCacheKYT::getCompTypeColls", [&]() -> TQAny* {
        TQAny* read = itemTypeDefImp->retrieveCompTypeColls();
        if (read == nullptr) return nullptr;
        if (!_caching()) return read;
        auto* types = static_cast<PKeyLongCollection*>(read[0].value());
        auto* comps = static_cast<PKeyLongCollection*>(read[1].value());
        try {
            clearItemTypeCache();
            itemTypesById = types;
            compTypesById = comps;
            itemTypesByName = new PKeyStringCollection(0, 1);
            compTypesByName = new PKeyStringCollection(0, 1);
            if (types != nullptr) {
                // One walk names every item type's attributes, asking for
                // them ahead across the item types too.
                NamingWalk naming;
                PKeyLongCollection::Cursor c(*types);
                for (c.setToFirst(); c.isValid(); c.setToNext()) {
                    auto* t = static_cast<TQItemTypeDefKYT*>(c.element());
                    itemTypesByName->add(t, t->getName());
                    naming.add(t);
                }
                naming.run();
            }
            if (comps != nullptr) {
                PKeyLongCollection::Cursor c(*comps);
                for (c.setToFirst(); c.isValid(); c.setToNext()) {
                    auto* t = static_cast<TQComponentTypeDefKYT*>(c.element());
                    compTypesByName->add(t, t->getName());
                }
            }
        } catch (...) {
            // A load that fails part way leaves the kind empty: the maps
            // installed here go, with every item type read (no caller has
            // seen them yet).
            delete itemTypesByName;
            delete compTypesByName;
            itemTypesById = compTypesById = nullptr;
            itemTypesByName = compTypesByName = nullptr;
            if (types != nullptr) {
                PKeyLongCollection::Cursor c(*types);
                for (c.setToFirst(); c.isValid(); c.setToNext()) delete static_cast<TQItemTypeDefKYT*>(c.element());
            }
            delete types;
            delete comps;
            delete[] read;
            throw;
        }
        itemTypeCacheLoaded = compTypeCacheLoaded = 1;
        return read;
    });
}

PKeyLongCollection* PDatastoreDefCacheKYT::_readTypeMap(int kept) {
    TQAny* read = getCompTypeColls();
    if (read == nullptr) return nullptr;
    auto* map = static_cast<PKeyLongCollection*>(read[kept].value());
    if (!_caching()) delete static_cast<PKeyLongCollection*>(read[1 - kept].value());
    delete[] read;
    return map;
}

PKeyLongCollection* PDatastoreDefCacheKYT::getItemTypeIDHashTable() {
    Call call(this);
    if (itemTypeCacheLoaded && _caching()) return itemTypesById;
    return _readTypeMap(0);
}

PKeyLongCollection* PDatastoreDefCacheKYT::getCompTypeIDHashTable() {
    Call call(this);
    if (compTypeCacheLoaded && _caching()) return compTypesById;
    return _readTypeMap(1);
}

// Keys of the object the cache holds; an older object under one of them
// leaves first, with all its keys, so none stays pointing into it.
void PDatastoreDefCacheKYT::addToCache(TQComponentTypeDefKYT* def) {
    std::unique_ptr<TQComponentTypeDefKYT> held(def);
    if (itemTypesById == nullptr) itemTypesById = new PKeyLongCollection(0, 1);
    if (itemTypesByName == nullptr) itemTypesByName = new PKeyStringCollection(0, 1);
    if (compTypesById == nullptr) compTypesById = new PKeyLongCollection(0, 1);
    if (compTypesByName == nullptr) compTypesByName = new PKeyStringCollection(0, 1);
    if (def->isRoot() && def->getType() == 1) {
        auto* t = static_cast<TQItemTypeDefKYT*>(def);
        void* byId = itemTypesById->elementWithKey(t->getItemTypeId());
        void* byName = itemTypesByName->elementWithKey(t->getName());
        for (void* old : {byId, byName == byId ? nullptr : byName})
            if (old != nullptr && old != def) {
                auto* o = static_cast<TQItemTypeDefKYT*>(old);
                removeFromCache(o);
                _retire(o);
            }
    }
    _enterTree(def);
    if (def->isRoot() && def->getType() == 1) {
        auto* t = static_cast<TQItemTypeDefKYT*>(def);
        itemTypesById->add(t, t->getItemTypeId());
        itemTypesByName->add(t, t->getName());
    } else {
        _looseCompTypes.push_back(def);
    }
    held.release();
}

void PDatastoreDefCacheKYT::_enterTree(TQComponentTypeDefKYT* def) {
    const long id = def->getComponentTypeId();
    if (auto* old = static_cast<TQComponentTypeDefKYT*>(compTypesById->elementWithKey(id)); old != nullptr && old != def)
        _dropCompKeys(old);
    if (auto* old = static_cast<TQComponentTypeDefKYT*>(compTypesByName->elementWithKey(def->getName()));
        old != nullptr && old != def)
        _dropCompKeys(old);
    compTypesById->removeElementWithKey(id);
    compTypesById->add(def, id);
    compTypesByName->removeElementWithKey(def->getName());
    compTypesByName->add(def, def->getName());
    for (TQComponentTypeDefKYT* child : def->getSubEntitiesFromMemory()) _enterTree(child);
}

// An entry replaced by a newer component type: its keys go; when it was
// entered alone it is retired, else its item type still owns it.
void PDatastoreDefCacheKYT::_dropCompKeys(TQComponentTypeDefKYT* old) {
    if (compTypesById->elementWithKey(old->getComponentTypeId()) == old)
        compTypesById->removeElementWithKey(old->getComponentTypeId());
    if (compTypesByName->elementWithKey(old->getName()) == old) compTypesByName->removeElementWithKey(old->getName());
    for (auto it = _looseCompTypes.begin(); it != _looseCompTypes.end(); ++it)
        if (*it == old) {
            _looseCompTypes.erase(it);
            _retire(old);
            break;
        }
}

void PDatastoreDefCacheKYT::removeFromCache(TQComponentTypeDefKYT* def) {
    if (compTypesByName != nullptr && compTypesById != nullptr) {
        if (compTypesByName->elementWithKey(def->getName()) == def) compTypesByName->removeElementWithKey(def->getName());
        if (compTypesById->elementWithKey(def->getComponentTypeId()) == def)
            compTypesById->removeElementWithKey(def->getComponentTypeId());
    }
    if (def->getType() == 1 && def->isRoot() && itemTypesByName != nullptr && itemTypesById != nullptr) {
        auto* t = static_cast<TQItemTypeDefKYT*>(def);
        if (itemTypesById->elementWithKey(t->getItemTypeId()) == def) itemTypesById->removeElementWithKey(t->getItemTypeId());
        if (itemTypesByName->elementWithKey(def->getName()) == def) itemTypesByName->removeElementWithKey(def->getName());
    }
    std::vector<TQComponentTypeDefKYT*> children = def->getSubEntitiesFromMemory();
    for (auto it = children.rbegin(); it != children.rend(); ++it) removeFromCache(*it);
}


void PDatastoreDefCacheKYT::setFullyQualifiedNames(TQComponentTypeDefKYT* root) {
    NamingWalk walk;
    walk.add(root);
    walk.run();
}

TQItemTypeDefKYT* PDatastoreDefCacheKYT::getItemTypeObject(const char* name) {
    if (itemTypesByName == nullptr) return nullptr;
    auto* t = static_cast<TQItemTypeDefKYT*>(itemTypesByName->elementWithKey(name));
    return t != nullptr ? new TQItemTypeDefKYT(*t) : nullptr;
}

TQItemTypeDefKYT* PDatastoreDefCacheKYT::getItemTypeObject(long itemTypeId) {
    if (itemTypesById == nullptr) return nullptr;
    auto* t = static_cast<TQItemTypeDefKYT*>(itemTypesById->elementWithKey(itemTypeId));
    return t != nullptr ? new TQItemTypeDefKYT(*t) : nullptr;
}

tqCollection* PDatastoreDefCacheKYT::getItemTypeClonedColl() {
    return PCacheCallKYT::clonedEntries<TQItemTypeDefKYT>(itemTypesById);
}

TQComponentTypeDefKYT* PDatastoreDefCacheKYT::_getType(const TypeLookup& kind, const char* name, long id,
                                                       int readOnly) {
    Call call(this);
    return located(kind.method, [&]() -> TQComponentTypeDefKYT* {
        if (!_caching()) return kind.read(itemTypeDefImp, name, id);
        if (!(this->*kind.loaded)) loadItemTypeCache();
        PKeyLongCollection* byId = this->*kind.byId;
        // A read that brought nothing leaves no maps: the worker answers.
        if (byId == nullptr) return kind.read(itemTypeDefImp, name, id);
        auto* held = static_cast<TQComponentTypeDefKYT*>(name != nullptr ? (this->*kind.byName)->elementWithKey(name)
                                                                         : byId->elementWithKey(id));
        if (held != nullptr) return readOnly ? held : held->clone();
        std::unique_ptr<TQComponentTypeDefKYT> read(kind.read(itemTypeDefImp, name, id));
        if (read == nullptr) return nullptr;
        // The server strips blanks: the answer may be a type the cache holds
        // under its own number. A read-only caller gets that entry, never an
        // object the cache does not own.
        if (auto* same = static_cast<TQComponentTypeDefKYT*>(byId->elementWithKey(kind.idOf(read.get()))))
            return readOnly ? same : kind.copyHeld ? same->clone() : read.release();
        TQComponentTypeDefKYT* entered = readOnly ? read.release() : read->clone();
        setFullyQualifiedNames(entered);
        addToCache(entered);
        return readOnly ? entered : read.release();
    });
}

tqCollection* PDatastoreDefCacheKYT::_listTypes(const TypeLookup& kind, const char* method) {
    Call call(this);
    return located(method, [&]() -> tqCollection* {
        if (!_caching()) return kind.list(itemTypeDefImp);
        if (!(this->*kind.loaded)) loadItemTypeCache();
        return (this->*kind.cloned)();
    });
}

TQString* PDatastoreDefCacheKYT::_listTypeNames(const TypeLookup& kind, const char* method, long filter, long& count) {
    Call call(this);
    return located(method, [&]() -> TQString* {
        count = 0;
        PKeyLongCollection* byId = this->*kind.byId;
        if (byId == nullptr) return kind.listNames(itemTypeDefImp, filter, &count);
        std::vector<TQString> names;
        PKeyLongCollection::Cursor c(*byId);
        for (c.setToFirst(); c.isValid(); c.setToNext()) {
            auto* type = static_cast<TQComponentTypeDefKYT*>(c.element());
            if (kind.admits(filter, type)) names.push_back(type->getName());
        }
        return PCacheCallKYT::nameArray(names, count);
    });
}

const PDatastoreDefCacheKYT::TypeLookup& PDatastoreDefCacheKYT::_itemTypeKind() {
    // Every object the item-type maps hold or the worker reads is an item type.
    static const TypeLookup kind{
        "PDatastoreDefCacheKYT::getItemType",
        &PDatastoreDefCacheKYT::itemTypeCacheLoaded,
        &PDatastoreDefCacheKYT::itemTypesById,
        &PDatastoreDefCacheKYT::itemTypesByName,
        [](PItemTypeDefImpKYT* worker, const char* n, long i) -> TQComponentTypeDefKYT* {
            return n != nullptr ? worker->getItemType(n) : worker->getItemType(i);
        },
        [](TQComponentTypeDefKYT* t) { return static_cast<TQItemTypeDefKYT*>(t)->getItemTypeId(); },
        true,
        [](PItemTypeDefImpKYT* worker) -> tqCollection* { return worker->listItemTypes(); },
        [](PItemTypeDefImpKYT* worker, long filter, long* count) { return worker->listItemTypeNames(filter, count); },
        [](long filter, TQComponentTypeDefKYT* t) {
            return admitsItemTypeId(filter, static_cast<TQItemTypeDefKYT*>(t)->getItemTypeId());
        },
        &PDatastoreDefCacheKYT::getItemTypeClonedColl};
    return kind;
}

TQItemTypeDefKYT* PDatastoreDefCacheKYT::_getItemType(const char* name, long id, int readOnly) {
    return static_cast<TQItemTypeDefKYT*>(_getType(_itemTypeKind(), name, id, readOnly));
}

TQItemTypeDefKYT* PDatastoreDefCacheKYT::getItemType(const char* name) { return _getItemType(name ? name : "", -1, 0); }
TQItemTypeDefKYT* PDatastoreDefCacheKYT::getItemType(long id) { return _getItemType(nullptr, id, 0); }

tqCollection* PDatastoreDefCacheKYT::listItemTypes() {
    return _listTypes(_itemTypeKind(), "PDatastoreDefCacheKYT::listItemTypes");
}

TQString* PDatastoreDefCacheKYT::listItemTypeNames(long filter, long& count) {
    return _listTypeNames(_itemTypeKind(), "PDatastoreDefCacheKYT::listItemTypeNames", filter, count);
}

long PDatastoreDefCacheKYT::addItemType(tqEntityDef* entity) {
    Call call(this);
    return located("PDatastoreDefCacheKYT::addItemType", [&] {
        auto* itemType = dynamic_cast<TQItemTypeDefKYT*>(entity);
        if (itemType == nullptr) vloRaiseCore<TQUsageError>(303, "PDatastoreDefCacheKYT::addItemType", "");
        // Refused before anything reaches the server.
        if (itemType->isTextSearchable() && !_textSearchEnabled())
            vloRaiseKYT<TQUsageError>(5206, "PDatastoreDefCacheKYT::addItemType");
        isValidCompType(itemType);
        const long id = itemTypeDefImp->addItemType(itemType);
        if (itemTypeCacheLoaded && _caching()) _reloadAfterChange(itemType->getItemTypeId());
        return id;
    });
}

void PDatastoreDefCacheKYT::updateItemType(tqEntityDef* entity) {
    Call call(this);
    auto* itemType = dynamic_cast<TQItemTypeDefKYT*>(entity);
    if (itemType == nullptr) vloRaiseCore<TQUsageError>(303, "PDatastoreDefCacheKYT::updateItemType", "");
    try {
        itemTypeDefImp->updateItemType(itemType);
        if (itemTypeCacheLoaded && _caching()) _reloadAfterChange(itemType->getItemTypeId());
    } catch (TQException& e) {
        // The cache keeps what the server has now, whatever failed.
        if (itemTypeCacheLoaded && _caching()) {
            try {
                _reloadAfterChange(itemType->getItemTypeId());
            } catch (TQException&) {
                clearItemTypeCache();
            }
        }
        e.addLocation(vloLocation("PDatastoreDefCacheKYT::updateItemType"));
        throw TQException(e);
    }
}

void PDatastoreDefCacheKYT::delItemType(TQItemTypeDefKYT* itemType) {
    Call call(this);
    located("PDatastoreDefCacheKYT::delItemType", [&] {
        itemTypeDefImp->delItemType(itemType);
        const long itemTypeId = itemType->getItemTypeId();
        if (itemTypeCacheLoaded && itemTypesById != nullptr) {
            // The keys of the cached tree, not of the caller's definition,
            // which may lack component types the cached one has.
            if (auto* held = static_cast<TQItemTypeDefKYT*>(itemTypesById->elementWithKey(itemTypeId))) {
                removeFromCache(held);
                _retire(held);
            }
        }
        // Its views: those the caller's definition names and those the view
        // cache holds for the item type, which a stale definition may lack.
        std::vector<long> viewIds;
        {
            std::unique_ptr<tqCollection> own(itemType->getItemTypeViewFromMemory());
            PDefCollectionKYT::forEach<tqEntityDef>(own.get(), [&](tqEntityDef* e) {
                if (auto* w = dynamic_cast<TQItemTypeViewDefKYT*>(e)) viewIds.push_back(w->getItemTypeViewId());
            });
        }
        if (itemTypeViewList != nullptr)
            for (unsigned long i = 0; i < itemTypeViewList->size(); ++i) {
                auto* w = dynamic_cast<TQItemTypeViewDefKYT*>(static_cast<TQComponentTypeDefKYT*>((*itemTypeViewList)[i]));
                if (w != nullptr && w->getItemTypeId() == itemTypeId) viewIds.push_back(w->getItemTypeViewId());
            }
        for (long id : viewIds) _dropHeldView(id);
        if (activeItemTypeViewsByName != nullptr) removeItemTypeViewIfActive(itemType->getName());
    });
}

// After a successful server change a cache step that cannot apply empties
// the kind rather than reporting the change as failed.
void PDatastoreDefCacheKYT::_reloadAfterChange(long itemTypeId) {
    try {
        reloadItemTypeToCache(itemTypeId, 1, 1);
    } catch (TQException&) {
        clearItemTypeCache();
    }
}

void PDatastoreDefCacheKYT::reloadItemTypeToCache(long itemTypeId, int removeOld, int reload) {
    located("PDatastoreDefCacheKYT::reloadItemTypeToCache", [&] {
        // The name of an active view removed on the way, to make it active
        // again once read.
        TQString active;
        if (removeOld && itemTypesByName != nullptr && itemTypeCacheLoaded)
            if (auto* old = static_cast<TQItemTypeDefKYT*>(itemTypesById->elementWithKey(itemTypeId))) {
                std::unique_ptr<tqCollection> views(old->getItemTypeViewFromMemory());
                int removed = 0;
                PDefCollectionKYT::forEach<tqEntityDef>(views.get(), [&](tqEntityDef* e) {
                    auto* w = dynamic_cast<TQItemTypeViewDefKYT*>(e);
                    if (w == nullptr) return;
                    _dropHeldView(w->getItemTypeViewId());
                    if (removed || activeItemTypeViewsByName == nullptr) return;
                    auto* current = static_cast<TQItemTypeViewDefKYT*>(
                        activeItemTypeViewsByName->elementWithKey(w->getItemTypeName()));
                    if (current != nullptr && isSameName(current->getName(), w->getName())) {
                        removeItemTypeViewIfActive(w->getItemTypeName());
                        active = w->getName();
                        removed = 1;
                    }
                });
                removeFromCache(old);
                _retire(old);
            }
        if (!reload) return;
        TQItemTypeDefKYT* read = itemTypeDefImp->getItemType(itemTypeId);
        if (read == nullptr) return;
        std::unique_ptr<TQItemTypeDefKYT> owned(read);
        // A view named like its item type is left to the reading, which made
        // the item type's first view active.
        const int again = active.length() > 0 && !isSameName(active, read->getName());
        setFullyQualifiedNames(read);
        addToCache(owned.release());
        std::unique_ptr<tqCollection> views(read->getItemTypeViewFromMemory());
        PDefCollectionKYT::forEach<tqEntityDef>(views.get(), [&](tqEntityDef* e) {
            auto* w = dynamic_cast<TQItemTypeViewDefKYT*>(e);
            if (w == nullptr) return;
            std::unique_ptr<TQItemTypeViewDefKYT> copy(w->clone());
            if (again && isSameName(active, w->getName())) makeViewActive(w->clone());
            setFullyQualifiedNames(copy.get());
            addViewToCache(copy.release());
        });
    });
}

long PDatastoreDefCacheKYT::generateAccessModule(long componentTypeId) {
    Call call(this);
    return located("PDatastoreDefCacheKYT::generateAccessModule", [&] { return itemTypeDefImp->generateAccessModule(componentTypeId); });
}

short PDatastoreDefCacheKYT::getAccessModuleStatus(long itemTypeId, long componentTypeId) {
    return itemTypeDefImp->getAccessModuleStatus(itemTypeId, componentTypeId);
}
