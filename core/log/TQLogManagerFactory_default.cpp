#include "TQLogManagerFactory_default.h"

#include "PLogHashTable.h"
#include "PLogStatics.h"
#include "PMutexWrapper.h"
#include "TQLogManager_default.h"

namespace {

constexpr unsigned long NAMED_BUCKETS = 100;

// Managers are made here as their exact type and deleted here as that type;
// the log interface has no virtual destructor on purpose.
void _deleteManager(void* manager) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdelete-non-virtual-dtor"
    delete static_cast<TQLogManager_default*>(manager);
#pragma GCC diagnostic pop
}

}  // namespace

TQLogManagerFactory_default::TQLogManagerFactory_default()
    : _defaultManager(nullptr), _namedManagers(new PLogHashTable(NAMED_BUCKETS, &_deleteManager)) {}

TQLogManagerFactory_default::~TQLogManagerFactory_default() {
    _deleteManager(_defaultManager);
    delete _namedManagers;
}

tqLog* TQLogManagerFactory_default::makeLogManager() {
    PMutexWrapper guard(&plog::_accessorMutex(), 1);
    if (!_defaultManager) _defaultManager = new TQLogManager_default();
    return _defaultManager;
}

tqLog* TQLogManagerFactory_default::makeLogManager(const char* name) {
    if (!name) name = "";
    // Look-up and store under one lock, so that a name never gets two
    // managers.
    PMutexWrapper guard(&plog::_accessorMutex(), 1);
    if (void* found = _namedManagers->get(name)) return static_cast<TQLogManager_default*>(found);
    TQLogManager_default* made = new TQLogManager_default(name);
    _namedManagers->put(name, made);
    return made;
}
