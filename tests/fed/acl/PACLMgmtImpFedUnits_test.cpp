// The units of work of federated access control over the library server's
// access-control double: adding an ACL with its domains and rules (the rule
// sets placed into their owners' domains when administration domains are
// off), single rules, adding and deleting definitions, and domain
// assignments; whatever fails leaves nothing on the server.
#include <gtest/gtest.h>

#include <algorithm>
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
#include "tqCollection.h"

namespace {

// Holds the id and text of what the call threw; id 0 means it threw nothing.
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

// The domain counts here as well as the set, because adding an ACL compares the domain of a rule's
// user with the domains of the rule's set.
lsdouble::DoubleUser user(const char* id, long domain, long privilegeSet) {
    lsdouble::DoubleUser u;
    u.id = id;
    u.domain = domain;
    u.privilegeSet = privilegeSet;
    return u;
}

TQPrivilegeSetFed* setWithCode(long code) {
    auto* set = new TQPrivilegeSetFed();
    set->setID(code);
    return set;
}

TQPrivilegeFed* privilege(long code, const char* name) {
    auto* p = new TQPrivilegeFed();
    p->setID(code);
    p->setName(name);
    return p;
}

// Code -1 asks for a lookup by name, while any code from 0 up is taken as it is if the domain has
// a name.
TQAdminDomainDefFed* domain(long code, const char* name) {
    auto* d = new TQAdminDomainDefFed();
    d->setID(code);
    d->setName(name);
    return d;
}

// The collection belongs to the ACL itself, so adding to it changes what addACL sees. The cast
// stores the domain in the TQAny as a plain pointer.
void addDomain(TQAccessControlListFed& acl, TQAdminDomainDefFed* d) {
    TQAny element(static_cast<void*>(d));
    acl.getAdminDomains()->addElement(element);
}

// The same for the domains of a privilege set.
void addDomain(TQPrivilegeSetFed& set, TQAdminDomainDefFed* d) {
    TQAny element(static_cast<void*>(d));
    set.getAdminDomains()->addElement(element);
}

// Readers (10) lies in domain 2 only. Supers (11) lies in domain 1 and holds privilege 900, which
// makes it a super set. ALICE, ROOT and SAM belong to the domains 2, 1 and 5, so each pairing of
// user and set tests another rule of placement.
class UnitsOfWorkTest : public fedtest::FedMappingTest {
protected:
    std::shared_ptr<lsdouble::AccessCatalogue> server;
    std::unique_ptr<PACLMgmtImpFed> acl;

