// The item-type worker's whole reads: every item type, one item type with
// its tree, every view.
#include <memory>
#include <set>
#include <vector>

#include "KYTResultSet.h"
#include "PClsEnvKYT.h"
#include "PDatastoreDefCacheKYT.h"
#include "PDefCollectionKYT.h"
#include "PDefManagementImpKYT.h"
#include "PGetItemTypeImpKYT.h"
#include "PItemTypeRowsKYT.h"
#include "PKeyCollection.h"
#include "PLogManagerKYT.h"
#include "PSessionKYT.h"
#include "PThrow.h"
#include "PTxManagerKYT.h"
#include "TQAny.h"
#include "TQAttrDefKYT.h"
#include "TQAttrGroupDefKYT.h"
#include "TQComponentTypeAttrGroupDefKYT.h"
#include "TQComponentTypeDefKYT.h"
#include "TQComponentTypeViewDefKYT.h"
#include "TQForeignKeyDefKYT.h"
#include "TQItemTypeDefKYT.h"
#include "TQItemTypeViewDefKYT.h"
#include "TQSequentialCollection.h"
#include "tqIterator.h"
#include <cstring>

namespace {

// Slot 0 of a type pair holds the item types and slot 1 the component types; in a view pair slot 0
// holds the item-type views and slot 1 all the views. The value is an untyped pointer, so the cast
// is right only for pairs laid out this way.
PKeyLongCollection* mapAt(TQAny* pair, int index) {
    return pair != nullptr ? static_cast<PKeyLongCollection*>(pair[index].value()) : nullptr;
}

PTxManagerKYT* txOf(tqDatastore* ds) { return sessionOfKYT(*datastoreKYTOf(ds)).txManager(); }

// Starts the read's implicit transaction and sends KYTGETITEMTYPE for the
// item type (-1: every one) with the given retrieve option.
std::unique_ptr<PGetItemTypeImpKYT> sendItemTypeRead(tqDatastore* ds, long itemTypeId, short option) {
    // The transaction is opened before the call runs, so a failing call leaves one to roll back.
    // Every user of this helper must end it, by a commit after the last result set or through its
    // undo step.
    txOf(ds)->startImplicitTx();
    auto call = std::make_unique<PGetItemTypeImpKYT>(ds, nullptr, itemTypeId, 2, nullptr, 0, option);
    call->callGetItemTypeSP();
    return call;
}

// The call's next result set in `rows`; false when it has no more.
bool nextRows(PGetItemTypeImpKYT& call, KYT::ResultSet*& rows) {
    // The caller's pointer is overwritten even at the end, so it turns null instead of pointing at
    // the set before.
    rows = call.nextResultSet();
    return rows != nullptr;
}

void rollbackQuietly(tqDatastore* ds) {
    // Only TQException is swallowed; anything else still leaves this function.
    try {
        txOf(ds)->rollbackImplicitTx();
    } catch (TQException&) {
        // The failure that made the rollback is the one to report.
    }
}

// Frees what a read built and nobody took: item types own the components
// attached under them; components and views that no tree took are freed on
// their own.
struct ReadState {
    TQAny* typeMaps = nullptr;
    TQAny* viewMaps = nullptr;
    PTempAttrDefCacheKYT* attrs = nullptr;
    PTempAttrGroupDefCacheKYT* groups = nullptr;
    bool viewTreesBuilt = false;   // the item-type views own their trees

    // The maps of a read; with definition caching off, also its own
    // snapshots of the attribute and group caches. Delegating first makes a
    // failure half-way free what was already made.
    ReadState(PDatastoreDefCacheKYT* cache, bool cacheOn, bool withViews) : ReadState() {
        typeMaps = PItemTypeDefImpKYT::newMapPair(nullptr);
        // Without view maps viewMaps stays null, and dropViews returns at once.
        if (withViews) viewMaps = PItemTypeDefImpKYT::newMapPair(nullptr);
        // With caching on, attrs and groups stay null. The row readers take that null as the sign
        // to ask the shared cache instead of a snapshot.
        if (cacheOn) return;
        attrs = cache->createTempAttrDefCache();
        groups = cache->createTempAttrGroupDefCache();
    }
    // The target of the delegation: it leaves all pointers null. Once it has finished, the object
    // counts as constructed, so the destructor runs even when the other constructor's body throws,
    // and it finds either null or a finished allocation.
    ReadState() = default;
    // The struct owns raw pointers, so a copy would free them a second time.
    ReadState(const ReadState&) = delete;
    ReadState& operator=(const ReadState&) = delete;

    // The maps leave the read whole, or only the array that held them.
    TQAny* releaseTypeMaps() {
        // The caller takes over the array, both collections and the objects in them; the null
        // keeps the destructor away from them.
        TQAny* maps = typeMaps;
        typeMaps = nullptr;
        return maps;
    }
    void forgetTypeMaps() {
        // Frees the array alone. Both collections must already be deleted or handed on, since
        // their addresses are lost here.
        delete[] typeMaps;
        typeMaps = nullptr;
    }

