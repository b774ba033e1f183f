// Every public class of the federated connector that can be made without a
// datastore (or its workflow service), or with a null one, asked each of
// its server operations once: each answers or raises an exception of the
// system's tree; none may crash (the suite runs under AddressSanitizer).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "SoundCalls.h"
#include "TQException.h"
#include "vlofed.h"
#include "TQDDO.h"
#include "TQTimestamp.h"
#include "tqCollection.h"
#include "tqEntityDef.h"
#include "tqPrivilegeSet.h"
#include "tqUserDef.h"
#include "tqUserGroupDef.h"

namespace {

using vlotest::drop;
using vlotest::dropList;
using vlotest::dropNames;
using vlotest::expectAllSound;

// Each entry pairs a label with a callable that makes its own objects on the stack, so no object
// passes from one entry to the next. The callables return nothing: an operation's answer is
// discarded, and only the way it ends can matter. Leaving the callable also runs the destructors,
// so cleaning up after a refused operation is exercised along with the operation itself.
TEST(PublicObjectsWithoutDatastoreFed, AccessControlAnswersOrRaises) {
    // Receives the counts from the name listings and is never read. Entries that need it capture
    // it by reference, so they must run before this test returns; those that need nothing local
    // capture nothing.
    long n = 0;
    // One name, to go with the length 1 passed beside it in the domain ACL and privilege set
    // entries. The two must stay in step, since the array reaches the call as a plain pointer
    // without a length.
    const char* names[] = {"NAME"};
    // Collections go to dropList, name arrays to dropNames and single objects to drop, while plain
    // answers such as that of isCacheEnabled are ignored. A new entry should use the helper that
    // fits its return type. The names "S", "U" and "A" refer to nothing set up here.
    expectAllSound({
        // Access control.
        {"TQACLMgmtFed::listPrivilegeSets", [] { TQACLMgmtFed m; dropList(m.listPrivilegeSets()); }},
        {"TQACLMgmtFed::listPrivilegeSetNames", [&] { TQACLMgmtFed m; dropNames(m.listPrivilegeSetNames(n)); }},
        {"TQACLMgmtFed::listPrivileges", [] { TQACLMgmtFed m; dropList(m.listPrivileges()); }},
        {"TQACLMgmtFed::listPrivilegeNames", [&] { TQACLMgmtFed m; dropNames(m.listPrivilegeNames(n)); }},
        {"TQACLMgmtFed::listPrivilegeGroups", [] { TQACLMgmtFed m; dropList(m.listPrivilegeGroups()); }},
        {"TQACLMgmtFed::listAccessControlLists", [] { TQACLMgmtFed m; dropList(m.listAccessControlLists()); }},
        {"TQACLMgmtFed::listAccessControlListNames",
         [&] { TQACLMgmtFed m; dropNames(m.listAccessControlListNames(n)); }},
        {"TQACLMgmtFed::retrievePrivilegeSet", [] { TQACLMgmtFed m; drop(m.retrievePrivilegeSet("S")); }},
        {"TQACLMgmtFed::retrieveUserPrivilegeSet", [] { TQACLMgmtFed m; drop(m.retrieveUserPrivilegeSet("U")); }},
        {"TQACLMgmtFed::retrievePrivilege", [] { TQACLMgmtFed m; drop(m.retrievePrivilege("P")); }},
        {"TQACLMgmtFed::retrievePrivilegeGroup", [] { TQACLMgmtFed m; drop(m.retrievePrivilegeGroup("G")); }},
        {"TQACLMgmtFed::retrieveAccessControlList", [] { TQACLMgmtFed m; drop(m.retrieveAccessControlList("A")); }},
        {"TQACLMgmtFed::add(privilege)", [] {
             // Declared first and therefore destroyed last: p is already gone when the manager's
             // destructor runs, so the manager must not reach for the definition it was given by
             // then.
             TQACLMgmtFed m;
             // No name or description is set, so add meets a blank definition as well as a missing
             // datastore.
             TQPrivilegeFed p;
             // The cast selects the overload by base type, since add also accepts a
             // tqPrivilegeSet. The pointer is to a local, so add must neither delete it nor keep
             // it for use after this block.
             m.add(static_cast<tqPrivilege*>(&p));
         }},
        {"TQACLMgmtFed::add(set)", [] {
             TQACLMgmtFed m;
             TQPrivilegeSetFed s;
             // This is a different overload from the one for a single privilege, so the outcome of
             // one says nothing about the other.
             m.add(static_cast<tqPrivilegeSet*>(&s));
         }},
        {"TQACLMgmtFed::update(acl)", [] {
             TQACLMgmtFed m;
             // Left without a name or rules, so update receives nothing from the caller that
             // identifies a list.
             TQAccessControlListFed a;
             m.update(static_cast<tqAccessControlList*>(&a));
         }},
        {"TQACLMgmtFed::del(group)", [] {
             TQACLMgmtFed m;
             TQPrivilegeGroupFed g;
             // del receives the address of a stack object that its own scope destroys. If del
             // freed the C++ object as well, AddressSanitizer would report it.
             m.del(static_cast<tqPrivilegeGroup*>(&g));
         }},
        {"TQACLMgmtFed::addACLRule", [] { TQACLMgmtFed m; m.addACLRule(1, "U", 0, 1); }},
        {"TQACLMgmtFed::updateACLRule", [] { TQACLMgmtFed m; m.updateACLRule(1, "U", 0, 1); }},
        {"TQACLMgmtFed::deleteACLRule", [] { TQACLMgmtFed m; m.deleteACLRule(1, "U"); }},
        {"TQACLMgmtFed::addDomainACL", [&] { TQACLMgmtFed m; m.addDomainACL("D", names, 1); }},
        {"TQACLMgmtFed::removeDomainPrivilegeSet", [&] { TQACLMgmtFed m; m.removeDomainPrivilegeSet("D", names, 1); }},
        {"TQACLMgmtFed::removeAccessControlList", [] { TQACLMgmtFed m; m.removeAccessControlList("A"); }},
        {"TQACLMgmtFed::isCacheEnabled", [] { TQACLMgmtFed m; m.isCacheEnabled(); }},
        {"TQACLMgmtFed::isAuthorized", [] { TQACLMgmtFed m; m.isAuthorized(1, "A", "U", 1); }},
        {"TQACLMgmtFed::clearCache", [] { TQACLMgmtFed m; m.clearCache(); }},
        {"TQACLMgmtFed(null)", [] { TQACLMgmtFed m(nullptr); }},
        {"TQAccessControlListFed::retrieve", [] { TQAccessControlListFed a; a.retrieve(); }},
        {"TQAccessControlListFed::add", [] { TQAccessControlListFed a; a.add(); }},
        {"TQAccessControlListFed::update", [] { TQAccessControlListFed a; a.update(); }},
        {"TQAccessControlListFed::del", [] { TQAccessControlListFed a; a.del(); }},
        {"TQAccessControlListFed::checkout", [] { TQAccessControlListFed a; a.checkout(); }},
        {"TQAccessControlListFed::checkin", [] { TQAccessControlListFed a; a.checkin(); }},
        {"TQAccessControlListFed::getCheckedOutUserid", [] { TQAccessControlListFed a; a.getCheckedOutUserid(); }},
        {"TQAccessControlListFed::listACLData", [] { TQAccessControlListFed a; dropList(a.listACLData()); }},
        {"TQAccessControlListFed::listUsers", [&] { TQAccessControlListFed a; dropNames(a.listUsers(n)); }},
        {"TQAccessControlListFed::getPrivilege", [] { TQAccessControlListFed a; a.getPrivilege("U"); }},
        {"TQPrivilegeSetFed::retrieve", [] { TQPrivilegeSetFed s; s.retrieve(); }},
        {"TQPrivilegeSetFed::add", [] { TQPrivilegeSetFed s; s.add(); }},
        {"TQPrivilegeSetFed::update", [] { TQPrivilegeSetFed s; s.update(); }},
        {"TQPrivilegeSetFed::del", [] { TQPrivilegeSetFed s; s.del(); }},
        {"TQPrivilegeSetFed::checkout", [] { TQPrivilegeSetFed s; s.checkout(); }},
        {"TQPrivilegeSetFed::listPrivileges", [] { TQPrivilegeSetFed s; dropList(s.listPrivileges()); }},
        {"TQPrivilegeSetFed::listPrivilegeNames", [&] { TQPrivilegeSetFed s; dropNames(s.listPrivilegeNames(n)); }},
        {"TQPrivilegeGroupFed::listPrivileges", [] { TQPrivilegeGroupFed g; dropList(g.listPrivileges()); }},
        {"TQPrivilegeGroupFed::listPrivilegeNames", [&] { TQPrivilegeGroupFed g; dropNames(g.listPrivilegeNames(n)); }},
        {"TQPrivilegeFed::getID", [] { TQPrivilegeFed p; p.getID(); }},
    });
}

// The user manager entries pass null to the constructor, so an exception there ends the entry
// before the labelled operation is reached. The entries that only construct show how the
// constructor behaves by itself; the longer ones test the operation only where construction
// succeeds. The definition entries use objects made without arguments and go straight to their
// getters.
TEST(PublicObjectsWithoutDatastoreFed, DomainsAndUsersAnswerOrRaise) {
    // Output count shared by the name listings, some of which take a domain or user name before
    // it. Its value carries over between entries, so an operation cannot count on finding 0 in it.
    long n = 0;
    // listUserDefs is called both with and without a domain, so both ways of asking are covered.
    // Domain "D", user "U" and group "G" are not created in this test, so no entry depends on
    // stored data.
    expectAllSound({
        // Administration.
        {"TQAdminDomainsMgmtFed(null)", [] { TQAdminDomainsMgmtFed m(nullptr); }},
        {"TQAdminDomainDefFed::getUserNames", [&] { TQAdminDomainDefFed d; dropNames(d.getUserNames(n)); }},
        {"TQAdminDomainDefFed::getACLNames", [&] { TQAdminDomainDefFed d; dropNames(d.getACLNames(n)); }},
        {"TQUserMgmtFed(null)", [] { TQUserMgmtFed m(nullptr); }},
        {"TQUserMgmtFed::listUserDefs", [] { TQUserMgmtFed m(nullptr); dropList(m.listUserDefs()); }},
        {"TQUserMgmtFed::listUserDefs(domain)", [] { TQUserMgmtFed m(nullptr); dropList(m.listUserDefs("D")); }},
        {"TQUserMgmtFed::listUserGroupDefs", [] { TQUserMgmtFed m(nullptr); dropList(m.listUserGroupDefs()); }},
        {"TQUserMgmtFed::listUserNames", [&] { TQUserMgmtFed m(nullptr); dropNames(m.listUserNames(n)); }},
        {"TQUserMgmtFed::listUserGroupNames", [&] { TQUserMgmtFed m(nullptr); dropNames(m.listUserGroupNames(n)); }},
        {"TQUserMgmtFed::listUsers(domain)", [&] { TQUserMgmtFed m(nullptr); dropNames(m.listUsers("D", n)); }},
        {"TQUserMgmtFed::retrieveUserDef", [] { TQUserMgmtFed m(nullptr); drop(m.retrieveUserDef("U")); }},
        {"TQUserMgmtFed::retrieveUserGroupDef", [] { TQUserMgmtFed m(nullptr); drop(m.retrieveUserGroupDef("G")); }},
        {"TQUserMgmtFed::add(user)", [] {
             // Null is passed explicitly here, unlike the TQACLMgmtFed entries that use the
             // default constructor. If this raises, neither the user nor the add below comes into
             // play.
             TQUserMgmtFed m(nullptr);
             // The user is given a name, so an empty one cannot be the reason add refuses.
             TQUserDataFed u("newcomer");
             // The cast hands the user over as its tqUserDef base. Between this entry and the
             // next, a user goes through add and a group through update.
             m.add(static_cast<tqUserDef*>(&u));
         }},
        {"TQUserMgmtFed::update(group)", [] {
             TQUserMgmtFed m(nullptr);
             // Named for the same reason as the user above. No members are set, so update also
             // meets an empty group.
             TQUserGroupDataFed g("crew");
             m.update(static_cast<tqUserGroupDef*>(&g));
         }},
        {"TQUserMgmtFed::delUser", [] { TQUserMgmtFed m(nullptr); m.delUser("U"); }},
        {"TQUserMgmtFed::delUserGroup", [] { TQUserMgmtFed m(nullptr); m.delUserGroup("G"); }},
        {"TQUserMgmtFed::changePassword", [] { TQUserMgmtFed m(nullptr); m.changePassword("U", "new-pw-1"); }},
        {"TQUserMgmtFed::listGroupNamesForUser",
         [&] { TQUserMgmtFed m(nullptr); dropNames(m.listGroupNamesForUser("U", n)); }},
        {"TQUserMgmtFed::clearCache", [] { TQUserMgmtFed m(nullptr); m.clearCache(); }},
        {"TQUserGroupDataFed::listUsers", [] { TQUserGroupDataFed g; dropList(g.listUsers()); }},
        {"TQUserGroupDataFed::listUserNames", [&] { TQUserGroupDataFed g; dropNames(g.listUserNames(n)); }},
        {"TQUserDataFed::getPrivSetName", [] { TQUserDataFed u; u.getPrivSetName(); }},
        {"TQUserDataFed::getGroups", [] { TQUserDataFed u; u.getGroups(); }},
        {"TQUserDataFed::getDomainName", [] { TQUserDataFed u; u.getDomainName(); }},
    });
}

// TQServerMgmtImpFed is made both without arguments and with an explicit null, and its operations
// then use the first form. The log, inventory and datastore administration classes are given null
// instead. A change to how one constructor treats a missing datastore can therefore alter what the
// entries after it reach.
TEST(PublicObjectsWithoutDatastoreFed, ServersLogsAndInventoryAnswerOrRaise) {
    // Count for the name listings. listByType and listNativeEntityNames take a search value in
    // front of it.
    long n = 0;
    // Some requests are made by two routes: through a manager, as in TQServerMgmtImpFed::add, and
    // through the definition's own add. Both are asked because one route ending well does not show
    // that the other does. A definition called directly has no manager in front of it to notice
    // the missing datastore.
    expectAllSound({
        {"TQServerMgmtImpFed()", [] { TQServerMgmtImpFed s; }},
        {"TQServerMgmtImpFed(null)", [] { TQServerMgmtImpFed s(nullptr); }},
        {"TQServerMgmtImpFed::list", [&] { TQServerMgmtImpFed s; dropNames(s.list(n)); }},
        {"TQServerMgmtImpFed::listServers", [] { TQServerMgmtImpFed s; dropList(s.listServers()); }},
        {"TQServerMgmtImpFed::get", [] { TQServerMgmtImpFed s; drop(s.get("S")); }},
        {"TQServerMgmtImpFed::remove", [] { TQServerMgmtImpFed s; s.remove("S"); }},
        {"TQServerMgmtImpFed::add", [] {
             TQServerMgmtImpFed s;
             // A mapping with no name, type or datastore set, so the manager cannot borrow a
             // connection from it either.
             TQServerMapDefFed d;
             // The definition is passed as an object, not as a pointer as in TQACLMgmtFed::add, so
             // no base type has to be named and null cannot be given.
             s.add(d);
         }},
        {"TQServerMgmtImpFed::listByType", [&] { TQServerMgmtImpFed s; dropNames(s.listByType("T", n)); }},
        {"TQServerMgmtImpFed::listAllAssocSearchServerNames",
         [&] { TQServerMgmtImpFed s; dropNames(s.listAllAssocSearchServerNames(n)); }},
        {"TQServerTypeMgmtImpFed::list", [&] { TQServerTypeMgmtImpFed s; dropNames(s.list(n)); }},
        {"TQServerTypeMgmtImpFed::get", [] { TQServerTypeMgmtImpFed s; drop(s.get("T")); }},
        {"TQServerTypeDefFed::add", [] { TQServerTypeDefFed t; t.add(); }},
        {"TQServerTypeDefFed::del", [] { TQServerTypeDefFed t; t.del(); }},
        {"TQServerMapDefFed::add", [] { TQServerMapDefFed d; d.add(); }},
        {"TQServerMapDefFed::retrieve", [] { TQServerMapDefFed d; d.retrieve(); }},
        {"TQServerMapDefFed::del", [] { TQServerMapDefFed d; d.del(); }},
        {"TQServerMapDefFed::listSearchServices", [&] { TQServerMapDefFed d; dropNames(d.listSearchServices(n)); }},
        {"TQServerMapDefFed::listNativeEntityNames",
         [&] { TQServerMapDefFed d; dropNames(d.listNativeEntityNames("E", n)); }},
        {"TQErrorLogMgmtFed(null)", [] { TQErrorLogMgmtFed m(nullptr, 1); }},
        {"TQErrorLogMgmtFed::listLogs", [] { TQErrorLogMgmtFed m(nullptr, 1); dropList(m.listLogs()); }},
        {"TQErrorLogMgmtFed::removeLogBefore", [] {
             TQErrorLogMgmtFed m(nullptr, 1);
             // The text has dashes up to the hour, dots within the time and six fraction digits.
             // The argument is built before removeLogBefore is entered, so a text that TQTimestamp
             // refused would end the entry without asking the operation at all.
             m.removeLogBefore(TQTimestamp("2026-01-01-00.00.00.000000"));
         }},
        {"TQLogDefFed::add", [] { TQLogDefFed l; l.add(); }},
        {"TQLogDefFed::del", [] { TQLogDefFed l; l.del(); }},
        {"TQServerInventoryMgmtFed(null)", [] { TQServerInventoryMgmtFed m(nullptr, 1); }},
        {"TQServerInventoryMgmtFed::listServerNames",
         [&] { TQServerInventoryMgmtFed m(nullptr, 1); dropNames(m.listServerNames(n)); }},
        {"TQServerInventoryMgmtFed::listInventory",
         [] { TQServerInventoryMgmtFed m(nullptr, 1); dropList(m.listInventory()); }},
        {"TQServerInventoryMgmtFed::removeAllInventory",
         [] { TQServerInventoryMgmtFed m(nullptr, 1); m.removeAllInventory(); }},
        {"TQDatastoreAdminFed(null)", [] { TQDatastoreAdminFed a(nullptr); }},
        {"TQDatastoreAdminFed::listServerNames", [&] { TQDatastoreAdminFed a(nullptr); dropNames(a.listServerNames(n)); }},
        {"TQDatastoreAdminFed::listServerTypeNames",
         [&] { TQDatastoreAdminFed a(nullptr); dropNames(a.listServerTypeNames(n)); }},
        {"TQDatastoreAdminFed::getDefLanguage", [] { TQDatastoreAdminFed a(nullptr); a.getDefLanguage(); }},
        {"TQDatastoreAdminFed::isServiceAvailable", [] { TQDatastoreAdminFed a(nullptr); a.isServiceAvailable(1); }},
        {"TQDatastoreAdminFed::removeServer", [] { TQDatastoreAdminFed a(nullptr); a.removeServer("S"); }},
    });
}

// Covers definitions from the whole datastore down to entities, attributes, schema mappings and
// search templates. The datastore, entity and server definitions are given a null argument, the
// others none. Nothing is named before add, retrieve, update or del is called, so those operations
// meet a blank definition as well as a missing datastore.
TEST(PublicObjectsWithoutDatastoreFed, DefinitionsAnswerOrRaise) {
    // Only the listings of names write here; listEntities and listAttrs return a collection and
    // take no count.
    long n = 0;
    // isCheckedOut and checkOut get a null object on top of the missing datastore, so their
    // outcome does not tell which of the two absences was noticed first.
    expectAllSound({
        // Definitions.
        {"TQDatastoreDefFed(null)", [] { TQDatastoreDefFed d(nullptr); }},
        {"TQDatastoreDefFed::listEntityNames", [&] { TQDatastoreDefFed d(nullptr); dropNames(d.listEntityNames(n)); }},
        {"TQDatastoreDefFed::listEntities", [] { TQDatastoreDefFed d(nullptr); dropList(d.listEntities()); }},
        {"TQDatastoreDefFed::getEntity", [] { TQDatastoreDefFed d(nullptr); d.getEntity("E"); }},
        {"TQDatastoreDefFed::listSearchTemplateNames",
         [&] { TQDatastoreDefFed d(nullptr); dropNames(d.listSearchTemplateNames(n)); }},
        {"TQDatastoreDefFed::datastoreAdmin", [] { TQDatastoreDefFed d(nullptr); d.datastoreAdmin(); }},
        {"TQDatastoreExtFed::isSupported", [] { TQDatastoreExtFed e; e.isSupported("checkIn"); }},
        {"TQDatastoreExtFed::listFunctions", [&] { TQDatastoreExtFed e; dropNames(e.listFunctions(n)); }},
        {"TQDatastoreExtFed::isCheckedOut", [] { TQDatastoreExtFed e; e.isCheckedOut(nullptr); }},
        {"TQDatastoreExtFed::checkOut", [] { TQDatastoreExtFed e; e.checkOut(nullptr); }},
        {"TQDatastoreExtFed::getCommonPrivilege", [] { TQDatastoreExtFed e; e.getCommonPrivilege(); }},
        {"TQEntityDefFed::add", [] { TQEntityDefFed e(nullptr); e.add(); }},
        {"TQEntityDefFed::del", [] { TQEntityDefFed e(nullptr); e.del(); }},
        {"TQEntityDefFed::listAttrs", [] { TQEntityDefFed e(nullptr); dropList(e.listAttrs()); }},
        {"TQEntityDefFed::listSchemaMappingNames",
         [&] { TQEntityDefFed e(nullptr); dropNames(e.listSchemaMappingNames(n)); }},
        {"TQEntityDefFed::listDataSourceNames", [&] { TQEntityDefFed e(nullptr); dropNames(e.listDataSourceNames(n)); }},
        {"TQAttrDefFed::add", [] { TQAttrDefFed a; a.add(); }},
        {"TQAttrDefFed::del", [] { TQAttrDefFed a; a.del(); }},
        {"TQSchemaMappingFed::retrieve", [] { TQSchemaMappingFed m; m.retrieve(); }},
        {"TQSchemaMappingFed::add", [] { TQSchemaMappingFed m; m.add(); }},
        {"TQSchemaMappingFed::update", [] { TQSchemaMappingFed m; m.update(); }},
        {"TQSchemaMappingFed::del", [] { TQSchemaMappingFed m; m.del(); }},
        {"TQSearchTemplateFed::add", [] { TQSearchTemplateFed t; t.add(); }},
        {"TQSearchTemplateFed::retrieve", [] { TQSearchTemplateFed t; t.retrieve(); }},
        {"TQSearchTemplateFed::update", [] { TQSearchTemplateFed t; t.update(); }},
        {"TQSearchTemplateFed::del", [] { TQSearchTemplateFed t; t.del(); }},
        {"TQSearchTemplateFed::createQuery", [] { TQSearchTemplateFed t; drop(t.createQuery()); }},
        {"TQServerDefFed(null)", [] { TQServerDefFed s(nullptr); }},
    });
}

// Actions, action lists, diagrams and work list administration are made without arguments, while
// workflows, work lists, work items, templates and notifications are made over a null service. A
// request that needs the engine has to find out that there is no service before it follows the
// pointer.
TEST(PublicObjectsWithoutDatastoreFed, WorkflowWithoutAServiceAnswersOrRaises) {
    // Used by listWorkFlowActionNames alone in this test; the other listings return collections.
    long n = 0;
    // The TQWorkFlowFed getters are asked on a workflow without a name, its operations on one
    // named "W", so a missing name cannot explain how start or del ends. start, suspend and
    // checkIn also receive a null argument, and TQWorkFlowContainerFed is made with null for both
    // of its own. The service is asked to disconnect without ever having connected.
    expectAllSound({
        // Workflow definitions, and the workflow objects without a service.
        {"TQWorkFlowMgmtFed(null)", [] { TQWorkFlowMgmtFed m(nullptr); }},
        {"TQWorkFlowActionFed::add", [] { TQWorkFlowActionFed a; a.add(); }},
        {"TQWorkFlowActionFed::retrieve", [] { TQWorkFlowActionFed a; a.retrieve(); }},
        {"TQWorkFlowActionFed::update", [] { TQWorkFlowActionFed a; a.update(); }},
        {"TQWorkFlowActionFed::del", [] { TQWorkFlowActionFed a; a.del(); }},
        {"TQWorkFlowActionFed::checkout", [] { TQWorkFlowActionFed a; a.checkout(); }},
        {"TQWorkFlowActionFed::getCheckedOutUserid", [] { TQWorkFlowActionFed a; a.getCheckedOutUserid(); }},
        {"TQWorkFlowActionListFed::add", [] { TQWorkFlowActionListFed l; l.add(); }},
        {"TQWorkFlowActionListFed::retrieve", [] { TQWorkFlowActionListFed l; l.retrieve(); }},
        {"TQWorkFlowActionListFed::listWorkFlowActionNames",
         [&] { TQWorkFlowActionListFed l; dropNames(l.listWorkFlowActionNames(n)); }},
        {"TQWorkFlowActionListFed::listWorkFlowActions",
         [] { TQWorkFlowActionListFed l; dropList(l.listWorkFlowActions()); }},
        {"TQWorkFlowDiagramFed::add", [] { TQWorkFlowDiagramFed d; d.add(); }},
        {"TQWorkFlowDiagramFed::retrieve", [] { TQWorkFlowDiagramFed d; d.retrieve(); }},
        {"TQWorkFlowDiagramFed::update", [] { TQWorkFlowDiagramFed d; d.update(); }},
        {"TQWorkFlowDiagramFed::del", [] { TQWorkFlowDiagramFed d; d.del(); }},
        {"TQWorkFlowDiagramFed::checkin", [] { TQWorkFlowDiagramFed d; d.checkin(); }},
        {"TQWorkListAdminFed::add", [] { TQWorkListAdminFed w; w.add(); }},
        {"TQWorkListAdminFed::retrieve", [] { TQWorkListAdminFed w; w.retrieve(); }},
        {"TQWorkListAdminFed::update", [] { TQWorkListAdminFed w; w.update(); }},
        {"TQWorkListAdminFed::del", [] { TQWorkListAdminFed w; w.del(); }},
        {"TQWorkListAdminFed::getACLName", [] { TQWorkListAdminFed w; w.getACLName(); }},
        {"TQWorkListAdminFed::getACLCode", [] { TQWorkListAdminFed w; w.getACLCode(); }},
        {"TQWorkFlowServiceFed::isConnected", [] { TQWorkFlowServiceFed s; s.isConnected(); }},
        {"TQWorkFlowServiceFed::disconnect", [] { TQWorkFlowServiceFed s; s.disconnect(); }},
        {"TQWorkFlowServiceFed::listWorkFlows", [] { TQWorkFlowServiceFed s; dropList(s.listWorkFlows()); }},
        {"TQWorkFlowServiceFed::listWorkLists", [] { TQWorkFlowServiceFed s; dropList(s.listWorkLists()); }},
        {"TQWorkFlowServiceFed::listWorkFlowTemplates",
         [] { TQWorkFlowServiceFed s; dropList(s.listWorkFlowTemplates()); }},
        {"TQWorkFlowServiceFed::isWorkFlow", [] { TQWorkFlowServiceFed s; s.isWorkFlow("W"); }},
        {"TQWorkFlowFed::getName", [] { TQWorkFlowFed w(nullptr); w.getName(); }},
        {"TQWorkFlowFed::getDescription", [] { TQWorkFlowFed w(nullptr); w.getDescription(); }},
        {"TQWorkFlowFed::stateChangeTime", [] { TQWorkFlowFed w(nullptr); drop(w.stateChangeTime()); }},
        {"TQWorkFlowFed::startTime", [] { TQWorkFlowFed w(nullptr); drop(w.startTime()); }},
        {"TQWorkFlowFed::start", [] { TQWorkFlowFed w(nullptr, "W"); w.start(nullptr); }},
        {"TQWorkFlowFed::terminate", [] { TQWorkFlowFed w(nullptr, "W"); w.terminate(); }},
        {"TQWorkFlowFed::suspend", [] { TQWorkFlowFed w(nullptr, "W"); w.suspend(nullptr); }},
        {"TQWorkFlowFed::resume", [] { TQWorkFlowFed w(nullptr, "W"); w.resume(); }},
        {"TQWorkFlowFed::add", [] { TQWorkFlowFed w(nullptr, "W"); w.add("T"); }},
        {"TQWorkFlowFed::update", [] { TQWorkFlowFed w(nullptr, "W"); w.update(); }},
        {"TQWorkFlowFed::del", [] { TQWorkFlowFed w(nullptr, "W"); w.del(); }},
        {"TQWorkFlowFed::retrieve", [] { TQWorkFlowFed w(nullptr, "W"); w.retrieve(); }},
        {"TQWorkListFed::listWorkItems", [] { TQWorkListFed w(nullptr, "L"); dropList(w.listWorkItems()); }},
        {"TQWorkListFed::listProcessNotifications",
         [] { TQWorkListFed w(nullptr, "L"); dropList(w.listProcessNotifications()); }},
        {"TQWorkListFed::add", [] { TQWorkListFed w(nullptr, "L"); w.add(); }},
        {"TQWorkListFed::update", [] { TQWorkListFed w(nullptr, "L"); w.update(); }},
        {"TQWorkListFed::del", [] { TQWorkListFed w(nullptr, "L"); w.del(); }},
        {"TQWorkListFed::retrieve", [] { TQWorkListFed w(nullptr, "L"); w.retrieve(); }},
        {"TQWorkListFed::getOwner", [] { TQWorkListFed w(nullptr); w.getOwner(); }},
        {"TQWorkItemFed::retrieve", [] { TQWorkItemFed w(nullptr, "W", "I"); w.retrieve(); }},
        {"TQWorkItemFed::start", [] { TQWorkItemFed w(nullptr, "W", "I"); w.start(); }},
        {"TQWorkItemFed::finish", [] { TQWorkItemFed w(nullptr, "W", "I"); w.finish(); }},
        {"TQWorkItemFed::checkOut", [] { TQWorkItemFed w(nullptr, "W", "I"); w.checkOut(); }},
        {"TQWorkItemFed::checkIn", [] { TQWorkItemFed w(nullptr, "W", "I"); w.checkIn(nullptr); }},
        {"TQWorkFlowTemplateFed::retrieve", [] { TQWorkFlowTemplateFed t(nullptr, "T"); t.retrieve(); }},
        {"TQWorkFlowTemplateFed::description", [] { TQWorkFlowTemplateFed t(nullptr, "T"); t.description(); }},
        {"TQWorkFlowNotificationFed::retrieve",
         [] { TQWorkFlowNotificationFed t(nullptr, "W", "N", 1); t.retrieve(); }},
        {"TQWorkFlowContainerFed::retrieve", [] { TQWorkFlowContainerFed c(nullptr, nullptr); c.retrieve(); }},
        {"TQWorkFlowContainerFed::update", [] { TQWorkFlowContainerFed c(nullptr, nullptr); c.update(); }},
        {"TQWorkFlowContainerFed::getPriority", [] { TQWorkFlowContainerFed c(nullptr, nullptr); c.getPriority(); }},
    });
}

// Moves from no datastore at all to a datastore object that exists but has never connected. The
// second kind needs its own entries: the pointer is not null, so a null check lets it through and
// the operation must notice for itself that no connection stands behind it. The last entries
// repeat this with a workflow service in place of the datastore.
TEST(PublicObjectsWithoutDatastoreFed, QueriesAndADatastoreNeverConnectedAnswerOrRaise) {
    // Count for the name listings, asked of the unconnected datastore itself and of the managers
    // built over it.
    long n = 0;
    // disconnect, commit and rollback are asked with no connection to close and no transaction
    // begun, which cleanup code may well do after a failed connect.
    expectAllSound({
        // Queries and cursors over no datastore, and a datastore never connected.
        {"TQFederatedQuery(null)::execute", [] {
             // The query has text but nowhere to run it, so empty text cannot be the reason for a
             // refusal.
             TQFederatedQuery q(nullptr, "/E");
             q.execute(nullptr);
         }},
        {"TQFederatedQuery(null)::prepare", [] {
             TQFederatedQuery q(nullptr, "/E");
             // Asked on a fresh query, not the one executed above, so prepare cannot be affected
             // by an earlier execute.
             q.prepare(nullptr);
         }},
        {"TQResultSetCursorFed(null)::open", [] { TQResultSetCursorFed c(nullptr); c.open(); }},
        {"TQResultSetCursorFed(null)::fetchNext", [] { TQResultSetCursorFed c(nullptr); drop(c.fetchNext()); }},
        {"TQDatastoreFed::disconnect", [] { TQDatastoreFed d; d.disconnect(); }},
        {"TQDatastoreFed::commit", [] { TQDatastoreFed d; d.commit(); }},
        {"TQDatastoreFed::rollback", [] { TQDatastoreFed d; d.rollback(); }},
        {"TQDatastoreFed::datastoreDef", [] { TQDatastoreFed d; d.datastoreDef(); }},
        {"TQDatastoreFed::listEntityNames", [&] { TQDatastoreFed d; dropNames(d.listEntityNames(n)); }},
        {"TQDatastoreFed::execute", [] { TQDatastoreFed d; drop(d.execute("/E", 7, nullptr)); }},
        {"TQACLMgmtFed(unconnected)", [] { TQDatastoreFed d; TQACLMgmtFed m(&d); }},
        {"TQUserMgmtFed(unconnected)::listUserNames", [&] {
             // Declared before the manager so that it is destroyed after it. The manager is given
             // this object's address, and the opposite order would leave it with a dangling
             // pointer during its own destruction.
             TQDatastoreFed d;
             TQUserMgmtFed m(&d);
             // With a null datastore the pointer itself is missing; here it is valid and only the
             // connection is absent, so the listing may take a different path to its refusal.
             dropNames(m.listUserNames(n));
         }},
        {"TQServerMgmtImpFed(unconnected)::list", [&] {
             // Again the datastore must outlive the object built on it, so the order of these
             // declarations matters.
             TQDatastoreFed d;
             TQServerMgmtImpFed s(&d);
             // The unconnected entries for TQACLMgmtFed and TQWorkFlowMgmtFed stop after
             // construction; this one goes on to ask for a listing, provided the constructor
             // accepts the datastore.
             dropNames(s.list(n));
         }},
        {"TQWorkFlowMgmtFed(unconnected)", [] { TQDatastoreFed d; TQWorkFlowMgmtFed m(&d); }},
        // A service made but never connected has no engine to lend.
        {"TQWorkFlowFed(unconnected service)::retrieve", [] {
             // The service comes first because the workflow is given its address and must be
             // destroyed before it.
             TQWorkFlowServiceFed s;
             // A valid service pointer and a name are both supplied, so neither a null service nor
             // an empty name can explain the outcome of retrieve.
             TQWorkFlowFed w(&s, "W");
             w.retrieve();
         }},
        {"TQWorkListFed(unconnected service)::listWorkItems", [] {
             TQWorkFlowServiceFed s;
             TQWorkListFed w(&s, "L");
             // The listing is evaluated before dropList is entered, so if it raises there is no
             // collection to release and the exception leaves the callable directly.
             dropList(w.listWorkItems());
         }},
    });
}

}  // namespace
