// The cache's core: construction, the lock and the caching switch, clear()
// and retirement, and the attribute and attribute-group kinds.
#include "PDatastoreDefCacheKYT.h"

#include <memory>

#include "PCacheCallKYT.h"
#include "PDatastoreDefImpKYT.h"
#include "PDefCachingKYT.h"
#include "PDefCollectionKYT.h"
#include "PDefManagementImpKYT.h"
#include "PDefSourceKYT.h"
#include "PDefWorkerFactoryKYT.h"
#include "PLogManagerKYT.h"
#include "PSessionKYT.h"
#include "PVector.h"
#include "TQAttrDefKYT.h"
#include "TQAttrGroupDefKYT.h"
#include "TQComponentTypeDefKYT.h"
#include "TQComponentTypeViewDefKYT.h"
#include "TQItemTypeDefKYT.h"
#include "TQItemTypeViewDefKYT.h"
#include "TQLinkTypeDefKYT.h"
#include "TQSemanticTypeDefKYT.h"
#include "TQSequentialCollection.h"
#include "TQXDOClassificationDefKYT.h"
#include "tqDatastore.h"

using PCacheCallKYT::located;
using PCacheCallKYT::stepOrReset;

// Puts a clone of def into its kind's cache, so the caller keeps its own object and later edits to
// that object do not reach the cached one. A TQException from either step ends here: the kind's
// clear runs instead and the change still counts as done. Other exception types pass through.
template <class Def>
void PDatastoreDefCacheKYT::_cacheCopy(Def* def, bool replacing, void (PDatastoreDefCacheKYT::*clear)()) {
    stepOrReset(
        [&] {
            // An update first takes out the old entry. For attributes and groups it is found by
            // number and leaves under the name it was cached with, so a renamed definition is not
            // still found under its old name.
            if (replacing) _removeFromCache(def);
            _addToCache(def->clone());
        },
        [&] { (this->*clear)(); });
}

// The common course of add, update and delete: the server changes first and the cache follows.
// When the server call throws, the cache has not been touched. The member pointers say which
// kind's loaded flag is tested and which clear falls back.
template <class Def, class Server>
long PDatastoreDefCacheKYT::_changed(const char* method, Def* def, Change change, int PDatastoreDefCacheKYT::*loaded,
                                     void (PDatastoreDefCacheKYT::*clear)(), Server server) {
    // One Call spans the server change and the cache step, so no other thread works on the cache
    // between the two. The clear functions open a Call of their own, so the lock has to nest on
    // one thread.
    Call call(this);
    return located(method, [&] {
        // This runs before def is cloned, so whatever the worker sets in def during the call is
        // also in the cached copy.
        const long answer = server();
        // With the loaded flag at 0 the cache is left as it stands and only the server's answer
        // goes back.
        if (!(this->*loaded)) return answer;
        if (change == Change::remove) _removeFromCache(def);
        else _cacheCopy(def, change == Change::update, clear);
        return answer;
    });
}

namespace {

constexpr long CACHING_OPTION = 71;

// The name the attribute carries inside its group when it has one, otherwise its own name. The
// attribute itself is not changed.
TQString memberNameOf(TQAttrDefKYT* attr) {
    TQString name = attr->getAttrGroupMemberName();
    return name.length() > 0 ? name : attr->getName();
}

// The attributes of a collection held as tqAttrDef pointers.
template <class F>
void eachAttr(tqCollection* coll, F f) {
    // The elements are read back as tqAttrDef pointers, the type they were stored as, and only
    // then cast down. Reading them directly as the derived class could give a wrong address where
    // the base does not sit at its start.
    PDefCollectionKYT::forEach<tqAttrDef>(coll, [&](tqAttrDef* a) { f(static_cast<TQAttrDefKYT*>(a)); });
}

template <class F>
void eachGroup(tqCollection* coll, F f) {
    PDefCollectionKYT::forEach<tqAttrGroupDef>(coll, [&](tqAttrGroupDef* g) { f(static_cast<TQAttrGroupDefKYT*>(g)); });
}

// Copies of the definitions of a collection, in a new one; none for none.
template <class Def>
tqCollection* copiesOf(tqCollection* coll) {
    if (coll == nullptr) return nullptr;
    auto* out = new TQSequentialCollection();
    PDefCollectionKYT::forEach<Def>(coll, [&](Def* d) { PDefCollectionKYT::add<Def>(out, d->clone()); });
    return out;
}

// Enters `def` into `first` and `second` under its keys there, or, when the
// second refuses it, into neither.
template <class First, class FirstKey, class Second, class SecondKey>
void enterInBoth(void* def, First* first, const FirstKey& firstKey, Second* second, const SecondKey& secondKey) {
    first->add(def, firstKey);
    try {
        second->add(def, secondKey);
    } catch (...) {
        // def is not deleted here. After the throw it still belongs to whoever passed it:
        // _addToCache frees it through its unique_ptr, loadAttrCache through its vector.
        first->removeElementWithKey(firstKey);
        throw;
    }
}

// A member attribute named as a member of its group.
void nameInGroup(TQAttrDefKYT* member, const TQString& groupName, const TQString& memberName, long groupId) {
    // With group name Address, member name Street and group id 1000, the attribute is afterwards
    // named Address.Street and still carries Street as its member name. The object is changed in
    // place, so it must be a copy and never an entry held in the cache.
    member->setAttrGroupMemberName(memberName);
    member->setAttrGroupName(groupName);
    member->setName(groupName + "." + memberName);
    member->setGroupId(groupId);
}

// Every datastore definition holds a cache of this kind.
PDefinitionCacheKYT* makeCache(tqDatastore* datastore) { return new PDatastoreDefCacheKYT(datastore); }
// The comma expression calls install while this file's globals are initialised, so makeCache is
// registered without a call from elsewhere. The bool has no use of its own, hence maybe_unused.
[[maybe_unused]] const bool installed = (PDefinitionCacheKYT::install(makeCache), true);

}  // namespace

PReservedWordSetKYT::PReservedWordSetKYT() : dbType(0), words(nullptr), wordValue(nullptr), loaded(0) {}

PReservedWordSetKYT::~PReservedWordSetKYT() {
    delete words;
    delete wordValue;
}

