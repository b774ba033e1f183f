#include "PDatastoreFed_Extra.h"

#include "PDSFactory.h"
#include "TQException.h"
#include "TQUserMapDataFed.h"
#include "tqDatastore.h"
#include "tqExtension.h"
#include "tqSchemaMapping.h"
#include "tqServerDef.h"

PDatastoreFed_Extra::PDatastoreFed_Extra() : _requestedUserMaps(nullptr) {}

PDatastoreFed_Extra::~PDatastoreFed_Extra() {
    releaseMembers();
    clearMappings();
    for (auto& [name, extension] : _extensions) delete extension;
}

void PDatastoreFed_Extra::clearMappings() {
    for (auto& [name, mapping] : _mappings) delete mapping;
    _mappings.clear();
}

void PDatastoreFed_Extra::clearServerList() {
    for (tqServerDef* s : _serverList) delete s;
    _serverList.clear();
    _serverListLoaded = false;
}

void PDatastoreFed_Extra::clearUserMaps() {
    for (TQUserMapDataFed* m : _userMaps) delete m;
    _userMaps.clear();
    _userMapsLoaded = false;
}

void PDatastoreFed_Extra::releaseMembers() {
    std::lock_guard<std::recursive_mutex> lock(_membersMutex);
    for (auto& [key, member] : _memberPool) {
        try {
            if (member->isConnected() == 1) member->disconnect();
        } catch (const TQException&) {
            // A member that cannot say goodbye is deleted all the same.
        }
        delete member;
    }
    _memberPool.clear();
    for (auto& [cursorId, members] : _cursorDatastores)
        for (auto& [key, member] : members) {
            try {
                if (member->isConnected() == 1) member->disconnect();
            } catch (const TQException&) {
            }
            delete member;
        }
    _cursorDatastores.clear();
    for (auto& [type, factory] : _factories) delete factory;
    _factories.clear();
    clearServerList();
    clearUserMaps();
    for (TQUserMapDataFed* m : _requestedMaps) delete m;
    _requestedMaps.clear();
    _excludedServers.clear();
}
