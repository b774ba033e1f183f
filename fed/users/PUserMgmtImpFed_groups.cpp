// Federated user groups and memberships: KYTLISTGROUP made into group
// definitions, one definition or names, and the members of a group and
// the groups of a user through KYTLISTUSERSINGRP and KYTLISTGRPFORUSER.
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "PClsEnvFed.h"
#include "PCollectionOwnerFed.h"
#include "PConnectHandleFed.h"
#include "PSpCallFed.h"
#include "PTextFed.h"
#include "PThrow.h"
#include "PTabraClient.h"
#include "PUserMgmtImpFed.h"
#include "TQAny.h"
#include "TQException.h"
#include "TQSequentialCollection.h"
#include "TQUserDataFed.h"
#include "TQUserGroupDataFed.h"
#include "tqCollection.h"
#include "tqIterator.h"
#include "tqLog.h"

TQAny PUserMgmtImpFed::listRetrieveUserGroups(const char* description, const char* groupName, long domainId,
                                              short mode) {
    static constexpr const char* FUNCTION = "PUserMgmtImpFed::listRetrieveUserGroups";
    const char* name = groupName != nullptr ? groupName : "";
    const char* desc = description != nullptr ? description : "";
    if (std::strlen(name) > 32) throwUsageError(591, FUNCTION, "");
    if (std::strlen(desc) > 128)
        vloRaise<TQUsageError>(PCoreStatics::coreMessage(303, "") + " description", 303,
                               PThrowSite{FUNCTION});
    std::map<long, TQString> domains;
    if (mode == 1 || mode == 2) domains = _domainNames();
    std::vector<std::unique_ptr<TQUserGroupDataFed>> groups;
    std::vector<TQString> names;
    PSpCallFed call(_connectHandle(), _catalogDatastore(), _lastSQLCode, _lastSQLState, FUNCTION);
    call.run([&] {
        char nameBuffer[33] = {}, descBuffer[129] = {};
        std::strncpy(nameBuffer, name, 32);
        std::strncpy(descBuffer, desc, 128);
        long nameIndicator = nameBuffer[0] != '\0' ? SQL_NTS : SQL_NULL_DATA;
        long descIndicator = descBuffer[0] != '\0' ? SQL_NTS : SQL_NULL_DATA;
        int32_t domain = static_cast<int32_t>(domainId);   // SQL_C_LONG is 32 bits wide
        call.open(0);
        call.bind(10, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 32, nameBuffer, &nameIndicator);
        call.bind(11, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 128, descBuffer, &descIndicator);
        call.bind(12, SQL_PARAM_INPUT, SQL_C_LONG, SQL_INTEGER, 0, &domain, nullptr);
        call.executeOrRaise("KYTLISTGROUP", 12, 2603);
        char rowName[33] = {}, rowDesc[129] = {};
        int32_t rowDomain = 0;
        long nameLength = 0, descLength = 0;
        call.bindColumn(1, SQL_C_CHAR, rowName, sizeof rowName, &nameLength);
        call.bindColumn(2, SQL_C_LONG, &rowDomain, 0, nullptr);
        call.bindColumn(3, SQL_C_CHAR, rowDesc, sizeof rowDesc, &descLength);
        while (call.fetch()) {
            const TQString rowText = fedStripped(nameLength != SQL_NULL_DATA ? rowName : "");
            if (mode == 3) {
                names.push_back(rowText);
                continue;
            }
            if (mode != 1 && mode != 2) continue;
            auto group = std::make_unique<TQUserGroupDataFed>(_datastore);
            group->setName(rowText);
            group->setDescription(fedStripped(descLength != SQL_NULL_DATA ? rowDesc : ""));
            group->setDomainId(rowDomain);
            if (mode == 2) groups.clear();
            groups.push_back(std::move(group));
        }
        call.release();
    });
    for (auto& group : groups) {
        auto found = domains.find(group->getDomainId());
        group->setDomainName(found != domains.end() ? found->second : TQString());
    }
    return fedListingAnswer(mode, groups, names);
}

std::vector<TQString> PUserMgmtImpFed::_memberNames(const char* procedure, const char* name, int message,
                                                    const char* function) {
    std::vector<TQString> names;
    PSpCallFed call(_connectHandle(), _catalogDatastore(), _lastSQLCode, _lastSQLState, function);
    call.run([&] {
        char nameBuffer[33] = {};
        std::strncpy(nameBuffer, name != nullptr ? name : "", 32);
        call.open(0);
        call.bind(10, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 32, nameBuffer, nullptr);
        TQString state;
        const long rc = call.execute(procedure, 10, state);
        if (rc != 0)
            vloRaise<TQUsageError>(PClsEnvFed::gantryMsg(message, static_cast<int>(rc)), message,
                                   PThrowSite{function}, PCoreStatics::emptyInserts(), rc, state);
        char row[33] = {};
        long length = 0;
        call.bindColumn(1, SQL_C_CHAR, row, sizeof row, &length);
        while (call.fetch()) names.emplace_back(length != SQL_NULL_DATA ? row : "");
        call.release();
    });
    return names;
}

namespace {

// A new collection of the one definition each name is retrieved as.
template <class Retrieve>
tqCollection* eachRetrieved(const std::vector<TQString>& names, Retrieve retrieve) {
    auto result = std::make_unique<TQSequentialCollection>();
    for (const TQString& name : names) {
        TQAny element(retrieve(name).value());
        result->addElement(element);
    }
    return result.release();
}

}  // namespace

tqCollection* PUserMgmtImpFed::listUsersInGroup(const char* groupName) {
    const std::vector<TQString> names =
        _memberNames("KYTLISTUSERSINGRP", groupName, 2603, "PUserMgmtImpFed::listUsersInGroup");
    return eachRetrieved(names, [&](const TQString& name) { return listRetrieveUsers("", name, -1, 2); });
}

tqCollection* PUserMgmtImpFed::listGroupsForUser(const char* userName) {
    const std::vector<TQString> names =
        _memberNames("KYTLISTGRPFORUSER", userName, 2604, "PUserMgmtImpFed::listGroupsForUser");
    tqCollection* result =
        eachRetrieved(names, [&](const TQString& name) { return listRetrieveUserGroups("", name, -1, 2); });
    if (_logger != nullptr && _logger->isEnabled_trace()) _logger->trace("- listGroupsForTheUser()");
    return result;
}

TQString* PUserMgmtImpFed::listGroupNamesForUser(const char* userName, long& count) {
    count = 0;
    const std::vector<TQString> names =
        _memberNames("KYTLISTGRPFORUSER", userName, 2604, "PUserMgmtImpFed::listGroupNamesForUser");
    if (names.empty()) return nullptr;
    auto* out = new TQString[names.size()];
    for (size_t i = 0; i < names.size(); ++i) out[i] = fedStripped(names[i]);
    count = static_cast<long>(names.size());
    return out;
}
