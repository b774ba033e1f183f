#pragma once
#include "TQString.h"
#include "vloexport.h"

class PKeyStringCollection;
class tqService;

// The registry of the services of one datastore, keyed by service id in an
// ordered tree so that registering, unregistering and looking up stay
// logarithmic however many services there are. It never owns a service:
// whoever made one unregisters it and then deletes it. One thread at a time
// uses a registry, as its datastore.
//
// The order of the virtual operations is part of the interface.
class VLO_EXPORT tqServiceMgr {
public:
    tqServiceMgr();
    virtual ~tqServiceMgr();

    // Files the service under its id as it is now and returns the id; an id
    // already filed raises 541, a null service 303.
    virtual TQString registerService(tqService* service);
    // An id that is not filed raises 542.
    virtual void unregisterService(const char* serviceId);
    virtual tqService* getService(const char* serviceId);
    // The id lists are new arrays (delete[]) in ascending id order; with
    // nothing to list `count` is 0 and the result null.
    virtual TQString* listServiceIds(long& count);
    virtual TQString* listServiceIdsByCategory(const char* category, long& count);
    virtual TQString* listServiceIdsByType(const char* type, long& count);
    virtual TQString* listServiceIdsByServer(const char* name, long& count);

private:
    tqServiceMgr(const tqServiceMgr&) = delete;
    tqServiceMgr& operator=(const tqServiceMgr&) = delete;

    // Which of the service's current answers a filtered listing compares.
    enum _Field { _CATEGORY, _TYPE, _NAME };
    TQString* _listIdsWhere(_Field field, const char* value, long& count);

    PKeyStringCollection* _registry;
};
