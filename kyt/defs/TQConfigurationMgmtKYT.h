#pragma once
// The root of a main-connector datastore's configuration: it makes the
// library-server and resource-manager configuration objects on their first
// request, owns them, and lends them to its callers.
//
// PLACEHOLDER: the hand-out the content transfer needs; the configuration
// administration completes it.
#include <mutex>

#include "tqConfigurationMgmt.h"
#include "vloexport.h"

class TQLSConfigurationMgmtKYT;
class TQRMConfigurationMgmtKYT;

class VLO_EXPORT TQConfigurationMgmtKYT : public tqConfigurationMgmt {
public:
    explicit TQConfigurationMgmtKYT(tqDatastore* ds);
    ~TQConfigurationMgmtKYT() override;

    TQLSConfigurationMgmtKYT* lsConfigurationMgmt();
    TQRMConfigurationMgmtKYT* rmConfigurationMgmt();
    // Does nothing: each configuration object clears its own cache.
    void clearCache() override;

private:
    std::mutex _makeLock;   // content objects of several threads share the root
    TQLSConfigurationMgmtKYT* _ls;
    TQRMConfigurationMgmtKYT* _rm;
};
