/*
 * Starts a manager in state TX_NONE with log id "?", refusing a null datastore with usage error
 * 303; the accessors just read.
 */
#include "PTxManagerKYT.h"

#include "PThrow.h"

PTxManagerKYT::PTxManagerKYT(TQDatastoreKYT* ds, int ownConnection)
    : _ds(ds), _ownConnection(ownConnection), _state(TX_NONE), _logId("?") {
    if (ds == nullptr)
        throwUsageError(303, "PTxManagerKYT::PTxManagerKYT", __FILE__, __LINE__, " [Invalid Datastore pointer]");
}

PTxManagerKYT::~PTxManagerKYT() = default;

int PTxManagerKYT::getState() { return _state; }

TQString PTxManagerKYT::getLogID() { return _logId; }
