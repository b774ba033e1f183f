#pragma once
#include "PBoundToDatastore.h"
#include "vloexport.h"

// The management entry of a datastore's workflow definitions. The base
// holds only the datastore (not owned); connectors append the operations
// that list, retrieve, add, update and delete the definitions.
class VLO_EXPORT tqWorkFlowMgmt : public PBoundToDatastore {
public:
    tqWorkFlowMgmt();
    ~tqWorkFlowMgmt() override;

private:
    tqWorkFlowMgmt(const tqWorkFlowMgmt&) = delete;
    tqWorkFlowMgmt& operator=(const tqWorkFlowMgmt&) = delete;
};
