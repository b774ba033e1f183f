// A connector factory for relational member servers of type TABRA, so that
// the federated tests federate real relational datastores: the plug-in
// "vlotabrafac8171d" makes "TQDatastoreTABRA" objects, which are
// TQDatastoreTabra.
#include <cstring>

#include "TQDatastoreTabra.h"

#define VLO_TEST_ENTRY extern "C" __attribute__((visibility("default")))

namespace {
bool isMember(const char* className) { return className != nullptr && std::strcmp(className, "TQDatastoreTABRA") == 0; }
}  // namespace

VLO_TEST_ENTRY void* createObject(const char* className) {
    return isMember(className) ? static_cast<tqDatastore*>(new TQDatastoreTabra()) : nullptr;
}

VLO_TEST_ENTRY void* createObjectWithConfig(const char* className, const char* configString) {
    return isMember(className) ? static_cast<tqDatastore*>(new TQDatastoreTabra(configString)) : nullptr;
}