// _callCaching starts at -1, which _caching() takes as not read yet; 0 and 1 are answers kept for
// the running operation.
PDatastoreDefCacheKYT::PDatastoreDefCacheKYT(tqDatastore* datastore)
    : _datastore(datastore), _logManager(nullptr), _callDepth(0), _callCaching(-1) {
    // The shared_ptr keeps the factory alive until _build returns, even if another one becomes
    // current in the meantime.
    std::shared_ptr<PDefWorkerFactoryKYT> factory = PDefWorkerFactoryKYT::current();
    _build(*factory);
}

PDatastoreDefCacheKYT::PDatastoreDefCacheKYT(tqDatastore* datastore, PDefWorkerFactoryKYT& factory)
    : _datastore(datastore), _logManager(nullptr), _callDepth(0), _callCaching(-1) {
    _build(factory);
}

// Gives the flags and collection pointers their empty values before the first worker is made,
// because each factory call is handed this object. The workers stay in unique_ptrs until the last
// one exists and move to the raw members only then.
void PDatastoreDefCacheKYT::_build(PDefWorkerFactoryKYT& factory) {
    attrCacheLoaded = 0;
    attrsByName = nullptr;
    attrsById = nullptr;
    attrGroupCacheLoaded = 0;
    attrGroupsByName = nullptr;
    attrGroupsById = nullptr;
    attrGroupList = nullptr;
    linkTypeCacheLoaded = 0;
    linkTypesByName = nullptr;
    linkTypesByCode = nullptr;
    linkTypeList = nullptr;
    semanticTypeCacheLoaded = 0;
    semanticTypeList = nullptr;
    xdoClassCacheLoaded = 0;
    xdoClassList = nullptr;
    itemTypeCacheLoaded = compTypeCacheLoaded = 0;
    compTypeIndexCacheLoaded = 0;
    itemTypesById = compTypesById = nullptr;
    itemTypesByName = compTypesByName = nullptr;
    keywordNamesByCode = nullptr;
    keywordCodesByName = nullptr;
    aclNamesByCode = nullptr;
    aclCodesByName = nullptr;
    aclKeywordsLoaded = itemTypeKeywordsLoaded = compTypeKeywordsLoaded = 0;
    itemTypeViewKeywordsLoaded = compTypeViewKeywordsLoaded = 0;

    // A worker refusing the datastore must not leave the ones made before.
    std::unique_ptr<PLinkTypeDefImpKYT> linkTypes(factory.makeLinkTypes(_datastore, this));
    std::unique_ptr<PSemanticTypeDefImpKYT> semanticTypes(factory.makeSemanticTypes(_datastore, this));
    std::unique_ptr<PItemTypeDefImpKYT> itemTypes(factory.makeItemTypes(_datastore, this));
    // The views worker is given the item type worker, so that one has to be made first. In the
    // same way the XDO class worker needs the datastore definition worker made just before it.
    std::unique_ptr<PItemTypeViewDefImpKYT> views(factory.makeViews(_datastore, this, itemTypes.get()));
    std::unique_ptr<PDatastoreDefImpKYT> datastoreDefs(factory.makeDatastoreDefs(_datastore, this));
    std::unique_ptr<PXDOClassDefImpKYT> xdoClasses(factory.makeXDOClasses(_datastore, this, datastoreDefs.get()));
    auto reserved = std::make_unique<PReservedWordSetKYT>();
    // For a datastore of another kind datastoreKYTOf answers null and dbType keeps the 0 from its
    // constructor.
    if (auto* kyt = datastoreKYTOf(_datastore)) reserved->dbType = sessionOfKYT(*kyt).dbType();

    // release() throws nothing, so the six workers and the word set change hands together, with no
    // state in which only some are owned by the members.
    linkTypeDefImp = linkTypes.release();
    semanticTypeDefImp = semanticTypes.release();
    itemTypeDefImp = itemTypes.release();
    itemTypeViewDefImp = views.release();
    datastoreDefImp = datastoreDefs.release();
    xdoClassDefImp = xdoClasses.release();
    reservedWords = reserved.release();
    // The logger reads the session of a main-connector datastore only.
    _logManager.reset(PLogManagerKYT::makeLogManager(
        "PDatastoreDefCacheKYT", datastoreKYTOf(_datastore) ? _datastore : nullptr));
}

// The order matters: workers first, then clear(), which still needs the collections to reach the
// definitions, and the collections last. A definition handed out read-only belongs to the cache
// and must not be used after this.
PDatastoreDefCacheKYT::~PDatastoreDefCacheKYT() {
    _trace("+ ~PDatastoreDefCacheKYT()");
    // The workers go first, each forgotten as it goes: the clearing below
    // must not reach one.
    const auto drop = [](auto*& worker) {
        delete worker;
        worker = nullptr;
    };
    drop(linkTypeDefImp);
    drop(semanticTypeDefImp);
    drop(xdoClassDefImp);
    drop(itemTypeDefImp);
    drop(itemTypeViewDefImp);
    drop(datastoreDefImp);
    try {
        clear();
    } catch (...) {
        // Nothing is asked of the server while clearing; a destructor throws
        // nothing.
    }
    // clear() has already taken the attributes and groups out of their collections, so for those
    // kinds these deletes free just the containers.
    delete attrsById;
    delete attrsByName;
    delete attrGroupList;
    delete attrGroupsById;
    delete attrGroupsByName;
    delete linkTypeList;
    delete linkTypesByCode;
    delete linkTypesByName;
    delete semanticTypeList;
    delete xdoClassList;
    delete reservedWords;
    _trace("- ~PDatastoreDefCacheKYT()");
}

void PDatastoreDefCacheKYT::_trace(const char* text) {
    if (_logManager != nullptr && _logManager->isEnabled_trace()) _logManager->trace(text);
}

int PDatastoreDefCacheKYT::isTraceOn() { return _logManager != nullptr && _logManager->isEnabled_trace() ? 1 : 0; }

