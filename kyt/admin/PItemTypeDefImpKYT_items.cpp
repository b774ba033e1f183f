// The item-type worker's whole reads: every item type, one item type with
// its tree, every view.
#include <memory>
#include <set>
#include <vector>

#include "KYTResultSet.h"
#include "PClsEnvKYT.h"
#include "PDatastoreDefCacheKYT.h"
#include "PDefManagementImpKYT.h"
#include "PGetItemTypeImpKYT.h"
#include "PKeyCollection.h"
#include "PLogManagerKYT.h"
#include "PThrow.h"
#include "PTxManagerKYT.h"
#include "TQAny.h"
#include "TQComponentTypeDefKYT.h"
#include "TQComponentTypeViewDefKYT.h"
#include "TQDatastoreKYT.h"
#include "TQItemTypeDefKYT.h"
#include "TQItemTypeViewDefKYT.h"

namespace {

PKeyLongCollection* mapAt(TQAny* pair, int index) {
    return pair != nullptr ? static_cast<PKeyLongCollection*>(pair[index].value()) : nullptr;
}

PTxManagerKYT* txOf(tqDatastore* ds) { return static_cast<TQDatastoreKYT*>(ds)->getTxManagerKYT(); }

void rollbackQuietly(tqDatastore* ds) {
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

    ~ReadState() {
        delete attrs;
        delete groups;
        dropViews();
        dropTypes();
    }
    void dropViews() {
        if (viewMaps == nullptr) return;
        PKeyLongCollection* roots = mapAt(viewMaps, 0);
        PKeyLongCollection* all = mapAt(viewMaps, 1);
        std::set<void*> owned;
        if (viewTreesBuilt) {
            PKeyLongCollection::Cursor c(*roots);
            for (c.setToFirst(); c.isValid(); c.setToNext()) owned.insert(c.element());
            for (void* v : owned) delete static_cast<TQItemTypeViewDefKYT*>(v);
        } else {
            PKeyLongCollection::Cursor c(*all);
            for (c.setToFirst(); c.isValid(); c.setToNext())
                delete static_cast<TQComponentTypeViewDefKYT*>(c.element());
        }
        delete roots;
        delete all;
        delete[] viewMaps;
        viewMaps = nullptr;
    }
    // Every item type with its attached tree, and every component that no
    // tree holds.
    void dropTypes() {
        if (typeMaps == nullptr) return;
        dropTypesOf(mapAt(typeMaps, 0), mapAt(typeMaps, 1));
        delete mapAt(typeMaps, 0);
        delete mapAt(typeMaps, 1);
        delete[] typeMaps;
        typeMaps = nullptr;
    }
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

TQAny PItemTypeDefImpKYT::getComponentTypes1(long id, const char* name, int request, int byItemType) {
    const char* const method = "PItemTypeDefImpKYT::getComponentTypes1";
    if (_logger->isEnabled_trace_entry_exit()) _logger->trace_entry_exit("+ PItemTypeDefImpKYT::getComponentTypes1()");
    (void)byItemType;   // only the item-type requests are read here
    if (request != 1 && request != 2 && request != 3) return TQAny();
    long itemTypeId = -1;
    if (request != 1) {
        if (id > 0) itemTypeId = id;
        else if (name != nullptr && name[0] != '\0') itemTypeId = _cache->retrieveID(2, name);
        if (itemTypeId <= 0) return TQAny();
    }
    checkConnected();
    ReadState read;
    if (cacheIsOn() == 0) {
        read.attrs = _cache->createTempAttrDefCache();
        read.groups = _cache->createTempAttrGroupDefCache();
    }
    read.typeMaps = newMapPair(nullptr);
    read.viewMaps = newMapPair(nullptr);
    std::unique_ptr<PGetItemTypeImpKYT> call;
    KYT::ResultSet* rows = nullptr;
    bool handedViews = false;
    try {
        txOf(_datastore)->startImplicitTx();
        call = std::make_unique<PGetItemTypeImpKYT>(_datastore, nullptr, itemTypeId, 2, nullptr, 0, 1);
        call->callGetItemTypeSP();
        auto next = [&] {
            rows = call->nextResultSet();
            return rows != nullptr;
        };
        auto endEmpty = [&] {
            call.reset();
            txOf(_datastore)->commitImplicitTx();
        };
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
        if (compTypes == nullptr || compTypes->isEmpty()) {
            endEmpty();
            return TQAny();
        }
        TQItemTypeDefKYT* root = nullptr;
        if (request != 1) {
            root = static_cast<TQItemTypeDefKYT*>(_cache->getObjectFromPKeyColl(itemTypes, itemTypeId));
            if (root != nullptr && compTypes->elementWithKey(root->getComponentTypeId()) != root) root = nullptr;
        }
        if (next()) getAllCompAttrInfo(rows, compTypes, read.attrs, read.groups);
        if (next()) setComponentViewInfo(read.viewMaps, compTypes, rows);
        if (next()) setComponentViewAttrInfo(read.viewMaps, read.attrs, read.groups, rows);
        if (next()) {
            read.viewTreesBuilt = true;
            setItemTypeViewInfo(read.viewMaps, itemTypes, rows);
        }
        if (next()) setTextIndexDefInfo(read.typeMaps, read.viewMaps, rows);
        // With caching on the cache takes the views of a read of everything.
        if (request == 1 && read.viewTreesBuilt && cacheIsOn() != 0) {
            _cache->loadItemTypeViewCache(read.viewMaps);
            delete[] read.viewMaps;
            read.viewMaps = nullptr;
            handedViews = true;
        }
        if (next()) setAutoLinkInfo(itemTypes, rows);
        if (next()) getForeignKeyCursorForAllCompTypes(compTypes, read.attrs, read.groups, rows);
        if (next()) readRelations(itemTypes, rows);
        rows = nullptr;
        call.reset();
        txOf(_datastore)->commitImplicitTx();
        (void)handedViews;

        if (request == 1) {
            TQAny* maps = read.typeMaps;
            read.typeMaps = nullptr;
            if (_logger->isEnabled_trace_entry_exit())
                _logger->trace_entry_exit("- PItemTypeDefImpKYT::getComponentTypes1()");
            return TQAny(static_cast<void*>(maps));
        }
        if (root == nullptr) return TQAny();
        attachSubComponents(root, compTypes);
        // The root leaves the read; everything else it built goes.
        ReadState::dropTypesOf(itemTypes, compTypes, root);
        delete itemTypes;
        delete compTypes;
        delete[] read.typeMaps;
        read.typeMaps = nullptr;
        if (_logger->isEnabled_trace_entry_exit())
            _logger->trace_entry_exit("- PItemTypeDefImpKYT::getComponentTypes1()");
        return TQAny(static_cast<void*>(static_cast<tqEntityDef*>(root)));
    } catch (TQException& e) {
        if (rows != nullptr) rows->close();
        call.reset();
        if ((request == 2 || request == 3) && e.errorId() == 3721) {
            try {
                txOf(_datastore)->commitImplicitTx();
            } catch (TQException&) {
                rollbackQuietly(_datastore);
            }
            return TQAny();
        }
        rollbackQuietly(_datastore);
        e.addLocation(vloLocation(__FILE__, method, __LINE__));
        throw;
    } catch (...) {
        call.reset();
        rollbackQuietly(_datastore);
        vloRaise<TQException>(PClsEnvKYT::gantryMsg(3854), 3854, PThrowSite{__FILE__, method, __LINE__});
    }
}

TQAny* PItemTypeDefImpKYT::retrieveCompTypeColls() {
    const char* const method = "PItemTypeDefImpKYT::retrieveCompTypeColls";
    TQAny result = getComponentTypes1(-1, nullptr, 1, 0);
    if (result.isNull() || result.value() == nullptr) {
        if (_logger->isEnabled_trace())
            _logger->trace("- PItemTypeDefImpKYT::retrieveCompTypeColls. getComponentTypes1 returned null");
        vloRaise<TQException>(PClsEnvKYT::gantryMsg(3854), 3854, PThrowSite{__FILE__, method, __LINE__});
    }
    auto* maps = static_cast<TQAny*>(result.value());
    PKeyLongCollection* compTypes = mapAt(maps, 1);
    if (compTypes != nullptr) {
        // Each component joins one parent once; the roots go first, so a
        // tree hangs under its item type whatever the ids.
        std::set<const void*> attached;
        std::vector<TQComponentTypeDefKYT*> order;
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
        std::vector<long> loose;
        for (c.setToFirst(); c.isValid(); c.setToNext())
            if (inTrees.count(c.element()) == 0) loose.push_back(compTypes->keyAt(c));
        for (long id : loose) {
            delete static_cast<TQComponentTypeDefKYT*>(compTypes->elementWithKey(id));
            compTypes->removeElementWithKey(id);
        }
        (void)attached;
        (void)order;
    }
    return maps;
}

TQItemTypeDefKYT* PItemTypeDefImpKYT::getItemType(const char* name) {
    if (name == nullptr || name[0] == '\0') return nullptr;
    TQAny result = getComponentTypes1(-1, name, 2, 1);
    return static_cast<TQItemTypeDefKYT*>(static_cast<tqEntityDef*>(result.value()));
}

TQItemTypeDefKYT* PItemTypeDefImpKYT::getItemType(long itemTypeId) {
    if (itemTypeId <= 0) return nullptr;
    TQAny result = getComponentTypes1(itemTypeId, nullptr, 3, 1);
    return static_cast<TQItemTypeDefKYT*>(static_cast<tqEntityDef*>(result.value()));
}

TQAny* PItemTypeDefImpKYT::retrieveAllViews() {
    const char* const method = "PItemTypeDefImpKYT::retrieveAllViews";
    if (_logger->isEnabled_trace_entry_exit()) _logger->trace_entry_exit("+ retrieveAllViews()");
    checkConnected();
    ReadState read;
    read.viewMaps = newMapPair(nullptr);
    read.typeMaps = newMapPair(nullptr);
    _readingAllViews = 1;
    if (cacheIsOn() == 0) {
        read.attrs = _cache->createTempAttrDefCache();
        read.groups = _cache->createTempAttrGroupDefCache();
    }
    std::unique_ptr<PGetItemTypeImpKYT> call;
    KYT::ResultSet* rows = nullptr;
    try {
        txOf(_datastore)->startImplicitTx();
        call = std::make_unique<PGetItemTypeImpKYT>(_datastore, nullptr, -1, 2, nullptr, 0, 246);
        call->callGetItemTypeSP();
        auto next = [&] {
            rows = call->nextResultSet();
            return rows != nullptr;
        };
        PKeyLongCollection* itemTypes = mapAt(read.typeMaps, 0);
        PKeyLongCollection* compTypes = mapAt(read.typeMaps, 1);
        if (next()) getItemTypeInfo(read.typeMaps, rows);
        if (next()) getCompTypeInfo(read.typeMaps, rows);
        if (_cache->isItemTypeViewCacheLoaded()) _cache->clearItemTypeViewCache();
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
    } catch (TQException& e) {
        if (rows != nullptr) rows->close();
        call.reset();
        _readingAllViews = 0;
        rollbackQuietly(_datastore);
        e.addLocation(vloLocation(__FILE__, method, __LINE__));
        throw;
    } catch (...) {
        call.reset();
        _readingAllViews = 0;
        rollbackQuietly(_datastore);
        vloRaise<TQException>(PClsEnvKYT::gantryMsg(3854), 3854, PThrowSite{__FILE__, method, __LINE__});
    }
    TQAny* views = read.viewMaps;
    read.viewMaps = nullptr;
    if (_logger->isEnabled_trace_entry_exit()) _logger->trace_entry_exit("- retrieveAllViews");
    return views;
}
