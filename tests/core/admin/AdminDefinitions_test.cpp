#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "TQACLData.h"
#include "TQCommonPrivilege.h"
#include "TQException.h"
#include "VtableSlot.h"
#include "tqAccessControl.h"
#include "tqAccessControlList.h"
#include "tqAdminDomainDef.h"
#include "tqAdminDomainsMgmt.h"
#include "tqAttrGroupDef.h"
#include "tqAuthorizationMgmt.h"
#include "tqConfigurationMgmt.h"
#include "tqDatastore.h"
#include "tqDatastoreAdmin.h"
#include "tqImportDataSources.h"
#include "tqPrivilege.h"
#include "tqPrivilegeGroup.h"
#include "tqPrivilegeSet.h"
#include "tqUserDef.h"
#include "tqUserGroupDef.h"
#include "tqUserManagement.h"
#include "tqWorkFlowMgmt.h"

namespace {

class TypedDatastore : public tqDatastore {
public:
    TypedDatastore() : tqDatastore("KYTTYPE", "LIBSRV") {}
};

// A privilege set that counts its destructions.
struct CountedSet : tqPrivilegeSet {
    explicit CountedSet(int& deaths, const char* name = "") : deaths(deaths) { setName(name); }
    ~CountedSet() override { ++deaths; }
    int& deaths;
};

// A connector's user class: it overrides setPassword and reads the password
// the base holds.
struct ConnectorUser : tqUserDef {
    void setPassword(const char* password) override {
        seen = password ? password : "(null)";
        tqUserDef::setPassword(password);
    }
    std::string held() const { return static_cast<const char*>(_heldPassword()); }
    std::string seen;
};

struct AttrGroup : tqAttrGroupDef {
    explicit AttrGroup(tqDatastore* ds) : tqAttrGroupDef(ds) {}
};

struct ImportDataSources : tqImportDataSources {};

short raises303(const std::function<void()>& call, const char* function) {
    try {
        call();
    } catch (const TQUsageError& e) {
        EXPECT_EQ(e.errorId(), 303u);
        EXPECT_STREQ(e.locationAtIndex(0)->functionName(), function);
        return 1;
    }
    return 0;
}

}  // namespace

TEST(TQCommonPrivilege, AnswersCodesWithinTheirRangeOnly) {
    TQCommonPrivilege p;
    for (long code = 1; code <= 2000; ++code) ASSERT_EQ(p.checkAuthorization(code), 0) << code;
    EXPECT_EQ(p.hasAdminPrivilege(), 0);

    p.setAuthorization(2000, 2);
    p.setAuthorization(1, 1);
    EXPECT_EQ(p.checkAuthorization(2000), 2);
    EXPECT_EQ(p.checkAuthorization(1), 1);
    for (long code : {0L, 2001L, -1L})
        EXPECT_TRUE(raises303([&] { p.checkAuthorization(code); }, "TQCommonPrivilege::checkAuthorization")) << code;
    // The message is the catalogue text alone.
    try {
        p.checkAuthorization(0);
    } catch (const TQUsageError& e) {
        EXPECT_EQ(std::string(e.text(0)).find("TQCommonPrivilege"), std::string::npos) << e.text(0);
        EXPECT_NE(std::string(e.text(0)).find("Invalid parameter"), std::string::npos) << e.text(0);
    }
    struct Bad {
        long code;
        short value;
    };
    for (Bad b : {Bad{1, 3}, Bad{1, -1}, Bad{2001, 1}, Bad{0, 2}})
        EXPECT_TRUE(raises303([&] { p.setAuthorization(b.code, b.value); }, "TQCommonPrivilege::setAuthorization"))
            << b.code << "=" << b.value;
    EXPECT_EQ(p.checkAuthorization(1), 1);  // refused values store nothing
}

