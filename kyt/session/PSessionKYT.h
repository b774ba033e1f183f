#pragma once
// What the areas below the datastore facade need of a connected datastore,
// held apart from the facade that makes and hands out the managers: the
// calling thread's transaction manager. A datastore holds one session for
// its life; the areas under datastore/ reach it through
// sessionOfKYT(datastore) and ask it, never the facade. The facade makes the
// datastore's own manager (the managers' area sits above this one) and
// gives the session the way to make it again.
#include "vloexport.h"

class PLogHolderKYT;
class PTxManagerKYT;
class TQDatastoreKYT;

// Exported like the rest of the connector: code compiled beside the library
// (the fuzzers, the tests) calls it from outside.
class VLO_EXPORT PSessionKYT {
public:
    PSessionKYT(TQDatastoreKYT* datastore, PLogHolderKYT& log) noexcept : _datastore(datastore), _log(log) {}
    PSessionKYT(const PSessionKYT&) = delete;
    PSessionKYT& operator=(const PSessionKYT&) = delete;

    // The calling thread's transaction manager: the one a callback thread
    // brings, else the datastore's own, made again when it is gone.
    PTxManagerKYT* txManager();
    // The same without making one, for the log id.
    PTxManagerKYT* txManagerForLog() const;

private:
    friend class TQDatastoreKYT;
    friend class TQDatastoreKYTTestAccess;

    TQDatastoreKYT* _datastore;
    PLogHolderKYT& _log;
    // The datastore's own manager and its maker, both the facade's.
    PTxManagerKYT* _txManager = nullptr;
    PTxManagerKYT* (*_makeTxManager)(TQDatastoreKYT* datastore) = nullptr;
};
