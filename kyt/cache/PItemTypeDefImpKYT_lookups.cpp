// The item-type worker's lookups: searches and name lists that read one
// result set of KYTGETITEMTYPE, and component types found in whole reads.
#include <cstring>
#include <functional>
#include <memory>
#include <string>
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
#include "TQComponentTypeDefKYT.h"
#include "TQItemTypeDefKYT.h"
#include "TQItemTypeViewDefKYT.h"
#include "TQNVPair.h"
#include "TQSequentialCollection.h"

namespace {

PTxManagerKYT* txOf(tqDatastore* ds) { return sessionOfKYT(*datastoreKYTOf(ds)).txManager(); }

void rollbackQuietly(tqDatastore* ds) {
    try {
        txOf(ds)->rollbackImplicitTx();
    } catch (TQException&) {
        // The failure that made the rollback is the one to report.
    }
}

// One KYTGETITEMTYPE call whose first result set `read` binds and walks.
void directRead(tqDatastore* ds, const char* method, long id, short option,
                const std::function<void(KYT::ResultSet&)>& read, TQNVPair* options = nullptr, long count = 0) {
    std::unique_ptr<PGetItemTypeImpKYT> call;
    KYT::ResultSet* rows = nullptr;
    const auto rollback = [&] { rollbackQuietly(ds); };
    runReadKYT(method, rows, call, rollback, [&] {
        txOf(ds)->startImplicitTx();
        call = std::make_unique<PGetItemTypeImpKYT>(ds, nullptr, id, 2, options, count, option);
        call->callGetItemTypeSP();
        rows = call->nextResultSet();
        if (rows != nullptr) {
            read(*rows);
            rows->close();
        }
        rows = nullptr;
        call.reset();
        txOf(ds)->commitImplicitTx();
    });
}

TQString* toArray(const std::vector<TQString>& names, long* count) {
    if (count != nullptr) *count = static_cast<long>(names.size());
    if (names.empty()) return nullptr;
    auto* out = new TQString[names.size()];
    for (size_t i = 0; i < names.size(); ++i) out[i] = names[i];
    return out;
}

TQString strippedText(const char* buffer) {
    TQString t(buffer);
    t.strip();
    return t;
}

}  // namespace

long PItemTypeDefImpKYT::getItemTypeIdFromCompIdOrName(long compTypeId, const char* compTypeName) {
    long owner = -1;
    char name[33];
    long id = 0, itemTypeId = 0;
    directRead(_datastore, "PItemTypeDefImpKYT::getItemTypeIdFromCompIdOrName", -1, 4, [&](KYT::ResultSet& rows) {
        rows.bind(1, name, sizeof name - 1);
        rows.bind(3, id);
        rows.bind(4, itemTypeId);
        for (;;) {
            std::memset(name, 0, sizeof name);
            if (!rows.next()) break;
            const bool match = compTypeName != nullptr ? strippedText(name) == compTypeName : id == compTypeId;
            if (match) {
                owner = itemTypeId;
                break;
            }
        }
    });
    return owner;
}

long PItemTypeDefImpKYT::getItemTypeIdFromITViewCursor(long compViewId, long* itemTypeViewId) {
    long owner = -1;
    long itemTypeId = 0, rowItemTypeViewId = 0, rowViewId = 0;
    const long wanted = itemTypeViewId != nullptr ? *itemTypeViewId : 0;
    directRead(_datastore, "PItemTypeDefImpKYT::getItemTypeIdFromITViewCursor", -1, 64, [&](KYT::ResultSet& rows) {
        rows.bind(1, itemTypeId);
        rows.bind(2, rowItemTypeViewId);
        rows.bind(3, rowViewId);
        while (rows.next()) {
            if (wanted < 1 ? rowViewId == compViewId : rowItemTypeViewId == wanted) {
                owner = itemTypeId;
                if (wanted < 1 && itemTypeViewId != nullptr) *itemTypeViewId = rowItemTypeViewId;
                break;
            }
        }
    });
    return owner;
}

long PItemTypeDefImpKYT::getItemTypeIdFromITViewCursor(long itemTypeViewId) {
    return getItemTypeIdFromITViewCursor(-1, &itemTypeViewId);
}

