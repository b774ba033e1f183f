#pragma once
// Moves items between item types for a main-connector datastore.
//
// PLACEHOLDER: the datastore makes the worker on its first move and hands
// every move to moveObject, which raises TQUsageError 341 until the item
// creation and update code completes it.
#include "TQString.h"
#include "vloexport.h"

class PTxManagerKYT;
class tqDataObject;
class tqDatastore;

class VLO_EXPORT PMoveObjectKYT {
public:
    PMoveObjectKYT();
    PMoveObjectKYT(tqDatastore* ds, PTxManagerKYT* tx);
    virtual ~PMoveObjectKYT();

    // The item of srcDDO to the item type of destDDO (isSecondMethod 1) or
    // to the one named destItemTypeName (0).
    virtual void moveObject(tqDataObject* srcDDO, tqDataObject* destDDO, TQString destItemTypeName, long options,
                            int isSecondMethod);

private:
    PMoveObjectKYT(const PMoveObjectKYT&) = delete;
    PMoveObjectKYT& operator=(const PMoveObjectKYT&) = delete;

    tqDatastore* _ds = nullptr;
    PTxManagerKYT* _tx = nullptr;
};
