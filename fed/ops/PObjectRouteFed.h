#pragma once
// What the object operations read of an object's identifier before they
// touch any datastore: the member server and, unless only the server is
// needed, the three names of "federated entity;server;native entity" (the
// native name keeps any further semicolons). Refusals are TQUsageError
// 474, 389, 400 (with the object type) and 388, located at `method`.
#include "TQString.h"

class TQPid;

struct PObjectRouteFed {
    // The datastore type, server and object type as the identifier holds
    // them: read through storeType(), serverName() and type(), which answer
    // the identifier's own texts when those are read in place.
    TQString datastoreType;
    TQString server;
    TQString entity;
    TQString native;
    TQString objectType;
    // An identifier of exactly the base class answers its texts as held:
    // they are read in place, not copied, as the identifier outlives the
    // route. Null when the fields above hold copies.
    const TQString* storeTypeHeld = nullptr;
    const TQString* serverHeld = nullptr;
    const TQString* typeHeld = nullptr;

    const TQString& storeType() const { return storeTypeHeld != nullptr ? *storeTypeHeld : datastoreType; }
    const TQString& serverName() const { return serverHeld != nullptr ? *serverHeld : server; }
    const TQString& type() const { return typeHeld != nullptr ? *typeHeld : objectType; }

    // A null identifier counts as one with every field empty.
    static PObjectRouteFed read(const TQPid* pid, bool serverOnly, const char* method);
    // Reads and checks as read does, leaving entity and native empty: for a
    // caller that holds the names of this object type already.
    static PObjectRouteFed readChecked(const TQPid* pid, const char* method);
    // Fills entity and native from the object type readChecked accepted.
    void splitNames();

private:
    // The first and second semicolon of the object type, after the checks.
    static PObjectRouteFed _read(const TQPid* pid, bool serverOnly, const char* method, const char** first,
                                 const char** second);
    void _split(const char* first, const char* second);
};
