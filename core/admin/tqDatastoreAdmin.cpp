/*
 * Answers each request for a management object, and clearCache, with usage error 341 that names
 * the operation, so callers never get a null pointer to test.
 */
#include "tqDatastoreAdmin.h"

#include "PThrow.h"

// The class prefix is joined by literal concatenation, so operation must be a string literal:
// "clearCache" gives "tqDatastoreAdmin::clearCache".
#define VLO_ADMIN_NOT_AVAILABLE(operation) \
    throwUsageError(341, "tqDatastoreAdmin::" operation)

tqDatastoreAdmin::tqDatastoreAdmin() = default;

tqDatastoreAdmin::~tqDatastoreAdmin() = default;

tqAccessControl* tqDatastoreAdmin::accessControl() { VLO_ADMIN_NOT_AVAILABLE("accessControl"); }

tqAuthorizationMgmt* tqDatastoreAdmin::authorizationMgmt() { VLO_ADMIN_NOT_AVAILABLE("authorizationMgmt"); }

tqConfigurationMgmt* tqDatastoreAdmin::configurationManagement() {
    VLO_ADMIN_NOT_AVAILABLE("configurationManagement");
}

tqUserManagement* tqDatastoreAdmin::userManagement() { VLO_ADMIN_NOT_AVAILABLE("userManagement"); }

tqWorkFlowMgmt* tqDatastoreAdmin::workFlowManagement() { VLO_ADMIN_NOT_AVAILABLE("workFlowManagement"); }

void tqDatastoreAdmin::clearCache() { VLO_ADMIN_NOT_AVAILABLE("clearCache"); }
