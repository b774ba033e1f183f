#pragma once
#include "TQAny.h"
#include "TQString.h"
#include "tqQueryManager.h"
#include "vloexport.h"

class TQCQExpr;
class TQDDO;
class TQHandle;
class TQNVPair;
class tqCallback;
class tqCollection;
class tqDataObject;
class tqDatastoreDef;
class tqExtension;
class tqQuery;
class tqResultSetCursor;
class tqSchemaMapping;
class tqSearchTemplate;
class tqServiceMgr;

// The abstract datastore: the one interface through which applications
// connect to a repository, run queries, store and fetch data objects,
// control transactions and reach definitions, mappings, extensions and
// services. Every connector derives its datastore from it.
//
// The order of the virtual operations below is part of the interface:
// callers in other libraries reach them by position, so connectors keep it
// and append their own operations behind it. An operation a connector does
// not override raises TQUsageError 341 naming it. The base does real work
// only where a generic answer exists: names, the collection forms (one
// single-object call per element), the searchable-entity listings and the
// fixed answers of isConnected and validateConnection.
class VLO_EXPORT tqDatastore : public tqQueryManager {
public:
    tqDatastore(const char* datastoreType, const char* datastoreName);
    ~tqDatastore() override;

    TQAny evaluate(const char* command, short commandLangType, const TQNVPair* parms) override;
    tqQuery* createQuery(const char* command, short commandLangType, const TQNVPair* parms) override;

    virtual void connect(const char* datastoreName, const char* userName, const char* password,
                         const char* connectString);
    virtual void disconnect();
    virtual void getOption(long option, TQAny& value);
    virtual void setOption(long option, TQAny& value);

    virtual TQAny evaluate(tqSearchTemplate* searchTemplate);
    virtual TQAny evaluate(TQCQExpr* queryExpr);
    virtual TQAny evaluate(tqQuery* query);

    virtual tqResultSetCursor* execute(tqSearchTemplate* searchTemplate);
    virtual tqResultSetCursor* execute(TQCQExpr* queryExpr);
    virtual tqResultSetCursor* execute(tqQuery* query);
    virtual tqResultSetCursor* execute(const char* command, short commandLangType, const TQNVPair* parms);

    virtual void executeWithCallback(tqSearchTemplate* searchTemplate, tqCallback* callback);
    virtual void executeWithCallback(TQCQExpr* queryExpr, tqCallback* callback);
    virtual void executeWithCallback(tqQuery* query, tqCallback* callback);
    virtual void executeWithCallback(const char* command, short commandLangType, const TQNVPair* parms,
                                     tqCallback* callback);

    virtual tqQuery* createQuery(TQCQExpr* queryExpr);

    // `parms` is an option array of `arraySize` pairs; `option` is a single
    // numeric option whose meaning each connector defines.
    virtual void addObject(tqDataObject* object, const TQNVPair* parms, long arraySize);
    virtual void addObject(tqDataObject* object, long option);
    virtual void addObject(tqDataObject* object);
    virtual void addObjects(tqCollection* objects, const TQNVPair* parms, long arraySize);
    virtual void addObjects(tqCollection* objects, long option);
    virtual void addObjects(tqCollection* objects);

    virtual void deleteObject(tqDataObject* object, const TQNVPair* parms, long arraySize);
    virtual void deleteObject(tqDataObject* object, long option);
    virtual void deleteObject(tqDataObject* object);
    virtual void deleteObjects(tqCollection* objects, const TQNVPair* parms, long arraySize);
    virtual void deleteObjects(tqCollection* objects, long option);
    virtual void deleteObjects(tqCollection* objects);

    virtual void retrieveObject(tqDataObject* object, const TQNVPair* parms, long arraySize);
    virtual void retrieveObject(tqDataObject* object, long option);
    virtual void retrieveObject(tqDataObject* object);
    virtual void retrieveObjects(tqCollection* objects, const TQNVPair* parms, long arraySize);
    virtual void retrieveObjects(tqCollection* objects, long option);
    virtual void retrieveObjects(tqCollection* objects);

    virtual void updateObject(tqDataObject* object, const TQNVPair* parms, long arraySize);
    virtual void updateObject(tqDataObject* object, long option);
    virtual void updateObject(tqDataObject* object);
    virtual void updateObjects(tqCollection* objects, const TQNVPair* parms, long arraySize);
    virtual void updateObjects(tqCollection* objects, long option);
    virtual void updateObjects(tqCollection* objects);

    virtual void startTransaction();
    virtual void commit();
    virtual void rollback();
    virtual int isConnected();
    virtual TQString datastoreName() const;
    virtual TQString datastoreType() const;
    virtual TQString userName() const;
    virtual TQHandle* connection();
    virtual TQHandle* handle(const char* handleType);

    // Name lists are new arrays (array form of new) that the caller frees
    // with delete[]; `arraySize` receives their length.
    virtual tqCollection* listDataSources();
    virtual TQString* listDataSourceNames(long& arraySize);
    virtual TQAny listServers();
    virtual TQAny listSchema();
    virtual TQAny listSchemaAttributes(const char* name);
    virtual tqCollection* listSearchableEntities();
    virtual tqCollection* listEntities();
    virtual TQString* listEntityNames(long& arraySize);
    virtual TQString* listSearchableEntityNames(long& arraySize);
    virtual tqCollection* listEntityAttrs(const char* entityName);
    virtual TQString* listEntityAttrNames(const char* entityName, long& arraySize);
    virtual tqCollection* listSearchTemplates();
    virtual TQString* listSearchTemplateNames(long& arraySize);
    virtual tqDatastoreDef* datastoreDef();

    virtual TQString registerMapping(TQNVPair* sourceMap);
    virtual void unRegisterMapping(const char* mappingName);
    virtual TQString* listMappingNames(long& arraySize);
    virtual tqSchemaMapping* getMapping(const char* mappingName);

    // The extension stays owned by the datastore.
    virtual tqExtension* getExtension(const char* extensionName);
    virtual void addExtension(const char* extensionName, tqExtension* extensionObj);
    virtual void removeExtension(const char* extensionName);
    virtual TQString* listExtensionNames(long& arraySize);

    virtual TQDDO* createDDO(const char* objectType, long flags);
    virtual void clearCache(long cacheType);
    virtual void clearCache();
    // The datastore's service registry, created at the first call on a
    // connected datastore and owned by the datastore.
    virtual tqServiceMgr* serviceMgr();
    virtual TQString* listAvailableServices(long& arraySize);
    virtual int setLocaleAndCodePage(char* locale, char* codePage);
    virtual void getLocaleAndCodePage(TQString& locale, TQString& codePage);
    // 0 usable, 1 connected but the check failed, 2 not connected, 3 this
    // datastore does not check its connections.
    virtual short validateConnection();

protected:
    virtual void setDatastoreName(const char* name);
    virtual void setUserName(const char* name);

private:
    tqDatastore(const tqDatastore&) = delete;
    tqDatastore& operator=(const tqDatastore&) = delete;

    TQString _datastoreName;
    TQString _datastoreType;
    TQString _userName;
    tqServiceMgr* _serviceMgr;
};
