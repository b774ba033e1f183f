#include "TQComponentTypeDefKYT.h"

#include <typeinfo>

#include "PDefCachingKYT.h"
#include "PDefCollectionKYT.h"
#include "PKeptRooms.h"
#include "PLogManagerKYT.h"
#include "PPrefetch.h"
#include "PThrow.h"
#include "TQAny.h"
#include "TQAttrDefKYT.h"
#include "TQComponentTypeAttrGroupDefKYT.h"
#include "TQComponentTypeIndexDefKYT.h"
#include "TQDatastoreDefKYT.h"
#include "TQForeignKeyDefKYT.h"
#include "TQItemTypeDefKYT.h"
#include "TQNLSKeywordDefKYT.h"
#include "tqDatastore.h"

namespace {
constexpr short KW_ITEM_TYPE = 2;
constexpr short KW_COMP_TYPE = 5;

// How far ahead a copy asks for the held attributes it reads next. An
// attribute's copy is over before the lines asked for one or two places on
// have come in from memory: four keep enough requests in flight (six did no
// better, eight worse).
constexpr std::size_t kAhead = 4;

// The held value, looked up through `find` first while `unknown`; a failed
// look-up (not connected, not found) leaves it as it was.
template <class T, class Find>
T resolved(T& held, bool unknown, Find find) {
    if (unknown) {
        try {
            held = find();
        } catch (TQException&) {
        }
    }
    return held;
}

// The child as a component type to copy; null for an entry of another kind,
// which a copy leaves out.
const TQComponentTypeDefKYT* compToCopy(const tqEntityDef* child) {
    if (child != nullptr && typeid(*child) == typeid(TQComponentTypeDefKYT))
        return static_cast<const TQComponentTypeDefKYT*>(child);
    return dynamic_cast<const TQComponentTypeDefKYT*>(child);
}
}  // namespace

TQComponentTypeDefKYT::TQComponentTypeDefKYT(tqDatastore* datastore)
    : tqEntityDef(datastore),
      _itemTypeId(-1),
      _componentTypeId(-1),
      _cardinalityMin(0),
      _cardinalityMax(0),
      _deleteRule(1),
      _componentTypeClass(0),
      _parentId(-1),
      _parent(nullptr),
      _deleteParentRequired(0),
      _componentModified(0),
      _attrCache(0),
      _groupCache(0),
      _childCache(0),
      _keyCache(0),
      _attrsRetrieved(0),
      _groupsRetrieved(0),
      _childrenRetrieved(0),
      _childrenAdded(0),
      _hasChildren(0),
      _indexesRetrieved(0),
      _keysRetrieved(0),
      _keysAdded(0),
      _hasKeys(0),
      _nlsKeyword(nullptr),
      _descriptionChanged(false),
      _log("TQComponentTypeDefKYT") {
    if (getType() == 0) setType(1);
}

