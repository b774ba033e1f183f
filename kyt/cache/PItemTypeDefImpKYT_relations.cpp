// The item-type worker's relations: KYTDEFITEMTYPEREL writes any number of
// relations of one action in one call, KYTLISTITEMTYPEREL reads them back.
#include <memory>
#include <vector>

#include "KYTStatement.h"
#include "PParmElementsKYT.h"
#include "PItemTypeRowsKYT.h"
#include "PClsEnvKYT.h"
#include "PDatastoreDefCacheKYT.h"
#include "PDefManagementImpKYT.h"
#include "PDefSpCallKYT.h"
#include "PLogManagerKYT.h"
#include "PRaiseKYT.h"
#include "PThrow.h"
#include "TQAny.h"
#include "TQItemTypeDefKYT.h"
#include "TQItemTypeRelationDefKYT.h"
#include "TQLogMessageInserts.h"
#include "TQSequentialCollection.h"
#include "tqIterator.h"

namespace {

using namespace parmelement;

std::vector<TQItemTypeRelationDefKYT*> relationsOf(tqCollection* list) {
    return plainElementsOfKYT<TQItemTypeRelationDefKYT>(list);
}

// A relation whose source is only named takes the id of the item type of
// that name; an unknown name leaves it as it was.
void fillSourceId(PDatastoreDefCacheKYT* cache, TQItemTypeRelationDefKYT* relation) {
    // The stored field, not the lazy getter: the name is resolved here
    // through the cache's item type.
    TQItemTypeRelationDefKYT probe(*relation);
    probe.setSourceItemTypeName("");
    if (probe.getSourceItemTypeID() >= 0) return;
    const TQString name = relation->getSourceItemTypeName();
    if (name.length() == 0) return;
    std::unique_ptr<TQItemTypeDefKYT> source(cache->getItemType(static_cast<const char*>(name)));
    if (source != nullptr) relation->setSourceItemTypeID(source->getItemTypeId());
}

}  // namespace

int PItemTypeDefImpKYT::isPartItemType(long itemTypeId) {
    std::unique_ptr<TQItemTypeDefKYT> itemType;
    if (_cache->isItemTypeCacheLoaded()) {
        itemType.reset(_cache->getItemType(itemTypeId));
    } else {
        try {
            itemType.reset(getItemType(itemTypeId));
        } catch (TQUsageError& e) {
            // The server's "no such item type": not a part either.
            if (e.errorId() != 3721) throw;
        }
    }
    return itemType != nullptr && itemType->getClassification() == TQ_KYT_CLASS_DOCUMENT_PART ? 1 : 0;
}

void PItemTypeDefImpKYT::defineItemTypeRelation(tqCollection* relations, short action) {
    const char* const method = "PItemTypeDefImpKYT::defineItemTypeRelation";
    if (relations == nullptr) return;
    if (_logger->isEnabled_trace_entry_exit()) _logger->trace_entry_exit("+ PItemTypeDefImpKYT::defineItemTypeRelation()");
    checkConnected();
    const std::vector<TQItemTypeRelationDefKYT*> all = relationsOf(relations);
    short sentAction = action;
    short count = static_cast<short>(relations->cardinality());
    // The inserts of 5395 name the last relation of the collection.
    long lastSource = 0, lastTarget = 0;
    short lastRM = 0, lastColl = 0, lastPrefetch = 0;
    runDefSpKYT(
        _datastore, method, "KYTDEFITEMTYPEREL", 1,
        [&](PDefSpCallKYT& call) {
            PSpParmKYT& block = *call.parms;
            for (TQItemTypeRelationDefKYT* relation : all) {
                const long source = relation->getSourceItemTypeID();
                const long target = relation->getTargetItemTypeID();
                if (isPartItemType(target) == 0)
                    vloRaise<TQUsageError>(PClsEnvKYT::gantryMsg(4024), 4024, PThrowSite{method});
                lastSource = source;
                lastTarget = target;
                lastRM = relation->getDefaultRMCode();
                lastColl = relation->getDefaultCollCode();
                lastPrefetch = relation->getDefaultPrefetchCollCode();
                block.store(kRequestStructure, kRelationGroup);
                block.store(kItemTypeId, source);
                block.store(kItemTypeId, target);
                if (action == 1 || action == 2) {
                    block.store(kRMCode, lastRM);
                    block.store(kCollCode, lastColl);
                    block.store(kAclCode, relation->getDefaultACLCode());
                    block.store(kCollCode, lastPrefetch);
                    block.store(kVersionControl, relation->getVersionControl());
                }
            }
            call.statement->bind(10, sentAction, KYT::PARAM_IN, nullptr);
            call.statement->bind(11, count, KYT::PARAM_IN, nullptr);
            block.bind(12, KYT::PARAM_IN);
        },
        [&](PDefSpCallKYT& call) {
            if (!call.failed()) return;
            const int rc = static_cast<int>(call.returnCode);
            if (rc == 3657)
                vloRaise<TQUsageError>(PClsEnvKYT::gantryMsg(3657, rc), 3657, PThrowSite{method});
            if (rc == 7913 && call.parms->extReturnCode() == -530) {
                TQLogMessageInserts inserts;
                for (long value : {lastSource, lastTarget, static_cast<long>(lastRM), static_cast<long>(lastColl),
                                   static_cast<long>(lastPrefetch)})
                    inserts.insert(TQString(value));
                vloRaise<TQUsageError>(PClsEnvKYT::gantryMsg(5395), 5395, PThrowSite{method},
                                       inserts);
            }
            const int message = action == 1 ? 4006 : action == 2 ? 4007 : 4008;
            vloRaise<TQUsageError>(PClsEnvKYT::gantryMsg(message, rc), static_cast<unsigned long>(message),
                                   PThrowSite{method});
        },
        nullptr);
    if (_logger->isEnabled_trace_entry_exit()) _logger->trace_entry_exit("- PItemTypeDefImpKYT::defineItemTypeRelation()");
}