    ~ReadState() {
        delete attrs;
        delete groups;
        dropViews();
        dropTypes();
    }
    // The item-type views own the trees attached under them; every other
    // view of the maps is freed on its own, whatever point the read reached.
    void dropViews() {
        // Null when the read had no view maps, or when they went to the cache or to the caller.
        if (viewMaps == nullptr) return;
        PKeyLongCollection* roots = mapAt(viewMaps, 0);
        PKeyLongCollection* all = mapAt(viewMaps, 1);
        // Addresses of the item-type views and of everything below them. With root A over child B,
        // and A, B and C in slot 1, the set becomes A and B; deleting A takes B along, and C is
        // left to be deleted as loose.
        std::set<const void*> owned;
        std::vector<TQComponentTypeViewDefKYT*> rootViews;
        // A lambda cannot name itself, so it is handed itself as the first argument in order to
        // recurse.
        auto walk = [&](auto&& self, TQComponentTypeDefKYT* v) -> void {
            for (TQComponentTypeDefKYT* child : v->getSubEntitiesFromMemory()) {
                owned.insert(child);
                self(self, child);
            }
        };
        {
            PKeyLongCollection::Cursor c(*roots);
            for (c.setToFirst(); c.isValid(); c.setToNext()) {
                auto* root = static_cast<TQComponentTypeViewDefKYT*>(c.element());
                // A view already in the set, listed twice or met under an earlier root, is not
                // queued again, which would delete it twice.
                if (owned.insert(root).second) rootViews.push_back(root);
                walk(walk, root);
            }
        }
        // Everything to delete is gathered before the first delete, because the walk and the
        // cursors need the views alive. Afterwards the set serves no more lookups.
        std::vector<TQComponentTypeViewDefKYT*> loose;
        {
            PKeyLongCollection::Cursor c(*all);
            for (c.setToFirst(); c.isValid(); c.setToNext())
                if (owned.count(c.element()) == 0) loose.push_back(static_cast<TQComponentTypeViewDefKYT*>(c.element()));
        }
        for (TQComponentTypeViewDefKYT* v : rootViews) delete v;
        for (TQComponentTypeViewDefKYT* v : loose) delete v;
        delete roots;
        delete all;
        delete[] viewMaps;
        viewMaps = nullptr;
    }
    // Every item type with its attached tree, and every component that no
    // tree holds.
    void dropTypes() {
        if (typeMaps == nullptr) return;
        // The objects go first, as they are found through the collections, then the collections,
        // then the array.
        dropTypesOf(mapAt(typeMaps, 0), mapAt(typeMaps, 1));
        delete mapAt(typeMaps, 0);
        delete mapAt(typeMaps, 1);
        delete[] typeMaps;
        typeMaps = nullptr;
    }
    // Frees the item types and the loose components, but not the collections. The tree under
    // `keep` is walked like the others, so its components count as held and survive with it. With
    // item types P and Q, keep = P, and components P, P1, Q, Q1 and X, where P1 and Q1 are
    // attached, X is deleted as loose, Q goes with Q1, and P stays with P1.
    static void dropTypesOf(PKeyLongCollection* itemTypes, PKeyLongCollection* comps, void* keep = nullptr) {
        std::set<const void*> inTrees;
        auto walk = [&](auto&& self, TQComponentTypeDefKYT* c) -> void {
            for (TQComponentTypeDefKYT* child : c->getSubEntitiesFromMemory()) {
                inTrees.insert(child);
                self(self, child);
            }
        };
        std::vector<TQItemTypeDefKYT*> types;
        if (itemTypes != nullptr) {
            PKeyLongCollection::Cursor c(*itemTypes);
            for (c.setToFirst(); c.isValid(); c.setToNext()) {
                auto* t = static_cast<TQItemTypeDefKYT*>(c.element());
                types.push_back(t);
                // An item type is itself an entry of the component map. Without this line it would
                // be taken for a loose component and deleted there as well.
                inTrees.insert(t);
                walk(walk, t);
            }
        }
        if (comps != nullptr) {
            std::vector<TQComponentTypeDefKYT*> loose;
            PKeyLongCollection::Cursor c(*comps);
            for (c.setToFirst(); c.isValid(); c.setToNext())
                if (inTrees.count(c.element()) == 0) loose.push_back(static_cast<TQComponentTypeDefKYT*>(c.element()));
            for (TQComponentTypeDefKYT* l : loose) delete l;
        }
        for (TQItemTypeDefKYT* t : types)
            if (t != keep) delete t;
    }
};

}  // namespace

