#pragma once
// The stored-procedure worker of the datastore definition: attributes,
// attribute groups, NLS keywords and events on the library server. The
// definition cache owns one and the worker calls back into that cache
// (names and ids, the caching switch, the keyword cache) while the cache's
// lock is held.
//
// Attributes and NLS keywords go to the library server; attribute groups
// and events still refuse with TQUsageError 341 (PLACEHOLDER for their
// stored-procedure calls). The operations are virtual so that a test's
// scripted catalogue replaces them without the cache knowing which one it
// holds.
#include "TQAny.h"
#include "TQString.h"
#include "vloexport.h"

class PDatastoreDefCacheKYT;
class PKeyLongCollection;
class PKeyStringCollection;
class TQAttrDefKYT;
class TQAttrGroupDefKYT;
class TQComponentTypeIndexDefKYT;
class TQEventDefKYT;
class TQEventTypeDefKYT;
class TQNLSKeywordDefKYT;
class PLogManagerKYT;
class TQSequentialCollection;
class tqDatastore;

class VLO_EXPORT PDatastoreDefImpKYT {
public:
    // TQDatastoreError 310 when the datastore is null or not connected.
    PDatastoreDefImpKYT(tqDatastore* datastore, PDatastoreDefCacheKYT* cache);
    virtual ~PDatastoreDefImpKYT();

    tqDatastore* datastore() const { return _datastore; }
    PDatastoreDefCacheKYT* cache() const { return _cache; }

    // NLS keywords: the code of a name (-1: none), the name of a code ("").
    virtual long retrieveID(short keywordClass, const char* name);
    virtual TQString retrieveName(short keywordClass, long code);
    // Requests 1 every keyword, 4 a PVector of names, 5 the code of a name,
    // 6 the name of a code, 10 one keyword by code; everything in the result
    // is the caller's. A null language means the connection's.
    virtual void listNLSKeyword(TQAny& result, short keywordClass, short request, long code, const char* name,
                                const char* languageCode = nullptr);
    // Enters every keyword of the class into the two maps (nothing when
    // either is null).
    virtual void loadNLSKeywordHashTables(short keywordClass, PKeyLongCollection* byCode,
                                          PKeyStringCollection* byName);
    // Actions 1 add, 2 update, 3 delete; answers the keyword's code.
    virtual long defineNLSKeyword(TQNLSKeywordDefKYT* keyword, short action);
    // A keyword's name over 32 characters, description over 254 or language
    // code over 3 is refused with the action's message (3834, 3835, 3836)
    // rather than cut, which could name another keyword.
    static constexpr unsigned NLS_NAME_MAX = 32;
    static constexpr unsigned NLS_DESCRIPTION_MAX = 254;
    static constexpr unsigned NLS_LANGUAGE_MAX = 3;

    // Requests 1 all (a new collection), 2 by name, 3 by id (an untyped
    // pointer, null for none); the result is the caller's.
    virtual void listAttrsByCaller(TQAny& out, const char* name, short request, long id);
    virtual void addAttr(TQAttrDefKYT* attr);
    virtual void delAttr(TQAttrDefKYT* attr);
    virtual void updateAttr(TQAttrDefKYT* attr);
    // Action 1 add, 2 update, 3 delete, after the client-side checks; an add
    // leaves the server's id in the attribute.
    void defineAttribute(TQAttrDefKYT* attr, short action);
    static short mapSQLTypeToAttrType(short sqlType);
    // 1 when the datastore is connected; TQDatastoreError 310 otherwise.
    int checkConnected();
    // 0 for one of the system's attribute names, else 1.
    int isValidUserAttrName(const char* name);

    // Requests 1 all groups with their members, 2 by name, 3 by id, 7 the
    // members of the group with that id.
    virtual void listAttrGroupByCaller(TQAny& out, const char* name, short request, long id);
    virtual long addAttrGroup(TQAttrGroupDefKYT* group);
    virtual void delAttrGroup(TQAttrGroupDefKYT* group);
    virtual void updateAttrGroup(TQAttrGroupDefKYT* group);

    virtual TQSequentialCollection* listEventTypes();
    // Request 2 by name, 3 by code; a new copy or null.
    virtual TQEventTypeDefKYT* getEventTypeByCaller(const char* name, int request, long code);
    // Requests 1 all, 17 by event code, 18 by item id; result holds a new
    // collection of new events or stays empty.
    virtual void listEventsByCaller(TQAny& result, const char* name, short request, long code, short maxResults);
    virtual void writeEvent(TQEventDefKYT* event);

    // Component-type indexes: of one component type, or of all for null; a
    // new collection of new indexes. Action 1 add, 3 delete.
    virtual tqCollection* listComponentTypeIndexes(const char* compTypeName);
    virtual long defineComponentTypeIndex(TQComponentTypeIndexDefKYT* index, short action);

protected:
    [[noreturn]] static void notAvailable(const char* function);

private:
    PDatastoreDefImpKYT(const PDatastoreDefImpKYT&) = delete;
    PDatastoreDefImpKYT& operator=(const PDatastoreDefImpKYT&) = delete;

    // One attribute row of KYTGETATTRTYPE as a new definition.
    TQAttrDefKYT* _attrOf(long id, short sqlType, long length, long scale, long stringType, const char* name,
                          const char* description);
    // Language code of the session ("" when there is none).
    TQString _sessionLanguage();
    bool _tracing();
    void _trace(const TQString& line);

    tqDatastore* _datastore;
    PDatastoreDefCacheKYT* _cache;
    PLogManagerKYT* _logger;
};
