#pragma once
// What the object operations read of an object's identifier before they
// touch any datastore: the member server and, unless only the server is
// needed, the three names of "federated entity;server;native entity" (the
// native name keeps any further semicolons). Refusals are TQUsageError
// 474, 389, 400 (with the object type) and 388, located at `method`.
#include <cstring>
#include <optional>

#include "TQString.h"

class TQPid;

struct PObjectRouteFed {
    // The two names split from the object type (splitNames, read).
    TQString entity;
    TQString native;

    // The datastore type, server and object type as the identifier holds
    // them.
    const TQString& storeType() const { return _storeTypeHeld != nullptr ? *_storeTypeHeld : _copies->datastoreType; }
    const TQString& serverName() const { return _serverHeld != nullptr ? *_serverHeld : _copies->server; }
    const TQString& type() const { return _typeHeld != nullptr ? *_typeHeld : _copies->objectType; }

    // A null identifier counts as one with every field empty.
    static PObjectRouteFed read(const TQPid* pid, bool serverOnly, const char* method);
    // The checks read runs on the object type (400, then 388), for a route
    // read with serverOnly; gives the places of the type's two semicolons.
    void checkObjectType(const char* method, unsigned long* first, unsigned long* second) const;
    // The check of the server part (388) alone, for a route that read
    // with serverOnly an object type accepted before, its two semicolons
    // at `first` and `second`: no other check of the type can fail then.
    void checkServerPart(unsigned long first, unsigned long second, const char* method) const;
    // Fills entity and native from the object type checkObjectType accepted.
    void splitNames();

    // The texts of an identifier of exactly the base class, read in place
    // with no route made, when its server and object type are both set (so
    // that read would refuse neither); false otherwise, and for a null one.
    struct InPlace {
        const TQString* storeType;
        const TQString* server;
        const TQString* type;
    };
    static bool readInPlace(const TQPid* pid, InPlace& texts);
    // Whether the server part of `type`, between its semicolons at `first`
    // and `second`, is `server` exactly: what checkServerPart checks.
    static bool serverPartIs(const TQString& type, unsigned long first, unsigned long second,
                             const TQString& server) {
        const unsigned long length = second - first - 1;
        return length == server.length() && std::memcmp(type.GetString() + first + 1, server.GetString(), length) == 0;
    }

private:
    // Copies of the identifier's texts, or, for an identifier of exactly the
    // base class, pointers to its own: those are read in place, not copied,
    // as the identifier outlives the route. A pointer is null when its copy
    // holds the text. A route that reads in place makes no copies at all,
    // not even empty ones: most routes do, one for every object.
    PObjectRouteFed(const TQPid* pid, bool held);
    struct Copies {
        Copies() = default;
        // Read through the identifier's getters, in this order.
        explicit Copies(const TQPid& pid);
        TQString datastoreType;
        TQString server;
        TQString objectType;
    };
    std::optional<Copies> _copies;
    const TQString* _storeTypeHeld;
    const TQString* _serverHeld;
    const TQString* _typeHeld;

    // The first and second semicolon of the object type, after the checks.
    static PObjectRouteFed _read(const TQPid* pid, bool serverOnly, const char* method, const char** first,
                                 const char** second);
    void _split(const char* first, const char* second);
};
