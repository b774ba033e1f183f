// Lookups of the catalogue cache and the mapping objects it builds for a
// federated query: names of an entity's schema mappings, registration of
// an entity's mappings on a member datastore, parametric and text mappings
// built from the cached records, and an entity definition filled from them.
#include <algorithm>
#include <memory>

#include "PCacheFed.h"
#include "PClsEnvFed.h"
#include "PThrow.h"
#include "TQAny.h"
#include "TQAttrDefFed.h"
#include "TQAttrMappingFed.h"
#include "TQEntityDefFed.h"
#include "TQException.h"
#include "TQNVPair.h"
#include "TQSchemaMappingFed.h"
#include "tqDatastore.h"

namespace {


// The catalogue's control word of an attribute: 1 nullable, 2 updatable,
// 4 queryable, 8 text searchable; a null column (-1) sets none.
void setFlags(tqAttrDef& attr, int control) {
    // The test for a negative word is needed because -1 has every bit set, so without it a null
    // column would switch all four flags on. For example, control 5 is 1 + 4 and gives nullable
    // and queryable, while -1 gives none.
    const bool known = control >= 0;
    attr.setNullable(known && (control & 1) != 0 ? 1 : 0);
    attr.setUpdatable(known && (control & 2) != 0 ? 1 : 0);
    attr.setQueryable(known && (control & 4) != 0 ? 1 : 0);
    attr.setTextSearchable(known && (control & 8) != 0 ? 1 : 0);
}

}  // namespace

// This searches only what is already in the cache, so _loadEntityNames must have run before. The
// stored element is an int32_t and is widened on return; -1 means not found, which callers test as
// a negative id.
long PCacheFed::getFedEntityId(TQString name) {
    if (fedEntityIdByName.locateElementWithKey(name, fedEntityIdByNameCursor) == 0) return -1;
    return *static_cast<int32_t*>(fedEntityIdByNameCursor.element());
}

// A missing id comes back as the text "-1", not as an empty string, so a length check does not
// detect it.
TQString PCacheFed::getFedEntityName(long id) {
    if (fedEntityNames.locateElementWithKey(id, fedEntityNamesCursor) == 0) return TQString("-1");
    return *static_cast<TQString*>(fedEntityNamesCursor.element());
}

// The fallback here is the text "0", which differs from the "-1" of getFedEntityName. It flows on
// into mapping names and native entity names without raising an error.
TQString PCacheFed::getNativeEntityName(long nlsId) {
    if (nativeEntityNames.locateElementWithKey(nlsId, nativeEntityNamesCursor) == 0) return TQString("0");
    return *static_cast<TQString*>(nativeEntityNamesCursor.element());
}

// The pointer leads to the cache's own record, so callers read it and must not delete it.
PCachedServerFed* PCacheFed::getServerByName(TQString name) {
    if (serversByName.locateElementWithKey(name, serversByNameCursor) == 0) return nullptr;
    return static_cast<PCachedServerFed*>(serversByNameCursor.element());
}

PCachedServerFed* PCacheFed::getServerById(long serverId) {
    if (serversById.locateElementWithKey(serverId, serversByIdCursor) == 0) return nullptr;
    return static_cast<PCachedServerFed*>(serversByIdCursor.element());
}

// Null means that no record is loaded under this id. Nothing is loaded here, so callers first run
// one of the ensureEntityLoaded methods.
PCachedEntityFed* PCacheFed::findEntity(long fedEntityId) {
    if (entities.locateElementWithKey(fedEntityId, entitiesCursor) == 0) return nullptr;
    return static_cast<PCachedEntityFed*>(entitiesCursor.element());
}

// Common entry of the lookups that start from an entity name: it returns a loaded record or raises
// 2408, so callers need no null check.
PCachedEntityFed* PCacheFed::_mappedEntity(TQString fedEntityName, const char* function) {
    // Clearing has to come before loading, or the records just read would be thrown away again.
    if (valid == 0) clear();
    _loadEntityNames();
    ensureEntityLoadedByName(fedEntityName);
    PCachedEntityFed* record = findEntity(getFedEntityId(fedEntityName));
    // A name the catalogue does not hold has no mapping.
    if (record == nullptr) vloRaiseFed<TQDatastoreAccessError>(2408, {function, __LINE__});
    return record;
}

