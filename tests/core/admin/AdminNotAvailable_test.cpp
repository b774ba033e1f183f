// Every operation that the administration interfaces leave to the
// connectors raises TQUsageError 341 with its own appended text and the
// plain qualified operation as location, and leaves out-parameters alone.
#include <gtest/gtest.h>

#include <deque>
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

// Drives the administration classes through tables of calls that are each expected to throw, and
// compares the exception with the row's text and location. A test creates the objects, adds rows
// whose lambdas capture those objects by reference, and then runs the table, so no operation is
// called while rows are still being added. Table joins class and operation names into the expected
// strings and owns them, while checkAll makes the calls and does the comparing. The last test
// skips Table and hands complete literals straight to checkAll. The two empty structs give the
// import tests concrete types to instantiate.
struct ImportDataSources : tqImportDataSources {};
struct ImportUsers : tqImportUsers {};

// One expected failure. The three pointers are not owned: they refer either to string literals or
// to strings held by a Table, so a Case must not outlive the Table that built it.
struct Case {
    // Receives checkAll's count by reference. Rows for operations with an array size parameter
    // pass it on; the other rows leave the argument unnamed and ignore it.
    std::function<void(long&)> call;
    const char* appended;  // the text after the catalogue text
    const char* function;  // the location's function
    const char* file;
};

// The text the standard throw composes for `appended`.
std::string expectedText(const char* appended) {
    // Building a reference exception from the same catalogue entry keeps the catalogue wording out
    // of the test, so a reworded message 341 needs no change here. Only the appended part is
    // pinned by the rows. The text is returned as a std::string because the reference object is
    // destroyed on return.
    TQUsageError reference(PCoreStatics::coreMessage(341, appended), 341, TQExceptionBase::TQ_SEVERITY_DEFAULT, 0, "",
                           PCoreStatics::emptyInserts());
    return reference.text(0);
}

// Runs the rows in order. An EXPECT failure lets the loop go on to the next row, but the ASSERT
// below returns from this function and skips the remaining rows. An exception of a type unrelated
// to TQUsageError is not caught here and also ends the loop, leaving googletest to report it.
void checkAll(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        // An arbitrary non-zero marker, set afresh for each row. An operation that zeroes its
        // count before throwing would be noticed, which a start value of 0 would hide.
        long count = 4242;
        try {
            c.call(count);
            // Reached only when the call returns normally. ADD_FAILURE records the failure without
            // throwing or returning, so the count is still checked afterwards.
            ADD_FAILURE() << "no exception: " << c.appended;
        } catch (const TQUsageError& e) {
            // The appended text is streamed into the assertions because all rows share these
            // lines; without it a failure would not tell which operation was at fault.
            EXPECT_EQ(e.errorId(), 341u) << c.appended;
            // Both sides are std::string, so the characters are compared in full, including case,
            // parentheses and trailing blanks. The rows must therefore spell the text exactly.
            EXPECT_EQ(std::string(e.text(0)), expectedText(c.appended));
            // This has to be fatal, since the next two lines dereference location 0. It also
            // demands exactly one entry, so an operation that reached its throw through another
            // one that added its own location would fail.
            ASSERT_EQ(e.locationCount(), 1u) << c.appended;
            // STREQ compares the characters; EXPECT_EQ on two const char* values would compare
            // addresses.
            EXPECT_STREQ(e.locationAtIndex(0)->functionName(), c.function) << c.appended;
            EXPECT_STREQ(e.locationAtIndex(0)->fileName(), c.file) << c.appended;
        }
        // Placed after the try block so that it runs whether or not the call threw. For rows that
        // ignore the count it holds trivially.
        EXPECT_EQ(count, 4242) << c.appended << " wrote its count";
    }
}

