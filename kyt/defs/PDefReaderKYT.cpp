/*
 * Pairs a datastore with the source made for it once, at construction; the source stays owned
 * here, while the caching option is looked up anew at each question.
 */
#include "PDefReaderKYT.h"

#include "PDefCachingKYT.h"
#include "PDefSourceKYT.h"
#include "PThrow.h"
#include "TQAny.h"
#include "tqDatastore.h"

PDefReaderKYT::PDefReaderKYT(tqDatastore* ds) : _ds(ds), _source(PDefSourceKYT::make(ds)) {}
PDefReaderKYT::~PDefReaderKYT() = default;

PDefSourceKYT* PDefReaderKYT::source(const char* function) {
    if (_source == nullptr) throwUsageError(341, function);
    return _source.get();
}

int PDefReaderKYT::isCached(const char* function) {
    // Refused before the option is read, since definitionCachingKYT has no null test of its own.
    if (_ds == nullptr) vloRaiseCore<TQDatastoreError>(310, function, "");
    return definitionCachingKYT(_ds, function) == 1;
}
