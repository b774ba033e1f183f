/*
 * Checks the objects an application holds: privileges, sets, groups, ACLs, users and user groups,
 * first on their own and then against a session. The recurring rules are how names are normalised
 * and compared, when a rename counts, and who owns an element. An object that is added passes to
 * its container, whereas one that is refused stays with the caller, which is why the refused ones
 * are deleted by hand or live on the stack. The last fixture shows that such objects outlive a
 * session and use whichever one is open when they are asked.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "AccessFixture.h"
#include "ErrorOf.h"
#include "TQACLData.h"
#include "TQAny.h"
#include "TQAccessControlListKYT.h"
#include "TQAdminDomainDefKYT.h"
#include "TQPrivilegeGroupKYT.h"
#include "TQPrivilegeKYT.h"
#include "TQPrivilegeSetKYT.h"
#include "TQSequentialCollection.h"
#include "TQUserDefKYT.h"
#include "TQUserGroupDefKYT.h"

namespace {

using acltest::AccessTest;
using acltest::elementsOf;

// Makes a privilege without a datastore. A null name leaves the name unset, and the raw pointer is
// meant for addPrivilege, which takes it over on success.
TQPrivilegeKYT* privilege(const char* name, long code) {
    auto* p = new TQPrivilegeKYT();
    if (name != nullptr) p->setName(name);
    p->setID(code);
    return p;
}

TEST(PrivilegeObjects, NamesCodesAndDuplicates) {
    TQPrivilegeKYT p;
    p.setName("First");
    // Giving a fresh privilege its first name is not a rename.
    EXPECT_EQ(p.isNameChanged(), 0);
    p.setName("Second");
    p.setName("First");
    // The name is back at "First", yet it counts as changed: the old name is the one just
    // replaced, "Second", not the first one ever set.
    EXPECT_EQ(p.isNameChanged(), 1);
    EXPECT_EQ(p.getOldName(), "Second");

    TQPrivilegeSetKYT set;
    // A new set reports a changed name before it has one, unlike a new privilege.
    EXPECT_EQ(set.isNameChanged(), 1);
    set.addPrivilege(privilege("ItemRead", 1));
    set.addPrivilege(privilege(nullptr, -1));   // nothing to compare
    auto* twin = privilege("ItemRead", 7);
    // The twin has another code, 7, but the same name, and that is enough to refuse it. In the
    // group below the code alone is enough.
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { set.addPrivilege(twin); }), 3764u);
    delete twin;
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { set.removePrivilege(99L); }), 3767u);
    set.removePrivilege(1L);
    // The privilege with neither name nor code is the one left.
    EXPECT_EQ(set.getPrivileges()->cardinality(), 1u);

    TQPrivilegeGroupKYT group;
    group.setName("G");
    group.addPrivilege(privilege("ItemRead", 1));
    auto* sameCode = privilege("Other", 1);
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { group.addPrivilege(sameCode); }), 3766u);
    delete sameCode;
    TQPrivilegeGroupKYT copy(group);
    EXPECT_EQ(copy.getOldName(), group.getOldName());
    EXPECT_EQ(copy.getPrivileges()->cardinality(), 1u);
    // Different addresses prove that the copy has its own privilege objects, so both groups can be
    // destroyed independently.
    EXPECT_NE(elementsOf<TQPrivilegeKYT>(copy.getPrivileges())[0], elementsOf<TQPrivilegeKYT>(group.getPrivileges())[0]);
}

TEST(ACLObject, RulesAreNormalisedOwnedAndCopiedDeeply) {
    // There is no datastore here, which works because the rules added are group rules; a user rule
    // is checked against the server.
    TQAccessControlListKYT acl(nullptr, "Named");
    EXPECT_EQ(acl.isNameChanged(), 1);
    acl.setName("Renamed");
    acl.setName("Renamed");
    // Setting the same name twice clears the mark: old and current name are now both "Renamed".
    EXPECT_EQ(acl.isNameChanged(), 0);

    acl.addACLData(new TQACLData(new TQPrivilegeSetKYT(), "TEAM", 1));
    // Trimmed and in upper case, " team " is TEAM, which the ACL already has. The object may live
    // on the stack only because it is refused; an accepted rule would belong to the ACL.
    TQACLData clash(new TQPrivilegeSetKYT(), " team ", 1);
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { acl.addACLData(&clash); }), 3802u);
    TQACLData empty(new TQPrivilegeSetKYT(), "  ", 1);
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { acl.addACLData(&empty); }), 3773u);
    // The patron type is part of a rule's identity: the name matches TEAM, but type 0 asks for a
    // user. Removal needs no privilege set, so null will do.
    TQACLData asUser(nullptr, "team", 0);
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { acl.removeACLData(&asUser); }), 3803u);
    // The odd start value shows that an empty listing sets the count to 0 as well as returning
    // null.
    long count = -5;
    EXPECT_EQ(acl.listUsers(count), nullptr);
    EXPECT_EQ(count, 0);
    std::unique_ptr<TQString[]> groups(acl.listGroups(count));
    ASSERT_EQ(count, 1);
    EXPECT_EQ(groups[0], "TEAM");

    {
        // The copy is destroyed at the end of this block. If it shared rules with the original,
        // the check after the block would touch freed objects.
        TQAccessControlListKYT copy(acl);
        EXPECT_EQ(copy.getACLData()->cardinality(), 1u);
        EXPECT_NE(elementsOf<TQACLData>(copy.getACLData())[0], elementsOf<TQACLData>(acl.getACLData())[0]);
    }
    EXPECT_EQ(acl.getACLData()->cardinality(), 1u);

    // A replaced rule collection is freed with its rules (the sanitizer
    // finds the leak otherwise).
    auto* replacement = new TQSequentialCollection();
    replacement->addElement(TQAny(static_cast<void*>(new TQACLData(new TQPrivilegeSetKYT(), "OTHERS", 1))));
    acl.setACLData(replacement);
    // The very collection passed in is kept, not a copy, so the caller must not free it or place
    // it on the stack.
    EXPECT_EQ(acl.getACLData(), replacement);
    TQACLData others(nullptr, " others", 1);
    acl.removeACLData(&others);
    EXPECT_EQ(acl.getACLData()->cardinality(), 0u);
}

class ACLUserRuleTest : public AccessTest {};

TEST_F(ACLUserRuleTest, AUserRuleGrantingItemSuperAccessIsRefusedLoudly) {
    TQAccessControlListKYT acl(ds, "Probe");
    // WRITERS holds privilege 120 now: ALICE's rule would give item super access.
    cat->privileges.push_back({120, "itemSuperAccess", "super"});
    // Entry 1 of the catalogue's sets is WRITERS. The rule itself carries an empty set, so the
    // refusal depends on what the catalogue says.
    cat->sets[1].privileges.push_back(120);
    auto* aliceRule = new TQACLData(new TQPrivilegeSetKYT(ds), "alice", 0);
    try {
        acl.addACLData(aliceRule);
        ADD_FAILURE();
    } catch (const TQUsageError& e) {
        EXPECT_EQ(e.errorId(), 303u);
        EXPECT_NE(std::string(e.text(0)).find("ALICE"), std::string::npos) << e.text(0);
    }
    EXPECT_EQ(acl.getACLData()->cardinality(), 0u);
    delete aliceRule;   // still the caller's

    acl.addACLData(new TQACLData(new TQPrivilegeSetKYT(ds), "bob", 0));
    EXPECT_EQ(acl.getACLData()->cardinality(), 1u);
    auto* nobody = new TQACLData(new TQPrivilegeSetKYT(ds), "nobody", 0);
    // A user rule needs a user the server knows; an unknown name is refused with 3819, and the
    // rule stays with the caller.
    EXPECT_EQ(vlotest::errorOf<TQException>([&] { acl.addACLData(nobody); }), 3819u);
    delete nobody;
}

// Privilege sets and groups, ACLs and user groups that the application
// holds ask the session's authorization and user managements, which a
// disconnect frees with the datastore definition: without caching they
// refuse with 310 while none is open and ask the next session's.
class HeldAccessObjectsTest : public AccessTest {
protected:
    // With option 71 at 0 the listings go to the server each time. Otherwise an answer kept from
    // the first session could hide the refusal expected after the disconnect.
    void askEveryTime() {
        TQAny never(0L);
        ds->setOption(71, never);
    }
};

TEST_F(HeldAccessObjectsTest, ListingsRefuseWhileDisconnectedAndAskTheNextSession) {
    askEveryTime();
    TQPrivilegeSetKYT set(ds);
    set.setName("READERS");
    TQPrivilegeGroupKYT group(ds);
    group.setName("BASIC");
    TQAccessControlListKYT acl(ds, "DocACL");
    TQUserGroupDefKYT team(ds);
    team.setName("TEAM");
    // Asks the same three held objects each time it is called, so the two sessions are compared
    // through identical objects.
    auto sizes = [&] {
        return std::vector<size_t>{acltest::own<TQPrivilegeKYT>(set.listPrivileges()).size(),
                                   acltest::own<TQPrivilegeKYT>(group.listPrivileges()).size(),
                                   acltest::own<TQUserDefKYT>(team.listUsers()).size()};
    };
    EXPECT_EQ(sizes(), (std::vector<size_t>{2, 2, 2}));

    ds->disconnect();
    EXPECT_EQ(vlotest::errorOf<TQException>([&] { acltest::own<TQPrivilegeKYT>(set.listPrivileges()); }), 310u);
    EXPECT_EQ(vlotest::errorOf<TQException>([&] { acltest::own<TQPrivilegeKYT>(group.listPrivileges()); }), 310u);
    // The double answers no ACL listing; the ACL's refusal is shown alone.
    EXPECT_EQ(vlotest::errorOf<TQException>([&] { acltest::own<TQACLData>(acl.listACLData()); }), 310u);
    EXPECT_EQ(vlotest::errorOf<TQException>([&] { acltest::own<TQUserDefKYT>(team.listUsers()); }), 310u);

    ds->connect("VLOLIB", "alice", "secret1", "");
    // The option is set again for the new session before the objects are asked.
    askEveryTime();
    EXPECT_EQ(sizes(), (std::vector<size_t>{2, 2, 2}));
}

TEST(UserObjects, DefaultsRenamesAndMembers) {
    TQUserDefKYT user;
    // Unset codes of a user are -1, whereas a new user group below starts with domain 0, so one
    // test for "not set" does not fit both.
    EXPECT_EQ(user.getPrivSetCode(), -1);
    EXPECT_EQ(user.getCollCode(), -1);
    EXPECT_EQ(user.getDomainId(), -1);
    EXPECT_EQ(user.getPwdExpire(), 0);
    user.setName("FIRST");
    EXPECT_EQ(user.isNameChanged(), 0);
    user.setName("SECOND");
    EXPECT_EQ(user.isNameChanged(), 1);
    EXPECT_EQ(user.getOldName(), "FIRST");
    user.setUserPWD("typed-by-the-application");
    TQUserDefKYT copy(user);
    EXPECT_EQ(copy.getUserPWD(), "");   // copies never carry a password
    EXPECT_EQ(copy.getName(), "SECOND");

    TQUserGroupDefKYT group("CREW");
    EXPECT_EQ(group.getDomainId(), 0);
    EXPECT_EQ(group.getNewName(), "CREW");
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { group.removeUser("x"); }), 3810u);
    auto* member = new TQUserDefKYT();
    member->setName("BOB");
    group.addUser(member);
    auto* twin = new TQUserDefKYT();
    twin->setName("BOB");
    // Members are told apart by name, and the refused twin remains the caller's to delete.
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { group.addUser(twin); }), 3809u);
    delete twin;
    // The name is trimmed and put in upper case before the search, so "  bob " removes BOB.
    group.removeUser("  bob ");
    EXPECT_EQ(group.getUsers()->cardinality(), 0u);
}

}  // namespace
