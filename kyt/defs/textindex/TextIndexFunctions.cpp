#include "TextIndexFunctions.h"

#include <typeinfo>

#include "OracleTextIndexManager.h"
#include "PSessionKYT.h"
#include "TQDatastoreDefKYT.h"
#include "TabraTextIndexImpl.h"
#include "tqDatastore.h"

namespace TextIndexImpl {

// The two handle classes are known by their type alone; only other objects
// pay for the search through the class tree.
BaseWrapper* handleOf(tqTextIndexKYT* index) {
    if (index == nullptr) return nullptr;
    const std::type_info& type = typeid(*index);
    if (type == typeid(TabraTextIndexWrapper)) return static_cast<TabraTextIndexWrapper*>(index);
    if (type == typeid(OracleTextIndexWrapper)) return static_cast<OracleTextIndexWrapper*>(index);
    return dynamic_cast<BaseWrapper*>(index);
}

tqTextIndexKYT* textIndexForCopy(tqTextIndexKYT* index) {
    BaseWrapper* handle = handleOf(index);
    if (handle == nullptr) return nullptr;
    if (handle->holdAgain()) return index;
    tqTextIndexKYT* copy = handle->copyForHolder();
    BaseWrapper* made = handleOf(copy);
    if (made != nullptr) made->keep();
    return copy;
}

void releaseHeldTextIndex(tqTextIndexKYT* index) {
    BaseWrapper* handle = handleOf(index);
    if (handle != nullptr && handle->dropHolder()) handle->wrapperManager()->release(handle);
}

namespace {

TQDatastoreDefKYT* definitionOf(tqDatastore* datastore) {
    return datastore != nullptr ? dynamic_cast<TQDatastoreDefKYT*>(datastore->datastoreDef()) : nullptr;
}
}  // namespace

tqTextIndexKYT::Manager* managerFor(const TQTextIndexTypeKYT& type, tqDatastore* datastore) {
    TQDatastoreDefKYT* def = definitionOf(datastore);
    if (def != nullptr) return def->textIndexManager(type);
    if (type == TQTextIndexTypeKYT::ORACLE) return processOracleManager();
    return processTabraManager();
}

tqTextIndexKYT* textIndexFromDef(TQTextIndexDefKYT* definition, tqDatastore* datastore) {
    if (definition == nullptr) return nullptr;
    auto* manager = dynamic_cast<TabraTextIndexImpl::ManagerImpl*>(managerFor(TQTextIndexTypeKYT::Tabra, datastore));
    return manager->createTextIndex(definition, false);
}

TQTextIndexDefKYT* textIndexDefFrom(tqTextIndexKYT* index) {
    auto* tabra = dynamic_cast<TabraTextIndex*>(index);
    if (tabra == nullptr || index->type() == TQTextIndexTypeKYT::ORACLE) return nullptr;
    return const_cast<TQTextIndexDefKYT*>(tabra->definition());
}

tqTextIndexKYT* sameTextIndex(tqTextIndexKYT* index) {
    BaseWrapper* handle = handleOf(index);
    if (handle == nullptr) return nullptr;
    return handle->isShared() ? handle->sharedCopy() : handle->privateCopy();
}

tqTextIndexKYT* sharedTextIndex(tqTextIndexKYT* index) {
    BaseWrapper* handle = handleOf(index);
    return handle != nullptr ? handle->sharedCopy() : nullptr;
}

tqTextIndexKYT* privateTextIndex(tqTextIndexKYT* index) {
    BaseWrapper* handle = handleOf(index);
    return handle != nullptr ? handle->privateCopy() : nullptr;
}

void releaseTextIndex(tqTextIndexKYT* index) {
    BaseWrapper* handle = handleOf(index);
    if (handle != nullptr) handle->wrapperManager()->release(handle);
}

tqTextIndexKYT* defaultTextIndexFor(tqDatastore* datastore) {
    auto* kyt = datastoreKYTOf(datastore);
    if (kyt != nullptr && sessionOfKYT(*kyt).dbType() == 1)
        return dynamic_cast<OracleTextIndexImpl::ManagerImpl*>(managerFor(TQTextIndexTypeKYT::ORACLE, baseOfKYT(kyt)))
            ->defaultTextIndex();
    auto* manager =
        dynamic_cast<TabraTextIndexImpl::ManagerImpl*>(managerFor(TQTextIndexTypeKYT::Tabra, baseOfKYT(kyt)));
    return manager->defaultTextIndex();
}

tqTextIndexKYT* keepTextIndex(tqTextIndexKYT* index) {
    BaseWrapper* handle = handleOf(index);
    if (handle != nullptr) handle->keep();
    return index;
}

}  // namespace TextIndexImpl
