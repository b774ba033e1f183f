// The member datastores of a federated datastore: made by the factory
// plug-in of a member server's type, connected with the user's account on
// that server, their schema mappings registered, and kept for reuse. They
// use the administration object (servers, accounts), so they live with the
// administration.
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
#include "TQDatastoreFed.h"
#include "TQException.h"
#include "TQNVPair.h"
#include "TQSchemaMappingFed.h"
#include "TQServerMapDefFed.h"
#include "TQUserMapDataFed.h"
#include "TQUserMgmtFed.h"
#include "tqCollection.h"
#include "tqIterator.h"

namespace {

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

std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

[[noreturn]] void raiseUnknownType(const char* serverName, const char* function, unsigned long line) {
    vloRaise<TQUsageError>(PClsEnvFed::gantryMsg(2434) + (serverName != nullptr ? serverName : ""), 2434,
                           PThrowSite{function, line});
}

[[noreturn]] void raiseNoClass(const std::string& type, const char* function, unsigned long line) {
    throwUsageError(341, {function, line}, (TQString("TQDatastore") + type.c_str()));
}

}  // namespace

std::string TQDatastoreFed::_memberKey(const TQString& serverType, const TQString& serverName) {
    return text(serverType) + ":" + text(serverName);
}

// ---- servers and accounts

void TQDatastoreFed::_loadServerList() {
    auto* admin = static_cast<TQDatastoreAdminFed*>(datastoreDef()->datastoreAdmin());
    long count = 0;
    std::unique_ptr<TQString[]> names(admin->listServerNames(count));
    _extra->clearServerList();
    for (long i = 0; i < count; ++i) {
        TQServerMapDefFed* s = admin->getServer(names[i]);
        if (s != nullptr) _extra->_serverList.push_back(s);
    }
    _extra->_serverListLoaded = true;
}

tqServerDef* TQDatastoreFed::_findServer(const char* serverName) {
    const std::string name = text(serverName);
    for (auto it = _extra->_serverList.rbegin(); it != _extra->_serverList.rend(); ++it)
        if (text((*it)->getName()) == name) return *it;
    return nullptr;
}

namespace {

// A catalogued server's value; a name the list lacks reloads it once.
template <class F>
TQString serverValue(TQDatastoreFed& ds, PDatastoreFed_Extra& extra, const char* serverName,
                     tqServerDef* (TQDatastoreFed::*find)(const char*), void (TQDatastoreFed::*load)(), F value) {
    if (serverName == nullptr || *serverName == '\0') return TQString();
    std::lock_guard<std::recursive_mutex> lock(extra._membersMutex);
    tqServerDef* s = extra._serverListLoaded ? (ds.*find)(serverName) : nullptr;
    if (s == nullptr) {
        (ds.*load)();
        s = (ds.*find)(serverName);
    }
    return s == nullptr ? TQString() : value(*static_cast<TQServerMapDefFed*>(s));
}

}  // namespace

TQString TQDatastoreFed::_getServerConnectString(const char* serverName) {
    return serverValue(*this, *_extra, serverName, &TQDatastoreFed::_findServer, &TQDatastoreFed::_loadServerList,
                       [](TQServerMapDefFed& s) { return s.getConnectString(); });
}

TQString TQDatastoreFed::_getServerInitializationString(const char* serverName) {
    return serverValue(*this, *_extra, serverName, &TQDatastoreFed::_findServer, &TQDatastoreFed::_loadServerList,
                       [](TQServerMapDefFed& s) { return s.getInitializationString(); });
}

TQString TQDatastoreFed::_getServerType(const char* serverName) {
    return serverValue(*this, *_extra, serverName, &TQDatastoreFed::_findServer, &TQDatastoreFed::_loadServerList,
                       [](TQServerMapDefFed& s) { return s.getServerType(); });
}

