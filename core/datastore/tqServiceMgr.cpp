/*
 * Files borrowed service pointers in a registry under the id each had at registration, and finds
 * or lists them again by cursor. Lookup and removal go by that filed id, whereas the filtered
 * listings ask each service for its present category, type or name. A service must therefore stay
 * alive until it is unregistered.
 */
#include "tqServiceMgr.h"

#include <vector>

#include "PKeyCollection.h"
#include "PThrow.h"
#include "tqService.h"

namespace {

// The id lists hand the caller a new array; none when there is nothing.
TQString* _newIdArray(const std::vector<TQString>& ids, long& count) {
    // Set before the empty case returns, so the caller can rely on the count whenever the result
    // is null.
    count = static_cast<long>(ids.size());
    if (ids.empty()) return nullptr;
    TQString* array = new TQString[ids.size()];
    for (size_t i = 0; i < ids.size(); ++i) array[i] = ids[i];
    return array;
}

}  // namespace

tqServiceMgr::tqServiceMgr() : _registry(new PKeyStringCollection(0, 1)) {}

tqServiceMgr::~tqServiceMgr() { delete _registry; }

TQString tqServiceMgr::registerService(tqService* service) {
    if (service == nullptr) throwUsageError(303, "tqServiceMgr::registerService", "");
    // Asked once, so the id that is checked, filed and returned is the same. The caller should
    // keep it: after a rename serviceId() gives another text that is not filed.
    TQString id = service->serviceId();
    PKeyStringCollection::Cursor cursor(*_registry);
    if (_registry->locateElementWithKey(id, cursor))
        throwUsageError(541, "tqServiceMgr::registerService", id);
    _registry->add(service, id);
    return id;
}

// Takes the id returned at registration. Only the entry is removed; the service itself is not
// deleted.
void tqServiceMgr::unregisterService(const char* serviceId) {
    TQString id(serviceId);
    PKeyStringCollection::Cursor cursor(*_registry);
    // A successful search also places the cursor on the entry, which removeAt then uses.
    if (!_registry->locateElementWithKey(id, cursor))
        throwUsageError(542, "tqServiceMgr::unregisterService", id);
    _registry->removeAt(cursor);
}

tqService* tqServiceMgr::getService(const char* serviceId) {
    TQString id(serviceId);
    PKeyStringCollection::Cursor cursor(*_registry);
    if (!_registry->locateElementWithKey(id, cursor))
        throwUsageError(542, "tqServiceMgr::getService", id);
    return static_cast<tqService*>(_registry->elementAt(cursor));
}

TQString* tqServiceMgr::listServiceIds(long& count) {
    std::vector<TQString> ids;
    ids.reserve(static_cast<size_t>(_registry->numberOfElements()));
    PKeyStringCollection::Cursor cursor(*_registry);
    // On an empty registry setToFirst gives 0 and the loop is skipped. Only keys are read here, no
    // service is called.
    for (int more = cursor.setToFirst(); more; more = cursor.setToNext())
        ids.push_back(_registry->keyAt(cursor));
    return _newIdArray(ids, count);
}

TQString* tqServiceMgr::listServiceIdsByCategory(const char* category, long& count) {
    return _listIdsWhere(_CATEGORY, category, count);
}

TQString* tqServiceMgr::listServiceIdsByType(const char* type, long& count) {
    return _listIdsWhere(_TYPE, type, count);
}

TQString* tqServiceMgr::listServiceIdsByServer(const char* name, long& count) {
    return _listIdsWhere(_NAME, name, count);
}

// Visits every entry, since the registry is ordered by id and not by these fields. The match is on
// the whole text. A service filed as "C:T:old" and renamed to "new" is found by name "new" and
// reported as "C:T:old", the id getService needs.
TQString* tqServiceMgr::_listIdsWhere(_Field field, const char* value, long& count) {
    TQString wanted(value);
    std::vector<TQString> ids;
    PKeyStringCollection::Cursor cursor(*_registry);
    for (int more = cursor.setToFirst(); more; more = cursor.setToNext()) {
        const tqService* service = static_cast<const tqService*>(_registry->elementAt(cursor));
        // The current answer counts, not the one at registration: a renamed
        // service is still filed under its old id but listed by its new name.
        TQString answer = field == _CATEGORY ? service->serviceCategory()
                          : field == _TYPE   ? service->serviceType()
                                             : service->serviceName();
        if (answer == wanted) ids.push_back(_registry->keyAt(cursor));
    }
    return _newIdArray(ids, count);
}
