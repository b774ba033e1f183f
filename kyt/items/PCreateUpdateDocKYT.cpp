#include "PCreateUpdateDocKYT.h"

#include "PThrow.h"

PCreateUpdateDocKYT::PCreateUpdateDocKYT(tqDatastore* ds, PTxManagerKYT* tx) : _ds(ds), _tx(tx) {}

PCreateUpdateDocKYT::~PCreateUpdateDocKYT() = default;

void PCreateUpdateDocKYT::createDoc(tqDataObject*, long) {
    throwUsageError(341, "PCreateUpdateDocKYT::createDoc", __FILE__, __LINE__);
}

void PCreateUpdateDocKYT::updateDoc(tqDataObject*, long) {
    throwUsageError(341, "PCreateUpdateDocKYT::updateDoc", __FILE__, __LINE__);
}
