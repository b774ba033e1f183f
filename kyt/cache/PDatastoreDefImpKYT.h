#pragma once
// The stored-procedure worker of the datastore definition: attributes,
// attribute groups, NLS keywords and events on the library server. The
// definition cache owns one and the worker calls back into that cache
// (names and ids, the caching switch, the keyword cache) while the cache's
// lock is held.
//
// The operations are virtual so that a test's scripted catalogue replaces
// them without the cache knowing which one it holds.
#include <cstdint>

#include "PLogHolderKYT.h"
#include "TQAny.h"
#include "TQString.h"
#include "vloexport.h"

struct PThrowSite;
class PDatastoreDefCacheKYT;
struct PDefSpCallKYT;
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
class TQXDOClassificationDefKYT;
class tqCollection;
class tqDatastore;

// The inputs of KYTGETATTRTYPE from parameter 10 on, which the attribute
// and the group listings send alike: the session's language, the attribute
// and group ids (answered in place), then the two result sets of the
// columns asked for.
struct PAttrTypeInputsKYT {
    int32_t attrId;
    int32_t groupId;
    char language[4] = {};

    void bind(PDefSpCallKYT& call, int columns, int moreColumns);
};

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

    // Requests 1 all groups with their members (a collection), 2 by name, 3
    // by id (a group pointer, null for none), 4 the names, 7 the members of
    // the group with that id; everything in the result is the caller's.
    virtual void listAttrGroupByCaller(TQAny& out, const char* name, short request, long id);
    virtual long addAttrGroup(TQAttrGroupDefKYT* group);
    virtual void delAttrGroup(TQAttrGroupDefKYT* group);
    virtual void updateAttrGroup(TQAttrGroupDefKYT* group);
    // Action 1 add, 2 update, 3 delete; the group's id, -1 when an update of
    // a system group is skipped. A name over 32 characters is refused with
    // the action's message (3877, 3879, 3878) rather than cut.
    long defineAttrGroup(TQAttrGroupDefKYT* group, short action);

    virtual TQSequentialCollection* listEventTypes();
    // Request 2 by name, 3 by code; a new copy or null.
    virtual TQEventTypeDefKYT* getEventTypeByCaller(const char* name, int request, long code);
    // Requests 1 all, 17 by event code, 18 by item id; result holds a new
    // collection of new events or stays empty.
    virtual void listEventsByCaller(TQAny& result, const char* name, short request, long code, short maxResults);
    // An item id over 26 characters, an event text over 254 or a null event
    // is refused with TQUsageError 303 rather than cut.
    virtual void writeEvent(TQEventDefKYT* event);

    // Component-type indexes: of one component type, or of all for null; a
    // new collection of new indexes, never null. Action 1 add, 3 delete;
    // an index name over 32 characters is refused (3892, 3893).
    virtual tqCollection* listComponentTypeIndexes(const char* compTypeName);
    virtual long defineComponentTypeIndex(TQComponentTypeIndexDefKYT* index, short action);
    // Request 1 a collection of the indexes (component type -1: all), 2 the
    // index of that name, letter case ignored (a pointer, or null).
    TQAny& listOrRetrieveCPIndexes(TQAny& result, const char* indexName, short request, long componentTypeId);

    // XDO classifications. Action 1 add, 2 update, 3 delete; answers the id.
    // A name, description or class name over 254 characters is refused with
    // the action's message (3925, 3927, 3926).
    long defineXDO(TQXDOClassificationDefKYT* classification, short action);
    // Requests 1 all (a collection), 2 by name and 3 by id (a pointer or
    // null), 4 the names (a collection of texts), 11 the id of a name (long,
    // -1 for none).
    TQAny& listOrRetrieveXDOs(TQAny& result, const char* name, short request, long id);

private:
    // The id a definition is sent with: none for an addition, else the
    // given one or, when it is below 0, the one the cache finds for the name
    // in `keywordClass` (TQUsageError `missing` when it finds none).
    long _sentId(long id, short action, short keywordClass, int missing, const TQString& name, const PThrowSite& site);

    PDatastoreDefImpKYT(const PDatastoreDefImpKYT&) = delete;
    PDatastoreDefImpKYT& operator=(const PDatastoreDefImpKYT&) = delete;

    // One attribute row of KYTGETATTRTYPE as a new definition.
    TQAttrDefKYT* _attrOf(long id, short sqlType, long length, long scale, long stringType, const char* name,
                          const char* description);
    // Language code of the session ("" when there is none).
    TQString _sessionLanguage();
    // After a define: a changed keyword (another language's description) of
    // an addition or change is written under the definition's id.
    void _writeKeywordDescription(TQNLSKeywordDefKYT* keyword, bool changed, short action, long id);
    // The description a define sends: the definition's changed keyword text
    // when that keyword is in the session's language (taken over), else its
    // own, blanks stripped; none at all sends (and keeps) the name.
    template <class Def>
    static TQString _sentDescription(Def* def, const TQString& name, const TQString& session) {
        auto* keyword = def->getNLSKeywordObject();
        if (def->isDescriptionChanged() && keyword != nullptr && keyword->getLanguageCode() == session) {
            def->setDescription(keyword->getDescription());
            def->setDescriptionChanged(false);
        }
        TQString description = def->getDescription();
        description.strip();
        if (description.length() == 0) {
            def->setDescription(name);
            description = name;
        }
        return description;
    }
    bool _tracing();
    void _trace(const TQString& line);
    void _sqlShapeOfAttr(TQAttrDefKYT* attr, bool oracle, short& sqlType, long& lengthValue, long& scaleValue);

    tqDatastore* _datastore;
    PDatastoreDefCacheKYT* _cache;
    PLogHolderKYT _logger;
};