TQString* PItemTypeDefImpKYT::listItemTypeNames(long kind, long* count) {
    if (count != nullptr) *count = 0;
    std::vector<TQString> names;
    char name[33];
    long id = 0;
    short classification = 0;
    directRead(_datastore, "PItemTypeDefImpKYT::listItemTypeNames", -1, 2, [&](KYT::ResultSet& rows) {
        rows.bind(1, name, sizeof name - 1);
        rows.bind(3, id);
        rows.bind(4, classification);
        for (;;) {
            std::memset(name, 0, sizeof name);
            if (!rows.next()) break;
            bool take = false;
            if (kind == 2) take = true;
            else if (kind == 3) take = id < 1000;
            else if (kind == 4) take = classification == TQ_KYT_CLASS_DOCUMENT_PART;
            else take = id >= 1000;
            if (take) names.push_back(strippedText(name));
        }
    });
    return toArray(names, count);
}

TQString* PItemTypeDefImpKYT::listCompTypeNames(long kind, long* count) {
    if (count != nullptr) *count = 0;
    std::vector<TQString> names;
    char name[33];
    long id = 0, parentId = 0;
    short compClass = 0;
    directRead(_datastore, "PItemTypeDefImpKYT::listCompTypeNames", -1, 4, [&](KYT::ResultSet& rows) {
        rows.bind(1, name, sizeof name - 1);
        rows.bind(3, id);
        rows.bind(5, parentId);
        rows.bind(9, compClass);
        for (;;) {
            std::memset(name, 0, sizeof name);
            if (!rows.next()) break;
            const bool classOneOrTwo = compClass == 1 || compClass == 2;
            bool take = false;
            if (kind == 112) take = true;
            else if (kind == 113) take = id < 1000 || (parentId != 0 && classOneOrTwo);
            else take = compClass == 0 || (parentId == 0 && classOneOrTwo && id >= 1000);
            if (take) names.push_back(strippedText(name));
        }
    });
    return toArray(names, count);
}

TQString* PItemTypeDefImpKYT::listViewNames(long kind, long, long* count, int itemTypeViews) {
    if (count != nullptr) *count = 0;
    std::vector<TQString> names;
    char name[33];
    long viewId = 0, compTypeId = 0, itemTypeId = 0, parentId = 0;
    directRead(_datastore, "PItemTypeDefImpKYT::listViewNames", -1, 16, [&](KYT::ResultSet& rows) {
        rows.bind(1, name, sizeof name - 1);
        rows.bind(3, viewId);
        rows.bind(4, compTypeId);
        rows.bind(6, itemTypeId);
        rows.bind(15, parentId);
        for (;;) {
            std::memset(name, 0, sizeof name);
            if (!rows.next()) break;
            bool take = false;
            if (itemTypeViews) {
                if (parentId != 0) continue;
                if (kind == 119) take = true;
                else if (kind == 120) take = itemTypeId >= 1000 && viewId != compTypeId;
                else if (kind == 122) take = itemTypeId < 1000;
                else take = itemTypeId >= 1000;
            } else {
                TQString prefix = TQString(name).subString(1, 8);
                prefix.strip();
                const bool parts = prefix == "KYTPARTS";
                if (kind == 124) take = true;
                else if (kind == 125) take = viewId >= 1000 && !parts && viewId != compTypeId;
                else if (kind == 127) take = viewId < 1000 || parts;
                else take = viewId >= 1000 && !parts;
            }
            if (take) names.push_back(strippedText(name));
        }
    });
    return toArray(names, count);
}

TQString* PItemTypeDefImpKYT::listItemTypeViewNames(long option, long second, long* count) {
    return listViewNames(option, second, count, 1);
}

TQString* PItemTypeDefImpKYT::listCompTypeViewNames(long option, long* count) {
    return listViewNames(option, -1, count, 0);
}

