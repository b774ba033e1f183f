#include "TQUserMgmtKYT.h"

#include "PClsEnvKYT.h"
#include "PThrow.h"
#include "PUserMgmtImpKYT.h"
#include "TQDatastoreKYT.h"
#include "TQUserDefKYT.h"

TQUserMgmtKYT::TQUserMgmtKYT(tqDatastore* ds) { setDatastore(ds); }

TQUserMgmtKYT::~TQUserMgmtKYT() = default;

void TQUserMgmtKYT::changePassword(const char* /*userId*/, const char* newPassword) {
    const char* const function = "TQUserMgmtKYT::changePassword";
    if (newPassword == nullptr || newPassword[0] == '\0')
        vloRaise<TQException>(PClsEnvKYT::gantryMsg(7175), 7175, PThrowSite{__FILE__, function, __LINE__});
    // The user definition's retrieve and define procedures come with the
    // user administration.
    throwUsageError(341, function, __FILE__, __LINE__);
}

namespace {
PUserMgmtImpKYT* implementationOf(tqDatastore* ds) {
    return static_cast<PUserMgmtImpKYT*>(static_cast<TQDatastoreKYT*>(ds)->getExtension("PUserMgmtKYT"));
}
}  // namespace

tqUserDef* TQUserMgmtKYT::retrieveUserDef(const char* userName) {
    return implementationOf(getDatastore())->retrieveUserDef(userName);
}

tqCollection* TQUserMgmtKYT::listUsersInGroup(const char* groupName) {
    return implementationOf(getDatastore())->listUsersInGroup(groupName);
}
