// The remaining tqDatastore operations of the federated datastore: no
// transactions, the definition's listings, its own registries of schema
// mappings and extensions, and data objects made by member datastores.
#include <memory>
#include <mutex>

#include "PDatastoreFed_Extra.h"
#include "PMemberPoolFed.h"
#include "PThrow.h"
#include "TQAny.h"
#include "TQDatastoreDefFed.h"
#include "TQDatastoreExtFed.h"
#include "TQDatastoreFed.h"
#include "TQException.h"
#include "TQNVPair.h"
#include "tqExtension.h"
#include "tqSchemaMapping.h"

void TQDatastoreFed::commit() { throwUsageError(341, "TQDatastoreFed::commit", "TQDatastoreFed::commit()"); }

void TQDatastoreFed::rollback() {
    throwUsageError(341, "TQDatastoreFed::rollback", "TQDatastoreFed::rollback()");
}

tqCollection* TQDatastoreFed::listEntities() { return datastoreDef()->listEntities(); }
TQString* TQDatastoreFed::listEntityNames(long& count) { return datastoreDef()->listEntityNames(count); }
tqCollection* TQDatastoreFed::listEntityAttrs(const char* entityName) {
    return datastoreDef()->listEntityAttrs(entityName);
}
TQString* TQDatastoreFed::listEntityAttrNames(const char* entityName, long& count) {
    return datastoreDef()->listEntityAttrNames(entityName, count);
}

TQString TQDatastoreFed::registerMapping(TQNVPair* mapping) {
    static const char* const FUNCTION = "TQDatastoreFed::registerMapping";
    if (mapping == nullptr || mapping->getName() != "SCHEMA") throwUsageError(303, FUNCTION, " != SCHEMA ");
    const TQAny value = mapping->getValue();
    if (value.typeCode() != TQAny::tc_voidptr || value.value() == nullptr)
        throwUsageError(303, FUNCTION, " == NULL ");
    std::lock_guard<std::recursive_mutex> lock(_extra->_membersMutex);
    _extra->_mappings.emplace_back("SCHEMA", static_cast<tqSchemaMapping*>(value.value()));
    return "SCHEMA";
}

void TQDatastoreFed::unRegisterMapping(const char* name) {
    std::lock_guard<std::recursive_mutex> lock(_extra->_membersMutex);
    const std::string key = name != nullptr ? name : "";
    auto& mappings = _extra->_mappings;
    for (auto it = mappings.rbegin(); it != mappings.rend(); ++it) {
        if (it->first != key) continue;
        delete it->second;
        mappings.erase(std::next(it).base());
        return;
    }
}

TQString* TQDatastoreFed::listMappingNames(long& count) {
    std::lock_guard<std::recursive_mutex> lock(_extra->_membersMutex);
    count = static_cast<long>(_extra->_mappings.size());
    if (count == 0) return nullptr;
    auto* names = new TQString[_extra->_mappings.size()];
    for (size_t i = 0; i < _extra->_mappings.size(); ++i) names[i] = _extra->_mappings[i].first.c_str();
    return names;
}

tqSchemaMapping* TQDatastoreFed::getMapping(const char* name) {
    std::lock_guard<std::recursive_mutex> lock(_extra->_membersMutex);
    const std::string key = name != nullptr ? name : "";
    for (auto it = _extra->_mappings.rbegin(); it != _extra->_mappings.rend(); ++it)
        if (it->first == key) return it->second;
    return nullptr;
}

tqExtension* TQDatastoreFed::getExtension(const char* name) {
    const std::string key = name != nullptr ? name : "";
    auto it = _extra->_extensions.find(key);
    if (it != _extra->_extensions.end()) return it->second;
    if (key != "DATASTORE_EXTENSION") return nullptr;
    auto* extension = new TQDatastoreExtFed(this);
    addExtension("DATASTORE_EXTENSION", extension);
    return extension;
}

void TQDatastoreFed::addExtension(const char* name, tqExtension* extension) {
    tqExtension*& slot = _extra->_extensions[name != nullptr ? name : ""];
    if (slot != extension) delete slot;
    slot = extension;
}

void TQDatastoreFed::removeExtension(const char* name) {
    auto it = _extra->_extensions.find(name != nullptr ? name : "");
    if (it == _extra->_extensions.end()) return;
    delete it->second;
    _extra->_extensions.erase(it);
}

TQString* TQDatastoreFed::listExtensionNames(long& count) {
    count = static_cast<long>(_extra->_extensions.size());
    if (count == 0) return nullptr;
    auto* names = new TQString[_extra->_extensions.size()];
    size_t i = 0;
    for (auto& [name, extension] : _extra->_extensions) names[i++] = name.c_str();
    return names;
}

TQDDO* TQDatastoreFed::createDDO(const char* objectType, long flags) {
    static const char* const FUNCTION = "TQDatastoreFed::createDDO";
    _trace("Entry TQDatastoreFed::createDDO(char*,long) ");
    const std::string type = objectType != nullptr ? objectType : "";
    if (type.empty()) throwUsageError(389, FUNCTION, "");
    _debug(TQString("TQDatastoreFed::createDDO(char*,long) : objectType: ") + type.c_str() + " flags: " +
           TQString(flags) + " ");
    const size_t a = type.find(';');
    const size_t b = a == std::string::npos ? a : type.find(';', a + 1);
    if (b == std::string::npos || a == 0 || b == a + 1 || b + 1 >= type.size())
        throwUsageError(400, FUNCTION, type.c_str());
    const std::string server = type.substr(a + 1, b - a - 1);
    tqDatastore* member = datastoreByServerName(_members->serverType(server.c_str()), server.c_str());
    _debug(TQString("TQDatastoreFed::createDDO(char*,long) : createDDO on backend ds: ") +
           TQString(reinterpret_cast<long>(member)) + " ");
    TQDDO* ddo = member->createDDO(objectType, flags);
    _trace("Exit TQDatastoreFed::createDDO(char*,long) ");
    return ddo;
}
