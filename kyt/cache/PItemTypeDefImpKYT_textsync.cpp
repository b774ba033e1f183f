// After a text-index update on an Oracle library server the Oracle text
// indexes of the component are synchronised one by one (KYTCTXSYNC_WRAPPER):
// those of its attributes in attribute order, then the item type's own.
#include <memory>

#include "PConnectHandleKYT.h"
#include "PDefCollectionKYT.h"
#include "PDefManagementImpKYT.h"
#include "PLogManagerKYT.h"
#include "PSessionKYT.h"
#include "TQAttrDefKYT.h"
#include "TQComponentTypeDefKYT.h"
#include "TQDatastoreDefKYT.h"
#include "TQItemTypeDefKYT.h"
#include "TQTextIndexTypeKYT.h"
#include "TextIndexSync.h"
#include "tqCollection.h"
#include "tqDatastore.h"
#include "tqOracleTextIndexKYT.h"

namespace {

// Asking an attribute or an item type for its index makes the held handle
// private, which changes the object: a definition the cache lends out
// read-only is cloned first, so that readers on other threads never see it
// change. Either way the result is the caller's.
template <class T>
std::unique_ptr<T> ownedCopy(T* object, int mustDelete) {
    if (object == nullptr) return nullptr;
    if (mustDelete != 0) return std::unique_ptr<T>(object);
    return std::unique_ptr<T>(static_cast<T*>(object->clone()));
}

void syncIfOracle(tqTextIndexKYT* index, TextIndexImpl::SyncHandler& sync) {
    std::unique_ptr<tqTextIndexKYT> held(index);
    if (auto* oracle = dynamic_cast<tqOracleTextIndexKYT*>(held.get())) sync.index(oracle);
}

}  // namespace

short PItemTypeDefImpKYT::updateTextIndex(long compTypeId) {
    defineTextIndex(compTypeId, 2);
    const short dbType = sessionOfKYT(*datastoreKYTOf(_datastore)).dbType();
    if (dbType == 1) syncOracleTextIndexes(compTypeId);
    return dbType;
}

void PItemTypeDefImpKYT::syncOracleTextIndexes(long compTypeId) {
    if (_logger->isEnabled_trace_entry_exit())
        _logger->trace_entry_exit("+ PItemTypeDefImpKYT::syncOracleTextIndexes()");
    auto* definitions = static_cast<TQDatastoreDefKYT*>(_datastore->datastoreDef());
    int mustDelete = 0;
    TQComponentTypeDefKYT* found = definitions->getComponentType_RO(compTypeId, mustDelete);
    std::unique_ptr<TQComponentTypeDefKYT> comp = ownedCopy(found, mustDelete);
    if (comp != nullptr) {
        TextIndexImpl::SyncHandler sync(_connectHandle->getConnection());
        // Copies: deleted after the walk, also when a synchronisation fails.
        std::unique_ptr<tqCollection, void (*)(tqCollection*)> attrs(
            comp->listAllAttributes(90), [](tqCollection* c) { PDefCollectionKYT::deleteAll<tqAttrDef>(c); });
        PDefCollectionKYT::forEach<tqAttrDef>(attrs.get(), [&](tqAttrDef* a) {
            syncIfOracle(static_cast<TQAttrDefKYT*>(a)->getTextIndex(), sync);
        });
        syncItemTypeTextIndex(comp.get(), sync);
        syncOwnerItemTypeTextIndex(comp.get(), sync);
    }
    if (_logger->isEnabled_trace_entry_exit())
        _logger->trace_entry_exit("- PItemTypeDefImpKYT::syncOracleTextIndexes()");
}

void PItemTypeDefImpKYT::syncItemTypeTextIndex(TQComponentTypeDefKYT* comp, TextIndexImpl::SyncHandler& sync) {
    if (comp == nullptr || comp->isRoot() == 0) return;
    auto* itemType = dynamic_cast<TQItemTypeDefKYT*>(comp);
    if (itemType == nullptr || itemType->getClassification() != TQ_KYT_CLASS_RESOURCE_ITEM) return;
    std::unique_ptr<tqTextIndexKYT> index(itemType->getTextIndex());
    if (index == nullptr || index->type() != TQTextIndexTypeKYT::ORACLE) return;
    if (auto* oracle = dynamic_cast<tqOracleTextIndexKYT*>(index.get())) sync.index(oracle);
}

void PItemTypeDefImpKYT::syncOwnerItemTypeTextIndex(TQComponentTypeDefKYT* comp, TextIndexImpl::SyncHandler& sync) {
    if (comp == nullptr || comp->getComponentTypeClass() != 2) return;
    auto* definitions = static_cast<TQDatastoreDefKYT*>(_datastore->datastoreDef());
    int mustDelete = 0;
    tqEntityDef* found = definitions->retrieveEntity_RO(comp->getItemTypeId(), mustDelete);
    auto* itemType = dynamic_cast<TQItemTypeDefKYT*>(found);
    if (itemType == nullptr) {
        if (mustDelete != 0) delete found;
        return;
    }
    std::unique_ptr<TQItemTypeDefKYT> owner = ownedCopy(itemType, mustDelete);
    syncIfOracle(owner->getTextIndex(), sync);
}
