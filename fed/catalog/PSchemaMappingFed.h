#pragma once
// The one road of schema mappings into the federated catalogue. A
// TQSchemaMappingFed makes one on its first catalogue operation and copies
// its values in before each; its attribute mappings borrow it. The object
// holds the values of the rows it reads and writes (mapping, federated
// entity, federated attribute, native attribute, attribute map), the ids
// that link them (0: not found yet), and the buffers of its direct
// statements.
//
// Statements run on two roads of the one catalogue transaction: texts
// (locks, inserts, deletes, identifier queries, single values) through the
// catalogue datastore's execute, parameterised reads through the SQL/CLI
// client on that datastore's own connection handle. Every failure is raised
// to the caller, who rolls the transaction back: a refused lock, insert or
// delete must never read as success. "No row" is an answer, not a failure,
// where a lookup says so (0, the empty text, members unchanged).
#include <cstdint>
#include <functional>
#include <initializer_list>

#include "TQString.h"
#include "vloexport.h"

class TQDDO;
class PDirectStatementFed;
class TQSchemaMappingFed;
class tqCollection;
class tqDatastore;

// Where the mapping's refusals are located, whichever part of it raises.
constexpr const char* SCHEMA_MAPPING_FILE_FED = "fed/PSchemaMappingFed.cpp";

class VLO_EXPORT PSchemaMappingFed {
public:
    explicit PSchemaMappingFed(TQSchemaMappingFed* owner);
    PSchemaMappingFed();
    virtual ~PSchemaMappingFed();

    // Row values, copied in and out as they are.
    void setMappingName(TQString v) { mappingName = v; }
    TQString getMappingName() { return mappingName; }
    void setServerName(TQString v) { serverName = v; }
    TQString getServerName() { return serverName; }
    void setServerType(TQString v) { serverType = v; }
    TQString getServerType() { return serverType; }
    void setNativeEntityName(TQString v) { nativeEntityName = v; }
    TQString getNativeEntityName() { return nativeEntityName; }
    void setFedEntityName(TQString v) { fedEntityName = v; }
    TQString getFedEntityName() { return fedEntityName; }
    void setFedEntityDesc(TQString v) { fedEntityDesc = v; }
    TQString getFedEntityDesc() { return fedEntityDesc; }
    void setFedEntityType(short v) { fedEntityType = v; }
    short getFedEntityType() { return fedEntityType; }
    void setAssocFedEntityName(TQString v) { assocFedEntityName = v; }
    TQString getAssocFedEntityName() { return assocFedEntityName; }
    void setAssocNativeEntityName(TQString v) { assocNativeEntityName = v; }
    TQString getAssocNativeEntityName() { return assocNativeEntityName; }
    void setAssocServerName(TQString v) { assocServerName = v; }
    TQString getAssocServerName() { return assocServerName; }
    void setFedAttrName(TQString v) { fedAttrName = v; }
    TQString getFedAttrName() { return fedAttrName; }
    void setFedAttrDesc(TQString v) { fedAttrDesc = v; }
    TQString getFedAttrDesc() { return fedAttrDesc; }
    void setNativeAttrQualName(TQString v) { nativeAttrQualName = v; }
    TQString getNativeAttrQualName() { return nativeAttrQualName; }
    void setFedAttrType(short v) { fedAttrType = v; }
    short getFedAttrType() { return fedAttrType; }
    short getFedAttrStringType() { return fedAttrStringType; }
    void setFedAttrSize(short v) { fedAttrSize = v; }
    short getFedAttrSize() { return fedAttrSize; }
    void setFedAttrPrecision(short v) { fedAttrPrecision = v; }
    short getFedAttrPrecision() { return fedAttrPrecision; }
    void setFedAttrMin(long v) { fedAttrMin = v; }
    long getFedAttrMin() { return fedAttrMin; }
    void setFedAttrMax(long v) { fedAttrMax = v; }
    long getFedAttrMax() { return fedAttrMax; }
    void setFedAttrControl(short v) { fedAttrControl = v; }
    short getFedAttrControl() { return fedAttrControl; }
    void setAttrMapControl(short v) { attrMapControl = v; }
    short getAttrMapControl() { return attrMapControl; }
    void setFedAttrScale(short v) { fedAttrScale = v; }
    short getFedAttrScale() { return fedAttrScale; }
    void setNativeAttrName(TQString v) { nativeAttrName = v; }
    TQString getNativeAttrName() { return nativeAttrName; }
    void setNativeAttrType(short v) { nativeAttrType = v; }
    short getNativeAttrType() { return nativeAttrType; }
    void setNativeAttrStringType(short v) { nativeAttrStringType = v; }
    short getNativeAttrStringType() { return nativeAttrStringType; }
    void setNativeAttrSize(long v) { nativeAttrSize = v; }
    long getNativeAttrSize() { return nativeAttrSize; }
    void setNativeAttrScale(long v) { nativeAttrScale = v; }
    long getNativeAttrScale() { return nativeAttrScale; }
    void setNativeAttrPrecision(long v) { nativeAttrPrecision = v; }
    long getNativeAttrPrecision() { return nativeAttrPrecision; }
    void setNativeAttrMin(long v) { nativeAttrMin = v; }
    long getNativeAttrMin() { return nativeAttrMin; }
    void setNativeAttrMax(long v) { nativeAttrMax = v; }
    long getNativeAttrMax() { return nativeAttrMax; }
    void setNativeAttrControl(short v) { nativeAttrControl = v; }
    short getNativeAttrControl() { return nativeAttrControl; }
    void setFromNative(TQString v) { fromNative = v; }
    TQString getFromNative() { return fromNative; }
    void setToNative(TQString v) { toNative = v; }
    TQString getToNative() { return toNative; }
    void setFromDLLName(TQString v) { fromDLLName = v; }
    TQString getFromDLLName() { return fromDLLName; }
    void setToDLLName(TQString v) { toDLLName = v; }
    TQString getToDLLName() { return toDLLName; }
    void setCatalogDatastore(tqDatastore* v) { catalogDatastore = v; }
    tqDatastore* getCatalogDatastore() { return catalogDatastore; }
    // A caller that takes a list with the getter sets the member to null
    // and deletes the list when done.
    void setFedAttrIdList(tqCollection* v) { fedAttrIdList = v; }
    tqCollection* getFedAttrIdList() { return fedAttrIdList; }
    void setNativeAttrIdList(tqCollection* v) { nativeAttrIdList = v; }
    tqCollection* getNativeAttrIdList() { return nativeAttrIdList; }
    void setFedAttrId(long v) { fedAttrId = v; }
    void setNativeAttrId(long v) { nativeAttrId = v; }

