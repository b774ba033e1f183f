// The cache's link-type, semantic-type and XDO-classification kinds: lists
// that own their definitions, with maps by name and by code.
#include <cstring>
#include <memory>

#include "PCacheCallKYT.h"
#include "PDatastoreDefCacheKYT.h"
#include "TQComponentTypeDefKYT.h"
#include "PDatastoreDefImpKYT.h"
#include "PDefCollectionKYT.h"
#include "PDefManagementImpKYT.h"
#include "PLogManagerKYT.h"
#include "PPlainCollectionKYT.h"
#include "PVector.h"
#include "TQAttrDefKYT.h"
#include "TQAttrGroupDefKYT.h"
#include "TQEventDefKYT.h"
#include "TQEventTypeDefKYT.h"
#include "TQLinkTypeDefKYT.h"
#include "TQNLSKeywordDefKYT.h"
#include "TQSemanticTypeDefKYT.h"
#include "TQSequentialCollection.h"
#include "TQXDOClassificationDefKYT.h"
#include "tqIterator.h"

using PCacheCallKYT::located;
using PCacheCallKYT::stepOrReset;

namespace {

template <class T>
void addPlain(tqCollection* coll, T* element) {
    coll->addElement(TQAny(static_cast<void*>(element)));
}

}  // namespace

// Link types: a list that owns them, and maps by name and by code.

void PDatastoreDefCacheKYT::loadLinkTypeCache() {
    Call call(this);
    located("PDatastoreDefCacheKYT::loadLinkTypeCache", [&] {
        if (linkTypeCacheLoaded) return;
        std::unique_ptr<tqCollection> listing(linkTypeDefImp->listLinkTypes());
        if (listing == nullptr) return;
        PCacheCallKYT::enterUnique<TQLinkTypeDefKYT>(
            [&](auto enter) { PPlainCollectionKYT::forEach<TQLinkTypeDefKYT>(listing.get(), enter); }, linkTypeList,
            linkTypesByName, linkTypesByCode, [](TQLinkTypeDefKYT* l) { return l->getCode(); });
        linkTypeCacheLoaded = 1;
    });
}

void PDatastoreDefCacheKYT::_addToCache(TQLinkTypeDefKYT* linkType) {
    std::unique_ptr<TQLinkTypeDefKYT> held(linkType);
    PCacheCallKYT::makeIndexes(linkTypeList, linkTypesByName, linkTypesByCode);
    // One cached under the same code or name leaves first.
    if (auto* old = static_cast<TQLinkTypeDefKYT*>(linkTypesByCode->elementWithKey(linkType->getCode())))
        _removeFromCache(old, old->getCode());
    if (auto* old = static_cast<TQLinkTypeDefKYT*>(linkTypesByName->elementWithKey(linkType->getName())))
        _removeFromCache(old, old->getCode());
    linkTypesByName->add(linkType, linkType->getName());
    linkTypesByCode->add(linkType, linkType->getCode());
    linkTypeList->addLast(held.release());
}

void PDatastoreDefCacheKYT::_removeFromCache(TQLinkTypeDefKYT*, long code) {
    if (linkTypeList == nullptr) return;
    for (unsigned long i = linkTypeList->size(); i-- > 0;) {
        auto* held = static_cast<TQLinkTypeDefKYT*>((*linkTypeList)[i]);
        if (held->getCode() != code) continue;
        linkTypeList->remove(i);
        linkTypesByCode->removeElementWithKey(held->getCode());
        linkTypesByName->removeElementWithKey(held->getName());
        _retire(held);
        return;
    }
}

void PDatastoreDefCacheKYT::clearLinkTypeCache() {
    Call call(this);
    if (linkTypeList == nullptr) return;
    linkTypeCacheLoaded = 0;
    for (unsigned long i = linkTypeList->size(); i-- > 0;) {
        auto* held = static_cast<TQLinkTypeDefKYT*>((*linkTypeList)[i]);
        linkTypeList->remove(i);
        _retire(held);
    }
    linkTypesByCode->removeAll();
    linkTypesByName->removeAll();
}

