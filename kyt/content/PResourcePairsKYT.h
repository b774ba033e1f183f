#pragma once
// A part's metadata as the named values getKeyValues answers, in its order,
// written into room the caller holds: the request builder reads each value
// once for every part it sends, and pairs made on the heap would only be
// copied from and freed.
#include "TQAny.h"
#include "vloexport.h"

class PResourceMetaKYT;

struct PResourcePairKYT {
    const char* name = nullptr;  // a fixed text, never freed
    TQAny value;
};

// The most values a part's metadata has.
constexpr int kResourcePairsKYT = 12;

// Writes the values of `meta` into `out` (room for kResourcePairsKYT) and
// answers how many there are: 9, or 12 for text and stream parts. Exported
// for the connector's tests only.
VLO_EXPORT int resourcePairsKYT(PResourceMetaKYT& meta, PResourcePairKYT* out);
