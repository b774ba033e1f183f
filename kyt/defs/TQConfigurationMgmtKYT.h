#pragma once
// The root of a main-connector datastore's configuration: it makes the
// library-server and resource-manager configuration objects on their first
// request, owns them, and lends them to its callers (the content transfer,
// the configuration administration). Content objects of several threads
// share the root, so the first requests are serialised.
#include <mutex>

#include "tqConfigurationMgmt.h"
#include "vloexport.h"

class TQLSConfigurationMgmtKYT;
class TQRMConfigurationMgmtKYT;

class VLO_EXPORT TQConfigurationMgmtKYT : public tqConfigurationMgmt {
public:
    explicit TQConfigurationMgmtKYT(tqDatastore* ds);
    ~TQConfigurationMgmtKYT() override;

    // Does nothing: each configuration object clears its own cache.
    void clearCache() override;
    // The same object at every call; the root owns it.
    virtual TQLSConfigurationMgmtKYT* lsConfigurationMgmt();
    virtual TQRMConfigurationMgmtKYT* rmConfigurationMgmt();

private:
    std::mutex _makeLock;   // content objects of several threads share the root
    TQLSConfigurationMgmtKYT* _ls;
    TQRMConfigurationMgmtKYT* _rm;
};
