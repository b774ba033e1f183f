#pragma once
#include "TQString.h"
#include "vloexport.h"

class tqAttrDef;
class tqCollection;
class tqDatastore;

// One entity of a datastore (an item type, component type, view,
// federated entity or table): its descriptive fields, and the operations
// on its attributes and sub-entities that each connector implements.
//
// The order of the virtual operations is part of the interface: connectors
// keep it and append their own behind it. What a connector does not
// override raises TQUsageError 341. A subclass that overrides one form of
// add or del brings the others in with `using tqEntityDef::add;`.
class VLO_EXPORT tqEntityDef {
public:
    tqEntityDef();
    explicit tqEntityDef(tqDatastore* datastore);
    virtual ~tqEntityDef();

    tqDatastore* getDatastore();
    void setDatastore(tqDatastore* datastore);
    // What the bound datastore answers; the empty text when none is bound.
    TQString datastoreName() const;
    TQString datastoreType() const;
    TQString getName();
    void setName(const char* name);
    short getType();
    void setType(short type);
    TQString getDescription();
    void setDescription(const char* description);

    virtual short getId();
    virtual void setId(short id);
    virtual int hasSubEntities();
    virtual tqEntityDef* createSubEntity();
    virtual tqEntityDef* getSubEntity(const char* subEntityName);
    virtual tqEntityDef* retrieveSubEntity(const char* subEntityName);
    virtual tqCollection* listSubEntities();
    // Name lists are new arrays (delete[]) whose length goes to arraySize.
    virtual TQString* listSubEntityNames(long& arraySize);
    virtual int isSearchable();
    // Attribute, the entity itself, sub-entity: in this slot order.
    virtual void add(tqAttrDef* attrDef);
    virtual void add();
    virtual void add(tqEntityDef* subEntityDef);
    virtual void del(tqAttrDef* attrDef);
    virtual void del();
    virtual void del(tqEntityDef* subEntityDef);
    virtual void deleteSubEntity(const char* subEntityName);
    virtual void addSubEntity(tqEntityDef* subEntityDef);
    virtual void removeSubEntity(const char* subEntityName);
    virtual tqAttrDef* createAttr();
    virtual tqAttrDef* getAttr(const char* attrName);
    virtual tqAttrDef* retrieveAttr(const char* attrName);
    virtual tqCollection* listAttrs();
    virtual TQString* listAttrNames(long& arraySize);
    virtual void deleteAttr(const char* attrName);
    virtual void addAttr(tqAttrDef* attrDef);
    virtual void removeAttr(const char* attrName);
    virtual TQString getParentEntityName();
    virtual void setParentEntityName(const char* name);
    virtual void clearCache();
    virtual int isTextSearchable();
    virtual void setTextSearchable(int flag);

private:
    tqDatastore* _datastore;
    TQString _name;
    short _type;
    short _id;
    TQString _description;
    TQString _parentEntityName;
    int _textSearchable;
};
