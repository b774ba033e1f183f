#pragma once
// What the object operations read of an object's identifier before they
// touch any datastore: the member server and, unless only the server is
// needed, the three names of "federated entity;server;native entity" (the
// native name keeps any further semicolons). Refusals are TQUsageError
// 474, 389, 400 (with the object type) and 388, located at `method`.
#include "TQString.h"

class TQPid;

struct PObjectRouteFed {
    TQString datastoreType;
    TQString server;
    TQString entity;
    TQString native;
    // As the identifier holds it.
    TQString objectType;

    // A null identifier counts as one with every field empty.
    static PObjectRouteFed read(const TQPid* pid, bool serverOnly, const char* method);
};
