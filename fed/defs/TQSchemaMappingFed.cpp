#include "TQSchemaMappingFed.h"

#include <memory>
#include <vector>

#include "PCacheFed.h"
#include "PClsEnvFed.h"
#include "PKeptRooms.h"
#include "PSchemaMappingCopyFed.h"
#include "PSchemaMappingFed.h"
#include "PThrow.h"
#include "TQAny.h"
#include "TQAttrDefFed.h"
#include "TQAttrMappingFed.h"
#include "TQDatastoreDefFed.h"
#include "TQException.h"
#include "TQHandle.h"
#include "tqAttrDef.h"
#include "tqCollection.h"
#include "tqDatastore.h"
#include "tqIterator.h"

namespace {

// The attribute mappings of a schema mapping, in collection order.
std::vector<tqAttrMapping*> mappingsOf(tqSchemaMapping& mapping) {
    std::vector<tqAttrMapping*> out;
    std::unique_ptr<tqCollection> list(mapping.listAttrMappings());
    std::unique_ptr<tqIterator> it(list->createIterator());
    while (it->more()) out.push_back(static_cast<tqAttrMapping*>(it->next()->value()));
    return out;
}

// The ids of a list the persistence object made, taken over and freed.
std::vector<long> takeIds(tqCollection* list) {
    std::vector<long> ids;
    std::unique_ptr<tqCollection> owned(list);
    if (owned == nullptr) return ids;
    std::unique_ptr<tqIterator> it(owned->createIterator());
    while (it->more()) ids.push_back(static_cast<long>(*it->next()));
    return ids;
}

// Runs body for each federated attribute of the entity that is in use,
// with it set as the persistence object's current one.
template <class F>
void eachUsedFedAttr(PSchemaMappingFed* imp, F body) {
    imp->listFedAttribute();
    const std::vector<long> attrIds = takeIds(imp->getFedAttrIdList());
    imp->setFedAttrIdList(nullptr);
    for (long id : attrIds) {
        imp->setFedAttrId(id);
        if (imp->usageFedAttribute() == 0) continue;
        body(id);
    }
}

bool hasExit(tqAttrMapping* m) { return m->getFromNative() != "" || m->getToNative() != ""; }

}  // namespace

namespace {
using KeptMappings = PKeptRooms<sizeof(TQSchemaMappingFed), 64>;
}  // namespace

void* TQSchemaMappingFed::operator new(std::size_t bytes) { return KeptMappings::take(bytes); }

void TQSchemaMappingFed::operator delete(void* object, std::size_t bytes) noexcept {
    KeptMappings::give(object, bytes);
}

TQSchemaMappingFed::TQSchemaMappingFed()
    : datastore(nullptr), catalogDatastore(nullptr), imp(nullptr), assocEntityTextSearchable(0) {}

TQSchemaMappingFed::TQSchemaMappingFed(tqDatastore* datastore)
    : datastore(datastore), catalogDatastore(nullptr), imp(nullptr), assocEntityTextSearchable(0) {}

TQSchemaMappingFed::~TQSchemaMappingFed() { delete imp; }

void TQSchemaMappingFed::setDatastore(tqDatastore* ds) { datastore = ds; }

tqDatastore* TQSchemaMappingFed::getDatastore() { return datastore; }

int TQSchemaMappingFed::isAssocEntityTextSearchable() { return assocEntityTextSearchable; }

void TQSchemaMappingFed::setAssocEntityTextSearchable(int flag) { assocEntityTextSearchable = flag; }

void TQSchemaMappingFed::getConnection() {
    static const char* const FUNCTION = "TQSchemaMappingFed::getConnection";
    if (datastore == nullptr) vloRaiseFed(2410, {FUNCTION, __LINE__});
    // Later operations cannot run without the catalogue: a failure here
    // reaches the caller.
    TQHandle* handle = datastore->connection();
    catalogDatastore = handle != nullptr ? static_cast<tqDatastore*>(handle->handle()) : nullptr;
    if (catalogDatastore == nullptr) vloRaiseFed(2410, {FUNCTION, __LINE__});
}

void TQSchemaMappingFed::prepareImp() {
    if (imp == nullptr) imp = new PSchemaMappingFed(this);
    imp->setMappingName(getName());
    imp->setServerName(getServerName());
    imp->setServerType(getServerType());
    imp->setNativeEntityName(getEntityName());
    imp->setFedEntityName(getMappedEntityName());
    imp->setFedEntityDesc(_furtherText);
    imp->setFedEntityType(getMappedEntityType());
    imp->setAssocFedEntityName(getAssocMappedEntityName());
    imp->setAssocNativeEntityName(getAssocEntityName());
    imp->setAssocServerName(getAssocServerName());
    if (catalogDatastore == nullptr) {
        getConnection();
        imp->setCatalogDatastore(catalogDatastore);
    }
}

