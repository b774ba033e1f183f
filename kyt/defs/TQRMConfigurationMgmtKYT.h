#pragma once
// The resource-manager side of a datastore's configuration: resource
// managers by code and storage collections by code or name, read from the
// library server through the definition source and cached per code while
// definition caching (datastore option 71) is on. Every look-up holds the
// management's mutex, so one object serves every content object of the
// datastore.
//
// Resource managers are listed and defined on the library server through
// KYTLISTRESOURCEMGR and KYTDEFINERMS; a listing with caching on fills the
// cache, by name. A definition handed out read-only stays alive until
// clearCache or destruction even when a later listing replaces it: the
// replaced one is retired, not freed, so a reader on another thread keeps a
// valid object.
//
// Where a test installs a definition source, look-ups by code and of
// collections read through it; in production a manager is read by code
// from the library server.
//
// Collections are cached by name, each name holding the collections of
// that name on every manager, with an index from "code:manager code" to
// the name. Cached collections never leave the object: every answer is a
// copy the caller deletes.
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "PLogHolderKYT.h"
#include "TQAny.h"
#include "os/OsRecursiveLock.h"

#include "tqConfigurationMgmt.h"
#include "tqExtension.h"
#include "vloexport.h"

class PAdministrationKYT;
class PDefReaderKYT;
class PLogManagerKYT;
class PRetiredDefsKYT;
class TQAccessTypeDef;
class TQNLSKeywordDefKYT;
class TQResourceMgrDefKYT;
class tqCollection;
class TQSMSCollectionDefKYT;
class tqDatastore;

// A configuration root of its own (getDatastore and setDatastore are the
// base's), which a datastore also hands out as an extension by name.
class VLO_EXPORT TQRMConfigurationMgmtKYT : public tqConfigurationMgmt, public tqExtension {
public:
    explicit TQRMConfigurationMgmtKYT(tqDatastore* ds);
    ~TQRMConfigurationMgmtKYT() override;

    // A new copy the caller deletes; null when the server has no such
    // resource manager. A code of 0 or less is TQUsageError 3901.
    TQResourceMgrDefKYT* retrieveResourceMgrByID(short rmCode);
    // The cached definition itself; with caching off a new one, and
    // *callerOwns becomes 1.
    TQResourceMgrDefKYT* _getResourceMgrDefById_RO(short rmCode, int* callerOwns);
    // New copies the caller deletes; null when none.
    TQSMSCollectionDefKYT* retrieveSMSCollection(const char* collectionName, short rmCode);
    TQSMSCollectionDefKYT* retrieveSMSCollection(const char* collectionName, const char* rmName);
    TQSMSCollectionDefKYT* retrieveSMSCollectionByID(short collectionCode, short rmCode);
    // By code alone: the cache knows it on manager 1, the server on any.
    TQSMSCollectionDefKYT* retrieveSMSCollectionByID(short collectionCode);
    // The name of a collection the cache holds, without a copy of its
    // definition; false when the cache holds none (or caching is off), and
    // the caller reads it as retrieveSMSCollectionByID does. Codes are
    // checked as there.
    bool _getCachedSMSCollectionName(short collectionCode, short rmCode, TQString& name);
    // Drops every cached manager and collection.
    void clearCache() override;

    // Datastore option 71: 1 caching on, 0 off; anything else is core 313.
    long isCached();
    // A new collection of new definitions, never null; with a domain, those
    // of that administration domain (an unknown domain name is
    // TQNotExistException 4169).
    tqCollection* listResourceMgrs();
    tqCollection* listResourceMgrs(long domainCode);
    tqCollection* listResourceMgrs(const char* domainName);
    // A new copy, or null when no manager has that name.
    TQResourceMgrDefKYT* retrieveResourceMgr(const char* name);
    // An array the caller frees with delete[]; null when the server answers
    // nothing.
    TQString* listResourceMgrNames(long& count);
    // Those of one administration domain, by code or by name (an unknown
    // domain name is TQNotExistException 4169).
    TQString* listResourceMgrNames(long domainCode, long& count);
    TQString* listResourceMgrNames(const char* domainName, long& count);
    // Every access type with an update, every removed one with a removal.
    void updateResourceMgr(TQResourceMgrDefKYT* rm);
    // The manager's collections first; a manager that does not exist is
    // TQUsageError 3901.
    void delResourceMgr(const char* name);
    void delResourceMgrByID(short rmCode);
    void delSMSCollectionByRMCode(long domainCode, short rmCode);
    // One add call with the first access type, an update for every further
    // one, then the default collection "CBR.CLLCT001"; nothing without an
    // access type. A password over 36 bytes is refused before any call.
    void addResourceMgr(TQResourceMgrDefKYT* rm);

