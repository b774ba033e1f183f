#include "PDatastoreFed_Extra.h"

#include <unordered_map>

#include "PClsEnv.h"
#include "PDSFactory.h"
#include "PParseSeparatedString.h"
#include "PParseTokenString.h"
#include "PThrow.h"
#include "TQException.h"
#include "TQSequentialCollection.h"
#include "TQString.h"
#include "TQUserMapDataFed.h"
#include "tqDatastore.h"
#include "tqExtension.h"
#include "tqSchemaMapping.h"
#include "tqServerDef.h"

namespace {

std::mutex registryMutex;
std::unordered_map<const tqDatastore*, PDatastoreFed_Extra*>& registry() {
    static auto* states = new std::unordered_map<const tqDatastore*, PDatastoreFed_Extra*>();
    return *states;
}

PLogonCheckFed logonCheck = nullptr;

}  // namespace

void fedSetLogonCheck(PLogonCheckFed check) { logonCheck = check; }

bool fedAcceptsLogon(const char* datastoreName, const char* userId, const char* password) {
    return logonCheck(datastoreName, userId, password);
}

PDatastoreFed_Extra::PDatastoreFed_Extra(const tqDatastore* datastore)
    : _requestedUserMaps(nullptr), _datastore(datastore) {
    std::lock_guard<std::mutex> lock(registryMutex);
    registry()[datastore] = this;
}

PDatastoreFed_Extra* PDatastoreFed_Extra::of(const tqDatastore* datastore) {
    if (datastore == nullptr) return nullptr;
    std::lock_guard<std::mutex> lock(registryMutex);
    auto it = registry().find(datastore);
    return it != registry().end() ? it->second : nullptr;
}

void PDatastoreFed_Extra::clearUserMapCache() {
    std::lock_guard<std::recursive_mutex> lock(_membersMutex);
    clearUserMaps();
}

PDatastoreFed_Extra::~PDatastoreFed_Extra() {
    {
        std::lock_guard<std::mutex> lock(registryMutex);
        registry().erase(_datastore);
    }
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

PMappingPartsFed fedSplitMappingName(const TQString& name, const PThrowSite& site) {
    const std::string t = static_cast<const char*>(const_cast<TQString&>(name));
    const size_t a = t.find(';');
    const size_t b = a == std::string::npos ? a : t.find(';', a + 1);
    if (t.empty() || b == std::string::npos)
        vloRaise<TQException>(PClsEnv::gantryMsg(467) + t.c_str(), 467, site);
    return {t.substr(0, a).c_str(), t.substr(a + 1, b - a - 1).c_str(), t.substr(b + 1).c_str()};
}

bool fedSettingValue(PParseSeparatedString& items, const char* key, TQString& into) {
    const unsigned long n = items.tokenStringNumber(key);
    if (n == 0) return false;
    into = items.tokenString(n).value();
    return true;
}

namespace {

// A member that cannot say goodbye is deleted all the same.
template <class Members>
void disconnectAndDelete(Members& members) {
    for (auto& [key, member] : members) {
        try {
            if (member->isConnected() == 1) member->disconnect();
        } catch (const TQException&) {
        }
        delete member;
    }
}

}  // namespace

void PDatastoreFed_Extra::releaseMembers() {
    std::lock_guard<std::recursive_mutex> lock(_membersMutex);
    disconnectAndDelete(_memberPool);
    _memberPool.clear();
    for (auto& [cursorId, members] : _cursorDatastores) disconnectAndDelete(members);
    _cursorDatastores.clear();
    for (auto& [type, factory] : _factories) delete factory;
    _factories.clear();
    clearServerList();
    clearUserMaps();
    for (TQUserMapDataFed* m : _requestedMaps) delete m;
    _requestedMaps.clear();
    _excludedServers.clear();
}
