#pragma once
// Creation and update of document items with their parts, the parts'
// content included.
//
// PLACEHOLDER: construction only; createDoc and updateDoc raise
// TQUsageError 341 naming themselves until document creation is built.
#include "vloexport.h"

class PTxManagerKYT;
class tqDataObject;
class tqDatastore;

class VLO_EXPORT PCreateUpdateDocKYT {
public:
    PCreateUpdateDocKYT(tqDatastore* ds, PTxManagerKYT* tx);
    virtual ~PCreateUpdateDocKYT();

    void createDoc(tqDataObject* ddo, long options);
    void updateDoc(tqDataObject* ddo, long options);

private:
    PCreateUpdateDocKYT(const PCreateUpdateDocKYT&) = delete;
    PCreateUpdateDocKYT& operator=(const PCreateUpdateDocKYT&) = delete;

    tqDatastore* _ds;
    PTxManagerKYT* _tx;
};