    // Ids found so far, for the mapping objects and tests.
    long getServerId() { return serverId; }
    long getFedEntityId() { return fedEntityId; }
    long getFedAttrId() { return fedAttrId; }
    long getNativeAttrId() { return nativeAttrId; }
    long getTextNativeEntityId() { return textNativeEntityId; }
    long getSqlCode() { return sqlCode; }
    TQString getSqlState() { return sqlState; }
    // 1 from the mapping tables' locks until the transaction ends.
    int mappingTablesLocked() { return mappingLocks; }

    // Statement services.
    long getNextId(TQString table, TQString column);
    int lockNLSWordTable(short mode);
    int lockMappingTables();
    void commit();
    void rollback();
    TQString sqlErrorText(void* hdbc, void* hstmt, const char* tag, const char* extra);

    // NLS words, server lookup and mapping checks.
    TQString retrieveNLSWord(long nlsId, long type, TQString languageCode);
    void retrieveNLSNameDesc(long nlsId, long type, TQString languageCode, TQString& name, TQString& description);
    void insertNLSWord(long nlsId, long type, TQString name, TQString description, TQString languageCode);
    void deleteNLSWord(long nlsId, long type, TQString languageCode);
    long checkNLSWord(short type, TQString name, TQString languageCode);
    long checkFedAttrName(long type, TQString name, TQString languageCode, long fedEntityId);
    long checkServers(TQString serverName);
    long checkSchemaMapping(long fedEntityId, long serverId, long nativeEntityNlsId);
    int checkSchemaMapping();

    // Federated entities.
    long retrieveServerTypeNlsId(long serverId);
    TQString retrieveServerTypeName(long serverId);
    int lockFedEntityTable(short mode);
    void retrieveFedEntity(long fedEntityId);
    void insertFedEntity(long fedEntityId, long nameNlsId, short type, short control);
    void deleteFedEntity(long fedEntityId);
    long checkFedEntity(long nameNlsId);
    int hasFedAttributes(long fedEntityId);
    void retrieveFedEntity();
    void addFedEntity();
    void deleteFedEntityIfUnused();

