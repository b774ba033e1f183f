#include "PDatastoreFed_Extra.h"

#include "PDSFactory.h"
#include "TQException.h"
#include "TQSequentialCollection.h"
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

namespace {

// Room kept for this many elements in all at most, in so many groups.
constexpr unsigned long kMostSpareElements = 16384;
constexpr size_t kMostSpareGroups = 8;

}  // namespace

std::unique_ptr<TQSequentialCollection> PDatastoreFed_Extra::takeGroup() {
    {
        std::lock_guard<std::mutex> lock(_groupsMutex);
        if (!_spareGroups.empty()) {
            std::unique_ptr<TQSequentialCollection> group = std::move(_spareGroups.back());
            _spareGroups.pop_back();
            _spareElements -= _spareSizes.back();
            _spareSizes.pop_back();
            return group;
        }
    }
    return std::make_unique<TQSequentialCollection>();
}

void PDatastoreFed_Extra::giveGroup(std::unique_ptr<TQSequentialCollection> group) noexcept {
    if (group == nullptr) return;
    // Also on the way out of a failed call: a group that cannot be kept is
    // deleted, and nothing is raised.
    try {
        const unsigned long size = group->cardinality();
        // A member may have changed the group it was given; only one left
        // as made is given out again.
        if (group->getOwner() != nullptr || group->getSortFunction() != nullptr ||
            group->getAssociatedAttrName().length() != 0 || group->getName() != "TQSequentialCollection")
            return;
        std::lock_guard<std::mutex> lock(_groupsMutex);
        if (_spareGroups.size() >= kMostSpareGroups || size > kMostSpareElements - _spareElements) return;
        _spareGroups.reserve(kMostSpareGroups);
        _spareSizes.reserve(kMostSpareGroups);
        group->removeAllElementsKeepingRoom();
        _spareGroups.push_back(std::move(group));
        _spareSizes.push_back(size);
        _spareElements += size;
    } catch (...) {
    }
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