short PItemTypeDefImpKYT::getAccessModuleStatus(long itemTypeId, long compViewId) {
    const char* const method = "PItemTypeDefImpKYT::getAccessModuleStatus";
    short result = -1;
    const bool byBoth = itemTypeId > 0 && compViewId > 0;
    const bool byItemType = itemTypeId > 0 && compViewId == -1;
    const bool byView = itemTypeId == -1 && compViewId > 0;
    if (!byBoth && !byItemType && !byView) return -1;
    std::unique_ptr<PGetItemTypeImpKYT> call;
    KYT::ResultSet* rows = nullptr;
    long viewId = 0, rowItemTypeId = 0;
    short status = 0;
    try {
        txOf(_datastore)->startImplicitTx();
        call = std::make_unique<PGetItemTypeImpKYT>(_datastore, nullptr, itemTypeId, 2, nullptr, 0, 16);
        try {
            call->callGetItemTypeSP();
            rows = call->nextResultSet();
            if (rows != nullptr) {
                rows->bind(3, viewId);
                rows->bind(6, rowItemTypeId);
                rows->bind(9, status);
                while (rows->next()) {
                    if (byBoth && viewId == compViewId) {
                        result = status;
                        break;
                    }
                    if (byView && viewId == compViewId) {
                        if (status == 0) result = 0;
                        break;
                    }
                    if (byItemType && rowItemTypeId == itemTypeId) {
                        if (status != 0) {
                            result = -1;
                            break;
                        }
                        result = 0;
                    }
                }
                rows->close();
            }
        } catch (TQException&) {
            // A failed read reports what was reached so far.
            if (rows != nullptr) rows->close();
        }
        rows = nullptr;
        call.reset();
        txOf(_datastore)->commitImplicitTx();
    } catch (TQException&) {
        call.reset();
        rollbackQuietly(_datastore);
    } catch (...) {
        call.reset();
        rollbackQuietly(_datastore);
        vloRaise<TQException>(PClsEnvKYT::gantryMsg(3854), 3854, PThrowSite{method});
    }
    return result;
}

TQComponentTypeDefKYT* PItemTypeDefImpKYT::getCompType(const char* name) {
    if (name == nullptr || name[0] == '\0') return nullptr;
    const long id = _cache->retrieveID(5, name);
    if (id < 1) return nullptr;
    return getCompType(id);
}

TQComponentTypeDefKYT* PItemTypeDefImpKYT::getCompType(long compTypeId) {
    const long owner = getItemTypeIdFromCompIdOrName(compTypeId, nullptr);
    if (owner <= 0) return nullptr;
    TQItemTypeDefKYT* itemType = getItemType(owner);
    if (itemType == nullptr) return nullptr;
    if (itemType->getComponentTypeId() == compTypeId) return itemType;
    TQComponentTypeDefKYT* found = nullptr;
    std::vector<TQComponentTypeDefKYT*> pending = {itemType};
    while (found == nullptr && !pending.empty()) {
        TQComponentTypeDefKYT* node = pending.back();
        pending.pop_back();
        std::vector<TQComponentTypeDefKYT*> children = node->getSubEntitiesFromMemory();
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            if ((*it)->getComponentTypeId() == compTypeId && found == nullptr) found = *it;
            pending.push_back(*it);
        }
    }
    TQComponentTypeDefKYT* answer = found != nullptr ? found->clone() : nullptr;
    delete itemType;
    return answer;
}

tqCollection* PItemTypeDefImpKYT::listChildCompTypes(long compTypeId) {
    if (_compParentMap == nullptr) _compParentMap = new PKeyStringCollection(0, 1);
    std::unique_ptr<TQComponentTypeDefKYT> parent(getCompType(compTypeId));
    if (parent == nullptr) return nullptr;
    std::vector<TQComponentTypeDefKYT*> children = parent->getSubEntitiesFromMemory();
    auto* list = new TQSequentialCollection();
    for (TQComponentTypeDefKYT* child : children) {
        if (_compParentMap->elementWithKey(child->getName()) == nullptr)
            _compParentMap->add(parent->clone(), child->getName());
        PDefCollectionKYT::add<tqEntityDef>(list, static_cast<tqEntityDef*>(child->clone()));
    }
    return list;
}