TQString* PCacheFed::listSchemaMapsForEntity(TQString fedEntityName, long& count) {
    static const char* const FUNCTION = "PCacheFed::listSchemaMapsForEntity";
    // The count is set before anything can raise, so a caller that catches the error does not see
    // an old value.
    count = 0;
    PCachedEntityFed* record = _mappedEntity(fedEntityName, FUNCTION);
    const long id = record->id;
    _loadGlobals();
    auto* list = static_cast<PCollection*>(entityMaps.elementWithKey(id));
    // An entity without a mapping list (a text entity among parametric
    // ones) has no mapping names either.
    if (list == nullptr) vloRaiseFed<TQDatastoreAccessError>(2408, {FUNCTION, __LINE__});
    std::vector<TQString> names;
    PCollection::Cursor item(list);
    for (item.setToFirst(); item.isValid(); item.setToNext()) {
        auto* triple = static_cast<PCachedEntityMapFed*>(item.element());
        if (triple->fedEntityId != id) continue;
        auto* serverAndEntity = static_cast<TQString*>(
            nativeEntityServerInfo.elementWithKey(serverEntityKey(triple->serverId, triple->nativeEntityNlsId)));
        // A native entity named only in another language has no name here.
        if (serverAndEntity == nullptr) continue;
        // The looked-up text is appended after the entity name. If the entity is CLAIM and the
        // text is SRV;T1, the result is CLAIM;SRV;T1, the same three-part form that _register
        // builds.
        names.push_back(fedEntityName + ";" + *serverAndEntity);
    }
    count = static_cast<long>(names.size());
    // The caller owns this array and frees it with delete[]. With no names the count is 0 but the
    // pointer is still not null.
    auto* out = new TQString[names.size()];
    std::copy(names.begin(), names.end(), out);
    return out;
}

void PCacheFed::registerSchemaMappings(TQString fedEntityName, TQString serverName, tqDatastore* member,
                                       tqDatastore* fedDatastore) {
    // The list of visited pairs starts empty for each outer call and is shared by the whole
    // recursion below it.
    std::vector<std::string> active;
    _register(fedEntityName, serverName, member, fedDatastore, active);
}

void PCacheFed::_register(TQString fedEntityName, TQString serverName, tqDatastore* member, tqDatastore* fedDatastore,
                          std::vector<std::string>& active) {
    static const char* const FUNCTION = "PCacheFed::registerSchemaMappings";
    if (valid == 0) clear();
    _loadGlobals();
    // This runs before the test of the member, so an unknown entity raises even when the member is
    // null.
    PCachedEntityFed* record = _mappedEntity(fedEntityName, FUNCTION);
    const long id = record->id;
    if (member == nullptr) return;
    PCachedServerFed* server = getServerByName(serverName);
    // A server the catalogue does not list holds no mapping.
    if (server == nullptr) return;
    const int32_t serverId = server->id;
    // Types 1 and 5 take their mappings from the entity triples, and type 2 takes them from its
    // text maps further down. Any other type returns without registering anything.
    if (record->type == 1 || record->type == 5) {
        auto* list = static_cast<PCollection*>(entityMaps.elementWithKey(id));
        if (list == nullptr) vloRaiseFed<TQDatastoreAccessError>(2408, {FUNCTION, __LINE__});
        // The triples are read first: building a mapping may load more.
        std::vector<int32_t> natives;
        PCollection::Cursor item(list);
        for (item.setToFirst(); item.isValid(); item.setToNext()) {
            auto* triple = static_cast<PCachedEntityMapFed*>(item.element());
            if (triple->serverId == serverId) natives.push_back(triple->nativeEntityNlsId);
        }
        for (int32_t nls : natives) {
            const TQString name = fedEntityName + ";" + serverName + ";" + getNativeEntityName(nls);
            // A mapping the member already holds under this name is kept, so repeating the call
            // does not build it again. The parts and semicolons of the name must therefore stay as
            // the member knows them.
            if (member->getMapping(name) != nullptr) continue;
            TQSchemaMappingFed* mapping = buildSchemaMapping(fedDatastore, serverId, id, nls);
            TQNVPair pair("SCHEMA", TQAny(static_cast<void*>(mapping)));
            try {
                // Once this call returns, the mapping is no longer deleted here; only a failed
                // registration leaves it to this method, which deletes it and passes the error on.
                member->registerMapping(&pair);
            } catch (...) {
                delete mapping;
                throw;
            }
        }
        return;
    }
    if (record->type != 2 || record->textMaps == nullptr) return;
    // A text map may name its own entity or one leading back to it: each
    // entity and server is registered once on the way.
    const std::string key = std::string(static_cast<char*>(fedEntityName)) + '\n' + static_cast<char*>(serverName);
    if (std::find(active.begin(), active.end(), key) != active.end()) return;
    // The pair is added before the recursion and is never removed. With A leading to B and B back
    // to A, the second visit of A finds its key and returns at once.
    active.push_back(key);
    auto* list = static_cast<PCollection*>(record->textMaps->elementWithKey(serverId));
    if (list == nullptr) return;
    // The pointers are collected first so that no cursor is open on the list while the nested
    // calls below load further entities.
    std::vector<PCachedTextMapFed*> maps;
    PCollection::Cursor item(list);
    for (item.setToFirst(); item.isValid(); item.setToNext()) maps.push_back(static_cast<PCachedTextMapFed*>(item.element()));
    for (PCachedTextMapFed* textMap : maps) {
        std::unique_ptr<TQSchemaMappingFed> mapping(_textMapping(fedDatastore, record, serverName, server, textMap));
        if (mapping == nullptr) continue;
        // The associated entity is registered first, so its mappings precede the text mapping that
        // refers to them, except where a cycle has cut the recursion short.
        _register(mapping->getAssocMappedEntityName(), mapping->getAssocServerName(), member, fedDatastore, active);
        TQNVPair pair("SCHEMA", TQAny(static_cast<void*>(mapping.get())));
        member->registerMapping(&pair);
        // Ownership is given up only after the registration succeeded; if it throws, the
        // unique_ptr still deletes the mapping.
        mapping.release();
    }
}