TQComponentTypeDefKYT::TQComponentTypeDefKYT(const TQComponentTypeDefKYT& other)
    : tqEntityDef(_askedFor(other)),
      _itemTypeId(other._itemTypeId),
      _itemTypeName(other._itemTypeName),
      _componentTypeId(other._componentTypeId),
      _componentTypeName(other._componentTypeName),
      _cardinalityMin(other._cardinalityMin),
      _cardinalityMax(other._cardinalityMax),
      _deleteRule(other._deleteRule),
      _componentTypeClass(other._componentTypeClass),
      _parentId(other._parentId),
      _parentName(other._parentName),
      _parent(nullptr),
      _deleteParentRequired(0),
      _componentModified(other._componentModified),
      _attrCache(other._attrCache),
      _groupCache(other._groupCache),
      _childCache(other._childCache),
      _keyCache(other._keyCache),
      _attrsRetrieved(other._attrsRetrieved),
      _groupsRetrieved(other._groupsRetrieved),
      _childrenRetrieved(other._childrenRetrieved),
      _childrenAdded(other._childrenAdded),
      _hasChildren(other._hasChildren),
      _indexesRetrieved(other._indexesRetrieved),
      _keysRetrieved(other._keysRetrieved),
      _keysAdded(other._keysAdded),
      _hasKeys(other._hasKeys),
      _nlsKeyword(other._nlsKeyword ? new TQNLSKeywordDefKYT(*other._nlsKeyword) : nullptr),
      _descriptionChanged(other._descriptionChanged),
      _log("TQComponentTypeDefKYT") {
    try {
        // One allocation for each list, and no copy is left unheld by a push.
        _attrs.reserve(other._attrs.size());
        _groups.reserve(other._groups.size());
        _indexes.reserve(other._indexes.size());
        _keys.reserve(other._keys.size());
        _children.reserve(other._children.size());
        // While one attribute is copied, the one four places on is asked
        // for; past the last, one of the first child's.
        const std::size_t childCount = other._children.size();
        const TQComponentTypeDefKYT* firstChild = childCount > 0 ? compToCopy(other._children[0]) : nullptr;
        const std::size_t attrCount = other._attrs.size();
        for (std::size_t i = 0; i < attrCount; ++i) {
            if (i + kAhead < attrCount)
                prefetchObject<sizeof(TQAttrDefKYT)>(other._attrs[i + kAhead]);
            else
                _prefetchAttr(firstChild, i + kAhead - attrCount);
            _attrs.push_back(other._attrs[i]->clone());
        }
        for (TQComponentTypeAttrGroupDefKYT* g : other._groups) _groups.push_back(g->clone());
        for (TQComponentTypeIndexDefKYT* i : other._indexes) _indexes.push_back(new TQComponentTypeIndexDefKYT(*i));
        for (TQForeignKeyDefKYT* k : other._keys) _keys.push_back(new TQForeignKeyDefKYT(*k));
        const TQComponentTypeDefKYT* child = firstChild;
        for (std::size_t k = 0; k < childCount; ++k) {
            const TQComponentTypeDefKYT* next = k + 1 < childCount ? compToCopy(other._children[k + 1]) : nullptr;
            for (std::size_t i = 0; i < kAhead; ++i) _prefetchAttr(next, i);
            if (child != nullptr) {
                // A plain component type is copied without the virtual call;
                // a subclass by its own clone.
                TQComponentTypeDefKYT* copy = typeid(*child) == typeid(TQComponentTypeDefKYT)
                                                  ? new TQComponentTypeDefKYT(*child)
                                                  : child->clone();
                _children.push_back(copy);
                copy->setParent(this);
            }
            child = next;
        }
    } catch (...) {
        _clearAll();
        delete _nlsKeyword;
        throw;
    }
}

// The held definitions a copy reads are seldom in the processor's cache,
// and the copy is bound by waiting for them: before it reads the source's
// fields, it asks for the first attributes and the children.
const TQComponentTypeDefKYT& TQComponentTypeDefKYT::_askedFor(const TQComponentTypeDefKYT& source) {
    for (std::size_t i = 0; i < kAhead; ++i) _prefetchAttr(&source, i);
    for (tqEntityDef* c : source._children) prefetchObject<sizeof(TQComponentTypeDefKYT)>(c);
    return source;
}

void TQComponentTypeDefKYT::_prefetchAttr(const TQComponentTypeDefKYT* type, std::size_t at) {
    if (type != nullptr && at < type->_attrs.size()) prefetchObject<sizeof(TQAttrDefKYT)>(type->_attrs[at]);
}

TQComponentTypeDefKYT::~TQComponentTypeDefKYT() {
    // The caches own every entry, those of a group included.
    _clearAll();
    if (_deleteParentRequired) delete _parent;
    delete _nlsKeyword;
}

// Made at the first line the object writes: most copies handed out by the
// definition cache write none, and making one means a look-up by name under
// the log mutex.
PLogManagerKYT* TQComponentTypeDefKYT::logger() const { return _log.get(); }

void TQComponentTypeDefKYT::_clearAll() {
    for (TQAttrDefKYT* a : _attrs) delete a;
    for (TQComponentTypeAttrGroupDefKYT* g : _groups) delete g;
    for (tqEntityDef* c : _children) delete c;
    for (TQForeignKeyDefKYT* k : _keys) delete k;
    for (TQComponentTypeIndexDefKYT* i : _indexes) delete i;
    _indexes.clear();
    _attrs.clear();
    _groups.clear();
    _children.clear();
    _keys.clear();
}

TQComponentTypeDefKYT* TQComponentTypeDefKYT::clone() const { return new TQComponentTypeDefKYT(*this); }

namespace {
// The definition cache hands out a copy of a type at each look-up, with a
// copy of each of its children; item types are the larger.
using KeptComps = PKeptRooms<sizeof(TQComponentTypeDefKYT), 256>;
using KeptItemTypes = PKeptRooms<sizeof(TQItemTypeDefKYT), 64>;
}  // namespace

