#pragma once
// The stored-procedure side of access control, registered with a datastore
// as its extension "PACLMgmtKYT".
//
// Interface that the access-control code completes (ACLs, privilege sets and
// groups, compiled ACLs, implicit transactions around its calls): today the
// privilege lookup by code that the stored-procedure call uses to name the
// privilege a user lacks.
#include "tqExtension.h"
#include "vloexport.h"

class TQDatastoreKYT;
class tqPrivilege;

class VLO_EXPORT PACLMgmtImpKYT : public tqExtension {
public:
    explicit PACLMgmtImpKYT(TQDatastoreKYT* ds);
    ~PACLMgmtImpKYT() override;

    // A new privilege that the caller deletes, or null when no privilege has
    // that code (procedure "KYTLISTPRIVILEGE", request "by code").
    tqPrivilege* retrievePrivilege(long code);

private:
    PACLMgmtImpKYT(const PACLMgmtImpKYT&) = delete;
    PACLMgmtImpKYT& operator=(const PACLMgmtImpKYT&) = delete;

    TQDatastoreKYT* _ds;
};
