#include "PDefSourceKYT.h"

#include <mutex>

namespace {
std::mutex& factoryMutex() {
    static std::mutex mutex;
    return mutex;
}
PDefSourceKYT::Factory& factorySlot() {
    static PDefSourceKYT::Factory factory;
    return factory;
}
}  // namespace

PDefSourceKYT::~PDefSourceKYT() = default;

PDefSourceKYT* PDefSourceKYT::make(tqDatastore* datastore) {
    Factory factory;
    {
        std::lock_guard<std::mutex> lock(factoryMutex());
        factory = factorySlot();
    }
    return factory ? factory(datastore) : nullptr;
}

void PDefSourceKYT::install(Factory factory) {
    std::lock_guard<std::mutex> lock(factoryMutex());
    factorySlot() = std::move(factory);
}
