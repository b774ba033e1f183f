#include "PObjectRouteFed.h"

#include <cstring>
#include <typeinfo>

#include "PThrow.h"
#include "TQException.h"
#include "TQPid.h"

namespace {
// The checks are the datastore's object operations': their refusals are
// located in its source.
const char* const SOURCE = "fed/TQDatastoreFed.cpp";
}  // namespace

// Each text made in place: an assignment would copy it once more.
PObjectRouteFed::Copies::Copies(const TQPid& pid)
    : datastoreType(pid.getDatastoreType()), server(pid.getDatastoreName()), objectType(pid.getObjectType()) {}

PObjectRouteFed::PObjectRouteFed(const TQPid* pid, bool held)
    : _storeTypeHeld(held ? &pid->_datastoreType : nullptr),
      _serverHeld(held ? &pid->_datastoreName : nullptr),
      _typeHeld(held ? &pid->_objectType : nullptr) {
    if (held) return;
    if (pid != nullptr)
        _copies.emplace(*pid);
    else
        _copies.emplace();
}

PObjectRouteFed PObjectRouteFed::_read(const TQPid* pid, bool serverOnly, const char* method, const char** first,
                                       const char** second) {
    PObjectRouteFed route(pid, pid != nullptr && typeid(*pid) == typeid(TQPid));
    const TQString& server = route.serverName();
    if (server.length() == 0) throwUsageError(474, {SOURCE, method, __LINE__}, "");
    const TQString& objectType = route.type();
    if (objectType.length() == 0) throwUsageError(389, {SOURCE, method, __LINE__}, "");
    if (serverOnly) return route;
    unsigned long firstAt = 0;
    unsigned long secondAt = 0;
    route.checkObjectType(method, &firstAt, &secondAt);
    *first = route.type().GetString() + firstAt;
    *second = route.type().GetString() + secondAt;
    return route;
}

bool PObjectRouteFed::readInPlace(const TQPid* pid, InPlace& texts) {
    if (pid == nullptr || typeid(*pid) != typeid(TQPid)) return false;
    if (pid->_datastoreName.length() == 0 || pid->_objectType.length() == 0) return false;
    texts.storeType = &pid->_datastoreType;
    texts.server = &pid->_datastoreName;
    texts.type = &pid->_objectType;
    return true;
}

void PObjectRouteFed::checkObjectType(const char* method, unsigned long* first, unsigned long* second) const {
    const TQString& objectType = type();
    // The whole counted text is searched and compared, bytes after a NUL
    // included.
    const char* text = objectType.GetString();
    const unsigned long length = objectType.length();
    const char* firstAt = static_cast<const char*>(std::memchr(text, ';', length));
    const char* secondAt =
        firstAt == nullptr ? nullptr
                           : static_cast<const char*>(std::memchr(firstAt + 1, ';', length - (firstAt + 1 - text)));
    if (secondAt == nullptr) throwUsageError(400, {SOURCE, method, __LINE__}, objectType);
    *first = static_cast<unsigned long>(firstAt - text);
    *second = static_cast<unsigned long>(secondAt - text);
    checkServerPart(*first, *second, method);
}

void PObjectRouteFed::checkServerPart(unsigned long first, unsigned long second, const char* method) const {
    const TQString& server = serverName();
    // Exact: a server part in another letter case names another server.
    if (!serverPartIs(type(), first, second, server)) throwUsageError(388, {SOURCE, method, __LINE__}, "");
}

void PObjectRouteFed::_split(const char* first, const char* second) {
    const TQString& objectType = type();
    const char* text = objectType.GetString();
    entity.SetString(text, static_cast<unsigned long>(first - text));
    native.SetString(second + 1, static_cast<unsigned long>(text + objectType.length() - second - 1));
}

PObjectRouteFed PObjectRouteFed::read(const TQPid* pid, bool serverOnly, const char* method) {
    const char* first = nullptr;
    const char* second = nullptr;
    PObjectRouteFed route = _read(pid, serverOnly, method, &first, &second);
    if (!serverOnly) route._split(first, second);
    return route;
}

void PObjectRouteFed::splitNames() {
    const TQString& objectType = type();
    const char* text = objectType.GetString();
    const unsigned long length = objectType.length();
    const char* first = static_cast<const char*>(std::memchr(text, ';', length));
    _split(first, static_cast<const char*>(std::memchr(first + 1, ';', length - (first + 1 - text))));
}