// The result sets after the item and component types: attributes, views,
// text indexes, auto-link rules, keys and relations. With caching on the
// cache takes the views of a read of everything (`wholeRead`); returns true
// when it did.
bool PItemTypeDefImpKYT::_readTypeTreeSets(PGetItemTypeImpKYT& call, KYT::ResultSet*& rows, TQAny*& viewMaps,
                                           TQAny* typeMaps, PKeyLongCollection* itemTypes,
                                           PKeyLongCollection* compTypes, PTempAttrDefCacheKYT* attrs,
                                           PTempAttrGroupDefCacheKYT* groups, bool wholeRead, bool& viewTreesBuilt) {
    // The sets arrive in a fixed order and are told apart by position alone, so each next() below
    // must stay in its place even if its set were not wanted. `rows` is the caller's own variable,
    // which lets its error handling see the set that was open.
    auto next = [&] {
        rows = call.nextResultSet();
        return rows != nullptr;
    };
    bool handedViews = false;
    if (next()) getAllCompAttrInfo(rows, compTypes, attrs, groups);
    if (next()) setComponentViewInfo(viewMaps, compTypes, rows);
    if (next()) setComponentViewAttrInfo(viewMaps, attrs, groups, rows);
    if (next()) {
        // Stays false when the item-type view set is missing; then no clones are given out and the
        // cache is not loaded.
        viewTreesBuilt = true;
        // The item types get their view clones once the text indexes are on
        // the views, or the clones would go without them.
        _viewClonesDeferred = 1;
        // The flag is a member and outlives this call, so it has to be reset on the failing path
        // too, or the next read would still defer its clones.
        try {
            setItemTypeViewInfo(viewMaps, itemTypes, rows);
        } catch (...) {
            _viewClonesDeferred = 0;
            throw;
        }
        _viewClonesDeferred = 0;
    }
    if (next()) setTextIndexDefInfo(typeMaps, viewMaps, rows);
    if (viewTreesBuilt) giveItemTypesTheirViews(viewMaps, itemTypes);
    // Views of a single item type must not be loaded as if they were the full set, hence the test
    // for a whole read.
    if (wholeRead && viewTreesBuilt && cacheIsOn() != 0) {
        _cache->loadItemTypeViewCache(viewMaps);
        // The cache has taken the two collections; only the array that carried them is freed.
        // `viewMaps` refers to the read's own member, so setting it to null stops the destructor
        // from freeing views the cache now holds.
        delete[] viewMaps;
        viewMaps = nullptr;
        handedViews = true;
    }
    if (next()) setAutoLinkInfo(itemTypes, rows);
    if (next()) getForeignKeyCursorForAllCompTypes(compTypes, attrs, groups, rows);
    if (next()) readRelations(itemTypes, rows);
    return handedViews;
}

// One entry point for several reads, chosen by `request`: 1 reads everything, 2 and 3 read one
// item type with its tree, and 8, 9, 12 and 22 read lists. The answer holds an untyped pointer
// whose real type depends on the request: a TQAny array for 1, a tqEntityDef for 2 and 3, a
// tqCollection for the lists. Callers must cast back to exactly that type. A null TQAny means
// nothing was found.
TQAny PItemTypeDefImpKYT::getComponentTypes1(long id, const char* name, int request, int byItemType) {
    const char* const method = "PItemTypeDefImpKYT::getComponentTypes1";
    if (_logger->isEnabled_trace_entry_exit()) _logger->trace_entry_exit("+ PItemTypeDefImpKYT::getComponentTypes1()");
    if (request == 8 || request == 9 || request == 12 || request == 22)
        return readCompTypeLists(id, name, request, byItemType);
    if (request != 1 && request != 2 && request != 3) return TQAny();
    long itemTypeId = -1;
    if (request != 1) {
        // A positive id wins over the name; the name is looked up only without one.
        if (id > 0) itemTypeId = id;
        else if (name != nullptr && name[0] != '\0') itemTypeId = _cache->retrieveID(2, name);
        // Stops an unresolved name before any transaction starts. If -1 went through, the read
        // would fetch every item type instead of one.
        if (itemTypeId <= 0) return TQAny();
    }
    checkConnected();
    // Lives outside the lambda, so whatever was not released is freed on every way out, including
    // the early empty returns.
    ReadState read(_cache, cacheIsOn() != 0, true);
    std::unique_ptr<PGetItemTypeImpKYT> call;
    KYT::ResultSet* rows = nullptr;
    const auto rollback = [&] { rollbackQuietly(_datastore); };
    return runReadKYT(method, rows, call, rollback, [&]() -> TQAny {
        try {
            call = sendItemTypeRead(_datastore, itemTypeId, 1);
            auto next = [&] { return nextRows(*call, rows); };
            // The call is destroyed before the commit; the other successful paths keep the same
            // order.
            auto endEmpty = [&] {
                call.reset();
                txOf(_datastore)->commitImplicitTx();
            };
            // Both caches are emptied before any row is read, so the views that _readTypeTreeSets
            // loads later go into a cleared cache. Reads of one item type leave the caches alone.
            if (request == 1) {
                if (_cache->isItemTypeCacheLoaded()) _cache->clearItemTypeCache();
                if (_cache->isItemTypeViewCacheLoaded()) _cache->clearItemTypeViewCache();
            }
            if (!next()) {
                endEmpty();
                return TQAny();
            }
            PKeyLongCollection* itemTypes = getItemTypeInfo(read.typeMaps, rows);
            if (itemTypes->isEmpty()) {
                endEmpty();
                return TQAny();
            }
            PKeyLongCollection* compTypes = next() ? getCompTypeInfo(read.typeMaps, rows) : nullptr;
            // Item types without any component type are answered like an empty read, and the maps
            // filled so far are freed by `read`.
            if (compTypes == nullptr || compTypes->isEmpty()) {
                endEmpty();
                return TQAny();
            }
            TQItemTypeDefKYT* root = nullptr;
            if (request != 1) {
                root = static_cast<TQItemTypeDefKYT*>(_cache->getObjectFromPKeyColl(itemTypes, itemTypeId));
                // The root must be the same object in both maps. dropTypesOf recognises it by
                // address, and a different object under its component id would leave the tree and
                // the kept root out of step.
                if (root != nullptr && compTypes->elementWithKey(root->getComponentTypeId()) != root) root = nullptr;
            }
            _readTypeTreeSets(*call, rows, read.viewMaps, read.typeMaps, itemTypes, compTypes, read.attrs, read.groups,
                              request == 1, read.viewTreesBuilt);
            // Cleared before the call goes, so that if the commit throws, the handler below does
            // not close a set whose call is already destroyed.
            rows = nullptr;
            call.reset();
            txOf(_datastore)->commitImplicitTx();

            if (request == 1) {
                if (_logger->isEnabled_trace_entry_exit())
                    _logger->trace_entry_exit("- PItemTypeDefImpKYT::getComponentTypes1()");
                // The maps leave without a call to attachSubComponents here; retrieveCompTypeColls
                // makes it for its own callers.
                return TQAny(static_cast<void*>(read.releaseTypeMaps()));
            }
            if (root == nullptr) return TQAny();
            // Attaching has to come before the clean-up, which spares only components it can reach
            // from the root; unattached ones would be deleted as loose.
            attachSubComponents(root, compTypes);
            // The root leaves the read; everything else it built goes.
            ReadState::dropTypesOf(itemTypes, compTypes, root);
            // From the clean-up until forgetTypeMaps the pair still points at freed memory, so
            // nothing that can leave the function belongs between these steps.
            delete itemTypes;
            delete compTypes;
            read.forgetTypeMaps();
            if (_logger->isEnabled_trace_entry_exit())
                _logger->trace_entry_exit("- PItemTypeDefImpKYT::getComponentTypes1()");
            // The pointer goes in as a tqEntityDef and getItemType takes it out as one; casting
            // the untyped value straight to another class of the hierarchy could give a wrong
            // address.
            return TQAny(static_cast<void*>(static_cast<tqEntityDef*>(root)));
        } catch (TQException& e) {
            // For a single item type error 3721 is turned into an empty answer. The transaction is
            // still ended, by commit or, if that fails, by rollback. Other errors, and this one in
            // a whole read, go on to runReadKYT.
            if ((request == 2 || request == 3) && e.errorId() == 3721) {
                if (rows != nullptr) rows->close();
                call.reset();
                try {
                    txOf(_datastore)->commitImplicitTx();
                } catch (TQException&) {
                    rollbackQuietly(_datastore);
                }
                return TQAny();
            }
            throw;
        }
    });
}

