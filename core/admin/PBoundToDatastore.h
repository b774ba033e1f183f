#pragma once
#include "vloexport.h"

class tqDatastore;

// What the administration's managers and the privilege definitions keep
// alike, in the order they offer it: the datastore they are bound to (not
// owned), getter before setter. Each class goes on with its own operations
// after these.
class VLO_EXPORT PBoundToDatastore {
public:
    virtual ~PBoundToDatastore();

    virtual tqDatastore* getDatastore();
    virtual void setDatastore(tqDatastore* datastore);

protected:
    explicit PBoundToDatastore(tqDatastore* datastore = nullptr);

private:
    tqDatastore* _datastore;
};
