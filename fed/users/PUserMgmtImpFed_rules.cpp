// The checks of a user or group definition that need nothing of the
// access control: the password rules, the domain ids and names, and the
// workflow service the definitions need when
// workflow integration is on. The checks that read privilege sets are in
// acl/ (PUserMgmtImpFed_domains.cpp); these raise where they always have.
#include <map>
#include <memory>

#include "PClsEnvFed.h"
#include "PConnectHandleFed.h"
#include "PThrow.h"
#include "PUserMgmtImpFed.h"
#include "TQAny.h"
#include "TQException.h"
#include "TQUserDataFed.h"
#include "TQUserGroupDataFed.h"
#include "os/OsWipe.h"
#include "tqDatastore.h"
#include "tqService.h"
#include "tqServiceMgr.h"

long PUserMgmtImpFed::retrieveID(short keywordClass, const char* name) {
    if (keywordClass != 17) return -1;
    const TQString wanted = name != nullptr ? name : "";
    for (const auto& [code, domain] : _domainNames())
        if (domain == wanted) return code;
    return -1;
}

TQString PUserMgmtImpFed::retrieveName(short keywordClass, long id) {
    if (keywordClass != 17) return TQString();
    const std::map<long, TQString> domains = _domainNames();
    auto found = domains.find(id);
    return found != domains.end() ? found->second : TQString();
}

void PUserMgmtImpFed::validatePswd(TQUserDataFed* user, short action) {
    static constexpr const char* FUNCTION = "PUserMgmtImpFed::validatePswd";
    TQString password = user->getUserPWD();
    const int sys = user->isSysPswd();
    const TQString name = user->getName();
    bool serverHolds = false;
    if (action == 2) {
        // The server's password is never read back: only whether it holds
        // one. An empty password in an update leaves it unchanged.
        std::unique_ptr<TQUserDataFed> stored(static_cast<TQUserDataFed*>(listRetrieveUsers("", name, -1, 2).value()));
        serverHolds = stored != nullptr && stored->_serverHoldsPassword;
        const bool changing = password.length() != 0;
        if ((!serverHolds && changing) || (serverHolds && sys != 0))
            vloRaise<TQUsageError>(PClsEnvFed::gantryMsg(2675) + name, 2675, PThrowSite{FUNCTION});
    }
    const bool unchanged = action == 2 && serverHolds && password.length() == 0;
    if (sys == 0 && password.length() == 0 && !unchanged) vloRaiseCore<TQException>(582, {FUNCTION, __LINE__}, name);
    if (password.length() >= 32) {
        os::wipe(const_cast<char*>(static_cast<const char*>(password)), password.length());
        vloRaiseCore<TQException>(583, {FUNCTION, __LINE__}, name);
    }
    os::wipe(const_cast<char*>(static_cast<const char*>(password)), password.length());
    if (sys == 0 && user->getPwdExpire() > 65535) vloRaiseCore<TQException>(585, {FUNCTION, __LINE__}, name);
}

TQString PUserMgmtImpFed::getGroupCoordinator(const char*) {
    throwUsageError(482, "PUserMgmtImpFed::getGroupCoordinator", "");
}

tqService* PUserMgmtImpFed::getWFService() {
    tqServiceMgr* services = _datastore->serviceMgr();
    if (services != nullptr) {
        long count = 0;
        std::unique_ptr<TQString[]> ids(services->listServiceIdsByType("ZOPA", count));
        for (long i = 0; i < count; ++i) {
            tqService* service = services->getService(ids[i]);
            if (service != nullptr && service->isConnected() != 0) return service;
        }
    }
    vloRaise<TQUsageError>(PClsEnvFed::gantryMsg(2521), 0, PThrowSite{"PUserMgmtImpFed::getWFService"});
}