void TQSchemaMappingFed::_invalidateCache() {
    auto* definition = dynamic_cast<TQDatastoreDefFed*>(datastore->datastoreDef());
    if (definition != nullptr && definition->_checkCacheFlag() == 1)
        static_cast<PCacheFed*>(definition->_getFedCache())->invalidate();
}

void TQSchemaMappingFed::_inTransaction(const std::function<void()>& work) {
    try {
        work();
        imp->commit();
    } catch (...) {
        // What failed is what the caller must hear; a rollback that fails
        // as well has nothing to add.
        try {
            imp->rollback();
        } catch (const TQException&) {
        }
        throw;
    }
}

void TQSchemaMappingFed::_runOnTables(bool changes, void (TQSchemaMappingFed::*onText)(),
                                      void (TQSchemaMappingFed::*onRegular)()) {
    prepareImp();
    if (changes) _invalidateCache();
    _inTransaction([&] { (this->*(getMappedEntityType() == 2 ? onText : onRegular))(); });
}

TQSchemaMappingFed* TQSchemaMappingFed::copy() {
    return PSchemaMappingCopyFed::make(std::make_shared<const PSchemaMappingCopyFed>(*this));
}

void TQSchemaMappingFed::_buildSharedAttrMappings() {
    // Cleared first: adding the mappings asks for them again.
    _attrMappingsShared = false;
    _shared->addAttrMappingsTo(*this);
}

void TQSchemaMappingFed::_ownSharedNames() {
    _namesShared = false;
    _shared->setNamesOf(*this);
    if (_nameAnswered) tqSchemaMapping::setName(_shared->name());
}

TQString TQSchemaMappingFed::getName() {
    if (!_namesShared) return tqSchemaMapping::getName();
    _nameAnswered = true;
    return _shared->name();
}

void TQSchemaMappingFed::setName(const char* name) {
    _takeNames();
    tqSchemaMapping::setName(name);
}

TQString TQSchemaMappingFed::getServerName() {
    return _namesShared ? _shared->serverName() : tqSchemaMapping::getServerName();
}

void TQSchemaMappingFed::setServerName(const char* name) {
    _takeNames();
    tqSchemaMapping::setServerName(name);
}

TQString TQSchemaMappingFed::getServerType() {
    return _namesShared ? _shared->serverType() : tqSchemaMapping::getServerType();
}

void TQSchemaMappingFed::setServerType(const char* type) {
    _takeNames();
    tqSchemaMapping::setServerType(type);
}

TQString TQSchemaMappingFed::getEntityName() {
    return _namesShared ? _shared->entityName() : tqSchemaMapping::getEntityName();
}

void TQSchemaMappingFed::setEntityName(const char* name) {
    _takeNames();
    tqSchemaMapping::setEntityName(name);
}

TQString TQSchemaMappingFed::getMappedEntityName() {
    return _namesShared ? _shared->mappedEntityName() : tqSchemaMapping::getMappedEntityName();
}

void TQSchemaMappingFed::setMappedEntityName(const char* name) {
    _takeNames();
    tqSchemaMapping::setMappedEntityName(name);
}

void TQSchemaMappingFed::addAttrMapping(tqAttrMapping* mapping) {
    _takeAttrMappings();
    tqSchemaMapping::addAttrMapping(mapping);
}

void TQSchemaMappingFed::removeAttrMapping(const char* name) {
    _takeAttrMappings();
    tqSchemaMapping::removeAttrMapping(name);
}

tqAttrMapping* TQSchemaMappingFed::getAttrMapping(const char* name) {
    _takeAttrMappings();
    return tqSchemaMapping::getAttrMapping(name);
}

tqCollection* TQSchemaMappingFed::listAttrMappings() {
    _takeAttrMappings();
    return tqSchemaMapping::listAttrMappings();
}

TQString* TQSchemaMappingFed::listAttrMappingNames(long& count) {
    _takeAttrMappings();
    return tqSchemaMapping::listAttrMappingNames(count);
}

tqAttrMapping* TQSchemaMappingFed::getAttrMappingByMappedName(const char* name) {
    _takeAttrMappings();
    return tqSchemaMapping::getAttrMappingByMappedName(name);
}