TEST(TQCommonPrivilege, AdministrationMeansHolding800Or101To109) {
    struct Case {
        long code;
        short value;
        int admin;
    };
    const Case cases[] = {{800, 2, 1}, {101, 2, 1}, {105, 2, 1}, {109, 2, 1}, {800, 1, 0},
                          {110, 2, 0}, {802, 2, 0}, {100, 2, 0}, {114, 2, 0}, {101, 1, 0}};
    for (const Case& c : cases) {
        TQCommonPrivilege p;
        p.setAuthorization(c.code, c.value);
        EXPECT_EQ(p.hasAdminPrivilege(), c.admin) << c.code << "=" << c.value;
        p.setAuthorization(c.code, 0);
        EXPECT_EQ(p.hasAdminPrivilege(), 0) << c.code << " back to 0";
    }
}

TEST(TQACLData, DeletesItsPrivilegeSetExactlyOnce) {
    int first = 0, second = 0;
    {
        TQACLData entry(new CountedSet(first, "READ"), "alice", 0);
        EXPECT_STREQ(entry.getPrivilegeSetName(), "READ");
        tqPrivilegeSet* held = entry.getPrivilegeSet();
        entry.setPrivilegeSet(held);  // the same set again: nothing deleted
        EXPECT_EQ(first, 0);
        entry.setPrivilegeSet(new CountedSet(second, "WRITE"));
        EXPECT_EQ(first, 1);
        EXPECT_STREQ(entry.getPrivilegeSetName(), "WRITE");
        EXPECT_EQ(second, 0);
    }
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);

    int third = 0;
    TQACLData entry;
    entry.setPrivilegeSet(new CountedSet(third));
    entry.setPrivilegeSet(nullptr);
    EXPECT_EQ(third, 1);
    EXPECT_EQ(entry.getPrivilegeSet(), nullptr);
    EXPECT_STREQ(entry.getPrivilegeSetName(), "");  // no set: a text that names none
}

TEST(TQACLData, PatronTypeDecidesUserOrGroup) {
    TQACLData byDefault;
    EXPECT_STREQ(byDefault.getUserGroupName(), "");
    EXPECT_EQ(byDefault.getPatronType(), 0);
    EXPECT_EQ(byDefault.getPrivilegeSet(), nullptr);
    struct Case {
        short type;
        int user, group;
    };
    for (Case c : {Case{0, 1, 0}, Case{1, 0, 1}, Case{2, 0, 0}, Case{-1, 0, 0}}) {
        TQACLData entry(nullptr, "staff", c.type);
        EXPECT_EQ(entry.getPatronType(), c.type);
        EXPECT_EQ(entry.isUser(), c.user) << c.type;
        EXPECT_EQ(entry.isGroup(), c.group) << c.type;
        EXPECT_STREQ(entry.getUserGroupName(), "staff");
    }
}

TEST(AdminDefinitions, KeepCopiesOfTheirTextsAndTheirDatastore) {
    TypedDatastore ds;
    char buffer[16];
    std::strcpy(buffer, "first");
    tqPrivilege priv;
    tqPrivilegeGroup group;
    tqPrivilegeSet set;
    tqAccessControlList acl;
    tqUserGroupDef users;
    EXPECT_EQ(priv.getDatastore(), nullptr);
    EXPECT_EQ(set.getDatastore(), nullptr);
    EXPECT_STREQ(acl.getName(), "");
    EXPECT_STREQ(group.getDescription(), "");
    priv.setName(buffer);
    group.setName(buffer);
    set.setName(buffer);
    acl.setDescription(buffer);
    users.setName(buffer);
    std::strcpy(buffer, "changed");
    EXPECT_STREQ(priv.getName(), "first");
    EXPECT_STREQ(group.getName(), "first");
    EXPECT_STREQ(set.getName(), "first");
    EXPECT_STREQ(acl.getDescription(), "first");
    EXPECT_STREQ(users.getName(), "first");
    acl.setDatastore(&ds);
    EXPECT_EQ(acl.getDatastore(), &ds);
    acl.setDatastore(nullptr);
    EXPECT_EQ(acl.getDatastore(), nullptr);
}

