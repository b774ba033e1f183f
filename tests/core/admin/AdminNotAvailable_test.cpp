// Every operation that the administration interfaces leave to the
// connectors raises TQUsageError 341 with its own appended text and the
// plain qualified operation as location, and leaves out-parameters alone.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "PCoreStatics.h"
#include "StubResource.h"
#include "TQAny.h"
#include "TQException.h"
#include "tqAccessControlList.h"
#include "tqAdminDomainDef.h"
#include "tqAdminDomainsMgmt.h"
#include "tqAttrGroupDef.h"
#include "tqAuthorizationMgmt.h"
#include "tqConfigurationMgmt.h"
#include "tqDatastoreAdmin.h"
#include "tqImportDataSources.h"
#include "tqImportUsers.h"
#include "tqPrivilegeGroup.h"
#include "tqPrivilegeSet.h"
#include "tqUserGroupDef.h"
#include "tqUserManagement.h"
#include "tqWorkFlowAction.h"
#include "tqWorkFlowActionList.h"
#include "tqWorkFlowDiagram.h"

namespace {

struct ImportDataSources : tqImportDataSources {};
struct ImportUsers : tqImportUsers {};

struct Case {
    std::function<void(long&)> call;
    const char* appended;  // the text after the catalogue text
    const char* function;  // the location's function
    const char* file;
};

// The text the standard throw composes for `appended`.
std::string expectedText(const char* appended) {
    TQUsageError reference(PCoreStatics::coreMessage(341, appended), 341, TQExceptionBase::TQ_SEVERITY_DEFAULT, 0, "",
                           PCoreStatics::emptyInserts());
    return reference.text(0);
}

void checkAll(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        long count = 4242;
        try {
            c.call(count);
            ADD_FAILURE() << "no exception: " << c.appended;
        } catch (const TQUsageError& e) {
            EXPECT_EQ(e.errorId(), 341u) << c.appended;
            EXPECT_EQ(std::string(e.text(0)), expectedText(c.appended));
            ASSERT_EQ(e.locationCount(), 1u) << c.appended;
            EXPECT_STREQ(e.locationAtIndex(0)->functionName(), c.function) << c.appended;
            EXPECT_STREQ(e.locationAtIndex(0)->fileName(), c.file) << c.appended;
        }
        EXPECT_EQ(count, 4242) << c.appended << " wrote its count";
    }
}

}  // namespace