tqAttrMapping* TQSchemaMappingFed::getAttrMappingByMapToName(const char* name) {
    _takeAttrMappings();
    return tqSchemaMapping::getAttrMappingByMapToName(name);
}

void TQSchemaMappingFed::retrieve() {
    _runOnTables(false, &TQSchemaMappingFed::retrieveFromTextTable, &TQSchemaMappingFed::retrieveFromRegularTable);
}

void TQSchemaMappingFed::add() {
    _runOnTables(true, &TQSchemaMappingFed::addToTextTable, &TQSchemaMappingFed::addToRegularTable);
}

void TQSchemaMappingFed::update() {
    _runOnTables(true, &TQSchemaMappingFed::updateFromTextTable, &TQSchemaMappingFed::updateFromRegularTable);
}

void TQSchemaMappingFed::del() {
    _runOnTables(true, &TQSchemaMappingFed::delFromTextTable, &TQSchemaMappingFed::delFromRegularTable);
}

// ---- regular mappings

void TQSchemaMappingFed::retrieveFromRegularTable() {
    if (imp->checkSchemaMapping() == 0) vloRaiseFed(2408, {"TQSchemaMappingFed::retrieveFromRegularTable", __LINE__});
    imp->retrieveFedEntity();
    _furtherText = imp->getFedEntityDesc();
    setMappedEntityType(imp->getFedEntityType());
    setServerType(imp->getServerType());
    eachUsedFedAttr(imp, [&](long) {
        auto mapping = std::make_unique<TQAttrMappingFed>(this);
        mapping->retrieve();
        addAttrMapping(mapping.get());
        mapping.release();
    });
    mergeAttrMappings();
}

void TQSchemaMappingFed::addToRegularTable() {
    static const char* const FUNCTION = "TQSchemaMappingFed::addToRegularTable";
    if (imp->checkSchemaMapping() != 0) vloRaiseFed(2409, {FUNCTION, __LINE__});
    if (checkAttrMappings()) vloRaiseFed(433, {FUNCTION, __LINE__});
    const std::vector<tqAttrMapping*> mappings = mappingsOf(*this);
    if (mappings.empty()) return;
    imp->lockMappingTables();
    imp->addFedEntity();
    for (tqAttrMapping* m : mappings) static_cast<TQAttrMappingFed*>(m)->add();
}

void TQSchemaMappingFed::deleteRegularParts() {
    imp->retrieveFedEntity();
    eachUsedFedAttr(imp, [&](long id) {
        imp->listFedAttrMap();
        const std::vector<long> nativeIds = takeIds(imp->getNativeAttrIdList());
        imp->setNativeAttrIdList(nullptr);
        for (long nativeId : nativeIds) {
            imp->setFedAttrId(id);
            imp->setNativeAttrId(nativeId);
            imp->deleteFedAttrMap();
            imp->deleteNativeEntityAttr();
        }
    });
}

void TQSchemaMappingFed::delFromRegularTable() {
    if (imp->checkSchemaMapping() == 0) vloRaiseFed(2408, {"TQSchemaMappingFed::delFromRegularTable", __LINE__});
    deleteRegularParts();
}

void TQSchemaMappingFed::addForUpdate() {
    static const char* const FUNCTION = "TQSchemaMappingFed::addForUpdate";
    if (checkAttrMappings()) vloRaiseFed(433, {FUNCTION, __LINE__});
    const std::vector<tqAttrMapping*> mappings = mappingsOf(*this);
    // Writing nothing would leave the mapping deleted.
    if (mappings.empty()) vloRaiseFed(433, {FUNCTION, __LINE__});
    imp->addFedEntity();
    for (tqAttrMapping* m : mappings) static_cast<TQAttrMappingFed*>(m)->add();
}

void TQSchemaMappingFed::updateFromRegularTable() {
    static const char* const FUNCTION = "TQSchemaMappingFed::updateFromRegularTable";
    if (imp->checkSchemaMapping() == 0) vloRaiseFed(2408, {FUNCTION, __LINE__});
    deleteRegularParts();
    if (imp->checkSchemaMapping() != 0) vloRaiseFed(2409, {FUNCTION, __LINE__});
    imp->lockMappingTables();
    addForUpdate();
}

// ---- text mappings

