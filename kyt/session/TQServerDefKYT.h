#pragma once
// One library server of the main connector's server list (vlokytsrvs.ini),
// with its repository type, schema, authentication and remote location.
#include "PServerListDef.h"
#include "vloexport.h"

class VLO_EXPORT TQServerDefKYT : public PServerListDef {
public:
    explicit TQServerDefKYT(tqDatastore* ds);
    TQServerDefKYT(const TQServerDefKYT& other);
    ~TQServerDefKYT() override;

private:
    TQServerDefKYT& operator=(const TQServerDefKYT&) = delete;
};