// Answers option 71 as 0 or 1. Inside a Call the first answer is kept, and the outermost Call
// resets it to -1 when it ends, so one operation cannot load with caching on and then finish as if
// it were off.
int PDatastoreDefCacheKYT::_caching() {
    if (_callDepth > 0 && _callCaching >= 0) return _callCaching;
    long caching = 0;
    // The option where the connector's own datastore keeps it, else as the
    // datastore answers it.
    if (const TQAny* kept = cachingOptionKYT(_datastore)) {
        caching = static_cast<long>(*kept);
    } else {
        located("PDatastoreDefCacheKYT::cacheIsOn", [&] {
            TQAny value;
            _datastore->getOption(CACHING_OPTION, value);
            caching = value;
        });
    }
    // A value such as 2 ends in usage error 313 before anything is kept, so _callCaching holds
    // nothing but -1, 0 or 1.
    if (caching != 0 && caching != 1)
        throwUsageError(313, "PDatastoreDefCacheKYT::cacheIsOn", "");
    // Outside a Call nothing would reset the kept answer, so it is stored only while one is open.
    if (_callDepth > 0) _callCaching = static_cast<int>(caching);
    return static_cast<int>(caching);
}

int PDatastoreDefCacheKYT::cacheIsOn() {
    Call call(this);
    return _caching();
}

void PDatastoreDefCacheKYT::checkConnected() {
    Call call(this);
    requireConnectedKYT(_datastore, "PDatastoreDefCacheKYT::checkConnected");
}

// The outer Call keeps the lock across all the kinds, so another thread cannot find some kinds
// cleared and others still filled.
void PDatastoreDefCacheKYT::clear() {
    Call call(this);
    _trace("+ PDatastoreDefCacheKYT::clear()");
    clearAttrCache();
    clearAttrGroupCache();
    clearItemTypeCache();
    clearComponentTypeIndexCache();
    clearItemTypeViewCache();
    clearActiveViewCache();
    clearLinkTypeCache();
    clearSemanticTypeCache();
    clearXDOClassCache();
    clearNLSKeywordsCache();
    // Comes after the kinds, because clearAttrCache and clearAttrGroupCache hand their definitions
    // to _retire. Run earlier, it would miss the ones cleared here.
    _retired.clear();
    _trace("- PDatastoreDefCacheKYT::clear()");
}

// Answers the element itself, not a copy, so it still belongs to the holder of the collection. The
// lock covers the look-up alone and not the later use of the element.
void* PDatastoreDefCacheKYT::getObjectFromPKeyColl(PKeyLongCollection* coll, long id) {
    Call call(this);
    if (coll == nullptr || coll->isEmpty()) return nullptr;
    return coll->elementWithKey(id);
}

void* PDatastoreDefCacheKYT::getObjectFromPKeyColl(PKeyStringCollection* coll, const char* name) {
    Call call(this);
    if (coll == nullptr || coll->isEmpty()) return nullptr;
    return coll->elementWithKey(name);
}

// Answers 1 when the texts are equal once stripped, so a name with blanks after it matches the
// same name without them. A null pointer skips the quick comparison and is left to TQString.
int PDatastoreDefCacheKYT::isSameName(const char* a, const char* b) {
    // Equal texts stay equal stripped; the comparisons of an unchanged
    // definition meet nothing else, and need neither the lock nor copies.
    if (a != nullptr && b != nullptr && __builtin_strcmp(a, b) == 0) return 1;
    Call call(this);
    TQString left(a);
    TQString right(b);
    left.strip();
    right.strip();
    return left == right ? 1 : 0;
}

PTempAttrDefCacheKYT* PDatastoreDefCacheKYT::createTempAttrDefCache() {
    Call call(this);
    // The cache keeps no pointer to the new object, so deleting it is up to the caller.
    return located("PDatastoreDefCacheKYT::createTempAttrDefCache", [&] { return new PTempAttrDefCacheKYT(this); });
}

PTempAttrGroupDefCacheKYT* PDatastoreDefCacheKYT::createTempAttrGroupDefCache() {
    Call call(this);
    return located("PDatastoreDefCacheKYT::createTempAttrGroupDefCache", [&] { return new PTempAttrGroupDefCacheKYT(this); });
}

// Attributes.

void PDatastoreDefCacheKYT::loadAttrCache() {
    Call call(this);
    located("PDatastoreDefCacheKYT::loadAttrCache", [&] {
        // A repeated call does nothing, which lets listAttrNames and listAttrs call this without
        // testing the flag.
        if (attrCacheLoaded) return;
        if (attrsByName == nullptr) attrsByName = new PKeyStringCollection(0, 1);
        if (attrsById == nullptr) attrsById = new PKeyLongCollection(0, 1);
        TQAny out;
        datastoreDefImp->listAttrsByCaller(out, "", 1, -1);
        auto* listing = static_cast<tqCollection*>(out.isNull() ? nullptr : out.value());
        // The attributes are gathered in a vector before any is entered. The listing can then be
        // deleted at once, and a failure further down can still reach every attribute, entered or
        // not.
        std::vector<TQAttrDefKYT*> listed;
        eachAttr(listing, [&](TQAttrDefKYT* a) { listed.push_back(a); });
        delete listing;
        size_t entered = 0;
        try {
            for (; entered < listed.size(); ++entered) {
                TQAttrDefKYT* a = listed[entered];
                // The listed object itself goes into the cache without a clone, so from here the
                // two indexes share one pointer. The number index is the one clearAttrCache walks
                // to retire the attributes.
                enterInBoth(a, attrsById, a->getIntId(), attrsByName, a->getName());
            }
        } catch (...) {
            // A load that fails part way leaves the kind empty, so the next
            // load starts clean instead of meeting the keys entered here.
            attrsById->removeAll();
            attrsByName->removeAll();
            // Both indexes are emptied by now, so neither is left with a pointer to an attribute
            // deleted here.
            for (TQAttrDefKYT* a : listed) delete a;
            throw;
        }
        // Set only after the last attribute is in. A listing without attributes sets it too, so an
        // empty server is not listed again on each load.
        attrCacheLoaded = 1;
    });
}

// Enters the attribute; one cached under the same number or name first
// leaves (the server strips blanks, so a miss may answer a cached one).
void PDatastoreDefCacheKYT::_addToCache(TQAttrDefKYT* attr) {
    // Ownership passes in with the call: if anything below throws, attr is deleted here. A caller
    // must therefore have let go of the pointer before calling and must not delete it after a
    // failure.
    std::unique_ptr<TQAttrDefKYT> held(attr);
    if (attrsByName == nullptr) attrsByName = new PKeyStringCollection(0, 1);
    if (attrsById == nullptr) attrsById = new PKeyLongCollection(0, 1);
    const TQString name = attr->getName();
    // Number and name are checked apart because they can hit two entries. With 7 named A and 9
    // named B cached, a new 7 named B removes both; either one left in place would hold a key that
    // enterInBoth needs.
    if (auto* old = static_cast<TQAttrDefKYT*>(attrsById->elementWithKey(attr->getIntId()))) _removeFromCache(old);
    if (auto* old = static_cast<TQAttrDefKYT*>(attrsByName->elementWithKey(name))) _removeFromCache(old);
    enterInBoth(attr, attrsById, attr->getIntId(), attrsByName, name);
    held.release();
}

