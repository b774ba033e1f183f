#pragma once
#include "TQString.h"
#include "vloexport.h"

class TQNVPair;
class tqCollection;
class tqDatastore;
class tqDatastoreAdmin;
class tqEntityDef;

// The definition interface of one datastore, handed out by
// tqDatastore::datastoreDef: entity definitions, their attributes, the
// search templates and the administration entry. Each connector derives
// its own definition class from it.
//
// The order of the virtual operations is part of the interface: callers in
// other libraries reach them by position, so connectors keep it and append
// their own behind it. What a connector does not override raises
// TQUsageError 341; the searchable listings answer the plain listings, so a
// connector that lists its entities gets them too.
class VLO_EXPORT tqDatastoreDef {
public:
    virtual ~tqDatastoreDef();

    tqDatastore* getDatastore();
    void setDatastore(tqDatastore* datastore);
    // What the bound datastore answers; the empty text when none is bound.
    TQString datastoreName() const;
    TQString datastoreType() const;

    virtual tqEntityDef* createEntity();
    virtual tqEntityDef* getEntity(const char* entityName);
    virtual tqEntityDef* retrieveEntity(const char* entityName);
    // `parms` is an option array of `arraySize` pairs; `option` a single
    // numeric option. Name lists are new arrays (delete[]) whose length
    // goes to `count`.
    virtual tqCollection* listEntities(const TQNVPair* parms, long arraySize);
    virtual tqCollection* listEntities(long option);
    virtual tqCollection* listEntities();
    virtual TQString* listEntityNames(const TQNVPair* parms, long arraySize, long& count);
    virtual TQString* listEntityNames(long option, long& count);
    virtual TQString* listEntityNames(long& count);
    virtual tqCollection* listSearchableEntities(const TQNVPair* parms, long arraySize);
    virtual tqCollection* listSearchableEntities(long option);
    virtual tqCollection* listSearchableEntities();
    virtual TQString* listSearchableEntityNames(const TQNVPair* parms, long arraySize, long& count);
    virtual TQString* listSearchableEntityNames(long option, long& count);
    virtual TQString* listSearchableEntityNames(long& count);
    virtual tqCollection* listEntityAttrs(const char* entityName);
    virtual TQString* listEntityAttrNames(const char* entityName, long& count);
    virtual tqCollection* listSearchTemplates();
    virtual TQString* listSearchTemplateNames(long& count);
    virtual void add(tqEntityDef* entityDef);
    virtual void del(tqEntityDef* entityDef);
    virtual void deleteEntity(const char* entityName);
    // The administration object a derived class stored; it stays owned by
    // that class.
    virtual tqDatastoreAdmin* datastoreAdmin();
    virtual void clearCache();

protected:
    explicit tqDatastoreDef(tqDatastore* datastore);

    // Set by a derived class, which owns and deletes it.
    tqDatastoreAdmin* _datastoreAdmin;

private:
    tqDatastore* _datastore;
};