// One test's rows, each made of a class and an operation: the appended text
// and the location's function are "class::text" and "class::function".
class Table {
public:
    // Takes the text and the function separately because overloads share a location but differ in
    // text. For class "tqUserManagement", text "add(tqUserGroupDef)" and function "add", the row
    // expects "tqUserManagement::add(tqUserGroupDef)" at "tqUserManagement::add". The file pointer
    // is stored as it is, so it must outlive the table; callers pass literals.
    void add(const char* file, const std::string& cls, std::function<void(long&)> call, const std::string& appended,
             const std::string& function) {
        // A deque keeps every text where it is while rows are added.
        const char* a = _keep.emplace_back(cls + "::" + appended).c_str();
        // The pointer taken on the line above must survive this second insertion. A short string
        // may keep its characters inside the string object itself, so a container that moves its
        // elements when growing would leave that pointer dangling.
        const char* fn = _keep.emplace_back(cls + "::" + function).c_str();
        _cases.push_back({std::move(call), a, fn, file});
    }
    // An operation whose appended text is its bare name.
    void plain(const char* file, const std::string& cls, std::function<void(long&)> call, const std::string& name) {
        // The name serves as both text and function, so "checkin" of "tqWorkFlowAction" gives
        // "tqWorkFlowAction::checkin" twice. Operations whose text carries parentheses, a
        // parameter or a trailing blank need add instead.
        add(file, cls, std::move(call), name, name);
    }
    // Nothing is called before this point, so a test has to end with check(), while the objects
    // captured by its lambdas are still in scope. A table that is never checked tests nothing.
    void check() const { checkAll(_cases); }

private:
    // Owns the characters that the entries of _cases point to, two strings per row. The pointers
    // in a copied Table would still refer to the strings of the original.
    std::deque<std::string> _keep;
    std::vector<Case> _cases;
};

}  // namespace

// The variables f and c hold the current file and class for the rows that follow. Both can be
// reassigned between groups without touching earlier rows, because add stores the pointer value of
// f and builds new strings from c.
TEST(AdminNotAvailable, DatastoreAdminAndUserManagement) {
    tqDatastoreAdmin admin;
    tqUserManagement users;
    // The declared types of these null pointers choose among the add, update and del overloads; a
    // bare nullptr would fit both pointer overloads equally. Null is enough as an argument because
    // the call is expected to throw rather than use it.
    tqUserDef* user = nullptr;
    tqUserGroupDef* group = nullptr;
    Table t;
    const char* f = "common/tqDatastoreAdmin";
    std::string c = "tqDatastoreAdmin";
    t.add(f, c, [&](long&) { admin.accessControl(); }, "accessControl", "accessControl");
    t.add(f, c, [&](long&) { admin.authorizationMgmt(); }, "authorizationMgmt", "authorizationMgmt");
    t.add(f, c, [&](long&) { admin.configurationManagement(); }, "configurationManagement", "configurationManagement");
    t.add(f, c, [&](long&) { admin.userManagement(); }, "userManagement", "userManagement");
    t.add(f, c, [&](long&) { admin.workFlowManagement(); }, "workFlowManagement", "workFlowManagement");
    t.add(f, c, [&](long&) { admin.clearCache(); }, "clearCache", "clearCache");

    // File and class change together. If only one were updated, the following rows would expect a
    // location that mixes two classes.
    f = "common/tqUserManagement";
    c = "tqUserManagement";
    t.add(f, c, [&](long&) { users.retrieveUserDef("u"); }, "retrieveUserDef", "retrieveUserDef");
    // For overloads the appended text names the parameter type, while the location stays the bare
    // function name. This row and the next therefore share the location "tqUserManagement::add"
    // and are told apart by text alone.
    t.add(f, c, [&](long&) { users.add(group); }, "add(tqUserGroupDef)", "add");
    t.add(f, c, [&](long&) { users.add(user); }, "add(tqUserDef)", "add");
    // The calls with three and with two arguments are expected to give the same text and location,
    // unlike the add overloads above. The same goes for the two addUserGroup rows further down.
    t.add(f, c, [&](long&) { users.addUser("u", "p", nullptr); }, "addUser", "addUser");
    t.add(f, c, [&](long&) { users.addUser("u", "p"); }, "addUser", "addUser");
    t.add(f, c, [&](long&) { users.createUserDef(); }, "createUserDef", "createUserDef");
    t.add(f, c, [&](long&) { users.update(group); }, "update(tqUserGroupDef)", "update");
    t.add(f, c, [&](long&) { users.update(user); }, "update(tqUserDef)", "update");
    t.add(f, c, [&](long&) { users.changePassword("u", "o", "n"); }, "changePassword", "changePassword");
    t.add(f, c, [&](long&) { users.delUser("u"); }, "delUser", "delUser");
    t.add(f, c, [&](long&) { users.del(group); }, "del(tqUserGroupDef)", "del");
    t.add(f, c, [&](long&) { users.del(user); }, "del(tqUserDef)", "del");
    t.add(f, c, [&](long&) { users.deleteUserDef("u"); }, "deleteUserDef", "deleteUserDef");
    t.add(f, c, [&](long&) { users.isAdminUser("u"); }, "isAdminUser", "isAdminUser");
    // Passing n hands the marker 4242 to the operation, so for this row the count check really
    // proves that the throw came before any write.
    t.add(f, c, [&](long& n) { users.listUsers(n); }, "listUsers", "listUsers");
    t.add(f, c, [&](long& n) { users.listUserGroups(n); }, "listUserGroups", "listUserGroups");
    t.add(f, c, [&](long&) { users.listUserDefs(); }, "listUserDefs", "listUserDefs");
    t.add(f, c, [&](long&) { users.listUserGroupDefs(); }, "listUserGroupDefs", "listUserGroupDefs");
    t.add(f, c, [&](long&) { users.createUserGroupDef(); }, "createUserGroupDef", "createUserGroupDef");
    t.add(f, c, [&](long&) { users.retrieveUserGroupDef("g"); }, "retrieveUserGroupDef", "retrieveUserGroupDef");
    t.add(f, c, [&](long&) { users.addUserGroup("g", nullptr); }, "addUserGroup", "addUserGroup");
    t.add(f, c, [&](long&) { users.addUserGroup("g"); }, "addUserGroup", "addUserGroup");
    t.add(f, c, [&](long&) { users.delUserGroup("g"); }, "delUserGroup", "delUserGroup");
    t.add(f, c, [&](long&) { users.deleteUserGroupDef("g"); }, "deleteUserGroupDef", "deleteUserGroupDef");
    t.add(f, c, [&](long&) { users.addToGroup("g", "u"); }, "addToGroup", "addToGroup");
    t.add(f, c, [&](long&) { users.removeFromGroup("g", "u"); }, "removeFromGroup", "removeFromGroup");
    t.add(f, c, [&](long&) { users.clearCache(); }, "clearCache", "clearCache");
    t.check();
}