TQLinkTypeDefKYT* PDatastoreDefCacheKYT::getLinkType(const char* name) {
    Call call(this);
    return located("PDatastoreDefCacheKYT::getLinkType", [&]() -> TQLinkTypeDefKYT* {
        if (!_caching()) return linkTypeDefImp->getLinkType(name);
        loadLinkTypeCache();
        if (linkTypesByName != nullptr)
            if (auto* held = static_cast<TQLinkTypeDefKYT*>(linkTypesByName->elementWithKey(name)))
                return new TQLinkTypeDefKYT(*held);
        TQLinkTypeDefKYT* found = linkTypeDefImp->getLinkType(name);
        if (found != nullptr) _addToCache(new TQLinkTypeDefKYT(*found));
        return found;
    });
}

TQLinkTypeDefKYT* PDatastoreDefCacheKYT::getLinkType(long code) {
    Call call(this);
    return located("PDatastoreDefCacheKYT::getLinkType", [&]() -> TQLinkTypeDefKYT* {
        if (!_caching()) return linkTypeDefImp->getLinkType(code);
        loadLinkTypeCache();
        if (linkTypesByCode != nullptr)
            if (auto* held = static_cast<TQLinkTypeDefKYT*>(linkTypesByCode->elementWithKey(code)))
                return new TQLinkTypeDefKYT(*held);
        TQLinkTypeDefKYT* found = linkTypeDefImp->getLinkType(code);
        if (found != nullptr) _addToCache(new TQLinkTypeDefKYT(*found));
        return found;
    });
}

tqCollection* PDatastoreDefCacheKYT::listLinkTypes() {
    Call call(this);
    return located("PDatastoreDefCacheKYT::listLinkTypes", [&]() -> tqCollection* {
        if (!_caching()) return linkTypeDefImp->listLinkTypes();
        loadLinkTypeCache();
        if (linkTypeList == nullptr) return nullptr;
        auto* out = new TQSequentialCollection();
        for (unsigned long i = linkTypeList->size(); i-- > 0;)
            addPlain(out, new TQLinkTypeDefKYT(*static_cast<TQLinkTypeDefKYT*>((*linkTypeList)[i])));
        return out;
    });
}

TQString* PDatastoreDefCacheKYT::listLinkTypeNames(long& count) {
    count = 0;
    Call call(this);
    return located("PDatastoreDefCacheKYT::listLinkTypeNames", [&]() -> TQString* {
        if (!_caching()) return linkTypeDefImp->listLinkTypeNames(count);
        loadLinkTypeCache();
        return PCacheCallKYT::namesIn<TQLinkTypeDefKYT>(linkTypeList, count);
    });
}

long PDatastoreDefCacheKYT::addLinkType(TQLinkTypeDefKYT* linkType) {
    Call call(this);
    return located("PDatastoreDefCacheKYT::addLinkType", [&] {
        const long code = linkTypeDefImp->addLinkType(linkType);
        if (linkTypeCacheLoaded)
            stepOrReset([&] { _addToCache(new TQLinkTypeDefKYT(*linkType)); }, [&] { clearLinkTypeCache(); });
        return code;
    });
}

void PDatastoreDefCacheKYT::delLinkType(TQLinkTypeDefKYT* linkType) {
    Call call(this);
    located("PDatastoreDefCacheKYT::delLinkType", [&] {
        const long code = linkType->getCode();
        linkTypeDefImp->delLinkType(linkType);
        if (linkTypeCacheLoaded) _removeFromCache(linkType, code);
    });
}

void PDatastoreDefCacheKYT::updateLinkType(TQLinkTypeDefKYT* linkType) {
    Call call(this);
    located("PDatastoreDefCacheKYT::updateLinkType", [&] {
        const long code = linkType->getCode();
        linkTypeDefImp->updateLinkType(linkType);
        if (!linkTypeCacheLoaded) return;
        stepOrReset(
            [&] {
                _removeFromCache(linkType, code);
                _addToCache(new TQLinkTypeDefKYT(*linkType));
            },
            [&] { clearLinkTypeCache(); });
    });
}

// Semantic types and XDO classifications: a list each, walked from its end.
// A change removes the entry of the number the definition had before the
// server call (an XDO update above 999 changes the id), else the entry of
// its name.

