#pragma once
// What a retrieve asks of nearly every object, identifier and collection it
// reads: whether it is of one of the connector's own classes. The exact
// class is compared first (PExactCast.h), and any other class (an
// application's subclass, a class another connector made) is answered by
// the cast, so that every answer is the cast's. Internal to the item
// workers.
#include "PExactCast.h"
#include "TQChildCollection.h"
#include "TQDDO.h"
#include "TQImageKYT.h"
#include "TQLobKYT.h"
#include "TQPidKYT.h"
#include "TQStreamKYT.h"
#include "TQTextKYT.h"
#include "TQVideoStreamKYT.h"
#include "tqCollection.h"
#include "tqDataObjectBase.h"

namespace retrievecasts {

inline TQPidKYT* pidOf(const TQPid* pid) { return vloExactCast<TQPidKYT>(const_cast<TQPid*>(pid)); }

// A data object held as its base: a content object holds that base twice
// (as a data object and as an XDO), and either may be the one held.
inline TQDDO* ddoOf(tqDataObjectBase* base) {
    return vloCastLikelyWhole<TQDDO, TQDDO, TQTextKYT, TQLobKYT, TQImageKYT, TQStreamKYT, TQVideoStreamKYT>(base);
}

inline TQLobKYT* lobOf(TQDDO* ddo) {
    if (ddo != nullptr && typeid(*ddo) == typeid(TQDDO)) return nullptr;
    return vloCastLikely<TQLobKYT, TQTextKYT, TQLobKYT, TQImageKYT, TQStreamKYT, TQVideoStreamKYT>(ddo);
}

inline TQChildCollection* childCollectionOf(tqCollection* collection) {
    return vloExactCast<TQChildCollection>(collection);
}

}  // namespace retrievecasts
