#pragma once
// What the document deleter and the item deleter hold alike: the connected
// datastore with its definition, the session's connect handle once a call
// has fetched it, the caller's transaction manager, the link worker that
// takes the links out of the other DDOs, and the log.
#include <functional>

#include "PLogHolderKYT.h"
#include "vloexport.h"

class PConnectHandleKYT;
class PLinkCRUDKYT;
class PTxManagerKYT;
class TQDatastoreKYT;
class tqCollection;
class tqDataObject;
class tqDatastore;
class tqDatastoreDef;

class VLO_EXPORT PDeleteWorkerKYT {
protected:
    // Checks `datastore` and `txManager` with `refuse`, between the
    // constructor trace lines of `className`, which also names the log; the
    // check raises for its caller or hands back the connected datastore.
    using Check = TQDatastoreKYT* (*)(tqDatastore* datastore, PTxManagerKYT* txManager);
    PDeleteWorkerKYT(tqDatastore* datastore, PTxManagerKYT* txManager, const char* className, Check refuse);
    ~PDeleteWorkerKYT();

    // Deletes one object as a collection of one, between the trace lines of
    // `method`.
    void _deleteOne(tqDataObject* object, const char* method, const std::function<void(tqCollection*)>& deleteAll);

    tqDatastore* _ds;
    tqDatastoreDef* _dsDef;
    PConnectHandleKYT* _connectHandle;
    PTxManagerKYT* _tx;
    PLinkCRUDKYT* _linkWorker;
    PLogHolderKYT _log;

private:
    PDeleteWorkerKYT(const PDeleteWorkerKYT&) = delete;
    PDeleteWorkerKYT& operator=(const PDeleteWorkerKYT&) = delete;
};
