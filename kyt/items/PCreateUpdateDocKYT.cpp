#include "PCreateUpdateDocKYT.h"

#include "PLogManagerKYT.h"
#include "PThrow.h"
#include "TQAny.h"
#include "TQDDO.h"
#include "TQDatastoreKYT.h"
#include "TQParts.h"
#include "tqCollection.h"

PCreateUpdateDocKYT::PCreateUpdateDocKYT() : _logger(PLogManagerKYT::makeLogManager("PCreateUpdateDocKYT")) {}

PCreateUpdateDocKYT::PCreateUpdateDocKYT(tqDatastore* ds, PTxManagerKYT* tx)
    : tqAbstractItemCRUDKYT(ds, tx), _logger(PLogManagerKYT::makeLogManager("PCreateUpdateDocKYT", ds)) {}

PCreateUpdateDocKYT::~PCreateUpdateDocKYT() { PLogManagerKYT::releaseLogManager(_logger); }

void PCreateUpdateDocKYT::setDatastore(TQDatastoreKYT* ds) {
    PLogManagerKYT::releaseLogManager(_logger);
    _logger = PLogManagerKYT::makeLogManager("PCreateUpdateDocKYT", static_cast<tqDatastore*>(ds));
    tqAbstractItemCRUDKYT::setDatastore(ds);
}

void PCreateUpdateDocKYT::createDoc(TQDDO*, long) {
    throwUsageError(341, "PCreateUpdateDocKYT::createDoc", __FILE__, __LINE__);
}

void PCreateUpdateDocKYT::updateDoc(TQDDO*, long) {
    throwUsageError(341, "PCreateUpdateDocKYT::updateDoc", __FILE__, __LINE__);
}

TQParts* PCreateUpdateDocKYT::getParts(TQDDO* ddo) {
    if (ddo == nullptr) return nullptr;
    const unsigned short id = ddo->dataId("TQParts");
    if (id == 0) return nullptr;
    const TQAny value = ddo->getData(id);
    if (value.typeCode() != TQAny::tc_collection) return nullptr;
    return dynamic_cast<TQParts*>(static_cast<tqCollection*>(value.value()));
}
