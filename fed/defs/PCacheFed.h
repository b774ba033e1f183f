#pragma once
// The in-memory copy of the federated catalogue that a running federated
// query asks again and again: entities with their attributes and the native
// attributes those map to, text mappings, member servers and the names of
// federated and native entities. The datastore definition owns it while
// catalogue caching is on and a query runs (TQDatastoreDefFed's switch).
// Any definition change marks it invalid; the next lookup empties it and
// loading starts again from nothing. One thread uses a cache at a time: the
// maps' cursors and the bind areas are shared by every lookup.
#include <cstdint>
#include <string>
#include <vector>

#include "PCollection.h"
#include "PKeyCollection.h"
#include "TQString.h"
#include "vloexport.h"

class TQSchemaMappingFed;
class tqDatastore;
class tqEntityDef;

// One member server: SERVERID, SERVERNAME and the datastore type of its
// server type.
class VLO_EXPORT PCachedServerFed {
public:
    PCachedServerFed();
    virtual ~PCachedServerFed();

    TQString datastoreType;
    int32_t id;
    TQString name;
};

// One (federated entity, server, native entity) triple of a mapping.
class VLO_EXPORT PCachedEntityMapFed {
public:
    PCachedEntityMapFed(int32_t fedEntityId, int32_t serverId, int32_t nativeEntityNlsId);
    virtual ~PCachedEntityMapFed();

    int32_t fedEntityId;
    int32_t serverId;
    int32_t nativeEntityNlsId;
};

// One text mapping of a text entity on one search server.
class VLO_EXPORT PCachedTextMapFed {
public:
    PCachedTextMapFed();
    virtual ~PCachedTextMapFed();

    int32_t serverId;
    int32_t assocFedEntityId;
    int32_t assocNativeEntityNlsId;
    int32_t assocServerId;
    TQString textIndex;
};

// One native attribute that a federated attribute maps to, with the map's
// conversion exits.
class VLO_EXPORT PCachedNativeAttrFed {
public:
    PCachedNativeAttrFed();
    virtual ~PCachedNativeAttrFed();

    int32_t entityAttrId;
    TQString name;
    int32_t entityNlsId;
    int32_t attrNlsId;
    int16_t type;
    int16_t stringType;
    int32_t length;
    int32_t scale;
    int32_t precision;
    int32_t lowerLimit;
    int32_t upperLimit;
    int16_t control;
    int16_t mapControl;
    TQString toNative;
    TQString fromNative;
    TQString toDLLName;
    TQString fromDLLName;
    TQString qualifiedName;
};

// What a cached federated definition is known by: its id, the word of its
// name and that name.
struct VLO_EXPORT PCachedNamedFed {
    int32_t id = -1;
    int32_t nameNlsId = -1;
    TQString name;
};

// One federated attribute; it owns its native attributes, at most one per
// member server and native entity ("server.entity word" keys).
class VLO_EXPORT PCachedAttrFed : public PCachedNamedFed {
public:
    PCachedAttrFed();
    virtual ~PCachedAttrFed();

    int16_t type;
    int16_t length;
    int16_t precision;
    int32_t min;
    int32_t max;
    int16_t control;
    int16_t scale;
    int32_t stringType;
    PKeyStringCollection nativeAttrs;
    PKeyStringCollection::Cursor nativeAttrsCursor{nativeAttrs};

    // Deletes the native attributes.
    void clearNativeAttrs();

private:
    PCachedAttrFed(const PCachedAttrFed&) = delete;
    PCachedAttrFed& operator=(const PCachedAttrFed&) = delete;
};

// One federated entity. Its type, fixed at construction, decides what it
// holds: entities of types 1 and 5 own their attributes (by FATTRID), every
// other type owns its text mappings (by SERVERID, a list per server).
class VLO_EXPORT PCachedEntityFed : public PCachedNamedFed {
public:
    explicit PCachedEntityFed(short type);
    virtual ~PCachedEntityFed();

    int16_t type;
    TQString description;
    int32_t mappingsLoaded;
    int32_t textSearchable;
    PKeyLongCollection* attrs;
    PKeyLongCollection::Cursor* attrsCursor;
    PKeyLongCollection* textMaps;
    PKeyLongCollection::Cursor* textMapsCursor;

    // Deletes the native attributes of every attribute.
    void clearNativeAttrs();

private:
    PCachedEntityFed(const PCachedEntityFed&) = delete;
    PCachedEntityFed& operator=(const PCachedEntityFed&) = delete;
};

class VLO_EXPORT PCacheFed {
public:
    explicit PCacheFed(void* connHandle);
    virtual ~PCacheFed();

    // Marks the contents stale; the next lookup clears them.
    void invalidate();
    // Empties every map, deleting what it owns, and makes the cache valid
    // again; the kept statement, language, diagnostics and bind areas stay.
    void clear();
    int isValid() const { return valid; }

