// The federated access-control facade over the library server's
// access-control double: changes reserved to administrators, ACLs added
// and updated with exactly their differences, system-defined definitions
// refused before any call, the cached listings handed out as copies, and
// the rule, set and compiled authorization checks.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "../core/FedAccess.h"
#include "AccessControlDouble.h"
#include "FedMappingCatalog.h"
#include "NLSDouble.h"
#include "PConnectHandleFed.h"
#include "PVector.h"
#include "TQACLData.h"
#include "TQACLMgmtFed.h"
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

// Holds the outcome of one call; id 0 means that no TQException was raised. The forwarding
// reference accepts a lambda written in place as well as the const std::function objects of the
// tables below.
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

// The set has no name, since rules are sent with the set's code only.
TQPrivilegeSetFed* setWithCode(long code) {
    auto* set = new TQPrivilegeSetFed();
    set->setID(code);
    return set;
}

// Domains are compared by name.
void addDomain(TQAccessControlListFed& acl, long code) {
    auto* d = new TQAdminDomainDefFed();
    d->setID(code);
    // Any code other than 1 and 2 is named "Sales", so 5 is the only further code that fits the
    // catalogue below.
    d->setName(code == 1 ? "SuperDomain" : code == 2 ? "DefaultDomain" : "Sales");
    TQAny element(static_cast<void*>(d));
    acl.getAdminDomains()->addElement(element);
}

// Takes over the list and every object in it, and frees them all. Use it only on listings handed
// out to the caller: a collection still owned by someone else would be freed twice. T must be the
// real type of the elements, as the cast is unchecked; a null list gives no names.
template <class T>
std::vector<std::string> namesOf(tqCollection* list) {
    std::vector<std::string> out;
    if (list == nullptr) return out;
    std::unique_ptr<tqCollection> owned(list);
    std::unique_ptr<tqIterator> it(owned->createIterator());
    while (it->more() != 0) {
        // The name is copied into a std::string before the object is freed at the end of the
        // round.
        std::unique_ptr<T> object(static_cast<T*>(it->next()->value()));
        out.emplace_back(static_cast<const char*>(object->getName()));
    }
    return out;
}

class FacadeTest : public fedtest::FedMappingTest {
protected:
    std::shared_ptr<lsdouble::AccessCatalogue> server;
    std::unique_ptr<TQACLMgmtFed> facade;

    void SetUp() override {
        FedMappingTest::SetUp();
        lsdouble::addNLS();
        lsdouble::AccessCatalogue c;
        c.privileges = {{1, "ItemRead", ""}, {5, "ItemWrite", ""}, {110, "ItemAny", ""}, {999, "SysPriv", ""}};
        c.domains = {{1, "SuperDomain", ""}, {2, "DefaultDomain", ""}, {5, "Sales", ""}};
        c.sets = {{10, "Readers", "", {1}, {1, 2, 5}}, {11, "Writers", "", {1, 5}, {1, 2, 5}},
                  {12, "Any", "", {110}, {1, 2, 5}}, {999, "SysSet", "", {1}, {2}}, {1100, "Editors", "", {1, 5}, {2}}};
        c.groups = {{999, "SysGroup", "", {1}}, {1000, "Team", "", {1}}};
        // FEDADM starts with set 11, which lacks privilege 800, so tests run without administrator
        // rights until administrator() is called.
        c.users = {user("ALICE", 10), user("BOB", 11), user("CAROL", 10), user("FEDADM", 11)};
        lsdouble::DoubleUserGroup g;
        g.name = "G";
        // BOB and FEDADM have no rule of their own in ACL R; G's rule with set 12 is their only
        // way in.
        g.members = {"BOB", "FEDADM"};
        c.userGroups = {g};
        c.acls = {{1500, "A", "", 0, {{"FEDADM", 0, 10}}, {2}}, {1600, "R", "", 0, {{"ALICE", 0, 10}, {"G", 1, 12}}, {2}}};
        server = lsdouble::addAccessControl(c);
        lsdouble::keywordsFollow(server);
        facade = std::make_unique<TQACLMgmtFed>(ds.get());
    }
    void TearDown() override {
        // The facade works on the raw pointer ds.get(), so it is released before the base fixture
        // ends.
        facade.reset();
        FedMappingTest::TearDown();
    }
    PConnectHandleFed* handle() { return static_cast<PConnectHandleFed*>(ds->handle("DSFED")->handle()); }
    // The server's privilege set decides: FEDADM's becomes Writers' with 800.
    void administrator() {
        // The catalogue is changed behind the facade's back, without a logged call. It also gains
        // a fifth privilege, P800, which then appears in privilege listings.
        server->privileges.push_back({800, "P800", ""});
        server->sets.push_back({13, "Admins", "", {1, 5, 800}, {1, 2, 5}});
        for (auto& u : server->users)
            if (u.id == "FEDADM") u.privilegeSet = 13;
    }
    void domainsOn() { handle()->setSystemFlags(0x10); }
    void setCaching(long value) {
        // Option 71 is the switch the facade reads for its cache; the tests use 1 for on and 0 for
        // off.
        TQAny option(value);
        ds->setOption(71, option);
    }
    std::vector<std::string> sent() {
        std::vector<std::string> out = server->defineLog;
        server->defineLog.clear();
        return out;
    }
    const lsdouble::DoubleACL* serverACL(const std::string& name) {
        // The pointer leads into the server's own vector, so use it at once: adding or removing an
        // ACL can invalidate it. Null means that no ACL has exactly this name.
        for (auto& a : server->acls)
            if (a.name == name) return &a;
        return nullptr;
    }
};

