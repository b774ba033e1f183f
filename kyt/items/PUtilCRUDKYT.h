#pragma once
// Shared helpers of the item operations.
//
// PLACEHOLDER: the object type of a PID, which the content helper needs;
// the item operations complete it.
#include "TQString.h"
#include "vloexport.h"

class TQPidKYT;
class tqDatastore;

class VLO_EXPORT PUtilCRUDKYT {
public:
    // The PID's object type (item-type name), checked against the
    // datastore's definitions: none defines it is TQDatastoreError 5372.
    static TQString getObjectType(tqDatastore* ds, const TQPidKYT* pid, int);
};