tqCollection* PItemTypeDefImpKYT::listCompTypes() {
    auto* list = new TQSequentialCollection();
    std::unique_ptr<TQAny[]> pair(_cache->getCompTypeColls());
    if (pair == nullptr) return list;
    auto* types = static_cast<PKeyLongCollection*>(pair[0].value());
    auto* comps = static_cast<PKeyLongCollection*>(pair[1].value());
    if (comps == nullptr) return list;
    {
        PKeyLongCollection::Cursor c(*comps);
        for (c.setToFirst(); c.isValid(); c.setToNext())
            PDefCollectionKYT::add<tqEntityDef>(
                list, static_cast<tqEntityDef*>(static_cast<TQComponentTypeDefKYT*>(c.element())->clone()));
    }
    if (cacheIsOn() == 0) {
        std::vector<TQComponentTypeDefKYT*> roots;
        {
            PKeyLongCollection::Cursor c(*comps);
            for (c.setToFirst(); c.isValid(); c.setToNext()) {
                auto* comp = static_cast<TQComponentTypeDefKYT*>(c.element());
                if (comp->isRoot()) roots.push_back(comp);
            }
        }
        for (TQComponentTypeDefKYT* root : roots) delete root;
        delete comps;
        delete types;
    }
    return list;
}

TQSequentialCollection* PItemTypeDefImpKYT::listItemTypes() {
    long count = 0;
    return listItemTypes(nullptr, &count);
}

TQSequentialCollection* PItemTypeDefImpKYT::listItemTypes(TQNVPair* options, long* count) {
    const char* const method = "PItemTypeDefImpKYT::listItemTypes";
    checkConnected();
    const int cached = cacheIsOn();
    PKeyLongCollection* map = _cache->getItemTypeIDHashTable();
    std::vector<TQItemTypeDefKYT*> selected;
    auto takeFromMap = [&](void* element) {
        auto* t = static_cast<TQItemTypeDefKYT*>(element);
        selected.push_back(cached ? new TQItemTypeDefKYT(*t) : t);
    };
    // With caching off the map and every item type not handed out are ours.
    auto releaseMap = [&] {
        if (cached || map == nullptr) return;
        std::vector<TQItemTypeDefKYT*> all;
        {
            PKeyLongCollection::Cursor c(*map);
            for (c.setToFirst(); c.isValid(); c.setToNext()) all.push_back(static_cast<TQItemTypeDefKYT*>(c.element()));
        }
        for (TQItemTypeDefKYT* t : all) {
            bool kept = false;
            for (TQItemTypeDefKYT* s : selected) kept = kept || s == t;
            if (!kept) delete t;
        }
        delete map;
        map = nullptr;
    };
    long mode = 0;
    TQString* privileges = nullptr;
    if (options != nullptr) {
        const TQAny first = options[0].getValue();
        if (!first.isNull()) mode = static_cast<long>(first);
        const TQAny second = options[1].getValue();
        if (!second.isNull()) privileges = static_cast<TQString*>(second.value());
    }
    try {
        if (privileges != nullptr) {
            long id = 0;
            directRead(
                _datastore, method, -1, 2,
                [&](KYT::ResultSet& rows) {
                    rows.bind(3, id);
                    while (rows.next())
                        if (void* t = map != nullptr ? map->elementWithKey(id) : nullptr) takeFromMap(t);
                },
                options, count != nullptr ? *count : 0);
        } else if (map != nullptr) {
            PKeyLongCollection::Cursor c(*map);
            for (c.setToFirst(); c.isValid(); c.setToNext()) takeFromMap(c.element());
        }
    } catch (...) {
        if (cached)
            for (TQItemTypeDefKYT* t : selected) delete t;
        selected.clear();
        releaseMap();
        throw;
    }
    releaseMap();
    auto* answer = new TQSequentialCollection();
    for (TQItemTypeDefKYT* t : selected) {
        if (mode == 0 || mode == 1) {
            PDefCollectionKYT::add<tqEntityDef>(answer, t);
            continue;
        }
        if (mode != 2) PDefCollectionKYT::add<tqEntityDef>(answer, t);
        std::unique_ptr<tqCollection> views(t->getItemTypeViewFromMemory());
        PDefCollectionKYT::forEach<tqEntityDef>(views.get(), [&](tqEntityDef* v) {
            if (v->getName() == t->getName()) return;
            v->setType(2);
            PDefCollectionKYT::add<tqEntityDef>(answer, static_cast<tqEntityDef*>(
                                                            static_cast<TQItemTypeViewDefKYT*>(v)->clone()));
        });
        if (mode == 2) delete t;
    }
    return answer;
}