TEST(AdminNotAvailable, ManagementInterfaces) {
    tqDatastoreAdmin admin;
    tqUserManagement users;
    tqAuthorizationMgmt auth;
    tqConfigurationMgmt config;
    ImportDataSources sources;
    ImportUsers imports;
    tqUserDef* user = nullptr;
    tqUserGroupDef* group = nullptr;
    tqAccessControlList* acl = nullptr;
    tqPrivilegeGroup* pgroup = nullptr;
    tqPrivilege* priv = nullptr;
    tqPrivilegeSet* pset = nullptr;
    std::vector<Case> cases;
    auto add = [&](const char* file, std::string cls, std::function<void(long&)> call, std::string appended,
                   std::string function) {
        static std::vector<std::string> keep;  // the texts outlive the table
        keep.reserve(1000);
        keep.push_back(cls + "::" + appended);
        const char* a = keep.back().c_str();
        keep.push_back(cls + "::" + function);
        cases.push_back({std::move(call), a, keep.back().c_str(), file});
    };
    const char* f = "common/tqDatastoreAdmin";
    std::string c = "tqDatastoreAdmin";
    add(f, c, [&](long&) { admin.accessControl(); }, "accessControl", "accessControl");
    add(f, c, [&](long&) { admin.authorizationMgmt(); }, "authorizationMgmt", "authorizationMgmt");
    add(f, c, [&](long&) { admin.configurationManagement(); }, "configurationManagement", "configurationManagement");
    add(f, c, [&](long&) { admin.userManagement(); }, "userManagement", "userManagement");
    add(f, c, [&](long&) { admin.workFlowManagement(); }, "workFlowManagement", "workFlowManagement");
    add(f, c, [&](long&) { admin.clearCache(); }, "clearCache", "clearCache");

    f = "common/tqUserManagement";
    c = "tqUserManagement";
    add(f, c, [&](long&) { users.retrieveUserDef("u"); }, "retrieveUserDef", "retrieveUserDef");
    add(f, c, [&](long&) { users.add(group); }, "add(tqUserGroupDef)", "add");
    add(f, c, [&](long&) { users.add(user); }, "add(tqUserDef)", "add");
    add(f, c, [&](long&) { users.addUser("u", "p", nullptr); }, "addUser", "addUser");
    add(f, c, [&](long&) { users.addUser("u", "p"); }, "addUser", "addUser");
    add(f, c, [&](long&) { users.createUserDef(); }, "createUserDef", "createUserDef");
    add(f, c, [&](long&) { users.update(group); }, "update(tqUserGroupDef)", "update");
    add(f, c, [&](long&) { users.update(user); }, "update(tqUserDef)", "update");
    add(f, c, [&](long&) { users.changePassword("u", "o", "n"); }, "changePassword", "changePassword");
    add(f, c, [&](long&) { users.delUser("u"); }, "delUser", "delUser");
    add(f, c, [&](long&) { users.del(group); }, "del(tqUserGroupDef)", "del");
    add(f, c, [&](long&) { users.del(user); }, "del(tqUserDef)", "del");
    add(f, c, [&](long&) { users.deleteUserDef("u"); }, "deleteUserDef", "deleteUserDef");
    add(f, c, [&](long&) { users.isAdminUser("u"); }, "isAdminUser", "isAdminUser");
    add(f, c, [&](long& n) { users.listUsers(n); }, "listUsers", "listUsers");
    add(f, c, [&](long& n) { users.listUserGroups(n); }, "listUserGroups", "listUserGroups");
    add(f, c, [&](long&) { users.listUserDefs(); }, "listUserDefs", "listUserDefs");
    add(f, c, [&](long&) { users.listUserGroupDefs(); }, "listUserGroupDefs", "listUserGroupDefs");
    add(f, c, [&](long&) { users.createUserGroupDef(); }, "createUserGroupDef", "createUserGroupDef");
    add(f, c, [&](long&) { users.retrieveUserGroupDef("g"); }, "retrieveUserGroupDef", "retrieveUserGroupDef");
    add(f, c, [&](long&) { users.addUserGroup("g", nullptr); }, "addUserGroup", "addUserGroup");
    add(f, c, [&](long&) { users.addUserGroup("g"); }, "addUserGroup", "addUserGroup");
    add(f, c, [&](long&) { users.delUserGroup("g"); }, "delUserGroup", "delUserGroup");
    add(f, c, [&](long&) { users.deleteUserGroupDef("g"); }, "deleteUserGroupDef", "deleteUserGroupDef");
    add(f, c, [&](long&) { users.addToGroup("g", "u"); }, "addToGroup", "addToGroup");
    add(f, c, [&](long&) { users.removeFromGroup("g", "u"); }, "removeFromGroup", "removeFromGroup");
    add(f, c, [&](long&) { users.clearCache(); }, "clearCache", "clearCache");

    f = "common/tqAuthorizationMgmt";
    c = "tqAuthorizationMgmt";
    add(f, c, [&](long&) { auth.listPrivilegeSets(); }, "listPrivilegeSets", "listPrivilegeSets");
    add(f, c, [&](long& n) { auth.listPrivilegeSetNames(n); }, "listPrivilegeSetNames", "listPrivilegeSetNames");
    add(f, c, [&](long&) { auth.createPrivilegeSet(); }, "createPrivilegeSet", "createPrivilegeSet");
    add(f, c, [&](long&) { auth.add(acl); }, "add(tqAccessControlList)", "add");
    add(f, c, [&](long&) { auth.add(pgroup); }, "add(tqPrivilegeGroup)", "add");
    add(f, c, [&](long&) { auth.add(priv); }, "add(tqPrivilege)", "add");
    add(f, c, [&](long&) { auth.add(pset); }, "add(tqPrivilegeSet)", "add");
    add(f, c, [&](long&) { auth.del(acl); }, "del(tqAccessControlList)", "del");
    add(f, c, [&](long&) { auth.del(pgroup); }, "del(tqPrivilegeGroup)", "del");
    add(f, c, [&](long&) { auth.del(priv); }, "del(tqPrivilege)", "del");
    add(f, c, [&](long&) { auth.del(pset); }, "del(tqPrivilegeSet)", "del");
    add(f, c, [&](long&) { auth.deletePrivilegeSet("s"); }, "deletePrivilegeSet", "deletePrivilegeSet");
    add(f, c, [&](long&) { auth.update(acl); }, "update(tqAccessControlList)", "update");
    add(f, c, [&](long&) { auth.update(pgroup); }, "update(tqPrivilegeGroup)", "update");
    add(f, c, [&](long&) { auth.update(priv); }, "update(tqPrivilege)", "update");
    add(f, c, [&](long&) { auth.update(pset); }, "update(tqPrivilegeSet)", "update");
    add(f, c, [&](long&) { auth.retrievePrivilegeSet("s"); }, "retrievePrivilegeSet", "retrievePrivilegeSet");
    add(f, c, [&](long&) { auth.retrieveUserPrivilegeSet("u"); }, "retrieveUserPrivilegeSet",
        "retrieveUserPrivilegeSet");
    add(f, c, [&](long&) { auth.retrieveUserGroupPrivilegeSet("g"); }, "retrieveUserGroupPrivilegeSet",
        "retrieveUserGroupPrivilegeSet");
    add(f, c, [&](long&) { auth.listPrivileges(); }, "listPrivileges", "listPrivileges");
    add(f, c, [&](long& n) { auth.listPrivilegeNames(n); }, "listPrivilegeNames", "listPrivilegeNames");
    add(f, c, [&](long&) { auth.createPrivilege(); }, "createPrivilege", "createPrivilege");
    add(f, c, [&](long&) { auth.deletePrivilege("p"); }, "deletePrivilege", "deletePrivilege");
    add(f, c, [&](long&) { auth.retrievePrivilege("p"); }, "retrievePrivilege", "retrievePrivilege");
    add(f, c, [&](long&) { auth.listPrivilegeGroups(); }, "listPrivilegeGroups", "listPrivilegeGroups");
    add(f, c, [&](long& n) { auth.listPrivilegeGroupNames(n); }, "listPrivilegeGroupNames",
        "listPrivilegeGroupNames");
    add(f, c, [&](long&) { auth.createPrivilegeGroup(); }, "createPrivilegeGroup", "createPrivilegeGroup");
    add(f, c, [&](long&) { auth.deletePrivilegeGroup("g"); }, "deletePrivilegeGroup", "deletePrivilegeGroup");
    add(f, c, [&](long&) { auth.retrievePrivilegeGroup("g"); }, "retrievePrivilegeGroup", "retrievePrivilegeGroup");
    add(f, c, [&](long&) { auth.listAccessControlLists(); }, "listAccessControlLists", "listAccessControlLists");
    add(f, c, [&](long& n) { auth.listAccessControlListNames(n); }, "listAccessControlListNames",
        "listAccessControlListNames");
    add(f, c, [&](long&) { auth.createAccessControlList(); }, "createAccessControlList", "createAccessControlList");
    add(f, c, [&](long&) { auth.deleteAccessControlList("a"); }, "deleteAccessControlList", "deleteAccessControlList");
    add(f, c, [&](long&) { auth.retrieveAccessControlList("a"); }, "retrieveAccessControlList",
        "retrieveAccessControlList");
    add(f, c, [&](long&) { auth.clearCache(); }, "clearCache", "clearCache");

    add("common/tqConfigurationMgmt", "tqConfigurationMgmt", [&](long&) { config.clearCache(); }, "clearCache",
        "clearCache");
    f = "common/tqImportDataSources";
    c = "tqImportDataSources";
    add(f, c, [&](long&) { sources.listDataSources(); }, "listDataSources", "listDataSources");
    add(f, c, [&](long& n) { sources.listDataSourceNames(n); }, "listDataSourceNames", "listDataSourceNames");
    f = "common/tqImportUsers";
    c = "tqImportUsers";
    add(f, c, [&](long& n) { imports.listUsers(n); }, "listUsers", "listUsers");
    add(f, c, [&](long& n) { imports.listUserGroups(n); }, "listUserGroups", "listUserGroups");
    add(f, c, [&](long&) { imports.listUserDefs(); }, "listUserDefs", "listUserDefs");
    add(f, c, [&](long&) { imports.listUserGroupDefs(); }, "listUserGroupDefs", "listUserGroupDefs");
    checkAll(cases);
}

