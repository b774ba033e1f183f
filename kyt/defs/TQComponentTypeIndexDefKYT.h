#pragma once
// A database index on the table of one component type: its name, schema,
// unique flag and the attributes it covers, in index order. Made, dropped
// and listed on the library server through the datastore definition.
#include "TQString.h"
#include "vloexport.h"

class TQDatastoreDefKYT;
class tqAttrDef;
class tqCollection;
class tqDatastore;
class tqEntityDef;

class VLO_EXPORT TQComponentTypeIndexDefKYT {
public:
    TQComponentTypeIndexDefKYT();
    explicit TQComponentTypeIndexDefKYT(tqDatastore* datastore);
    // TQDatastoreError 310 when the source is bound to a datastore that is
    // not connected.
    TQComponentTypeIndexDefKYT(const TQComponentTypeIndexDefKYT& other);
    virtual ~TQComponentTypeIndexDefKYT();

    TQString getName() const;
    void setName(const char* name);
    TQString getIndexSchema() const;
    void setIndexSchema(const char* schema);
    // The index owns what it is given.
    tqEntityDef* getComponentType() const;
    void setComponentType(tqEntityDef* componentType);
    long getComponentTypeId() const;
    void setComponentTypeId(long id);
    // Looked up once by id when none is held.
    TQString getComponentTypeName();
    void setComponentTypeName(const char* name);
    // The same under the short names the caches use.
    TQString getCompTypeName() { return getComponentTypeName(); }
    void setCompTypeName(const char* name) { setComponentTypeName(name); }
    // Attribute definitions held as pointer values, owned by the index.
    tqCollection* getAttrs() const;
    void setAttrs(tqCollection* attrs);
    // An attribute whose member id or name is in the index already stays
    // with the caller.
    void addAttr(tqAttrDef* attr);
    int isUnique() const;
    void setUnique(int unique);

    void add();
    void del();
    void checkConnected();

private:
    TQComponentTypeIndexDefKYT& operator=(const TQComponentTypeIndexDefKYT&) = delete;
    TQDatastoreDefKYT* _definition();

    TQString _name;
    TQString _schema;
    tqEntityDef* _componentType;
    long _componentTypeId;
    TQString* _componentTypeName;
    tqCollection* _attrs;
    short _unique;
    tqDatastore* _datastore;
};
