// Every public class of the main connector that can be made without a
// datastore, or with a null one, asked each of its server operations once:
// each answers or raises an exception of the system's tree; none may crash
// (the suite runs under AddressSanitizer).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "SoundCalls.h"
#include "vlokyt.h"
#include "tqAttrDef.h"
#include "tqAttrGroupDef.h"
#include "tqCollection.h"
#include "tqEntityDef.h"

namespace {

using vlotest::drop;
using vlotest::dropList;
using vlotest::dropNames;
using vlotest::expectAllSound;

// Each entry builds its own management, so nothing cached or half set up by one operation reaches
// the next. The entries with only a constructor check that making and destroying the object over a
// null datastore is sound by itself; if such an entry passes and a method entry of the same class
// fails, the fault lies in the method.
TEST(PublicObjectsWithoutDatastoreKYT, AdministrationManagementsOverANullDatastoreAnswerOrRaise) {
    // Receives the count from the name listings and is never read, because only the way a call
    // ends matters here. It is the reason those entries capture by reference while entries that
    // need no local use an empty capture list.
    long n = 0;
    // One element, matching the count of 1 given to addDomainACL. The lambda refers to this array
    // instead of copying it, so the calls have to run before the test body returns.
    const char* names[] = {"NAME"};
    // An entry is a label and a callable. Results go through drop for a single object, dropList
    // for a collection and dropNames for an array of names; a call without a wrapper leaves its
    // result alone. The prefix of a method does not decide this: getEventType is wrapped,
    // getAccessControlList is not. Settle it for each new method, since a wrong choice either
    // leaks or frees something the caller does not own.
    expectAllSound({
        // Managements made over a null datastore.
        {"TQAdminDomainsMgmtKYT()", [] { TQAdminDomainsMgmtKYT m(nullptr); }},
        {"TQAuthorizationMgmtKYT()", [] { TQAuthorizationMgmtKYT m(nullptr); }},
        {"TQAuthorizationMgmtKYT::listAccessControlListNames",
         [&] { TQAuthorizationMgmtKYT m(nullptr); dropNames(m.listAccessControlListNames(n)); }},
        {"TQAuthorizationMgmtKYT::listPrivilegeSetNames",
         [&] { TQAuthorizationMgmtKYT m(nullptr); dropNames(m.listPrivilegeSetNames(n)); }},
        {"TQAuthorizationMgmtKYT::addACLRule", [] { TQAuthorizationMgmtKYT m(nullptr); m.addACLRule(1, "U", 0, 1); }},
        {"TQAuthorizationMgmtKYT::updateACLRule",
         [] { TQAuthorizationMgmtKYT m(nullptr); m.updateACLRule(1, "U", 0, 1); }},
        {"TQAuthorizationMgmtKYT::deleteACLRule", [] { TQAuthorizationMgmtKYT m(nullptr); m.deleteACLRule(1, "U"); }},
        {"TQAuthorizationMgmtKYT::addDomainACL",
         [&] { TQAuthorizationMgmtKYT m(nullptr); m.addDomainACL("D", names, 1); }},
        {"TQAuthorizationMgmtKYT::getAccessControlList",
         [] { TQAuthorizationMgmtKYT m(nullptr); m.getAccessControlList("A"); }},
        {"TQAuthorizationMgmtKYT::add(acl)", [] {
             // Declared before the ACL, so it is destroyed after it. If the management kept the
             // pointer it was given, that pointer would dangle while the management's destructor
             // runs, and using it there would be an error the sanitizer can report.
             TQAuthorizationMgmtKYT m(nullptr);
             // Made without a datastore as well, so neither the management nor the definition can
             // supply a connection to the other.
             TQAccessControlListKYT acl;
             // The cast to the base pointer selects the overload of add that takes an access
             // control list, since add is overloaded on the kind of definition.
             m.add(static_cast<tqAccessControlList*>(&acl));
         }},
        {"TQConfigurationMgmtKYT()", [] { TQConfigurationMgmtKYT m(nullptr); }},
        {"TQConfigurationMgmtKYT::lsConfigurationMgmt",
         [] { TQConfigurationMgmtKYT m(nullptr); m.lsConfigurationMgmt(); }},
        {"TQConfigurationMgmtKYT::rmConfigurationMgmt",
         [] { TQConfigurationMgmtKYT m(nullptr); m.rmConfigurationMgmt(); }},
        {"TQDatastoreAdminKYT()", [] { TQDatastoreAdminKYT m(nullptr); }},
        {"TQDatastoreAdminKYT::userManagement", [] { TQDatastoreAdminKYT m(nullptr); m.userManagement(); }},
        {"TQDatastoreAdminKYT::authorizationMgmt", [] { TQDatastoreAdminKYT m(nullptr); m.authorizationMgmt(); }},
        {"TQDatastoreAdminKYT::listNLSLanguages", [] { TQDatastoreAdminKYT m(nullptr); dropList(m.listNLSLanguages()); }},
        {"TQDatastoreAdminKYT::retrieveNLSLanguage", [] { TQDatastoreAdminKYT m(nullptr); m.retrieveNLSLanguage("ENU"); }},
        {"TQDatastoreAdminKYT::getDefaultLanguageCode",
         [] { TQDatastoreAdminKYT m(nullptr); m.getDefaultLanguageCode(); }},
        {"TQDatastoreAdminKYT::eventManagement", [] { TQDatastoreAdminKYT m(nullptr); m.eventManagement(); }},
        {"TQDatastoreAdminKYT::mimeTypeMgmt", [] { TQDatastoreAdminKYT m(nullptr); m.mimeTypeMgmt(); }},
        {"TQDatastoreDefKYT()", [] { TQDatastoreDefKYT d(nullptr); }},
        {"TQDatastoreDefKYT::listEntityNames", [&] { TQDatastoreDefKYT d(nullptr); dropNames(d.listEntityNames(n)); }},
        {"TQDatastoreDefKYT::retrieveEntity", [] { TQDatastoreDefKYT d(nullptr); drop(d.retrieveEntity("E")); }},
        {"TQDatastoreDefKYT::listAttrNames", [&] { TQDatastoreDefKYT d(nullptr); dropNames(d.listAttrNames(n)); }},
        {"TQDatastoreDefKYT::retrieveName", [] { TQDatastoreDefKYT d(nullptr); d.retrieveName(1, 1); }},
        {"TQDatastoreDefKYT::retrieveID", [] { TQDatastoreDefKYT d(nullptr); d.retrieveID(1, "N"); }},
        {"TQDatastoreDefKYT::datastoreAdmin", [] { TQDatastoreDefKYT d(nullptr); d.datastoreAdmin(); }},
        {"TQEventMgmtKYT::isCached", [] { TQEventMgmtKYT m(nullptr); m.isCached(); }},
        {"TQEventMgmtKYT::listEventTypes", [] { TQEventMgmtKYT m(nullptr); dropList(m.listEventTypes()); }},
        {"TQEventMgmtKYT::listEventTypeNames", [&] { TQEventMgmtKYT m(nullptr); dropNames(m.listEventTypeNames(n)); }},
        {"TQEventMgmtKYT::retrieveEventType", [] { TQEventMgmtKYT m(nullptr); drop(m.retrieveEventType("E")); }},
        {"TQEventMgmtKYT::getEventType", [] { TQEventMgmtKYT m(nullptr); drop(m.getEventType("E")); }},
        {"TQEventMgmtKYT::getEventTypeIDByName", [] { TQEventMgmtKYT m(nullptr); m.getEventTypeIDByName("E"); }},
        {"TQEventMgmtKYT::add", [] {
             TQEventMgmtKYT m(nullptr);
             // Left exactly as constructed: no name or other value is set, so add meets an
             // unfilled definition together with the null datastore.
             TQEventTypeDefKYT t;
             // Passed without a cast, unlike the ACL above. If a new overload ever makes this call
             // ambiguous, name the wanted base type in the same way.
             m.add(&t);
         }},
        {"TQEventMgmtKYT::createEventType", [] { TQEventMgmtKYT m(nullptr); drop(m.createEventType()); }},
    });
}

// Covers two ways of having no datastore. Most managements get an explicit null pointer, while the
// TQLSConfigurationMgmtKYT operations use the default constructor and only its constructor entry
// passes null, so both constructors of that class are exercised.
TEST(PublicObjectsWithoutDatastoreKYT, ConfigurationAndUserManagementsOverANullDatastoreAnswerOrRaise) {
    long n = 0;
    // Where a method is overloaded, the label carries a mark in brackets: listUsers(domain) takes
    // "D" before the count, and changePassword(3), (2) and (1) stand for the number of arguments.
    // Keep the labels distinct, because they are what tells two entries for the same method apart.
    expectAllSound({
        {"TQLSConfigurationMgmtKYT()", [] { TQLSConfigurationMgmtKYT m(nullptr); }},
        {"TQLSConfigurationMgmtKYT::retrieveConfigParameters",
         [] { TQLSConfigurationMgmtKYT m; drop(m.retrieveConfigParameters()); }},
        {"TQLSConfigurationMgmtKYT::defineConfigParameters", [] {
             // Default-constructed here, in contrast to the constructor entry at the head of this
             // table, which passes a null datastore.
             TQLSConfigurationMgmtKYT m;
             // Stays alive for the whole call and is destroyed before the management, as it is
             // declared second. No parameter is set on it, so the call sees the values the
             // constructor left.
             TQLSCfgDefKYT c;
             m.defineConfigParameters(&c);
         }},
        {"TQLSConfigurationMgmtKYT::keyFlush", [] { TQLSConfigurationMgmtKYT m; m.keyFlush(); }},
        {"TQMimeTypeMgmtKYT()", [] { TQMimeTypeMgmtKYT m(nullptr); }},
        {"TQMimeTypeMgmtKYT::listMimeTypeNames", [&] { TQMimeTypeMgmtKYT m(nullptr); dropNames(m.listMimeTypeNames(n)); }},
        {"TQMimeTypeMgmtKYT::retrieveMimeType", [] { TQMimeTypeMgmtKYT m(nullptr); drop(m.retrieveMimeType(1L)); }},
        {"TQMimeTypeMgmtKYT::isCached", [] { TQMimeTypeMgmtKYT m(nullptr); m.isCached(); }},
        {"TQMimeTypeMgmtKYT::add", [] {
             TQMimeTypeMgmtKYT m(nullptr);
             // Built with an id and a type name, unlike the event type in the test above, which is
             // added empty. The add is therefore tried with a filled definition, and the null
             // datastore is the main thing that stands in its way.
             TQMimeTypeDefKYT d(1, "text/plain");
             m.add(&d);
         }},
        {"TQRMConfigurationMgmtKYT()", [] { TQRMConfigurationMgmtKYT m(nullptr); }},
        {"TQRMConfigurationMgmtKYT::listResourceMgrNames",
         [&] { TQRMConfigurationMgmtKYT m(nullptr); dropNames(m.listResourceMgrNames(n)); }},
        {"TQRMConfigurationMgmtKYT::retrieveResourceMgr",
         [] { TQRMConfigurationMgmtKYT m(nullptr); drop(m.retrieveResourceMgr("RM")); }},
        {"TQRMConfigurationMgmtKYT::listSMSCollectionNames",
         [&] { TQRMConfigurationMgmtKYT m(nullptr); dropNames(m.listSMSCollectionNames(n)); }},
        {"TQRMConfigurationMgmtKYT::isCached", [] { TQRMConfigurationMgmtKYT m(nullptr); m.isCached(); }},
        {"TQRMConfigurationMgmtKYT::listRMAccessTypes",
         [] { TQRMConfigurationMgmtKYT m(nullptr); dropList(m.listRMAccessTypes()); }},
        {"TQUserMgmtKYT::listUsers", [&] { TQUserMgmtKYT m(nullptr); dropNames(m.listUsers(n)); }},
        {"TQUserMgmtKYT::listUserGroups", [&] { TQUserMgmtKYT m(nullptr); dropNames(m.listUserGroups(n)); }},
        {"TQUserMgmtKYT::listUsers(domain)", [&] { TQUserMgmtKYT m(nullptr); dropNames(m.listUsers("D", n)); }},
        {"TQUserMgmtKYT::listActiveUserNames",
         [&] { TQUserMgmtKYT m(nullptr); dropNames(m.listActiveUserNames(n)); }},
        {"TQUserMgmtKYT::listUserDefs", [] { TQUserMgmtKYT m(nullptr); dropList(m.listUserDefs()); }},
        {"TQUserMgmtKYT::listUserGroupDefs", [] { TQUserMgmtKYT m(nullptr); dropList(m.listUserGroupDefs()); }},
        {"TQUserMgmtKYT::listUsersInGroup", [] { TQUserMgmtKYT m(nullptr); dropList(m.listUsersInGroup("G")); }},
        {"TQUserMgmtKYT::listGroupsForUser", [] { TQUserMgmtKYT m(nullptr); dropList(m.listGroupsForUser("U")); }},
        {"TQUserMgmtKYT::retrieveUserDef", [] { TQUserMgmtKYT m(nullptr); drop(m.retrieveUserDef("U")); }},
        {"TQUserMgmtKYT::retrieveUserGroupDef", [] { TQUserMgmtKYT m(nullptr); drop(m.retrieveUserGroupDef("G")); }},
        {"TQUserMgmtKYT::getUserDef", [] { TQUserMgmtKYT m(nullptr); m.getUserDef("U"); }},
        {"TQUserMgmtKYT::isAdminUser", [] { TQUserMgmtKYT m(nullptr); m.isAdminUser("U"); }},
        {"TQUserMgmtKYT::getUserDomain", [] { TQUserMgmtKYT m(nullptr); m.getUserDomain("U"); }},
        {"TQUserMgmtKYT::getUserPrivilege", [] { TQUserMgmtKYT m(nullptr); m.getUserPrivilege("U"); }},
        {"TQUserMgmtKYT::getAccessLevel", [] { TQUserMgmtKYT m(nullptr); m.getAccessLevel(); }},
        {"TQUserMgmtKYT::adminOnly", [] { TQUserMgmtKYT m(nullptr); m.adminOnly(); }},
        {"TQUserMgmtKYT::changePassword(3)", [] { TQUserMgmtKYT m(nullptr); m.changePassword("U", "old-pw", "new-pw"); }},
        {"TQUserMgmtKYT::changePassword(2)", [] { TQUserMgmtKYT m(nullptr); m.changePassword("U", "new-pw"); }},
        {"TQUserMgmtKYT::changePassword(1)", [] { TQUserMgmtKYT m(nullptr); m.changePassword("new-pw"); }},
        {"TQUserMgmtKYT::delUser", [] { TQUserMgmtKYT m(nullptr); m.delUser("U"); }},
        {"TQUserMgmtKYT::delUserGroup", [] { TQUserMgmtKYT m(nullptr); m.delUserGroup("G"); }},
        {"TQUserMgmtKYT::add(user)", [] {
             TQUserMgmtKYT m(nullptr);
             TQUserDefKYT u;
             // The base type in the cast picks the overload for users. Labels such as "add(user)"
             // and "update(group)" record which overload an entry means, so change the cast and
             // the label together.
             m.add(static_cast<tqUserDef*>(&u));
         }},
        {"TQUserMgmtKYT::update(group)", [] {
             TQUserMgmtKYT m(nullptr);
             TQUserGroupDefKYT g;
             // Goes to the overload for groups, the counterpart of the user entry above. Between
             // them the two entries try add with one kind of definition and update with the other.
             m.update(static_cast<tqUserGroupDef*>(&g));
         }},
        {"TQUserMgmtKYT::clearCache", [] { TQUserMgmtKYT m(nullptr); m.clearCache(); }},
    });
}

// Here the definitions themselves are asked, with no management in between. Each add, del and
// update starts from a freshly constructed object, so a del never follows an add that worked and
// an update never finds earlier changes. Reordering the entries therefore does not alter what any
// of them tests.
TEST(PublicObjectsWithoutDatastoreKYT, AttributeAndComponentDefinitionsAnswerOrRaise) {
    // Shared by the name listings of this table. Each may overwrite it, and no entry depends on
    // the value an earlier one left.
    long n = 0;
    // Argument types choose the overload in places: getAttr gets a name in some entries and 1L, a
    // long, in another. The suffix (lang) marks the description calls that take a language code.
    // On TQComponentTypeDefKYT, the results of the retrieve methods are dropped, whereas the
    // result of getAttr is not.
    expectAllSound({
        // Definitions without a datastore.
        {"TQAccessControlListKYT::listACLData", [] { TQAccessControlListKYT a; dropList(a.listACLData()); }},
        {"TQAccessControlListKYT::listUsrGrps", [&] { TQAccessControlListKYT a; dropNames(a.listUsrGrps(n)); }},
        {"TQAccessControlListKYT::listUsers", [&] { TQAccessControlListKYT a; dropNames(a.listUsers(n)); }},
        {"TQAccessControlListKYT::listGroups", [&] { TQAccessControlListKYT a; dropNames(a.listGroups(n)); }},
        {"TQAdminDomainDefKYT::getPrivSetNames", [&] { TQAdminDomainDefKYT d; dropNames(d.getPrivSetNames(n)); }},
        {"TQAttrDefKYT::add", [] { TQAttrDefKYT a; a.add(); }},
        {"TQAttrDefKYT::del", [] { TQAttrDefKYT a; a.del(); }},
        {"TQAttrDefKYT::update", [] { TQAttrDefKYT a; a.update(); }},
        {"TQAttrDefKYT::getDescription(lang)", [] { TQAttrDefKYT a; a.getDescription("ENU"); }},
        {"TQAttrDefKYT::setDescription(lang)", [] { TQAttrDefKYT a; a.setDescription("text", "ENU"); }},
        {"TQAttrDefKYT::isTextSearchable", [] { TQAttrDefKYT a; a.isTextSearchable(); }},
        {"TQAttrGroupDefKYT::listAttrs", [] { TQAttrGroupDefKYT g; dropList(g.listAttrs()); }},
        {"TQAttrGroupDefKYT::listAttrNames", [&] { TQAttrGroupDefKYT g; dropNames(g.listAttrNames(n)); }},
        {"TQAttrGroupDefKYT::add", [] { TQAttrGroupDefKYT g; g.add(); }},
        {"TQAttrGroupDefKYT::del", [] { TQAttrGroupDefKYT g; g.del(); }},
        {"TQAttrGroupDefKYT::update", [] { TQAttrGroupDefKYT g; g.update(); }},
        {"TQAttrGroupDefKYT::getDescription(lang)", [] { TQAttrGroupDefKYT g; g.getDescription("ENU"); }},
        {"TQAttrGroupDefKYT::getAttr", [] { TQAttrGroupDefKYT g; g.getAttr("M"); }},
        {"TQAttrGroupDefKYT::getAttrCount", [] { TQAttrGroupDefKYT g; g.getAttrCount(); }},
        {"TQAttrGroupDefKYT::isReferenceAttributeGroup", [] { TQAttrGroupDefKYT g; g.isReferenceAttributeGroup(); }},
        {"TQAutoLinkDefKYT::add", [] { TQAutoLinkDefKYT r; r.add(); }},
        {"TQAutoLinkDefKYT::update", [] { TQAutoLinkDefKYT r; r.update(); }},
        {"TQAutoLinkDefKYT::del", [] { TQAutoLinkDefKYT r; r.del(); }},
        {"TQAutoLinkDefKYT::getSourceEntityName", [] { TQAutoLinkDefKYT r; r.getSourceEntityName(); }},
        {"TQAutoLinkDefKYT::getLinkTypeId", [] { TQAutoLinkDefKYT r; r.getLinkTypeId(); }},
        {"TQComponentTypeAttrGroupDefKYT::listAttrs",
         [] { TQComponentTypeAttrGroupDefKYT g; dropList(g.listAttrs()); }},
        {"TQComponentTypeAttrGroupDefKYT::getEntity", [] { TQComponentTypeAttrGroupDefKYT g; g.getEntity(); }},
        {"TQComponentTypeAttrGroupDefKYT::getAttr", [] { TQComponentTypeAttrGroupDefKYT g; g.getAttr(1L); }},
        {"TQComponentTypeDefKYT::add", [] { TQComponentTypeDefKYT c; c.add(); }},
        {"TQComponentTypeDefKYT::del", [] { TQComponentTypeDefKYT c; c.del(); }},
        {"TQComponentTypeDefKYT::listAttrs", [] { TQComponentTypeDefKYT c; dropList(c.listAttrs()); }},
        {"TQComponentTypeDefKYT::listAttrNames", [&] { TQComponentTypeDefKYT c; dropNames(c.listAttrNames(n)); }},
        {"TQComponentTypeDefKYT::retrieveAttr", [] { TQComponentTypeDefKYT c; drop(c.retrieveAttr("A")); }},
        {"TQComponentTypeDefKYT::getAttr", [] { TQComponentTypeDefKYT c; c.getAttr("A"); }},
        {"TQComponentTypeDefKYT::listSubEntities", [] { TQComponentTypeDefKYT c; dropList(c.listSubEntities()); }},
        {"TQComponentTypeDefKYT::retrieveSubEntity", [] { TQComponentTypeDefKYT c; drop(c.retrieveSubEntity("S")); }},
        {"TQComponentTypeDefKYT::listAttrGroups", [] { TQComponentTypeDefKYT c; dropList(c.listAttrGroups()); }},
        {"TQComponentTypeDefKYT::retrieveAttrGroup", [] { TQComponentTypeDefKYT c; drop(c.retrieveAttrGroup("G")); }},
        {"TQComponentTypeDefKYT::getComponentViewId", [] { TQComponentTypeDefKYT c; c.getComponentViewId(); }},
        {"TQComponentTypeDefKYT::getItemTypeId", [] { TQComponentTypeDefKYT c; c.getItemTypeId(); }},
        {"TQComponentTypeDefKYT::listComponentTypeIndexes",
         [] { TQComponentTypeDefKYT c; dropList(c.listComponentTypeIndexes()); }},
        {"TQComponentTypeDefKYT::retrieveComponentTypeIndex",
         [] { TQComponentTypeDefKYT c; drop(c.retrieveComponentTypeIndex("I")); }},
        {"TQComponentTypeIndexDefKYT::add", [] { TQComponentTypeIndexDefKYT i; i.add(); }},
        {"TQComponentTypeIndexDefKYT::del", [] { TQComponentTypeIndexDefKYT i; i.del(); }},
        {"TQComponentTypeIndexDefKYT::getComponentTypeName", [] {
             // This entry needs a block of its own because the object must be prepared before it
             // is asked; the neighbouring entries call straight into a fresh object.
             TQComponentTypeIndexDefKYT i;
             // Gives the index a component type id before the name is asked for. Without this line
             // the getter would be tried only on an object whose id was never set, which is a
             // different case from an id that has no datastore to be looked up in.
             i.setComponentTypeId(5);
             // The result is ignored: no particular name is expected for id 5, and an exception of
             // the system's tree is as good an outcome as a returned value.
             i.getComponentTypeName();
         }},
        {"TQComponentTypeViewDefKYT::retrieveParent", [] { TQComponentTypeViewDefKYT v; drop(v.retrieveParent()); }},
        {"TQComponentTypeViewDefKYT::listAttrs", [] { TQComponentTypeViewDefKYT v; dropList(v.listAttrs()); }},
        {"TQComponentTypeViewDefKYT::getComponentViewId", [] { TQComponentTypeViewDefKYT v; v.getComponentViewId(); }},
        {"TQComponentTypeViewDefKYT::isFilterSet", [] { TQComponentTypeViewDefKYT v; v.isFilterSet(); }},
    });
}

// Most types here are made with their default constructor, but TQNLSKeywordDefKYT and
// TQServerDefKYT are given a null pointer explicitly. For TQServerDefKYT, construction and
// destruction are the whole entry.
TEST(PublicObjectsWithoutDatastoreKYT, TypeUserAndServerDefinitionsAnswerOrRaise) {
    long n = 0;
    // The privilege types appear here as bare definitions, so their listings are asked without an
    // authorization management. Object listings go through dropList and name listings through
    // dropNames, even when both belong to the same class, as with TQPrivilegeGroupKYT and
    // TQUserGroupDefKYT.
    expectAllSound({
        {"TQEventTypeDefKYT::add", [] { TQEventTypeDefKYT t; t.add(); }},
        {"TQEventTypeDefKYT::del", [] { TQEventTypeDefKYT t; t.del(); }},
        {"TQEventTypeDefKYT::update", [] { TQEventTypeDefKYT t; t.update(); }},
        {"TQEventTypeDefKYT::getDescription(lang)", [] { TQEventTypeDefKYT t; t.getDescription("ENU"); }},
        {"TQEventDefKYT::getItemId", [] { TQEventDefKYT e; e.getItemId(); }},
        {"TQForeignKeyDefKYT::getTargetCompTypeName", [] {
             TQForeignKeyDefKYT k;
             // Must come before the getter, so that the name is asked for a target with a set id
             // and not for a key still in its initial state.
             k.setTargetCompTypeID(5);
             k.getTargetCompTypeName();
         }},
        {"TQForeignKeyDefKYT::listSourceAttrNames", [&] { TQForeignKeyDefKYT k; dropNames(k.listSourceAttrNames(n)); }},
        {"TQItemTypeDefKYT::add", [] { TQItemTypeDefKYT t; t.add(); }},
        {"TQItemTypeDefKYT::del", [] { TQItemTypeDefKYT t; t.del(); }},
        {"TQItemTypeDefKYT::isTextSearchable", [] { TQItemTypeDefKYT t; t.isTextSearchable(); }},
        {"TQItemTypeDefKYT::getItemTypeACLName", [] { TQItemTypeDefKYT t; t.getItemTypeACLName(); }},
        {"TQItemTypeDefKYT::listItemTypeViews", [] { TQItemTypeDefKYT t; dropList(t.listItemTypeViews()); }},
        {"TQItemTypeDefKYT::listItemTypeViewNames",
         [&] { TQItemTypeDefKYT t; dropNames(t.listItemTypeViewNames(n)); }},
        {"TQItemTypeDefKYT::retrieveItemTypeRelations",
         [] { TQItemTypeDefKYT t; dropList(t.retrieveItemTypeRelations()); }},
        {"TQItemTypeDefKYT::listItemTypeRelations", [] { TQItemTypeDefKYT t; dropList(t.listItemTypeRelations()); }},
        {"TQItemTypeDefKYT::listAttrs", [] { TQItemTypeDefKYT t; dropList(t.listAttrs()); }},
        {"TQItemTypeRelationDefKYT::add", [] { TQItemTypeRelationDefKYT r; r.add(); }},
        {"TQItemTypeRelationDefKYT::del", [] { TQItemTypeRelationDefKYT r; r.del(); }},
        {"TQItemTypeRelationDefKYT::update", [] { TQItemTypeRelationDefKYT r; r.update(); }},
        {"TQItemTypeRelationDefKYT::getSourceItemTypeName", [] {
             TQItemTypeRelationDefKYT r;
             // Only the source id is set; the rest of the relation stays as constructed. The
             // getter below is thus asked about the one side that has an id.
             r.setSourceItemTypeID(5);
             r.getSourceItemTypeName();
         }},
        {"TQItemTypeViewDefKYT::getProcessName", [] { TQItemTypeViewDefKYT v; v.getProcessName(); }},
        {"TQItemTypeViewDefKYT::isTextSearchable", [] { TQItemTypeViewDefKYT v; v.isTextSearchable(); }},
        {"TQItemTypeViewDefKYT::listAttrs", [] { TQItemTypeViewDefKYT v; dropList(v.listAttrs()); }},
        {"TQLinkTypeDefKYT::add", [] { TQLinkTypeDefKYT t; t.add(); }},
        {"TQLinkTypeDefKYT::del", [] { TQLinkTypeDefKYT t; t.del(); }},
        {"TQLinkTypeDefKYT::update", [] { TQLinkTypeDefKYT t; t.update(); }},
        {"TQLinkTypeDefKYT::getDescription(lang)", [] { TQLinkTypeDefKYT t; t.getDescription("ENU"); }},
        {"TQLSCfgDefKYT::datastoreType", [] { TQLSCfgDefKYT c; c.datastoreType(); }},
        {"TQLSCfgDefKYT::isNUVEnabled", [] { TQLSCfgDefKYT c; c.isNUVEnabled(); }},
        {"TQNLSKeywordDefKYT::getName", [] { TQNLSKeywordDefKYT k(nullptr); k.getName(); }},
        {"TQNLSKeywordDefKYT::getDescription", [] { TQNLSKeywordDefKYT k(nullptr); k.getDescription(); }},
        {"TQPrivilegeGroupKYT::listPrivileges", [] { TQPrivilegeGroupKYT g; dropList(g.listPrivileges()); }},
        {"TQPrivilegeGroupKYT::listPrivilegeNames", [&] { TQPrivilegeGroupKYT g; dropNames(g.listPrivilegeNames(n)); }},
        {"TQPrivilegeSetKYT::listPrivileges", [] { TQPrivilegeSetKYT s; dropList(s.listPrivileges()); }},
        {"TQPrivilegeSetKYT::listPrivilegeNames", [&] { TQPrivilegeSetKYT s; dropNames(s.listPrivilegeNames(n)); }},
        {"TQPrivilegeKYT::isNameChanged", [] { TQPrivilegeKYT p; p.isNameChanged(); }},
        {"TQSemanticTypeDefKYT::add", [] { TQSemanticTypeDefKYT t; t.add(); }},
        {"TQSemanticTypeDefKYT::del", [] { TQSemanticTypeDefKYT t; t.del(); }},
        {"TQSemanticTypeDefKYT::update", [] { TQSemanticTypeDefKYT t; t.update(); }},
        {"TQSemanticTypeDefKYT::getDescription(lang)", [] { TQSemanticTypeDefKYT t; t.getDescription("ENU"); }},
        {"TQServerDefKYT()", [] { TQServerDefKYT s(nullptr); }},
        {"TQUserDefKYT::getPrivSetName", [] { TQUserDefKYT u; u.getPrivSetName(); }},
        {"TQUserDefKYT::getGroups", [] { TQUserDefKYT u; u.getGroups(); }},
        {"TQUserDefKYT::getPrivSetCode", [] { TQUserDefKYT u; u.getPrivSetCode(); }},
        {"TQUserGroupDefKYT::listUsers", [] { TQUserGroupDefKYT g; dropList(g.listUsers()); }},
        {"TQUserGroupDefKYT::listUserNames", [&] { TQUserGroupDefKYT g; dropNames(g.listUserNames(n)); }},
        {"TQXDOClassificationDefKYT::add", [] { TQXDOClassificationDefKYT x; x.add(); }},
        {"TQXDOClassificationDefKYT::del", [] { TQXDOClassificationDefKYT x; x.del(); }},
        {"TQXDOClassificationDefKYT::update", [] { TQXDOClassificationDefKYT x; x.update(); }},
        {"TQXDOClassificationDefKYT::getAttrGroupId", [] { TQXDOClassificationDefKYT x; x.getAttrGroupId(); }},
    });
}

// Several entries lack two things at once: isCheckedOut, checkOut and checkIn run on an extension
// without a datastore and also receive a null argument. A pass shows that the combination is
// handled, but not which of the two was noticed first.
TEST(PublicObjectsWithoutDatastoreKYT, ExtensionsContentAndRoutingAnswerOrRaise) {
    long n = 0;
    // TQLobKYT is put through its content, add, update, delete and prefetch calls, while the text,
    // image, stream and video types are asked only to retrieve. A behaviour one of those types
    // overrides in another operation would need an entry of its own. The routing service entries
    // stop at construction, and TQWorkPackageKYT is made with a null pointer where TQWorkListKYT
    // and TQProcessKYT use their default constructors.
    expectAllSound({
        // Extensions, content objects and routing without a datastore.
        {"TQDatastoreExtKYT::isSupported", [] { TQDatastoreExtKYT e; e.isSupported("checkIn"); }},
        {"TQDatastoreExtKYT::listFunctions", [&] { TQDatastoreExtKYT e; dropNames(e.listFunctions(n)); }},
        {"TQDatastoreExtKYT::isCheckedOut", [] { TQDatastoreExtKYT e; e.isCheckedOut(nullptr); }},
        {"TQDatastoreExtKYT::checkOut", [] { TQDatastoreExtKYT e; e.checkOut(nullptr); }},
        {"TQDatastoreExtKYT::checkIn", [] { TQDatastoreExtKYT e; e.checkIn(nullptr); }},
        {"TQDatastoreExtKYT::retrieveFormOverlay", [] { TQDatastoreExtKYT e; drop(e.retrieveFormOverlay("F")); }},
        {"TQLobKYT::getContent", [] { TQLobKYT l; l.getContent(); }},
        {"TQLobKYT::retrieve", [] { TQLobKYT l; l.retrieve(); }},
        {"TQLobKYT::add", [] { TQLobKYT l; l.add(); }},
        {"TQLobKYT::update", [] { TQLobKYT l; l.update(); }},
        {"TQLobKYT::del", [] { TQLobKYT l; l.del(); }},
        {"TQLobKYT::preFetchContent", [] { TQLobKYT l; l.preFetchContent(); }},
        {"TQTextKYT::retrieve", [] { TQTextKYT l; l.retrieve(); }},
        {"TQImageKYT::retrieve", [] { TQImageKYT l; l.retrieve(); }},
        {"TQStreamKYT::retrieve", [] { TQStreamKYT l; l.retrieve(); }},
        {"TQVideoStreamKYT::retrieve", [] { TQVideoStreamKYT l; l.retrieve(); }},
        {"TQDocRoutingServiceKYT()", [] { TQDocRoutingServiceKYT s(nullptr); }},
        {"TQDocRoutingServiceMgmtKYT()", [] { TQDocRoutingServiceMgmtKYT m(nullptr); }},
        {"TQWorkPackageKYT::getProcessName", [] { TQWorkPackageKYT w(nullptr); w.getProcessName(); }},
        {"TQWorkPackageKYT::getResumeList", [] { TQWorkPackageKYT w(nullptr); w.getResumeList(); }},
        {"TQWorkListKYT::getWorkNodeNames", [&] { TQWorkListKYT w; dropNames(w.getWorkNodeNames(n)); }},
        {"TQProcessKYT::getRoute", [] { TQProcessKYT p; p.getRoute(); }},
    });
}

// Differs from the tests above in that the datastore exists. A check for a null pointer passes
// here, so an operation has to cope with the absent connection itself. Each entry also destroys a
// datastore that was never connected, and after an exception this happens during unwinding, before
// the exception leaves the lambda.
TEST(PublicObjectsWithoutDatastoreKYT, ADatastoreNeverConnectedAnswersOrRaises) {
    long n = 0;
    // The calls run on the datastore directly or on an object built over it. Labels with
    // (unconnected) set the latter apart from the entries of the same class and method over a null
    // pointer, for instance listUsers of TQUserMgmtKYT.
    expectAllSound({
        // A datastore made and never connected.
        {"TQDatastoreKYT::disconnect", [] { TQDatastoreKYT d; d.disconnect(); }},
        {"TQDatastoreKYT::commit", [] { TQDatastoreKYT d; d.commit(); }},
        {"TQDatastoreKYT::rollback", [] { TQDatastoreKYT d; d.rollback(); }},
        {"TQDatastoreKYT::startTransaction", [] { TQDatastoreKYT d; d.startTransaction(); }},
        {"TQDatastoreKYT::datastoreDef", [] { TQDatastoreKYT d; d.datastoreDef(); }},
        {"TQDatastoreKYT::listEntityNames", [&] { TQDatastoreKYT d; dropNames(d.listEntityNames(n)); }},
        {"TQDatastoreKYT::execute", [] { TQDatastoreKYT d; drop(d.execute("/Claim", 7, nullptr)); }},
        {"TQDatastoreKYT::evaluate", [] { TQDatastoreKYT d; d.evaluate("/Claim", 7, nullptr); }},
        {"TQDatastoreKYT::userName", [] { TQDatastoreKYT d; d.userName(); }},
        {"TQDatastoreKYT::informationMiningEnabled", [] { TQDatastoreKYT d; d.informationMiningEnabled(); }},
        {"TQDocRoutingServiceKYT(unconnected)", [] { TQDatastoreKYT d; TQDocRoutingServiceKYT s(&d); }},
        {"TQUserMgmtKYT(unconnected)::listUsers", [&] {
             // Declared first so that it outlives the management that holds its address; swapping
             // the two lines would not even compile, as the constructor needs the datastore.
             TQDatastoreKYT d;
             TQUserMgmtKYT m(&d);
             // If listUsers raises, dropNames is never entered, so there is nothing to release on
             // that path.
             dropNames(m.listUsers(n));
         }},
        {"TQEventMgmtKYT(unconnected)::listEventTypes", [] {
             TQDatastoreKYT d;
             // The same class is asked over a null datastore in the first test. Here its pointer
             // is valid, which leads past any null check to the point where a session is needed.
             TQEventMgmtKYT m(&d);
             dropList(m.listEventTypes());
         }},
        {"TQComponentTypeDefKYT(unconnected)::listAttrs", [] {
             TQDatastoreKYT d;
             // Takes the datastore in its constructor, while the component type entries further up
             // use the default one. The definition is otherwise empty: no name or id is set before
             // its attributes are listed.
             TQComponentTypeDefKYT c(&d);
             // A collection that does come back is released through dropList while the definition
             // and its datastore are still alive, since both are destroyed only at the end of the
             // lambda.
             dropList(c.listAttrs());
         }},
    });
}

}  // namespace