// Returns the two maps of a whole read with the trees put together. The caller owns the array, the
// collections and the objects. An empty read raises error 3854 here, whereas retrieveItemTypeColls
// answers null for it.
TQAny* PItemTypeDefImpKYT::retrieveCompTypeColls() {
    const char* const method = "PItemTypeDefImpKYT::retrieveCompTypeColls";
    TQAny result = getComponentTypes1(-1, nullptr, 1, 0);
    if (result.isNull() || result.value() == nullptr) {
        if (_logger->isEnabled_trace())
            _logger->trace("- PItemTypeDefImpKYT::retrieveCompTypeColls. getComponentTypes1 returned null");
        vloRaise<TQException>(PClsEnvKYT::gantryMsg(3854), 3854, PThrowSite{method});
    }
    auto* maps = static_cast<TQAny*>(result.value());
    PKeyLongCollection* compTypes = mapAt(maps, 1);
    if (compTypes != nullptr) {
        // Each component joins one parent once; the roots go first, so a
        // tree hangs under its item type whatever the ids.
        PKeyLongCollection::Cursor c(*compTypes);
        for (c.setToFirst(); c.isValid(); c.setToNext()) {
            auto* comp = static_cast<TQComponentTypeDefKYT*>(c.element());
            if (comp->isRoot()) attachSubComponents(comp, compTypes);
        }
        // A component that no tree took is freed, not kept where the cache
        // would hand it out with no owner.
        std::set<const void*> inTrees;
        auto walk = [&](auto&& self, TQComponentTypeDefKYT* node) -> void {
            inTrees.insert(node);
            for (TQComponentTypeDefKYT* child : node->getSubEntitiesFromMemory()) self(self, child);
        };
        PKeyLongCollection* itemTypes = mapAt(maps, 0);
        PKeyLongCollection::Cursor t(*itemTypes);
        for (t.setToFirst(); t.isValid(); t.setToNext()) walk(walk, static_cast<TQComponentTypeDefKYT*>(t.element()));
        // Keys are collected first and removed after the loop, so the map does not change under
        // its cursor.
        std::vector<long> loose;
        for (c.setToFirst(); c.isValid(); c.setToNext())
            if (inTrees.count(c.element()) == 0) loose.push_back(compTypes->keyAt(c));
        for (long id : loose) {
            // The object is found through its map entry, so it is deleted before the entry is
            // removed.
            delete static_cast<TQComponentTypeDefKYT*>(compTypes->elementWithKey(id));
            compTypes->removeElementWithKey(id);
        }
    }
    return maps;
}

