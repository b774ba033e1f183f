#pragma once
// A query-callback thread of a main-connector datastore.
//
// Interface that the datastore operations complete: today only the lookup
// that the log-id query needs, the transaction manager that a callback
// thread keeps in its thread-local slot.
#include "vloexport.h"

class PTxManagerKYT;

class VLO_EXPORT PCallbackThreadKYT {
public:
    virtual ~PCallbackThreadKYT();

    // The manager a callback thread stored for itself; null on any other
    // thread.
    static PTxManagerKYT* getTxManagerForCurrentThread();

protected:
    PCallbackThreadKYT();

private:
    PCallbackThreadKYT(const PCallbackThreadKYT&) = delete;
    PCallbackThreadKYT& operator=(const PCallbackThreadKYT&) = delete;
};