TEST(AdminNotAvailable, DefinitionClasses) {
    tqPrivilegeGroup pgroup;
    tqPrivilegeSet pset;
    tqAccessControlList acl;
    tqUserGroupDef group;
    tqAttrGroupDef attrs;
    std::vector<Case> cases;
    auto add = [&](const char* file, std::string cls, std::function<void(long&)> call, std::string appended,
                   std::string function) {
        static std::vector<std::string> keep;
        keep.reserve(1000);
        keep.push_back(cls + "::" + appended);
        const char* a = keep.back().c_str();
        keep.push_back(cls + "::" + function);
        cases.push_back({std::move(call), a, keep.back().c_str(), file});
    };
    const char* f = "common/tqPrivilegeGroup";
    std::string c = "tqPrivilegeGroup";
    add(f, c, [&](long&) { pgroup.listPrivileges(); }, "listPrivileges", "listPrivileges");
    add(f, c, [&](long& n) { pgroup.listPrivilegeNames(n); }, "listPrivilegeNames", "listPrivilegeNames");
    add(f, c, [&](long&) { pgroup.addPrivilege(nullptr); }, "addPrivilege", "addPrivilege");
    add(f, c, [&](long&) { pgroup.removePrivilege("p"); }, "removePrivilege", "removePrivilege");
    add(f, c, [&](long&) { pgroup.clearCache(); }, "clearCache", "clearCache");
    f = "common/tqPrivilegeSet";
    c = "tqPrivilegeSet";
    add(f, c, [&](long&) { pset.listPrivileges(); }, "listPrivileges", "listPrivileges");
    add(f, c, [&](long& n) { pset.listPrivilegeNames(n); }, "listPrivilegeNames", "listPrivilegeNames");
    add(f, c, [&](long&) { pset.addPrivilege(nullptr); }, "addPrivilege", "addPrivilege");
    add(f, c, [&](long&) { pset.removePrivilege("p"); }, "removePrivilege", "removePrivilege");
    add(f, c, [&](long&) { pset.addPrivilegeGroup(nullptr); }, "addPrivilegeGroup", "addPrivilegeGroup");
    add(f, c, [&](long&) { pset.clearCache(); }, "clearCache", "clearCache");
    f = "common/tqAccessControlList";
    c = "tqAccessControlList";
    add(f, c, [&](long&) { acl.listACLData(); }, "listACLData", "listACLData");
    add(f, c, [&](long& n) { acl.listUsrGrps(n); }, "listUsrGrps", "listUsrGrps");
    add(f, c, [&](long& n) { acl.listUsers(n); }, "listUsers", "listUsers");
    add(f, c, [&](long& n) { acl.listGroups(n); }, "listGroups", "listGroups");
    add(f, c, [&](long&) { acl.addACLData(nullptr); }, "addACLData", "addACLData");
    add(f, c, [&](long&) { acl.removeACLData(nullptr); }, "removeACLData", "removeACLData");
    add(f, c, [&](long&) { acl.clearCache(); }, "clearCache", "clearCache");
    f = "common/tqUserGroupDef";
    c = "tqUserGroupDef";
    add(f, c, [&](long&) { group.listUsers(); }, "listUsers", "listUsers");
    add(f, c, [&](long& n) { group.listUserNames(n); }, "listUserNames", "listUserNames");
    add(f, c, [&](long&) { group.addUser(nullptr); }, "addUser", "addUser");
    add(f, c, [&](long&) { group.removeUser("u"); }, "removeUser", "removeUser");
    add(f, c, [&](long&) { group.clearCache(); }, "clearCache", "clearCache");
    f = "common/tqAttrGroupDef";
    c = "tqAttrGroupDef";
    add(f, c, [&](long&) { attrs.listAttrs(); }, "listAttrs()", "listAttrs");
    add(f, c, [&](long& n) { attrs.listAttrNames(n); }, "listAttrNames(long& arraySize)", "listAttrNames");
    add(f, c, [&](long&) { attrs.addAttr(nullptr); }, "addAttr(tqAttrDef* attrDef)", "addAttr");
    add(f, c, [&](long&) { attrs.removeAttr("a"); }, "removeAttr(const char* attrName)", "removeAttr");
    add(f, c, [&](long&) { attrs.clearCache(); }, "clearCache()", "clearCache");
    checkAll(cases);
}