TQAny PItemTypeDefImpKYT::listItemTypeRelationByCaller(long sourceItemTypeId, short request, long targetItemTypeId) {
    const char* const method = "PItemTypeDefImpKYT::listItemTypeRelationByCaller";
    if (_logger->isEnabled_trace_entry_exit())
        _logger->trace_entry_exit("+ PItemTypeDefImpKYT::listItemTypeRelationByCaller()");
    TQAny result;
    long source = sourceItemTypeId, target = targetItemTypeId;
    std::unique_ptr<TQSequentialCollection> list;
    std::unique_ptr<TQItemTypeRelationDefKYT> one;
    runDefSpKYT(
        _datastore, method, "KYTLISTITEMTYPEREL", 0,
        [&](PDefSpCallKYT& call) {
            call.statement->bind(10, source, KYT::PARAM_IN, nullptr);
            call.statement->bind(11, target, KYT::PARAM_IN, nullptr);
            call.resultSet(12, 7);
        },
        [&](PDefSpCallKYT& call) {
            if (call.failed()) vloRaiseLSKYT<TQUsageError>(4005, method, call.returnCode, call.state);
        },
        [&](PDefSpCallKYT& call) {
            if (request != 1 && request != 19 && request != 20) return;
            long rowSource = 0, rowTarget = 0, acl = 0;
            short rm = 0, coll = 0, prefetch = 0, version = 0;
            KYT::ResultSet& rows = *call.rows;
            bindColumnsKYT(rows, rowSource, rowTarget, rm, coll, acl, prefetch, version);
            auto make = [&] {
                auto* relation = new TQItemTypeRelationDefKYT(_datastore);
                relation->setSourceItemTypeID(rowSource);
                relation->setTargetItemTypeID(rowTarget);
                relation->setDefaultRMCode(rm);
                relation->setDefaultCollCode(coll);
                relation->setDefaultACLCode(acl);
                relation->setDefaultPrefetchCollCode(prefetch);
                relation->setVersionControl(version);
                return relation;
            };
            if (request != 20) list = std::make_unique<TQSequentialCollection>();
            while (rows.next()) {
                if (request == 20) {
                    if (rowSource == source && rowTarget == target) {
                        one.reset(make());
                        break;
                    }
                    continue;
                }
                if (request == 19 && rowSource != source) continue;
                list->addElement(TQAny(static_cast<void*>(make())));
            }
        });
    if (list != nullptr) result = TQAny(static_cast<tqCollection*>(list.release()));
    else if (request == 20) result = TQAny(static_cast<void*>(one.release()));
    if (_logger->isEnabled_trace_entry_exit())
        _logger->trace_entry_exit("- PItemTypeDefImpKYT::listItemTypeRelationByCaller()");
    return result;
}

// ------------------------------------------------------------ the wrappers

void PItemTypeDefImpKYT::addItemTypeRelation(TQItemTypeRelationDefKYT* relation) {
    fillSourceId(_cache, relation);
    TQSequentialCollection one;
    one.addElement(TQAny(static_cast<void*>(relation)));
    defineItemTypeRelation(&one, 1);
}

void PItemTypeDefImpKYT::addItemTypeRelations(tqCollection* relations) {
    if (relations == nullptr) return;
    TQSequentialCollection filled;
    for (TQItemTypeRelationDefKYT* relation : relationsOf(relations)) {
        fillSourceId(_cache, relation);
        filled.addElement(TQAny(static_cast<void*>(relation)));
    }
    if (filled.cardinality() > 0) defineItemTypeRelation(&filled, 1);
}

void PItemTypeDefImpKYT::delItemTypeRelation(TQItemTypeRelationDefKYT* relation) {
    TQSequentialCollection one;
    one.addElement(TQAny(static_cast<void*>(relation)));
    defineItemTypeRelation(&one, 3);
}

void PItemTypeDefImpKYT::delItemTypeRelations(tqCollection* relations) { defineItemTypeRelation(relations, 3); }

void PItemTypeDefImpKYT::updateItemTypeRelation(TQItemTypeRelationDefKYT* relation) {
    TQSequentialCollection one;
    one.addElement(TQAny(static_cast<void*>(relation)));
    defineItemTypeRelation(&one, 2);
}

void PItemTypeDefImpKYT::updateItemTypeRelations(tqCollection* relations) { defineItemTypeRelation(relations, 2); }

tqCollection* PItemTypeDefImpKYT::listItemTypeRelations() {
    return static_cast<tqCollection*>(listItemTypeRelationByCaller(-1, 1, 0).value());
}

tqCollection* PItemTypeDefImpKYT::listItemTypeRelations(long sourceItemTypeId) {
    return static_cast<tqCollection*>(listItemTypeRelationByCaller(sourceItemTypeId, 19, 0).value());
}

TQItemTypeRelationDefKYT* PItemTypeDefImpKYT::retrieveItemTypeRelation(long sourceItemTypeId, long targetItemTypeId) {
    TQAny found = listItemTypeRelationByCaller(sourceItemTypeId, 20, targetItemTypeId);
    return found.isNull() ? nullptr : static_cast<TQItemTypeRelationDefKYT*>(found.value());
}
