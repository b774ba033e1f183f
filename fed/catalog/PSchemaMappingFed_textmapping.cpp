// Text schema mappings as wholes: a federated text entity (a type-14
// word), the text index it searches on a server, and the text map between
// them with its optional association.
#include "PSchemaMappingFed.h"
#include "PClsEnvFed.h"

// Checks, retrieves, adds and deletes a text mapping by combining the single-table operations on
// words, entities, text indexes and maps. The steps pass ids to each other through the fields: the
// entity step sets fedEntityId, the index step sets textNativeEntityId, and the map step needs
// both. Adding thus runs entity, index, map, while deleting takes the map before the index.
// Throughout, nativeEntityName holds the name of the text index.
int PSchemaMappingFed::checkTextSchemaMapping() {
    if (!_findMappingEntity(14, "PSchemaMappingFed::checkTextSchemaMapping")) return 0;
    return checkTextMapOfIndex(fedEntityId, serverId, nativeEntityName);
}

int PSchemaMappingFed::lockTextMappingTables() {
    // Covers the four tables that adding a text mapping writes to: words, entities, text indexes
    // and maps.
    return _lockForMapping({&PSchemaMappingFed::lockNLSWordTable, &PSchemaMappingFed::lockFedEntityTable,
                            &PSchemaMappingFed::lockTextNativeEntityTable, &PSchemaMappingFed::lockTextMapTable});
}

void PSchemaMappingFed::retrieveTextFedEntity() {
    static const char* const FUNCTION = "PSchemaMappingFed::retrieveTextFedEntity";
    if (fedEntityName == "") vloRaiseFed(2411, {SCHEMA_MAPPING_FILE_FED, FUNCTION, __LINE__});
    // The ids are looked up afresh on each call, whatever the fields held, unlike in
    // retrieveFedEntity. The type-14 word keeps a text entity apart from an ordinary one of the
    // same name.
    fedEntityNlsId = checkNLSWord(14, fedEntityName, "ENU");
    if (fedEntityNlsId == 0) vloRaiseFed(2411, {SCHEMA_MAPPING_FILE_FED, FUNCTION, __LINE__});
    fedEntityId = checkFedEntity(fedEntityNlsId);
    if (fedEntityId == 0) vloRaiseFed(2411, {SCHEMA_MAPPING_FILE_FED, FUNCTION, __LINE__});
    retrieveFedEntity(fedEntityId);
    _requireServer(true, FUNCTION);
    // The type's word id must come first, since the type-8 name is read through it. Both depend on
    // the server settled just above.
    serverTypeId = retrieveServerTypeNlsId(serverId);
    serverType = retrieveNLSWord(serverTypeId, 8, "ENU");
}

void PSchemaMappingFed::retrieveTextEntity() {
    _requireServer(true, "PSchemaMappingFed::retrieveTextEntity");
    retrieveTextNativeEntity(serverId, nativeEntityName);
}

void PSchemaMappingFed::retrieveTextMapAssoc() {
    retrieveTextMap(fedEntityId, textNativeEntityId);
    // A map whose associated entity is the entity itself has no association, which is how
    // addTextMap stores it: for entity 12 a stored 12 leads to empty names, a stored 15 to a
    // lookup of all three.
    if (assocFedEntityId != 0 && assocFedEntityId != fedEntityId) {
        assocFedEntityName = retrieveFedEntityName(assocFedEntityId);
        assocServerName = retrieveAssocServerName(serverId);
        assocNativeEntityName = retrieveNLSWordName(assocNativeEntityNlsId);
    } else {
        assocFedEntityName = "";
        assocServerName = "";
        assocNativeEntityName = "";
    }
}

void PSchemaMappingFed::addTextFedEntity() { _addFedEntity(14, "PSchemaMappingFed::addTextFedEntity"); }

void PSchemaMappingFed::addTextEntity() {
    static const char* const FUNCTION = "PSchemaMappingFed::addTextEntity";
    _requireServer(false, FUNCTION);
    if (nativeEntityName == "") vloRaiseFed(2412, {SCHEMA_MAPPING_FILE_FED, FUNCTION, __LINE__});
    // Either way textNativeEntityId ends up set, to the existing index or to the new one, which is
    // what addTextMap relies on. An index already stored is not written twice.
    textNativeEntityId = checkTextNativeEntity(serverId, nativeEntityName);
    if (textNativeEntityId != 0) return;
    textNativeEntityId = getNextId("FATEXTNATIVEENT", "TXTNATENTID");
    insertTextNativeEntity(textNativeEntityId, serverId, nativeEntityName);
}

void PSchemaMappingFed::addTextMap() {
    static const char* const FUNCTION = "PSchemaMappingFed::addTextMap";
    if (assocFedEntityName != "") {
        // An association must point at an ordinary federated entity that exists, so its name is
        // sought as a type-1 word and then as an entity; failing either raises 2432.
        assocFedEntityNlsId = checkNLSWord(1, assocFedEntityName, "ENU");
        if (assocFedEntityNlsId == 0) vloRaiseFed(2432, {SCHEMA_MAPPING_FILE_FED, FUNCTION, __LINE__});
        assocFedEntityId = checkFedEntity(assocFedEntityNlsId);
        if (assocFedEntityId == 0) vloRaiseFed(2432, {SCHEMA_MAPPING_FILE_FED, FUNCTION, __LINE__});
        if (assocNativeEntityName == "") vloRaiseFed(2433, {SCHEMA_MAPPING_FILE_FED, FUNCTION, __LINE__});
        // This only tests that the native entity name is known as a type-3 word. The id found is
        // not kept, because the map refers to a type-15 word of its own, created next.
        if (checkNLSWord(3, assocNativeEntityName, "ENU") == 0)
            vloRaiseFed(2433, {SCHEMA_MAPPING_FILE_FED, FUNCTION, __LINE__});
        assocNativeEntityNlsId = getNextId("FANLSWORD", "NLSID");
        insertNLSWord(assocNativeEntityNlsId, 15, assocNativeEntityName, " ", "ENU");
    } else {
        // Without an associated name the map points back at its own entity, with 0 for the word.
        assocFedEntityId = fedEntityId;
        assocNativeEntityNlsId = 0;
    }
    // A pair that is already mapped keeps its row, including the association stored in it.
    if (checkTextMap(fedEntityId, textNativeEntityId) == 0)
        insertTextMap(fedEntityId, textNativeEntityId, assocFedEntityId, assocNativeEntityNlsId);
}

void PSchemaMappingFed::deleteTextMap() {
    static const char* const FUNCTION = "PSchemaMappingFed::deleteTextMap";
    if (nativeEntityName == "") vloRaiseFed(2412, {SCHEMA_MAPPING_FILE_FED, FUNCTION, __LINE__});
    // A delete writes nothing: an index the catalogue lacks has no map.
    textNativeEntityId = checkTextNativeEntity(serverId, nativeEntityName);
    if (textNativeEntityId == 0) return;
    if (checkTextMap(fedEntityId, textNativeEntityId) == 1) deleteTextMapRow(fedEntityId, textNativeEntityId);
}

void PSchemaMappingFed::deleteTextEntity() {
    if (textNativeEntityId == 0) return;
    // The index may serve maps of other federated entities, so it is deleted only when its row
    // exists and no map is left.
    if (checkTextNativeEntityId(textNativeEntityId) == 1 && hasTextMaps(textNativeEntityId) == 0)
        deleteTextNativeEntity(textNativeEntityId);
}
