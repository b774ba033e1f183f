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

#include "TQString.h"
#include "vloexport.h"

class TQDDO;
class TQSchemaMappingFed;
class tqCollection;
class tqDatastore;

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
    int _hasRow(const TQString& statement, const char* function);
    TQString _singleText(const TQString& statement, const char* function);
    int _lock(const char* table, short mode);
    tqDatastore* _catalogue(const char* function);
    void* _connection(const char* function);

    // Texts that the catalogue reads back into 255-byte buffers, and the
    // three-letter language code, are refused with 303 before they are
    // bound or written: cut, they would no longer name what was meant.
    static void _checkText(const TQString& text, const char* what, const char* function);
    static void _checkLanguage(const TQString& languageCode, const char* function);
    [[noreturn]] static void _raise(unsigned long messageId, const char* function, unsigned long line);

    TQString mappingName;
    TQString serverName;
    TQString serverType;
    TQString nativeEntityName;
    TQString fedEntityName;
    TQString fedEntityDesc;
    short fedEntityType;
    short fedEntityControl;
    TQString assocFedEntityName;
    TQString assocNativeEntityName;
    TQString assocServerName;

    TQString fedAttrName;
    TQString nativeAttrQualName;
    TQString fedAttrDesc;
    short fedAttrType = 0;
    short fedAttrStringType = 0;
    short fedAttrSize = 0;
    short fedAttrPrecision = 0;
    long fedAttrMin = 0;
    long fedAttrMax = 0;
    short fedAttrControl = 0;
    short attrMapControl = 0;
    short fedAttrScale = 0;

    TQString nativeAttrName;
    short nativeAttrType = 0;
    short nativeAttrStringType = 0;
    long nativeAttrSize = 0;
    long nativeAttrScale = 0;
    long nativeAttrPrecision = 0;
    long nativeAttrMin = 0;
    long nativeAttrMax = 0;
    short nativeAttrControl = 0;

    TQString fromNative;
    TQString toNative;
    TQString fromDLLName;
    TQString toDLLName;

    tqDatastore* catalogDatastore = nullptr;
    TQSchemaMappingFed* owner;
    long serverId = 0;
    long serverTypeId = 0;
    long fedEntityId = 0;
    long fedEntityNlsId = 0;
    long assocFedEntityId = 0;
    long assocFedEntityNlsId = 0;
    long fedAttrId = 0;
    long fedAttrNlsId = 0;
    long nativeEntityNlsId = 0;
    long assocNativeEntityNlsId = 0;
    long nativeAttrId = 0;
    long nativeAttrNlsId = 0;
    long nativeAttrQualNlsId = 0;
    long textNativeEntityId = 0;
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
