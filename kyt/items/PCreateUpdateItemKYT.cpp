#include "PCreateUpdateItemKYT.h"

#include "PLogManagerKYT.h"
#include "PThrow.h"

#define VLO_ITEM_NOT_AVAILABLE(operation) throwUsageError(341, "PCreateUpdateItemKYT::" operation, __FILE__, __LINE__)

PCreateUpdateItemKYT::PCreateUpdateItemKYT()
    : _logger(PLogManagerKYT::makeLogManager("PCreateUpdateItemKYT")), _ds(nullptr) {}

PCreateUpdateItemKYT::~PCreateUpdateItemKYT() { PLogManagerKYT::releaseLogManager(_logger); }

void PCreateUpdateItemKYT::setDatastore(tqDatastore* ds) {
    PLogManagerKYT::releaseLogManager(_logger);
    _logger = PLogManagerKYT::makeLogManager("PCreateUpdateItemKYT", ds);
    _ds = ds;
}

void PCreateUpdateItemKYT::createItem(tqDataObject*, int, bool) { VLO_ITEM_NOT_AVAILABLE("createItem"); }
void PCreateUpdateItemKYT::updateItem(tqDataObject*, int, bool) { VLO_ITEM_NOT_AVAILABLE("updateItem"); }
void PCreateUpdateItemKYT::prepCreateItem(tqDataObject*, int) { VLO_ITEM_NOT_AVAILABLE("prepCreateItem"); }
void PCreateUpdateItemKYT::prepUpdateItem(tqDataObject*, int) { VLO_ITEM_NOT_AVAILABLE("prepUpdateItem"); }
void PCreateUpdateItemKYT::prepSMSToken(tqDataObject*) { VLO_ITEM_NOT_AVAILABLE("prepSMSToken"); }
