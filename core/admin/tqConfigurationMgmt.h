#pragma once
#include "vloexport.h"

class tqDatastore;

// The root of a datastore's configuration administration. The base holds
// the datastore (not owned); clearCache raises TQUsageError 341 until a
// connector overrides it. Connectors keep this order of operations.
class VLO_EXPORT tqConfigurationMgmt {
public:
    tqConfigurationMgmt();
    virtual ~tqConfigurationMgmt();

    virtual tqDatastore* getDatastore();
    virtual void setDatastore(tqDatastore* datastore);
    virtual void clearCache();

private:
    tqConfigurationMgmt(const tqConfigurationMgmt&) = delete;
    tqConfigurationMgmt& operator=(const tqConfigurationMgmt&) = delete;

    tqDatastore* _datastore;
};
