// A user's password changed through the datastore: the user's own with the
// old one checked by a logon of its own (kyt/session/), another user's as an
// administrative reset through user management.
#include "PConnectHandleKYT.h"
#include "PLogManagerKYT.h"
#include "PMethodFrameKYT.h"
#include "TQDatastoreAdminKYT.h"
#include "TQDatastoreDefKYT.h"
#include "TQDatastoreKYT.h"
#include "TQUserMgmtKYT.h"

void TQDatastoreKYT::changePassword(const char* userId, const char* oldPwd, const char* newPwd) {
    inMethodFrameKYT(_log, "TQDatastoreKYT::changePassword(const char* userId,const char* oldPwd,const char* newPwd)",
                     [&] {
                         if (_datastoreDef == nullptr) datastoreDef();
                         TQString target(userId != nullptr ? userId : "");
                         TQString self(_connectHandle != nullptr ? _connectHandle->getUserId() : userName());
                         target.upperCase();
                         self.upperCase();
                         // A user's own password changes only with the old one;
                         // another user's is an administrative reset that the
                         // server authorises.
                         if (target == self) _checkPassword(userId, oldPwd);
                         TQDatastoreDefKYT* definition = static_cast<TQDatastoreDefKYT*>(datastoreDef());
                         static_cast<TQUserMgmtKYT*>(definition->datastoreAdmin()->userManagement())
                             ->changePassword(userId, newPwd);
                     });
}