namespace {

template <class T, class Number>
long findFromEnd(PVector* list, Number number) {
    if (list == nullptr) return -1;
    for (unsigned long i = list->size(); i-- > 0;)
        if (number(static_cast<T*>((*list)[i]))) return static_cast<long>(i);
    return -1;
}

}  // namespace

TQSemanticTypeDefKYT* PDatastoreDefCacheKYT::_getSemanticTypeObject(long code) {
    const long i = findFromEnd<TQSemanticTypeDefKYT>(semanticTypeList, [&](auto* s) { return s->getCode() == code; });
    return i < 0 ? nullptr : new TQSemanticTypeDefKYT(*static_cast<TQSemanticTypeDefKYT*>((*semanticTypeList)[i]));
}

TQSemanticTypeDefKYT* PDatastoreDefCacheKYT::_getSemanticTypeObject(const char* name) {
    const TQString wanted(name);
    const long i = findFromEnd<TQSemanticTypeDefKYT>(semanticTypeList, [&](auto* s) { return s->getName() == wanted; });
    return i < 0 ? nullptr : new TQSemanticTypeDefKYT(*static_cast<TQSemanticTypeDefKYT*>((*semanticTypeList)[i]));
}

TQXDOClassificationDefKYT* PDatastoreDefCacheKYT::_getXDOClassObject(long id) {
    const long i = findFromEnd<TQXDOClassificationDefKYT>(xdoClassList, [&](auto* x) { return x->getId() == id; });
    return i < 0 ? nullptr : new TQXDOClassificationDefKYT(*static_cast<TQXDOClassificationDefKYT*>((*xdoClassList)[i]));
}

TQXDOClassificationDefKYT* PDatastoreDefCacheKYT::_getXDOClassObject(const char* name) {
    const TQString wanted(name);
    const long i = findFromEnd<TQXDOClassificationDefKYT>(xdoClassList, [&](auto* x) { return x->getName() == wanted; });
    return i < 0 ? nullptr : new TQXDOClassificationDefKYT(*static_cast<TQXDOClassificationDefKYT*>((*xdoClassList)[i]));
}

void PDatastoreDefCacheKYT::_addToCache(TQSemanticTypeDefKYT* semanticType) {
    std::unique_ptr<TQSemanticTypeDefKYT> held(semanticType);
    if (semanticTypeList == nullptr) semanticTypeList = new PVector(10, 0);
    semanticTypeList->addLast(held.release());
}

void PDatastoreDefCacheKYT::_removeFromCache(TQSemanticTypeDefKYT* semanticType, long code) {
    if (semanticType == nullptr || semanticTypeList == nullptr) return;
    long i = findFromEnd<TQSemanticTypeDefKYT>(semanticTypeList, [&](auto* s) { return s->getCode() == code; });
    if (i < 0) {
        const TQString name = semanticType->getName();
        i = findFromEnd<TQSemanticTypeDefKYT>(semanticTypeList,
                                              [&](auto* s) { return isSameName(s->getName(), name) == 1; });
    }
    if (i < 0) return;
    auto* held = static_cast<TQSemanticTypeDefKYT*>((*semanticTypeList)[i]);
    semanticTypeList->remove(i);
    _retire(held);
}

void PDatastoreDefCacheKYT::_addToCache(TQXDOClassificationDefKYT* xdoClass) {
    std::unique_ptr<TQXDOClassificationDefKYT> held(xdoClass);
    if (xdoClassList == nullptr) xdoClassList = new PVector(10, 0);
    xdoClassList->addLast(held.release());
}

void PDatastoreDefCacheKYT::_removeFromCache(TQXDOClassificationDefKYT* xdoClass, long id) {
    if (xdoClass == nullptr || xdoClassList == nullptr) return;
    long i = id < 0 ? -1 : findFromEnd<TQXDOClassificationDefKYT>(xdoClassList, [&](auto* x) { return x->getId() == id; });
    if (i < 0) {
        const TQString name = xdoClass->getName();
        i = findFromEnd<TQXDOClassificationDefKYT>(xdoClassList,
                                                   [&](auto* x) { return isSameName(x->getName(), name) == 1; });
    }
    if (i < 0) return;
    auto* held = static_cast<TQXDOClassificationDefKYT*>((*xdoClassList)[i]);
    xdoClassList->remove(i);
    _retire(held);
}