TQUserMapDataFed* TQDatastoreFed::_getUserMapForServer(const TQString& serverName) {
    const std::string name = text(serverName);
    if (name.empty()) return nullptr;
    std::lock_guard<std::recursive_mutex> lock(_extra->_membersMutex);
    auto find = [&]() -> TQUserMapDataFed* {
        for (auto it = _extra->_userMaps.rbegin(); it != _extra->_userMaps.rend(); ++it)
            if (text((*it)->getMapServerName()) == name) return *it;
        return nullptr;
    };
    TQUserMapDataFed* found = _extra->_userMapsLoaded ? find() : nullptr;
    if (found != nullptr) return found;
    auto* um = static_cast<TQUserMgmtFed*>(datastoreDef()->datastoreAdmin()->userManagement());
    _extra->clearUserMaps();
    std::unique_ptr<tqCollection> maps(um->listMapUsers());
    std::unique_ptr<tqIterator> it(maps->createIterator());
    while (it->more() != 0) _extra->_userMaps.push_back(static_cast<TQUserMapDataFed*>(it->next()->value()));
    _extra->_userMapsLoaded = true;
    return find();
}

TQUserMapDataFed* TQDatastoreFed::_getRequestedUserMap(const TQString& serverName) {
    std::lock_guard<std::recursive_mutex> lock(_extra->_membersMutex);
    const std::string name = text(serverName);
    for (auto it = _extra->_requestedMaps.rbegin(); it != _extra->_requestedMaps.rend(); ++it)
        if (text((*it)->getMapServerName()) == name) return *it;
    return nullptr;
}

void TQDatastoreFed::_clearUserMapCache() {
    std::lock_guard<std::recursive_mutex> lock(_extra->_membersMutex);
    _extra->clearUserMaps();
}

// ---- the pool and the factories

tqDatastore* TQDatastoreFed::_findPooledDatastore(const std::string& key) {
    std::lock_guard<std::recursive_mutex> lock(_extra->_membersMutex);
    for (auto it = _extra->_memberPool.rbegin(); it != _extra->_memberPool.rend(); ++it)
        if (it->first == key) return it->second;
    return nullptr;
}

tqDatastore* TQDatastoreFed::_allocateFromFactory(const char* serverType, const char* serverName) {
    static const char* const FUNCTION = "TQDatastoreFed::_allocateFromFactory";
    const std::string type = text(serverType);
    if (!isPlainType(type)) raiseUnknownType(serverName, FUNCTION, __LINE__);
    std::lock_guard<std::recursive_mutex> lock(_extra->_membersMutex);
    PDSFactory* factory = nullptr;
    for (auto& [t, f] : _extra->_factories)
        if (t == type) factory = f;
    if (factory == nullptr) {
        // The platform's library names keep their case: the plug-ins are
        // named in lower case.
        const std::string library = "vlo" + lower(type) + "fac8171d";
        factory = new PDSFactory(library.c_str());
        _extra->_factories.emplace_back(type, factory);
    }
    const std::string className = "TQDatastore" + type;
    const TQString init = _getServerInitializationString(serverName);
    void* object = init.length() == 0
                       ? reinterpret_cast<CreateObjectFn>(factory->createObject)(className.c_str())
                       : reinterpret_cast<CreateObjectWithConfigFn>(factory->createObjectWithConfig)(
                             className.c_str(), static_cast<const char*>(const_cast<TQString&>(init)));
    return static_cast<tqDatastore*>(object);
}

tqDatastore* TQDatastoreFed::_allocateDatastore(const char* serverType, const char* serverName) {
    static const char* const FUNCTION = "TQDatastoreFed::_allocateDatastore";
    _trace("Entry TQDatastoreFed::_allocateDatstore(char*,char*) ");
    const std::string key = _memberKey(serverType, serverName);
    tqDatastore* member = nullptr;
    {
        std::lock_guard<std::recursive_mutex> lock(_extra->_membersMutex);
        auto& pool = _extra->_memberPool;
        for (auto it = pool.rbegin(); it != pool.rend(); ++it) {
            if (it->first != key) continue;
            member = it->second;
            pool.erase(std::next(it).base());
            break;
        }
    }
    if (member == nullptr) member = _allocateFromFactory(serverType, serverName);
    if (member == nullptr) raiseNoClass(text(serverType), FUNCTION, __LINE__);
    if (text(serverType) == "HV") {
        TQAny value;
        getOption(kOptionMemberCopy, value);
        member->setOption(kOptionMemberCopy, value);
    }
    _debug(TQString("TQDatastoreFed::_allocateDatastore(char*,char*) BE ds: ") +
           TQString(reinterpret_cast<long>(member)) + " dsType: " + serverType + " dsName: " + serverName + " ");
    _trace("Exit TQDatastoreFed::_allocateDatastore(char*,char*) ");
    return member;
}