    // Sets the collection's code; with replicas (checked against the
    // collection's domain where domains are enabled) also defines its
    // replication rules. A name over 44 characters is refused (3913).
    void addSMSCollection(TQSMSCollectionDefKYT* collection);
    // A new collection of new definitions, never null; filtered by manager,
    // by administration domain (an unknown domain name is
    // TQNotExistException 4169) or both.
    tqCollection* listSMSCollections();
    tqCollection* listSMSCollections(short rmCode);
    tqCollection* listSMSCollections(long domainCode);
    tqCollection* listSMSCollections(const char* domainName);
    tqCollection* listSMSCollections(long domainCode, short rmCode);
    tqCollection* listSMSCollections(const char* domainName, short rmCode);
    void updateReplicaRulesForSMSCollection(TQSMSCollectionDefKYT* collection);
    // An array the caller frees with delete[]; null when there is none.
    // Always read from the server.
    TQString* listSMSCollectionNames(long& count);
    TQString* listSMSCollectionNames(short rmCode, long& count);
    TQString* listSMSCollectionNames(long domainCode, long& count);
    TQString* listSMSCollectionNames(const char* domainName, long& count);
    TQString* listSMSCollectionNames(long domainCode, short rmCode, long& count);
    TQString* listSMSCollectionNames(const char* domainName, short rmCode, long& count);
    // Every collection of that name, on any manager.
    tqCollection* retrieveSMSCollection(const char* collectionName);
    // Every collection of that name (on that manager), with the domain of
    // each.
    void delSMSCollection(const char* collectionName);
    void delSMSCollection(const char* collectionName, short rmCode);

    // Access types are NLS keywords of class 15, kept by the datastore
    // administration; no lock, no cache.
    tqCollection* listRMAccessTypes();
    TQNLSKeywordDefKYT* retrieveRMAccessType(const char* name);
    void addRMAccessType(TQNLSKeywordDefKYT* keyword);
    void updateRMAccessType(TQNLSKeywordDefKYT* keyword);
    void delRMAccessType(const char* name);

    // A password's Base64 text fills a 48-byte element.
    static constexpr unsigned PASSWORD_MAX = 36;

private:
    // Requests 1 all (a new collection), 2 by name, 3 by code (a definition
    // or null), 4 names (a PVector of new TQString).
    TQAny& _listRetrieveResourceMgrs(TQAny& result, const char* name, short request, short rmCode, long domainCode);
    short _defineUpdateResourceMgr(TQResourceMgrDefKYT* rm, short action, short rmCode, long domainCode,
                                   TQAccessTypeDef* accessType);
    // Requests 1 all, 2 by name (a collection), 3 by code (one or null),
    // 4 names, 5 by name and resource manager (one or null).
    TQAny& _listRetrieveSMSCollections(TQAny& result, const char* name, short request, short smsCode, short rmCode,
                                       long domainCode);
    short _defineUpdateSMSCollection(TQSMSCollectionDefKYT* collection, short action, short smsCode, long domainCode);
    void _defineUpdateReplicaRules(tqCollection* replicas, short action, short rmCode, short smsCode);
    void validateDomain(long domainCode, tqCollection* replicas);
    long _getAdminDomainCode(const char* domainName);
    TQString* _listSMSCollectionNames(long domainCode, short rmCode, long& count);
    // From the definition source or the server; cached with caching on.
    TQSMSCollectionDefKYT* _readSMSCollectionByID(short collectionCode, short rmCode);
    tqCollection* _requestSMSCollections(long domainCode, short rmCode);

