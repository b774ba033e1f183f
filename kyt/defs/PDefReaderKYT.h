#pragma once
// What a management object of the configuration reads through: the
// definition source made for its datastore, and the caching option that
// decides at every call whether what was read is kept.
#include <memory>

#include "vloexport.h"

class PDefSourceKYT;
class tqDatastore;

class VLO_EXPORT PDefReaderKYT {
public:
    explicit PDefReaderKYT(tqDatastore* ds);
    ~PDefReaderKYT();

    // The source; TQUsageError 341 naming `function` while none is
    // installed, since there is nothing to read from then.
    PDefSourceKYT* source(const char* function);
    // False in production, where the management object calls the library
    // server itself.
    bool hasSource() const { return _source != nullptr; }
    // Datastore option 71: 1 on, 0 off; any other value is core 313.
    int isCached(const char* function);

private:
    PDefReaderKYT(const PDefReaderKYT&) = delete;
    PDefReaderKYT& operator=(const PDefReaderKYT&) = delete;

    tqDatastore* _ds;
    std::unique_ptr<PDefSourceKYT> _source;
};
