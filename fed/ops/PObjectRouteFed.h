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
    // As the identifier holds it: read through type(), which answers the
    // identifier's own text when that is read in place.
    TQString objectType;
    // The object type of an identifier of exactly the base class, whose
    // getObjectType answers it as held: not copied, as the identifier
    // outlives the route. Null when objectType holds the copy.
    const TQString* typeHeld = nullptr;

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