// Builds the mapping of one text map without registering it. The caller owns the result and must
// expect null.
TQSchemaMappingFed* PCacheFed::_textMapping(tqDatastore* datastore, PCachedEntityFed* record, TQString serverName,
                                            PCachedServerFed* server, PCachedTextMapFed* textMap) {
    PCachedServerFed* assoc = getServerById(textMap->assocServerId);
    // An associated server gone from the catalogue leaves nothing to map.
    if (assoc == nullptr) return nullptr;
    auto mapping = std::make_unique<TQSchemaMappingFed>(datastore);
    mapping->setMappedEntityName(record->name);
    mapping->setServerName(serverName);
    mapping->setMappedEntityType(record->type);
    mapping->setServerType(server->datastoreType);
    // In a text mapping the place of the native entity name is taken by the text index; the native
    // entity appears only as the associated one.
    mapping->setEntityName(textMap->textIndex);
    mapping->setAssocServerName(assoc->name);
    // Ids that cannot be resolved do not fail here: the two name lookups put "-1" or "0" into the
    // mapping instead.
    mapping->setAssocMappedEntityName(getFedEntityName(textMap->assocFedEntityId));
    mapping->setAssocEntityName(getNativeEntityName(textMap->assocNativeEntityNlsId));
    return mapping.release();
}

