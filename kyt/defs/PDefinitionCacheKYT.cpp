/*
 * Holds the process-wide cache factory in an atomic; make() loads it once, so the pointer tested
 * is the one called even if install() runs meanwhile.
 */
#include "PDefinitionCacheKYT.h"

#include <atomic>

#include "PThrow.h"

namespace {
std::atomic<PDefinitionCacheKYT::Factory> installed{nullptr};
}  // namespace

PDefinitionCacheKYT::~PDefinitionCacheKYT() = default;

PDefinitionCacheKYT* PDefinitionCacheKYT::make(tqDatastore* datastore) {
    Factory factory = installed.load();
    if (factory == nullptr) throwUsageError(341, "PDefinitionCacheKYT::make");
    return factory(datastore);
}

void PDefinitionCacheKYT::install(Factory factory) { installed.store(factory); }
