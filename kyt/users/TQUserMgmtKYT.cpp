#include "TQUserMgmtKYT.h"

#include "PClsEnvKYT.h"
#include "PThrow.h"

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
