#pragma once
// One federated entity of the catalogue: its attributes, the schema
// mappings that map it onto member-server entities, and the member servers
// it is mapped to. Type 2 is a text entity mapped onto text indexes; type 3
// has no mappings to list; every other type is mapped attribute by
// attribute. Whole entities are added, deleted and retrieved through the
// datastore definition.
#include "TQString.h"
#include "tqEntityDef.h"
#include "vloexport.h"

class TQDatastoreDefFed;
class tqSchemaMapping;
class tqServerDef;

class VLO_EXPORT TQEntityDefFed : public tqEntityDef {
public:
    explicit TQEntityDefFed(tqDatastore* datastore);
    ~TQEntityDefFed() override;

    // A 16-bit view of the catalogue id.
    short getId() override;
    void setId(short id) override;
    long getIntId();
    void setIntId(long id);

    // The whole entity, through the datastore definition.
    void add() override;
    void del() override;
    // Sub-entities are not supported: 341.
    void add(tqEntityDef* subEntityDef) override;
    void del(tqEntityDef* subEntityDef) override;
    // One attribute of this entity, written or deleted in the catalogue;
    // 2411 when the catalogue does not hold the entity, 2416 for a name it
    // already has.
    void add(tqAttrDef* attrDef) override;
    void del(tqAttrDef* attrDef) override;
    tqAttrDef* createAttr() override;
    // The caller owns the result; null when the entity has no such
    // attribute.
    tqAttrDef* getAttr(const char* attrName) override;
    tqCollection* listAttrs() override;
    TQString* listAttrNames(long& count) override;

    void addSchemaMapping(tqSchemaMapping* mapping);
    void removeSchemaMapping(const char* mappingName);
    tqSchemaMapping* getSchemaMapping(const char* mappingName);
    tqCollection* listSchemaMappings();
    // "entity;server;native entity" (the text index for a text entity).
    TQString* listSchemaMappingNames(long& count);
    TQString* listSchemaMappingNamesByServer(const char* serverName, long& count);
    TQString* listDataSourceNames(long& count);
    // The catalogued member servers the entity is mapped to (new objects
    // the caller owns; in the collection as TQAny values of type 17).
    tqServerDef* getDataSource(const char* serverName);
    tqCollection* listDataSources();

private:
    TQEntityDefFed(const TQEntityDefFed&) = delete;
    TQEntityDefFed& operator=(const TQEntityDefFed&) = delete;

    long _fetchIntId();
    long _fetchAttrId(long entityId, const TQString& name);
    tqAttrDef* _ImpRetrieveEntityAttr(long entityId, const char* name);
    int _parseSchemaMappingName(const TQString& name, tqSchemaMapping* mapping);
    void _invalidateCache();

    TQDatastoreDefFed* datastoreDef;
    long intId;
};
