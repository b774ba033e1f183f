// The relational connector's factory plug-in, opened by the federated
// connector for member servers of type TABRA: "TQDatastoreTABRA" objects
// are TQDatastoreTabra. Names compare exactly; anything else, null
// included, gives null.
#include <cstring>

#include "TQDatastoreTabra.h"

#define VLO_FACTORY_ENTRY extern "C" __attribute__((visibility("default")))

namespace {
bool isMember(const char* className) { return className != nullptr && std::strcmp(className, "TQDatastoreTABRA") == 0; }
}  // namespace

VLO_FACTORY_ENTRY void* createObject(const char* className) {
    return isMember(className) ? static_cast<tqDatastore*>(new TQDatastoreTabra()) : nullptr;
}

VLO_FACTORY_ENTRY void* createObjectWithConfig(const char* className, const char* configString) {
    return isMember(className) ? static_cast<tqDatastore*>(new TQDatastoreTabra(configString)) : nullptr;
}