TEST(AdminDefinitions, DatastoreTypeComesFromTheBoundDatastore) {
    TypedDatastore ds;
    tqUserDef user;
    tqUserGroupDef group;
    tqAttrGroupDef attrs;
    EXPECT_STREQ(user.datastoreType(), "");
    EXPECT_STREQ(group.datastoreType(), "");
    EXPECT_STREQ(attrs.datastoreType(), "");
    user.setDatastore(&ds);
    group.setDatastore(&ds);
    attrs.setDatastore(&ds);
    EXPECT_STREQ(user.datastoreType(), "KYTTYPE");
    EXPECT_STREQ(group.datastoreType(), "KYTTYPE");
    EXPECT_STREQ(attrs.datastoreType(), "KYTTYPE");
    user.setDatastore(nullptr);
    EXPECT_STREQ(user.datastoreType(), "");
    AttrGroup bound(&ds);
    EXPECT_EQ(bound.getDatastore(), &ds);
}

TEST(tqUserDef, ChangePasswordSetsOnlyTheNewOneThroughTheVirtualSetter) {
    ConnectorUser user;
    EXPECT_STREQ(user.getName(), "");
    EXPECT_STREQ(user.getFullName(), "");
    EXPECT_STREQ(user.getDescription(), "");
    EXPECT_EQ(user.getDatastore(), nullptr);
    user.setPassword("a rather long first password");
    EXPECT_EQ(user.held(), "a rather long first password");
    user.changePassword("a rather long first password", "new");
    EXPECT_EQ(user.seen, "new");
    EXPECT_EQ(user.held(), "new");
    user.setPassword(nullptr);
    EXPECT_EQ(user.held(), "");
    user.setFullName("Ada Lovelace");
    EXPECT_STREQ(user.getFullName(), "Ada Lovelace");
}

TEST(AdminDefinitions, ManagementObjectsHoldOnlyTheirDatastore) {
    TypedDatastore ds;
    tqDatastoreAdmin admin;
    tqUserManagement users;
    tqAuthorizationMgmt auth;
    tqConfigurationMgmt config;
    tqWorkFlowMgmt workflow;
    tqAdminDomainsMgmt domains;
    EXPECT_EQ(admin.getDatastore(), nullptr);
    EXPECT_EQ(users.getDatastore(), nullptr);
    EXPECT_EQ(auth.getDatastore(), nullptr);
    EXPECT_EQ(config.getDatastore(), nullptr);
    EXPECT_EQ(workflow.getDatastore(), nullptr);
    EXPECT_EQ(domains.getDatastore(), nullptr);
    admin.setDatastore(&ds);
    users.setDatastore(&ds);
    workflow.setDatastore(&ds);
    EXPECT_EQ(admin.getDatastore(), &ds);
    EXPECT_EQ(users.getDatastore(), &ds);
    EXPECT_EQ(workflow.getDatastore(), &ds);
    users.setDatastore(nullptr);
    EXPECT_EQ(users.getDatastore(), nullptr);
    EXPECT_EQ(tqAdminDomainsMgmt(&ds).getDatastore(), &ds);
}

TEST(AdminDefinitions, AccessControlAndImportExitDoNothing) {
    tqAccessControl control("T", "N");
    EXPECT_STREQ(control.type(), "T");
    EXPECT_STREQ(control.getName(), "N");
    control.setName("M");
    EXPECT_STREQ(control.getName(), "M");
    EXPECT_STREQ(control.type(), "T");
    control.addAccessControlList("a", "b", nullptr);
    control.updateAccessControlList("a", "b", nullptr);
    control.deleteAccessControlList("a");
    EXPECT_EQ(control.listAccessControlLists(), nullptr);
    EXPECT_EQ(control.listPrivileges(), nullptr);
    EXPECT_EQ(control.listUsers(), nullptr);
    EXPECT_EQ(control.listGroups(), nullptr);
    EXPECT_STREQ(control.listPrivilegeString(nullptr), "");

    ImportDataSources exit;
    exit.setConfiguration(nullptr);
    exit.setConfiguration("anything");
    long n = 9;
    EXPECT_EQ(exit.preCondition(nullptr, 0, n), nullptr);
    EXPECT_EQ(n, 0);
}