TEST_F(FacadeTest, NonAdministratorsChangeNothing) {
    TQPrivilegeFed privilege(ds.get());
    privilege.setName("New");
    TQPrivilegeSetFed set(ds.get(), "Readers", "");
    // The objects carry codes and names that exist on the server, so a refusal cannot be blamed on
    // a missing definition.
    set.setID(10);
    TQPrivilegeGroupFed group(ds.get());
    group.setName("Team");
    group.setID(1000);
    TQAccessControlListFed acl(ds.get(), "A");
    acl.setID(1500);
    const char* names[] = {"A"};
    // The lambdas capture by reference, so the objects and names above have to outlive this table.
    const std::vector<std::function<void()>> changes = {
        [&] { facade->add(&privilege); },       [&] { facade->add(&set); },
        [&] { facade->add(&group); },           [&] { facade->add(&acl); },
        [&] { facade->del(&privilege); },       [&] { facade->del(&set); },
        [&] { facade->del(&group); },           [&] { facade->del(&acl); },
        [&] { facade->update(&set); },          [&] { facade->update(&group); },
        [&] { facade->update(&acl); },          [&] { facade->removeAccessControlList("A"); },
        [&] { facade->removePrivilegeSet("Readers"); },
        [&] { facade->addDomainACL("Sales", names, 1); },
        [&] { facade->addDomainPrivilegeSet("Sales", names, 1); },
        [&] { facade->removeDomainACL("Sales", names, 1); },
        [&] { facade->removeDomainPrivilegeSet("Sales", names, 1); },
        [&] { facade->addACLRule(1500, "BOB", 0, 10); },
        [&] { facade->updateACLRule(1500, "FEDADM", 0, 11); },
        [&] { facade->deleteACLRule(1500, "FEDADM"); }};
    for (size_t i = 0; i < changes.size(); ++i) EXPECT_EQ(Raised(changes[i]).id, 2402u) << i;
    EXPECT_TRUE(sent().empty());
    // The rule calls in the table aim at this ACL, whose single rule for FEDADM has to survive
    // them.
    EXPECT_EQ(serverACL("A")->rules.size(), 1u);
}

