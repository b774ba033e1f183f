// The attributes and attribute groups of one component-type view: read from
// the server's view-attribute rows, or copied out of the definition cache.
#include <cstring>
#include <memory>

#include "KYTResultSet.h"
#include "PClsEnvKYT.h"
#include "PDatastoreDefCacheKYT.h"
#include "PDefCollectionKYT.h"
#include "PDefManagementImpKYT.h"
#include "PGetItemTypeImpKYT.h"
#include "PItemTypeRowsKYT.h"
#include "PLogManagerKYT.h"
#include "PSessionKYT.h"
#include "PThrow.h"
#include "PTxManagerKYT.h"
#include "TQAttrDefKYT.h"
#include "TQAttrGroupDefKYT.h"
#include "TQComponentTypeAttrGroupDefKYT.h"
#include "TQComponentTypeViewDefKYT.h"
#include "TQSequentialCollection.h"

namespace {

PTxManagerKYT* txOf(tqDatastore* ds) { return sessionOfKYT(*datastoreKYTOf(ds)).txManager(); }

// Retrieve option of KYTGETITEMTYPE that answers the view-attribute rows
// alone; idKind 3 sends no id, so the rows of every view come back.
constexpr short kViewAttrRows = 32;
constexpr short kNoSelection = 3;

void rollbackQuietly(tqDatastore* ds) {
    try {
        txOf(ds)->rollbackImplicitTx();
    } catch (TQException&) {
        // The failure that made the rollback is the one to report.
    }
}

}  // namespace

// The view's copy of a group already in `result`, or a new one added to it;
// none for a group that no definition holds.
TQComponentTypeAttrGroupDefKYT* PItemTypeDefImpKYT::_viewAttrGroup(TQSequentialCollection* result, long groupId,
                                                                   long rowViewId, const char* viewName,
                                                                   PTempAttrGroupDefCacheKYT* groupSnapshot) {
    TQComponentTypeAttrGroupDefKYT* group = nullptr;
    PDefCollectionKYT::forEach<tqAttrGroupDef>(result, [&](tqAttrGroupDef* g) {
        auto* held = static_cast<TQComponentTypeAttrGroupDefKYT*>(g);
        if (group == nullptr && held->getID() == groupId) group = held;
    });
    if (group != nullptr) return group;
    int mustDelete = 0;
    TQAttrGroupDefKYT* base = groupSnapshot != nullptr ? groupSnapshot->retrieveAttrGroup(groupId)
                                                       : _cache->getAttrGroup(groupId, 1, &mustDelete);
    if (base == nullptr) return nullptr;
    group = new TQComponentTypeAttrGroupDefKYT(_datastore);
    copyAttrGroup(group, base, 1);
    group->setComponentTypeId(rowViewId);
    group->setComponentTypeName(viewName);
    group->setRetrieved(1);
    group->setIsView(1);
    PDefCollectionKYT::add<tqAttrGroupDef>(result, group);
    if (groupSnapshot != nullptr || mustDelete) delete base;
    return group;
}

TQSequentialCollection* PItemTypeDefImpKYT::retrieveViewAttrGroups(long viewId) {
    return retrieveViewAttrsOrGroups(nullptr, viewId, 1);
}

TQSequentialCollection* PItemTypeDefImpKYT::retrieveViewAttrs(const char* viewName) {
    return retrieveViewAttrsOrGroups(viewName, -1, 0);
}

TQSequentialCollection* PItemTypeDefImpKYT::retrieveViewAttrGroups(const char* viewName) {
    return retrieveViewAttrsOrGroups(viewName, -1, 1);
}

TQSequentialCollection* PItemTypeDefImpKYT::retrieveViewAttrsOrGroups(const char* viewName, long viewId,
                                                                      int groups) {
    const char* const method = "PItemTypeDefImpKYT::retrieveViewAttrsOrGroups";
    long wanted = viewId;
    if (wanted < 0) {
        wanted = _cache->retrieveID(3, viewName != nullptr ? viewName : "");
        if (wanted < 0)
            vloRaise<TQUsageError>(PClsEnvKYT::gantryMsg(3955), 3955, PThrowSite{method});
    }
    std::unique_ptr<PTempAttrDefCacheKYT> attrSnapshot;
    std::unique_ptr<PTempAttrGroupDefCacheKYT> groupSnapshot;
    if (cacheIsOn() == 0) {
        attrSnapshot.reset(_cache->createTempAttrDefCache());
        groupSnapshot.reset(_cache->createTempAttrGroupDefCache());
    }
    std::unique_ptr<TQSequentialCollection> result(new TQSequentialCollection());
    auto dropResult = [&] {
        if (groups) PDefCollectionKYT::forEach<tqAttrGroupDef>(result.get(), [](tqAttrGroupDef* g) { delete g; });
        else PDefCollectionKYT::forEach<tqAttrDef>(result.get(), [](tqAttrDef* a) { delete a; });
    };
    std::unique_ptr<PGetItemTypeImpKYT> call;
    KYT::ResultSet* rows = nullptr;
    const auto undo = [&] {
        dropResult();
        rollbackQuietly(_datastore);
    };
    runReadKYT(method, rows, call, undo, [&] {
        txOf(_datastore)->startImplicitTx();
        call = std::make_unique<PGetItemTypeImpKYT>(_datastore, viewName, viewId, kNoSelection, nullptr, 0,
                                                    kViewAttrRows);
        call->callGetItemTypeSP();
        rows = call->nextResultSet();
        if (rows != nullptr) {
            PViewAttrRowKYT row;
            row.bind(rows);
            while (row.next(rows)) {
                std::unique_ptr<TQAttrDefKYT> attr(_attrCopy(row.attrId, attrSnapshot.get()));
                if (attr == nullptr) continue;
                row.fill(attr.get());
                attr->setExcludeRow((row.viewFlags & 8) != 0 ? 1 : 0);
                attr->setViewCompareValue(row.compare);
                if (row.attrId == 0 || row.viewId != wanted) continue;
                if (!groups) {
                    if (row.groupId == 0) PDefCollectionKYT::add<tqAttrDef>(result.get(), attr.release());
                    continue;
                }
                if (row.groupId == 0) continue;
                const char* groupOwner = viewId < 0 && viewName != nullptr ? viewName : "";
                TQComponentTypeAttrGroupDefKYT* group =
                    _viewAttrGroup(result.get(), row.groupId, row.viewId, groupOwner, groupSnapshot.get());
                if (group == nullptr) continue;
                group->addAttr(attr.release());
            }
            rows->close();
            rows = nullptr;
        }
        call.reset();
        txOf(_datastore)->commitImplicitTx();
    });
    return result.release();
}

TQSequentialCollection* PItemTypeDefImpKYT::listViewAttrs(long viewId) {
    auto* result = new TQSequentialCollection();
    std::unique_ptr<TQComponentTypeViewDefKYT> view(_cache->getCompTypeView(viewId, 0));
    if (view == nullptr) return result;
    std::unique_ptr<tqCollection> attrs(view->getAttrs(90));
    PDefCollectionKYT::forEach<tqAttrDef>(attrs.get(), [&](tqAttrDef* a) {
        PDefCollectionKYT::add<tqAttrDef>(result, new TQAttrDefKYT(*static_cast<TQAttrDefKYT*>(a)));
    });
    return result;
}