    // Federated attributes.
    int lockFedAttributeTable(short mode);
    void listFedAttribute(long fedEntityId);
    void retrieveFedAttribute(long fedAttrId);
    void insertFedAttribute(long fedAttrId, long nameNlsId, long fedEntityId, long type, long size, long precision,
                            long min, long max, long control, long scale);
    void deleteFedAttribute(long fedAttrId);
    long checkFedAttribute(long nameNlsId, long fedEntityId);
    int hasFedAttrMap(long fedAttrId);
    void listFedAttribute();
    void retrieveFedAttribute();
    void addFedAttribute();
    void deleteFedAttributeIfUnused();

    // Native entity attributes.
    int lockNativeEntityAttrTable(short mode);
    void retrieveNativeEntityAttr(long nativeAttrId);
    void insertNativeEntityAttr(long nativeAttrId, long nativeEntityNlsId, long nativeAttrNlsId, long serverId,
                                short type, long size, long scale, long precision, long min, long max, short control,
                                long qualNlsId);
    void deleteNativeEntityAttrRow(long nativeAttrId);
    long checkNativeEntityAttr(long nativeEntityNlsId, long nativeAttrNlsId, long serverId);
    int checkFedAttrMapByNativeAttr(long nativeAttrId);
    void retrieveNativeEntityAttr();
    void addNativeEntityAttr();
    void deleteNativeEntityAttr();

    // Attribute maps.
    int usageFedAttribute(long fedAttrId, long fedEntityId, long serverId, long nativeEntityNlsId);
    void listFedAttrMap(long fedAttrId, long serverId, long nativeEntityNlsId);
    void retrieveFedAttrMap(long fedAttrId, long nativeAttrId);
    void insertFedAttrMap(long fedAttrId, long nativeAttrId, TQString toNative, TQString toDLLName,
                          TQString fromNative, TQString fromDLLName, short control);
    void deleteFedAttrMapRow(long fedAttrId, long nativeAttrId);
    int checkFedAttrMap(long fedAttrId, long nativeAttrId);
    int usageFedAttribute();
    void listFedAttrMap();
    void retrieveFedAttrMap();
    void addFedAttrMap();
    void deleteFedAttrMap();

    // Text entities and text maps.
    int lockTextNativeEntityTable(short mode);
    int lockTextMapTable(short mode);
    void retrieveTextNativeEntity(long serverId, TQString textIndex);
    void insertTextNativeEntity(long textNativeEntityId, long serverId, TQString textIndex);
    long checkTextNativeEntity(long serverId, TQString textIndex);
    int checkTextNativeEntityId(long textNativeEntityId);
    void deleteTextNativeEntity(long textNativeEntityId);
    int checkTextMapOfIndex(long fedEntityId, long serverId, TQString textIndex);
    void retrieveTextMap(long fedEntityId, long textNativeEntityId);
    void insertTextMap(long fedEntityId, long textNativeEntityId, long assocFedEntityId, long assocNativeEntityNlsId);
    void deleteTextMapRow(long fedEntityId, long textNativeEntityId);
    int checkTextMap(long fedEntityId, long textNativeEntityId);
    int hasTextMaps(long textNativeEntityId);
    TQString retrieveFedEntityName(long fedEntityId);
    TQString retrieveAssocServerName(long serverId);
    TQString retrieveNLSWordName(long nlsId);

    // Text schema mappings.
    int checkTextSchemaMapping();
    int lockTextMappingTables();
    void retrieveTextFedEntity();
    void retrieveTextEntity();
    void retrieveTextMapAssoc();
    void addTextFedEntity();
    void addTextEntity();
    void addTextMap();
    void deleteTextMap();
    void deleteTextEntity();

private:
    friend class PDirectStatementFed;

    PSchemaMappingFed(const PSchemaMappingFed&) = delete;
    PSchemaMappingFed& operator=(const PSchemaMappingFed&) = delete;

