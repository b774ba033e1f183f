#pragma once
// The transaction manager of a main-connector datastore.
//
// Interface that the transaction code completes: this holds what the
// session layer needs today (construction for a datastore, the state and the
// current log id that every log line of the datastore carries). Starting,
// committing and rolling back transactions come with the resource-manager
// client.
#include "TQString.h"
#include "vloexport.h"

class PLogManagerKYT;
class TQDatastoreKYT;

class VLO_EXPORT PTxManagerKYT {
public:
    // 0 none, 1 implicit, 2 explicit, 3 explicit failed.
    enum State { TX_NONE = 0, TX_IMPLICIT = 1, TX_EXPLICIT = 2, TX_EXPLICIT_FAILED = 3 };

    // ownConnection 0: runs on the datastore's session connection; 1: takes
    // a connection of its own for each transaction. A null datastore is a
    // usage error.
    PTxManagerKYT(TQDatastoreKYT* ds, int ownConnection);
    virtual ~PTxManagerKYT();

    int getState();
    // The log id of the current transaction; "?" while there is none.
    TQString getLogID();

private:
    PTxManagerKYT(const PTxManagerKYT&) = delete;
    PTxManagerKYT& operator=(const PTxManagerKYT&) = delete;

    TQDatastoreKYT* _ds;
    int _ownConnection;
    int _state;
    TQString _logId;
};