void PDatastoreDefCacheKYT::loadSemanticTypeCache() {
    Call call(this);
    located("PDatastoreDefCacheKYT::loadSemanticTypeCache", [&] {
        if (semanticTypeCacheLoaded) return;
        tqCollection* listing = semanticTypeDefImp->listSemanticTypes();
        if (listing == nullptr) return;
        if (semanticTypeList == nullptr) semanticTypeList = new PVector(10, 0);
        PPlainCollectionKYT::forEach<TQSemanticTypeDefKYT>(listing, [&](TQSemanticTypeDefKYT* s) { semanticTypeList->addLast(s); });
        delete listing;
        semanticTypeCacheLoaded = 1;
    });
}

void PDatastoreDefCacheKYT::clearSemanticTypeCache() {
    Call call(this);
    if (semanticTypeList == nullptr) return;
    semanticTypeCacheLoaded = 0;
    for (unsigned long i = semanticTypeList->size(); i-- > 0;) {
        auto* held = static_cast<TQSemanticTypeDefKYT*>((*semanticTypeList)[i]);
        semanticTypeList->remove(i);
        _retire(held);
    }
}

TQSemanticTypeDefKYT* PDatastoreDefCacheKYT::getSemanticType(const char* name) {
    Call call(this);
    return located("PDatastoreDefCacheKYT::getSemanticType", [&]() -> TQSemanticTypeDefKYT* {
        if (!_caching()) return semanticTypeDefImp->getSemanticType(name);
        loadSemanticTypeCache();
        if (TQSemanticTypeDefKYT* copy = _getSemanticTypeObject(name)) return copy;
        TQSemanticTypeDefKYT* found = semanticTypeDefImp->getSemanticType(name);
        if (found != nullptr) {
            // The server strips blanks: a miss may answer one held already.
            _removeFromCache(found, found->getCode());
            _addToCache(new TQSemanticTypeDefKYT(*found));
        }
        return found;
    });
}

TQSemanticTypeDefKYT* PDatastoreDefCacheKYT::getSemanticType(long code) {
    Call call(this);
    return located("PDatastoreDefCacheKYT::getSemanticType", [&]() -> TQSemanticTypeDefKYT* {
        if (!_caching()) return semanticTypeDefImp->getSemanticType(code);
        loadSemanticTypeCache();
        if (TQSemanticTypeDefKYT* copy = _getSemanticTypeObject(code)) return copy;
        TQSemanticTypeDefKYT* found = semanticTypeDefImp->getSemanticType(code);
        if (found != nullptr) _addToCache(new TQSemanticTypeDefKYT(*found));
        return found;
    });
}

tqCollection* PDatastoreDefCacheKYT::listSemanticTypes() {
    Call call(this);
    return located("PDatastoreDefCacheKYT::listSemanticTypes", [&]() -> tqCollection* {
        if (!_caching()) return semanticTypeDefImp->listSemanticTypes();
        loadSemanticTypeCache();
        if (semanticTypeList == nullptr) return nullptr;
        auto* out = new TQSequentialCollection();
        for (unsigned long i = semanticTypeList->size(); i-- > 0;)
            addPlain(out, new TQSemanticTypeDefKYT(*static_cast<TQSemanticTypeDefKYT*>((*semanticTypeList)[i])));
        return out;
    });
}

TQString* PDatastoreDefCacheKYT::listSemanticTypeNames(long& count) {
    count = 0;
    Call call(this);
    return located("PDatastoreDefCacheKYT::listSemanticTypeNames", [&]() -> TQString* {
        if (!_caching()) return semanticTypeDefImp->listSemanticTypeNames(count);
        loadSemanticTypeCache();
        return PCacheCallKYT::namesIn<TQSemanticTypeDefKYT>(semanticTypeList, count);
    });
}