// attr may be the caller's object rather than the cached one, so only its number is used for the
// search. An attribute that is not cached is passed over silently.
void PDatastoreDefCacheKYT::_removeFromCache(TQAttrDefKYT* attr) {
    if (attr == nullptr || attrsById == nullptr) return;
    auto* held = static_cast<TQAttrDefKYT*>(attrsById->elementWithKey(attr->getIntId()));
    if (held == nullptr) return;
    attrsById->removeElementWithKey(held->getIntId());
    // The name comes from the held entry, since attr may already carry a new one under which the
    // index has nothing.
    attrsByName->removeElementWithKey(held->getName());
    // Handed to _retire instead of being deleted on the spot, because a read-only caller of
    // retrieveAttrInternal may have been given this very object.
    _retire(held);
}

TQAttrDefKYT* PDatastoreDefCacheKYT::_getAttrObject(const char* name) {
    if (attrsByName == nullptr) return nullptr;
    auto* held = static_cast<TQAttrDefKYT*>(attrsByName->elementWithKey(name));
    return held ? held->clone() : nullptr;
}

TQAttrDefKYT* PDatastoreDefCacheKYT::_getAttrObject(long id) {
    if (attrsById == nullptr) return nullptr;
    auto* held = static_cast<TQAttrDefKYT*>(attrsById->elementWithKey(id));
    return held ? held->clone() : nullptr;
}

// The value is held as an untyped pointer to tqAttrDef, so the cast goes back through that class
// before going down to the derived one. A null answer means the server found nothing.
TQAttrDefKYT* PDatastoreDefCacheKYT::_attrsOf(TQAny& out) {
    return out.isNull() ? nullptr : static_cast<TQAttrDefKYT*>(static_cast<tqAttrDef*>(out.value()));
}

// Both getAttr forms end here. Group attributes are sent on to getGroupAttr, the rest are looked
// up in the cache and then on the server. The caller gets an object of its own to delete, or null.
TQAttrDefKYT* PDatastoreDefCacheKYT::_getAttr(bool byName, const char* name, long id) {
    Call call(this);
    return located("PDatastoreDefCacheKYT::getAttr", [&]() -> TQAttrDefKYT* {
        // Positions count from 1 and 0 means no dot, so Address.Street gives 8 and goes to the
        // group path, while a plain name or one starting without a dot does not.
        if (byName && name != nullptr && TQString(name).indexOf('.') > 0) return getGroupAttr(name);
        // Numbers up to 65535 are plain attributes. A larger one has a group id above its lower 16
        // bits and is taken apart in getGroupAttr.
        if (!byName && id > 65535) return getGroupAttr(id);
        // The server reads -1 as "all" and would answer an unrelated one.
        if (!byName && id < 1) return nullptr;
        if (_caching()) {
            if (!attrCacheLoaded) loadAttrCache();
            // A miss in a loaded cache is not final: the code goes on to ask the server, so an
            // attribute created there after the load is still found.
            if (TQAttrDefKYT* copy = byName ? _getAttrObject(name) : _getAttrObject(id)) return copy;
        }
        TQAny out;
        if (byName) datastoreDefImp->listAttrsByCaller(out, name, 2, -1);
        else datastoreDefImp->listAttrsByCaller(out, "", 3, id);
        TQAttrDefKYT* found = _attrsOf(out);
        if (found != nullptr && _caching()) {
            // The cache gets a clone and the caller the original, as the caller will delete what
            // it receives. The unique_ptr frees the original if the clone cannot be entered.
            std::unique_ptr<TQAttrDefKYT> owned(found);
            _addToCache(found->clone());
            return owned.release();
        }
        return found;
    });
}

TQAttrDefKYT* PDatastoreDefCacheKYT::getAttr(const char* name) { return _getAttr(true, name, -1); }

TQAttrDefKYT* PDatastoreDefCacheKYT::getAttr(long id) { return _getAttr(false, nullptr, id); }

// Names the member copy M after its group G and enters a copy when the
// cache is on and loaded and has no entry of that name.
void PDatastoreDefCacheKYT::_enterGroupAttr(TQAttrDefKYT* attr) {
    if (_caching() && attrsByName != nullptr && attrsByName->elementWithKey(attr->getName()) == nullptr)
        _addToCache(attr->clone());
}

TQAttrDefKYT* PDatastoreDefCacheKYT::getGroupAttr(const char* qualifiedName) {
    Call call(this);
    return located("PDatastoreDefCacheKYT::getGroupAttr", [&]() -> TQAttrDefKYT* {
        const TQString whole(qualifiedName);
        // The indexes are searched without asking _caching(), so an entry already held is answered
        // first, as a clone.
        if (attrsByName != nullptr)
            if (auto* held = static_cast<TQAttrDefKYT*>(attrsByName->elementWithKey(whole))) return held->clone();
        const unsigned long dot = whole.indexOf('.');
        // A name without a dot is a plain attribute. This does not loop, since _getAttr comes here
        // only for names in which it found a dot.
        if (dot == 0) return getAttr(qualifiedName);
        // For Address.Street the dot is at 8: the group name is the 7 characters from position 1,
        // and the member name starts at position 9.
        const TQString groupName = whole.subString(1, dot - 1);
        const TQString memberName = whole.subString(dot + 1, whole.length());
        std::unique_ptr<TQAttrDefKYT> member(getAttr(static_cast<const char*>(memberName)));
        if (!member) return nullptr;
        int mustDelete = 0;
        TQAttrGroupDefKYT* group = getAttrGroup(static_cast<const char*>(groupName), 1, &mustDelete);
        // The group is asked for read-only. With caching on it is the cached object and mustDelete
        // is 0, so nothing is freed; with caching off it is a private one that has to be deleted
        // on every way out.
        std::unique_ptr<TQAttrGroupDefKYT> ownedGroup(mustDelete ? group : nullptr);
        if (group == nullptr) return nullptr;
        nameInGroup(member.get(), groupName, memberName, group->getID());
        _enterGroupAttr(member.get());
        return member.release();
    });
}