// ---- handing out members

tqDatastore* TQDatastoreFed::datastoreByServerName(const char* serverType, const char* serverName) {
    static const char* const FUNCTION = "TQDatastoreFed::datastoreByServerName";
    _trace("Entry TQDatastoreFed::datastoreByServerName(char*,char*) ");
    std::lock_guard<std::recursive_mutex> lock(_extra->_membersMutex);
    // The plug-in is chosen by the server's catalogued type alone: a type
    // the caller names must be that one.
    const std::string catalogued = text(_getServerType(serverName));
    const std::string asked = text(serverType);
    if (catalogued.empty() || !isPlainType(catalogued) || (!asked.empty() && upper(asked) != upper(catalogued)))
        raiseUnknownType(serverName, FUNCTION, __LINE__);
    const std::string key = _memberKey(catalogued.c_str(), serverName);
    tqDatastore* member = _findPooledDatastore(key);
    if (member != nullptr && member->isConnected() != 0) {
        // Found for every element of a collection: the line is put together
        // only when it is written.
        if (_debugEnabled != 0)
            _debug(TQString("TQDatastoreFed::datastoreByServerName(char*,char*) BE ds: ") +
                   TQString(reinterpret_cast<long>(member)) + " dsType: " + asked.c_str() + " dsName: " + serverName +
                   " ");
        _trace("Exit TQDatastoreFed::datastoreByServerName(char*,char*) ");
        return member;
    }
    // A member a running query holds is its own, connected or not.
    if (tqDatastore* held = _findCursorDatastore(key)) return held;
    _queryActive = 1;
    struct ClearQuery {
        int& flag;
        ~ClearQuery() { flag = 0; }
    } clearQuery{_queryActive};
    member = _allocateDatastore(catalogued.c_str(), serverName);
    TQString user = userName();
    TQString password = _password;
    try {
        TQUserMapDataFed* map = nullptr;
        auto* um = static_cast<TQUserMgmtFed*>(datastoreDef()->datastoreAdmin()->userManagement());
        if (um->isUserMappingEnable() != 0) map = _getUserMapForServer(serverName);
        if (map != nullptr) {
            user = map->getMapUserName();
            password = map->getMapPassword();
        }
        TQString connectString = _getServerConnectString(serverName);
        // The connect string may carry secrets: the lines name the member
        // and the account only.
        _debug(TQString("TQDatastoreFed::datastoreByServerName(char*,char*) before BE ds.connect(): dsName: ") +
               serverName + " userid: " + user + " ");
        member->connect(serverName, user, password, connectString);
        _debug(TQString("TQDatastoreFed::datastoreByServerName(char*,char*) after BE ds.connect(): dsName: ") +
               serverName + " userid: " + user + " ");
        if (member->isConnected() != 0) _registerAllMappingsForServer(member);
        _extra->_memberPool.emplace_back(key, member);
    } catch (TQException& e) {
        _debug(TQString("TQDatastoreFed::datastoreByServerName(char*,char*) failure, at = ") + serverName +
               " username: " + user + " excName: " + e.name() + " ");
        delete member;
        e.addLocation(vloLocation(FUNCTION));
        throw;
    }
    _trace("Exit TQDatastoreFed::datastoreByServerName(char,char) ");
    return member;
}

tqDatastore* TQDatastoreFed::_connectFreshMember(const char* serverName, const char* userId, const char* password,
                                                 const char* connectString) {
    static const char* const FUNCTION = "TQDatastoreFed::_requestConnection";
    const TQString type = _getServerType(serverName);
    if (type.length() == 0)
        vloRaise<TQUsageError>(PClsEnvFed::gantryMsg(2406) + "TQDatastoreFed::requestConnection ()", 2406,
                               PThrowSite{FUNCTION});
    tqDatastore* member = _allocateFromFactory(type, serverName);
    if (member == nullptr) raiseNoClass(text(type), FUNCTION, __LINE__);
    try {
        member->connect(serverName, userId, password, connectString);
    } catch (...) {
        delete member;
        throw;
    }
    return member;
}