long PDatastoreDefCacheKYT::addSemanticType(TQSemanticTypeDefKYT* semanticType) {
    Call call(this);
    return located("PDatastoreDefCacheKYT::addSemanticType", [&] {
        const long code = semanticTypeDefImp->addSemanticType(semanticType);
        if (semanticTypeCacheLoaded) _addToCache(new TQSemanticTypeDefKYT(*semanticType));
        return code;
    });
}

void PDatastoreDefCacheKYT::delSemanticType(TQSemanticTypeDefKYT* semanticType) {
    Call call(this);
    located("PDatastoreDefCacheKYT::delSemanticType", [&] {
        const long code = semanticType->getCode();
        semanticTypeDefImp->delSemanticType(semanticType);
        if (semanticTypeCacheLoaded) _removeFromCache(semanticType, code);
    });
}

void PDatastoreDefCacheKYT::updateSemanticType(TQSemanticTypeDefKYT* semanticType) {
    Call call(this);
    located("PDatastoreDefCacheKYT::updateSemanticType", [&] {
        const long code = semanticType->getCode();
        semanticTypeDefImp->updateSemanticType(semanticType);
        if (!semanticTypeCacheLoaded) return;
        _removeFromCache(semanticType, code);
        _addToCache(new TQSemanticTypeDefKYT(*semanticType));
    });
}

void PDatastoreDefCacheKYT::loadXDOClassCache() {
    Call call(this);
    located("PDatastoreDefCacheKYT::loadXDOClassCache", [&] {
        if (xdoClassCacheLoaded) return;
        tqCollection* listing = xdoClassDefImp->listXDOClasses();
        if (listing == nullptr) return;
        if (xdoClassList == nullptr) xdoClassList = new PVector(10, 0);
        PPlainCollectionKYT::forEach<TQXDOClassificationDefKYT>(listing, [&](TQXDOClassificationDefKYT* x) { xdoClassList->addLast(x); });
        delete listing;
        xdoClassCacheLoaded = 1;
    });
}

void PDatastoreDefCacheKYT::clearXDOClassCache() {
    Call call(this);
    xdoClassCacheLoaded = 0;
    if (xdoClassList == nullptr) return;
    for (unsigned long i = xdoClassList->size(); i-- > 0;) {
        auto* held = static_cast<TQXDOClassificationDefKYT*>((*xdoClassList)[i]);
        xdoClassList->remove(i);
        _retire(held);
    }
}

TQXDOClassificationDefKYT* PDatastoreDefCacheKYT::getXDOClass(const char* name) {
    Call call(this);
    return located("PDatastoreDefCacheKYT::getXDOClass", [&]() -> TQXDOClassificationDefKYT* {
        if (!_caching()) return xdoClassDefImp->getXDOClass(name);
        loadXDOClassCache();
        if (TQXDOClassificationDefKYT* copy = _getXDOClassObject(name)) return copy;
        TQXDOClassificationDefKYT* found = xdoClassDefImp->getXDOClass(name);
        if (found != nullptr) {
            _removeFromCache(found, found->getId());
            _addToCache(new TQXDOClassificationDefKYT(*found));
        }
        return found;
    });
}

TQXDOClassificationDefKYT* PDatastoreDefCacheKYT::getXDOClass(long id) {
    Call call(this);
    if (id < 0) return nullptr;
    return located("PDatastoreDefCacheKYT::getXDOClass", [&]() -> TQXDOClassificationDefKYT* {
        if (!_caching()) return xdoClassDefImp->getXDOClass(id);
        loadXDOClassCache();
        if (TQXDOClassificationDefKYT* copy = _getXDOClassObject(id)) return copy;
        TQXDOClassificationDefKYT* found = xdoClassDefImp->getXDOClass(id);
        if (found != nullptr) _addToCache(new TQXDOClassificationDefKYT(*found));
        return found;
    });
}

tqCollection* PDatastoreDefCacheKYT::listXDOClasses() {
    Call call(this);
    return located("PDatastoreDefCacheKYT::listXDOClasses", [&]() -> tqCollection* {
        if (!_caching()) return xdoClassDefImp->listXDOClasses();
        loadXDOClassCache();
        if (xdoClassList == nullptr) return nullptr;
        auto* out = new TQSequentialCollection();
        for (unsigned long i = xdoClassList->size(); i-- > 0;)
            addPlain(out, new TQXDOClassificationDefKYT(*static_cast<TQXDOClassificationDefKYT*>((*xdoClassList)[i])));
        return out;
    });
}

