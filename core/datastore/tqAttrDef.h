#pragma once
#include "TQString.h"
#include "vloexport.h"

// Attribute type codes (getType, setType), as the connectors' definitions
// carry them.
constexpr unsigned short TQ_ATTR_VARCHAR = 1;
constexpr unsigned short TQ_ATTR_CHAR = 2;
constexpr unsigned short TQ_ATTR_SHORT = 3;
constexpr unsigned short TQ_ATTR_LONG = 4;
constexpr unsigned short TQ_ATTR_FLOAT = 5;
constexpr unsigned short TQ_ATTR_DECIMAL = 6;
constexpr unsigned short TQ_ATTR_DATE = 7;
constexpr unsigned short TQ_ATTR_TIME = 8;
constexpr unsigned short TQ_ATTR_TIMESTAMP = 9;
constexpr unsigned short TQ_ATTR_DOUBLE = 10;
constexpr unsigned short TQ_ATTR_BIGINT = 14;
constexpr unsigned short TQ_ATTR_BLOB = 18;
constexpr unsigned short TQ_ATTR_CLOB = 19;
constexpr unsigned short TQ_ATTR_DBCLOB = 25;

class tqDatastore;
class tqEntityDef;

// One attribute of an entity: name, owning entity, data type, size and
// range, and its flags. The base keeps every field; only storing and
// deleting the attribute are left to the connectors (TQUsageError 341
// until overridden). A qualified name is the plain name here; connectors
// whose names have parts override the qualified-name operations.
//
// The order of the virtual operations is part of the interface: connectors
// and the mapping classes keep it and append their own behind it.
class VLO_EXPORT tqAttrDef {
public:
    tqAttrDef();
    explicit tqAttrDef(tqDatastore* datastore);
    virtual ~tqAttrDef();

    virtual tqDatastore* getDatastore();
    virtual void setDatastore(tqDatastore* datastore);
    virtual tqEntityDef* getEntity();
    // Leaves the stored entity name as it is.
    virtual void setEntity(tqEntityDef* entity);
    // What the bound datastore answers; the empty text when none is bound.
    virtual TQString datastoreName() const;
    virtual TQString datastoreType() const;
    // An empty stored name is filled from the bound entity once.
    virtual TQString getEntityName();
    // Also renames the bound entity definition itself.
    virtual void setEntityName(const char* name);
    virtual TQString getName();
    virtual void setName(const char* name);
    virtual TQString getDescription();
    virtual void setDescription(const char* description);
    virtual unsigned short getType();
    virtual void setType(unsigned short type);
    virtual long getSize();
    virtual void setSize(long size);
    virtual short getId();
    virtual void setId(short id);
    virtual int isNullable();
    virtual void setNullable(int flag);
    virtual long getPrecision();
    virtual void setPrecision(long precision);
    virtual long getScale();
    virtual void setScale(long scale);
    virtual long getMax();
    virtual void setMax(long max);
    virtual long getMin();
    virtual void setMin(long min);
    virtual long getStringType();
    virtual void setStringType(long stringType);
    virtual int isUpdatable();
    virtual void setUpdatable(int flag);
    virtual int isQueryable();
    virtual void setQueryable(int flag);
    virtual void add();
    virtual void del();
    virtual int isTextSearchable();
    virtual void setTextSearchable(int flag);
    virtual TQString getQualifiedName();
    virtual void setQualifiedName(const char* name);
    // A new array (delete[]) holding the parts of the name; the base does
    // not split, so it holds the name whole and count is 1.
    virtual TQString* parsedQualifiedName(const char* qualifiedName, long& count);

protected:
    tqAttrDef(tqDatastore* datastore, tqEntityDef* entity);
    // The name as held, read without a copy.
    const TQString& _heldName() const { return _name; }
    // The id as held, read without a call.
    short _heldId() const { return _id; }

private:
    tqDatastore* _datastore;
    tqEntityDef* _entity;
    TQString _entityName;
    TQString _name;
    unsigned short _type;
    long _size;
    short _id;
    long _min;
    long _max;
    long _scale;
    long _precision;
    long _stringType;
    int _nullable;
    int _updatable;
    int _queryable;
    int _textSearchable;
    TQString _description;
};