TQAttrDefKYT* PDatastoreDefCacheKYT::getGroupAttr(long groupAttrId) {
    Call call(this);
    return located("PDatastoreDefCacheKYT::getGroupAttr", [&]() -> TQAttrDefKYT* {
        if (attrsById != nullptr)
            if (auto* held = static_cast<TQAttrDefKYT*>(attrsById->elementWithKey(groupAttrId))) return held->clone();
        // The number packs two ids: the group above bit 16, the member in the low 16 bits. For
        // 65536005 the shift gives group 1000 and the mask member 5, as 1000 times 65536 plus 5 is
        // that number.
        const long groupId = groupAttrId >> 16;
        const long memberId = groupAttrId & 0xFFFF;
        // memberId is at most 65535, so getAttr cannot route back here. A member part of 0, as in
        // 65536, is answered with null.
        std::unique_ptr<TQAttrDefKYT> member(getAttr(memberId));
        if (!member) return nullptr;
        int mustDelete = 0;
        TQAttrGroupDefKYT* group = getAttrGroup(groupId, 1, &mustDelete);
        std::unique_ptr<TQAttrGroupDefKYT> ownedGroup(mustDelete ? group : nullptr);
        if (group == nullptr) return nullptr;
        nameInGroup(member.get(), group->getName(), memberNameOf(member.get()), group->getID());
        _enterGroupAttr(member.get());
        return member.release();
    });
}

// A non-null name decides and id is then ignored. Unlike getAttr, with caching on a plain
// attribute missing from the cache is answered with null and the server is not asked for it.
TQAttrDefKYT* PDatastoreDefCacheKYT::retrieveAttrInternal(const char* name, long id, int readOnly, int* mustDelete) {
    Call call(this);
    // Set to 1 in advance and lowered to 0 only where the cached object itself is returned. The
    // caller must keep to it: deleting a cached object would leave both indexes pointing to freed
    // memory.
    if (mustDelete != nullptr) *mustDelete = 1;
    return located("PDatastoreDefCacheKYT::retrieveAttrInternal", [&]() -> TQAttrDefKYT* {
        if (!_caching()) {
            TQAny out;
            // The server reads -1 as "all" and would answer an unrelated one.
            if (name == nullptr && id < 1) return nullptr;
            if (name != nullptr) datastoreDefImp->listAttrsByCaller(out, name, 2, -1);
            else datastoreDefImp->listAttrsByCaller(out, "", 3, id);
            return _attrsOf(out);
        }
        if (!attrCacheLoaded) loadAttrCache();
        TQAttrDefKYT* held = nullptr;
        if (name != nullptr) {
            held = static_cast<TQAttrDefKYT*>(attrsByName->elementWithKey(name));
        } else {
            if (id < 1) return nullptr;
            held = static_cast<TQAttrDefKYT*>(attrsById->elementWithKey(id));
        }
        if (held != nullptr) {
            if (!readOnly) return held->clone();
            if (mustDelete != nullptr) *mustDelete = 0;
            return held;
        }
        // A group attribute not yet cached is built from the cached member.
        std::unique_ptr<TQAttrDefKYT> member;
        TQAttrGroupDefKYT* group = nullptr;
        int groupMustDelete = 0;
        TQString groupName;
        TQString memberName;
        if (name != nullptr) {
            const TQString whole(name);
            const unsigned long dot = whole.indexOf('.');
            if (dot == 0) return nullptr;
            groupName = whole.subString(1, dot - 1);
            memberName = whole.subString(dot + 1, whole.length());
            // The member comes as a clone from the cache, because nameInGroup below renames it and
            // the plain attribute must keep its own name.
            member.reset(_getAttrObject(static_cast<const char*>(memberName)));
            if (!member) return nullptr;
            group = getAttrGroup(static_cast<const char*>(groupName), 1, &groupMustDelete);
        } else {
            if (id <= 65535) return nullptr;
            member.reset(_getAttrObject(id & 0xFFFF));
            if (!member) return nullptr;
            memberName = memberNameOf(member.get());
            group = getAttrGroup(id >> 16, 1, &groupMustDelete);
            if (group != nullptr) groupName = group->getName();
        }
        std::unique_ptr<TQAttrGroupDefKYT> ownedGroup(groupMustDelete ? group : nullptr);
        if (group == nullptr) return nullptr;
        nameInGroup(member.get(), groupName, memberName, group->getID());
        if (readOnly) {
            // Released before the call because _addToCache owns the object from its first line and
            // deletes it on failure. Held here as well, it would be deleted twice.
            TQAttrDefKYT* entered = member.release();
            _addToCache(entered);
            if (mustDelete != nullptr) *mustDelete = 0;
            return entered;
        }
        // The caller may change and delete its object, so the cache gets a separate clone.
        _addToCache(member->clone());
        return member.release();
    });
}

TQString* PDatastoreDefCacheKYT::listAttrNames(long& count) {
    Call call(this);
    // Zeroed first, so a null answer or an exception leaves 0 behind and not the caller's old
    // value.
    count = 0;
    return located("PDatastoreDefCacheKYT::listAttrNames", [&]() -> TQString* {
        if (_caching()) {
            loadAttrCache();
            if (attrsById == nullptr || attrsById->numberOfElements() == 0) return nullptr;
            TQString* names = new TQString[attrsById->numberOfElements()];
            PKeyLongCollection::Cursor c(*attrsById);
            long i = 0;
            for (c.setToFirst(); c.isValid(); c.setToNext())
                names[i++] = static_cast<TQAttrDefKYT*>(c.element())->getName();
            count = i;
            return names;
        }
        TQAny out;
        datastoreDefImp->listAttrsByCaller(out, "", 1, -1);
        auto* listing = static_cast<tqCollection*>(out.isNull() ? nullptr : out.value());
        if (listing == nullptr) return nullptr;
        std::vector<TQString> found;
        eachAttr(listing, [&](TQAttrDefKYT* a) {
            // The name is copied out before the attribute is deleted. The listing and its
            // attributes belong to this function, since only the names are passed on.
            found.push_back(a->getName());
            delete a;
        });
        delete listing;
        TQString* names = new TQString[found.size()];
        for (size_t i = 0; i < found.size(); ++i) names[i] = found[i];
        count = static_cast<long>(found.size());
        return names;
    });
}