TEST(AdminNotAvailable, AuthorizationManagement) {
    tqAuthorizationMgmt auth;
    // One typed null pointer for each of the four definition types, needed to pick the matching
    // add, del and update overload.
    tqAccessControlList* acl = nullptr;
    tqPrivilegeGroup* pgroup = nullptr;
    tqPrivilege* priv = nullptr;
    tqPrivilegeSet* pset = nullptr;
    Table t;
    const char* f = "common/tqAuthorizationMgmt";
    std::string c = "tqAuthorizationMgmt";
    t.add(f, c, [&](long&) { auth.listPrivilegeSets(); }, "listPrivilegeSets", "listPrivilegeSets");
    t.add(f, c, [&](long& n) { auth.listPrivilegeSetNames(n); }, "listPrivilegeSetNames", "listPrivilegeSetNames");
    t.add(f, c, [&](long&) { auth.createPrivilegeSet(); }, "createPrivilegeSet", "createPrivilegeSet");
    // Four overloads with one location, "tqAuthorizationMgmt::add". A text copied from the wrong
    // overload would show up only in the appended part, for example "add(tqPrivilege)" in place of
    // "add(tqPrivilegeGroup)".
    t.add(f, c, [&](long&) { auth.add(acl); }, "add(tqAccessControlList)", "add");
    t.add(f, c, [&](long&) { auth.add(pgroup); }, "add(tqPrivilegeGroup)", "add");
    t.add(f, c, [&](long&) { auth.add(priv); }, "add(tqPrivilege)", "add");
    t.add(f, c, [&](long&) { auth.add(pset); }, "add(tqPrivilegeSet)", "add");
    t.add(f, c, [&](long&) { auth.del(acl); }, "del(tqAccessControlList)", "del");
    t.add(f, c, [&](long&) { auth.del(pgroup); }, "del(tqPrivilegeGroup)", "del");
    t.add(f, c, [&](long&) { auth.del(priv); }, "del(tqPrivilege)", "del");
    t.add(f, c, [&](long&) { auth.del(pset); }, "del(tqPrivilegeSet)", "del");
    t.add(f, c, [&](long&) { auth.deletePrivilegeSet("s"); }, "deletePrivilegeSet", "deletePrivilegeSet");
    t.add(f, c, [&](long&) { auth.update(acl); }, "update(tqAccessControlList)", "update");
    t.add(f, c, [&](long&) { auth.update(pgroup); }, "update(tqPrivilegeGroup)", "update");
    t.add(f, c, [&](long&) { auth.update(priv); }, "update(tqPrivilege)", "update");
    t.add(f, c, [&](long&) { auth.update(pset); }, "update(tqPrivilegeSet)", "update");
    t.add(f, c, [&](long&) { auth.retrievePrivilegeSet("s"); }, "retrievePrivilegeSet", "retrievePrivilegeSet");
    t.add(f, c, [&](long&) { auth.retrieveUserPrivilegeSet("u"); }, "retrieveUserPrivilegeSet",
        "retrieveUserPrivilegeSet");
    t.add(f, c, [&](long&) { auth.retrieveUserGroupPrivilegeSet("g"); }, "retrieveUserGroupPrivilegeSet",
        "retrieveUserGroupPrivilegeSet");
    t.add(f, c, [&](long&) { auth.listPrivileges(); }, "listPrivileges", "listPrivileges");
    t.add(f, c, [&](long& n) { auth.listPrivilegeNames(n); }, "listPrivilegeNames", "listPrivilegeNames");
    t.add(f, c, [&](long&) { auth.createPrivilege(); }, "createPrivilege", "createPrivilege");
    t.add(f, c, [&](long&) { auth.deletePrivilege("p"); }, "deletePrivilege", "deletePrivilege");
    t.add(f, c, [&](long&) { auth.retrievePrivilege("p"); }, "retrievePrivilege", "retrievePrivilege");
    t.add(f, c, [&](long&) { auth.listPrivilegeGroups(); }, "listPrivilegeGroups", "listPrivilegeGroups");
    t.add(f, c, [&](long& n) { auth.listPrivilegeGroupNames(n); }, "listPrivilegeGroupNames",
        "listPrivilegeGroupNames");
    t.add(f, c, [&](long&) { auth.createPrivilegeGroup(); }, "createPrivilegeGroup", "createPrivilegeGroup");
    t.add(f, c, [&](long&) { auth.deletePrivilegeGroup("g"); }, "deletePrivilegeGroup", "deletePrivilegeGroup");
    t.add(f, c, [&](long&) { auth.retrievePrivilegeGroup("g"); }, "retrievePrivilegeGroup", "retrievePrivilegeGroup");
    t.add(f, c, [&](long&) { auth.listAccessControlLists(); }, "listAccessControlLists", "listAccessControlLists");
    t.add(f, c, [&](long& n) { auth.listAccessControlListNames(n); }, "listAccessControlListNames",
        "listAccessControlListNames");
    t.add(f, c, [&](long&) { auth.createAccessControlList(); }, "createAccessControlList", "createAccessControlList");
    t.add(f, c, [&](long&) { auth.deleteAccessControlList("a"); }, "deleteAccessControlList", "deleteAccessControlList");
    t.add(f, c, [&](long&) { auth.retrieveAccessControlList("a"); }, "retrieveAccessControlList",
        "retrieveAccessControlList");
    t.add(f, c, [&](long&) { auth.clearCache(); }, "clearCache", "clearCache");
    t.check();
}