TEST(AdminNotAvailable, WorkflowAndDomains) {
    tqWorkFlowAction action;
    tqWorkFlowActionList list;
    tqWorkFlowDiagram diagram;
    tqAdminDomainDef domain;
    tqAdminDomainsMgmt domains;
    const char* names[] = {"a"};
    std::vector<Case> cases;
    auto add = [&](const char* file, std::string cls, std::function<void(long&)> call, std::string appended,
                   std::string function) {
        static std::vector<std::string> keep;
        keep.reserve(1000);
        keep.push_back(cls + "::" + appended);
        const char* a = keep.back().c_str();
        keep.push_back(cls + "::" + function);
        cases.push_back({std::move(call), a, keep.back().c_str(), file});
    };
    auto plain = [&](const char* file, std::string cls, std::function<void(long&)> call, std::string name) {
        add(file, cls, std::move(call), name, name);
    };
    const char* f = "common/tqWorkFlowAction";
    std::string c = "tqWorkFlowAction";
    plain(f, c, [&](long&) { action.checkin(); }, "checkin");
    plain(f, c, [&](long&) { action.checkout(); }, "checkout");
    plain(f, c, [&](long&) { action.unlockCheckedOut(); }, "unlockCheckedOut");
    plain(f, c, [&](long&) { action.getCheckedOutUserid(); }, "getCheckedOutUserid");
    plain(f, c, [&](long&) { action.getAction(); }, "getAction");
    plain(f, c, [&](long&) { action.setAction("x"); }, "setAction");
    plain(f, c, [&](long&) { action.add(); }, "add");
    plain(f, c, [&](long&) { action.del(); }, "del");
    plain(f, c, [&](long&) { action.update(); }, "update");
    plain(f, c, [&](long&) { action.retrieve(); }, "retrieve");
    f = "common/tqWorkFlowActionList";
    c = "tqWorkFlowActionList";
    plain(f, c, [&](long&) { list.checkin(); }, "checkin");
    plain(f, c, [&](long&) { list.checkout(); }, "checkout");
    plain(f, c, [&](long&) { list.unlockCheckedOut(); }, "unlockCheckedOut");
    plain(f, c, [&](long&) { list.getCheckedOutUserid(); }, "getCheckedOutUserid");
    plain(f, c, [&](long&) { list.getWorkFlowActions(); }, "getWorkFlowActions");
    plain(f, c, [&](long&) { list.addWorkFlowAction(nullptr); }, "addWorkFlowAction");
    plain(f, c, [&](long& n) { list.listWorkFlowActionNames(n); }, "listWorkFlowActionNames");
    plain(f, c, [&](long&) { list.removeAllWorkFlowActions(); }, "removeAllWorkFlowActions");
    plain(f, c, [&](long&) { list.removeWorkFlowAction("a"); }, "removeWorkFlowAction");
    plain(f, c, [&](long&) { list.setWorkFlowActions(nullptr); }, "setWorkFlowActions");
    plain(f, c, [&](long&) { list.add(); }, "add");
    plain(f, c, [&](long&) { list.del(); }, "del");
    plain(f, c, [&](long&) { list.update(); }, "update");
    plain(f, c, [&](long&) { list.retrieve(); }, "retrieve");
    f = "common/tqWorkFlowDiagram";
    c = "tqWorkFlowDiagram";
    plain(f, c, [&](long&) { diagram.checkin(); }, "checkin");
    plain(f, c, [&](long&) { diagram.checkout(); }, "checkout");
    plain(f, c, [&](long&) { diagram.unlockCheckedOut(); }, "unlockCheckedOut");
    plain(f, c, [&](long&) { diagram.getCheckedOutUserid(); }, "getCheckedOutUserid");
    plain(f, c, [&](long&) { diagram.add(); }, "add");
    plain(f, c, [&](long&) { diagram.del(); }, "del");
    plain(f, c, [&](long&) { diagram.update(); }, "update");
    plain(f, c, [&](long&) { diagram.retrieve(); }, "retrieve");
    f = "common/tqAdminDomainDef";
    c = "tqAdminDomainDef";
    plain(f, c, [&](long& n) { domain.getUserNames(n); }, "getUserNames");
    plain(f, c, [&](long&) { domain.setUserNames(names, 1); }, "setUserNames");
    plain(f, c, [&](long& n) { domain.getUserGroupNames(n); }, "getUserGroupNames");
    plain(f, c, [&](long&) { domain.setUserGroupNames(names, 1); }, "setUserGroupNames");
    plain(f, c, [&](long& n) { domain.getPrivSetNames(n); }, "getPrivSetNames");
    plain(f, c, [&](long&) { domain.setPrivSetNames(names, 1); }, "setPrivSetNames");
    plain(f, c, [&](long& n) { domain.getACLNames(n); }, "getACLNames");
    plain(f, c, [&](long&) { domain.setACLNames(names, 1); }, "setACLNames");
    add(f, c, [&](long& n) { domain.getResourceMgrNames(n); }, "getResourceMgrNames() ", "getResourceMgrNames");
    plain(f, c, [&](long&) { domain.setResourceMgrNames(names, 1); }, "setResourceMgrNames");
    add(f, c, [&](long& n) { domain.getSMSCollectionNames(n); }, "getSMSCollectionNames()", "getSMSCollectionNames");
    plain(f, c, [&](long&) { domain.setSMSCollectionNames(names, 1); }, "setSMSCollectionNames");
    f = "common/tqAdminDomainsMgmt";
    c = "tqAdminDomainsMgmt";
    tqAdminDomainDef* d = nullptr;
    plain(f, c, [&](long&) { domains.getIDfromName("d"); }, "getIDfromName");
    plain(f, c, [&](long&) { domains.createAdminDomain(); }, "createAdminDomain");
    add(f, c, [&](long&) { domains.retrieve(d); }, "retrieve(tqAdminDomainDef* adObj)", "retrieve");
    plain(f, c, [&](long&) { domains.retrieve("d"); }, "retrieve");
    add(f, c, [&](long& n) { domains.listAdminDomainNames(n); }, "listAdminDomainNames()", "listAdminDomainNames");
    add(f, c, [&](long&) { domains.listAdminDomains(); }, "listAdminDomains()", "listAdminDomains");
    add(f, c, [&](long&) { domains.add(d); }, "add(tqAdminDomainDef* adObj) ", "add");
    add(f, c, [&](long&) { domains.del("d"); }, "del(const char* name) ", "del");
    add(f, c, [&](long&) { domains.del(d); }, "del(tqAdminDomainDef* adObj) ", "del");
    add(f, c, [&](long&) { domains.update(d); }, "update(tqAdminDomainDef* adObj) ", "update");
    using Members = void (tqAdminDomainsMgmt::*)(const char*, const char**, long);
    using Lister = TQString* (tqAdminDomainsMgmt::*)(const char*, long&);
    const std::pair<const char*, Members> members[] = {
        {"addACLNames", &tqAdminDomainsMgmt::addACLNames},
        {"addGroupNames", &tqAdminDomainsMgmt::addGroupNames},
        {"addPrivSetNames", &tqAdminDomainsMgmt::addPrivSetNames},
        {"addResourceMgrNames", &tqAdminDomainsMgmt::addResourceMgrNames},
        {"addSMSCollectionNames", &tqAdminDomainsMgmt::addSMSCollectionNames},
        {"addUserNames", &tqAdminDomainsMgmt::addUserNames},
        {"removeACLNames", &tqAdminDomainsMgmt::removeACLNames},
        {"removeGroupNames", &tqAdminDomainsMgmt::removeGroupNames},
        {"removePrivSetNames", &tqAdminDomainsMgmt::removePrivSetNames},
        {"removeResourceMgrNames", &tqAdminDomainsMgmt::removeResourceMgrNames},
        {"removeSMSCollectionNames", &tqAdminDomainsMgmt::removeSMSCollectionNames},
        {"removeUserNames", &tqAdminDomainsMgmt::removeUserNames},
    };
    for (const auto& [name, op] : members)
        add(f, c, [&, op = op](long&) { (domains.*op)("d", names, 1); }, std::string(name) + " ", name);
    const std::pair<const char*, Lister> listers[] = {
        {"listACLNames", &tqAdminDomainsMgmt::listACLNames},
        {"listGroupNames", &tqAdminDomainsMgmt::listGroupNames},
        {"listPrivSetNames", &tqAdminDomainsMgmt::listPrivSetNames},
        {"listResourceMgrNames", &tqAdminDomainsMgmt::listResourceMgrNames},
        {"listSMSCollectionNames", &tqAdminDomainsMgmt::listSMSCollectionNames},
        {"listUserNames", &tqAdminDomainsMgmt::listUserNames},
    };
    for (const auto& [name, op] : listers)
        add(f, c, [&, op = op](long& n) { (domains.*op)("d", n); }, std::string(name) + "()", name);
    checkAll(cases);
}

