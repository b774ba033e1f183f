#pragma once
#include "vloexport.h"

class tqDatastore;

// The management entry of a datastore's workflow definitions. The base
// holds only the datastore (not owned); connectors append the operations
// that list, retrieve, add, update and delete the definitions.
class VLO_EXPORT tqWorkFlowMgmt {
public:
    tqWorkFlowMgmt();
    virtual ~tqWorkFlowMgmt();

    virtual tqDatastore* getDatastore();
    virtual void setDatastore(tqDatastore* datastore);

private:
    tqWorkFlowMgmt(const tqWorkFlowMgmt&) = delete;
    tqWorkFlowMgmt& operator=(const tqWorkFlowMgmt&) = delete;

    tqDatastore* _datastore;
};
