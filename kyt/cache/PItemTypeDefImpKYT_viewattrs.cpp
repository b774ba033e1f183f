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
#include "PLogManagerKYT.h"
#include "PThrow.h"
#include "PTxManagerKYT.h"
#include "TQAttrDefKYT.h"
#include "TQAttrGroupDefKYT.h"
#include "TQComponentTypeAttrGroupDefKYT.h"
#include "TQComponentTypeViewDefKYT.h"
#include "TQDatastoreKYT.h"
#include "TQSequentialCollection.h"

namespace {

PTxManagerKYT* txOf(tqDatastore* ds) { return static_cast<TQDatastoreKYT*>(ds)->getTxManagerKYT(); }

// Retrieve option of KYTGETITEMTYPE that answers the view-attribute rows
// alone; idKind 3 sends no id, so the rows of every view come back.
constexpr short kViewAttrRows = 32;
constexpr short kNoSelection = 3;

// The view flags: readable, writeable, representative, row excluded.
void setViewUsage(TQAttrDefKYT* attr, short viewFlags) {
    attr->setReadable((viewFlags & 1) != 0 ? 1 : 0);
    attr->setWriteable((viewFlags & 2) != 0 ? 1 : 0);
    attr->setRepresentative((viewFlags & 4) != 0 ? 1 : 0);
    attr->setExcludeRow((viewFlags & 8) != 0 ? 1 : 0);
}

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
    try {
        txOf(_datastore)->startImplicitTx();
        call = std::make_unique<PGetItemTypeImpKYT>(_datastore, viewName, viewId, kNoSelection, nullptr, 0,
                                                    kViewAttrRows);
        call->callGetItemTypeSP();
        rows = call->nextResultSet();
        if (rows != nullptr) {
            long entityId = 0, rowViewId = 0, attrId = 0, groupId = 0, minValue = 0, maxValue = 0;
            short viewFlags = 0, sequence = 0, op = 0, flags = 0, defaultType = 0;
            char compare[255];
            char defaultValue[257];
            rows->bind(1, entityId);
            rows->bind(2, rowViewId);
            rows->bind(3, attrId);
            rows->bind(4, groupId);
            rows->bind(5, viewFlags);
            rows->bind(6, sequence);
            rows->bind(7, op);
            rows->bind(8, compare, sizeof compare - 1);
            rows->bind(9, flags);
            rows->bind(10, minValue);
            rows->bind(11, maxValue);
            rows->bind(12, defaultType);
            rows->bind(13, defaultValue, sizeof defaultValue - 1);
            for (;;) {
                std::memset(compare, 0, sizeof compare);
                std::memset(defaultValue, 0, sizeof defaultValue);
                if (!rows->next()) break;
                std::unique_ptr<TQAttrDefKYT> attr(_attrCopy(attrId, attrSnapshot.get()));
                if (attr == nullptr) continue;
                setAttrFlags(flags, attr.get());
                attr->setEntityId(entityId);
                attr->setComponentViewId(rowViewId);
                attr->setGroupMemberId(attrId);
                attr->setGroupId(groupId);
                setViewUsage(attr.get(), viewFlags);
                attr->setViewSequenceNo(sequence);
                attr->setViewOperator(op);
                attr->setViewCompareValue(compare);
                if (attr->getType() == 3 || attr->getType() == 4) {
                    attr->setMin(minValue);
                    attr->setMax(maxValue);
                }
                attr->setDefaultType(defaultType);
                attr->setDefaultValue(defaultValue);
                if (attrId == 0 || rowViewId != wanted) continue;
                if (!groups) {
                    if (groupId == 0) PDefCollectionKYT::add<tqAttrDef>(result.get(), attr.release());
                    continue;
                }
                if (groupId == 0) continue;
                TQComponentTypeAttrGroupDefKYT* group =
                    _viewAttrGroup(result.get(), groupId, rowViewId, viewId < 0 && viewName != nullptr ? viewName : "",
                                   groupSnapshot.get());
                if (group == nullptr) continue;
                group->addAttr(attr.release());
            }
            rows->close();
            rows = nullptr;
        }
        call.reset();
        txOf(_datastore)->commitImplicitTx();
    } catch (TQException& e) {
        if (rows != nullptr) rows->close();
        call.reset();
        dropResult();
        rollbackQuietly(_datastore);
        e.addLocation(vloLocation(method));
        throw;
    } catch (...) {
        call.reset();
        dropResult();
        rollbackQuietly(_datastore);
        vloRaise<TQException>(PClsEnvKYT::gantryMsg(3854), 3854, PThrowSite{method});
    }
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
