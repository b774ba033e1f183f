#pragma once
// The transaction manager of a main-connector datastore.
//
// Interface that the transaction code completes: this holds what the
// session layer needs today (construction for a datastore, the state, the
// current log id that every log line of the datastore carries, and the
// explicit transaction and its rollback on the library-server connection).
// Resource managers, implicit transactions, expiry and the end-of-
// transaction notices come with the resource-manager client.
#include "TQString.h"
#include "vloexport.h"

class PLogManagerKYT;
class TQDatastoreKYT;

namespace KYT {
class Connection;
}

class VLO_EXPORT PTxManagerKYT {
public:
    // 0 none, 1 implicit, 2 explicit, 3 explicit failed.
    enum State { TX_NONE = 0, TX_IMPLICIT = 1, TX_EXPLICIT = 2, TX_EXPLICIT_FAILED = 3 };

    // ownConnection 0: runs on the datastore's session connection; 1: takes
    // a connection of its own for each transaction. A null datastore is a
    // usage error.
    PTxManagerKYT(TQDatastoreKYT* ds, int ownConnection);
    virtual ~PTxManagerKYT();

    virtual int getState();
    // The log id of the current transaction; "?" while there is none.
    TQString getLogID();

    // The application's explicit transaction. Starting one needs a server
    // that allows explicit transactions (a maximum duration above 0).
    virtual void startExplicitTx();
    // Commits an open explicit transaction; nothing when none is open; a
    // failed one cannot be committed.
    virtual void commitExplicitTx();
    // Rolls back an explicit or failed explicit transaction; else nothing.
    virtual void rollbackExplicitTx();
    // Rolls back the library-server connection and resets the state, except
    // that an explicit transaction stays doomed (type 1) on a server that
    // keeps doomed transactions.
    virtual void rollbackTx(int type);

private:
    PTxManagerKYT(const PTxManagerKYT&) = delete;
    PTxManagerKYT& operator=(const PTxManagerKYT&) = delete;

    void _checkThread(const char* function);
    KYT::Connection* _connection(const char* function);

    TQDatastoreKYT* _ds;
    int _ownConnection;
    int _state;
    TQString _logId;
    KYT::Connection* _ownConn;   // while a transaction of a manager with its own connection runs
};
