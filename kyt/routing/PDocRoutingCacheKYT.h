#pragma once
// The routing-definition manager's five caches: processes, work nodes and
// work lists as the DDOs of their definition items, workflow actions and
// action lists as value objects, and the holder that keeps them with the
// manager's level, cache policy and logger. No cache takes a lock: a
// manager is used by one thread at a time.
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>

#include "PLogHolderKYT.h"
#include "PRoutingTableKYT.h"
#include "TQString.h"
#include "vloexport.h"

class PLogManagerKYT;
class TQDDO;
class TQDocRoutingServiceMgmtKYT;
class TQWorkFlowActionKYT;
class TQWorkFlowActionListKYT;
class tqCollection;
class tqDatastore;

// The collection name that marks DDOs as a cache's own: a receiver empties
// such a collection before it deletes it.
constexpr const char* DDO_CACHE_NAME = "PTQDDOCache";

class VLO_EXPORT PTQDDOCache {
public:
    PTQDDOCache(int buckets, TQDocRoutingServiceMgmtKYT* manager, long defaultTypes, long allTypes,
                const char* nameAttr, const char* typeAttr);
    // Frees every DDO it holds, whatever the caching option says.
    ~PTQDDOCache();
    PTQDDOCache(const PTQDDOCache&) = delete;
    PTQDDOCache& operator=(const PTQDDOCache&) = delete;

    // 1 takes `ddo` over (replacing the DDO of the same pid string); 2 frees
    // the cached DDO of `ddo`'s pid string (`ddo` may be that DDO).
    void adjustCache(TQDDO* ddo, int op);
    // Each element as above, then marks (1) or clears (2) `types` as held
    // completely, and names the collection "PTQDDOCache". Nothing while
    // caching is off.
    void adjustCache(tqCollection* ddos, int op, long types);
    tqCollection* returnCache(long types);
    void flushCache(long types);
    void flushCache();
    TQDDO* getByName(const char* name);
    TQDDO* getByItemId(const char* itemId);

    // What a read made of a held DDO, kept beside it for the next read of
    // it: a process read builds a node for each end of each step. A held
    // DDO is never changed in place (its pid and name are its keys); it is
    // replaced or dropped, and what was kept goes with it.
    struct Kept {
        virtual ~Kept() = default;
    };
    // Null when nothing is kept or the cache does not hold the DDO.
    Kept* keptOf(TQDDO* ddo) const;
    // Takes `kept` over, beside the DDO, when the cache holds the DDO;
    // otherwise `kept` stays the caller's.
    void keep(TQDDO* ddo, std::unique_ptr<Kept>& kept);
    bool isCached(long types);
    bool isCached();
    long getCacheState();

private:
    bool _selected(TQDDO* ddo, long types);
    void _dropIndexesOf(TQDDO* ddo);

    routing::PRoutingTableKYT<TQDDO> _byPid;
    long _buckets;
    long _defaultTypes;
    long _allTypes;
    long _cacheState;
    TQString _typeAttr;
    TQString _nameAttr;
    TQDocRoutingServiceMgmtKYT* _manager;
    std::unique_ptr<routing::PRoutingTableKYT<TQDDO>> _byItemId;
    std::unique_ptr<routing::PRoutingTableKYT<TQDDO>> _byName;
    // What each cached DDO is filed under in the indexes, and what a read
    // kept of it.
    struct Filed {
        std::string itemId;
        std::string name;
        std::unique_ptr<Kept> kept;
    };
    std::unordered_map<TQDDO*, Filed> _filed;
};

// Workflow actions (T = TQWorkFlowActionKYT) or action lists (T =
// TQWorkFlowActionListKYT) by name; what it hands out is a clone.
template <class T>
class VLO_EXPORT PWorkFlowObjectCache {
public:
    PWorkFlowObjectCache(int buckets, TQDocRoutingServiceMgmtKYT* manager);
    ~PWorkFlowObjectCache();
    PWorkFlowObjectCache(const PWorkFlowObjectCache&) = delete;
    PWorkFlowObjectCache& operator=(const PWorkFlowObjectCache&) = delete;

    void add(T* object, const char* name);
    void remove(const char* name);
    T* get(const char* name);
    long getCode(const char* name);
    bool isComplete();
    void setComplete(bool complete);
    void adjustCache(tqCollection* objects);
    tqCollection* cloneCache();
    void flushCache();

protected:
    T* _clone(T* object);

    routing::PRoutingTableKYT<T> _table;
    TQDocRoutingServiceMgmtKYT* _manager;
    long _buckets;
    bool _complete;
};

class VLO_EXPORT PWorkFlowActionCache : public PWorkFlowObjectCache<TQWorkFlowActionKYT> {
public:
    using PWorkFlowObjectCache::PWorkFlowObjectCache;
};

class VLO_EXPORT PWorkFlowActionListCache : public PWorkFlowObjectCache<TQWorkFlowActionListKYT> {
public:
    using PWorkFlowObjectCache::PWorkFlowObjectCache;
    using PWorkFlowObjectCache::get;
    // A clone of the first cached list, in table order, of that code.
    TQWorkFlowActionListKYT* get(long actionListCode);
};

// What the management reads through these caches: one action or one action
// list by name, or every action or every action list.
enum PWorkFlowObjectsKYT : long {
    kActionByName = 16,
    kAllActions = 19,
    kActionListByName = 21,
    kAllActionLists = 24,
};

struct VLO_EXPORT PDocRoutingCacheHandleKYT {
    PDocRoutingCacheHandleKYT(TQDocRoutingServiceMgmtKYT* manager, tqDatastore* datastore);
    ~PDocRoutingCacheHandleKYT();
    PDocRoutingCacheHandleKYT(const PDocRoutingCacheHandleKYT&) = delete;
    PDocRoutingCacheHandleKYT& operator=(const PDocRoutingCacheHandleKYT&) = delete;

    long lsLevel = 1;
    long cachePolicy = 1;
    PTQDDOCache* processCache = nullptr;
    PTQDDOCache* workNodeCache = nullptr;
    PTQDDOCache* workListCache = nullptr;
    PWorkFlowActionListCache* actionListCache = nullptr;
    PWorkFlowActionCache* actionCache = nullptr;
    PLogHolderKYT logger;

private:
    void _free();
};
