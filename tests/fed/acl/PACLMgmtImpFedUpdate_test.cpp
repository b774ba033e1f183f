// Updates of federated access-control definitions over the library
// server's access-control double: exactly the differences of privileges,
// domains and rules are sent, removals first; system-defined groups and
// sets keep their members; the caller's group or set is left as it was,
// also when the update fails, and a failure leaves nothing on the server.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "AccessControlDouble.h"
#include "FedMappingCatalog.h"
#include "NLSDouble.h"
#include "PACLMgmtImpFed.h"
#include "PConnectHandleFed.h"
#include "TQACLData.h"
#include "TQAccessControlListFed.h"
#include "TQAdminDomainDefFed.h"
#include "TQAny.h"
#include "TQException.h"
#include "TQHandle.h"
#include "TQPrivilegeFed.h"
#include "TQPrivilegeGroupFed.h"
#include "TQPrivilegeSetFed.h"
#include "TabraFaults.h"
#include "tqCollection.h"
#include "tqIterator.h"

namespace {

// The callable runs inside the constructor, so a finished Raised already holds the outcome: id
// stays 0 and text stays empty when nothing is thrown. Only TQException is caught; an exception of
// another type leaves the constructor and fails the test.
struct Raised {
    unsigned long id = 0;
    std::string text;
    template <class F>
    explicit Raised(F&& call) {
        try {
            call();
        } catch (const TQException& e) {
            id = e.errorId();
            text = e.text(0);
        }
    }
};

lsdouble::DoubleUser user(const char* id, long privilegeSet) {
    lsdouble::DoubleUser u;
    u.id = id;
    u.domain = 2;
    u.privilegeSet = privilegeSet;
    return u;
}

// The result is a bare heap object that the tests hand straight to addPrivilege and do not delete
// themselves.
TQPrivilegeFed* privilege(long code, const char* name) {
    auto* p = new TQPrivilegeFed();
    p->setID(code);
    p->setName(name);
    return p;
}

// Only the code is set. That is enough for rules, because the expected rule calls name a set by
// its code alone.
TQPrivilegeSetFed* setWithCode(long code) {
    auto* set = new TQPrivilegeSetFed();
    set->setID(code);
    return set;
}

// Pass -1 as the code where the name alone has to identify the domain.
TQAdminDomainDefFed* domain(long code, const char* name) {
    auto* d = new TQAdminDomainDefFed();
    d->setID(code);
    d->setName(name);
    return d;
}

// "code:name" of each privilege held.
std::vector<std::string> held(tqCollection* privileges) {
    std::vector<std::string> out;
    // Only the iterator is freed here; the collection and its privileges stay with the object
    // under test, so held can be called on it repeatedly. The cast below is unchecked, so the
    // collection must contain nothing but TQPrivilegeFed objects.
    std::unique_ptr<tqIterator> it(privileges->createIterator());
    while (it->more() != 0) {
        auto* p = static_cast<TQPrivilegeFed*>(it->next()->value());
        out.push_back(std::to_string(p->getID()) + ":" + static_cast<const char*>(p->getName()));
    }
    return out;
}

class UpdateTest : public fedtest::FedMappingTest {
protected:
    std::shared_ptr<lsdouble::AccessCatalogue> server;
    std::unique_ptr<PACLMgmtImpFed> acl;