    // The datastore road: a statement without rows; the first row of a
    // query (null when there is none; false when the cursor is not valid);
    // the first value of a query as a long (0 for no row, a null value or a
    // row without values); whether a query gives a row.
    void _run(const TQString& statement, const char* function);
    bool _firstRow(const TQString& statement, const char* function, const std::function<void(TQDDO* row)>& use);
    long _singleValue(const TQString& statement, const char* function);
    // The first value of the first row into `value`: `none` for no row or a
    // null value, unchanged for a row without values; false (unchanged) when
    // the cursor is not valid.
    bool _firstValue(const TQString& statement, const char* function, long& value, long none);
    int _hasRow(const TQString& statement, const char* function);
    TQString _singleText(const TQString& statement, const char* function);
    int _lock(const char* table, short mode);
    // Replaces `list` by a new empty one.
    static void _renewList(tqCollection*& list);
    // Takes the lock of each of `tables` (exclusive) for a whole mapping.
    int _lockForMapping(std::initializer_list<int (PSchemaMappingFed::*)(short)> tables);
    // Whether `statement`, a prepared count with integer keys, counts any row.
    bool _countsAny(const char* statement, std::initializer_list<long> keys, const char* function);
    // Binds a word's key (type, nlsid, language code) as parameters 1 to 3.
    void _bindWordKey(PDirectStatementFed& statement, long nlsId, long type, const TQString& languageCode);
    // Sets `id` to the id of the word `name` of `type` in "ENU", stored
    // with `description` under the next id when there is none yet.
    void _wordId(long& id, short type, const TQString& name, const TQString& description);
    // The server of the mapping by its name: looked up `always`, or when its
    // id is not known yet; no name, or no server of that name, raises 2414.
    void _requireServer(bool always, const char* function);
    // The server and the federated entity (a word of `wordType`) of a whole
    // mapping, by their names: false when the entity is not stored.
    bool _findMappingEntity(short wordType, const char* function);
    // Stores the federated entity (a word of `wordType`) unless it is.
    void _addFedEntity(short wordType, const char* function);
    tqDatastore* _catalogue(const char* function);
    void* _connection(const char* function);

    // Texts that the catalogue reads back into 255-byte buffers, and the
    // three-letter language code, are refused with 303 before they are
    // bound or written: cut, they would no longer name what was meant.
    static void _checkText(const TQString& text, const char* what, const char* function);
    static void _checkLanguage(const TQString& languageCode, const char* function);

    // The mapping, its server and its entities, by name.
    TQString mappingName, serverName, serverType, nativeEntityName, fedEntityName, fedEntityDesc;
    short fedEntityType, fedEntityControl;
    TQString assocFedEntityName, assocNativeEntityName, assocServerName;

    // The federated attribute and its map.
    TQString fedAttrName, nativeAttrQualName, fedAttrDesc;
    short fedAttrType = 0, fedAttrStringType = 0, fedAttrSize = 0, fedAttrPrecision = 0;
    long fedAttrMin = 0, fedAttrMax = 0;
    short fedAttrControl = 0, attrMapControl = 0, fedAttrScale = 0;

    // The native attribute.
    TQString nativeAttrName;
    short nativeAttrType = 0, nativeAttrStringType = 0;
    long nativeAttrSize = 0, nativeAttrScale = 0, nativeAttrPrecision = 0, nativeAttrMin = 0, nativeAttrMax = 0;
    short nativeAttrControl = 0;

    // The conversion exits of the attribute map.
    TQString fromNative, toNative, fromDLLName, toDLLName;

    tqDatastore* catalogDatastore = nullptr;
    TQSchemaMappingFed* owner;
    // Catalogue ids of what the names above name.
    long serverId = 0, serverTypeId = 0, fedEntityId = 0, fedEntityNlsId = 0, assocFedEntityId = 0,
         assocFedEntityNlsId = 0, fedAttrId = 0, fedAttrNlsId = 0, nativeEntityNlsId = 0, assocNativeEntityNlsId = 0,
         nativeAttrId = 0, nativeAttrNlsId = 0, nativeAttrQualNlsId = 0, textNativeEntityId = 0;
    long sqlCode = 0;
    TQString sqlState;
    tqCollection* fedAttrIdList = nullptr;
    tqCollection* nativeAttrIdList = nullptr;
    void* connHandle = nullptr;
    // Bound buffers of the direct statements: the client writes 32-bit
    // integers and 255-byte texts into them.
    int32_t intParm[6] = {};
    char* textBuf[4] = {};
    char* langBuf = nullptr;
    long colInd[12] = {};
    int mappingLocks = 0;
};
