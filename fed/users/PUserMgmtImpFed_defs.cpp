// The definition operations of federated users and groups that the
// user-management facade calls: each is one unit of work on the catalogue
// connection, committed once at its end and rolled back on any failure.
#include <memory>

#include "PClsEnvFed.h"
#include "PThrow.h"
#include "PUserMgmtImpFed.h"
#include "TQAny.h"
#include "TQException.h"
#include "TQUserDataFed.h"
#include "TQUserGroupDataFed.h"
#include "os/OsWipe.h"
#include "tqCollection.h"
#include "tqDatastore.h"
#include "tqIterator.h"

namespace {

constexpr const char* FILE_NAME = __FILE__;

TQString normalised(const char* text) {
    TQString out = text != nullptr ? text : "";
    out.strip();
    out.upperCase();
    return out;
}

}  // namespace

template <class F>
void PUserMgmtImpFed::_unitOfWork(const char* function, F&& work) {
    try {
        work();
        _catalogDatastore->commit();
    } catch (TQException& e) {
        _catalogDatastore->rollback();
        TQExceptionBase::setThrown(1);
        e.addLocation(vloLocation(FILE_NAME, function, __LINE__));
        throw;
    } catch (...) {
        _catalogDatastore->rollback();
        vloRaiseCore<TQException>(562, function, FILE_NAME, __LINE__, "");
    }
}

tqUserDef* PUserMgmtImpFed::retrieveUserDef(const char* userName) {
    auto* user = static_cast<TQUserDataFed*>(listRetrieveUsers("", userName, -1, 2).value());
    if (user == nullptr)
        vloRaise<TQNotExistException>(PClsEnvFed::gantryMsg(2618, userName != nullptr ? userName : ""), 2618,
                                      PThrowSite{FILE_NAME, "PUserMgmtImpFed::retrieveUserDef", __LINE__});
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
            std::unique_ptr<tqIterator> it(groups->createIterator());
            while (it->more() != 0) {
                auto* group = static_cast<TQUserGroupDataFed*>(it->next()->value());
                if (group == nullptr) continue;
                auto member = std::make_unique<TQUserDataFed>(*user);
                group->addUser(member.get());
                member.release();
                defineUserGroup(group, 1);
            }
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

void PUserMgmtImpFed::delUserDef(const char* userName) {
    _unitOfWork("PUserMgmtImpFed::delUserDef", [&] {
        TQUserDataFed definition(_datastore);
        definition.setName(userName != nullptr ? userName : "");
        defineUser(&definition, 3);
        if ((getControlFlags() & 2) != 0) deleteWFUser(userName);
    });
}

void PUserMgmtImpFed::delUserGroupDef(const char* groupName) {
    _unitOfWork("PUserMgmtImpFed::delUserGroupDef", [&] {
        TQUserGroupDataFed definition(_datastore);
        definition.setName(groupName != nullptr ? groupName : "");
        defineUserGroup(&definition, 3);
        if ((getControlFlags() & 2) != 0) deleteWFGroup(groupName);
    });
}

void PUserMgmtImpFed::changePassword(const char* userName, const char* newPassword) {
    static constexpr const char* FUNCTION = "PUserMgmtImpFed::changePassword";
    _unitOfWork(FUNCTION, [&] {
        const TQString name = normalised(userName);
        const TQString self = normalised(_datastore->userName());
        std::unique_ptr<TQUserDataFed> user(static_cast<TQUserDataFed*>(retrieveUserDef(name)));
        const bool empty = newPassword == nullptr || *newPassword == '\0';
        // The server's password is known here only as held or not.
        if (!user->_serverHoldsPassword || user->isSysPswd() != 0 || empty)
            vloRaise<TQException>(PClsEnvFed::gantryMsg(2675) + name, 2675, PThrowSite{FILE_NAME, FUNCTION, __LINE__});
        user->setUserPWD(newPassword);
        defineUser(user.get(), name == self ? 4 : 2);
        user->setUserPWD("");
    });
}