TEST_F(FacadeTest, AnAdministratorAddsAndUpdatesAUserACLWithItsDomains) {
    administrator();
    domainsOn();
    TQAccessControlListFed acl(ds.get(), "U");
    acl.setACLType(1);
    acl.attachACLData(new TQACLData(setWithCode(10), "bob", 0));
    acl.attachACLData(new TQACLData(setWithCode(10), "Alice", 0));
    acl.attachACLData(new TQACLData(setWithCode(10), "G", 1));
    addDomain(acl, 2);
    addDomain(acl, 5);
    facade->add(&acl);
    // The server assigns the code and add stores it in the object, so the expected texts are built
    // from it. The first call still shows 0, because no code existed then.
    const std::string c = std::to_string(acl.getID());
    // For a new ACL the domains go before the rules. Rules keep the order of attachment with user
    // ids in upper case, while the closing call lists them sorted.
    EXPECT_EQ(sent(), (std::vector<std::string>{
                          "KYTDEFINEACL 11 0 U", "KYTDEFINEDOMAINACL 1 2 1 " + c, "KYTDEFINEDOMAINACL 1 5 1 " + c,
                          "KYTSETACL 11 " + c + " BOB 0 10", "KYTSETACL 11 " + c + " ALICE 0 10",
                          "KYTSETACL 11 " + c + " G 1 10", "KYTDEFINEUSERACL 6 " + c + " 3 ALICE=10 BOB=10 G=10"}));

    TQAccessControlListFed changed(ds.get(), "U");
    changed.setID(acl.getID());
    changed.setACLType(1);
    // Against the stored rules ALICE, BOB and G, all with set 10: BOB is unchanged, ALICE moves to
    // set 11 and so is removed and added, CAROL is new, and G is dropped because it is not
    // attached here.
    changed.attachACLData(new TQACLData(setWithCode(10), "BOB", 0));
    changed.attachACLData(new TQACLData(setWithCode(11), "alice", 0));
    changed.attachACLData(new TQACLData(setWithCode(10), "carol", 0));
    // Domain 5 is on both sides and causes no call; 2 is removed and 1 is added.
    addDomain(changed, 5);
    addDomain(changed, 1);
    facade->update(&changed);
    EXPECT_EQ(sent(), (std::vector<std::string>{
                          "KYTDEFINEACL 12 " + c + " U", "KYTSETACL 13 " + c + " ALICE 0 10",
                          "KYTSETACL 13 " + c + " G 1 10", "KYTDEFINEDOMAINACL 3 2 1 " + c,
                          "KYTDEFINEDOMAINACL 1 1 1 " + c, "KYTSETACL 11 " + c + " ALICE 0 11",
                          "KYTSETACL 11 " + c + " CAROL 0 10", "KYTDEFINEUSERACL 6 " + c + " 3 ALICE=11 BOB=10 CAROL=10"}));

    // The third call fails: nothing of the ACL stays.
    TQAccessControlListFed failing(ds.get(), "F");
    addDomain(failing, 2);
    addDomain(failing, 5);
    tabracli::Faults::failNth("SQLExecDirect", 3, "58004", -901, "exec broke");
    EXPECT_EQ(Raised([&] { facade->add(&failing); }).id, 394u);
    // The fault is cleared before the checks go on, so it cannot reach a later statement.
    tabracli::Faults::clear();
    EXPECT_EQ(serverACL("F"), nullptr);
}

