// The federated connector's factory plug-in: a federated datastore by class
// name. Names compare exactly; anything else, null included, gives null.
#include <cstring>

#include "TQDatastoreFed.h"

#define VLO_FACTORY_ENTRY extern "C" __attribute__((visibility("default")))

namespace {
bool isFed(const char* className) { return className != nullptr && std::strcmp(className, "TQDatastoreFed") == 0; }
}  // namespace

VLO_FACTORY_ENTRY void* createObject(const char* className) {
    return isFed(className) ? static_cast<tqDatastore*>(new TQDatastoreFed()) : nullptr;
}

VLO_FACTORY_ENTRY void* createObjectWithConfig(const char* className, const char* configuration) {
    return isFed(className) ? static_cast<tqDatastore*>(new TQDatastoreFed(configuration)) : nullptr;
}
