#pragma once
#include "PBoundToDatastore.h"
#include "vloexport.h"

// The root of a datastore's configuration administration. The base holds
// the datastore (not owned); clearCache raises TQUsageError 341 until a
// connector overrides it. Connectors keep this order of operations.
class VLO_EXPORT tqConfigurationMgmt : public PBoundToDatastore {
public:
    tqConfigurationMgmt();
    ~tqConfigurationMgmt() override;

    virtual void clearCache();

private:
    tqConfigurationMgmt(const tqConfigurationMgmt&) = delete;
    tqConfigurationMgmt& operator=(const tqConfigurationMgmt&) = delete;
};
