// Catalogue listings and events through the definition object, and the
// datastore's registries of schema mappings and extensions.
#include <memory>
#include <mutex>

#include "PACLMgmtImpKYT.h"
#include "PKeyCollection.h"
#include "PLogManagerKYT.h"
#include "PMethodFrameKYT.h"
#include "PMoveObjectKYT.h"
#include "PThrow.h"
#include "PUserMgmtImpKYT.h"
#include "PVector.h"
#include "TQAny.h"
#include "TQDatastoreDefKYT.h"
#include "TQDatastoreExtKYT.h"
#include "TQDatastoreKYT.h"
#include "TQLSConfigurationMgmtKYT.h"
#include "TQNVPair.h"
#include "TQPidKYT.h"
#include "tqDataObject.h"
#include "TQRMConfigurationMgmtKYT.h"
#include "tqSchemaMapping.h"

TQDatastoreDefKYT* TQDatastoreKYT::_definition() { return static_cast<TQDatastoreDefKYT*>(datastoreDef()); }

tqCollection* TQDatastoreKYT::listEntities() {
    return inMethodFrameKYT(_log, "TQDatastoreKYT::listEntities()", [&] { return _definition()->listEntities(); });
}

TQString* TQDatastoreKYT::listEntityNames(long& arraySize) {
    return inMethodFrameKYT(_log, "TQDatastoreKYT::listEntityNames(long& arraySize)",
                            [&] { return _definition()->listEntityNames(arraySize); });
}

tqCollection* TQDatastoreKYT::listEntityAttrs(const char* entityName) {
    return inMethodFrameKYT(_log, "TQDatastoreKYT::listEntityAttrs(const char* entityName)",
                            [&] { return _definition()->listEntityAttrs(entityName); });
}

TQString* TQDatastoreKYT::listEntityAttrNames(const char* entityName, long& arraySize) {
    return inMethodFrameKYT(_log, "TQDatastoreKYT::listEntityAttrNames(const char* entityName, long& arraySize)",
                            [&] { return _definition()->listEntityAttrNames(entityName, arraySize); });
}

tqCollection* TQDatastoreKYT::listEvents() {
    return inMethodFrameKYT(_log, "TQDatastoreKYT::listEvents()", [&] { return _definition()->listAdminEvents(0); });
}

tqCollection* TQDatastoreKYT::listAdminEvents(short maxResults) {
    return inMethodFrameKYT(_log, "TQDatastoreKYT::listAdminEvents(short maxResults)",
                            [&] { return _definition()->listAdminEvents(maxResults); });
}

tqCollection* TQDatastoreKYT::listEvents(const char* itemId) {
    return inMethodFrameKYT(_log, "TQDatastoreKYT::listEvents(const char* itemId)",
                            [&] { return _definition()->listEvents(itemId, 0); });
}

tqCollection* TQDatastoreKYT::listEvents(const char* itemId, short maxResults) {
    return inMethodFrameKYT(_log, "TQDatastoreKYT::listEvents(const char* itemId, short maxResults)",
                            [&] { return _definition()->listEvents(itemId, maxResults); });
}

tqCollection* TQDatastoreKYT::retrieveEvent(long eventCode) {
    return inMethodFrameKYT(_log, "TQDatastoreKYT::retrieveEvent(long eventCode)",
                            [&] { return _definition()->retrieveEvent(eventCode, 0); });
}

tqCollection* TQDatastoreKYT::retrieveEvent(long eventCode, short maxResults) {
    return inMethodFrameKYT(_log, "TQDatastoreKYT::retrieveEvent(long eventCode, short maxResults)",
                            [&] { return _definition()->retrieveEvent(eventCode, maxResults); });
}

namespace {

tqSchemaMapping* mappingOf(void* pair) {
    return static_cast<tqSchemaMapping*>(static_cast<TQNVPair*>(pair)->getValue().value());
}

}  // namespace

TQString TQDatastoreKYT::registerMapping(TQNVPair* sourceMap) {
    return inMethodFrameKYT(_log, "TQDatastoreKYT::registerMapping(TQNVPair* sourceMap)", [&] {
        const char* function = "TQDatastoreKYT::registerMapping";
        if (sourceMap == nullptr || !(sourceMap->getName() == TQString("SCHEMA")))
            throwUsageError(303, function, " != SCHEMA ");
        TQAny value = sourceMap->getValue();
        auto* mapping = static_cast<tqSchemaMapping*>(value.value());
        if (mapping == nullptr) throwUsageError(303, function, " == NULL ");
        TQString name = mapping->getName();
        auto pair = std::make_unique<TQNVPair>(static_cast<char*>(name), value);
        std::lock_guard<std::recursive_mutex> lock(_registryMutex);
        if (_schemaMappings != nullptr) {
            // The very object registered again stays; only its entry moves
            // to the end. Another object of the name replaces it.
            for (unsigned long i = _schemaMappings->size(); i > 0; --i) {
                auto* held = static_cast<TQNVPair*>((*_schemaMappings)[i - 1]);
                if (!(held->getName() == name)) continue;
                if (mappingOf(held) == mapping) {
                    _schemaMappings->remove(i - 1);
                    delete held;
                } else {
                    unRegisterMapping(name);
                }
                break;
            }
        } else {
            _schemaMappings = new PVector(10, 10);
        }
        _schemaMappings->addLast(pair.get());
        pair.release();
        return name;
    });
}

