#pragma once
// The idle-connection watchdog of a main-connector datastore.
//
// Interface that the resource-manager client completes (thread, stop event,
// idle timing); the datastore today only owns and deletes it.
#include "vloexport.h"

class tqDatastore;

class VLO_EXPORT PTimeoutConnKYT {
public:
    PTimeoutConnKYT(tqDatastore* ds, long timeoutSeconds);
    virtual ~PTimeoutConnKYT();

private:
    PTimeoutConnKYT(const PTimeoutConnKYT&) = delete;
    PTimeoutConnKYT& operator=(const PTimeoutConnKYT&) = delete;

    tqDatastore* _ds;
    long _timeoutSeconds;
};
