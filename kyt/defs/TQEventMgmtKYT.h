#pragma once
// The event administration of a main-connector datastore.
//
// PLACEHOLDER: made and owned by the administration facade; the event
// administration completes it. Its destructor is not virtual: the facade
// deletes it as this class.
#include "vloexport.h"

class tqDatastore;

class VLO_EXPORT TQEventMgmtKYT {
public:
    explicit TQEventMgmtKYT(tqDatastore* ds);
    ~TQEventMgmtKYT();

    tqDatastore* getDatastore();

private:
    TQEventMgmtKYT(const TQEventMgmtKYT&) = delete;
    TQEventMgmtKYT& operator=(const TQEventMgmtKYT&) = delete;

    tqDatastore* _ds;
};
