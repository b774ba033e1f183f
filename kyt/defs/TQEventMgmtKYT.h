#pragma once
// The event administration of a main-connector datastore: event types are
// defined, changed and deleted on the library server and, while definition
// caching (option 71) is on, kept in a cache of this object's own copies.
// Made and owned by the administration facade, which deletes it as this
// class. Not for two threads at once.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "TQString.h"
#include "vloexport.h"

class TQDatastoreDefKYT;
class TQEventTypeDefKYT;
class tqCollection;
class tqDatastore;

class VLO_EXPORT TQEventMgmtKYT {
public:
    explicit TQEventMgmtKYT(tqDatastore* ds);
    ~TQEventMgmtKYT();

    tqDatastore* getDatastore();

    TQEventTypeDefKYT* createEventType();
    // Server first, then the cache; a failure is TQUsageError 3986, 3987 or
    // 3988 carrying the number and text of what failed.
    void add(TQEventTypeDefKYT* eventType);
    void del(TQEventTypeDefKYT* eventType);
    void update(TQEventTypeDefKYT* eventType);

    // The cache alone.
    void addEventType(TQEventTypeDefKYT* eventType);
    void removeEventType(TQEventTypeDefKYT* eventType);
    void updateEventType(TQEventTypeDefKYT* eventType);

    // Copies from the cache, never the server: 3918 with caching off, 3923
    // when not cached.
    TQEventTypeDefKYT* getEventType(const char* name);
    TQEventTypeDefKYT* getEventType(long code);
    // From the cache, else the server; null when none.
    TQEventTypeDefKYT* retrieveEventType(const char* name);
    TQEventTypeDefKYT* retrieveEventType(long code);
    tqCollection* listEventTypes();
    TQString* listEventTypeNames(long& count);
    long getEventTypeIDByName(const char* name);
    TQString getEventTypeNameByID(long code);
    void clearCache();
    // Option 71 read afresh: 1 cached, 0 not; anything else TQUsageError 313.
    int isCached();

private:
    TQEventMgmtKYT(const TQEventMgmtKYT&) = delete;
    TQEventMgmtKYT& operator=(const TQEventMgmtKYT&) = delete;

    struct Cache {
        std::vector<TQEventTypeDefKYT*> list;   // owned
        std::map<std::string, TQEventTypeDefKYT*> byName;
        std::map<long, TQEventTypeDefKYT*> byCode;
    };

    TQDatastoreDefKYT* _definition(const char* function);
    void _initCache();
    // Takes the object: kept, or deleted when its name is cached already.
    void _addToCache(TQEventTypeDefKYT* eventType);
    void _loadCache();
    void _erase(size_t index);
    TQEventTypeDefKYT* _cached(const TQString& name);
    TQEventTypeDefKYT* _cached(long code);

    tqDatastore* _ds;
    std::unique_ptr<Cache> _cache;
    int _loaded;
};
