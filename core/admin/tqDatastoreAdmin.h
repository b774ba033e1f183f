#pragma once
#include "PBoundToDatastore.h"
#include "vloexport.h"

class tqAccessControl;
class tqAuthorizationMgmt;
class tqConfigurationMgmt;
class tqUserManagement;
class tqWorkFlowMgmt;

// The administration entry of one datastore: it hands out the management
// objects of access control, users, authorization, configuration and
// workflow. Connectors derive their administration classes from it and keep
// this order of operations; what a connector returns, and who owns it, is
// the connector's business. The base only holds the datastore (not owned)
// and answers every management operation with TQUsageError 341.
class VLO_EXPORT tqDatastoreAdmin : public PBoundToDatastore {
public:
    tqDatastoreAdmin();
    ~tqDatastoreAdmin() override;

    virtual tqAccessControl* accessControl();
    virtual tqAuthorizationMgmt* authorizationMgmt();
    virtual tqConfigurationMgmt* configurationManagement();
    virtual tqUserManagement* userManagement();
    virtual tqWorkFlowMgmt* workFlowManagement();
    virtual void clearCache();

private:
    tqDatastoreAdmin(const tqDatastoreAdmin&) = delete;
    tqDatastoreAdmin& operator=(const tqDatastoreAdmin&) = delete;
};