// Covers three classes in one table. The import objects are of the local derived structs, yet the
// expected texts and locations name the base classes, where the operations are declared.
TEST(AdminNotAvailable, ConfigurationAndImports) {
    tqConfigurationMgmt config;
    ImportDataSources sources;
    ImportUsers imports;
    Table t;
    // With a single row for this class, the file and class are passed directly instead of through
    // f and c.
    t.add("common/tqConfigurationMgmt", "tqConfigurationMgmt", [&](long&) { config.clearCache(); }, "clearCache",
        "clearCache");
    const char* f = "common/tqImportDataSources";
    std::string c = "tqImportDataSources";
    t.add(f, c, [&](long&) { sources.listDataSources(); }, "listDataSources", "listDataSources");
    t.add(f, c, [&](long& n) { sources.listDataSourceNames(n); }, "listDataSourceNames", "listDataSourceNames");
    f = "common/tqImportUsers";
    c = "tqImportUsers";
    // tqUserManagement has operations with these same names. The class prefix and the file keep
    // them apart, so "tqImportUsers::listUsers" is expected here.
    t.add(f, c, [&](long& n) { imports.listUsers(n); }, "listUsers", "listUsers");
    t.add(f, c, [&](long& n) { imports.listUserGroups(n); }, "listUserGroups", "listUserGroups");
    t.add(f, c, [&](long&) { imports.listUserDefs(); }, "listUserDefs", "listUserDefs");
    t.add(f, c, [&](long&) { imports.listUserGroupDefs(); }, "listUserGroupDefs", "listUserGroupDefs");
    t.check();
}

