#pragma once
#include "vloexport.h"

class tqDatastore;

// A datastore handed out by a pool under a session id. The caller owns this
// object; the datastore stays the pool's.
class VLO_EXPORT TQDatastoreSession {
public:
    TQDatastoreSession(tqDatastore* datastore, long id);
    virtual ~TQDatastoreSession();

    long getId() const;
    // The id the datastore is filed under when it is given back.
    void setId(long id);
    tqDatastore* getDatastore();
    void setDatastore(tqDatastore* datastore);

private:
    tqDatastore* _datastore;
    long _id;
};