TEST(AdminNotAvailable, ResourceContentFace) {
    StubResource resource;
    tqXDO& x = resource;
    TQAny value;
    std::vector<Case> cases;
    auto add = [&](std::function<void(long&)> call, const char* appended, const char* function) {
        cases.push_back({std::move(call), appended, function, "common/tqResource"});
    };
    add([&](long&) { x.add("f"); }, "tqResource::add(fn)", "tqResource::add");
    add([&](long&) { x.retrieve("f"); }, "tqResource::retrieve(fn)", "tqResource::retrieve");
    add([&](long&) { x.update("f"); }, "tqResource::update(fn)", "tqResource::update");
    add([&](long&) { x.del(1); }, "tqResource::del(flush)", "tqResource::del");
    add([&](long&) { x.compareData(x); }, "tqResource::compareData()", "tqResource::compareData");
    add([&](long&) { x.length(); }, "tqResource::length()", "tqResource::length");
    add([&](long&) { x.size(); }, "tqResource::size()", "tqResource::size");
    add([&](long&) { x.setAffiliatedType(3); }, "tqResource::setAffiliatedType()", "tqResource::setAffiliatedType");
    add([&](long&) { x.setMimeType("text/plain"); }, "tqResource::setMimeType()", "tqResource::setMimeType");
    add([&](long&) { x.setContentType("t"); }, "tqResource::setContentType()", "tqResource::setContentType");
    add([&](long&) { x.getOption(1, value); }, "tqResource::getOption()", "tqResource::getOption");
    add([&](long&) { x.setOption(1, value); }, "tqResource::setOption()", "tqResource::setOption");
    add([&](long&) { x.addExtension("e", nullptr); }, "tqResource::addExtension", "tqResource::addExtension");
    add([&](long&) { x.removeExtension("e"); }, "tqResource::removeExtension", "tqResource::removeExtension");
    add([&](long&) { x.getExtension("e"); }, "tqResource::getExtension", "tqResource::getExtension");
    add([&](long&) { x.setKeyValues(nullptr, 0); }, "tqResource::setKeyValues", "tqResource::setKeyValues");
    checkAll(cases);
}