    // The maps and their cursors, in this order; the cache owns what they
    // hold except serversById, which points at serversByName's records.
    PKeyLongCollection entities;
    PKeyLongCollection entityMaps;
    PKeyStringCollection fedEntityIdByName;
    PKeyLongCollection nativeEntityNames;
    PKeyStringCollection serversByName;
    PKeyStringCollection nativeEntityServerInfo;
    PKeyLongCollection serversById;
    PKeyLongCollection fedEntityNames;
    PKeyLongCollection::Cursor entitiesCursor{entities};
    PKeyLongCollection::Cursor entityMapsCursor{entityMaps};
    PKeyStringCollection::Cursor fedEntityIdByNameCursor{fedEntityIdByName};
    PKeyLongCollection::Cursor nativeEntityNamesCursor{nativeEntityNames};
    PKeyStringCollection::Cursor serversByNameCursor{serversByName};
    PKeyStringCollection::Cursor nativeEntityServerInfoCursor{nativeEntityServerInfo};
    PKeyLongCollection::Cursor serversByIdCursor{serversById};
    PKeyLongCollection::Cursor fedEntityNamesCursor{fedEntityNames};

    int32_t valid;
    int32_t fedEntityNamesLoaded;
    int32_t globalsLoaded;
    TQString languageCode;
    int32_t sqlCode;
    TQString sqlState;
    TQString sqlErrorMsg;
    void* connHandle;
    void* nativeAttrStmt;
    char* textBuf[6];
    int32_t intBuf[13];
    int16_t shortBuf[5];
    int64_t colInd[24];

    // "12.345": a server id and the NLS id of a native entity's name.
    static TQString serverEntityKey(long serverId, long nativeEntityNlsId);

    // Loaders. A failed catalogue read raises (TQDatastoreAccessError 394
    // with the client's diagnostic) and marks the cache invalid, so that
    // nothing half read is trusted by the next lookup; a flag is set only
    // after its loader succeeded. An id without a catalogue row files no
    // record: the entity loads answer type 0 for it.
    short ensureEntityLoadedByName(TQString name);
    short ensureEntityLoaded(long fedEntityId, int withMappings);
    PCachedEntityFed* loadFedEntity(long fedEntityId);
    void loadFedAttributes(PCachedEntityFed* entity);
    void createNativeAttrHStmt(PCachedEntityFed* entity);
    // Raises 2408 when the entity has no native attribute at all.
    void loadNativeAttributes(PCachedEntityFed* entity, int collectServers, PKeyLongCollection** servers,
                              PKeyLongCollection::Cursor** serverCursor);
    TQString getQualAttrName(long nlsId);
    void loadRelatedFedEntitiesAndGetMapping(PKeyLongCollection::Cursor* serverCursor);
    void loadTextMappingInfo(PCachedEntityFed* entity);
    void loadFedEntityNames();
    void loadNativeEntityNames();
    void loadServerInfo();
    void loadNativeEntityServerInfo();
    TQString sqlErrorText(void* hdbc, void* hstmt, const char* tag, const char* extra);

    // Lookups and mapping construction. The operations on one federated
    // entity raise TQDatastoreAccessError 2408 for an entity the catalogue
    // does not hold or that has no mapping; a server the cache does not
    // know gives nothing to register or build.
    TQString* listSchemaMapsForEntity(TQString fedEntityName, long& count);
    void registerSchemaMappings(TQString fedEntityName, TQString serverName, tqDatastore* member,
                                tqDatastore* fedDatastore);
    TQSchemaMappingFed* buildSchemaMapping(tqDatastore* fedDatastore, long serverId, long fedEntityId,
                                           long nativeEntityNlsId);
    TQSchemaMappingFed* createSchemaMapping(tqDatastore* datastore, TQString serverName, TQString fedEntityName,
                                            TQString textIndex);
    void fillEntityDef(tqEntityDef* def);
    long getFedEntityId(TQString name);
    TQString getFedEntityName(long id);
    TQString getNativeEntityName(long nlsId);
    PCachedServerFed* getServerByName(TQString name);
    PCachedServerFed* getServerById(long serverId);
    PCachedEntityFed* findEntity(long fedEntityId);

private:
    PCacheFed(const PCacheFed&) = delete;
    PCacheFed& operator=(const PCacheFed&) = delete;

    void _loadGlobals();
    void _loadEntityNames();
    // The entity's loaded record; 2408 when the catalogue has none.
    PCachedEntityFed* _mappedEntity(TQString fedEntityName, const char* function);
    // Text entities name associated entities that may lead back to one
    // being registered: `active` holds the entity/server pairs on the way.
    void _register(TQString fedEntityName, TQString serverName, tqDatastore* member, tqDatastore* fedDatastore,
                   std::vector<std::string>& active);
    TQSchemaMappingFed* _textMapping(tqDatastore* datastore, PCachedEntityFed* record, TQString serverName,
                                     PCachedServerFed* server, PCachedTextMapFed* textMap);
};
