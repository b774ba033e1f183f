#include "PDefSourceKYT.h"

#include <mutex>

#include "PThrow.h"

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

TQResourceMgrDefKYT* PDefSourceKYT::readResourceMgr(short) {
    throwUsageError(341, "PDefSourceKYT::readResourceMgr", __FILE__, __LINE__);
}
short PDefSourceKYT::readResourceMgrCode(const char*) {
    throwUsageError(341, "PDefSourceKYT::readResourceMgrCode", __FILE__, __LINE__);
}
TQSMSCollectionDefKYT* PDefSourceKYT::readSMSCollection(short, short) {
    throwUsageError(341, "PDefSourceKYT::readSMSCollection", __FILE__, __LINE__);
}
TQSMSCollectionDefKYT* PDefSourceKYT::readSMSCollection(const char*, short) {
    throwUsageError(341, "PDefSourceKYT::readSMSCollection", __FILE__, __LINE__);
}
TQMimeTypeDefKYT* PDefSourceKYT::readMimeType(long) {
    throwUsageError(341, "PDefSourceKYT::readMimeType", __FILE__, __LINE__);
}
TQMimeTypeDefKYT* PDefSourceKYT::readMimeType(const char*) {
    throwUsageError(341, "PDefSourceKYT::readMimeType", __FILE__, __LINE__);
}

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
