#pragma once
// Holder of the federated datastore's member state: the member datastores
// it made (by member key), the factory plug-ins by server type, the
// catalogued servers and the user's member accounts as last read, the
// accounts that member-connection requests recorded, and the excluded
// servers by key. One mutex guards all of it: query workers take and
// return members while the application thread asks for them.
//
// `_requestedUserMaps` frees nothing: the owning federated datastore frees
// the mappings, their pairs and the vector.
#include <atomic>
#include <map>
#include <memory>
#include <thread>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "TQString.h"

class PDSFactory;
class PParseSeparatedString;
struct PThrowSite;
class PVector;
class TQSequentialCollection;
class TQUserMapDataFed;
class tqDatastore;
class tqExtension;
class tqSchemaMapping;
class tqServerDef;

// The three parts of a schema mapping name "entity;server;native", split at
// the first ";" and the next; a name without both is TQException 467
// naming it, at `site`.
struct PMappingPartsFed {
    TQString entity, server, native;
};
PMappingPartsFed fedSplitMappingName(const TQString& name, const PThrowSite& site);

// The value of `key` in a parsed ';'-separated settings string (the
// configuration and connect strings), into `into`; false without the key.
bool fedSettingValue(PParseSeparatedString& items, const char* key, TQString& into);

// Whether the federated library server of `datastoreName` accepts the
// logon of `userId` with `password` on a connection of its own (false for
// a refused logon; any other failure reaches the caller). The datastore's
// face installs it as the library loads; the user management asks it.
using PLogonCheckFed = bool (*)(const char* datastoreName, const char* userId, const char* password);
void fedSetLogonCheck(PLogonCheckFed check);
bool fedAcceptsLogon(const char* datastoreName, const char* userId, const char* password);

class PDatastoreFed_Extra {
public:
    // The state of `datastore` registered for the definitions and the
    // administration below the datastore's face, which reach it so and
    // never call the face itself.
    explicit PDatastoreFed_Extra(const tqDatastore* datastore);
    virtual ~PDatastoreFed_Extra();

    // The state of a federated datastore; null for any other datastore.
    static PDatastoreFed_Extra* of(const tqDatastore* datastore);

    // The face's catalogue-cache option and its flag of a running query,
    // read in place: 1 while the option is 1 and a query is executing.
    const int* cacheEnabled = nullptr;
    const int* queryActive = nullptr;
    int isQueryCacheActive() const { return *cacheEnabled == 1 && *queryActive == 1 ? 1 : 0; }
    // Drops the member accounts as last read, under the members' mutex.
    void clearUserMapCache();

    // Disconnects and deletes the members; frees factories, server list and
    // accounts. Nothing leaves it.
    void releaseMembers();
    void clearServerList();
    void clearUserMaps();
    void clearMappings();

    PVector* _requestedUserMaps;

    std::recursive_mutex _membersMutex;
    std::vector<std::pair<std::string, tqDatastore*>> _memberPool;
    // Members a query holds, filed under its cursor id until the cursor
    // leaves the registry.
    std::vector<std::pair<std::string, std::vector<std::pair<std::string, tqDatastore*>>>> _cursorDatastores;
    std::vector<std::pair<std::string, PDSFactory*>> _factories;
    std::vector<tqServerDef*> _serverList;
    bool _serverListLoaded = false;
    std::vector<TQUserMapDataFed*> _userMaps;
    bool _userMapsLoaded = false;
    std::vector<TQUserMapDataFed*> _requestedMaps;
    std::map<std::string, std::vector<std::string>> _excludedServers;
    // The datastore's own registries: schema mappings in registration
    // order and extensions by name, both owned.
    std::vector<std::pair<std::string, tqSchemaMapping*>> _mappings;
    std::map<std::string, tqExtension*> _extensions;

    // The group collections of the collection operations, kept emptied with
    // their room between calls: a large group freed at the end of every call
    // goes back to the system and comes back page by page in the next one.
    // A group comes back only as it was made (no owner, name, associated
    // attribute or sort function) and not too large.
    std::unique_ptr<TQSequentialCollection> takeGroup();
    void giveGroup(std::unique_ptr<TQSequentialCollection> group) noexcept;
    std::mutex _groupsMutex;
    std::vector<std::unique_ptr<TQSequentialCollection>> _spareGroups;
    std::vector<unsigned long> _spareSizes;  // the elements each held
    unsigned long _spareElements = 0;
    // The callback workers' threads, each with the flag it sets as the last
    // thing it does; joined at disconnect, or when a later one starts.
    struct CallbackWorker {
        std::thread thread;
        std::shared_ptr<std::atomic<int>> ended;
    };
    std::vector<CallbackWorker> _callbackWorkers;

private:
    const tqDatastore* _datastore;
};
