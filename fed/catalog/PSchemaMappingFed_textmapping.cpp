// Text schema mappings as wholes: a federated text entity (a type-14
// word), the text index it searches on a server, and the text map between
// them with its optional association.
#include "PSchemaMappingFed.h"

int PSchemaMappingFed::checkTextSchemaMapping() {
    static const char* const FUNCTION = "PSchemaMappingFed::checkTextSchemaMapping";
    if (fedEntityName == "") _raise(2411, FUNCTION, __LINE__);
    if (serverName == "") _raise(2414, FUNCTION, __LINE__);
    if (nativeEntityName == "") _raise(2412, FUNCTION, __LINE__);
    serverId = checkServers(serverName);
    if (serverId == 0) _raise(2414, FUNCTION, __LINE__);
    fedEntityNlsId = checkNLSWord(14, fedEntityName, "ENU");
    if (fedEntityNlsId == 0) return 0;
    fedEntityId = checkFedEntity(fedEntityNlsId);
    if (fedEntityId == 0) return 0;
    return checkTextMapOfIndex(fedEntityId, serverId, nativeEntityName);
}

int PSchemaMappingFed::lockTextMappingTables() {
    lockNLSWordTable(2);
    lockFedEntityTable(2);
    lockTextNativeEntityTable(2);
    lockTextMapTable(2);
    mappingLocks = 1;
    return 1;
}

void PSchemaMappingFed::retrieveTextFedEntity() {
    static const char* const FUNCTION = "PSchemaMappingFed::retrieveTextFedEntity";
    if (fedEntityName == "") _raise(2411, FUNCTION, __LINE__);
    fedEntityNlsId = checkNLSWord(14, fedEntityName, "ENU");
    if (fedEntityNlsId == 0) _raise(2411, FUNCTION, __LINE__);
    fedEntityId = checkFedEntity(fedEntityNlsId);
    if (fedEntityId == 0) _raise(2411, FUNCTION, __LINE__);
    retrieveFedEntity(fedEntityId);
    if (serverName == "") _raise(2414, FUNCTION, __LINE__);
    serverId = checkServers(serverName);
    if (serverId == 0) _raise(2414, FUNCTION, __LINE__);
    serverTypeId = retrieveServerTypeNlsId(serverId);
    serverType = retrieveNLSWord(serverTypeId, 8, "ENU");
}

void PSchemaMappingFed::retrieveTextEntity() {
    static const char* const FUNCTION = "PSchemaMappingFed::retrieveTextEntity";
    if (serverName == "") _raise(2414, FUNCTION, __LINE__);
    serverId = checkServers(serverName);
    if (serverId == 0) _raise(2414, FUNCTION, __LINE__);
    retrieveTextNativeEntity(serverId, nativeEntityName);
}

void PSchemaMappingFed::retrieveTextMapAssoc() {
    retrieveTextMap(fedEntityId, textNativeEntityId);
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

void PSchemaMappingFed::addTextFedEntity() {
    static const char* const FUNCTION = "PSchemaMappingFed::addTextFedEntity";
    if (fedEntityName == "") _raise(2411, FUNCTION, __LINE__);
    fedEntityNlsId = checkNLSWord(14, fedEntityName, "ENU");
    if (fedEntityNlsId == 0) {
        fedEntityNlsId = getNextId("FANLSWORD", "NLSID");
        insertNLSWord(fedEntityNlsId, 14, fedEntityName, fedEntityDesc, "ENU");
    }
    fedEntityId = checkFedEntity(fedEntityNlsId);
    if (fedEntityId != 0) return;
    fedEntityId = getNextId("FAFEDENTITY", "FENTITYID");
    insertFedEntity(fedEntityId, fedEntityNlsId, fedEntityType, fedEntityControl);
}

void PSchemaMappingFed::addTextEntity() {
    static const char* const FUNCTION = "PSchemaMappingFed::addTextEntity";
    if (serverName == "") _raise(2414, FUNCTION, __LINE__);
    if (serverId == 0) serverId = checkServers(serverName);
    if (serverId == 0) _raise(2414, FUNCTION, __LINE__);
    if (nativeEntityName == "") _raise(2412, FUNCTION, __LINE__);
    textNativeEntityId = checkTextNativeEntity(serverId, nativeEntityName);
    if (textNativeEntityId != 0) return;
    textNativeEntityId = getNextId("FATEXTNATIVEENT", "TXTNATENTID");
    insertTextNativeEntity(textNativeEntityId, serverId, nativeEntityName);
}

void PSchemaMappingFed::addTextMap() {
    static const char* const FUNCTION = "PSchemaMappingFed::addTextMap";
    if (assocFedEntityName != "") {
        assocFedEntityNlsId = checkNLSWord(1, assocFedEntityName, "ENU");
        if (assocFedEntityNlsId == 0) _raise(2432, FUNCTION, __LINE__);
        assocFedEntityId = checkFedEntity(assocFedEntityNlsId);
        if (assocFedEntityId == 0) _raise(2432, FUNCTION, __LINE__);
        if (assocNativeEntityName == "") _raise(2433, FUNCTION, __LINE__);
        if (checkNLSWord(3, assocNativeEntityName, "ENU") == 0) _raise(2433, FUNCTION, __LINE__);
        assocNativeEntityNlsId = getNextId("FANLSWORD", "NLSID");
        insertNLSWord(assocNativeEntityNlsId, 15, assocNativeEntityName, " ", "ENU");
    } else {
        assocFedEntityId = fedEntityId;
        assocNativeEntityNlsId = 0;
    }
    if (checkTextMap(fedEntityId, textNativeEntityId) == 0)
        insertTextMap(fedEntityId, textNativeEntityId, assocFedEntityId, assocNativeEntityNlsId);
}

void PSchemaMappingFed::deleteTextMap() {
    static const char* const FUNCTION = "PSchemaMappingFed::deleteTextMap";
    if (nativeEntityName == "") _raise(2412, FUNCTION, __LINE__);
    // A delete writes nothing: an index the catalogue lacks has no map.
    textNativeEntityId = checkTextNativeEntity(serverId, nativeEntityName);
    if (textNativeEntityId == 0) return;
    if (checkTextMap(fedEntityId, textNativeEntityId) == 1) deleteTextMapRow(fedEntityId, textNativeEntityId);
}

void PSchemaMappingFed::deleteTextEntity() {
    if (textNativeEntityId == 0) return;
    if (checkTextNativeEntityId(textNativeEntityId) == 1 && hasTextMaps(textNativeEntityId) == 0)
        deleteTextNativeEntity(textNativeEntityId);
}
