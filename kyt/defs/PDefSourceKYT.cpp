/*
 * Keeps one factory for the whole process behind a mutex and makes sources from it, while the
 * optional reads refuse with 341 unless a source overrides them.
 */
#include "PDefSourceKYT.h"

#include <mutex>

#include "PThrow.h"

namespace {
std::mutex& factoryMutex() {
    static std::mutex mutex;
    return mutex;
}
// Built on first use, so a factory can be installed during another file's static initialisation.
// Hold factoryMutex() around each access.
PDefSourceKYT::Factory& factorySlot() {
    static PDefSourceKYT::Factory factory;
    return factory;
}
}  // namespace

PDefSourceKYT::~PDefSourceKYT() = default;

TQResourceMgrDefKYT* PDefSourceKYT::readResourceMgr(short) {
    throwUsageError(341, "PDefSourceKYT::readResourceMgr");
}
short PDefSourceKYT::readResourceMgrCode(const char*) {
    throwUsageError(341, "PDefSourceKYT::readResourceMgrCode");
}
TQSMSCollectionDefKYT* PDefSourceKYT::readSMSCollection(short, short) {
    throwUsageError(341, "PDefSourceKYT::readSMSCollection");
}
TQSMSCollectionDefKYT* PDefSourceKYT::readSMSCollection(const char*, short) {
    throwUsageError(341, "PDefSourceKYT::readSMSCollection");
}
TQMimeTypeDefKYT* PDefSourceKYT::readMimeType(long) {
    throwUsageError(341, "PDefSourceKYT::readMimeType");
}
TQMimeTypeDefKYT* PDefSourceKYT::readMimeType(const char*) {
    throwUsageError(341, "PDefSourceKYT::readMimeType");
}

PDefSourceKYT* PDefSourceKYT::make(tqDatastore* datastore) {
    // Copied under the lock and called after it is released: the mutex is not recursive, so a
    // factory that itself called make() or install() under it would deadlock.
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