tqDatastore* TQDatastoreFed::_requestConnection(const char* serverName, const char* userId, const char* password,
                                                const char* connectString) {
    static const char* const FUNCTION = "TQDatastoreFed::_requestConnection";
    std::lock_guard<std::recursive_mutex> lock(_extra->_membersMutex);
    const TQString type = _getServerType(serverName);
    if (type.length() == 0)
        vloRaise<TQUsageError>(PClsEnvFed::gantryMsg(2406) + "TQDatastoreFed::requestConnection ()", 2406,
                               PThrowSite{FUNCTION});
    const std::string key = _memberKey(type, serverName);
    if (upper(text(_reqMulConn)) != "TRUE") {
        tqDatastore* pooled = _findPooledDatastore(key);
        if (pooled != nullptr && pooled->isConnected() != 0) return pooled;
        if (tqDatastore* held = _findCursorDatastore(key)) return held;
    }
    tqDatastore* member = _allocateDatastore(type, serverName);
    _debug(TQString("TQDatastoreFed::requestConnection() before BE ds.connect(): dsName: ") + serverName +
           " userid: " + userId + " ");
    try {
        member->connect(serverName, userId, password, connectString);
    } catch (...) {
        delete member;
        throw;
    }
    _debug(TQString("TQDatastoreFed::requestConnection() after BE ds.connect(): dsName: ") + serverName +
           " userid: " + userId + " ");
    if (member->isConnected() != 0) {
        _extra->_memberPool.emplace_back(key, member);
        _registerAllMappingsForServer(member);
        auto* um = static_cast<TQUserMgmtFed*>(datastoreDef()->datastoreAdmin()->userManagement());
        if (um->isUserMappingEnable() == 0) {
            auto* map = new TQUserMapDataFed();
            map->setMapServerName(serverName);
            map->setMapServerType(type);
            map->setMapUserName(userId);
            map->setMapPassword(password);
            _extra->_requestedMaps.push_back(map);
        }
    }
    return member;
}

void TQDatastoreFed::requestConnection(const char* serverName, const char* userId, const char* password,
                                       const char* connectString) {
    _trace("Entry TQDatastoreFed::requestConnection(char*,char*,char*,char*) ");
    _debug(TQString("TQDatastoreFed::requestConnection(char*,char*,char*,char*) dsName: ") + serverName +
           " userid: " + userId + " ");
    _requestConnection(serverName, userId, password, connectString);
    _trace("Exit TQDatastoreFed::requestConnection(char*,char*,char*,char*) ");
}

void TQDatastoreFed::changePassword(const char* serverName, const char* userId, const char* oldPassword,
                                    const char* newPassword) {
    // A pooled member would answer under any account: the old password is
    // proved by a connection of its own, closed again at once.
    const TQString connectString = _getServerConnectString(serverName);
    std::unique_ptr<tqDatastore> member(_connectFreshMember(serverName, userId, oldPassword, connectString));
    const bool proved = member->isConnected() != 0;
    if (proved) member->disconnect();
    member.reset();
    if (proved)
        static_cast<TQUserMgmtFed*>(datastoreDef()->datastoreAdmin()->userManagement())->changePassword(userId,
                                                                                                       newPassword);
}

TQString TQDatastoreFed::schemaName() { return _schema; }

// ---- excluded servers

void TQDatastoreFed::excludeServer(const char* serverName, const char* key) {
    std::lock_guard<std::recursive_mutex> lock(_extra->_membersMutex);
    auto& list = _extra->_excludedServers[text(key)];
    const std::string name = text(serverName);
    for (const std::string& n : list)
        if (n == name) return;
    list.push_back(name);
}

int TQDatastoreFed::isServerExcluded(const char* serverName, const char* key) {
    std::lock_guard<std::recursive_mutex> lock(_extra->_membersMutex);
    auto it = _extra->_excludedServers.find(text(key));
    if (it == _extra->_excludedServers.end()) return 0;
    for (const std::string& n : it->second)
        if (n == text(serverName)) return 1;
    return 0;
}

TQString* TQDatastoreFed::listExcludedServers(const char* key, long& count) {
    std::lock_guard<std::recursive_mutex> lock(_extra->_membersMutex);
    count = 0;
    auto it = _extra->_excludedServers.find(text(key));
    if (it == _extra->_excludedServers.end() || it->second.empty()) return nullptr;
    count = static_cast<long>(it->second.size());
    auto* out = new TQString[it->second.size()];
    for (size_t i = 0; i < it->second.size(); ++i) out[i] = it->second[i].c_str();
    return out;
}

