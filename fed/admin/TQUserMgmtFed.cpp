/*
 * Answers questions about users that need the catalogue options, the library server or a test
 * logon, and changes passwords. Group names come from a stored procedure called on the datastore's
 * own session, whose result set is read after its return code is checked. The password operations
 * share one test that logs on separately; validation and the change with an old password turn a
 * refusal into 2407. A change of password checks the right to make it first, then any old
 * password, and only then calls the implementation.
 */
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
#include "PDatastoreFed_Extra.h"
#include "tqUserDef.h"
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
    // Either bit is enough and other bits are ignored: 8 and 9 give 1, 16 gives 0.
    return (control & 1) != 0 || (control & 8) != 0 ? 1 : 0;
}

// The member logon's accounts come from the user implementation, which
// raises when the catalogue cannot be read: a partial list would log members
// on with the federated account instead.
tqCollection* TQUserMgmtFed::listMapUsers() {
    // A separate implementation object for this call only; the collection it returns passes to the
    // caller.
    PUserMgmtImpFed users(getDatastore());
    return users.listMapUsers();
}

TQString* TQUserMgmtFed::listGroupNamesForUser(const char* userName, long& count) {
    static const char* const FUNCTION = "TQUserMgmtFed::listGroupNamesForUser";
    // Set first, so a caller that catches an error finds 0 and not an old count.
    count = 0;
    const std::string user = userName != nullptr ? userName : "";
    // Null counts as empty. A name of 32 characters passes and one of 33 raises 303, so the copy
    // into the 33-byte buffer below never cuts a name short.
    if (user.empty() || user.size() > 32) throwUsageError(303, FUNCTION, " [user name]");
    tqDatastore* ds = getDatastore();
    // A datastore that is not connected gives 310; a missing datastore or session falls through to
    // 458 below.
    if (ds != nullptr && ds->isConnected() == 0) vloRaiseCore<TQDatastoreError>(310, FUNCTION, "");
    TQHandle* session = ds != nullptr ? ds->handle("DSFED") : nullptr;
    auto* handle = session != nullptr ? static_cast<PConnectHandleFed*>(session->handle()) : nullptr;
    if (handle == nullptr) throwUsageError(458, FUNCTION, "");
    // Room for 32 characters and the terminator. Binding stores only the address, so the buffer
    // must live until the procedure has been called.
    char name[33] = {};
    std::snprintf(name, sizeof name, "%s", user.c_str());
    std::vector<TQString> groups;
    {
        PCliStatementFed s(handle->getHENV(), handle->getHDBC());
        long returnCode = 0;
        TQString state;
        {
            PSpParmFed parms(s.handle(), handle, 0, "CALL KYTLISTGRPFORUSER(?,?,?,?,?,?,?,?,?,?)");
            // The user name is the tenth and last marker of the call. The null length pointer
            // tells the driver that the text ends at its terminator.
            s.check(PSpParmFed::KYTBindParameter(s.handle(), 10, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 32, name,
                                                 nullptr),
                    "SQLBindParameter");
            s.check(parms.callSP(), "SQLExecDirect");
            // Return code and state are copied out because the parameter object ends with this
            // block, while the statement stays open for its result set.
            returnCode = parms.returnCode();
            state = parms.getState();
        }
        // Checked before any row is read, so a refusal raises instead of looking like a user
        // without groups.
        if (returnCode != 0)
            vloRaise<TQUsageError>(PClsEnvFed::gantryMsg(2604, static_cast<int>(returnCode)), 2604,
                                   PThrowSite{FUNCTION}, PCoreStatics::emptyInserts(), returnCode,
                                   state);
        char group[33] = {};
        s.bindColumn(1, SQL_C_CHAR, group, sizeof group, nullptr);
        while (s.fetch()) {
            // Each fetch overwrites the same buffer, so the name is copied before the next one.
            // Stripping keeps padding blanks out of the group name.
            TQString text(group);
            text.strip();
            groups.push_back(text);
        }
    }
    return nameArray(groups, count);
}

// The password is the user's when the federated library server accepts a
// logon with it on a connection of its own: the session's connection proved
// only the logged-on user's password, and only at its logon. Only a refused
// logon means a wrong password; any other failure reaches the caller.
bool TQUserMgmtFed::_isUsersPassword(const char* userName, const char* password) {
    tqDatastore* ds = getDatastore();
    if (ds == nullptr) vloRaiseCore<TQDatastoreError>(310, "TQUserMgmtFed::_isUsersPassword", "");
    // Null texts go as empty ones, and the server judges them like any other logon.
    return fedAcceptsLogon(ds->datastoreName(), userName != nullptr ? userName : "",
                           password != nullptr ? password : "");
}

void TQUserMgmtFed::_requireUsersPassword(const char* userName, const char* password, const char* function) {
    // For callers that must stop on a wrong password; checkUser uses the plain test because it
    // answers 0 instead.
    if (!_isUsersPassword(userName, password))
        vloRaise<TQUsageError>(PClsEnvFed::gantryMsg(2407), 2407, PThrowSite{function});
}

long TQUserMgmtFed::checkUser(const char* userName, const char* password) {
    // A result of 0 means either a wrong password or a right one of an ordinary user, so it cannot
    // serve as a password test; validateUser tells them apart.
    if (!_isUsersPassword(userName, password)) return 0;
    return isAdminUser(userName) != 0 ? 1 : 0;
}

void TQUserMgmtFed::validateUser(const char* userName, const char* password) {
    static const char* const FUNCTION = "TQUserMgmtFed::validateUser";
    // Looked up first, so an unknown user gets 2404 and no logon is tried. The definition serves
    // only to show that the user exists.
    std::unique_ptr<tqUserDef> user(retrieveUserDef(userName));
    if (user == nullptr)
        vloRaise<TQUsageError>(PClsEnvFed::gantryMsg(2404) + (userName != nullptr ? userName : ""), 2404,
                               PThrowSite{FUNCTION});
    user.reset();
    _requireUsersPassword(userName, password, FUNCTION);
}

// Another user's password is the administrators'; one's own stays open.
void TQUserMgmtFed::changePassword(const char* userId, const char* oldPassword, const char* newPassword) {
    // The right to change comes first: a caller without it is turned away before any logon is
    // tried with the old password.
    _ownOrAdmin(userId != nullptr ? userId : "");
    _requireUsersPassword(userId, oldPassword, "TQUserMgmtFed::changePassword");
    _imp()->changePassword(userId, newPassword);
}

void TQUserMgmtFed::changePassword(const char* userId, const char* newPassword) {
    // No old password is proved here; being that user or an administrator is enough.
    _ownOrAdmin(userId != nullptr ? userId : "");
    _imp()->changePassword(userId, newPassword);
}

void TQUserMgmtFed::changePassword(const char* newPassword) {
    // Passes the logged-on user's name to the two-argument form, so the old password is not asked
    // for here either.
    changePassword(static_cast<const char*>(_requiredDatastore("TQUserMgmtFed::changePassword")->userName()),
                   newPassword);
}