void* TQComponentTypeDefKYT::operator new(std::size_t bytes) {
    return bytes == sizeof(TQItemTypeDefKYT) ? KeptItemTypes::take(bytes) : KeptComps::take(bytes);
}

void* TQComponentTypeDefKYT::operator new(std::size_t bytes, const std::nothrow_t&) noexcept {
    try {
        return TQComponentTypeDefKYT::operator new(bytes);
    } catch (...) {
        return nullptr;
    }
}

void TQComponentTypeDefKYT::operator delete(void* object, std::size_t bytes) noexcept {
    if (bytes == sizeof(TQItemTypeDefKYT))
        KeptItemTypes::give(object, bytes);
    else
        KeptComps::give(object, bytes);
}

// Only when a constructor raises after the nothrow form; the size is not
// known, so the room goes back to the heap.
void TQComponentTypeDefKYT::operator delete(void* object, const std::nothrow_t&) noexcept { ::operator delete(object); }
int TQComponentTypeDefKYT::isRoot() const { return 0; }
int TQComponentTypeDefKYT::isView() const { return 0; }

void TQComponentTypeDefKYT::clearCache() {
    _clearAll();
    _attrsRetrieved = _groupsRetrieved = _childrenRetrieved = _keysRetrieved = _indexesRetrieved = 0;
}

// Connection and caching.

void TQComponentTypeDefKYT::checkConnected() { datastoreDefKYT(); }

// The datastore definition belongs to the session: a disconnect frees it and
// a new connect makes another, so it is asked for at each call.
TQDatastoreDefKYT* TQComponentTypeDefKYT::datastoreDefKYT() {
    tqDatastore* ds = getDatastore();
    if (ds == nullptr || !ds->isConnected())
        vloRaiseCore<TQDatastoreError>(310, "TQComponentTypeDefKYT::checkConnected", "");
    // The connector's own definition class is told by its type alone: every
    // listing of a definition asks this, for every new DDO.
    tqDatastoreDef* held = ds->datastoreDef();
    auto* definition = held != nullptr && typeid(*held) == typeid(TQDatastoreDefKYT)
                           ? static_cast<TQDatastoreDefKYT*>(held)
                           : dynamic_cast<TQDatastoreDefKYT*>(held);
    if (definition == nullptr)
        vloRaiseCore<TQDatastoreError>(310, "TQComponentTypeDefKYT::checkConnected", "");
    return definition;
}

int TQComponentTypeDefKYT::isCached() {
    tqDatastore* ds = getDatastore();
    if (ds == nullptr)
        vloRaiseCore<TQDatastoreError>(310, "TQComponentTypeDefKYT::isCached", "");
    return definitionCachingKYT(ds, "TQComponentTypeDefKYT::isCached");
}

// Defining.

void TQComponentTypeDefKYT::add() {
    if (getDatastore() == nullptr) vloRaiseCore<TQUsageError>(458, "TQComponentTypeDefKYT::add", "");
    datastoreDefKYT()->add(this);
    _attrsRetrieved = 0;
    _groupsRetrieved = 0;
    _componentModified = 0;
}

void TQComponentTypeDefKYT::del() {
    if (getDatastore() == nullptr) vloRaiseCore<TQUsageError>(458, "TQComponentTypeDefKYT::del", "");
    datastoreDefKYT()->del(this);
}

void TQComponentTypeDefKYT::update() {
    if (getDatastore() == nullptr)
        vloRaiseCore<TQUsageError>(458, "TQComponentTypeDefKYT::update", "");
    datastoreDefKYT()->update(this);
}

// Identity, resolved lazily; a failing look-up leaves the field as it is.

short TQComponentTypeDefKYT::getId() { return static_cast<short>(getIntId()); }
void TQComponentTypeDefKYT::setId(short id) { setIntId(id); }
long TQComponentTypeDefKYT::getIntId() { return getComponentTypeId(); }
void TQComponentTypeDefKYT::setIntId(long id) { setComponentTypeId(id); }
long TQComponentTypeDefKYT::getComponentViewId() { return getComponentTypeId(); }

long TQComponentTypeDefKYT::_resolvedId(short keywordClass, long& id, const TQString& name) {
    return resolved(id, id == -1 && name.length() > 0,
                    [&] { return datastoreDefKYT()->retrieveID(keywordClass, name); });
}

