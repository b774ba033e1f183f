#include "TQUserMgmtFed.h"

#include <memory>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "PCatalogSqlFed.h"
#include "PCliStatementFed.h"
#include "PClsEnvFed.h"
#include "PConnectHandleFed.h"
#include "PSpParmFed.h"
#include "PTabraClient.h"
#include "PVector.h"
#include "TQHandle.h"
#include "PThrow.h"
#include "PUserMgmtImpFed.h"
#include "TQAny.h"
#include "TQDDO.h"
#include "TQException.h"
#include "TQSequentialCollection.h"
#include "TQUserMapDataFed.h"
#include "appendNumber.h"
#include "tqDatastore.h"
#include "os/OsWipe.h"


int TQUserMgmtFed::isUserMappingEnable() {
    PCatalogSqlFed sql(getDatastore(), "TQUserMgmtFed::isUserMappingEnable");
    const long control = sql.number("SELECT CONTROL From FAOPTIONS");
    sql.commit();
    return (control & 1) != 0 || (control & 8) != 0 ? 1 : 0;
}

// The member logon's accounts come from the user implementation, which
// raises when the catalogue cannot be read: a partial list would log members
// on with the federated account instead.
tqCollection* TQUserMgmtFed::listMapUsers() {
    PUserMgmtImpFed users(getDatastore());
    return users.listMapUsers();
}

int TQUserMgmtFed::isAdminUser(const char* userName) {
    tqDatastore* ds = getDatastore();
    if (ds == nullptr || userName == nullptr || ds->userName() != userName) return 0;
    TQHandle* session = ds->handle("DSFED");
    auto* handle = session != nullptr ? static_cast<PConnectHandleFed*>(session->handle()) : nullptr;
    PVector* privileges = handle != nullptr ? handle->getGeneralPrivileges() : nullptr;
    if (privileges == nullptr) return 0;
    int admin = 0;
    for (unsigned long i = 0; i < privileges->size(); ++i) {
        const long code = static_cast<long>(reinterpret_cast<intptr_t>((*privileges)[i]));
        if (code == 800 || (code >= 900 && code <= 908)) admin = 1;
    }
    return admin;
}

TQString* TQUserMgmtFed::listGroupNamesForUser(const char* userName, long& count) {
    static const char* const FUNCTION = "TQUserMgmtFed::listGroupNamesForUser";
    count = 0;
    const std::string user = userName != nullptr ? userName : "";
    if (user.empty() || user.size() > 32) throwUsageError(303, FUNCTION, __FILE__, __LINE__, " [user name]");
    tqDatastore* ds = getDatastore();
    TQHandle* session = ds != nullptr ? ds->handle("DSFED") : nullptr;
    auto* handle = session != nullptr ? static_cast<PConnectHandleFed*>(session->handle()) : nullptr;
    if (handle == nullptr) throwUsageError(458, FUNCTION, __FILE__, __LINE__, "");
    char name[33] = {};
    std::snprintf(name, sizeof name, "%s", user.c_str());
    std::vector<TQString> groups;
    {
        PCliStatementFed s(handle->getHENV(), handle->getHDBC());
        long returnCode = 0;
        TQString state;
        {
            PSpParmFed parms(s.handle(), handle, 0, "CALL KYTLISTGRPFORUSER(?,?,?,?,?,?,?,?,?,?)");
            s.check(PSpParmFed::KYTBindParameter(s.handle(), 10, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 32, name,
                                                 nullptr),
                    "SQLBindParameter");
            s.check(parms.callSP(), "SQLExecDirect");
            returnCode = parms.returnCode();
            state = parms.getState();
        }
        if (returnCode != 0)
            vloRaise<TQUsageError>(PClsEnvFed::gantryMsg(2604, static_cast<int>(returnCode)), 2604,
                                   PThrowSite{__FILE__, FUNCTION, __LINE__}, PCoreStatics::emptyInserts(), returnCode,
                                   state);
        char group[33] = {};
        s.bindColumn(1, SQL_C_CHAR, group, sizeof group, nullptr);
        while (s.fetch()) {
            TQString text(group);
            text.strip();
            groups.push_back(text);
        }
    }
    return nameArray(groups, count);
}

void TQUserMgmtFed::changePassword(const char*, const char*, const char*) {
    throwUsageError(341, "TQUserMgmtFed::changePassword", __FILE__, __LINE__);
}

void TQUserMgmtFed::changePassword(const char*, const char*) {
    throwUsageError(341, "TQUserMgmtFed::changePassword", __FILE__, __LINE__);
}