void TQSchemaMappingFed::retrieveFromTextTable() {
    if (imp->checkTextSchemaMapping() == 0) vloRaiseFed(2408, {"TQSchemaMappingFed::retrieveFromTextTable", __LINE__});
    imp->retrieveTextFedEntity();
    _furtherText = imp->getFedEntityDesc();
    setMappedEntityType(imp->getFedEntityType());
    setServerType(imp->getServerType());
    imp->retrieveTextEntity();
    imp->retrieveTextMapAssoc();
    setAssocMappedEntityName(imp->getAssocFedEntityName());
    setAssocEntityName(imp->getAssocNativeEntityName());
    setAssocServerName(imp->getAssocServerName());
}

void TQSchemaMappingFed::addTextParts() {
    imp->lockTextMappingTables();
    imp->addTextFedEntity();
    imp->addTextEntity();
    imp->addTextMap();
}

void TQSchemaMappingFed::addToTextTable() {
    if (imp->checkTextSchemaMapping() != 0) vloRaiseFed(2409, {"TQSchemaMappingFed::addToTextTable", __LINE__});
    addTextParts();
}

void TQSchemaMappingFed::deleteTextParts() {
    imp->deleteTextMap();
    imp->deleteTextEntity();
}

void TQSchemaMappingFed::delFromTextTable() {
    if (imp->checkTextSchemaMapping() == 0) vloRaiseFed(2408, {"TQSchemaMappingFed::delFromTextTable", __LINE__});
    deleteTextParts();
}

void TQSchemaMappingFed::updateFromTextTable() {
    static const char* const FUNCTION = "TQSchemaMappingFed::updateFromTextTable";
    if (imp->checkTextSchemaMapping() == 0) vloRaiseFed(2408, {FUNCTION, __LINE__});
    deleteTextParts();
    if (imp->checkTextSchemaMapping() != 0) vloRaiseFed(2409, {FUNCTION, __LINE__});
    imp->lockTextMappingTables();
    addTextParts();
}

// ---- attribute-mapping checks

bool TQSchemaMappingFed::checkAttrMappings() {
    const std::vector<tqAttrMapping*> mappings = mappingsOf(*this);
    for (tqAttrMapping* m : mappings)
        if ((m->numberOfMappedAttr() >= 2 || m->numberOfMapToAttr() >= 2) && !hasExit(m)) return true;
    for (size_t i = 0; i < mappings.size(); ++i) {
        if (!hasExit(mappings[i])) continue;
        const TQString from = mappings[i]->getFromNative(), to = mappings[i]->getToNative();
        for (size_t j = i + 1; j < mappings.size(); ++j) {
            if (!hasExit(mappings[j])) continue;
            const TQString otherFrom = mappings[j]->getFromNative(), otherTo = mappings[j]->getToNative();
            const bool sameFrom = from != "" && from == otherFrom;
            const bool sameTo = to != "" && to == otherTo;
            if ((sameFrom && sameTo) || (from == "" && otherFrom == "" && sameTo) ||
                (to == "" && otherTo == "" && sameFrom))
                return true;
        }
    }
    return false;
}

void TQSchemaMappingFed::mergeAttrMappings() {
    std::vector<tqAttrMapping*> mappings = mappingsOf(*this);
    if (mappings.size() < 2) return;
    for (size_t i = 0; i < mappings.size(); ++i) {
        tqAttrMapping* first = mappings[i];
        if (first == nullptr || !hasExit(first)) continue;
        for (size_t j = i + 1; j < mappings.size(); ++j) {
            tqAttrMapping* second = mappings[j];
            if (second == nullptr || !hasExit(second)) continue;
            const short count = first->numberOfMapToAttr();
            if (count != second->numberOfMapToAttr()) continue;
            bool sameTargets = true;
            for (short a = 1; a <= count && sameTargets; ++a) {
                const TQString name = first->getMapToAttrName(a);
                bool found = false;
                for (short b = 1; b <= count && !found; ++b) found = second->getMapToAttrName(b) == name;
                sameTargets = found;
            }
            if (!sameTargets || first->getFromNative() != second->getFromNative() ||
                first->getToNative() != second->getToNative() || first->getFromDLLName() != second->getFromDLLName() ||
                first->getToDLLName() != second->getToDLLName())
                continue;
            // One mapping of several federated attributes was stored as a
            // row per attribute: join the rows' mappings again.
            while (second->numberOfMappedAttr() > 0) {
                tqAttrDef* attr = second->getMappedAttr(1);
                second->removeMappedAttr(attr->getName());
                first->addMappedAttr(attr);
            }
            removeAttrMapping(second->getName());
            delete second;
            mappings[j] = nullptr;
        }
    }
}