    // The collection cache, each under the lock.
    using CollectionList = std::vector<std::unique_ptr<TQSMSCollectionDefKYT>>;
    void _cacheListedSMSCollections(tqCollection* listing);
    bool _isSMSCollectionInList(const CollectionList& list, TQSMSCollectionDefKYT* collection);
    void _cacheSMSCollection(const char* name, TQSMSCollectionDefKYT* collection);
    void _cacheSMSCollections(const char* name, tqCollection* listing);
    CollectionList* _getCachedSMSCollections(const char* name);
    TQSMSCollectionDefKYT* _getCachedSMSCollectionById(short smsCode, short rmCode);
    // The cached definition itself (the caller holds `_mutex`); null when none.
    TQSMSCollectionDefKYT* _findCachedSMSCollectionById(short smsCode, short rmCode);
    void _uncacheSMSCollections(const char* name);
    void _uncacheSMSCollection(const char* name, short rmCode);
    tqCollection* _listCachedSMSCollections(long domainCode);
    tqCollection* _getSMSCollCacheByRMCode(short rmCode);
    PAdministrationKYT* _admin(const char* function);
    const char* _language(const char* function);
    void _cacheResourceMgrs(tqCollection* list);
    void _cacheResourceMgr(const char* name, TQResourceMgrDefKYT* rm);
    // Replaced and dropped definitions are retired, not freed at once, as a
    // read-only holder may still use them; each helper that retires trims
    // the oldest beyond the bound when it is done.
    void _recacheResourceMgr(const char* name, TQResourceMgrDefKYT* rm);
    void _uncacheResourceMgr(const char* name);

    TQRMConfigurationMgmtKYT(const TQRMConfigurationMgmtKYT&) = delete;
    TQRMConfigurationMgmtKYT& operator=(const TQRMConfigurationMgmtKYT&) = delete;

    // A code of 0 or less is TQUsageError 3901.
    static void _checkCode(short code, const char* function);

    tqDatastore* _ds;
    PLogHolderKYT _logger;
    std::unique_ptr<PDefReaderKYT> _reader;
    os::RecursiveLock _mutex;
    std::map<short, std::unique_ptr<TQResourceMgrDefKYT>> _rms;
    // Listed definitions by name, and those that a later listing, an update
    // or a delete replaced: trimmed as the definition cache trims its own.
    std::map<std::string, std::unique_ptr<TQResourceMgrDefKYT>> _rmsByName;
    std::unique_ptr<PRetiredDefsKYT> _retired;
    // Code -> the first listed definition of that code in name order, as
    // two arrays in code order: a look-up searches the codes, which lie
    // together in a line or two, and reads one definition pointer.
    std::vector<short> _rmIndexCodes;
    std::vector<TQResourceMgrDefKYT*> _rmIndexDefs;
    // The same index as one table by code, from the lowest code up, when
    // the codes lie close together (as managers' codes are handed out):
    // a look-up then reads one slot, null for a code not listed.
    std::vector<TQResourceMgrDefKYT*> _rmByCode;
    short _rmByCodeLow = 0;
    TQResourceMgrDefKYT* _indexedResourceMgr(short rmCode) const;
    // _getResourceMgrDefById_RO without its trace lines.
    TQResourceMgrDefKYT* _findResourceMgrDefById_RO(short rmCode, int* callerOwns);
    // Reads a definition where it is held where a copy would only be read
    // and freed (see PLobUtilKYT::heldRM).
    friend class PLobUtilKYT;
    // Its look-ups past a cached hit (the lock held): the definitions read
    // by code, the listed ones, then the server.
    [[gnu::noinline]] TQResourceMgrDefKYT* _readResourceMgrDefById_RO(short rmCode, int* callerOwns);
    void _reindex();
    void _clearIndex();
    int _rmListComplete = 0;
    // Collections by name; "code:manager code" -> that name.
    std::map<std::string, CollectionList> _collLists;
    std::map<std::string, std::string> _collIndex;
    int _collListComplete = 0;
};