    void SetUp() override {
        // The base fixture comes first because ds, which it provides, is needed for the management
        // object created last.
        FedMappingTest::SetUp();
        lsdouble::addNLS();
        lsdouble::AccessCatalogue c;
        // The blank at the end of "Trail " is deliberate: one test offers " Trail" and expects the
        // two to match.
        c.privileges = {{1, "ItemRead", ""}, {5, "ItemWrite", ""}, {6, "Trail ", ""}};
        c.domains = {{1, "SuperDomain", ""}, {2, "DefaultDomain", ""}, {5, "Sales", ""}};
        // Codes 999 and 1000 sit on either side of a limit: for SysGroup only the plain update is
        // expected, for Team also the differences. Sets 10 and 1100 below play the same two parts.
        c.groups = {{999, "SysGroup", "", {1}}, {1000, "Team", "", {1, 6}}};
        c.sets = {{10, "Readers", "", {1}, {2}}, {1100, "Editors", "", {1, 5}, {2}}};
        c.users = {user("ALICE", 10), user("BOB", 10), user("CAROL", 10)};
        lsdouble::DoubleUserGroup g;
        g.name = "G";
        c.userGroups = {g};
        // Each rule gives the patron, its type (0 for a user, 1 for a group) and the privilege set
        // code; the last list holds the domain codes of the ACL.
        c.acls = {{1500, "Docs", "", 1, {{"ALICE", 0, 10}, {"BOB", 0, 10}, {"G", 1, 10}}, {2}}};
        server = lsdouble::addAccessControl(c);
        lsdouble::keywordsFollow(server);
        acl = std::make_unique<PACLMgmtImpFed>(ds.get());
    }
    void TearDown() override {
        // The management object was built on the raw pointer ds.get(), so it goes before the base
        // fixture takes its own state down.
        acl.reset();
        FedMappingTest::TearDown();
    }
    void domainsOn(bool on) {
        // This replaces the whole flag word rather than switching one bit, so any other flag on
        // the handle is cleared as well.
        static_cast<PConnectHandleFed*>(ds->handle("DSFED")->handle())->setSystemFlags(on ? 0x10 : 0);
    }
    std::vector<std::string> sent() {
        // Reading empties the log, so each expectation covers just the calls made since the
        // previous sent().
        std::vector<std::string> out = server->defineLog;
        server->defineLog.clear();
        return out;
    }
};

TEST_F(UpdateTest, GroupsSendTheirPrivilegeDifferencesFromCopies) {
    TQPrivilegeGroupFed system(ds.get());
    system.setName("SysGroup");
    // The server's SysGroup holds privilege 1 and this object holds 5. Neither difference may show
    // up in the log, and the code 999 is found from the name, as the object carries none.
    system.addPrivilege(privilege(5, "ItemWrite"));
    EXPECT_EQ(acl->updatePrivilegeGroup(&system), 999);
    EXPECT_EQ(sent(), (std::vector<std::string>{"KYTDEFINEPRIVGROUP 2 999 SysGroup 0"}));

    // Equal up to the blanks around names: the update alone.
    TQPrivilegeGroupFed team(ds.get());
    team.setName("Team");
    // Order must not matter either: the object lists 6 before 1, the server 1 before 6.
    team.addPrivilege(privilege(6, " Trail"));
    team.addPrivilege(privilege(1, "ItemRead"));
    EXPECT_EQ(acl->updatePrivilegeGroup(&team), 1000);
    EXPECT_EQ(sent(), (std::vector<std::string>{"KYTDEFINEPRIVGROUP 2 1000 Team 0"}));

    // Another letter case is another privilege: removed and added again.
    TQPrivilegeGroupFed changed(ds.get());
    changed.setName("Team");
    // Names decide, not codes: "itemread" carries code 1 like the server's ItemRead, yet 1 is sent
    // for removal and again for adding. In "Team 2 1 6" the 2 counts the codes 1 and 6 that
    // follow.
    changed.addPrivilege(privilege(1, "itemread"));
    changed.addPrivilege(privilege(5, "ItemWrite"));
    acl->updatePrivilegeGroup(&changed);
    EXPECT_EQ(sent(), (std::vector<std::string>{"KYTDEFINEPRIVGROUP 2 1000 Team 0", "KYTDEFINEPRIVGROUP 3 1000 Team 2 1 6",
                                                "KYTDEFINEPRIVGROUP 1 1000 Team 2 1 5"}));
    EXPECT_EQ(server->groups[1].privileges, (std::vector<long>{1, 5}));
    EXPECT_EQ(held(changed.getPrivileges()), (std::vector<std::string>{"1:itemread", "5:ItemWrite"}));
    // The code found by name is not written back to the group, unlike updatePrivilege and
    // updateACL, whose objects do receive it.
    EXPECT_EQ(changed.getID(), -1);

    // An empty group removes whatever the server still holds, here 1 and 5, and no adding call
    // follows because there is nothing to add.
    TQPrivilegeGroupFed emptied(ds.get());
    emptied.setName("Team");
    emptied.setID(1000);
    acl->updatePrivilegeGroup(&emptied);
    EXPECT_EQ(sent(), (std::vector<std::string>{"KYTDEFINEPRIVGROUP 2 1000 Team 0", "KYTDEFINEPRIVGROUP 3 1000 Team 2 1 5"}));

    // The adding call fails: nothing stays, and the object is as it was.
    changed.setID(1000);
    // The number 4 depends on how many statements the update executes; if that changes, the fault
    // hits a different call and the number has to follow.
    tabracli::Faults::failNth("SQLExecDirect", 4, "58004", -901, "exec broke");
    EXPECT_EQ(Raised([&] { acl->updatePrivilegeGroup(&changed); }).id, 394u);
    tabracli::Faults::clear();
    EXPECT_EQ(held(changed.getPrivileges()), (std::vector<std::string>{"1:itemread", "5:ItemWrite"}));
    EXPECT_TRUE(server->groups[1].privileges.empty());

    TQPrivilegeGroupFed unknown(ds.get());
    unknown.setName("Nobody");
    EXPECT_EQ(Raised([&] { acl->updatePrivilegeGroup(&unknown); }).id, 2588u);
    TQPrivilegeFed missing(ds.get());
    missing.setName("Nothing");
    EXPECT_EQ(Raised([&] { acl->updatePrivilege(&missing); }).id, 2586u);
    // Discards what the failed attempts above may have logged, so that the next expectation sees
    // the successful update alone.
    sent();
    TQPrivilegeFed renamed(ds.get());
    renamed.setName("ItemWrite");
    renamed.setDescription("writes");
    acl->updatePrivilege(&renamed);
    EXPECT_EQ(renamed.getID(), 5);
    EXPECT_EQ(sent(), (std::vector<std::string>{"KYTDEFINEPRIVILEGE 2 5 ItemWrite"}));
}

TEST_F(UpdateTest, SetsSendPrivilegeAndDomainDifferences) {
    TQPrivilegeSetFed readers(ds.get(), "Readers", "");
    // Readers holds privilege 1 on the server and 5 here, but with code 10 it gets the plain
    // update only.
    readers.addPrivilege(privilege(5, "ItemWrite"));
    EXPECT_EQ(acl->updatePrivilegeSet(&readers), 10);
    EXPECT_EQ(sent(), (std::vector<std::string>{"KYTDEFINEPRIVSET 2 10 Readers 0"}));

    domainsOn(true);
    TQPrivilegeSetFed editors(ds.get(), "Editors", "");
    // The server's Editors has privileges 1 and 5 and domain 2; this object has privilege 1 and
    // domain 5. So privilege 5 and domain 2 are removed and domain 5 is added.
    editors.addPrivilege(privilege(1, "ItemRead"));
    // The element travels as void*, which drops its type; whoever reads it back has to cast to
    // exactly this class.
    TQAny element(static_cast<void*>(domain(5, "Sales")));
    editors.getAdminDomains()->addElement(element);
    EXPECT_EQ(acl->updatePrivilegeSet(&editors), 1100);
    EXPECT_EQ(sent(), (std::vector<std::string>{"KYTDEFINEPRIVSET 2 1100 Editors 0", "KYTDEFINEPRIVSET 3 1100 Editors 1 5",
                                                "KYTDEFDOMPRIVSET 3 2 1 1100", "KYTDEFDOMPRIVSET 1 5 1 1100"}));
    EXPECT_EQ(server->sets[1].domains, (std::vector<long>{5}));
    EXPECT_EQ(held(editors.getPrivileges()), (std::vector<std::string>{"1:ItemRead"}));

    // The same domains by name: no domain call; one name twice: refused.
    acl->updatePrivilegeSet(&editors);
    EXPECT_EQ(sent(), (std::vector<std::string>{"KYTDEFINEPRIVSET 2 1100 Editors 0"}));
    // The code -1 differs from the 5 of the first entry, so only the equal names can make this a
    // duplicate.
    TQAny twice(static_cast<void*>(domain(-1, "Sales")));
    editors.getAdminDomains()->addElement(twice);
    const Raised duplicate([&] { acl->updatePrivilegeSet(&editors); });
    EXPECT_NE(duplicate.text.find("PAV0306A"), std::string::npos) << duplicate.text;

    TQPrivilegeSetFed unknown(ds.get(), "NoSet", "");
    const Raised missing([&] { acl->updatePrivilegeSet(&unknown); });
    EXPECT_EQ(missing.id, 2587u);
    // The name follows the message without a separator, which is why the searched text runs
    // together.
    EXPECT_NE(missing.text.find("does not existNoSet"), std::string::npos) << missing.text;
}

TEST_F(UpdateTest, ACLsSendRemovedRulesThenDomainsThenAddedRules) {
    TQAccessControlListFed docs(ds.get(), "Docs");
    docs.setACLType(1);
    // User ids are matched regardless of letter case: "bob" equals the server's BOB and causes no
    // rule call.
    docs.attachACLData(new TQACLData(setWithCode(10), "bob", 0));     // unchanged
    // A changed set has no call of its own: the old rule ALICE 10 is removed and ALICE 1100 is
    // added. The rule of G is removed simply because this object lacks it.
    docs.attachACLData(new TQACLData(setWithCode(1100), "Alice", 0)); // another set
    docs.attachACLData(new TQACLData(setWithCode(10), "carol", 0));   // new
    // Domains are still switched off, so the object's empty domain list does not remove the
    // server's domain 2. The closing KYTDEFINEUSERACL call lists the resulting users by id, not in
    // the order they were attached.
    EXPECT_EQ(acl->updateACL(&docs), 1500);
    EXPECT_EQ(docs.getID(), 1500);
    EXPECT_EQ(sent(), (std::vector<std::string>{"KYTDEFINEACL 12 1500 Docs", "KYTSETACL 13 1500 ALICE 0 10",
                                                "KYTSETACL 13 1500 G 1 10", "KYTSETACL 11 1500 ALICE 0 1100",
                                                "KYTSETACL 11 1500 CAROL 0 10",
                                                "KYTDEFINEUSERACL 6 1500 3 ALICE=1100 BOB=10 CAROL=10"}));

    domainsOn(true);
    TQAccessControlListFed moved(ds.get(), "Docs");
    moved.setID(1500);
    moved.setACLType(1);
    moved.attachACLData(new TQACLData(setWithCode(10), "BOB", 0));
    // Without a usable code the domain has to be found by its name; the adding call below shows
    // the code 5.
    TQAny element(static_cast<void*>(domain(-1, "Sales")));
    moved.getAdminDomains()->addElement(element);
    acl->updateACL(&moved);
    const std::vector<std::string> log = sent();
    // ASSERT instead of EXPECT, because the indexing below would run past the end of a shorter
    // log. The first and last calls are only counted.
    ASSERT_EQ(log.size(), 6u);
    // The removal names set 1100, the one stored by the first update, so this part depends on that
    // update having taken effect.
    EXPECT_EQ(log[1], "KYTSETACL 13 1500 ALICE 0 1100");
    EXPECT_EQ(log[2], "KYTSETACL 13 1500 CAROL 0 10");
    EXPECT_EQ(log[3], "KYTDEFINEDOMAINACL 3 2 1 1500");
    EXPECT_EQ(log[4], "KYTDEFINEDOMAINACL 1 5 1 1500");

    TQAccessControlListFed unknown(ds.get(), "NoACL");
    EXPECT_EQ(Raised([&] { acl->updateACL(&unknown); }).id, 3859u);
}

}  // namespace
