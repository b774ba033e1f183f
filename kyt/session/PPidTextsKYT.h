#pragma once
// The texts of a main-connector identifier read where the identifier holds
// them: whether a pid is complete is asked for every object a retrieve
// reads, and a copy of each text, as the getters hand them back, costs more
// than the question. Only an identifier of exactly TQPidKYT is read so, as
// its getters answer then what TQPid holds; one of any other class answers
// through its own getters.
#include <typeinfo>

#include "TQPid.h"
#include "TQPidKYT.h"

struct PPidTextsKYT {
    static bool readable(const TQPid& pid) { return typeid(pid) == typeid(TQPidKYT); }
    static long count(const TQPid& pid) { return pid._idStringCount; }
    // `index` below count().
    static const TQString& idString(const TQPid& pid, long index) { return pid._idStringAt(index); }
    static const TQString& objectType(const TQPid& pid) { return pid._objectType; }
};

// The object type of `pid` where the identifier holds it, when it is a plain
// one-part name as nearly every one is (what PUtilCRUDKYT::getObjectType
// would hand back a copy of); null for any other, which the caller asks
// getObjectType for.
const TQString* plainObjectTypeKYT(const TQPid& pid);