// Five classes share one table, and several of their operations have the same name, such as
// clearCache and listPrivileges. The f and c pair set before each group is what makes the expected
// strings distinct.
TEST(AdminNotAvailable, DefinitionClasses) {
    tqPrivilegeGroup pgroup;
    tqPrivilegeSet pset;
    tqAccessControlList acl;
    tqUserGroupDef group;
    tqAttrGroupDef attrs;
    Table t;
    const char* f = "common/tqPrivilegeGroup";
    std::string c = "tqPrivilegeGroup";
    t.add(f, c, [&](long&) { pgroup.listPrivileges(); }, "listPrivileges", "listPrivileges");
    t.add(f, c, [&](long& n) { pgroup.listPrivilegeNames(n); }, "listPrivilegeNames", "listPrivilegeNames");
    // The untyped nullptr suffices here because the call resolves to one function; no typed
    // variable is needed as it was for the overloaded add.
    t.add(f, c, [&](long&) { pgroup.addPrivilege(nullptr); }, "addPrivilege", "addPrivilege");
    t.add(f, c, [&](long&) { pgroup.removePrivilege("p"); }, "removePrivilege", "removePrivilege");
    t.add(f, c, [&](long&) { pgroup.clearCache(); }, "clearCache", "clearCache");
    f = "common/tqPrivilegeSet";
    c = "tqPrivilegeSet";
    t.add(f, c, [&](long&) { pset.listPrivileges(); }, "listPrivileges", "listPrivileges");
    t.add(f, c, [&](long& n) { pset.listPrivilegeNames(n); }, "listPrivilegeNames", "listPrivilegeNames");
    t.add(f, c, [&](long&) { pset.addPrivilege(nullptr); }, "addPrivilege", "addPrivilege");
    t.add(f, c, [&](long&) { pset.removePrivilege("p"); }, "removePrivilege", "removePrivilege");
    t.add(f, c, [&](long&) { pset.addPrivilegeGroup(nullptr); }, "addPrivilegeGroup", "addPrivilegeGroup");
    t.add(f, c, [&](long&) { pset.clearCache(); }, "clearCache", "clearCache");
    f = "common/tqAccessControlList";
    c = "tqAccessControlList";
    t.add(f, c, [&](long&) { acl.listACLData(); }, "listACLData", "listACLData");
    t.add(f, c, [&](long& n) { acl.listUsrGrps(n); }, "listUsrGrps", "listUsrGrps");
    t.add(f, c, [&](long& n) { acl.listUsers(n); }, "listUsers", "listUsers");
    t.add(f, c, [&](long& n) { acl.listGroups(n); }, "listGroups", "listGroups");
    t.add(f, c, [&](long&) { acl.addACLData(nullptr); }, "addACLData", "addACLData");
    t.add(f, c, [&](long&) { acl.removeACLData(nullptr); }, "removeACLData", "removeACLData");
    t.add(f, c, [&](long&) { acl.clearCache(); }, "clearCache", "clearCache");
    f = "common/tqUserGroupDef";
    c = "tqUserGroupDef";
    t.add(f, c, [&](long&) { group.listUsers(); }, "listUsers", "listUsers");
    t.add(f, c, [&](long& n) { group.listUserNames(n); }, "listUserNames", "listUserNames");
    t.add(f, c, [&](long&) { group.addUser(nullptr); }, "addUser", "addUser");
    t.add(f, c, [&](long&) { group.removeUser("u"); }, "removeUser", "removeUser");
    t.add(f, c, [&](long&) { group.clearCache(); }, "clearCache", "clearCache");
    f = "common/tqAttrGroupDef";
    c = "tqAttrGroupDef";
    // The texts of this class end in a parameter list, even an empty one, and spell parameter
    // types and names as in "listAttrNames(long& arraySize)". The location still has the bare
    // name, so these rows go through add with two different strings.
    t.add(f, c, [&](long&) { attrs.listAttrs(); }, "listAttrs()", "listAttrs");
    t.add(f, c, [&](long& n) { attrs.listAttrNames(n); }, "listAttrNames(long& arraySize)", "listAttrNames");
    t.add(f, c, [&](long&) { attrs.addAttr(nullptr); }, "addAttr(tqAttrDef* attrDef)", "addAttr");
    t.add(f, c, [&](long&) { attrs.removeAttr("a"); }, "removeAttr(const char* attrName)", "removeAttr");
    t.add(f, c, [&](long&) { attrs.clearCache(); }, "clearCache()", "clearCache");
    t.check();
}