void TQDatastoreFed::clearExcludedServers(const char* key) {
    std::lock_guard<std::recursive_mutex> lock(_extra->_membersMutex);
    _extra->_excludedServers.erase(text(key));
}

// ---- mapping registration

namespace {

using MappingName = PMappingPartsFed;

MappingName readMappingName(const TQString& name, const char* function) {
    return fedSplitMappingName(name, PThrowSite{function});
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

void TQDatastoreFed::_registerAllMappingsForServer(tqDatastore* member, TQString serverName, short qlType) {
    static const char* const FUNCTION = "TQDatastoreFed::_registerAllMappingsForServer";
    _trace("Entry TQDatastoreFed::_registerAllMappingsForServer(tqDatastore*,TQString,short) ");
    _debug(TQString("TQDatastoreFed::_registerAllMappingsForServer(tqDatastore*,TQString,short) "
                    "listSchemaMappingInfoByServer() ") +
           " serverName: " + serverName + " ");
    MappingList list;
    static_cast<TQDatastoreDefFed*>(datastoreDef())
        ->listSchemaMappingInfoByServer(serverName, &list.names, &list.kinds, list.count);
    for (long i = 0; i < list.count; ++i) {
        const MappingName n = readMappingName(list.names[i], FUNCTION);
        auto mapping = std::make_unique<TQSchemaMappingFed>(this);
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
            _registerAllMappingsForServer(member, assoc, qlType);
    }
    _trace("Exit TQDatastoreFed::_registerAllMappingsForServer(tqDatastore*,TQString,short) ");
}

void TQDatastoreFed::_registerAllMappingsForServer(tqDatastore* member) {
    static const char* const FUNCTION = "TQDatastoreFed::_registerAllMappingsForServer";
    _trace("Entry TQDatastoreFed::_registerAllMappingsForServer(tqDatastore*) ");
    const TQString serverName = member->datastoreName();
    _queryActive = 1;
    _debug(TQString("TQDatastoreFed::_registerAllMappingsForServer(tqDatastore*) listSchemaMappingInfoByServer() ") +
           " serverName: " + serverName + " ");
    auto* def = static_cast<TQDatastoreDefFed*>(datastoreDef());
    auto* cache = _cacheEnabled == 1 ? static_cast<PCacheFed*>(def->_getFedCache()) : nullptr;
    MappingList list;
    def->listSchemaMappingInfoByServer(serverName, &list.names, &list.kinds, list.count);
    for (long i = 0; i < list.count; ++i) {
        const MappingName n = readMappingName(list.names[i], FUNCTION);
        if (cache != nullptr) {
            cache->registerSchemaMappings(n.entity, n.server, member, this);
            continue;
        }
        auto mapping = std::make_unique<TQSchemaMappingFed>(this);
        mapping->setMappedEntityName(n.entity);
        mapping->setServerName(n.server);
        mapping->setEntityName(n.native);
        mapping->setMappedEntityType(list.kinds[i]);
        if (registerNew(member, mapping.get())) mapping.release();
    }
    _trace("Exit TQDatastoreFed::_registerAllMappingsForServer(tqDatastore*) ");
}

void TQDatastoreFed::_cacheAllMappingsForServer(TQString serverName) {
    static const char* const FUNCTION = "TQDatastoreFed::_cacheAllMappingsForServer";
    if (_cacheEnabled != 1) return;
    _queryActive = 1;
    auto* def = static_cast<TQDatastoreDefFed*>(datastoreDef());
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
        if (cache != nullptr) cache->registerSchemaMappings(n.entity, n.server, nullptr, this);
        done.push_back(entity);
    }
    _queryActive = 0;
}

void TQDatastoreFed::_cacheAllMappings() {
    long count = 0;
    std::unique_ptr<TQString[]> names(
        static_cast<TQDatastoreAdminFed*>(datastoreDef()->datastoreAdmin())->listServerNames(count));
    for (long i = 0; i < count; ++i) _cacheAllMappingsForServer(names[i]);
}