void TQDatastoreKYT::unRegisterMapping(const char* mappingName) {
    inMethodFrameKYT(_log, "TQDatastoreKYT::unRegisterMapping(const char* mappingName)", [&] {
        std::lock_guard<std::recursive_mutex> lock(_registryMutex);
        if (_schemaMappings == nullptr || mappingName == nullptr) return;
        for (unsigned long i = _schemaMappings->size(); i > 0; --i) {
            auto* pair = static_cast<TQNVPair*>((*_schemaMappings)[i - 1]);
            if (!(pair->getName() == mappingName)) continue;
            _schemaMappings->remove(i - 1);
            delete mappingOf(pair);
            delete pair;
            return;
        }
    });
}

TQString* TQDatastoreKYT::listMappingNames(long& arraySize) {
    return inMethodFrameKYT(_log, "TQDatastoreKYT::listMappingNames(long& arraySize)", [&]() -> TQString* {
        std::lock_guard<std::recursive_mutex> lock(_registryMutex);
        arraySize = _schemaMappings != nullptr ? static_cast<long>(_schemaMappings->size()) : 0;
        if (arraySize == 0) return nullptr;
        auto* names = new TQString[arraySize];
        for (long i = 0; i < arraySize; ++i)
            names[i] = static_cast<TQNVPair*>((*_schemaMappings)[static_cast<unsigned long>(i)])->getName();
        return names;
    });
}

tqSchemaMapping* TQDatastoreKYT::getMapping(const char* mappingName) {
    return inMethodFrameKYT(_log, "TQDatastoreKYT::getMapping(const char* mappingName)", [&]() -> tqSchemaMapping* {
        std::lock_guard<std::recursive_mutex> lock(_registryMutex);
        if (_schemaMappings == nullptr || mappingName == nullptr) return nullptr;
        for (unsigned long i = _schemaMappings->size(); i > 0; --i) {
            auto* pair = static_cast<TQNVPair*>((*_schemaMappings)[i - 1]);
            if (pair->getName() == mappingName) return mappingOf(pair);
        }
        return nullptr;
    });
}

tqExtension* TQDatastoreKYT::getExtension(const char* extensionName) {
    return inMethodFrameKYT(_log, "TQDatastoreKYT::getExtension(const char* extensionName)", [&]() -> tqExtension* {
        const TQString name(extensionName != nullptr ? extensionName : "");
        std::lock_guard<std::recursive_mutex> lock(_registryMutex);
        if (auto* found = static_cast<tqExtension*>(_extensions->elementWithKey(name))) return found;
        std::unique_ptr<tqExtension> made;
        if (name == "DATASTORE_EXTENSION") made = std::make_unique<TQDatastoreExtKYT>(this);
        else if (name == "PACLMgmtKYT") made = std::make_unique<PACLMgmtImpKYT>(this);
        else if (name == "PUserMgmtKYT") made = std::make_unique<PUserMgmtImpKYT>(this);
        else if (name == "TQLSConfigurationMgmtKYT") made = std::make_unique<TQLSConfigurationMgmtKYT>(this);
        else if (name == "TQRMConfigurationMgmtKYT") made = std::make_unique<TQRMConfigurationMgmtKYT>(this);
        else return nullptr;
        // The datastore extension's name is fixed and refuses to be set.
        if (!(name == "DATASTORE_EXTENSION")) made->setName(name);
        tqExtension* extension = made.release();
        addExtension(name, extension);
        return extension;
    });
}

void TQDatastoreKYT::addExtension(const char* extensionName, tqExtension* extensionObj) {
    inMethodFrameKYT(_log, "TQDatastoreKYT::addExtension(const char* extensionName, tqExtension* extensionObj)", [&] {
        const TQString name(extensionName != nullptr ? extensionName : "");
        std::lock_guard<std::recursive_mutex> lock(_registryMutex);
        auto* held = static_cast<tqExtension*>(_extensions->elementWithKey(name));
        if (held == nullptr) {
            _extensions->add(extensionObj, name);
            return;
        }
        // The very object added again stays as it is.
        if (held == extensionObj) return;
        _extensions->replaceElementWithKey(extensionObj, name);
        delete held;
    });
}

