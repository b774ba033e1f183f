// The main connector's factory plug-in: datastores and content objects by
// class name. Names compare exactly; anything else, null included, gives
// null, and nothing is thrown here (a constructor's own failure passes on).
#include <cstring>

#include "TQDatastoreKYT.h"
#include "TQImageKYT.h"
#include "TQLobKYT.h"
#include "TQStreamKYT.h"
#include "TQTextKYT.h"
#include "TQVideoStreamKYT.h"

#define VLO_FACTORY_ENTRY extern "C" __attribute__((visibility("default")))

namespace {
bool is(const char* className, const char* name) { return className != nullptr && std::strcmp(className, name) == 0; }
}  // namespace

VLO_FACTORY_ENTRY void* createObject(const char* className) {
    if (is(className, "TQDatastoreKYT")) return static_cast<tqDatastore*>(new TQDatastoreKYT());
    // A content object made here belongs to no datastore yet: createDDO
    // binds it. Each is handed over as the content-object base that
    // createDDO converts the result back to.
    if (is(className, "TQLobKYT")) return new TQLobKYT(nullptr, "");
    if (is(className, "TQTextKYT")) return static_cast<TQLobKYT*>(new TQTextKYT());
    if (is(className, "TQImageKYT")) return static_cast<TQLobKYT*>(new TQImageKYT());
    if (is(className, "TQStreamKYT")) return static_cast<TQLobKYT*>(new TQStreamKYT());
    if (is(className, "TQVideoStreamKYT")) return static_cast<TQLobKYT*>(new TQVideoStreamKYT());
    return nullptr;
}

VLO_FACTORY_ENTRY void* createObjectWithConfig(const char* className, const char* configuration) {
    if (is(className, "TQDatastoreKYT")) return static_cast<tqDatastore*>(new TQDatastoreKYT(configuration));
    return nullptr;
}
