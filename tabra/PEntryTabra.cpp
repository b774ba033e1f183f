// The plain entry points through which PDSFactory makes objects of this
// library by class name: "TQDatastoreTabra" only. The object is handed out
// as the tqDatastore it is; the caller deletes it through the virtual
// destructor. Exceptions of the constructor pass through to the caller.
#include <cstring>

#include "TQDatastoreTabra.h"

#define VLO_TABRA_ENTRY extern "C" __attribute__((visibility("default")))

namespace {
bool isDatastore(const char* className) { return className && std::strcmp(className, "TQDatastoreTabra") == 0; }
}  // namespace

VLO_TABRA_ENTRY void* createObject(const char* className) {
    if (!isDatastore(className)) return nullptr;
    return static_cast<tqDatastore*>(new TQDatastoreTabra());
}

VLO_TABRA_ENTRY void* createObjectWithConfig(const char* className, const char* configString) {
    if (!isDatastore(className)) return nullptr;
    return static_cast<tqDatastore*>(new TQDatastoreTabra(configString));
}