// The entity must already be loaded, since findEntity does not load it and a missing record raises
// 2408. The caller owns the returned mapping.
TQSchemaMappingFed* PCacheFed::buildSchemaMapping(tqDatastore* fedDatastore, long serverId, long fedEntityId,
                                                  long nativeEntityNlsId) {
    static const char* const FUNCTION = "PCacheFed::buildSchemaMapping";
    PCachedEntityFed* record = findEntity(fedEntityId);
    if (record == nullptr) vloRaiseFed<TQDatastoreAccessError>(2408, {FUNCTION, __LINE__});
    _loadGlobals();
    auto mapping = std::make_unique<TQSchemaMappingFed>(fedDatastore);
    PCachedServerFed* server = getServerById(serverId);
    // One key of server and native entity selects the matching native column in every attribute of
    // the loop below.
    const TQString key = serverEntityKey(serverId, nativeEntityNlsId);
    mapping->setMappedEntityName(record->name);
    // An unknown server is tolerated: its name and type stay empty and the mapping is still built.
    mapping->setServerName(server != nullptr ? server->name : TQString());
    mapping->setEntityName(getNativeEntityName(nativeEntityNlsId));
    mapping->setMappedEntityType(record->type);
    mapping->setServerType(server != nullptr ? server->datastoreType : TQString());
    // Without attributes the mapping is returned with its entity and server data only.
    if (record->attrs == nullptr) return mapping.release();
    PKeyLongCollection::Cursor each(*record->attrs);
    for (each.setToFirst(); each.isValid(); each.setToNext()) {
        auto* attr = static_cast<PCachedAttrFed*>(each.element());
        auto* native = static_cast<PCachedNativeAttrFed*>(attr->nativeAttrs.elementWithKey(key));
        // An attribute with no counterpart in this native entity is left out. If three of five
        // attributes have one, the mapping receives three attribute mappings.
        if (native == nullptr) continue;
        auto attrMapping = std::make_unique<TQAttrMappingFed>(mapping.get());
        attrMapping->setName(attr->name);
        // This is the federated side of the pair, filled from the entity's own attribute record.
        auto mapped = std::make_unique<TQAttrDefFed>();
        mapped->setName(attr->name);
        mapped->setType(static_cast<unsigned short>(attr->type));
        mapped->setStringType(attr->stringType);
        mapped->setSize(attr->length);
        mapped->setPrecision(attr->precision);
        mapped->setMin(attr->min);
        mapped->setMax(attr->max);
        mapped->setScale(attr->scale);
        setFlags(*mapped, attr->control);
        attrMapping->addMappedAttr(mapped.release());
        attrMapping->setFromNative(native->fromNative);
        attrMapping->setToNative(native->toNative);
        attrMapping->setFromDLLName(native->fromDLLName);
        attrMapping->setToDLLName(native->toDLLName);
        // This is the native side. It has its own type, limits and control word, so a column may
        // be nullable here and not on the federated side.
        auto mapTo = std::make_unique<TQAttrDefFed>();
        mapTo->setName(native->name);
        mapTo->setType(static_cast<unsigned short>(native->type));
        mapTo->setStringType(native->stringType);
        mapTo->setSize(native->length);
        mapTo->setPrecision(native->precision);
        mapTo->setScale(native->scale);
        mapTo->setMin(native->lowerLimit);
        mapTo->setMax(native->upperLimit);
        mapTo->setQualifiedName(native->qualifiedName);
        setFlags(*mapTo, native->control);
        mapping->setAssocEntityTextSearchable(native->mapControl == 8 ? 1 : 0);
        attrMapping->addMapToAttr(mapTo.release());
        mapping->addAttrMapping(attrMapping.release());
        mapping->mergeAttrMappings();
    }
    return mapping.release();
}

// An unknown entity raises 2408, while an unknown server, an entity without text maps or an
// unmatched index gives null. The caller owns the result.
TQSchemaMappingFed* PCacheFed::createSchemaMapping(tqDatastore* datastore, TQString serverName, TQString fedEntityName,
                                                   TQString textIndex) {
    static const char* const FUNCTION = "PCacheFed::createSchemaMapping";
    PCachedEntityFed* record = _mappedEntity(fedEntityName, FUNCTION);
    _loadGlobals();
    PCachedServerFed* server = getServerByName(serverName);
    if (server == nullptr || record->textMaps == nullptr) return nullptr;
    auto* list = static_cast<PCollection*>(record->textMaps->elementWithKey(server->id));
    if (list == nullptr) return nullptr;
    PCollection::Cursor item(list);
    for (item.setToFirst(); item.isValid(); item.setToNext()) {
        auto* textMap = static_cast<PCachedTextMapFed*>(item.element());
        // The first text map with an equal index decides; later ones on the same server are not
        // looked at.
        if (textMap->textIndex == textIndex) return _textMapping(datastore, record, serverName, server, textMap);
    }
    return nullptr;
}

// The definition's own name is the search key, so it must be set beforehand. Unlike _mappedEntity,
// this leaves the definition untouched and raises nothing itself when the name is unknown.
void PCacheFed::fillEntityDef(tqEntityDef* def) {
    if (valid == 0) clear();
    _loadEntityNames();
    const long id = getFedEntityId(def->getName());
    // An entity the catalogue does not hold keeps id 0.
    if (id < 0) return;
    ensureEntityLoaded(id, 1);
    PCachedEntityFed* record = findEntity(id);
    if (record == nullptr) return;
    // Only a federated definition can take the id; any other kind still receives the description,
    // type and text flag.
    if (auto* fed = dynamic_cast<TQEntityDefFed*>(def)) fed->setIntId(id);
    def->setDescription(record->description);
    def->setType(record->type);
    def->setTextSearchable(record->textSearchable);
}
