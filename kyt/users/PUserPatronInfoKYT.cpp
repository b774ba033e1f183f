// The user management's answers to access control about the users and
// groups its rules name (acl/PPatronInfoKYT.h), registered as the library
// loads.
#include <memory>

#include "PPatronInfoKYT.h"
#include "PUserMgmtImpKYT.h"
#include "TQDatastoreAdminKYT.h"
#include "TQDatastoreDefKYT.h"
#include "TQUserDefKYT.h"
#include "TQUserGroupDefKYT.h"
#include "tqDatastore.h"
#include "tqUserManagement.h"

namespace {

class PUserPatronInfoKYT : public PPatronInfoKYT {
public:
    explicit PUserPatronInfoKYT(tqDatastore* ds) : _users(ds) {}

    long userPrivilegeSetCode(const char* userId) override {
        std::unique_ptr<TQUserDefKYT> user(_users.retrieveUserDef(userId));
        return user->getPrivSetCode();
    }
    long userDomainCode(const char* userId) override {
        std::unique_ptr<TQUserDefKYT> user(_users.retrieveUserDef(userId));
        return user->getDomainId();
    }
    long groupDomainCode(const char* groupName) override {
        std::unique_ptr<TQUserGroupDefKYT> group(_users.retrieveUserGroupDef(groupName));
        return group->getDomainId();
    }

private:
    PUserMgmtImpKYT _users;
};

bool privilegeSetNameOf(tqDatastore* ds, const char* userId, TQString& name) {
    auto* def = static_cast<TQDatastoreDefKYT*>(ds->datastoreDef());
    std::unique_ptr<TQUserDefKYT> user(
        static_cast<TQUserDefKYT*>(def->datastoreAdmin()->userManagement()->retrieveUserDef(userId)));
    if (user == nullptr) return false;
    name = user->getPrivSetName();
    return true;
}

[[maybe_unused]] const bool registered = (PPatronInfoKYT::registerAnswerer(
                                              {[](tqDatastore* ds) -> PPatronInfoKYT* { return new PUserPatronInfoKYT(ds); },
                                               &privilegeSetNameOf}),
                                          true);

}  // namespace
