#include "PDefWorkerFactoryKYT.h"

#include <mutex>

#include "PDatastoreDefImpKYT.h"
#include "PDefManagementImpKYT.h"

namespace {

std::mutex installed;
std::shared_ptr<PDefWorkerFactoryKYT>& scoped() {
    static std::shared_ptr<PDefWorkerFactoryKYT> factory;
    return factory;
}

}  // namespace

PDefWorkerFactoryKYT::~PDefWorkerFactoryKYT() = default;

PLinkTypeDefImpKYT* PDefWorkerFactoryKYT::makeLinkTypes(tqDatastore* datastore, PDatastoreDefCacheKYT* cache) {
    return new PLinkTypeDefImpKYT(datastore, cache);
}
PSemanticTypeDefImpKYT* PDefWorkerFactoryKYT::makeSemanticTypes(tqDatastore* datastore, PDatastoreDefCacheKYT* cache) {
    return new PSemanticTypeDefImpKYT(datastore, cache);
}
PItemTypeDefImpKYT* PDefWorkerFactoryKYT::makeItemTypes(tqDatastore* datastore, PDatastoreDefCacheKYT* cache) {
    return new PItemTypeDefImpKYT(datastore, cache);
}
PItemTypeViewDefImpKYT* PDefWorkerFactoryKYT::makeViews(tqDatastore* datastore, PDatastoreDefCacheKYT* cache,
                                                        PItemTypeDefImpKYT* itemTypes) {
    return new PItemTypeViewDefImpKYT(datastore, cache, itemTypes);
}
PDatastoreDefImpKYT* PDefWorkerFactoryKYT::makeDatastoreDefs(tqDatastore* datastore, PDatastoreDefCacheKYT* cache) {
    return new PDatastoreDefImpKYT(datastore, cache);
}
PXDOClassDefImpKYT* PDefWorkerFactoryKYT::makeXDOClasses(tqDatastore* datastore, PDatastoreDefCacheKYT* cache,
                                                         PDatastoreDefImpKYT* datastoreDefs) {
    return new PXDOClassDefImpKYT(datastore, cache, datastoreDefs);
}

PDefWorkerFactoryKYT& PDefWorkerFactoryKYT::standard() {
    static PDefWorkerFactoryKYT factory;
    return factory;
}

std::shared_ptr<PDefWorkerFactoryKYT> PDefWorkerFactoryKYT::current() {
    std::lock_guard<std::mutex> lock(installed);
    if (scoped()) return scoped();
    return std::shared_ptr<PDefWorkerFactoryKYT>(std::shared_ptr<PDefWorkerFactoryKYT>(), &standard());
}

PDefWorkerFactoryKYT::Scope::Scope(std::shared_ptr<PDefWorkerFactoryKYT> factory) {
    std::lock_guard<std::mutex> lock(installed);
    _previous = scoped();
    scoped() = std::move(factory);
}

PDefWorkerFactoryKYT::Scope::~Scope() {
    std::lock_guard<std::mutex> lock(installed);
    scoped() = std::move(_previous);
}