// The caller owns the item type returned, together with its tree; null means an empty or unknown
// name. The last argument plays no part in requests 2 and 3.
TQItemTypeDefKYT* PItemTypeDefImpKYT::getItemType(const char* name) {
    if (name == nullptr || name[0] == '\0') return nullptr;
    TQAny result = getComponentTypes1(-1, name, 2, 1);
    return static_cast<TQItemTypeDefKYT*>(static_cast<tqEntityDef*>(result.value()));
}

TQItemTypeDefKYT* PItemTypeDefImpKYT::getItemType(long itemTypeId) {
    // Keeps -1, which stands for every item type, from being passed on as an id.
    if (itemTypeId <= 0) return nullptr;
    TQAny result = getComponentTypes1(itemTypeId, nullptr, 3, 1);
    return static_cast<TQItemTypeDefKYT*>(static_cast<tqEntityDef*>(result.value()));
}

// Reads every view and returns the view pair, which the caller then owns. The item and component
// types are read along the way because the view readers look them up; they are freed with `read`
// on return.
TQAny* PItemTypeDefImpKYT::retrieveAllViews() {
    const char* const method = "PItemTypeDefImpKYT::retrieveAllViews";
    if (_logger->isEnabled_trace_entry_exit()) _logger->trace_entry_exit("+ retrieveAllViews()");
    checkConnected();
    ReadState read(_cache, cacheIsOn() != 0, true);
    // A member flag that must go back to 0 on both ways out: `undo` does it after a failure, the
    // end of the lambda after success.
    _readingAllViews = 1;
    std::unique_ptr<PGetItemTypeImpKYT> call;
    KYT::ResultSet* rows = nullptr;
    const auto undo = [&] {
        _readingAllViews = 0;
        rollbackQuietly(_datastore);
    };
    runReadKYT(method, rows, call, undo, [&] {
        call = sendItemTypeRead(_datastore, -1, 246);
        auto next = [&] { return nextRows(*call, rows); };
        // Taken from the pair and not from the fill methods' return values, so they are at hand
        // even if one of the first two sets is missing.
        PKeyLongCollection* itemTypes = mapAt(read.typeMaps, 0);
        PKeyLongCollection* compTypes = mapAt(read.typeMaps, 1);
        if (next()) getItemTypeInfo(read.typeMaps, rows);
        if (next()) getCompTypeInfo(read.typeMaps, rows);
        if (_cache->isItemTypeViewCacheLoaded()) _cache->clearItemTypeViewCache();
        // With this retrieve option the view rows follow the component types directly; there is no
        // component attribute set in between as in _readTypeTreeSets.
        if (next()) setComponentViewInfo(read.viewMaps, compTypes, rows);
        if (next()) setComponentViewAttrInfo(read.viewMaps, read.attrs, read.groups, rows);
        if (next()) {
            read.viewTreesBuilt = true;
            setItemTypeViewInfo(read.viewMaps, itemTypes, rows);
        }
        if (next()) setTextIndexDefInfoForView(read.viewMaps, rows);
        rows = nullptr;
        call.reset();
        _readingAllViews = 0;
        txOf(_datastore)->commitImplicitTx();
    });
    TQAny* views = read.viewMaps;
    // Without this the destructor would delete the views about to be returned.
    read.viewMaps = nullptr;
    if (_logger->isEnabled_trace_entry_exit()) _logger->trace_entry_exit("- retrieveAllViews");
    return views;
}

// What readCompTypeLists gathers for its request, and what it frees of it.
struct PItemTypeDefImpKYT::CompTypeLists {
    int request;
    // Provisional for a read by item type: the root component's id replaces it once the type rows
    // are in.
    long compTypeId;
    TQString name;
    // Owns its attributes. `direct` holds some of the same pointers and must not be deleted
    // through.
    std::vector<TQAttrDefKYT*> all{};             // request 8: every attribute of the component
    std::vector<TQAttrDefKYT*> direct{};          // request 8: those outside groups
    std::vector<TQComponentTypeAttrGroupDefKYT*> groups{};   // requests 9, 22
    std::vector<TQAttrDefKYT*> members{};         // requests 9, 22: copies of the members
    TQSequentialCollection* keys = nullptr;     // requests 9, 12

    // Frees the work; with `keepResult` what the request answers stays.
    void drop(bool keepResult) {
        // For request 8 the attributes outside groups stay: of three with group ids 0, 7 and 0,
        // the second is deleted. Request 22 keeps the member copies and frees the groups, request
        // 9 the reverse. The vectors are not cleared, so drop may run once per object and the
        // lists must not be used for freed entries afterwards.
        if (!(keepResult && request == 8)) for (TQAttrDefKYT* a : all) delete a;
        else
            for (TQAttrDefKYT* a : all)
                if (a->getGroupId() != 0) delete a;
        if (!(keepResult && request == 22)) for (TQAttrDefKYT* m : members) delete m;
        if (!(keepResult && request == 9)) for (auto* g : groups) delete g;
        // Request 9 reads keys merely to get delete rules for its groups, so they are freed even
        // on success. The collection holds untyped pointers, hence the cast before each delete.
        if (keys != nullptr && !(keepResult && request == 12)) {
            tqIterator* it = keys->createIterator();
            while (it->more()) delete static_cast<TQForeignKeyDefKYT*>(it->next()->value());
            delete it;
            delete keys;
            keys = nullptr;
        }
    }
};

