#pragma once
// What a retrieve asks of nearly every object, identifier and collection it
// reads: whether it is of one of the connector's own classes. The exact
// class is compared first, as a few loads, and any other class (an
// application's subclass, a class another connector made) is answered by
// the cast, so that every answer is the cast's. Internal to the item
// workers.
#include <typeinfo>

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

inline TQPidKYT* pidOf(const TQPid* pid) {
    if (pid == nullptr) return nullptr;
    auto* held = const_cast<TQPid*>(pid);
    if (typeid(*held) == typeid(TQPidKYT)) return static_cast<TQPidKYT*>(held);
    return dynamic_cast<TQPidKYT*>(held);
}

// A data object held as its base. A content object holds the base twice
// (as a data object and as an XDO), so only a plain one is told by its
// class; every other one goes through the cast, which finds it from
// either.
inline TQDDO* ddoOf(tqDataObjectBase* base) {
    if (base == nullptr) return nullptr;
    if (typeid(*base) == typeid(TQDDO)) return static_cast<TQDDO*>(base);
    return dynamic_cast<TQDDO*>(base);
}

inline TQLobKYT* lobOf(TQDDO* ddo) {
    if (ddo == nullptr) return nullptr;
    const std::type_info& type = typeid(*ddo);
    if (type == typeid(TQDDO)) return nullptr;
    if (type == typeid(TQTextKYT) || type == typeid(TQLobKYT) || type == typeid(TQImageKYT) ||
        type == typeid(TQStreamKYT) || type == typeid(TQVideoStreamKYT))
        return static_cast<TQLobKYT*>(ddo);
    return dynamic_cast<TQLobKYT*>(ddo);
}

inline TQChildCollection* childCollectionOf(tqCollection* collection) {
    if (collection == nullptr) return nullptr;
    if (typeid(*collection) == typeid(TQChildCollection)) return static_cast<TQChildCollection*>(collection);
    return dynamic_cast<TQChildCollection*>(collection);
}

}  // namespace retrievecasts
