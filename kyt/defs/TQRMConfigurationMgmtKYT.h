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
// PLACEHOLDER: collections still read only through the definition source;
// updates, deletes, domains and replication rules come with the rest of the
// configuration administration.
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "TQAny.h"

#include "vloexport.h"

class PDefReaderKYT;
class PLogManagerKYT;
class TQAccessTypeDef;
class TQResourceMgrDefKYT;
class tqCollection;
class TQSMSCollectionDefKYT;
class tqDatastore;

class VLO_EXPORT TQRMConfigurationMgmtKYT {
public:
    explicit TQRMConfigurationMgmtKYT(tqDatastore* ds);
    virtual ~TQRMConfigurationMgmtKYT();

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
    void clearCache();

    // Datastore option 71: 1 caching on, 0 off; anything else is core 313.
    long isCached();
    // A new collection of new definitions, never null.
    tqCollection* listResourceMgrs();
    // One add call with the first access type, an update for every further
    // one, then the default collection "CBR.CLLCT001"; nothing without an
    // access type. A password over 36 bytes is refused before any call.
    void addResourceMgr(TQResourceMgrDefKYT* rm);

    // A password's Base64 text fills a 48-byte element.
    static constexpr unsigned PASSWORD_MAX = 36;

private:
    // Requests 1 all (a new collection), 2 by name, 3 by code (a definition
    // or null), 4 names (a PVector of new TQString).
    TQAny& _listRetrieveResourceMgrs(TQAny& result, const char* name, short request, short rmCode, long domainCode);
    short _defineUpdateResourceMgr(TQResourceMgrDefKYT* rm, short action, short rmCode, long domainCode,
                                   TQAccessTypeDef* accessType);
    void _defineDefaultCollection(short rmCode, long domainCode);
    void _cacheResourceMgrs(tqCollection* list);
    void _cacheResourceMgr(const char* name, TQResourceMgrDefKYT* rm);

    TQRMConfigurationMgmtKYT(const TQRMConfigurationMgmtKYT&) = delete;
    TQRMConfigurationMgmtKYT& operator=(const TQRMConfigurationMgmtKYT&) = delete;

    static void _checkCode(short code, const char* function);

    tqDatastore* _ds;
    PLogManagerKYT* _logger;
    std::unique_ptr<PDefReaderKYT> _reader;
    std::recursive_mutex _mutex;
    std::map<short, std::unique_ptr<TQResourceMgrDefKYT>> _rms;
    // Listed definitions by name, and those a later listing replaced.
    std::map<std::string, std::unique_ptr<TQResourceMgrDefKYT>> _rmsByName;
    std::vector<std::unique_ptr<TQResourceMgrDefKYT>> _retired;
    // Code -> the first listed definition of that code in name order.
    std::map<short, TQResourceMgrDefKYT*> _rmIndex;
    void _reindex();
    int _rmListComplete = 0;
    std::map<std::pair<short, short>, std::unique_ptr<TQSMSCollectionDefKYT>> _collections;
};