// The component attribute rows of the component asked for: its attributes
// (request 8), or its groups with copies of their members (9, 22).
void PItemTypeDefImpKYT::_readCompAttrRows(KYT::ResultSet* rows, CompTypeLists& lists, PTempAttrDefCacheKYT* attrs,
                                           PTempAttrGroupDefCacheKYT* groupDefs) {
    PCompAttrRowKYT row;
    row.bind(rows);
    while (row.next(rows)) {
        // A read by component asks for every item type, so rows of other components arrive as well
        // and are skipped.
        if (row.compId != lists.compTypeId) continue;
        if (lists.request == 8) {
            // From the snapshot or from the cache, the object belongs to this read: it goes into
            // `all`, and drop deletes it unless it is part of the answer.
            TQAttrDefKYT* a = attrs != nullptr ? attrs->retrieveAttr(row.attrId) : _cache->getAttr(row.attrId);
            if (a == nullptr) continue;
            a->setGroupId(row.groupId);
            a->setGroupMemberId(row.attrId);
            a->setName(a->getAttrGroupMemberName());
            a->setAttrGroupName("");
            row.fill(a);
            lists.all.push_back(a);
            if (row.groupId == 0) lists.direct.push_back(a);
        } else if ((lists.request == 9 || lists.request == 22) && row.groupId != 0) {
            TQComponentTypeAttrGroupDefKYT* group = nullptr;
            // The first row of a group creates it and later rows find it again: group ids 7, 7, 9
            // give two groups, the first with two rows applied.
            for (auto* g : lists.groups)
                if (group == nullptr && g->getID() == row.groupId) group = g;
            if (group == nullptr) {
                // The definition serves as a template: its content is copied into a
                // component-level group and it is deleted once the copy is filled.
                TQAttrGroupDefKYT* base = groupDefs != nullptr ? groupDefs->retrieveAttrGroup(row.groupId)
                                                                 : _cache->getAttrGroup(row.groupId, 0);
                if (base == nullptr) continue;
                group = new TQComponentTypeAttrGroupDefKYT(_datastore);
                copyAttrGroup(group, base, 0);
                group->setComponentTypeId(lists.compTypeId);
                group->setComponentTypeName(lists.name);
                group->setRetrieved(1);
                group->setIsView(0);
                lists.groups.push_back(group);
                delete base;
            }
            // A negative group id gets its group listed but no members.
            if (row.groupId > 0) {
                TQAttrDefKYT* member = group->getAttr(row.attrId);
                if (member == nullptr) continue;
                member->setGroupMemberId(row.attrId);
                member->setGroupId(row.groupId);
                // Members carry qualified names: member x of group G becomes G.x.
                member->setName(group->getName() + "." + member->getAttrGroupMemberName());
                if (row.attrId == 100) group->setReferenceSequenceNumber(row.sequence);
                row.fill(member);
                // Copied last, so the copy has the ids, the name and the row's values. The
                // original stays with its group, which lets either the groups or the copies be
                // freed without touching the other.
                lists.members.push_back(new TQAttrDefKYT(*member));
            }
        }
    }
    rows->close();
}