    void SetUp() override {
        FedMappingTest::SetUp();
        lsdouble::addNLS();
        lsdouble::AccessCatalogue c;
        // The privileges 900 and 901 differ in case only; the first makes a set a super set and
        // the second does not.
        c.privileges = {{1, "ItemRead", ""}, {5, "ItemWrite", ""}, {900, "SystemSuperDomainAdmin", ""},
                        {901, "systemsuperdomainadmin", ""}};
        c.domains = {{1, "SuperDomain", ""}, {2, "DefaultDomain", ""}, {5, "Sales", ""}, {1000, "PublicDomain", ""}};
        c.sets = {{10, "Readers", "", {1}, {2}}, {11, "Supers", "", {900, 1}, {1}}};
        c.users = {user("ALICE", 2, 10), user("ROOT", 1, 11), user("SAM", 5, 10)};
        lsdouble::DoubleUserGroup staff;
        staff.name = "STAFF";
        staff.domain = 1;
        c.userGroups = {staff};
        c.groups = {{999, "SysGroup", "", {1}}};
        c.acls = {{1500, "Docs", "", 0, {}, {2}}, {1501, "Notes", "", 0, {}, {2}}};
        server = lsdouble::addAccessControl(c);
        lsdouble::keywordsFollow(server);
        acl = std::make_unique<PACLMgmtImpFed>(ds.get());
    }
    void TearDown() override {
        acl.reset();
        FedMappingTest::TearDown();
    }
    // Replaces all system flags of the connection, not just the one bit. The tests start with
    // domains off and switch them on halfway.
    void domainsOn(bool on) {
        static_cast<PConnectHandleFed*>(ds->handle("DSFED")->handle())->setSystemFlags(on ? 0x10 : 0);
    }
    // Empties the log as it returns it. Called alone, it just drops the lines of the steps before.
    std::vector<std::string> sent() {
        std::vector<std::string> out = server->defineLog;
        server->defineLog.clear();
        return out;
    }
    // Points into the server's own list, so the result is to be used before a call changes that
    // list. Null means the server has no ACL of that name.
    const lsdouble::DoubleACL* serverACL(const std::string& name) {
        for (auto& a : server->acls)
            if (a.name == name) return &a;
        return nullptr;
    }
};

// Only one rule needs a placement: SAM is in domain 5 and set 10 is not, so the first call puts 10
// into 5. ALICE and set 10 share domain 2, and ROOT, STAFF and set 11 share domain 1. The ACL is
// defined next, then put into its three domains, and the rules come last, in the order they were
// attached.
TEST_F(UnitsOfWorkTest, AnACLWithoutDomainsGoesInto1And2And1000WithItsRulesAndItsRuleSetsPlaced) {
    TQAccessControlListFed plans(ds.get(), "Plans");
    plans.attachACLData(new TQACLData(setWithCode(10), "alice", 0));
    plans.attachACLData(new TQACLData(setWithCode(11), "root", 0));   // a super set in domain 1
    plans.attachACLData(new TQACLData(setWithCode(11), "staff", 1));  // a group of domain 1 likewise
    plans.attachACLData(new TQACLData(setWithCode(10), "sam", 0));    // Readers not yet in Sales
    addDomain(plans, domain(5, "Sales"));                              // ignored with domains off
    const long code = acl->addACL(&plans);
    // addACL stores the new code in the object, which addPrivilegeSet and addPrivilegeGroup do not
    // do.
    EXPECT_EQ(plans.getID(), code);
    const std::string c = std::to_string(code);
    const std::vector<std::string> log = sent();
    std::vector<std::string> expected = {"KYTDEFDOMPRIVSET 1 5 1 10", "KYTDEFINEACL 1 0 Plans",
                                         "KYTDEFINEDOMAINACL 1 1 1 " + c, "KYTDEFINEDOMAINACL 1 2 1 " + c,
                                         "KYTDEFINEDOMAINACL 1 1000 1 " + c, "KYTSETACL 1 " + c + " ALICE 0 10",
                                         "KYTSETACL 1 " + c + " ROOT 0 11", "KYTSETACL 1 " + c + " STAFF 1 11",
                                         "KYTSETACL 1 " + c + " SAM 0 10"};
    EXPECT_EQ(log, expected);
    ASSERT_NE(serverACL("Plans"), nullptr);
    EXPECT_EQ(serverACL("Plans")->domains, (std::vector<long>{1, 2, 1000}));
    EXPECT_EQ(server->sets[0].domains, (std::vector<long>{2, 5}));

    // A super set for a user outside domain 1: 2673, and nothing stays.
    TQAccessControlListFed bad(ds.get(), "Bad");
    bad.attachACLData(new TQACLData(setWithCode(10), "alice", 0));
    // SAM belongs to domain 5 and set 11 is a super set. It is not placed into 5 as Readers was;
    // the whole ACL is refused, with the valid rule for alice.
    bad.attachACLData(new TQACLData(setWithCode(11), "sam", 0));
    EXPECT_EQ(Raised([&] { acl->addACL(&bad); }).id, 2673u);
    EXPECT_EQ(serverACL("Bad"), nullptr);

    // A failing rule undoes the whole ACL.
    TQAccessControlListFed failing(ds.get(), "Failing");
    failing.attachACLData(new TQACLData(setWithCode(10), "alice", 0));
    // The rules are sent after the ACL and its domains, so the server already holds both when this
    // one fails. That the ACL is gone afterwards shows that those steps were undone as well.
    server->scripted["KYTSETACL"] = {7015, 0, 0};
    const Raised rule([&] { acl->addACL(&failing); });
    EXPECT_EQ(rule.id, 2560u);
    EXPECT_NE(rule.text.find("user id = ALICE, user kind = 0, priv set code = 10"), std::string::npos) << rule.text;
    EXPECT_EQ(serverACL("Failing"), nullptr);
}

// For an ACL of type 1 the rule goes out as action 11, which is 1 plus 10. After the single rules,
// all of them are stored once more in one call with action 6.
TEST_F(UnitsOfWorkTest, UserACLsAndACLsWithDomainsOn) {
    TQAccessControlListFed user(ds.get(), "Mine");
    user.setACLType(1);
    user.attachACLData(new TQACLData(setWithCode(10), "alice", 0));
    const long code = acl->addACL(&user);
    const std::vector<std::string> log = sent();
    const std::string c = std::to_string(code);
    EXPECT_EQ(log[log.size() - 2], "KYTSETACL 11 " + c + " ALICE 0 10");
    EXPECT_EQ(log.back(), "KYTDEFINEUSERACL 6 " + c + " 1 ALICE=10");

    // With domains on there is no default placement: an ACL that names no domain is refused with
    // 303, where the same ACL would have gone into 1, 2 and 1000 before.
    domainsOn(true);
    TQAccessControlListFed bare(ds.get(), "Bare");
    EXPECT_EQ(Raised([&] { acl->addACL(&bare); }).id, 303u);
    EXPECT_EQ(serverACL("Bare"), nullptr);

    TQAccessControlListFed placed(ds.get(), "Placed");
    // The first domain is taken by its code 5 and the second is looked up by name and gives 2, so
    // the ACL ends in 5 and 2, in the order they were added.
    addDomain(placed, domain(5, ""));
    addDomain(placed, domain(-1, "DefaultDomain"));
    addDomain(placed, domain(0, ""));   // nothing to name it by: skipped
    const long placedCode = acl->addACL(&placed);
    sent();
    EXPECT_EQ(serverACL("Placed")->domains, (std::vector<long>{5, 2}));
    EXPECT_EQ(serverACL("Placed")->code, placedCode);
}

// setACL takes a rule object and sends its name in upper case. setACLRule takes the single values
// and sends the name unchanged, so the caller must bring it into the stored form.
TEST_F(UnitsOfWorkTest, SingleRulesAndRuleComparisons) {
    TQACLData rule(setWithCode(10), "alice", 0);
    acl->setACL(1500, &rule, 1);
    // Ends the unit of work that setACL ran in before the next rule is set.
    catalogue()->commit();
    acl->setACLRule(1501, "bob", 1, 10, 1);   // the name as given
    EXPECT_EQ(sent(), (std::vector<std::string>{"KYTSETACL 1 1500 ALICE 0 10", "KYTSETACL 1 1501 bob 1 10"}));
    // A patron name of 33 characters is refused with 591, and the rule is not sent.
    EXPECT_EQ(Raised([&] { acl->setACLRule(1501, std::string(33, 'B').c_str(), 1, 10, 1); }).id, 591u);
    server->scripted["KYTSETACL"] = {7052, 0, 0};
    // A rule that cannot be deleted gives 2561, where a failed add gave 2560.
    EXPECT_EQ(Raised([&] { acl->setACLRule(1501, "bob", 1, 10, 3); }).id, 2561u);
    server->scripted.clear();

    // The rules are found by exact name: "BOB" is found and "bob" is not, so names must be in
    // upper case before the search if the rules are.
    TQAccessControlListFed rules(ds.get(), "R");
    rules.attachACLData(new TQACLData(setWithCode(10), "ALICE", 0));
    rules.attachACLData(new TQACLData(setWithCode(11), "BOB", 0));
    EXPECT_EQ(PACLMgmtImpFed::findACLData(rules.getACLData(), "BOB")->getPatronType(), 0);
    EXPECT_EQ(PACLMgmtImpFed::findACLData(rules.getACLData(), "bob"), nullptr);
    // The comparison leaves the name out: ALICE and CAROL count as the same with set 10 and type
    // 0. With type 1 the rule is another one, although name and set are equal.
    TQACLData other(setWithCode(10), "CAROL", 0), group(setWithCode(10), "CAROL", 1);
    EXPECT_EQ(PACLMgmtImpFed::isSameACLData(PACLMgmtImpFed::findACLData(rules.getACLData(), "ALICE"), &other), 1);
    EXPECT_EQ(PACLMgmtImpFed::isSameACLData(&other, &group), 0);
}

// With domains off the placement depends on the privileges. An ordinary set goes into the domains
// 1, 2 and 1000, a set with the super privilege only into domain 1.
TEST_F(UnitsOfWorkTest, PrivilegeSetsArePlacedIntoDomainsAndDeletedWhole) {
    TQPrivilegeSetFed plain(ds.get(), "Plain", "");
    plain.addPrivilege(privilege(901, "systemsuperdomainadmin"));   // another name than the super one
    const long plainCode = acl->addPrivilegeSet(&plain);
    EXPECT_EQ(plain.getID(), -1);   // the code is answered, not stored
    TQPrivilegeSetFed super(ds.get(), "Super2", "");
    super.addPrivilege(privilege(900, "SystemSuperDomainAdmin"));
    const long superCode = acl->addPrivilegeSet(&super);
    const std::string p = std::to_string(plainCode), s = std::to_string(superCode);
    EXPECT_EQ(sent(), (std::vector<std::string>{"KYTDEFINEPRIVSET 1 0 Plain 1 901", "KYTDEFDOMPRIVSET 1 1 1 " + p,
                                                "KYTDEFDOMPRIVSET 1 2 1 " + p, "KYTDEFDOMPRIVSET 1 1000 1 " + p,
                                                "KYTDEFINEPRIVSET 1 0 Super2 1 900", "KYTDEFDOMPRIVSET 1 1 1 " + s}));

    // From here on the set must name its domains itself. No domain gives 303 and an unknown name
    // 2655, and in both cases no set may be left on the server.
    domainsOn(true);
    TQPrivilegeSetFed bare(ds.get(), "Bare", "");
    EXPECT_EQ(Raised([&] { acl->addPrivilegeSet(&bare); }).id, 303u);
    TQPrivilegeSetFed unknownDomain(ds.get(), "Lost", "");
    addDomain(unknownDomain, domain(-1, "Nowhere"));
    EXPECT_EQ(Raised([&] { acl->addPrivilegeSet(&unknownDomain); }).id, 2655u);
    for (const char* gone : {"Bare", "Lost"})
        EXPECT_TRUE(std::none_of(server->sets.begin(), server->sets.end(), [&](auto& set) { return set.name == gone; }));
    TQPrivilegeSetFed placed(ds.get(), "Placed", "");
    addDomain(placed, domain(0, ""));
    addDomain(placed, domain(-1, "Sales"));
    // Code 0 is used as it is because the domain has a name. A lookup would have failed, as no
    // domain is called Zero, so the result is 5 and 0.
    addDomain(placed, domain(0, "Zero"));
    const long placedCode = acl->addPrivilegeSet(&placed);
    sent();
    // The double puts a new set at the end of its list, so the last one is the set just added.
    EXPECT_EQ(server->sets.back().code, placedCode);
    EXPECT_EQ(server->sets.back().domains, (std::vector<long>{5, 0}));

    // Deleting sends no privileges and deletes the whole set; the object
    // keeps its privileges.
    plain.setID(plainCode);
    // definePrivilegeSet with action 3 would send the members. This call sends 0 of them although
    // the object holds one before and after it.
    acl->delPrivilegeSet(&plain);
    EXPECT_EQ(sent(), (std::vector<std::string>{"KYTDEFINEPRIVSET 3 " + p + " Plain 0"}));
    EXPECT_EQ(plain.getPrivileges()->cardinality(), 1u);
    EXPECT_TRUE(std::none_of(server->sets.begin(), server->sets.end(), [](auto& set) { return set.name == "Plain"; }));
}

TEST_F(UnitsOfWorkTest, GroupsPrivilegesAndDomainAssignments) {
    TQPrivilegeGroupFed system(ds.get());
    system.setName("SysGroup");
    system.setID(999);
    system.addPrivilege(privilege(1, "ItemRead"));
    // Code 999 belongs to a system group, so the delete is refused with 2580, and the object must
    // come out of the failed call with its privilege still in it.
    EXPECT_EQ(Raised([&] { acl->delPrivilegeGroup(&system); }).id, 2580u);
    EXPECT_EQ(system.getPrivileges()->cardinality(), 1u);   // unchanged on failure too

    TQPrivilegeGroupFed team(ds.get());
    team.setName("Team");
    const long teamCode = acl->addPrivilegeGroup(&team);
    EXPECT_EQ(team.getID(), -1);
    // The add only returns the code, so it is set by hand to delete the group by it.
    team.setID(teamCode);
    acl->delPrivilegeGroup(&team);
    TQPrivilegeFed archive(ds.get());
    archive.setName("Archive");
    archive.setID(acl->addPrivilege(&archive));
    acl->delPrivilege(&archive);
    // This ACL has only a name; its code 1501 is looked up for the delete.
    TQAccessControlListFed notes(ds.get(), "Notes");
    acl->delACL(&notes);
    // Back to the four privileges and one group of the fixture: what was added above is gone and
    // nothing else was touched.
    EXPECT_EQ(server->privileges.size(), 4u);
    EXPECT_EQ(server->groups.size(), 1u);
    EXPECT_EQ(serverACL("Notes"), nullptr);
    sent();

    // The last argument says how many of these names count, so the same array serves for a good
    // call with 1, an empty one with 0 and a failing one with 2.
    const char* names[] = {"Docs", "Plans", "Notes"};
    EXPECT_EQ(Raised([&] { acl->addDomainACL("Nowhere", names, 3); }).id, 2655u);
    // Docs exists, but one unknown name stops the call before anything is sent, so Docs is not
    // assigned either.
    EXPECT_EQ(Raised([&] { acl->addDomainACL("Sales", names, 2); }).id, 2589u);   // no ACL "Plans"
    EXPECT_TRUE(sent().empty());
    acl->addDomainACL("Sales", names, 1);
    acl->addDomainACL("Sales", names, 0);
    const char* sets[] = {"Readers"};
    // Adding sends action 1 and removing sends action 3, for privilege sets and ACLs alike; names
    // are turned into codes first, so Readers goes as 10.
    acl->addDomainPrivilegeSet("Sales", sets, 1);
    acl->removeDomainPrivilegeSet("DefaultDomain", sets, 1);
    acl->removeDomainACL("DefaultDomain", names, 1);
    EXPECT_EQ(sent(), (std::vector<std::string>{"KYTDEFINEDOMAINACL 1 5 1 1500", "KYTDEFINEDOMAINACL 1 5 0",
                                                "KYTDEFDOMPRIVSET 1 5 1 10", "KYTDEFDOMPRIVSET 3 2 1 10",
                                                "KYTDEFINEDOMAINACL 3 2 1 1500"}));
    // Docs and Readers both began in domain 2, were added to 5 and then removed from 2, which
    // leaves only 5.
    EXPECT_EQ(serverACL("Docs")->domains, (std::vector<long>{5}));
    EXPECT_EQ(server->sets[0].domains, (std::vector<long>{5}));
}

}  // namespace