// The texts of all three classes here are bare operation names, so plain covers every row.
TEST(AdminNotAvailable, WorkflowDefinitions) {
    tqWorkFlowAction action;
    tqWorkFlowActionList list;
    tqWorkFlowDiagram diagram;
    Table t;
    const char* f = "common/tqWorkFlowAction";
    std::string c = "tqWorkFlowAction";
    t.plain(f, c, [&](long&) { action.checkin(); }, "checkin");
    t.plain(f, c, [&](long&) { action.checkout(); }, "checkout");
    t.plain(f, c, [&](long&) { action.unlockCheckedOut(); }, "unlockCheckedOut");
    t.plain(f, c, [&](long&) { action.getCheckedOutUserid(); }, "getCheckedOutUserid");
    t.plain(f, c, [&](long&) { action.getAction(); }, "getAction");
    t.plain(f, c, [&](long&) { action.setAction("x"); }, "setAction");
    t.plain(f, c, [&](long&) { action.add(); }, "add");
    t.plain(f, c, [&](long&) { action.del(); }, "del");
    t.plain(f, c, [&](long&) { action.update(); }, "update");
    t.plain(f, c, [&](long&) { action.retrieve(); }, "retrieve");
    f = "common/tqWorkFlowActionList";
    c = "tqWorkFlowActionList";
    t.plain(f, c, [&](long&) { list.checkin(); }, "checkin");
    t.plain(f, c, [&](long&) { list.checkout(); }, "checkout");
    t.plain(f, c, [&](long&) { list.unlockCheckedOut(); }, "unlockCheckedOut");
    t.plain(f, c, [&](long&) { list.getCheckedOutUserid(); }, "getCheckedOutUserid");
    t.plain(f, c, [&](long&) { list.getWorkFlowActions(); }, "getWorkFlowActions");
    t.plain(f, c, [&](long&) { list.addWorkFlowAction(nullptr); }, "addWorkFlowAction");
    // The one row in this test that takes a count, and so the only one where the marker check has
    // an effect.
    t.plain(f, c, [&](long& n) { list.listWorkFlowActionNames(n); }, "listWorkFlowActionNames");
    t.plain(f, c, [&](long&) { list.removeAllWorkFlowActions(); }, "removeAllWorkFlowActions");
    t.plain(f, c, [&](long&) { list.removeWorkFlowAction("a"); }, "removeWorkFlowAction");
    t.plain(f, c, [&](long&) { list.setWorkFlowActions(nullptr); }, "setWorkFlowActions");
    t.plain(f, c, [&](long&) { list.add(); }, "add");
    t.plain(f, c, [&](long&) { list.del(); }, "del");
    t.plain(f, c, [&](long&) { list.update(); }, "update");
    t.plain(f, c, [&](long&) { list.retrieve(); }, "retrieve");
    f = "common/tqWorkFlowDiagram";
    c = "tqWorkFlowDiagram";
    t.plain(f, c, [&](long&) { diagram.checkin(); }, "checkin");
    t.plain(f, c, [&](long&) { diagram.checkout(); }, "checkout");
    t.plain(f, c, [&](long&) { diagram.unlockCheckedOut(); }, "unlockCheckedOut");
    t.plain(f, c, [&](long&) { diagram.getCheckedOutUserid(); }, "getCheckedOutUserid");
    t.plain(f, c, [&](long&) { diagram.add(); }, "add");
    t.plain(f, c, [&](long&) { diagram.del(); }, "del");
    t.plain(f, c, [&](long&) { diagram.update(); }, "update");
    t.plain(f, c, [&](long&) { diagram.retrieve(); }, "retrieve");
    t.check();
}

