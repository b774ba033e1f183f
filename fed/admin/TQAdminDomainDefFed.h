#pragma once
// An administration domain of the federated datastore: the base's id
// (-1 while unknown), name and description, as the access-control
// listings hand them out with the privilege sets they belong to.
#include "tqAdminDomainDef.h"
#include "vloexport.h"

class tqDatastore;

class VLO_EXPORT TQAdminDomainDefFed : public tqAdminDomainDef {
public:
    explicit TQAdminDomainDefFed(tqDatastore* datastore);
    TQAdminDomainDefFed(const TQAdminDomainDefFed& other);
    ~TQAdminDomainDefFed() override;

private:
    TQAdminDomainDefFed& operator=(const TQAdminDomainDefFed&) = delete;
};
