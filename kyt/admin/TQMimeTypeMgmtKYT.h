#pragma once
// The MIME types of a main-connector datastore, read from the library
// server through the definition source and, while definition caching
// (datastore option 71) is on, kept by id.
//
// PLACEHOLDER: the look-ups the content metadata needs; the MIME-type
// administration completes it (definition, listings).
#include <map>
#include <memory>
#include <mutex>

#include "vloexport.h"

class PDefReaderKYT;
class TQMimeTypeDefKYT;
class tqDatastore;

class VLO_EXPORT TQMimeTypeMgmtKYT {
public:
    explicit TQMimeTypeMgmtKYT(tqDatastore* ds);
    virtual ~TQMimeTypeMgmtKYT();

    tqDatastore* getDatastore();
    // New definitions the caller deletes; null when the server defines
    // none of that id or text.
    TQMimeTypeDefKYT* retrieveMimeType(long id);
    TQMimeTypeDefKYT* retrieveMimeType(const char* mimeType);
    void clearCache();

private:
    TQMimeTypeMgmtKYT(const TQMimeTypeMgmtKYT&) = delete;
    TQMimeTypeMgmtKYT& operator=(const TQMimeTypeMgmtKYT&) = delete;

    TQMimeTypeDefKYT* _keep(TQMimeTypeDefKYT* read);

    tqDatastore* _ds;
    std::unique_ptr<PDefReaderKYT> _reader;
    std::mutex _mutex;
    std::map<long, std::unique_ptr<TQMimeTypeDefKYT>> _byId;
};