TEST_F(FacadeTest, SystemDefinedDefinitionsAreRefusedBeforeAnyCall) {
    // With administrator rights the refusals below cannot be the 2402 given to everyone else; they
    // must come from the definitions being system-defined.
    administrator();
    TQPrivilegeFed privilege(ds.get());
    privilege.setName("SysPriv");
    privilege.setID(999);
    TQPrivilegeSetFed set(ds.get(), "SysSet", "");
    set.setID(999);
    TQPrivilegeGroupFed group(ds.get());
    group.setName("SysGroup");
    group.setID(999);
    // Each row pairs a deletion with its own error id and the name its text must end the message
    // with.
    for (auto [call, id, name] : std::vector<std::tuple<std::function<void()>, unsigned long, std::string>>{
             {[&] { facade->del(&privilege); }, 2576, "SysPriv"},
             {[&] { facade->del(&set); }, 2578, "SysSet"},
             {[&] { facade->del(&group); }, 2580, "SysGroup"}}) {
        const Raised refused(call);
        EXPECT_EQ(refused.id, id);
        EXPECT_NE(refused.text.find("deleted" + name), std::string::npos) << refused.text;   // the name follows directly
    }
    EXPECT_TRUE(sent().empty());

    // Code 999: name and description only, whatever the object holds.
    set.setDescription("new text");
    auto* extra = new TQPrivilegeFed();
    extra->setID(5);
    extra->setName("ItemWrite");
    set.addPrivilege(extra);
    facade->update(&set);
    EXPECT_EQ(sent(), (std::vector<std::string>{"KYTDEFINEPRIVSET 2 999 SysSet 0"}));
    // This set has neither a code nor a name known to the server.
    TQPrivilegeSetFed unknown(ds.get(), "Nameless", "");
    EXPECT_EQ(Raised([&] { facade->update(&unknown); }).id, 2583u);

    TQPrivilegeGroupFed team(ds.get());
    team.setName("Team");
    // Code 1000 is just above the refused 999, so the differences are sent: 1 is removed before 5
    // is added.
    team.setID(1000);
    auto* write = new TQPrivilegeFed();
    write->setID(5);
    write->setName("ItemWrite");
    team.addPrivilege(write);
    facade->update(&team);
    EXPECT_EQ(sent(), (std::vector<std::string>{"KYTDEFINEPRIVGROUP 2 1000 Team 0", "KYTDEFINEPRIVGROUP 3 1000 Team 1 1",
                                                "KYTDEFINEPRIVGROUP 1 1000 Team 1 5"}));
}

TEST_F(FacadeTest, CachedListingsAreCopiesKeptInStepWithTheFacadesChanges) {
    administrator();
    EXPECT_EQ(facade->isCacheEnabled(), 1);
    // The facade's own setter is refused, which is why the tests switch caching through the
    // datastore option.
    EXPECT_EQ(Raised([&] { facade->setCacheEnabled(0); }).id, 482u);
    // The server now holds the administrator's privilege as well.
    const std::vector<std::string> all = {"ItemRead", "ItemWrite", "ItemAny", "SysPriv", "P800"};
    EXPECT_EQ(namesOf<TQPrivilegeFed>(facade->listPrivileges()), all);
    server->scripted["KYTLISTPRIVILEGE"] = {7015, 0, 0};   // from now on the server would fail
    // The first listing was freed completely by namesOf. An equal second answer from a failing
    // server shows both that the cache was used and that its objects were not the ones freed.
    EXPECT_EQ(namesOf<TQPrivilegeFed>(facade->listPrivileges()), all);
    server->scripted.clear();

    TQPrivilegeFed added(ds.get());
    added.setName("Archive");
    facade->add(&added);
    // Add writes the server's code into the object, and the deletion below relies on it. New codes
    // lie above the system-defined 999.
    EXPECT_GE(added.getID(), 1000);
    ASSERT_NE(facade->getPrivilege("Archive"), nullptr);
    // Lookup by name respects letter case.
    EXPECT_EQ(facade->getPrivilege("archive"), nullptr);
    facade->del(&added);
    EXPECT_EQ(facade->getPrivilege("Archive"), nullptr);

    facade->clearCache();
    server->scripted["KYTLISTPRIVILEGE"] = {7015, 0, 0};
    // Here the exception is the proof: with the cache emptied, the scripted failure comes through.
    EXPECT_NE(Raised([&] { facade->listPrivileges(); }).id, 0u);   // asked the server again
    server->scripted.clear();

    setCaching(0);
    long count = 0;
    // The array belongs to the caller and needs delete[]; its length comes back only through
    // count.
    delete[] facade->listPrivilegeNames(count);
    EXPECT_EQ(count, 5);
    // With caching off, a privilege put straight into the catalogue is visible without clearing
    // anything.
    server->privileges.push_back({1300, "$KYTInternal", ""});
    // Selector 2 picks out just the name starting with $KYT, leaving out the other five.
    TQString* names = facade->listPrivilegeNames(count, 2);
    ASSERT_EQ(count, 1);
    EXPECT_STREQ(names[0], "$KYTInternal");
    delete[] names;
    // An unknown selector is no error: the result is null and count is reset from 1 to 0.
    EXPECT_EQ(facade->listPrivilegeNames(count, 7), nullptr);
    EXPECT_EQ(count, 0);
}

