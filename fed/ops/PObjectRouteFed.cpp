#include "PObjectRouteFed.h"

#include <string>

#include "PThrow.h"
#include "TQException.h"
#include "TQPid.h"

namespace {
// The checks are the datastore's object operations': their refusals are
// located in its source.
const char* const SOURCE = "fed/TQDatastoreFed.cpp";
}  // namespace

PObjectRouteFed PObjectRouteFed::read(const TQPid* pid, bool serverOnly, const char* method) {
    PObjectRouteFed route;
    TQString objectType;
    if (pid != nullptr) {
        route.datastoreType = pid->getDatastoreType();
        route.server = pid->getDatastoreName();
        objectType = pid->getObjectType();
    }
    if (route.server.length() == 0) throwUsageError(474, method, SOURCE, __LINE__, "");
    if (objectType.length() == 0) throwUsageError(389, method, SOURCE, __LINE__, "");
    if (serverOnly) return route;
    const std::string text(static_cast<const char*>(objectType), objectType.length());
    const size_t first = text.find(';');
    const size_t second = first == std::string::npos ? first : text.find(';', first + 1);
    if (second == std::string::npos) throwUsageError(400, method, SOURCE, __LINE__, objectType);
    const std::string server = text.substr(first + 1, second - first - 1);
    // Exact: a server part in another letter case names another server.
    if (server != std::string(static_cast<const char*>(route.server), route.server.length()))
        throwUsageError(388, method, SOURCE, __LINE__, "");
    route.entity = TQString(text.data(), static_cast<unsigned long>(first));
    route.native = TQString(text.data() + second + 1, static_cast<unsigned long>(text.size() - second - 1));
    return route;
}
