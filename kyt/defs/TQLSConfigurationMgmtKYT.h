#pragma once
// The library-server side of a datastore's configuration.
//
// PLACEHOLDER: made and handed out by the configuration root so that the
// content helper can bind it; the configuration administration completes it
// (reading and defining the control parameters).
#include "tqExtension.h"
#include "vloexport.h"

class tqDatastore;

// A datastore hands it out as an extension by name.
class VLO_EXPORT TQLSConfigurationMgmtKYT : public tqExtension {
public:
    explicit TQLSConfigurationMgmtKYT(tqDatastore* ds);
    virtual ~TQLSConfigurationMgmtKYT();

    tqDatastore* getDatastore();

private:
    TQLSConfigurationMgmtKYT(const TQLSConfigurationMgmtKYT&) = delete;
    TQLSConfigurationMgmtKYT& operator=(const TQLSConfigurationMgmtKYT&) = delete;

    tqDatastore* _ds;
};