TEST(tqAdminDomainDef, StartsWithoutIdAndKeepsItsAttributes) {
    TypedDatastore ds;
    tqAdminDomainDef domain;
    EXPECT_EQ(domain.getID(), -1);
    EXPECT_EQ(domain.getDatastore(), nullptr);
    EXPECT_STREQ(domain.getName(), "");
    EXPECT_STREQ(domain.getDescription(), "");
    EXPECT_STREQ(domain.getNLSLanguage(), "");
    domain.setID(0);
    EXPECT_EQ(domain.getID(), 0);
    domain.setNLSLanguage("ENU");
    EXPECT_STREQ(domain.getNLSLanguage(), "ENU");
    EXPECT_EQ(tqAdminDomainDef(&ds).getDatastore(), &ds);
}

// Other libraries reach these operations by position: pin the orders that
// differ between classes (setter-first against getter-first).
TEST(AdminDefinitions, OperationsKeepTheirSlots) {
    EXPECT_EQ(vtableSlot(&tqPrivilege::getDatastore), 1);
    EXPECT_EQ(vtableSlot(&tqPrivilege::setDescription), 6);
    EXPECT_EQ(vtableSlot(&tqPrivilegeGroup::getName), 3);
    EXPECT_EQ(vtableSlot(&tqPrivilegeGroup::clearCache), 11);
    EXPECT_EQ(vtableSlot(&tqPrivilegeSet::setDatastore), 1);
    EXPECT_EQ(vtableSlot(&tqPrivilegeSet::setName), 3);
    EXPECT_EQ(vtableSlot(&tqPrivilegeSet::addPrivilegeGroup), 11);
    EXPECT_EQ(vtableSlot(&tqPrivilegeSet::clearCache), 12);
    EXPECT_EQ(vtableSlot(&tqAccessControlList::setDatastore), 1);
    EXPECT_EQ(vtableSlot(&tqAccessControlList::clearCache), 13);
    EXPECT_EQ(vtableSlot(&tqUserDef::datastoreType), 5);
    EXPECT_EQ(vtableSlot(&tqUserDef::changePassword), 11);
    EXPECT_EQ(vtableSlot(&tqUserGroupDef::clearCache), 12);
    EXPECT_EQ(vtableSlot(&tqAttrGroupDef::getName), 3);
    EXPECT_EQ(vtableSlot(&tqAttrGroupDef::setName), 4);
    EXPECT_EQ(vtableSlot(&tqAttrGroupDef::clearCache), 10);
    EXPECT_EQ(vtableSlot(&tqDatastoreAdmin::clearCache), 8);
    EXPECT_EQ(vtableSlot(&tqUserManagement::clearCache), 29);
    EXPECT_EQ(vtableSlot(&tqAuthorizationMgmt::clearCache), 37);
    EXPECT_EQ(vtableSlot(&TQCommonPrivilege::checkAuthorization), 1);
    EXPECT_EQ(vtableSlot(&tqAdminDomainDef::setSMSCollectionNames), 22);
    EXPECT_EQ(vtableSlot(&tqAdminDomainsMgmt::removeUserNames), 30);
    EXPECT_EQ(vtableSlot(&tqImportDataSources::setConfiguration), 3);

    // The managers and the privilege group start with the datastore, getter
    // before setter, and go on with their own operations after it.
    const long setters[] = {vtableSlot(&tqDatastoreAdmin::setDatastore),    vtableSlot(&tqUserManagement::setDatastore),
                            vtableSlot(&tqAuthorizationMgmt::setDatastore), vtableSlot(&tqConfigurationMgmt::setDatastore),
                            vtableSlot(&tqWorkFlowMgmt::setDatastore),      vtableSlot(&tqAdminDomainsMgmt::setDatastore),
                            vtableSlot(&tqPrivilegeGroup::setDatastore)};
    for (long slot : setters) EXPECT_EQ(slot, 2);
    EXPECT_EQ(vtableSlot(&tqDatastoreAdmin::accessControl), 3);
    EXPECT_EQ(vtableSlot(&tqConfigurationMgmt::clearCache), 3);
    EXPECT_EQ(vtableSlot(&tqAdminDomainsMgmt::getIDfromName), 3);
    EXPECT_EQ(vtableSlot(&tqPrivilegeGroup::listPrivileges), 7);
    EXPECT_EQ(vtableSlot(&tqPrivilegeSet::getDescription), 6);
    EXPECT_EQ(vtableSlot(&tqAccessControlList::listACLData), 7);
}