TEST_F(FacadeTest, RuleAndSetChecks) {
    // ALICE by her user rule; BOB through the rule of his group G, whose set
    // holds privilege 110; CAROL has no rule.
    EXPECT_EQ(facade->isAuthorized(1, "R", "ALICE", 1), 1);
    EXPECT_EQ(facade->isAuthorized(5, "R", "ALICE", 1), 0);
    // G's set 12 lists 110 but not 5, and the answer is still yes.
    EXPECT_EQ(facade->isAuthorized(5, "R", "BOB", 1), 1);
    EXPECT_EQ(facade->isAuthorized(1, "R", "CAROL", 1), 0);
    EXPECT_EQ(facade->isAuthorized(110, "R", "G", 2), 1);
    // A group without a rule, even one the server does not know, gets 0 and not an exception.
    EXPECT_EQ(facade->isAuthorized(1, "R", "H", 2), 0);
    EXPECT_EQ(Raised([&] { facade->isAuthorized(1, "R", "ALICE", 3); }).id, 527u);
    // Both the ACL name and the type 3 are wrong. The result is 531, not 527, so the ACL is looked
    // up before the type is judged.
    EXPECT_EQ(Raised([&] { facade->isAuthorized(1, "Missing", "ALICE", 3); }).id, 531u);
    EXPECT_EQ(Raised([&] { facade->isAuthorized(1, "", "ALICE", 1); }).id, 303u);

    // The retrieved set belongs to the caller.
    std::unique_ptr<tqPrivilegeSet> writers(facade->retrievePrivilegeSet("Writers"));
    EXPECT_EQ(facade->isAuthorized(5, writers.get()), 1);
    EXPECT_EQ(facade->isAuthorized(110, writers.get()), 0);
    // A null set grants nothing and raises nothing.
    EXPECT_EQ(facade->isAuthorized(5, nullptr), 0);
}

TEST_F(FacadeTest, CompiledChecksInBothSettingsSeeRulesChangedThroughTheFacade) {
    administrator();
    // Writable arrays are used because the call takes char**. The blanks in " A " must be ignored
    // for the first answer to be 1.
    char a[] = " A ", b[] = "B", itemRead[] = "ItemRead", nothing[] = "Nothing";
    char* names[] = {a, b};
    for (long caching : {1L, 0L}) {
        setCaching(caching);
        // One answer per name, in the order of the names, in an array the caller frees with
        // delete[]. ACL B does not exist and simply yields 0, as does an unknown privilege.
        std::unique_ptr<int[]> answer(facade->isAuthorized(names, 2, itemRead));
        EXPECT_EQ(answer[0], 1) << caching;
        EXPECT_EQ(answer[1], 0) << caching;
        std::unique_ptr<int[]> none(facade->isAuthorized(names, 2, nothing));
        EXPECT_EQ(none[0], 0);
    }
    setCaching(1);
    // Asks once while the rule still exists, so the cache is filled. If deleteACLRule left the
    // cache alone, the next answer would still be 1.
    delete[] facade->isAuthorized(names, 2, itemRead);
    facade->deleteACLRule(1500, "FEDADM");
    std::unique_ptr<int[]> after(facade->isAuthorized(names, 2, itemRead));
    EXPECT_EQ(after[0], 0);
    // The rule is already gone, so a second deletion must fail and name both the ACL code and the
    // user.
    EXPECT_EQ(Raised([&] { facade->deleteACLRule(1500, "FEDADM"); }).text.find(": acl code = 1500: user id = FEDADM") !=
                  std::string::npos,
              true);
}

}  // namespace

