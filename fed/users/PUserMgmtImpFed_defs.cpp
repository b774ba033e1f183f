// The definition operations of federated users and groups that the
// user-management facade calls: each is one unit of work on the catalogue
// connection, committed once at its end and rolled back on any failure.
#include <memory>
#include <utility>
#include <vector>

#include "PClsEnvFed.h"
#include "PCollectionOwnerFed.h"
#include "PTextFed.h"
#include "PThrow.h"
#include "PCatalogueSessionFed.h"
#include "PUserMgmtImpFed.h"
#include "TQAny.h"
#include "TQException.h"
#include "TQSequentialCollection.h"
#include "TQUserDataFed.h"
#include "TQUserGroupDataFed.h"
#include "os/OsWipe.h"
#include "tqCollection.h"
#include "tqDatastore.h"
#include "tqIterator.h"

template <class F>
void PUserMgmtImpFed::_unitOfWork(const char* function, F&& work) {
    fedUnitOfWork(_catalogDatastore(), function, std::forward<F>(work));
}

tqUserDef* PUserMgmtImpFed::retrieveUserDef(const char* userName) {
    auto* user = static_cast<TQUserDataFed*>(listRetrieveUsers("", userName, -1, 2).value());
    if (user == nullptr)
        vloRaise<TQNotExistException>(PClsEnvFed::gantryMsg(2618, userName != nullptr ? userName : ""), 2618,
                                      PThrowSite{"PUserMgmtImpFed::retrieveUserDef"});
    return user;
}

long PUserMgmtImpFed::getControlFlags() {
    try {
        return _control("PUserMgmtImpFed::getControlFlags");
    } catch (const TQUsageError& e) {
        if (e.errorId() == 2404) return 0;   // no option row: no option set
        throw;
    }
}

void PUserMgmtImpFed::addWFUser(TQUserDataFed* user) {
    getWFService();
    hasSuperWorkflowPriv(user);
}

void PUserMgmtImpFed::updateWFUser(TQUserDataFed* user) {
    getWFService();
    hasSuperWorkflowPriv(user);
}

void PUserMgmtImpFed::deleteWFUser(const char*) { getWFService(); }
void PUserMgmtImpFed::addWFGroup(TQUserGroupDataFed* group) { getGroupCoordinator(group->getUserGroupName()); }
void PUserMgmtImpFed::deleteWFGroup(const char*) { getWFService(); }

void PUserMgmtImpFed::addUserDef(TQUserDataFed* user) {
    _unitOfWork("PUserMgmtImpFed::addUserDef", [&] {
        validatePswd(user, 1);
        validateDomains(user);
        defineUser(user, 1);
        tqCollection* groups = user->getGroups();
        if (groups != nullptr && groups->cardinality() > 0) {
            fedForEach<TQUserGroupDataFed>(groups, [&](TQUserGroupDataFed* group) {
                auto member = std::make_unique<TQUserDataFed>(*user);
                group->addUser(member.get());
                member.release();
                defineUserGroup(group, 1);
            });
        }
        if ((getControlFlags() & 2) != 0) addWFUser(user);
    });
}

void PUserMgmtImpFed::addUserGroupDef(TQUserGroupDataFed* group) {
    _unitOfWork("PUserMgmtImpFed::addUserGroupDef", [&] {
        validateGroupDomain(group);
        defineUserGroup(group, 1);
        if ((getControlFlags() & 2) != 0) addWFGroup(group);
    });
}

// A deletion sends the name alone (action 3); the workflow engine's copy
// goes with it when the control flags keep one.
template <class Def>
void PUserMgmtImpFed::_deleteDef(const char* name, const char* function,
                                 void (PUserMgmtImpFed::*define)(Def*, short),
                                 void (PUserMgmtImpFed::*deleteWF)(const char*)) {
    _unitOfWork(function, [&] {
        Def definition(_datastore);
        definition.setName(name != nullptr ? name : "");
        (this->*define)(&definition, 3);
        if ((getControlFlags() & 2) != 0) (this->*deleteWF)(name);
    });
}

void PUserMgmtImpFed::delUserDef(const char* userName) {
    _deleteDef(userName, "PUserMgmtImpFed::delUserDef", &PUserMgmtImpFed::defineUser, &PUserMgmtImpFed::deleteWFUser);
}

void PUserMgmtImpFed::delUserGroupDef(const char* groupName) {
    _deleteDef(groupName, "PUserMgmtImpFed::delUserGroupDef", &PUserMgmtImpFed::defineUserGroup,
               &PUserMgmtImpFed::deleteWFGroup);
}

void PUserMgmtImpFed::changePassword(const char* userName, const char* newPassword) {
    static constexpr const char* FUNCTION = "PUserMgmtImpFed::changePassword";
    _unitOfWork(FUNCTION, [&] {
        const TQString name = fedNormalised(userName);
        const TQString self = fedNormalised(_datastore->userName());
        std::unique_ptr<TQUserDataFed> user(static_cast<TQUserDataFed*>(retrieveUserDef(name)));
        const bool empty = newPassword == nullptr || *newPassword == '\0';
        // The server's password is known here only as held or not.
        if (!user->_serverHoldsPassword || user->isSysPswd() != 0 || empty)
            vloRaise<TQException>(PClsEnvFed::gantryMsg(2675) + name, 2675, PThrowSite{FUNCTION});
        user->setUserPWD(newPassword);
        defineUser(user.get(), name == self ? 4 : 2);
        user->setUserPWD("");
    });
}

