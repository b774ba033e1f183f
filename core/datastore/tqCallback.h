#pragma once
#include "vloexport.h"

class TQException;
class tqCollection;

// The receiver of the results that executeWithCallback delivers block by
// block from a worker thread (never from the caller's thread). An
// application derives its own callback; the federated connector derives its
// worker from it too, so it can stand between the member datastores and the
// application's callback.
//
// What a worker promises (PCallbackDelivery is the one implementation):
// getThreshold is read once when the worker starts (0: all results in one
// block); every block is a new collection that the callback owns from then
// on; a block with last 0 is full and more may follow, and an answer other
// than 0 ends the delivery; every delivery ends with exactly one call whose
// last is 1 unless the callback ended it earlier; a failure reaches
// reportException, as a new copy the callback owns, before that final call.
class VLO_EXPORT tqCallback {
public:
    virtual ~tqCallback();

    virtual void setThreshold(long threshold);
    virtual long getThreshold();
    virtual void cancelQuery();
    virtual int dataCallback(tqCollection* block, int last);
    virtual void reportException(TQException* exception);

protected:
    tqCallback();
};