TQAny PItemTypeDefImpKYT::readCompTypeLists(long id, const char* name, int request, int byItemType) {
    const char* const method = "PItemTypeDefImpKYT::getComponentTypes1";
    long itemTypeId = -1;
    long compTypeId = id;
    const bool named = name != nullptr && name[0] != '\0';
    if (byItemType) {
        // A positive id is preferred, then the name; with neither, the method answers null without
        // a read.
        itemTypeId = id > 0 ? id : named ? _cache->retrieveID(2, name) : -1;
        if (itemTypeId == -1) return TQAny();
    } else if (id == -1 && named) {
        compTypeId = _cache->retrieveID(5, name);
    }
    if (!byItemType && compTypeId == -1) return TQAny();
    checkConnected();
    ReadState read(_cache, cacheIsOn() != 0, false);
    std::unique_ptr<PGetItemTypeImpKYT> call;
    KYT::ResultSet* rows = nullptr;
    // `id` may still be an item type's id here; lists.compTypeId is set again below before any row
    // is compared with it.
    CompTypeLists lists{request, compTypeId, name != nullptr ? name : ""};
    std::vector<TQAttrDefKYT*>& direct = lists.direct;
    std::vector<TQComponentTypeAttrGroupDefKYT*>& groups = lists.groups;
    std::vector<TQAttrDefKYT*>& members = lists.members;
    TQSequentialCollection*& keys = lists.keys;
    const auto undo = [&] {
        lists.drop(false);
        rollbackQuietly(_datastore);
    };
    runReadKYT(method, rows, call, undo, [&] {
        // For a component this passes -1, so everything is read and the rows are filtered by
        // component id.
        call = sendItemTypeRead(_datastore, itemTypeId, 1);
        auto next = [&] { return nextRows(*call, rows); };
        // next() stands first in the condition on purpose: it moves on to the next set even when
        // the rows are not wanted. With the operands swapped, a read by component would skip the
        // move and take every later set for the wrong one.
        if (next() && byItemType) getItemTypeInfo(read.typeMaps, rows);
        if (next() && byItemType) {
            getCompTypeInfo(read.typeMaps, rows);
            auto* root = static_cast<TQItemTypeDefKYT*>(_cache->getObjectFromPKeyColl(mapAt(read.typeMaps, 0), itemTypeId));
            // For an item type the lists cover its root component, not the child components below
            // it.
            compTypeId = root != nullptr ? root->getComponentTypeId() : -1;
        }
        lists.compTypeId = compTypeId;
        if (next()) _readCompAttrRows(rows, lists, read.attrs, read.groups);
        // Sets 4 to 6 are the views, the view attributes and the item-type views; passing over
        // them brings the text indexes up next.
        for (int set = 4; set <= 6; ++set) next();   // views are not asked for here
        if (next()) {
            // The text indexes go to the attributes the request answers.
            std::vector<tqAttrDef*> listed;
            if (request == 8) listed.assign(direct.begin(), direct.end());
            if (request == 9 || request == 22) listed.assign(members.begin(), members.end());
            if (!listed.empty()) {
                // A short-lived collection that just carries the pointers into the call; the
                // attributes stay with `lists`.
                std::unique_ptr<tqCollection> list(PDefCollectionKYT::collect(listed));
                setTextIndexDefInfo(list.get(), compTypeId, rows);
            }
        }
        next();   // auto-link rules are not asked for here
        if (next() && (request == 9 || request == 12)) {
            keys = new TQSequentialCollection();
            // Passing the groups lets the key rows set their delete rules; request 12 has no
            // groups to update.
            readKeysOf(compTypeId, read.attrs, read.groups, rows, keys, request == 9 ? &groups : nullptr);
        }
        rows = nullptr;
        call.reset();
        txOf(_datastore)->commitImplicitTx();
    });
    auto* result = new TQSequentialCollection();
    if (request == 8)
        for (TQAttrDefKYT* a : direct) PDefCollectionKYT::add<tqAttrDef>(result, a);
    if (request == 9)
        for (auto* g : groups) PDefCollectionKYT::add<tqAttrGroupDef>(result, g);
    if (request == 22)
        for (TQAttrDefKYT* m : members) PDefCollectionKYT::add<tqAttrDef>(result, m);
    if (request == 12) {
        tqIterator* it = keys->createIterator();
        while (it->more()) result->addElement(*it->next());
        delete it;
        delete keys;
        keys = nullptr;
    }
    // Must follow the filling of the result, as it frees whatever the answer did not take.
    lists.drop(true);
    return TQAny(static_cast<tqCollection*>(result));
}

// Turns key rows into key definitions. Rows of one key must be adjacent, since a new definition
// starts whenever the constraint name changes: rows A, A, B give A with two column pairs and B
// with one. The caller owns the definitions added to `keys`.
void PItemTypeDefImpKYT::readKeysOf(long compTypeId, PTempAttrDefCacheKYT* attrs, PTempAttrGroupDefCacheKYT* groups,
                                    KYT::ResultSet* rows, tqCollection* keys,
                                    std::vector<TQComponentTypeAttrGroupDefKYT*>* refGroups) {
    PForeignKeyRowKYT row;
    row.bind(rows, isLSVersion83());
    auto attrName = [&](long id) -> TQString {
        if (id == 0) return TQString("");
        // The attribute is fetched just for its name; the unique_ptr frees it on return.
        std::unique_ptr<TQAttrDefKYT> a(attrs != nullptr ? attrs->retrieveAttr(id) : _cache->getAttr(id));
        return a != nullptr ? a->getAttrGroupMemberName() : TQString("");
    };
    auto groupName = [&](long id) -> TQString {
        if (id == 0) return TQString("");
        if (groups != nullptr) {
            std::unique_ptr<TQAttrGroupDefKYT> g(groups->retrieveAttrGroup(id));
            return g != nullptr ? g->getName() : TQString("");
        }
        return _cache->retrieveName(6, id);
    };
    auto compose = [](const TQString& group, const TQString& attr) {
        // Group G and attribute x give G.x; without a group the plain x.
        return group.length() > 0 ? group + "." + attr : attr;
    };
    TQForeignKeyDefKYT* key = nullptr;
    try {
    while (row.next(rows)) {
        if (row.sourceComp != compTypeId) continue;
        if (key == nullptr || key->getConstraintName() != row.constraint) {
            if (key != nullptr) keys->addElement(TQAny(static_cast<void*>(key)));
            key = new TQForeignKeyDefKYT(_datastore);
            key->setSourceCompTypeName(_cache->retrieveName(5, row.sourceComp));
            key->setTargetCompTypeName(_cache->retrieveName(5, row.targetComp));
            key->setDeleteRule(row.deleteRule);
            key->setUpdateRule(row.updateRule);
            key->setConstraintName(row.constraint);
            key->setTargetSchemaName(row.schema);
            key->setTargetTableName(row.table);
        }
        // A row whose source attribute is 120 also passes its delete rule to the listed group with
        // the same id as the source group.
        if (row.sourceAttr == 120 && refGroups != nullptr)
            for (auto* g : *refGroups)
                if (g->getID() == row.sourceGroup) g->setRefDeleteRule(row.deleteRule);
        TQString target = compose(groupName(row.targetGroup), attrName(row.targetAttr));
        // Testing the length alone would not do: with a group G but no attribute, compose gives
        // "G.", which is not empty. In either case the column name from the row is used, stripped.
        if (row.targetAttr == 0 || target.length() == 0) {
            target = row.targetColumn;
            target.strip();
        }
        key->addSrcAndTgtAttrName(compose(groupName(row.sourceGroup), attrName(row.sourceAttr)), target, row.number,
                                  row.pairFlag != 0 ? 1 : 0);
    }
    } catch (...) {
        delete key;   // the key being built is not in the collection yet
        throw;
    }
    // A key is added when the next one starts, so the last one has no row to trigger it. Null here
    // means that no row belonged to the component.
    if (key != nullptr) keys->addElement(TQAny(static_cast<void*>(key)));
    rows->close();
}