tqCollection* PDatastoreDefCacheKYT::_getClonedAttrCollection() {
    auto* out = new TQSequentialCollection();
    // Without an index the answer is an empty collection, not null.
    if (attrsById == nullptr) return out;
    PKeyLongCollection::Cursor c(*attrsById);
    for (c.setToFirst(); c.isValid(); c.setToNext())
        PDefCollectionKYT::add<tqAttrDef>(out, static_cast<TQAttrDefKYT*>(c.element())->clone());
    return out;
}

tqCollection* PDatastoreDefCacheKYT::listAttrs() {
    Call call(this);
    return located("PDatastoreDefCacheKYT::listAttrs", [&]() -> tqCollection* {
        if (_caching()) {
            loadAttrCache();
            return _getClonedAttrCollection();
        }
        TQAny out;
        datastoreDefImp->listAttrsByCaller(out, "", 1, -1);
        // Without caching the server's collection goes to the caller as it is, since no one else
        // holds its attributes. With caching the caller gets clones, so in both cases it owns what
        // it receives.
        return static_cast<tqCollection*>(out.isNull() ? nullptr : out.value());
    });
}

void PDatastoreDefCacheKYT::addAttr(TQAttrDefKYT* attr) {
    // _changed wants a long from the server step. The attribute calls give no answer, so the
    // lambda supplies 0 and the result is dropped.
    _changed("PDatastoreDefCacheKYT::addAttr", attr, Change::add, &PDatastoreDefCacheKYT::attrCacheLoaded,
             &PDatastoreDefCacheKYT::clearAttrCache, [&] { datastoreDefImp->addAttr(attr); return 0L; });
}

void PDatastoreDefCacheKYT::delAttr(TQAttrDefKYT* attr) {
    _changed("PDatastoreDefCacheKYT::delAttr", attr, Change::remove, &PDatastoreDefCacheKYT::attrCacheLoaded,
             &PDatastoreDefCacheKYT::clearAttrCache, [&] { datastoreDefImp->delAttr(attr); return 0L; });
}

void PDatastoreDefCacheKYT::updateAttr(TQAttrDefKYT* attr) {
    _changed("PDatastoreDefCacheKYT::updateAttr", attr, Change::update, &PDatastoreDefCacheKYT::attrCacheLoaded,
             &PDatastoreDefCacheKYT::clearAttrCache, [&] { datastoreDefImp->updateAttr(attr); return 0L; });
}

void PDatastoreDefCacheKYT::clearAttrCache() {
    Call call(this);
    // loadAttrCache and _addToCache both make attrsByName before attrsById, so a non-null
    // attrsById means that both exist.
    if (attrsById == nullptr) return;
    attrCacheLoaded = 0;
    attrsByName->removeAll();
    PKeyLongCollection::Cursor c(*attrsById);
    // The attributes are retired through the number index alone. Each is in both indexes, so
    // walking the two would retire it twice.
    for (c.setToFirst(); c.isValid(); c.setToNext()) _retire(static_cast<TQAttrDefKYT*>(c.element()));
    attrsById->removeAll();
}

tqCollection* PDatastoreDefCacheKYT::cloneAttrCollection(tqCollection* coll) { return copiesOf<TQAttrDefKYT>(coll); }

void PDatastoreDefCacheKYT::clearAttrCollection(tqCollection* coll) {
    // Deletes the attributes and leaves the collection object itself to its owner.
    eachAttr(coll, [](TQAttrDefKYT* a) { delete a; });
}

// Attribute groups.

void PDatastoreDefCacheKYT::loadAttrGroupCache() {
    Call call(this);
    located("PDatastoreDefCacheKYT::loadAttrGroupCache", [&] {
        if (attrGroupCacheLoaded) return;
        TQAny out;
        datastoreDefImp->listAttrGroupByCaller(out, "", 1, -1);
        std::unique_ptr<tqCollection> listing(static_cast<tqCollection*>(out.isNull() ? nullptr : out.value()));
        // A null listing leaves the loaded flag at 0, so the next look-up that needs the groups
        // lists them again.
        if (listing == nullptr) return;
        // Of two listed groups with the same name or id the first stays and the later one is
        // deleted. The unique_ptr frees the collection, while the entered groups now belong to the
        // cache.
        PCacheCallKYT::enterUnique<TQAttrGroupDefKYT>([&](auto enter) { eachGroup(listing.get(), enter); },
                                                      attrGroupList, attrGroupsByName, attrGroupsById,
                                                      [](TQAttrGroupDefKYT* g) { return g->getID(); });
        attrGroupCacheLoaded = 1;
    });
}

void PDatastoreDefCacheKYT::_addToCache(TQAttrGroupDefKYT* group) {
    std::unique_ptr<TQAttrGroupDefKYT> held(group);
    // Makes the list and both indexes together, which is why _removeFromCache can test the list
    // alone.
    PCacheCallKYT::makeIndexes(attrGroupList, attrGroupsByName, attrGroupsById);
    // As with attributes, the id and the name can each hit a different old group, and both have to
    // leave before the new one takes their keys.
    if (auto* old = static_cast<TQAttrGroupDefKYT*>(attrGroupsById->elementWithKey(group->getID())))
        _removeFromCache(old);
    if (auto* old = static_cast<TQAttrGroupDefKYT*>(attrGroupsByName->elementWithKey(group->getName())))
        _removeFromCache(old);
    enterInBoth(group, attrGroupsByName, group->getName(), attrGroupsById, group->getID());
    attrGroupList->addLast(held.release());
}

void PDatastoreDefCacheKYT::_removeFromCache(TQAttrGroupDefKYT* group) {
    if (group == nullptr || attrGroupList == nullptr) return;
    // Counts down with an unsigned index: the test reads i before lowering it, so a size of 3
    // visits 2, 1 and 0, and an empty list ends at once without wrapping.
    for (unsigned long i = attrGroupList->size(); i-- > 0;) {
        auto* held = static_cast<TQAttrGroupDefKYT*>((*attrGroupList)[i]);
        // Compared by id and not by pointer, since group is usually the caller's object and not
        // the cached one.
        if (held->getID() != group->getID()) continue;
        attrGroupList->remove(i);
        // The held entry's name is used because an updated group may come in with a new name.
        attrGroupsByName->removeElementWithKey(held->getName());
        attrGroupsById->removeElementWithKey(held->getID());
        _retire(held);
        return;
    }
}

