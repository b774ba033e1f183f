#pragma once
// One catalogue database of the federated connector's server list
// (vlods.ini), with its repository type, schema, authentication and remote
// location.
#include "PServerListDef.h"
#include "vloexport.h"

class VLO_EXPORT TQServerDefFed : public PServerListDef {
public:
    explicit TQServerDefFed(tqDatastore* ds);
    TQServerDefFed(const TQServerDefFed& other);
    ~TQServerDefFed() override;

private:
    TQServerDefFed& operator=(const TQServerDefFed&) = delete;
};