TQString TQComponentTypeDefKYT::_resolvedName(short keywordClass, TQString& name, long id) {
    return resolved(name, name.length() == 0 && id > 0,
                    [&] { return datastoreDefKYT()->retrieveName(keywordClass, id); });
}

long TQComponentTypeDefKYT::getComponentTypeId() {
    return _resolvedId(KW_COMP_TYPE, _componentTypeId, _componentTypeName);
}

void TQComponentTypeDefKYT::setComponentTypeId(long id) { _componentTypeId = id; }

TQString TQComponentTypeDefKYT::getComponentTypeName() {
    return _resolvedName(KW_COMP_TYPE, _componentTypeName, _componentTypeId);
}

void TQComponentTypeDefKYT::setComponentTypeName(const char* name) { _componentTypeName = name ? name : ""; }
long TQComponentTypeDefKYT::getItemTypeId() { return _resolvedId(KW_ITEM_TYPE, _itemTypeId, _itemTypeName); }
void TQComponentTypeDefKYT::setItemTypeId(long id) { _itemTypeId = id; }
TQString TQComponentTypeDefKYT::getItemTypeName() { return _resolvedName(KW_ITEM_TYPE, _itemTypeName, _itemTypeId); }

void TQComponentTypeDefKYT::setItemTypeName(const char* name) { _itemTypeName = name ? name : ""; }

short TQComponentTypeDefKYT::getCardinalityMin() const { return _cardinalityMin; }
void TQComponentTypeDefKYT::setCardinalityMin(short n) { _cardinalityMin = n; }
short TQComponentTypeDefKYT::getCardinalityMax() const { return _cardinalityMax; }
void TQComponentTypeDefKYT::setCardinalityMax(short n) { _cardinalityMax = n; }
short TQComponentTypeDefKYT::getDeleteRule() const { return _deleteRule; }
void TQComponentTypeDefKYT::setDeleteRule(short rule) { _deleteRule = rule; }
short TQComponentTypeDefKYT::getComponentTypeClass() const { return _componentTypeClass; }
void TQComponentTypeDefKYT::setComponentTypeClass(short c) { _componentTypeClass = c; }
int TQComponentTypeDefKYT::isComponentModified() const { return _componentModified; }
void TQComponentTypeDefKYT::setComponentModified(int flag) { _componentModified = flag; }
long TQComponentTypeDefKYT::getParentId() const { return _parentId; }
void TQComponentTypeDefKYT::setParentId(long id) { _parentId = id; }

// Descriptions by language.

TQString TQComponentTypeDefKYT::getDescription(const char* language) {
    TQDatastoreDefKYT* def = datastoreDefKYT();
    short keywordClass = 5;
    long id = -1;
    if (isRoot() && isView()) {
        keywordClass = 18;
        id = getIntId();
    } else if (isRoot()) {
        keywordClass = 2;
        id = getItemTypeId();
    } else if (isView()) {
        keywordClass = 3;
        id = getComponentViewId();
    } else {
        id = getComponentTypeId();
    }
    if (id == -1 && getName().length() > 0) id = def->retrieveID(keywordClass, getName());
    TQString description = id > 0 ? def->getDescription(keywordClass, id, language) : TQString();
    if (_descriptionChanged && _nlsKeyword != nullptr && _nlsKeyword->getLanguageCode() == TQString(language ? language : ""))
        description = _nlsKeyword->getDescription();
    return description;
}

void TQComponentTypeDefKYT::setDescription(const char* text, const char* language) {
    checkConnected();
    if (_nlsKeyword == nullptr) _nlsKeyword = new TQNLSKeywordDefKYT(getDatastore());
    _nlsKeyword->setName(getName());
    _nlsKeyword->setDescription(text);
    _nlsKeyword->setClass(TQNLSKeywordClassKYT::COMPONENT_TYPE);
    _nlsKeyword->setCode(getComponentTypeId());
    _nlsKeyword->setLanguageCode(language);
    _descriptionChanged = true;
}

TQNLSKeywordDefKYT* TQComponentTypeDefKYT::getNLSKeywordObject() { return _nlsKeyword; }
bool TQComponentTypeDefKYT::isDescriptionChanged() const { return _nlsKeyword != nullptr && _descriptionChanged; }

void TQComponentTypeDefKYT::setDescriptionChanged(bool changed) {
    if (_nlsKeyword != nullptr) _descriptionChanged = changed;
}
