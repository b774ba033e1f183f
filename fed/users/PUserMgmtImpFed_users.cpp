// The one reader of federated user definitions: KYTLISTUSER, its rows made
// into definitions (with the names of their administration domains and
// privilege sets), one definition or bare names. The password field of a
// row is never copied: a definition only records that the server holds a
// password.
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "PClsEnvFed.h"
#include "PCollectionOwnerFed.h"
#include "PConnectHandleFed.h"
#include "PSpCallFed.h"
#include "PSpParmFed.h"
#include "PTextFed.h"
#include "PThrow.h"
#include "PTabraClient.h"
#include "PUserMgmtImpFed.h"
#include "TQAny.h"
#include "TQException.h"
#include "TQSequentialCollection.h"
#include "TQUserDataFed.h"
#include "os/OsWipe.h"
#include "tqIterator.h"
#include "tqLog.h"

std::map<long, TQString> PUserMgmtImpFed::_domainNames() {
    static constexpr const char* FUNCTION = "PUserMgmtImpFed::listAdminDomains";
    std::map<long, TQString> names;
    PSpCallFed call(_connectHandle(), _catalogDatastore(), _lastSQLCode, _lastSQLState, FUNCTION);
    call.run([&] {
        call.listAll("KYTLISTDOMAIN", SQL_PARAM_INPUT_OUTPUT, 2603);
        int32_t code = 0;
        char name[33] = {};
        long codeIndicator = 0, nameIndicator = 0;
        call.bindColumn(1, SQL_C_LONG, &code, 0, &codeIndicator);
        call.bindColumn(2, SQL_C_CHAR, name, sizeof name, &nameIndicator);
        while (call.fetch())
            if (names.find(code) == names.end()) names[code] = nameIndicator != SQL_NULL_DATA ? fedStripped(name) : TQString();
        call.release();
    });
    return names;
}

// The KYTLISTUSER rows: the names alone for mode 3, whole users for modes
// 1 and 2 (the last one for 2). The password column only says whether the
// server holds one, and is wiped.
void PUserMgmtImpFed::_readUserRows(PSpCallFed& call, short mode, std::vector<std::unique_ptr<TQUserDataFed>>& users,
                                    std::vector<TQString>& names) {
    char rowName[33] = {}, rowDesc[129] = {}, expiry[13] = {}, password[10] = {}, dn[1026] = {};
    int32_t rowDomain = 0, rowSet = 0, unused5 = 0, unused6 = 0;
    short unused7 = 0, unused8 = 0;
    long expiryLength = 0, passwordLength = 0, dnLength = 0, nameLength = 0, descLength = 0;
    call.bindColumn(1, SQL_C_CHAR, rowName, sizeof rowName, &nameLength);
    call.bindColumn(2, SQL_C_CHAR, rowDesc, sizeof rowDesc, &descLength);
    call.bindColumn(3, SQL_C_LONG, &rowDomain, 0, nullptr);
    call.bindColumn(4, SQL_C_LONG, &rowSet, 0, nullptr);
    call.bindColumn(5, SQL_C_LONG, &unused5, 0, nullptr);
    call.bindColumn(6, SQL_C_LONG, &unused6, 0, nullptr);
    call.bindColumn(7, SQL_C_SHORT, &unused7, 0, nullptr);
    call.bindColumn(8, SQL_C_SHORT, &unused8, 0, nullptr);
    call.bindColumn(9, SQL_C_CHAR, expiry, sizeof expiry, &expiryLength);
    call.bindColumn(10, SQL_C_CHAR, password, sizeof password, &passwordLength);
    call.bindColumn(11, SQL_C_CHAR, dn, sizeof dn, &dnLength);
    while (call.fetch()) {
        const char* text = nameLength != SQL_NULL_DATA ? rowName : "";
        if (mode == 3) {
            names.push_back(fedStripped(text));
            continue;
        }
        if (mode != 1 && mode != 2) continue;
        auto user = std::make_unique<TQUserDataFed>(_datastore);
        user->setDomainId(rowDomain);
        user->setName(fedStripped(text));
        user->setDescription(fedStripped(descLength != SQL_NULL_DATA ? rowDesc : ""));
        user->setPrivSetCode(rowSet);
        const TQString expires = fedStripped(expiryLength != SQL_NULL_DATA ? expiry : "");
        if (expires.length() != 0) user->setPwdExpire(pswdExpireDurationTime(expires));
        user->_serverHoldsPassword = passwordLength != SQL_NULL_DATA && fedStripped(password).length() != 0;
        os::wipe(password, sizeof password);
        user->setUserDN(fedStripped(dnLength != SQL_NULL_DATA ? dn : ""));
        if (mode == 2) users.clear();
        users.push_back(std::move(user));
    }
}

TQAny PUserMgmtImpFed::listRetrieveUsers(const char* userDesc, const char* userName, long domainId, short mode) {
    static constexpr const char* FUNCTION = "PUserMgmtImpFed::listRetrieveUsers";
    const char* name = userName != nullptr ? userName : "";
    const char* description = userDesc != nullptr ? userDesc : "";
    if (_logger != nullptr && _logger->isEnabled_trace())
        _logger->trace(TQString("In PUserMgmtImpFed + listRetrieveUsers() modify to match update interface + ") +
                       description + " + " + name);
    // Longer texts would be cut to another user's name or description.
    if (std::strlen(name) > 32) throwUsageError(590, FUNCTION, "");
    if (std::strlen(description) > 128)
        vloRaise<TQUsageError>(PCoreStatics::coreMessage(303, "") + " userDesc", 303,
                               PThrowSite{FUNCTION});
    std::map<long, TQString> privSets, domains;
    if (mode == 1 || mode == 2) {
        privSets = _privSetNames();
        domains = _domainNames();
    }

    std::vector<std::unique_ptr<TQUserDataFed>> users;
    std::vector<TQString> names;
    PSpCallFed call(_connectHandle(), _catalogDatastore(), _lastSQLCode, _lastSQLState, FUNCTION);
    call.run([&] {
        char nameBuffer[33] = {};
        char descBuffer[129] = {};
        std::strncpy(nameBuffer, name, 32);
        std::strncpy(descBuffer, description, 128);
        long nameIndicator = nameBuffer[0] != '\0' ? SQL_NTS : SQL_NULL_DATA;
        long descIndicator = descBuffer[0] != '\0' ? SQL_NTS : SQL_NULL_DATA;
        int32_t domain = static_cast<int32_t>(domainId);   // SQL_C_LONG is 32 bits wide
        short active = 0;
        call.open(0);
        call.bind(10, SQL_PARAM_INPUT, SQL_C_LONG, SQL_INTEGER, 0, &domain, nullptr);
        call.bind(11, SQL_PARAM_INPUT, SQL_C_SHORT, SQL_SMALLINT, 0, &active, nullptr);
        call.bind(12, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 32, nameBuffer, &nameIndicator);
        call.bind(13, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 128, descBuffer, &descIndicator);
        call.executeOrRaise("KYTLISTUSER", 13, 2603);
        _readUserRows(call, mode, users, names);
        call.release();
    });

    auto name_of = [](const std::map<long, TQString>& names, long code) {
        auto found = names.find(code);
        return found != names.end() ? found->second : TQString();
    };
    for (auto& user : users) {
        user->setDomainName(name_of(domains, user->getDomainId()));
        user->setPrivSetName(name_of(privSets, user->getPrivSetCode()));
    }
    return fedListingAnswer(mode, users, names);
}