TEST(AdminNotAvailable, AdminDomains) {
    tqAdminDomainDef domain;
    tqAdminDomainsMgmt domains;
    // A real one-element array, matching the count of 1 passed with it, so the setters get
    // well-formed input and the exception cannot be put down to a bad argument. The lambdas
    // capture it by reference, so it must live until check() has run.
    const char* names[] = {"a"};
    Table t;
    const char* f = "common/tqAdminDomainDef";
    std::string c = "tqAdminDomainDef";
    t.plain(f, c, [&](long& n) { domain.getUserNames(n); }, "getUserNames");
    t.plain(f, c, [&](long&) { domain.setUserNames(names, 1); }, "setUserNames");
    t.plain(f, c, [&](long& n) { domain.getUserGroupNames(n); }, "getUserGroupNames");
    t.plain(f, c, [&](long&) { domain.setUserGroupNames(names, 1); }, "setUserGroupNames");
    t.plain(f, c, [&](long& n) { domain.getPrivSetNames(n); }, "getPrivSetNames");
    t.plain(f, c, [&](long&) { domain.setPrivSetNames(names, 1); }, "setPrivSetNames");
    t.plain(f, c, [&](long& n) { domain.getACLNames(n); }, "getACLNames");
    t.plain(f, c, [&](long&) { domain.setACLNames(names, 1); }, "setACLNames");
    // The blank after the parentheses is part of the expected text and must be kept, since the
    // comparison is exact. The getSMSCollectionNames row has parentheses but no blank.
    t.add(f, c, [&](long& n) { domain.getResourceMgrNames(n); }, "getResourceMgrNames() ", "getResourceMgrNames");
    t.plain(f, c, [&](long&) { domain.setResourceMgrNames(names, 1); }, "setResourceMgrNames");
    t.add(f, c, [&](long& n) { domain.getSMSCollectionNames(n); }, "getSMSCollectionNames()", "getSMSCollectionNames");
    t.plain(f, c, [&](long&) { domain.setSMSCollectionNames(names, 1); }, "setSMSCollectionNames");
    f = "common/tqAdminDomainsMgmt";
    c = "tqAdminDomainsMgmt";
    // Selects the pointer overloads of retrieve and del, while the literal "d" selects the name
    // overloads.
    tqAdminDomainDef* d = nullptr;
    t.plain(f, c, [&](long&) { domains.getIDfromName("d"); }, "getIDfromName");
    t.plain(f, c, [&](long&) { domains.createAdminDomain(); }, "createAdminDomain");
    // The two retrieve overloads differ in style: this one includes its parameter declaration, and
    // the one taking a name has the bare "retrieve".
    t.add(f, c, [&](long&) { domains.retrieve(d); }, "retrieve(tqAdminDomainDef* adObj)", "retrieve");
    t.plain(f, c, [&](long&) { domains.retrieve("d"); }, "retrieve");
    t.add(f, c, [&](long& n) { domains.listAdminDomainNames(n); }, "listAdminDomainNames()", "listAdminDomainNames");
    t.add(f, c, [&](long&) { domains.listAdminDomains(); }, "listAdminDomains()", "listAdminDomains");
    // This text and those of the two del rows and the update row end in a blank after the closing
    // parenthesis, which counts in the comparison.
    t.add(f, c, [&](long&) { domains.add(d); }, "add(tqAdminDomainDef* adObj) ", "add");
    t.add(f, c, [&](long&) { domains.del("d"); }, "del(const char* name) ", "del");
    t.add(f, c, [&](long&) { domains.del(d); }, "del(tqAdminDomainDef* adObj) ", "del");
    t.add(f, c, [&](long&) { domains.update(d); }, "update(tqAdminDomainDef* adObj) ", "update");
    using Members = void (tqAdminDomainsMgmt::*)(const char*, const char**, long);
    using Lister = TQString* (tqAdminDomainsMgmt::*)(const char*, long&);
    // The twelve operations share one signature, so pointers to members let a loop build their
    // rows. The declared pointer type also picks the overload with that signature, and an
    // operation whose signature changes no longer compiles here.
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
    // The init capture op = op copies the member pointer into the lambda, because C++17 does not
    // allow a structured binding to be captured directly. The text gets a trailing blank and the
    // location does not: "addACLNames" expects "tqAdminDomainsMgmt::addACLNames " at
    // "tqAdminDomainsMgmt::addACLNames".
    for (const auto& [name, op] : members)
        t.add(f, c, [&, op = op](long&) { (domains.*op)("d", names, 1); }, std::string(name) + " ", name);
    // Kept apart from the table above because these return a TQString* and write a count, so they
    // need another pointer type and another lambda.
    const std::pair<const char*, Lister> listers[] = {
        {"listACLNames", &tqAdminDomainsMgmt::listACLNames},
        {"listGroupNames", &tqAdminDomainsMgmt::listGroupNames},
        {"listPrivSetNames", &tqAdminDomainsMgmt::listPrivSetNames},
        {"listResourceMgrNames", &tqAdminDomainsMgmt::listResourceMgrNames},
        {"listSMSCollectionNames", &tqAdminDomainsMgmt::listSMSCollectionNames},
        {"listUserNames", &tqAdminDomainsMgmt::listUserNames},
    };
    // Here the suffix is "()" without a blank, giving "tqAdminDomainsMgmt::listACLNames()", and n
    // is passed on so that the count check applies.
    for (const auto& [name, op] : listers)
        t.add(f, c, [&, op = op](long& n) { (domains.*op)("d", n); }, std::string(name) + "()", name);
    t.check();
}