// Lists the attributes outside groups. A missing name raises error 303, while an unknown one gives
// an empty collection. The caller owns the collection and the attributes.
tqCollection* PItemTypeDefImpKYT::listCompTypeAttrs(const char* compTypeName) {
    if (compTypeName == nullptr || compTypeName[0] == '\0')
        throwUsageError(303, "PItemTypeDefImpKYT::listCompTypeAttrs");
    TQAny result = getComponentTypes1(-1, compTypeName, 8, 0);
    return result.isNull() ? new TQSequentialCollection() : static_cast<tqCollection*>(result.value());
}

tqCollection* PItemTypeDefImpKYT::listCompTypeAttrGroups(const char* compTypeName) {
    if (compTypeName == nullptr || compTypeName[0] == '\0')
        throwUsageError(303, "PItemTypeDefImpKYT::listCompTypeAttrGroups");
    TQAny result = getComponentTypes1(-1, compTypeName, 9, 0);
    return result.isNull() ? new TQSequentialCollection() : static_cast<tqCollection*>(result.value());
}

// Returns copies of the members of all the component's groups. Unlike the two methods above, it
// answers null and not an empty collection when the read gives nothing.
tqCollection* PItemTypeDefImpKYT::listComponentTypeAttrsInGroup(const char* compTypeName) {
    if (compTypeName == nullptr || compTypeName[0] == '\0')
        vloRaise<TQUsageError>(PClsEnvKYT::gantryMsg(400), 400,
                               PThrowSite{"PItemTypeDefImpKYT::listComponentTypeAttrsInGroup"});
    TQAny result = getComponentTypes1(-1, compTypeName, 22, 0);
    return result.isNull() ? nullptr : static_cast<tqCollection*>(result.value());
}

// Returns an array the caller frees with delete[], or null when there are no names; `count` may be
// null.
TQString* PItemTypeDefImpKYT::listCompTypeAttrNames(const char* compTypeName, long* count) {
    tqCollection* attrs = listCompTypeAttrs(compTypeName);
    std::vector<TQString> names;
    PDefCollectionKYT::forEach<tqAttrDef>(attrs, [&](tqAttrDef* a) {
        names.push_back(static_cast<TQAttrDefKYT*>(a)->getName());
        // The attributes were made for this list, so each is deleted once its name is copied; the
        // collection itself goes after the loop.
        delete a;
    });
    delete attrs;
    // Written before the null return, so an empty result still reports 0.
    if (count != nullptr) *count = static_cast<long>(names.size());
    if (names.empty()) return nullptr;
    auto* out = new TQString[names.size()];
    for (size_t i = 0; i < names.size(); ++i) out[i] = names[i];
    return out;
}

tqCollection* PItemTypeDefImpKYT::listItemTypeAttrGroup(const char* itemTypeName) {
    if (itemTypeName == nullptr || itemTypeName[0] == '\0')
        throwUsageError(400, "PItemTypeDefImpKYT::listItemTypeAttrGroup");
    TQAny result = getComponentTypes1(-1, itemTypeName, 9, 1);
    return result.isNull() ? nullptr : static_cast<tqCollection*>(result.value());
}

// Unlike retrieveCompTypeColls, it neither attaches sub-components nor removes loose ones, and
// answers null when nothing was read.
TQAny* PItemTypeDefImpKYT::retrieveItemTypeColls() {
    TQAny result = getComponentTypes1(-1, nullptr, 1, 0);
    return result.isNull() ? nullptr : static_cast<TQAny*>(result.value());
}

// A null or empty name needs no check here: it resolves to no item type and comes back as null.
tqCollection* PItemTypeDefImpKYT::listItemTypeAttrs(const char* itemTypeName) {
    TQAny result = getComponentTypes1(-1, itemTypeName, 8, 1);
    return result.isNull() ? nullptr : static_cast<tqCollection*>(result.value());
}

// A null or empty name leaves the component id at -1, for which readCompTypeLists answers null
// before reading.
tqCollection* PItemTypeDefImpKYT::listCompTypeForeignKeys(const char* compTypeName) {
    TQAny result = getComponentTypes1(-1, compTypeName, 12, 0);
    return result.isNull() ? nullptr : static_cast<tqCollection*>(result.value());
}