namespace {

// A switch the facade cannot read stops a change before it reaches the
// server: 313 never reports a change that took effect.
TEST_F(FacadeTest, AnUnreadableCacheSwitchChangesNothingOnTheServer) {
    administrator();
    // Writes the value 2 directly into the option store instead of going through setOption as
    // setCaching does.
    TQDatastoreFedAccess::storeOption(*ds, 71, TQAny(2L));
    // Counted after administrator(), which has itself added P800.
    const size_t privileges = server->privileges.size();
    TQPrivilegeFed added(ds.get());
    added.setName("Archive");
    EXPECT_EQ(Raised([&] { facade->add(&added); }).id, 313u);
    EXPECT_EQ(Raised([&] { facade->listPrivileges(); }).id, 313u);
    EXPECT_EQ(server->privileges.size(), privileges);
    EXPECT_TRUE(sent().empty());
    setCaching(1);
    // The same object is added again, so the refused attempt must have left it usable; id 0 means
    // success.
    const Raised later([&] { facade->add(&added); });
    EXPECT_EQ(later.id, 0u) << later.text;
    EXPECT_EQ(server->privileges.size(), privileges + 1);
}

}  // namespace

namespace {

// A disconnect frees the catalogue connection and the connect handle: a
// held facade refuses with 310 until the next connect, whose session it
// then uses.
TEST_F(FacadeTest, AfterDisconnectItRefusesAndAfterANewConnectItServesAgain) {
    // Without the cache every listing has to reach the server, so it depends on the session.
    setCaching(0);
    const std::vector<std::string> all = {"ItemRead", "ItemWrite", "ItemAny", "SysPriv"};
    EXPECT_EQ(namesOf<TQPrivilegeFed>(facade->listPrivileges()), all);
    ds->disconnect();
    long count = 0;
    const std::vector<std::function<void()>> calls = {
        [&] { delete facade->listPrivileges(); },
        [&] { delete[] facade->listAccessControlListNames(count); },
        [&] { delete facade->listPrivilegeSets(); },
        [&] { facade->addACLRule(1500, "BOB", 0, 10); },
        [&] { facade->deleteACLRule(1500, "FEDADM"); },
    };
    for (size_t i = 0; i < calls.size(); ++i) EXPECT_EQ(Raised(calls[i]).id, 310u) << i;

    ds->connect(fedtest::DATA_SOURCE, fedtest::USER, fedtest::PASSWORD, "");
    // The facade was not rebuilt; it finds the new session through the same datastore.
    EXPECT_EQ(namesOf<TQPrivilegeFed>(facade->listPrivileges()), all);
    // Called only now because it adds P800, which would make the listing above differ from the
    // expected names.
    administrator();
    facade->addACLRule(1500, "BOB", 0, 10);
    EXPECT_EQ(serverACL("A")->rules.size(), 2u);
}

// The patron type is judged before anything needs the session: a
// management without a datastore answers a bad type with 303 and its
// text, and only a rule that would go to the catalogue with 310.
TEST(ACLRulesWithoutADatastore, ThePatronTypeIsJudgedFirst) {
    // Default construction leaves the facade without a datastore, so no fixture or server double
    // is needed.
    TQACLMgmtFed unbound;
    struct Case {
        const char* what;
        std::function<void()> call;
        unsigned long id;
        // Null where only the error id matters.
        const char* tail;
    } cases[] = {
        {"add, type 3", [&] { unbound.addACLRule(12, "JOE", 3, 4); }, 303, ": patron type = 3]"},
        {"update, type -1", [&] { unbound.updateACLRule(12, "JOE", -1, 4); }, 303, ": patron type = -1]"},
        {"update, public type for a user", [&] { unbound.updateACLRule(12, "JOE", 2, 4); }, 303,
         ": patron type = 2: user id = JOE"},
        {"add, a sound rule", [&] { unbound.addACLRule(12, "JOE", 0, 4); }, 310, nullptr},
        {"update, a sound rule", [&] { unbound.updateACLRule(12, "KYTPUBLC", 2, 4); }, 310, nullptr},
    };
    // Type 2 passes for KYTPUBLC but not for JOE, and that refusal adds the user id to its text.
    // The rules accepted by this check get as far as needing the catalogue and end with 310.
    for (const Case& c : cases) {
        const Raised r(c.call);
        EXPECT_EQ(r.id, c.id) << c.what << ": " << r.text;
        if (c.tail != nullptr) {
            EXPECT_NE(r.text.find(std::string("Invalid parameter") + c.tail), std::string::npos) << c.what << ": " << r.text;
        }
    }
}

}  // namespace
