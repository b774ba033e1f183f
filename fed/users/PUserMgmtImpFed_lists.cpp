// The name and definition lists through which the user-management facade
// lists users and groups, whole or of one administration domain.
#include <memory>
#include <vector>

#include "PClsEnvFed.h"
#include "PCollectionOwnerFed.h"
#include "PThrow.h"
#include "PUserMgmtImpFed.h"
#include "PVector.h"
#include "TQAny.h"
#include "TQException.h"
#include "TQUserDataFed.h"
#include "TQUserGroupDataFed.h"
#include "tqCollection.h"
#include "tqIterator.h"

namespace {

// The locations name the class's one source file.
constexpr const char* FILE_NAME = "fed/PUserMgmtImpFed.cpp";

}  // namespace

// A domain the server does not know would otherwise select every domain.
long PUserMgmtImpFed::_domainOf(const char* domainName, const char* function) {
    const TQString name = domainName != nullptr ? domainName : "";
    return _knownDomain(retrieveID(17, name), name, {FILE_NAME, function, __LINE__});
}

TQString* PUserMgmtImpFed::_namesOf(tqCollection* listed, long& count) {
    count = 0;
    return fedNamesOf<TQString>(listed, count);
}

TQString* PUserMgmtImpFed::listUserNames(const char* domainName, long& count) {
    count = 0;
    const long domain = _domainOf(domainName, "PUserMgmtImpFed::listUserNames");
    return _namesOf(static_cast<tqCollection*>(listRetrieveUsers("", "", domain, 3).value()), count);
}

TQString* PUserMgmtImpFed::listUserNames(long& count) {
    return _namesOf(static_cast<tqCollection*>(listRetrieveUsers("", "", -1, 3).value()), count);
}

TQString* PUserMgmtImpFed::listUserGroupNames(const char* domainName, long& count) {
    count = 0;
    const long domain = _domainOf(domainName, "PUserMgmtImpFed::listUserGroupNames");
    return _namesOf(static_cast<tqCollection*>(listRetrieveUserGroups("", "", domain, 3).value()), count);
}

TQString* PUserMgmtImpFed::listUserGroupNames(long& count) {
    return _namesOf(static_cast<tqCollection*>(listRetrieveUserGroups("", "", -1, 3).value()), count);
}

tqCollection* PUserMgmtImpFed::listUserDefs(const char* domainName) {
    const long domain = _domainOf(domainName, "PUserMgmtImpFed::listUserDefs");
    return static_cast<tqCollection*>(listRetrieveUsers("", "", domain, 1).value());
}

tqCollection* PUserMgmtImpFed::listUserDefs() {
    return static_cast<tqCollection*>(listRetrieveUsers("", "", -1, 1).value());
}

// Each group given its members and marked read; on failure every group
// and the collection are freed.
tqCollection* PUserMgmtImpFed::_withMembers(tqCollection* groups) {
    if (groups == nullptr) return nullptr;
    try {
        std::unique_ptr<tqIterator> it(groups->createIterator());
        while (it->more() != 0) {
            auto* group = static_cast<TQUserGroupDataFed*>(it->next()->value());
            if (group == nullptr) continue;
            group->clearCache();
            std::unique_ptr<tqCollection> members(listUsersInGroup(group->getUserGroupName()));
            std::unique_ptr<tqIterator> each(members->createIterator());
            try {
                while (each->more() != 0) {
                    std::unique_ptr<TQUserDataFed> member(static_cast<TQUserDataFed*>(each->next()->value()));
                    if (member == nullptr) continue;
                    group->addUser(member.get());
                    member.release();
                }
            } catch (...) {
                while (each->more() != 0) delete static_cast<TQUserDataFed*>(each->next()->value());
                throw;
            }
            group->setRetrieved(1);
        }
    } catch (...) {
        fedDeleteAll<TQUserGroupDataFed>(groups);
        throw;
    }
    return groups;
}

tqCollection* PUserMgmtImpFed::listUserGroupDefs(const char* domainName) {
    const long domain = _domainOf(domainName, "PUserMgmtImpFed::listUserGroupDefs");
    return _withMembers(static_cast<tqCollection*>(listRetrieveUserGroups("", "", domain, 1).value()));
}

tqCollection* PUserMgmtImpFed::listUserGroupDefs() {
    return _withMembers(static_cast<tqCollection*>(listRetrieveUserGroups("", "", -1, 1).value()));
}

tqCollection* PUserMgmtImpFed::listUsersOfGroup(const char* groupName) { return listUsersInGroup(groupName); }
