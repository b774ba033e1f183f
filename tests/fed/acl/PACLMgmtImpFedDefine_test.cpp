// The definition calls of federated access control over the library
// server's access-control double: what each call sends (actions, codes
// found by name, members and rules in the parameter block), what it
// refuses before sending, and how return codes become exceptions.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "AccessControlDouble.h"
#include "FedMappingCatalog.h"
#include "NLSDouble.h"
#include "PACLMgmtImpFed.h"
#include "TQACLData.h"
#include "TQAccessControlListFed.h"
#include "TQAny.h"
#include "TQException.h"
#include "TQPrivilegeFed.h"
#include "TQPrivilegeGroupFed.h"
#include "TQPrivilegeSetFed.h"
#include "TQSequentialCollection.h"

namespace {

// Runs the given call at once and keeps what it threw as plain values. When nothing is thrown the
// members keep their defaults, so a check for an id other than 0 also fails if the expected
// exception never came.
struct Raised {
    unsigned long id = 0;
    std::string text;
    long code = 0;
    bool alreadyExists = false;
    template <class F>
    explicit Raised(F&& call) {
        try {
            call();
        } catch (const TQAlreadyExistException& e) {
            // This handler stands before the general one because handlers are tried in order: an
            // exception that fits both must land here, or alreadyExists would stay false.
            alreadyExists = true;
            id = e.errorId();
            text = e.text(0);
            code = e.errorCode();
        } catch (const TQException& e) {
            id = e.errorId();
            text = e.text(0);
            code = e.errorCode();
        }
    }
};

// A set that carries nothing but a code, which is all an ACL rule needs here: the rule's line in
// the log shows only name and code, as in BOB=10.
TQPrivilegeSetFed* setWithCode(long code) {
    auto* set = new TQPrivilegeSetFed();
    set->setID(code);
    return set;
}

// Code -1 stands for a privilege whose code is not known yet. The definition calls then look it up
// by name, so privilege(-1, "ItemWrite") is sent as 5.
TQPrivilegeFed* privilege(long code, const char* name) {
    auto* p = new TQPrivilegeFed();
    p->setID(code);
    p->setName(name);
    return p;
}

// The codes of the catalogue are picked around the limit between system and user definitions.
// Changing or deleting ACL 500, privilege 5, set 10 or group 999 is refused, while ACL 1500,
// privilege 1200, set 1100 and group 1000 stand on the user side.
class DefineCallsTest : public fedtest::FedMappingTest {
protected:
    std::shared_ptr<lsdouble::AccessCatalogue> server;
    std::unique_ptr<PACLMgmtImpFed> acl;

