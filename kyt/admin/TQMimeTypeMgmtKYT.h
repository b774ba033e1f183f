#pragma once
// The MIME types of a main-connector datastore: added, updated, deleted,
// listed and looked up on the library server, and while definition caching
// (datastore option 71) is on answered from a table read once. One object
// is not for several threads at once.
#include <map>
#include <memory>
#include <mutex>

#include "TQString.h"
#include "vloexport.h"

class PDefReaderKYT;
class PMimeTypeMgmtImpKYT;
class PVector;
class TQMimeTypeDefKYT;
class tqCollection;
class tqDatastore;

class VLO_EXPORT TQMimeTypeMgmtKYT {
public:
    explicit TQMimeTypeMgmtKYT(tqDatastore* ds);
    TQMimeTypeMgmtKYT(tqDatastore* ds, int unused);
    virtual ~TQMimeTypeMgmtKYT();

    // The server's id goes into the definition.
    void add(TQMimeTypeDefKYT* def);
    void update(TQMimeTypeDefKYT* def);
    // With another language code; the cache is not touched.
    void update(TQMimeTypeDefKYT* def, const char* languageCode);
    void del(TQMimeTypeDefKYT* def);
    // New definitions the caller deletes (with the collection); null when
    // there is none.
    tqCollection* listMimeTypes();
    TQString* listMimeTypeNames(long& count);
    TQMimeTypeDefKYT* retrieveMimeType(long id);
    TQMimeTypeDefKYT* retrieveMimeType(const char* mimeType);
    // Always from the server.
    TQMimeTypeDefKYT* retrieveMimeType(long id, const char* languageCode);
    TQMimeTypeDefKYT* retrieveMimeType(const char* mimeType, const char* languageCode);
    void clearCache();
    // A new datastore gets a new worker and an empty cache.
    void setDatastore(tqDatastore* ds);
    tqDatastore* getDatastore();
    void setTraceEnabled(int enabled);
    int isTraceEnabled();
    int isCached();

private:
    TQMimeTypeMgmtKYT(const TQMimeTypeMgmtKYT&) = delete;
    TQMimeTypeMgmtKYT& operator=(const TQMimeTypeMgmtKYT&) = delete;

    // 1 when the server's list had MIME types.
    int _load();
    PMimeTypeMgmtImpKYT* _worker_(const char* function);
    void _emptyCache();
    TQMimeTypeDefKYT* _scripted(TQMimeTypeDefKYT* read);
    // The id of the definition retrieveMimeType(mimeType) answers, read
    // where the table holds it rather than from a copy: a part's MIME type
    // is set on every add. False when it answers none; its errors are those
    // of retrieveMimeType.
    bool _mimeTypeId(const char* mimeType, long& id);
    // The MIME type retrieveMimeType(id) answers, read where the table
    // holds it: every part read names its type by id. False when it answers
    // none; its errors are those of retrieveMimeType.
    bool _mimeTypeName(long id, TQString& name);
    friend class PResourceMetaKYT;

    tqDatastore* _ds = nullptr;
    int _traceEnabled = 1;
    int _cacheLoaded = 0;
    PVector* _cache = nullptr;
    PMimeTypeMgmtImpKYT* _worker = nullptr;
    // A scripted definition source (tests, benchmarks) answers the
    // look-ups by id and text in place of the server.
    std::unique_ptr<PDefReaderKYT> _reader;
    std::mutex _scriptedMutex;
    std::map<long, std::unique_ptr<TQMimeTypeDefKYT>> _scriptedById;
};
