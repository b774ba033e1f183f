#include "TQDDO.h"

#include <new>

#include "PKeptRooms.h"
#include "PThrow.h"
#include "TQDDODef.h"

namespace {

// A result handed over in blocks keeps a whole block of rows alive before
// the application frees any, and a row's object is too large for the
// heap's per-thread cache: each one went back through the locked heap,
// which merged a freed block into one free area, split it again for the
// next block and, for blocks of a few hundred rows, gave the pages back to
// the system only to fault them in again. Each thread keeps the memory of
// the objects it freed (about 650 KB at most).
using KeptObjects = PKeptRooms<sizeof(TQDDO), 512>;
static_assert(sizeof(TQDDO) == 1264, "a heap block of 1,280 bytes: see TQDDOBase");

unsigned short _roomFor(TQDDODef* definition) {
    unsigned short items = definition != nullptr ? definition->dataCount() : 0;
    return items != 0 ? items : 10;
}
}  // namespace

TQDDO::TQDDO(unsigned short size) : TQDDOBase(size) {}

TQDDO::TQDDO(const char* objectType, unsigned short size) : TQDDOBase(objectType, size) {}

TQDDO::TQDDO(tqDatastore* datastore, const char* objectType, unsigned short size)
    : TQDDOBase(objectType, size) {
    _datastore = datastore;
}

TQDDO::TQDDO(const TQPid& pid, unsigned short size) : TQDDOBase(pid, size) {}

TQDDO::TQDDO(tqDatastore* datastore, const TQPid& pid, unsigned short size)
    : TQDDOBase(pid, size) {
    _datastore = datastore;
}

TQDDO::TQDDO(tqDatastore* datastore, const TQPid& pid, TQDDODef* definition)
    : TQDDOBase(pid, _roomFor(definition)) {
    _datastore = datastore;
}

TQDDO::TQDDO(tqDatastore* datastore, const char* objectType, TQDDOBase& model)
    : TQDDOBase(objectType, model) {
    _datastore = datastore;
}

[[gnu::hot]] TQDDO::TQDDO(tqDatastore* datastore, const TQPid& pid, TQDDOBase& model) : TQDDOBase(pid, model) {
    _datastore = datastore;
}

[[gnu::hot]] TQDDO::~TQDDO() = default;

VLO_KEPT_ROOMS_DEFINE(TQDDO, KeptObjects)

short TQDDO::protocol() const { return 5; }

void TQDDO::setDatastore(tqDatastore* datastore) { _datastore = datastore; }

tqDatastore* TQDDO::getDatastore() const { return _datastore; }

tqDatastore& TQDDO::_bound(const char* function, unsigned long line) const {
    if (_datastore == nullptr) throwUsageError(422, {function, line}, "");
    return *_datastore;
}