namespace {

// The names of the definitions a collection holds, stripped and
// upper-cased; null elements are skipped.
template <class T>
std::vector<TQString> namesOf(tqCollection* list) {
    std::vector<TQString> out;
    if (list == nullptr) return out;
    std::unique_ptr<tqIterator> it(list->createIterator());
    while (it->more() != 0) {
        auto* definition = static_cast<T*>(it->next()->value());
        if (definition != nullptr) out.push_back(fedNormalised(definition->getName()));
    }
    return out;
}

bool contains(const std::vector<TQString>& names, const TQString& name) {
    for (const TQString& n : names)
        if (n == name) return true;
    return false;
}

// Gives the group a copy of the user as its only member.
void onlyMember(TQUserGroupDataFed* group, TQUserDataFed* user) {
    TQSequentialCollection one;
    TQAny element(static_cast<void*>(new TQUserDataFed(*user)));
    one.addElement(element);
    group->setUsers(&one);
}

}  // namespace

tqUserGroupDef* PUserMgmtImpFed::retrieveUserGroupDef(const char* groupName) {
    static constexpr const char* FUNCTION = "PUserMgmtImpFed::retrieveUserGroupDef";
    TQString name = groupName != nullptr ? groupName : "";
    name.strip();
    std::unique_ptr<TQUserGroupDataFed> group(
        static_cast<TQUserGroupDataFed*>(listRetrieveUserGroups("", name, -1, 2).value()));
    if (group == nullptr)
        vloRaise<TQNotExistException>(PClsEnvFed::gantryMsg(2599), 2599, PThrowSite{FUNCTION});
    std::unique_ptr<tqCollection> members(listUsersInGroup(group->getName()));
    std::unique_ptr<tqIterator> it(members->createIterator());
    while (it->more() != 0) {
        std::unique_ptr<TQUserDataFed> member(static_cast<TQUserDataFed*>(it->next()->value()));
        if (member == nullptr) continue;
        group->addUser(member.get());
        member.release();
    }
    group->setRetrieved(1);
    return group.release();
}

void PUserMgmtImpFed::updateUserDef(TQUserDataFed* user) {
    _unitOfWork("PUserMgmtImpFed::updateUserDef", [&] {
        validatePswd(user, 2);
        validateDomains(user);
        tqCollection* wanted = user->getGroups();
        std::unique_ptr<tqCollection, void (*)(tqCollection*)> current(listGroupsForUser(user->getName()),
                                                                      fedDeleteAll<TQUserGroupDataFed>);
        const std::vector<TQString> wantedNames = namesOf<TQUserGroupDataFed>(wanted);
        const std::vector<TQString> currentNames = namesOf<TQUserGroupDataFed>(current.get());
        std::vector<TQUserGroupDataFed*> leave, join;
        {
            fedForEach<TQUserGroupDataFed>(current.get(), [&](TQUserGroupDataFed* group) {
                const TQString name = fedNormalised(group->getName());
                // Every user stays in the public group.
                if (contains(wantedNames, name) || name == "KYTPUBLC") return;
                onlyMember(group, user);
                leave.push_back(group);
            });
        }
        if (wanted != nullptr) {
            std::unique_ptr<tqIterator> it(wanted->createIterator());
            while (it->more() != 0) {
                auto* group = static_cast<TQUserGroupDataFed*>(it->next()->value());
                if (group == nullptr || contains(currentNames, fedNormalised(group->getName()))) continue;
                onlyMember(group, user);
                join.push_back(group);
            }
        }
        defineUser(user, 2);
        for (TQUserGroupDataFed* group : leave) defineUserGroup(group, 3);
        for (TQUserGroupDataFed* group : join) defineUserGroup(group, 1);
        if ((getControlFlags() & 2) != 0) updateWFUser(user);
    });
}

void PUserMgmtImpFed::updateUserGroupDef(TQUserGroupDataFed* group) {
    _unitOfWork("PUserMgmtImpFed::updateUserGroupDef", [&] {
        std::unique_ptr<tqCollection, void (*)(tqCollection*)> current(listUsersInGroup(group->getName()),
                                                                      fedDeleteAll<TQUserDataFed>);
        const std::vector<TQString> wantedNames = namesOf<TQUserDataFed>(group->getUsers());
        const std::vector<TQString> currentNames = namesOf<TQUserDataFed>(current.get());
        TQUserGroupDataFed removal(_datastore);
        removal.setName(group->getName());
        removal.setDescription(group->getDescription());
        {
            TQSequentialCollection leaving;
            std::unique_ptr<tqIterator> it(current->createIterator());
            while (it->more() != 0) {
                auto* member = static_cast<TQUserDataFed*>(it->next()->value());
                if (member == nullptr || contains(wantedNames, fedNormalised(member->getName()))) continue;
                TQAny element(static_cast<void*>(retrieveUserDef(fedNormalised(member->getName()))));
                leaving.addElement(element);
            }
            removal.setUsers(&leaving);
        }
        {
            TQSequentialCollection adding;
            std::unique_ptr<tqIterator> it(group->getUsers()->createIterator());
            while (it->more() != 0) {
                auto* member = static_cast<TQUserDataFed*>(it->next()->value());
                if (member == nullptr || contains(currentNames, fedNormalised(member->getName()))) continue;
                TQAny element(static_cast<void*>(new TQUserDataFed(*member)));
                adding.addElement(element);
            }
            group->setUsers(&adding);
        }
        validateGroupDomain(group);
        defineUserGroup(group, 2);
        if (removal.getUsers()->cardinality() > 0) defineUserGroup(&removal, 3);
        if (group->getUsers()->cardinality() > 0) defineUserGroup(group, 1);
        if ((getControlFlags() & 2) != 0) {
            deleteWFGroup(group->getName());
            TQUserGroupDataFed renamed(_datastore);
            renamed.setName(group->getNewUserGroupName());
            addWFGroup(&renamed);
        }
    });
}