void TQDatastoreKYT::removeExtension(const char* extensionName) {
    inMethodFrameKYT(_log, "TQDatastoreKYT::removeExtension(const char* extensionName)", [&] {
        const TQString name(extensionName != nullptr ? extensionName : "");
        std::lock_guard<std::recursive_mutex> lock(_registryMutex);
        auto* held = static_cast<tqExtension*>(_extensions->elementWithKey(name));
        if (held == nullptr) return;
        _extensions->removeElementWithKey(name);
        delete held;
    });
}

TQString* TQDatastoreKYT::listExtensionNames(long& arraySize) {
    return inMethodFrameKYT(_log, "TQDatastoreKYT::listExtensionNames(long& arraySize)", [&]() -> TQString* {
        std::lock_guard<std::recursive_mutex> lock(_registryMutex);
        arraySize = _extensions->numberOfElements();
        if (arraySize == 0) return nullptr;
        auto* names = new TQString[arraySize];
        PKeyStringCollection::Cursor cursor(*_extensions);
        long i = 0;
        for (cursor.setToFirst(); cursor.isValid(); cursor.setToNext()) names[i++] = _extensions->keyAt(cursor);
        return names;
    });
}

// Moving items: the worker is made on the first move and kept.
PMoveObjectKYT* TQDatastoreKYT::_mover() {
    std::lock_guard<std::recursive_mutex> lock(_registryMutex);
    if (_moveWorker == nullptr) _moveWorker = new PMoveObjectKYT(this, getTxManagerKYT());
    return _moveWorker;
}

// "'" + object type + "[ITEMID='" + item id + "']'" of a DDO's pid.
TQString TQDatastoreKYT::_moveSubject(tqDataObject* ddo) {
    auto* pid = dynamic_cast<TQPidKYT*>(const_cast<TQPid*>(ddo->getPidObject()));
    TQString itemId = pid != nullptr && pid->getIdStringCount() > 0 ? pid->getItemId() : TQString();
    return TQString("'") + ddo->getPidObject()->getObjectType() + "[ITEMID='" + itemId + "']'";
}

void TQDatastoreKYT::moveObject(tqDataObject* sourceDDO, tqDataObject* destinationDDO, long options) {
    const TQString optionText = TQString("options='") + TQString(options) + "')";
    if (_log->isEnabled_trace_entry_exit()) {
        if (sourceDDO == nullptr)
            _log->trace_entry_exit(TQString(" + TQDatastoreKYT::moveObject(sourceDDO*=NULL,destinationDDO*,") + optionText);
        else
            _log->trace_entry_exit(TQString(" + TQDatastoreKYT::moveObject(sourceDDO*=") + _moveSubject(sourceDDO) +
                                   ",destinationDDO," + optionText);
    }
    if (isConnected() == 0) vloRaiseCore<TQDatastoreError>(310, "TQDatastoreKYT::moveObject", "");
    _mover()->moveObject(sourceDDO, destinationDDO, "0", options, 1);
    if (_log->isEnabled_trace_entry_exit())
        _log->trace_entry_exit(TQString(" - TQDatastoreKYT::moveObject(sourceDDO*=") + _moveSubject(sourceDDO) +
                               ",destinationDDO*," + optionText);
}

void TQDatastoreKYT::moveObject(tqDataObject* ddo, const char* destinationItemType) {
    moveObject(ddo, destinationItemType, 0);
}

void TQDatastoreKYT::moveObject(tqDataObject* ddo, const char* destinationItemType, long options) {
    const TQString tail = TQString(",destinationItemType='") + (destinationItemType != nullptr ? destinationItemType : "") +
                          "',options='" + TQString(options) + "')";
    if (_log->isEnabled_trace_entry_exit()) {
        if (ddo == nullptr) _log->trace_entry_exit(TQString(" + TQDatastoreKYT::moveObject(ddo*=NULL") + tail);
        else _log->trace_entry_exit(TQString(" + TQDatastoreKYT::moveObject(ddo*=") + _moveSubject(ddo) + tail);
    }
    if (isConnected() == 0) vloRaiseCore<TQDatastoreError>(310, "TQDatastoreKYT::moveObject", "");
    _mover()->moveObject(ddo, nullptr, destinationItemType != nullptr ? destinationItemType : "", options, 0);
    if (_log->isEnabled_trace_entry_exit())
        _log->trace_entry_exit(TQString(" - TQDatastoreKYT::moveObject(tqDataObject*=") + _moveSubject(ddo) + tail);
}