// Calls go through a tqXDO reference to a StubResource, and the expected location is tqResource.
// Overloads are looked up in tqXDO, so a function of the same name in a derived class cannot hide
// the one meant here.
TEST(AdminNotAvailable, ResourceContentFace) {
    StubResource resource;
    tqXDO& x = resource;
    TQAny value;
    // A plain vector of Case is enough, because the strings below are literals that last for the
    // whole program and nothing has to own them.
    std::vector<Case> cases;
    // Fixes the file for all rows and takes both strings complete with their class prefix, unlike
    // Table::add, which puts the prefix on itself.
    auto add = [&](std::function<void(long&)> call, const char* appended, const char* function) {
        cases.push_back({std::move(call), appended, function, "common/tqResource"});
    };
    // The suffix of the text varies by operation: "(fn)", "(flush)", "()" or nothing at all. It
    // has to be copied from the operation and cannot be derived from the function name.
    add([&](long&) { x.add("f"); }, "tqResource::add(fn)", "tqResource::add");
    add([&](long&) { x.retrieve("f"); }, "tqResource::retrieve(fn)", "tqResource::retrieve");
    add([&](long&) { x.update("f"); }, "tqResource::update(fn)", "tqResource::update");
    add([&](long&) { x.del(1); }, "tqResource::del(flush)", "tqResource::del");
    // The resource is compared with itself, which supplies a valid reference without a second
    // object.
    add([&](long&) { x.compareData(x); }, "tqResource::compareData()", "tqResource::compareData");
    add([&](long&) { x.length(); }, "tqResource::length()", "tqResource::length");
    add([&](long&) { x.size(); }, "tqResource::size()", "tqResource::size");
    add([&](long&) { x.setAffiliatedType(3); }, "tqResource::setAffiliatedType()", "tqResource::setAffiliatedType");
    add([&](long&) { x.setMimeType("text/plain"); }, "tqResource::setMimeType()", "tqResource::setMimeType");
    add([&](long&) { x.setContentType("t"); }, "tqResource::setContentType()", "tqResource::setContentType");
    add([&](long&) { x.getOption(1, value); }, "tqResource::getOption()", "tqResource::getOption");
    add([&](long&) { x.setOption(1, value); }, "tqResource::setOption()", "tqResource::setOption");
    // From here to the end the texts carry no parentheses, so text and location function are the
    // same string.
    add([&](long&) { x.addExtension("e", nullptr); }, "tqResource::addExtension", "tqResource::addExtension");
    add([&](long&) { x.removeExtension("e"); }, "tqResource::removeExtension", "tqResource::removeExtension");
    add([&](long&) { x.getExtension("e"); }, "tqResource::getExtension", "tqResource::getExtension");
    add([&](long&) { x.setKeyValues(nullptr, 0); }, "tqResource::setKeyValues", "tqResource::setKeyValues");
    // None of these operations takes the count, so the checks that matter here are the error id,
    // the text and the location.
    checkAll(cases);
}