    // The base class goes first because the datastore used at the end is its work. The double must
    // be registered before the keywords can follow it, since keywordsFollow takes the registered
    // catalogue.
    void SetUp() override {
        FedMappingTest::SetUp();
        lsdouble::addNLS();
        lsdouble::AccessCatalogue c;
        c.privileges = {{1, "ItemRead", ""}, {5, "ItemWrite", ""}, {1200, "Custom", ""}};
        c.sets = {{10, "Readers", "", {1}, {}}, {1100, "Editors", "", {1, 5}, {}}};
        c.groups = {{999, "SysGroup", "", {1}}, {1000, "Old", "", {1}}};
        c.domains = {{1, "PublicDomain", ""}, {2, "SalesDomain", ""}};
        c.acls = {{500, "SysACL", "", 0, {}, {}}, {1500, "Docs", "", 0, {{"ALICE", 0, 10}, {"BOB", 0, 10}}, {}},
                  {1600, "Notes", "", 0, {{"ALICE", 0, 10}}, {}}};
        server = lsdouble::addAccessControl(c);
        lsdouble::keywordsFollow(server);
        acl = std::make_unique<PACLMgmtImpFed>(ds.get());
    }
    // The object under test was built on the raw datastore pointer, so it is released before the
    // base class takes its own state down.
    void TearDown() override {
        acl.reset();
        FedMappingTest::TearDown();
    }
    // Hands out the logged calls and empties the log, so each check sees only what was sent since
    // the one before. That is why sent().empty() later proves that a refused call never reached
    // the server.
    std::vector<std::string> sent() {
        std::vector<std::string> out = server->defineLog;
        server->defineLog.clear();
        return out;
    }
};

// An ACL of type 1 sends its action plus 10, so add, update and delete (1, 2, 3) reach the server
// as 11, 12 and 13. The log line holds the action, the code and the name; an ACL being added goes
// with code 0.
TEST_F(DefineCallsTest, ACLsByActionAndType) {
    TQAccessControlListFed plans(ds.get(), "Plans");
    plans.setACLType(1);
    const long code = acl->defineACL(&plans, 1);
    EXPECT_GE(code, 1000);
    plans.setDescription("new text");   // the code still unknown to the object: found by name
    EXPECT_EQ(acl->defineACL(&plans, 2), code);
    EXPECT_EQ(sent(), (std::vector<std::string>{"KYTDEFINEACL 11 0 Plans", "KYTDEFINEACL 12 " + std::to_string(code) + " Plans"}));
    catalogue()->commit();   // the calls leave the unit of work to their callers

    // A failure is named by the caller's action, whatever the type sends.
    server->scripted["KYTDEFINEACL"] = {9999, 0, 0};
    const Raised failed([&] { acl->defineACL(&plans, 2); });
    EXPECT_EQ(failed.id, 2558u);
    EXPECT_EQ(failed.code, 9999);
    // 7010 and 7027 give the same id 2593, but only 7010 raises the already-exists exception, so
    // callers that catch by type see a difference the id does not show.
    for (auto [rc, id, exists] : std::vector<std::tuple<long, unsigned long, bool>>{
             {7010, 2593, true}, {7027, 2593, false}, {7051, 2574, false}, {7052, 2575, false}}) {
        server->scripted["KYTDEFINEACL"] = {rc, 0, 0};
        const Raised r([&] { acl->defineACL(&plans, 1); });
        EXPECT_EQ(r.id, id) << rc;
        EXPECT_EQ(r.alreadyExists, exists) << rc;
    }
    // Both the script and the log are emptied here. Otherwise the refusals below could come from
    // the scripted code, and the check that nothing was sent would find the calls of the loop.
    server->scripted.clear();
    sent();

    // The code is looked up by the name, which gives 500, and the delete is refused with the same
    // id 2574 that return code 7051 has. The name is added to the text in brackets.
    TQAccessControlListFed system(ds.get(), "SysACL");
    const Raised refused([&] { acl->defineACL(&system, 3); });
    EXPECT_EQ(refused.id, 2574u);
    EXPECT_NE(refused.text.find(" [SysACL]"), std::string::npos) << refused.text;
    TQAccessControlListFed unknown(ds.get(), "Nowhere");
    EXPECT_EQ(Raised([&] { acl->defineACL(&unknown, 3); }).id, 2589u);
    // A name of 33 characters is refused with 303 before sending, even for an add, where no lookup
    // is needed.
    TQAccessControlListFed tooLong(ds.get(), std::string(33, 'L').c_str());
    EXPECT_EQ(Raised([&] { acl->defineACL(&tooLong, 1); }).id, 303u);
    EXPECT_TRUE(sent().empty());   // nothing reached the server

    // With the code set in the object the delete goes out under that code, as action 13.
    plans.setID(code);
    acl->defineACL(&plans, 3);
    EXPECT_EQ(sent(), (std::vector<std::string>{"KYTDEFINEACL 13 " + std::to_string(code) + " Plans"}));
}

// The return value is the code of the privilege: the new one after an add, the one found by name
// after an update.
TEST_F(DefineCallsTest, PrivilegesAndTheirReturnCodes) {
    TQPrivilegeFed added(ds.get());
    added.setName("Archive");
    const long code = acl->definePrivilege(&added, 1);
    // The highest privilege code in the catalogue is 1200, so a new privilege must get 1201 or
    // more.
    EXPECT_GE(code, 1201);
    TQPrivilegeFed byName(ds.get());
    byName.setName("Custom");
    EXPECT_EQ(acl->definePrivilege(&byName, 2), 1200);
    EXPECT_EQ(sent(), (std::vector<std::string>{"KYTDEFINEPRIVILEGE 1 0 Archive", "KYTDEFINEPRIVILEGE 2 1200 Custom"}));

    // Code 5 marks a system privilege and the delete is refused with 2576. The code is set here,
    // so the refusal does not depend on a lookup by name.
    TQPrivilegeFed system(ds.get());
    system.setID(5);
    system.setName("ItemWrite");
    EXPECT_EQ(Raised([&] { acl->definePrivilege(&system, 3); }).id, 2576u);
    TQPrivilegeFed unknown(ds.get());
    unknown.setName("Nothing");
    EXPECT_EQ(Raised([&] { acl->definePrivilege(&unknown, 2); }).id, 2586u);
    EXPECT_TRUE(sent().empty());

    // Unlike with ACLs, 7010 and 7027 both raise the already-exists exception here. Return code 1
    // ends as the general failure of a delete, 2545.
    for (auto [rc, id, exists] : std::vector<std::tuple<long, unsigned long, bool>>{
             {7010, 2590, true}, {7027, 2590, true}, {7023, 2543, false}, {7052, 2577, false}, {1, 2545, false}}) {
        // Only the defining procedure is scripted, so the lookup of "Custom" still works and the
        // delete gets as far as the scripted answer.
        server->scripted["KYTDEFINEPRIVILEGE"] = {rc, 0, 0};
        const Raised r([&] { acl->definePrivilege(&byName, 3); });
        EXPECT_EQ(r.id, id) << rc;
        EXPECT_EQ(r.alreadyExists, exists) << rc;
    }
}

// A log line holds action, code, name, number of members and their codes: "1 0 Writers 2 1 5" adds
// Writers with the two privileges 1 and 5. The update sends 0 members although the object still
// holds both.
TEST_F(DefineCallsTest, PrivilegeSetsSendTheirMembersOnAddAndDeleteOnly) {
    TQPrivilegeSetFed set(ds.get(), "Writers", "");
    set.addPrivilege(privilege(1, "ItemRead"));
    // The pointer is kept to look at the privilege after the call. The code 5 found for it is
    // written into this very object, so the set holds the privilege itself and not a copy.
    TQPrivilegeFed* unnamedCode = privilege(-1, "ItemWrite");
    set.addPrivilege(unnamedCode);
    const long code = acl->definePrivilegeSet(&set, 1);
    EXPECT_EQ(unnamedCode->getID(), 5);   // found by its name and kept
    set.setID(code);
    acl->definePrivilegeSet(&set, 2);
    acl->definePrivilegeSet(&set, 3);
    const std::string c = std::to_string(code);
    EXPECT_EQ(sent(), (std::vector<std::string>{"KYTDEFINEPRIVSET 1 0 Writers 2 1 5",
                                                "KYTDEFINEPRIVSET 2 " + c + " Writers 0",
                                                "KYTDEFINEPRIVSET 3 " + c + " Writers 2 1 5"}));

    // A member with neither code nor name cannot be looked up, so the add is refused before the
    // set is sent.
    TQPrivilegeSetFed bad(ds.get(), "Bad", "");
    bad.addPrivilege(privilege(-1, ""));
    const Raised unnamed([&] { acl->definePrivilegeSet(&bad, 1); });
    // Here the message number stands only in the text and the id is 0, which is also what Raised
    // holds when nothing was thrown. The check of the text is what proves the exception.
    EXPECT_EQ(unnamed.id, 0u);
    EXPECT_EQ(unnamed.text.rfind("PAV2669A: Privilege name cannot be null.", 0), 0u) << unnamed.text;
    TQPrivilegeSetFed unknownMember(ds.get(), "Bad", "");
    unknownMember.addPrivilege(privilege(-1, "Nothing"));
    const Raised notThere([&] { acl->definePrivilegeSet(&unknownMember, 1); });
    EXPECT_EQ(notThere.id, 2586u);
    EXPECT_NE(notThere.text.find(" [Nothing]"), std::string::npos) << notThere.text;
    // Readers is found by its name under code 10, which belongs to the system sets, so its delete
    // is refused with 2578.
    TQPrivilegeSetFed system(ds.get(), "Readers", "");
    EXPECT_EQ(Raised([&] { acl->definePrivilegeSet(&system, 3); }).id, 2578u);
    EXPECT_TRUE(sent().empty());

    // Return codes -530 and 7015 give 2586, the same id as a member that is not found before
    // sending. 7010 and 7027 both count as already existing, but with different ids.
    for (auto [rc, id, exists] : std::vector<std::tuple<long, unsigned long, bool>>{
             {7010, 2591, true}, {7027, 2564, true}, {-530, 2586, false}, {7015, 2586, false}, {1, 2550, false}}) {
        server->scripted["KYTDEFINEPRIVSET"] = {rc, 0, 0};
        const Raised r([&] { acl->definePrivilegeSet(&set, 2); });
        EXPECT_EQ(r.id, id) << rc;
        EXPECT_EQ(r.alreadyExists, exists) << rc;
    }
}

// The rules are attached as bob, Alice, carol and sent as ALICE, BOB, CAROL: names are put into
// upper case and sorted, and each keeps its own set code. Action 6 is followed by the ACL code
// 7001 and the number of rules, 3.
TEST_F(DefineCallsTest, UserACLRulesTravelSortedAndSearchesAnswerNamesOnce) {
    TQAccessControlListFed plans(ds.get(), "Plans");
    plans.setACLType(1);
    plans.setID(7001);
    plans.attachACLData(new TQACLData(setWithCode(10), "bob", 0));
    plans.attachACLData(new TQACLData(setWithCode(11), "Alice", 0));
    plans.attachACLData(new TQACLData(setWithCode(12), "carol", 1));
    EXPECT_EQ(acl->storeUserACL(&plans), nullptr);
    EXPECT_EQ(sent(), (std::vector<std::string>{"KYTDEFINEUSERACL 6 7001 3 ALICE=11 BOB=10 CAROL=12"}));

    // Docs holds rules for ALICE and BOB with set 10, Notes only for ALICE. The two probe rules
    // therefore match three rows, and the name Docs, which comes twice, must be answered once.
    TQAccessControlListFed probe(ds.get(), "Probe");
    probe.attachACLData(new TQACLData(setWithCode(10), "alice", 0));
    probe.attachACLData(new TQACLData(setWithCode(10), "bob", 0));
    // Starts at -1 so that a count the call did not write would show.
    long count = -1;
    TQString* names = acl->search(&probe, 0, &count);   // rows Docs, Docs, Notes
    ASSERT_EQ(count, 2);
    EXPECT_STREQ(names[0], "Docs");
    EXPECT_STREQ(names[1], "Notes");
    // The array of names belongs to the caller and was made as an array, so it needs delete[].
    delete[] names;

    // A search without rules still goes to the server, as action 4 with ACL code -1 and 0 rules.
    // No match gives a null pointer and the count 0 rather than an exception.
    TQAccessControlListFed none(ds.get(), "None");
    EXPECT_EQ(acl->search(&none, 0, &count), nullptr);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(sent().back(), "KYTDEFINEUSERACL 4 -1 0");

    // The same return code is named by the call that met it: 2559 for a search, 2558 for storing
    // the rules.
    server->scripted["KYTDEFINEUSERACL"] = {7015, 0, 0};
    EXPECT_EQ(Raised([&] { acl->search(&none, 0, &count); }).id, 2559u);
    EXPECT_EQ(Raised([&] { acl->storeUserACL(&plans); }).id, 2558u);
}

// A group without privileges is valid and goes out with the count 0. Crew follows the rule of the
// sets: "2 1 5" on add, 0 on update.
TEST_F(DefineCallsTest, PrivilegeGroupsSendTheirPrivilegesOnAddAndDeleteOnly) {
    TQPrivilegeGroupFed empty(ds.get());
    empty.setName("Team");
    acl->definePrivilegeGroup(&empty, 1);
    TQPrivilegeGroupFed group(ds.get());
    group.setName("Crew");
    group.addPrivilege(privilege(1, "ItemRead"));
    TQPrivilegeFed* unnamedCode = privilege(-1, "ItemWrite");
    group.addPrivilege(unnamedCode);
    const long code = acl->definePrivilegeGroup(&group, 1);
    EXPECT_EQ(unnamedCode->getID(), 5);
    acl->definePrivilegeGroup(&group, 2);   // found by name; members not sent
    // Code 1000 is the lowest that passes; the system group with 999 is refused below. The count 0
    // comes from the object, which holds no privileges, and not from the catalogue, where Old has
    // one.
    TQPrivilegeGroupFed old(ds.get());
    old.setName("Old");
    old.setID(1000);
    acl->definePrivilegeGroup(&old, 3);
    const std::string c = std::to_string(code);
    EXPECT_EQ(sent(), (std::vector<std::string>{"KYTDEFINEPRIVGROUP 1 0 Team 0", "KYTDEFINEPRIVGROUP 1 0 Crew 2 1 5",
                                                "KYTDEFINEPRIVGROUP 2 " + c + " Crew 0",
                                                "KYTDEFINEPRIVGROUP 3 1000 Old 0"}));

    TQPrivilegeGroupFed system(ds.get());
    system.setName("SysGroup");
    system.setID(999);
    const Raised refused([&] { acl->definePrivilegeGroup(&system, 3); });
    EXPECT_EQ(refused.id, 2580u);
    EXPECT_NE(refused.text.find(" [SysGroup]"), std::string::npos) << refused.text;
    TQPrivilegeGroupFed unknown(ds.get());
    unknown.setName("Nobody");
    EXPECT_EQ(Raised([&] { acl->definePrivilegeGroup(&unknown, 2); }).id, 2588u);
    // A member with neither code nor name is refused here with 2669 as the real id, where the same
    // mistake in a privilege set leaves the id at 0.
    unknown.addPrivilege(privilege(-1, ""));
    EXPECT_EQ(Raised([&] { acl->definePrivilegeGroup(&unknown, 1); }).id, 2669u);
    EXPECT_TRUE(sent().empty());

    // An unmapped return code on an update becomes 2554. The lookup of Crew by name is not
    // scripted and still succeeds.
    server->scripted["KYTDEFINEPRIVGROUP"] = {1, 0, 0};
    EXPECT_EQ(Raised([&] { acl->definePrivilegeGroup(&group, 2); }).id, 2554u);
}

// The domain comes by name or, when its code is given, by number; the members come as names or as
// codes. The log line holds action, domain, count and codes, so "1 2 2 1100 10" adds the sets 1100
// and 10 to domain 2 in the order of the names.
TEST_F(DefineCallsTest, DomainAssignmentsByCodeOrByName) {
    const char* sets[] = {"Editors", "Readers"};
    acl->defineDomainPrivilegeSet("SalesDomain", sets, -1, nullptr, 2, 1);
    long codes[] = {1500, 424242};   // codes go unchecked to the server
    acl->defineDomainACL("", nullptr, 0, codes, 2, 3);
    // A count of 0 is no error: the call is sent with no codes after it.
    acl->defineDomainACL("SalesDomain", nullptr, -1, nullptr, 0, 1);
    EXPECT_EQ(sent(), (std::vector<std::string>{"KYTDEFDOMPRIVSET 1 2 2 1100 10", "KYTDEFINEDOMAINACL 3 0 2 1500 424242",
                                                "KYTDEFINEDOMAINACL 1 2 0"}));

    // The codes are fine, but the domain name is not found, so the call ends with 2655 and the
    // name in the text.
    const Raised noDomain([&] { acl->defineDomainACL("Nowhere", nullptr, -1, codes, 1, 1); });
    EXPECT_EQ(noDomain.id, 2655u);
    EXPECT_NE(noDomain.text.find(" [Nowhere]"), std::string::npos) << noDomain.text;
    // Names are compared with their case, so "readers" is unknown. One unknown name refuses the
    // whole call, although Editors exists.
    const char* unknownSet[] = {"Editors", "readers"};
    EXPECT_EQ(Raised([&] { acl->defineDomainPrivilegeSet("SalesDomain", unknownSet, -1, nullptr, 2, 1); }).id, 2587u);
    const char* unknownACL[] = {"Nothing"};
    EXPECT_EQ(Raised([&] { acl->defineDomainACL("SalesDomain", unknownACL, -1, nullptr, 1, 1); }).id, 2589u);
    // The count 40000 is refused with 303 before any code is read, which matters because the array
    // holds only two.
    EXPECT_EQ(Raised([&] { acl->defineDomainACL("SalesDomain", nullptr, 2, codes, 40000, 1); }).id, 303u);
    EXPECT_TRUE(sent().empty());

    // Return code 1 gets the id of its operation: 2659 for removing ACLs from a domain, 2656 for
    // adding privilege sets to one.
    server->scripted["KYTDEFINEDOMAINACL"] = {1, 0, 0};
    EXPECT_EQ(Raised([&] { acl->defineDomainACL("", nullptr, 2, codes, 1, 3); }).id, 2659u);
    server->scripted["KYTDEFDOMPRIVSET"] = {1, 0, 0};
    EXPECT_EQ(Raised([&] { acl->defineDomainPrivilegeSet("", nullptr, 2, codes, 1, 1); }).id, 2656u);
}

}  // namespace
