// The member datastores of a federated datastore: made by the factory
// plug-in of a member server's type, connected with the user's account on
// that server, their schema mappings registered, and kept for reuse.
#include "PMemberPoolFed.h"

#include <cctype>
#include <memory>
#include <mutex>

#include "PCacheFed.h"
#include "PClsEnv.h"
#include "PClsEnvFed.h"
#include "PDSFactory.h"
#include "PDatastoreFed_Extra.h"
#include "PDatastoreOption.h"
#include "PThrow.h"
#include "TQAny.h"
#include "TQDatastoreAdminFed.h"
#include "TQDatastoreDefFed.h"
#include "TQException.h"
#include "TQNVPair.h"
#include "TQSchemaMappingFed.h"
#include "TQServerMapDefFed.h"
#include "TQUserMapDataFed.h"
#include "TQUserMgmtFed.h"
#include "tqCollection.h"
#include "tqDatastore.h"
#include "tqDatastoreAdmin.h"
#include "tqDatastoreDef.h"
#include "tqIterator.h"
#include "tqLog.h"

namespace {

// Locations name the file these steps were first written in, as the
// datastore's own steps do.
const char* const SOURCE = "fed/TQDatastoreFed_members.cpp";

using CreateObjectFn = void* (*)(const char* className);
using CreateObjectWithConfigFn = void* (*)(const char* className, const char* configString);

std::string text(const TQString& s) { return static_cast<const char*>(const_cast<TQString&>(s)); }
std::string text(const char* s) { return s != nullptr ? s : ""; }

// A server type names a plug-in library: letters and digits only.
bool isPlainType(const std::string& type) {
    if (type.empty()) return false;
    for (unsigned char c : type)
        if (std::isalnum(c) == 0) return false;
    return true;
}

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

TQString addressOf(const void* object) { return TQString(static_cast<long>(reinterpret_cast<intptr_t>(object))); }

std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

void PMemberPoolFed::_trace(const char* text) {
    if (_settings.traceEnabled != 0) _settings.log->trace_entry_exit(TQString(text) + addressOf(&_datastore));
}

void PMemberPoolFed::_debug(const TQString& text) {
    if (_settings.debugEnabled != 0) _settings.log->debug(text + " " + addressOf(&_datastore));
}

std::string PMemberPoolFed::memberKey(const TQString& serverType, const TQString& serverName) {
    return text(serverType) + ":" + text(serverName);
}

// ---- servers and accounts

void PMemberPoolFed::_loadServerList() {
    auto* admin = static_cast<TQDatastoreAdminFed*>(_datastore.datastoreDef()->datastoreAdmin());
    long count = 0;
    std::unique_ptr<TQString[]> names(admin->listServerNames(count));
    _state.clearServerList();
    for (long i = 0; i < count; ++i) {
        TQServerMapDefFed* s = admin->getServer(names[i]);
        if (s != nullptr) _state._serverList.push_back(s);
    }
    _state._serverListLoaded = true;
}

tqServerDef* PMemberPoolFed::_findServer(const char* serverName) {
    const std::string name = text(serverName);
    for (auto it = _state._serverList.rbegin(); it != _state._serverList.rend(); ++it)
        if (text((*it)->getName()) == name) return *it;
    return nullptr;
}

TQString PMemberPoolFed::_serverValue(const char* serverName, TQString (*value)(tqServerDef&)) {
    if (serverName == nullptr || *serverName == '\0') return TQString();
    std::lock_guard<std::recursive_mutex> lock(_state._membersMutex);
    tqServerDef* s = _state._serverListLoaded ? _findServer(serverName) : nullptr;
    if (s == nullptr) {
        _loadServerList();
        s = _findServer(serverName);
    }
    return s == nullptr ? TQString() : value(*s);
}

TQString PMemberPoolFed::serverConnectString(const char* serverName) {
    return _serverValue(serverName, [](tqServerDef& s) { return static_cast<TQServerMapDefFed&>(s).getConnectString(); });
}

TQString PMemberPoolFed::serverType(const char* serverName) {
    return _serverValue(serverName, [](tqServerDef& s) { return static_cast<TQServerMapDefFed&>(s).getServerType(); });
}

TQUserMapDataFed* PMemberPoolFed::userMapForServer(const TQString& serverName) {
    const std::string name = text(serverName);
    if (name.empty()) return nullptr;
    std::lock_guard<std::recursive_mutex> lock(_state._membersMutex);
    auto find = [&]() -> TQUserMapDataFed* {
        for (auto it = _state._userMaps.rbegin(); it != _state._userMaps.rend(); ++it)
            if (text((*it)->getMapServerName()) == name) return *it;
        return nullptr;
    };
    TQUserMapDataFed* found = _state._userMapsLoaded ? find() : nullptr;
    if (found != nullptr) return found;
    auto* um = static_cast<TQUserMgmtFed*>(_datastore.datastoreDef()->datastoreAdmin()->userManagement());
    _state.clearUserMaps();
    std::unique_ptr<tqCollection> maps(um->listMapUsers());
    std::unique_ptr<tqIterator> it(maps->createIterator());
    while (it->more() != 0) _state._userMaps.push_back(static_cast<TQUserMapDataFed*>(it->next()->value()));
    _state._userMapsLoaded = true;
    return find();
}

TQUserMapDataFed* PMemberPoolFed::requestedUserMap(const TQString& serverName) {
    std::lock_guard<std::recursive_mutex> lock(_state._membersMutex);
    const std::string name = text(serverName);
    for (auto it = _state._requestedMaps.rbegin(); it != _state._requestedMaps.rend(); ++it)
        if (text((*it)->getMapServerName()) == name) return *it;
    return nullptr;
}

// ---- the pool and the factories

tqDatastore* PMemberPoolFed::_findPooled(const std::string& key) {
    std::lock_guard<std::recursive_mutex> lock(_state._membersMutex);
    for (auto it = _state._memberPool.rbegin(); it != _state._memberPool.rend(); ++it)
        if (it->first == key) return it->second;
    return nullptr;
}

void PMemberPoolFed::pool(const std::string& key, tqDatastore* member) {
    std::lock_guard<std::recursive_mutex> lock(_state._membersMutex);
    _state._memberPool.emplace_back(key, member);
}

tqDatastore* PMemberPoolFed::findHeld(const std::string& key) {
    std::lock_guard<std::recursive_mutex> lock(_state._membersMutex);
    for (auto it = _state._cursorDatastores.rbegin(); it != _state._cursorDatastores.rend(); ++it)
        for (auto& [memberKey, member] : it->second)
            if (memberKey == key) return member;
    return nullptr;
}

tqDatastore* PMemberPoolFed::_fromFactory(const char* serverType, const char* serverName) {
    static const char* const FUNCTION = "TQDatastoreFed::_allocateFromFactory";
    const std::string type = text(serverType);
    if (!isPlainType(type)) vloRaiseFed(2434, {SOURCE, FUNCTION, __LINE__}, serverName != nullptr ? serverName : "");
    std::lock_guard<std::recursive_mutex> lock(_state._membersMutex);
    PDSFactory* factory = nullptr;
    for (auto& [t, f] : _state._factories)
        if (t == type) factory = f;
    if (factory == nullptr) {
        // The platform's library names keep their case: the plug-ins are
        // named in lower case.
        const std::string library = "vlo" + lower(type) + "fac8171d";
        factory = new PDSFactory(library.c_str());
        _state._factories.emplace_back(type, factory);
    }
    const std::string className = "TQDatastore" + type;
    const TQString init = _serverValue(
        serverName, [](tqServerDef& s) { return static_cast<TQServerMapDefFed&>(s).getInitializationString(); });
    void* object = init.length() == 0
                       ? reinterpret_cast<CreateObjectFn>(factory->createObject)(className.c_str())
                       : reinterpret_cast<CreateObjectWithConfigFn>(factory->createObjectWithConfig)(
                             className.c_str(), static_cast<const char*>(const_cast<TQString&>(init)));
    return static_cast<tqDatastore*>(object);
}

tqDatastore* PMemberPoolFed::allocate(const char* serverType, const char* serverName) {
    static const char* const FUNCTION = "TQDatastoreFed::_allocateDatastore";
    _trace("Entry TQDatastoreFed::_allocateDatstore(char*,char*) ");
    const std::string key = memberKey(serverType, serverName);
    tqDatastore* member = nullptr;
    {
        std::lock_guard<std::recursive_mutex> lock(_state._membersMutex);
        auto& members = _state._memberPool;
        for (auto it = members.rbegin(); it != members.rend(); ++it) {
            if (it->first != key) continue;
            member = it->second;
            members.erase(std::next(it).base());
            break;
        }
    }
    if (member == nullptr) member = _fromFactory(serverType, serverName);
    if (member == nullptr)
        throwUsageError(341, {SOURCE, FUNCTION, __LINE__}, TQString("TQDatastore") + (serverType != nullptr ? serverType : ""));
    if (text(serverType) == "HV") {
        TQAny value;
        _datastore.getOption(kOptionMemberCopy, value);
        member->setOption(kOptionMemberCopy, value);
    }
    _debug(TQString("TQDatastoreFed::_allocateDatastore(char*,char*) BE ds: ") +
           TQString(reinterpret_cast<long>(member)) + " dsType: " + serverType + " dsName: " + serverName + " ");
    _trace("Exit TQDatastoreFed::_allocateDatastore(char*,char*) ");
    return member;
}

// ---- handing out members

tqDatastore* PMemberPoolFed::byServerName(const char* serverType, const char* serverName) {
    static const char* const FUNCTION = "TQDatastoreFed::datastoreByServerName";
    _trace("Entry TQDatastoreFed::datastoreByServerName(char*,char*) ");
    std::lock_guard<std::recursive_mutex> lock(_state._membersMutex);
    // The plug-in is chosen by the server's catalogued type alone: a type
    // the caller names must be that one.
    const std::string catalogued = text(this->serverType(serverName));
    const std::string asked = text(serverType);
    if (catalogued.empty() || !isPlainType(catalogued) || (!asked.empty() && upper(asked) != upper(catalogued)))
        vloRaiseFed(2434, {SOURCE, FUNCTION, __LINE__}, serverName != nullptr ? serverName : "");
    const std::string key = memberKey(catalogued.c_str(), serverName);
    tqDatastore* member = _findPooled(key);
    if (member != nullptr && member->isConnected() != 0) {
        // Found for every element of a collection: the line is put together
        // only when it is written.
        if (_settings.debugEnabled != 0)
            _debug(TQString("TQDatastoreFed::datastoreByServerName(char*,char*) BE ds: ") +
                   TQString(reinterpret_cast<long>(member)) + " dsType: " + asked.c_str() + " dsName: " + serverName +
                   " ");
        _trace("Exit TQDatastoreFed::datastoreByServerName(char*,char*) ");
        return member;
    }
    // A member a running query holds is its own, connected or not.
    if (tqDatastore* held = findHeld(key)) return held;
    _settings.queryActive = 1;
    struct ClearQuery {
        int& flag;
        ~ClearQuery() { flag = 0; }
    } clearQuery{_settings.queryActive};
    member = allocate(catalogued.c_str(), serverName);
    TQString user = _datastore.userName();
    TQString password = _settings.password;
    try {
        TQUserMapDataFed* map = nullptr;
        auto* um = static_cast<TQUserMgmtFed*>(_datastore.datastoreDef()->datastoreAdmin()->userManagement());
        if (um->isUserMappingEnable() != 0) map = userMapForServer(serverName);
        if (map != nullptr) {
            user = map->getMapUserName();
            password = map->getMapPassword();
        }
        TQString connectString = serverConnectString(serverName);
        // The connect string may carry secrets: the lines name the member
        // and the account only.
        _debug(TQString("TQDatastoreFed::datastoreByServerName(char*,char*) before BE ds.connect(): dsName: ") +
               serverName + " userid: " + user + " ");
        member->connect(serverName, user, password, connectString);
        _debug(TQString("TQDatastoreFed::datastoreByServerName(char*,char*) after BE ds.connect(): dsName: ") +
               serverName + " userid: " + user + " ");
        if (member->isConnected() != 0) registerAllMappings(member);
        _state._memberPool.emplace_back(key, member);
    } catch (TQException& e) {
        _debug(TQString("TQDatastoreFed::datastoreByServerName(char*,char*) failure, at = ") + serverName +
               " username: " + user + " excName: " + e.name() + " ");
        delete member;
        e.addLocation(vloLocation({SOURCE, FUNCTION, __LINE__}));
        throw;
    }
    _trace("Exit TQDatastoreFed::datastoreByServerName(char,char) ");
    return member;
}

namespace {

// Connects the member; a member that fails to connect is deleted.
void connectOrDelete(tqDatastore* member, const char* serverName, const char* userId, const char* password,
                     const char* connectString) {
    try {
        member->connect(serverName, userId, password, connectString);
    } catch (...) {
        delete member;
        throw;
    }
}

}  // namespace

tqDatastore* PMemberPoolFed::connectFresh(const char* serverName, const char* userId, const char* password,
                                          const char* connectString) {
    static const char* const FUNCTION = "TQDatastoreFed::_requestConnection";
    const TQString type = serverType(serverName);
    if (type.length() == 0) vloRaiseFed(2406, {SOURCE, FUNCTION, __LINE__}, "TQDatastoreFed::requestConnection ()");
    tqDatastore* member = _fromFactory(type, serverName);
    if (member == nullptr) throwUsageError(341, {SOURCE, FUNCTION, __LINE__}, TQString("TQDatastore") + type);
    connectOrDelete(member, serverName, userId, password, connectString);
    return member;
}

tqDatastore* PMemberPoolFed::request(const char* serverName, const char* userId, const char* password,
                                     const char* connectString) {
    static const char* const FUNCTION = "TQDatastoreFed::_requestConnection";
    std::lock_guard<std::recursive_mutex> lock(_state._membersMutex);
    const TQString type = serverType(serverName);
    if (type.length() == 0) vloRaiseFed(2406, {SOURCE, FUNCTION, __LINE__}, "TQDatastoreFed::requestConnection ()");
    const std::string key = memberKey(type, serverName);
    if (upper(text(_settings.reqMulConn)) != "TRUE") {
        tqDatastore* pooled = _findPooled(key);
        if (pooled != nullptr && pooled->isConnected() != 0) return pooled;
        if (tqDatastore* held = findHeld(key)) return held;
    }
    tqDatastore* member = allocate(type, serverName);
    _debug(TQString("TQDatastoreFed::requestConnection() before BE ds.connect(): dsName: ") + serverName +
           " userid: " + userId + " ");
    connectOrDelete(member, serverName, userId, password, connectString);
    _debug(TQString("TQDatastoreFed::requestConnection() after BE ds.connect(): dsName: ") + serverName +
           " userid: " + userId + " ");
    if (member->isConnected() != 0) {
        _state._memberPool.emplace_back(key, member);
        registerAllMappings(member);
        auto* um = static_cast<TQUserMgmtFed*>(_datastore.datastoreDef()->datastoreAdmin()->userManagement());
        if (um->isUserMappingEnable() == 0) {
            auto* map = new TQUserMapDataFed();
            map->setMapServerName(serverName);
            map->setMapServerType(type);
            map->setMapUserName(userId);
            map->setMapPassword(password);
            _state._requestedMaps.push_back(map);
        }
    }
    return member;
}

// ---- excluded servers

void PMemberPoolFed::exclude(const char* serverName, const char* key) {
    std::lock_guard<std::recursive_mutex> lock(_state._membersMutex);
    auto& list = _state._excludedServers[text(key)];
    const std::string name = text(serverName);
    for (const std::string& n : list)
        if (n == name) return;
    list.push_back(name);
}

int PMemberPoolFed::isExcluded(const char* serverName, const char* key) {
    std::lock_guard<std::recursive_mutex> lock(_state._membersMutex);
    auto it = _state._excludedServers.find(text(key));
    if (it == _state._excludedServers.end()) return 0;
    for (const std::string& n : it->second)
        if (n == text(serverName)) return 1;
    return 0;
}

TQString* PMemberPoolFed::listExcluded(const char* key, long& count) {
    std::lock_guard<std::recursive_mutex> lock(_state._membersMutex);
    count = 0;
    auto it = _state._excludedServers.find(text(key));
    if (it == _state._excludedServers.end() || it->second.empty()) return nullptr;
    count = static_cast<long>(it->second.size());
    auto* out = new TQString[it->second.size()];
    for (size_t i = 0; i < it->second.size(); ++i) out[i] = it->second[i].c_str();
    return out;
}

void PMemberPoolFed::clearExcluded(const char* key) {
    std::lock_guard<std::recursive_mutex> lock(_state._membersMutex);
    _state._excludedServers.erase(text(key));
}

// ---- mapping registration


namespace {

using MappingName = PMappingPartsFed;

MappingName readMappingName(const TQString& name, const char* function) {
    return fedSplitMappingName(name, PThrowSite{SOURCE, function, __LINE__});
}

struct MappingList {
    TQString* names = nullptr;
    short* kinds = nullptr;
    long count = 0;
    ~MappingList() {
        delete[] names;
        delete[] kinds;
    }
};

// Registers `mapping` on the member unless it holds one of that name;
// true when the member took it.
bool registerNew(tqDatastore* member, TQSchemaMappingFed* mapping) {
    if (member->getMapping(mapping->getName()) != nullptr) return false;
    mapping->retrieve();
    TQNVPair pair("SCHEMA", TQAny(static_cast<void*>(mapping)));
    member->registerMapping(&pair);
    return true;
}

}  // namespace

void PMemberPoolFed::registerAllMappings(tqDatastore* member, TQString serverName, short qlType) {
    static const char* const FUNCTION = "TQDatastoreFed::_registerAllMappingsForServer";
    _trace("Entry TQDatastoreFed::_registerAllMappingsForServer(tqDatastore*,TQString,short) ");
    _debug(TQString("TQDatastoreFed::_registerAllMappingsForServer(tqDatastore*,TQString,short) "
                    "listSchemaMappingInfoByServer() ") +
           " serverName: " + serverName + " ");
    MappingList list;
    static_cast<TQDatastoreDefFed*>(_datastore.datastoreDef())
        ->listSchemaMappingInfoByServer(serverName, &list.names, &list.kinds, list.count);
    for (long i = 0; i < list.count; ++i) {
        const MappingName n = readMappingName(list.names[i], FUNCTION);
        auto mapping = std::make_unique<TQSchemaMappingFed>(&_datastore);
        mapping->setMappedEntityName(n.entity);
        mapping->setServerName(n.server);
        mapping->setEntityName(n.native);
        mapping->setMappedEntityType(list.kinds[i]);
        TQSchemaMappingFed* held = mapping.get();
        if (registerNew(member, held)) mapping.release();
        const TQString assoc = held->getAssocServerName();
        // A server already being registered holds its mappings: the nested
        // call finds nothing new, its associated names stay empty and the
        // walk ends.
        if (held->getMappedEntityType() == 2 && qlType == 1 && assoc.length() != 0)
            registerAllMappings(member, assoc, qlType);
    }
    _trace("Exit TQDatastoreFed::_registerAllMappingsForServer(tqDatastore*,TQString,short) ");
}

void PMemberPoolFed::registerAllMappings(tqDatastore* member) {
    static const char* const FUNCTION = "TQDatastoreFed::_registerAllMappingsForServer";
    _trace("Entry TQDatastoreFed::_registerAllMappingsForServer(tqDatastore*) ");
    const TQString serverName = member->datastoreName();
    _settings.queryActive = 1;
    _debug(TQString("TQDatastoreFed::_registerAllMappingsForServer(tqDatastore*) listSchemaMappingInfoByServer() ") +
           " serverName: " + serverName + " ");
    auto* def = static_cast<TQDatastoreDefFed*>(_datastore.datastoreDef());
    auto* cache = _settings.cacheEnabled == 1 ? static_cast<PCacheFed*>(def->_getFedCache()) : nullptr;
    MappingList list;
    def->listSchemaMappingInfoByServer(serverName, &list.names, &list.kinds, list.count);
    for (long i = 0; i < list.count; ++i) {
        const MappingName n = readMappingName(list.names[i], FUNCTION);
        if (cache != nullptr) {
            cache->registerSchemaMappings(n.entity, n.server, member, &_datastore);
            continue;
        }
        auto mapping = std::make_unique<TQSchemaMappingFed>(&_datastore);
        mapping->setMappedEntityName(n.entity);
        mapping->setServerName(n.server);
        mapping->setEntityName(n.native);
        mapping->setMappedEntityType(list.kinds[i]);
        if (registerNew(member, mapping.get())) mapping.release();
    }
    _trace("Exit TQDatastoreFed::_registerAllMappingsForServer(tqDatastore*) ");
}

void PMemberPoolFed::_cacheAllMappingsForServer(TQString serverName) {
    static const char* const FUNCTION = "TQDatastoreFed::_cacheAllMappingsForServer";
    if (_settings.cacheEnabled != 1) return;
    _settings.queryActive = 1;
    auto* def = static_cast<TQDatastoreDefFed*>(_datastore.datastoreDef());
    auto* cache = static_cast<PCacheFed*>(def->_getFedCache());
    MappingList list;
    def->listSchemaMappingInfoByServer(serverName, &list.names, &list.kinds, list.count);
    std::vector<std::string> done;
    for (long i = 0; i < list.count; ++i) {
        const MappingName n = readMappingName(list.names[i], FUNCTION);
        const std::string entity = text(n.entity);
        bool seen = false;
        for (const std::string& d : done) seen = seen || d == entity;
        if (seen) continue;
        if (cache != nullptr) cache->registerSchemaMappings(n.entity, n.server, nullptr, &_datastore);
        done.push_back(entity);
    }
    _settings.queryActive = 0;
}

void PMemberPoolFed::cacheAllMappings() {
    long count = 0;
    std::unique_ptr<TQString[]> names(
        static_cast<TQDatastoreAdminFed*>(_datastore.datastoreDef()->datastoreAdmin())->listServerNames(count));
    for (long i = 0; i < count; ++i) _cacheAllMappingsForServer(names[i]);
}