TQAttrGroupDefKYT* PDatastoreDefCacheKYT::_getAttrGroupObject(long id, int readOnly) {
    if (attrGroupsById == nullptr) return nullptr;
    auto* held = static_cast<TQAttrGroupDefKYT*>(attrGroupsById->elementWithKey(id));
    if (held == nullptr) return nullptr;
    // Read-only answers the cached group itself, which the caller must neither change nor delete.
    // Otherwise it gets a clone of its own.
    return readOnly ? held : held->clone();
}

TQAttrGroupDefKYT* PDatastoreDefCacheKYT::_getAttrGroupObject(const char* name, int readOnly) {
    if (attrGroupsByName == nullptr) return nullptr;
    auto* held = static_cast<TQAttrGroupDefKYT*>(attrGroupsByName->elementWithKey(name));
    if (held == nullptr) return nullptr;
    return readOnly ? held : held->clone();
}

// The server's group G after a miss: read-only, G itself is entered and
// answered; else a copy is entered and G answered.
TQAttrGroupDefKYT* PDatastoreDefCacheKYT::_enterServerGroup(TQAttrGroupDefKYT* group, int readOnly) {
    if (readOnly) {
        _addToCache(group);
        return group;
    }
    // Frees the server's group if entering the clone fails. In the read-only branch this is not
    // needed, because _addToCache takes the group over and deletes it on failure.
    std::unique_ptr<TQAttrGroupDefKYT> owned(group);
    _addToCache(group->clone());
    return owned.release();
}

// Both getAttrGroup forms end here: the cache is tried first when caching is on, then the server.
// mustDelete is 0 only for a read-only answer with caching on, where the object stays the cache's.
TQAttrGroupDefKYT* PDatastoreDefCacheKYT::_getAttrGroup(bool byName, const char* name, long id, int readOnly,
                                                        int* mustDelete) {
    Call call(this);
    if (mustDelete != nullptr) *mustDelete = 1;
    return located("PDatastoreDefCacheKYT::getAttrGroup", [&]() -> TQAttrGroupDefKYT* {
        // The server reads -1 as "all" and would answer an unrelated one.
        if (!byName && id < 1) return nullptr;
        // Kept in a local, so the step after the server call follows the same choice as the one
        // before it.
        const int caching = _caching();
        if (caching) {
            if (!attrGroupCacheLoaded) loadAttrGroupCache();
            TQAttrGroupDefKYT* found = byName ? _getAttrGroupObject(name, readOnly) : _getAttrGroupObject(id, readOnly);
            if (found != nullptr) {
                if (readOnly && mustDelete != nullptr) *mustDelete = 0;
                return found;
            }
        }
        TQAny out;
        if (byName) datastoreDefImp->listAttrGroupByCaller(out, name, 2, -1);
        else datastoreDefImp->listAttrGroupByCaller(out, nullptr, 3, id);
        auto* found = static_cast<TQAttrGroupDefKYT*>(
            static_cast<tqAttrGroupDef*>(out.isNull() ? nullptr : out.value()));
        if (found == nullptr || !caching) return found;
        if (readOnly && mustDelete != nullptr) *mustDelete = 0;
        return _enterServerGroup(found, readOnly);
    });
}

TQAttrGroupDefKYT* PDatastoreDefCacheKYT::getAttrGroup(const char* name, int readOnly, int* mustDelete) {
    return _getAttrGroup(true, name, -1, readOnly, mustDelete);
}

TQAttrGroupDefKYT* PDatastoreDefCacheKYT::getAttrGroup(long id, int readOnly, int* mustDelete) {
    return _getAttrGroup(false, nullptr, id, readOnly, mustDelete);
}

TQString* PDatastoreDefCacheKYT::listAttrGroupNames(long& count) {
    Call call(this);
    // Needed for the cached path too, as namesIn leaves count untouched when the list is empty or
    // missing.
    count = 0;
    return located("PDatastoreDefCacheKYT::listAttrGroupNames", [&]() -> TQString* {
        if (_caching()) {
            if (!attrGroupCacheLoaded) loadAttrGroupCache();
            return PCacheCallKYT::namesIn<TQAttrGroupDefKYT>(attrGroupList, count);
        }
        TQAny out;
        datastoreDefImp->listAttrGroupByCaller(out, "", 1, -1);
        auto* listing = static_cast<tqCollection*>(out.isNull() ? nullptr : out.value());
        std::vector<TQString> found;
        eachGroup(listing, [&](TQAttrGroupDefKYT* g) {
            found.push_back(g->getName());
            delete g;
        });
        delete listing;
        return PCacheCallKYT::nameArray(found, count);
    });
}

namespace {

// Answers non-zero when the option picks the group. A non-reference group with id 500 named
// RESOURCEITEM is picked by 95, 97, 103, 107 and 108; a reference group with id 1000 by 95, 96, 99
// and 102.
int selectsGroup(long option, TQAttrGroupDefKYT* g) {
    const long id = g->getID();
    const int reference = g->isReferenceAttributeGroup() != 0;
    const TQString name = g->getName();
    // The name has to be longer than the 8 compared characters, so RESOURCE alone does not count.
    // The id test comes first: from 1000 upwards the name plays no part.
    const int resource = id < 1000 && name.length() > 8 && name.subString(1, 8) == "RESOURCE";
    switch (option) {
        case 95: return 1;
        case 96: return id >= 1000;
        case 97: return id < 1000;
        case 99: return reference;
        case 101: return reference && id < 1000;
        case 102: return reference && id >= 1000;
        case 103: return !reference && id < 1000;
        case 104: return !reference && id >= 1000;
        case 107: return resource;
        case 108: return resource || (!reference && id >= 1000);
        // An option not listed above picks no group, so the cached listing comes back empty.
        default: return 0;
    }
}

}  // namespace

