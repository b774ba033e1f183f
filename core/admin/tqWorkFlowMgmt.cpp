#include "tqWorkFlowMgmt.h"

tqWorkFlowMgmt::tqWorkFlowMgmt() : _datastore(nullptr) {}

tqWorkFlowMgmt::~tqWorkFlowMgmt() = default;

tqDatastore* tqWorkFlowMgmt::getDatastore() { return _datastore; }

void tqWorkFlowMgmt::setDatastore(tqDatastore* datastore) { _datastore = datastore; }