TQString* PDatastoreDefCacheKYT::listXDOClassNames(long& count) {
    count = 0;
    Call call(this);
    return located("PDatastoreDefCacheKYT::listXDOClassNames", [&]() -> TQString* {
        if (!_caching()) return xdoClassDefImp->listXDOClassNames(count);
        loadXDOClassCache();
        // The last entered comes first.
        return PCacheCallKYT::namesIn<TQXDOClassificationDefKYT>(xdoClassList, count, true);
    });
}

long PDatastoreDefCacheKYT::addXDOClass(TQXDOClassificationDefKYT* xdoClass) {
    Call call(this);
    return located("PDatastoreDefCacheKYT::addXDOClass", [&] {
        const long id = xdoClassDefImp->addXDOClass(xdoClass);
        if (xdoClassCacheLoaded) _addToCache(new TQXDOClassificationDefKYT(*xdoClass));
        return id;
    });
}

void PDatastoreDefCacheKYT::delXDOClass(TQXDOClassificationDefKYT* xdoClass) {
    Call call(this);
    located("PDatastoreDefCacheKYT::delXDOClass", [&] {
        const long id = xdoClass->getId();
        xdoClassDefImp->delXDOClass(xdoClass);
        if (xdoClassCacheLoaded) _removeFromCache(xdoClass, id);
    });
}

void PDatastoreDefCacheKYT::updateXDOClass(TQXDOClassificationDefKYT* xdoClass) {
    Call call(this);
    located("PDatastoreDefCacheKYT::updateXDOClass", [&] {
        const long id = xdoClass->getId();
        xdoClassDefImp->updateXDOClass(xdoClass);
        if (!xdoClassCacheLoaded) return;
        _removeFromCache(xdoClass, id);
        _addToCache(new TQXDOClassificationDefKYT(*xdoClass));
    });
}

long PDatastoreDefCacheKYT::defineLinkType(TQLinkTypeDefKYT* linkType, short action) {
    if (action == 1) return addLinkType(linkType);
    if (action == 2) updateLinkType(linkType);
    else delLinkType(linkType);
    return linkType->getCode();
}

long PDatastoreDefCacheKYT::defineSemanticType(TQSemanticTypeDefKYT* semanticType, short action) {
    if (action == 1) return addSemanticType(semanticType);
    if (action == 2) updateSemanticType(semanticType);
    else delSemanticType(semanticType);
    return semanticType->getCode();
}

long PDatastoreDefCacheKYT::defineXDOClass(TQXDOClassificationDefKYT* xdoClass, short action) {
    if (action == 1) return addXDOClass(xdoClass);
    if (action == 2) updateXDOClass(xdoClass);
    else delXDOClass(xdoClass);
    return xdoClass->getId();
}

// Item types and component types (classes 2 and 5) once loaded, views
// (classes 3 and 18) once loaded, with caching on.
int PDatastoreDefCacheKYT::_definitionsAnswer(short keywordClass) {
    const int loaded = keywordClass == 2 || keywordClass == 5 ? compTypeCacheLoaded : compTypeViewCacheLoaded;
    return loaded && _caching();
}

void* PDatastoreDefCacheKYT::_definitionMap(short keywordClass, long id) {
    PKeyLongCollection* map = keywordClass == 2   ? itemTypesById
                              : keywordClass == 3 ? compTypeViewsById
                              : keywordClass == 5 ? compTypesById
                                                  : itemTypeViewsById;
    return map != nullptr ? map->elementWithKey(id) : nullptr;
}

void* PDatastoreDefCacheKYT::_definitionMap(short keywordClass, const char* name) {
    PKeyStringCollection* map = keywordClass == 2   ? itemTypesByName
                                : keywordClass == 3 ? compTypeViewsByName
                                : keywordClass == 5 ? compTypesByName
                                                    : itemTypeViewsByName;
    return map != nullptr ? map->elementWithKey(name != nullptr ? name : "") : nullptr;
}