tqCollection* PDatastoreDefCacheKYT::_getAttrGroupInternal(long option, int readOnly) {
    _trace("+ PDatastoreDefCacheKYT::getAttrGroupInternal()");
    auto* out = new TQSequentialCollection();
    if (attrGroupList != nullptr)
        for (unsigned long i = 0; i < attrGroupList->size(); ++i) {
            auto* g = static_cast<TQAttrGroupDefKYT*>((*attrGroupList)[i]);
            // Read-only puts the cached groups themselves into the new collection, otherwise
            // clones. The collection is new either way, so the caller deletes it even when the
            // groups in it stay the cache's.
            if (selectsGroup(option, g)) PDefCollectionKYT::add<tqAttrGroupDef>(out, readOnly ? g : g->clone());
        }
    _trace("- PDatastoreDefCacheKYT::getAttrGroupInternal()");
    return out;
}

tqCollection* PDatastoreDefCacheKYT::listAttrGroups(long option, int readOnly, int* mustDelete) {
    Call call(this);
    if (mustDelete != nullptr) *mustDelete = 1;
    return located("PDatastoreDefCacheKYT::listAttrGroups", [&]() -> tqCollection* {
        if (_caching()) {
            if (!attrGroupCacheLoaded) loadAttrGroupCache();
            // This speaks of the groups in the collection and not of the collection itself.
            if (readOnly && mustDelete != nullptr) *mustDelete = 0;
            return _getAttrGroupInternal(option, readOnly);
        }
        TQAny out;
        datastoreDefImp->listAttrGroupByCaller(out, "", 1, -1);
        return static_cast<tqCollection*>(out.isNull() ? nullptr : out.value());
    });
}

tqCollection* PDatastoreDefCacheKYT::listAttrsInGroup(long groupId) {
    Call call(this);
    return located("PDatastoreDefCacheKYT::listAttrsInGroup", [&]() -> tqCollection* {
        // The server reads -1 as every group.
        if (groupId < 1) return nullptr;
        if (_caching()) {
            if (!attrGroupCacheLoaded) loadAttrGroupCache();
            int mustDelete = 0;
            // Read-only is enough, as the group is only read to find its members and copies of
            // those are what goes out. An unknown group gives null.
            TQAttrGroupDefKYT* group = getAttrGroup(groupId, 1, &mustDelete);
            std::unique_ptr<TQAttrGroupDefKYT> owned(mustDelete ? group : nullptr);
            if (group == nullptr) return nullptr;
            tqCollection* members = group->getAttrs(90);
            tqCollection* copies = cloneAttrCollection(members);
            // Only the collection is deleted here. The attributes in it stay the group's, which is
            // why the caller is given copies.
            delete members;
            return copies;
        }
        TQAny out;
        datastoreDefImp->listAttrGroupByCaller(out, "", 7, groupId);
        return static_cast<tqCollection*>(out.isNull() ? nullptr : out.value());
    });
}

long PDatastoreDefCacheKYT::addAttrGroup(TQAttrGroupDefKYT* group) {
    return _changed("PDatastoreDefCacheKYT::addAttrGroup", group, Change::add,
                    &PDatastoreDefCacheKYT::attrGroupCacheLoaded, &PDatastoreDefCacheKYT::clearAttrGroupCache,
                    [&] { return datastoreDefImp->addAttrGroup(group); });
}

void PDatastoreDefCacheKYT::delAttrGroup(TQAttrGroupDefKYT* group) {
    _changed("PDatastoreDefCacheKYT::delAttrGroup", group, Change::remove,
             &PDatastoreDefCacheKYT::attrGroupCacheLoaded, &PDatastoreDefCacheKYT::clearAttrGroupCache,
             [&] { datastoreDefImp->delAttrGroup(group); return 0L; });
}

void PDatastoreDefCacheKYT::updateAttrGroup(TQAttrGroupDefKYT* group) {
    _changed("PDatastoreDefCacheKYT::updateAttrGroup", group, Change::update,
             &PDatastoreDefCacheKYT::attrGroupCacheLoaded, &PDatastoreDefCacheKYT::clearAttrGroupCache,
             [&] { datastoreDefImp->updateAttrGroup(group); return 0L; });
}

void PDatastoreDefCacheKYT::clearAttrGroupCache() {
    Call call(this);
    if (attrGroupList == nullptr) return;
    attrGroupCacheLoaded = 0;
    // Both indexes are emptied before any group is retired, so they no longer point to a group
    // that has left the cache.
    attrGroupsById->removeAll();
    attrGroupsByName->removeAll();
    // Taken from the end, so removing an entry does not shift the ones still to be visited. The
    // empty list and indexes stay allocated for the next load.
    for (unsigned long i = attrGroupList->size(); i-- > 0;) {
        auto* g = static_cast<TQAttrGroupDefKYT*>((*attrGroupList)[i]);
        attrGroupList->remove(i);
        _retire(g);
    }
}

tqCollection* PDatastoreDefCacheKYT::cloneAttrGroupCollection(tqCollection* coll) {
    return copiesOf<TQAttrGroupDefKYT>(coll);
}

void PDatastoreDefCacheKYT::clearAttrGroupCollection(tqCollection* coll) {
    // Deletes the groups and leaves the collection object itself to its owner.
    eachGroup(coll, [](TQAttrGroupDefKYT* g) { delete g; });
}

// The datastore definition's define calls.

// A definition of another class arrives as null: refused, not followed.
void PDatastoreDefCacheKYT::defineAttr(TQAttrDefKYT* attr, short action) {
    if (attr == nullptr) throwUsageError(303, "PDatastoreDefCacheKYT::defineAttr", "attrObj NULL");
    // 1 adds and 2 updates. Every other action value deletes, so a caller must not pass an unknown
    // value expecting it to be ignored.
    if (action == 1) addAttr(attr);
    else if (action == 2) updateAttr(attr);
    else delAttr(attr);
}

long PDatastoreDefCacheKYT::defineAttrGroup(TQAttrGroupDefKYT* group, short action) {
    if (group == nullptr)
        throwUsageError(303, "PDatastoreDefCacheKYT::defineAttrGroup", "attrGroupObj NULL");
    // An add answers what the server call returned; an update or a delete answers the id already
    // in the group.
    if (action == 1) return addAttrGroup(group);
    if (action == 2) updateAttrGroup(group);
    else delAttrGroup(group);
    // Reading the id after a delete works because the cache drops its own entry, found by id,
    // while group remains the caller's object.
    return group->getID();
}
