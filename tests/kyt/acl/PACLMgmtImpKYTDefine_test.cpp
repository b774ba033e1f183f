/*
 * Checks what the access-control worker sends when it defines ACLs, privileges, sets, groups,
 * rules and domain assignments, and how it reports failure. A test builds the library's objects,
 * calls the worker, then reads the last recorded call parameter by parameter or looks at the
 * changed catalogue. Failures come about in two ways: bad input that must be refused before a call
 * goes out, and return codes scripted into the double. The small readers at the top count
 * parameters from 1, while direct access to params counts from 0.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AccessFixture.h"
#include "ErrorOf.h"
#include "LSBlock.h"
#include "TQACLData.h"
#include "TQAccessControlListKYT.h"
#include "TQPrivilegeGroupKYT.h"
#include "TQPrivilegeKYT.h"
#include "TQPrivilegeSetKYT.h"

namespace {

using acltest::AccessTest;

// Decodes the element list of a call. It is passed in two neighbouring parameters, and clobParam
// is the number of the first, counted from 1. An unreadable block fails the test here with the
// reader's own message.
std::vector<lsdouble::Element> blockSent(const tabracli::CallRecord& call, int clobParam) {
    std::vector<lsdouble::Element> elements;
    std::string error;
    EXPECT_TRUE(lsdouble::readBlock(call.params[clobParam - 1].input, call.params[clobParam].input, elements, error))
        << error;
    return elements;
}

// Cuts the text at its first zero byte. Without one, find gives npos and the whole input is
// returned.
std::string sentText(const tabracli::CallRecord& call, int param) {
    const std::string& bytes = call.params[param - 1].input;
    return bytes.substr(0, bytes.find('\0'));
}

// Numbers are recorded as decimal text; stol throws if the parameter was sent empty.
long sentNumber(const tabracli::CallRecord& call, int param) { return std::stol(call.params[param - 1].input); }

class DefineTest : public AccessTest {
protected:
    // Sets the code on the object alone. No catalogue row is made, so the code may be one the
    // server does not know.
    std::unique_ptr<TQAccessControlListKYT> newACL(const char* name, long code) {
        auto a = std::make_unique<TQAccessControlListKYT>(ds, name);
        a->setID(code);
        return a;
    }
};

// The server picks 1502, one above the highest seeded ACL code, and the worker returns it. The
// object keeps the 1600 it was given, so a caller has to store the returned code itself.
TEST_F(DefineTest, AnACLIsSentWithTheActionOfItsTypeAndTheServersCodeComesBack) {
    auto a = newACL("Fresh", 1600);
    a->setDescription("fresh one");
    const long code = acl->defineACL(a.get(), 1);
    EXPECT_EQ(code, 1502);
    const auto sent = callsOf("KYTDEFINEACL").back();
    // Parameter 10 carries the action, 12 the code, 13 the name and 14 the description.
    EXPECT_EQ(sentNumber(sent, 10), 1);
    EXPECT_EQ(sentNumber(sent, 12), 0);   // never the object's own code
    EXPECT_EQ(sentText(sent, 13), "Fresh");
    EXPECT_EQ(sentText(sent, 14), "fresh one");
    EXPECT_EQ(a->getID(), 1600);

    a->setID(1502);
    // With type 1 the update action 2 goes out as 12, whereas the ACL above, with its type left as
    // created, sent action 1 unchanged.
    a->setACLType(1);
    a->setDescription("changed");
    acl->defineACL(a.get(), 2);
    EXPECT_EQ(sentNumber(callsOf("KYTDEFINEACL").back(), 10), 12);
    EXPECT_EQ(cat->acls.back().description, "changed");
    // A failure still names the given action.
    cat->scripted["KYTDEFINEACL"] = {7001, 0, 0};
    // The scripted 7001 gives 3757 for action 3; the same code gives 3758 for an update in the
    // return-code test below.
    EXPECT_EQ(vlotest::errorOf<TQException>([&] { acl->defineACL(a.get(), 3); }), 3757u);
}

// The system objects carry codes below 1000 (500, 5 and 121), and action 3 on them is refused.
// Each kind of object has its own message id.
TEST_F(DefineTest, SystemCodesAndOverlongValuesAreRefusedBeforeAnyCall) {
    auto systemACL = newACL("SysACL", 500);
    TQPrivilegeSetKYT systemSet(ds);
    systemSet.setName("SYS");
    systemSet.setID(5);
    TQPrivilegeKYT systemPrivilege(ds);
    systemPrivilege.setName("ItemAdd");
    systemPrivilege.setID(121);
    TQPrivilegeGroupKYT systemGroup(ds);
    systemGroup.setName("G");
    systemGroup.setID(5);
    // The code 1500 lies outside the system range, so only the name of 33 characters can cause the
    // refusal.
    auto longName = newACL(std::string(33, 'N').c_str(), 1500);
    const struct {
        const char* procedure;
        unsigned long message;
        std::function<void()> call;
    } cases[] = {
        {"KYTDEFINEACL", 3774, [&] { acl->defineACL(systemACL.get(), 3); }},
        {"KYTDEFINEPRIVSET", 3778, [&] { acl->definePrivilegeSet(&systemSet, 3); }},
        {"KYTDEFINEPRIVILEGE", 3776, [&] { acl->definePrivilege(&systemPrivilege, 3); }},
        {"KYTDEFINEPRIVGROUP", 3780, [&] { acl->definePrivilegeGroup(&systemGroup, 3); }},
        {"KYTDEFINEACL", 303, [&] { acl->defineACL(longName.get(), 2); }},
        {"KYTSETACL", 590, [&] { acl->setACL(1500, std::string(33, 'U').c_str(), 0, 5, 1); }},
        {"KYTSETACL", 591, [&] { acl->setACL(1500, std::string(33, 'G').c_str(), 1, 5, 1); }},
        {"KYTDEFINEDOMAINACL", 303, [&] {
             long codes[1] = {1500};
             // The count claims 40000 codes while the array has one. The refusal must come from
             // the count alone, before the array is walked, or the call would read past its end.
             acl->defineDomainACL("", nullptr, 3, codes, 40000, 1);
         }},
    };
    for (auto& c : cases) {
        try {
            c.call();
            ADD_FAILURE() << c.procedure << " " << c.message;
        } catch (const TQException& e) {
            EXPECT_EQ(e.errorId(), c.message) << c.procedure;
        }
        // The right error is not enough: a check made after the request would raise it too, but
        // would leave a recorded call.
        EXPECT_EQ(countOf(c.procedure), 0u) << c.procedure;
    }
}

// Each row scripts one return code and names the message expected for it. The message depends on
// the procedure, the code and the action: 7001 from KYTDEFINEPRIVSET gives 3749 for action 3,
// while 7023 for action 2 gives 3795.
TEST_F(DefineTest, ReturnCodesMapToTheirTables) {
    // All four objects have codes of 1000 or more, so the check for system codes lets them through
    // and the scripted answer is reached.
    auto existing = newACL("DocACL", 1500);
    TQPrivilegeSetKYT set(ds);
    set.setName("READERS");
    set.setID(1005);
    TQPrivilegeKYT privilege(ds);
    privilege.setName("Custom");
    privilege.setID(1000);
    TQPrivilegeGroupKYT group(ds);
    group.setName("BASIC");
    group.setID(1001);
    const struct {
        const char* procedure;
        long rc;
        // Needed to tell the two 7015 rows apart: -803, the Db2 code for a duplicate key, means
        // the rule already exists and gives 3794, while -100 gives the general 3760.
        long sqlCode;
        unsigned long message;
        // Says which exception type is due. An existing name or rule raises
        // TQAlreadyExistException, so that callers can tell it from other failures by type.
        bool alreadyExists;
        std::function<void()> call;
    } cases[] = {
        {"KYTDEFINEACL", 7010, 0, 3793, true, [&] { acl->defineACL(existing.get(), 1); }},
        {"KYTDEFINEACL", 7051, 0, 3774, false, [&] { acl->defineACL(existing.get(), 2); }},
        {"KYTDEFINEACL", 7052, 0, 3775, false, [&] { acl->defineACL(existing.get(), 2); }},
        {"KYTDEFINEACL", 7001, 0, 3758, false, [&] { acl->defineACL(existing.get(), 2); }},
        {"KYTDEFINEPRIVSET", 7027, 0, 3764, true, [&] { acl->definePrivilegeSet(&set, 2); }},
        {"KYTDEFINEPRIVSET", 7023, 0, 3795, false, [&] { acl->definePrivilegeSet(&set, 2); }},
        {"KYTDEFINEPRIVSET", 7001, 0, 3749, false, [&] { acl->definePrivilegeSet(&set, 3); }},
        {"KYTDEFINEPRIVILEGE", 7027, 0, 3790, true, [&] { acl->definePrivilege(&privilege, 2); }},
        {"KYTDEFINEPRIVILEGE", 7052, 0, 3777, false, [&] { acl->definePrivilege(&privilege, 2); }},
        {"KYTDEFINEPRIVILEGE", 7001, 0, 3744, false, [&] { acl->definePrivilege(&privilege, 1); }},
        {"KYTDEFINEPRIVGROUP", 7010, 0, 3792, true, [&] { acl->definePrivilegeGroup(&group, 1); }},
        {"KYTDEFINEPRIVGROUP", 7001, 0, 3754, false, [&] { acl->definePrivilegeGroup(&group, 2); }},
        {"KYTSETACL", 7015, -803, 3794, true, [&] { acl->setACL(1500, "BOB", 0, 5, 1); }},
        {"KYTSETACL", 7015, -100, 3760, false, [&] { acl->setACL(1500, "BOB", 0, 5, 1); }},
        {"KYTSETACL", 7001, 0, 3761, false, [&] { acl->setACL(1500, "BOB", 0, 5, 13); }},
        {"KYTDEFINEDOMAINACL", 7001, 0, 4172, false, [&] {
             long codes[1] = {1500};
             acl->defineDomainACL("", nullptr, 3, codes, 1, 1);
         }},
        {"KYTDEFDOMPRIVSET", 7001, 0, 4171, false, [&] {
             long codes[1] = {5};
             acl->defineDomainPrivilegeSet("", nullptr, 3, codes, 1, 3);
         }},
        {"KYTDEFINEUSERACL", 7001, 0, 3759, false, [&] {
             long count = 0;
             // The scripted failure should throw before delete[] is reached. If it does not, the
             // returned names are still freed and the loop reports the missing exception.
             delete[] acl->search(existing.get(), 0, count);
         }},
    };
    for (auto& c : cases) {
        // The three values are the return code, a zero and the SQL code, the same order in all
        // scripted answers here.
        cat->scripted[c.procedure] = {c.rc, 0, c.sqlCode};
        try {
            c.call();
            ADD_FAILURE() << c.procedure << " " << c.rc;
        } catch (const TQAlreadyExistException& e) {
            // This handler stands before the one for TQException, so that the type of the
            // exception is checked as well as its id.
            EXPECT_TRUE(c.alreadyExists) << c.procedure << " " << c.rc;
            EXPECT_EQ(e.errorId(), c.message) << c.procedure << " " << c.rc;
        } catch (const TQException& e) {
            EXPECT_FALSE(c.alreadyExists) << c.procedure << " " << c.rc;
            EXPECT_EQ(e.errorId(), c.message) << c.procedure << " " << c.rc;
            // The server's return code stays readable through errorCode, next to the library's
            // message id.
            EXPECT_EQ(e.errorCode(), c.rc);
        }
        // Clears the script so that the next row meets only its own failure.
        cat->scripted.clear();
    }
}

// The rules are attached as bob, then Alice, but must go out as ALICE, BOB. Names are put in upper
// case before they are compared.
TEST_F(DefineTest, AUserACLSendsItsRulesSortedByUpperCasedName) {
    auto a = newACL("Probe", 1500);
    auto* bobSet = new TQPrivilegeSetKYT(ds);
    bobSet->setID(5);
    auto* aliceSet = new TQPrivilegeSetKYT(ds);
    aliceSet->setID(1007);
    a->attachACLData(new TQACLData(bobSet, "bob", 0));
    a->attachACLData(new TQACLData(aliceSet, "Alice", 0));
    // Other is seeded with a rule for BOB under set 1007, not the set 5 that the probe gives him.
    // This row matches the probe's rule for Alice in both name and set.
    cat->acls[1].rules.push_back({"ALICE", 0, 1007});
    long count = 0;
    // search returns an array made with new[], which the caller has to free; count receives its
    // length.
    std::unique_ptr<TQString[]> names(acl->search(a.get(), 0, count));
    const auto sent = callsOf("KYTDEFINEUSERACL").back();
    const auto block = blockSent(sent, 18);
    // Each rule takes two elements, the name under id 105 and the set code under id 156, so two
    // rules make four. The stop here protects the index accesses below.
    ASSERT_EQ(block.size(), 4u);
    EXPECT_EQ(block[0].id, 105);
    EXPECT_EQ(block[0].value, "ALICE");
    EXPECT_EQ(block[1].id, 156);
    EXPECT_EQ(block[1].asLong(), 1007);
    EXPECT_EQ(block[2].value, "BOB");
    EXPECT_EQ(block[3].asLong(), 5);
    // Parameter 10 counts the elements and parameter 17 the rules.
    EXPECT_EQ(sentNumber(sent, 10), 4);
    EXPECT_EQ(sentNumber(sent, 17), 2);
    // DocACL matches BOB, Other matches ALICE: each named once.
    ASSERT_EQ(count, 2);
    EXPECT_EQ(names[0], "DocACL");
    EXPECT_EQ(names[1], "Other");
}

TEST_F(DefineTest, DomainAssignmentsSendCodesOrResolvedNamesAndLeaveTheCallersArrays) {
    long codes[2] = {1500, 1501};
    // When codes are passed, the names are not looked up: neither of these exists in the
    // catalogue, and the call still succeeds.
    const char* names[2] = {"ignored", "ignored too"};
    acl->defineDomainACL("", names, 2, codes, 2, 1);
    auto block = blockSent(callsOf("KYTDEFINEDOMAINACL").back(), 13);
    ASSERT_EQ(block.size(), 2u);
    EXPECT_EQ(block[1].asLong(), 1501);
    EXPECT_EQ(codes[0], 1500);   // still the caller's
    // DocACL was seeded with domains 1 and 3, so a 2 at the end can only come from this call.
    EXPECT_EQ(cat->acls[0].domains.back(), 2);

    // By names, with the domain resolved by its name.
    const char* setNames[1] = {"WRITERS"};
    // A domain code of -1 and a null code array make the worker resolve both by name: Sales
    // becomes 3 and WRITERS becomes 1007, which are the values sent.
    acl->defineDomainPrivilegeSet("Sales", setNames, -1, nullptr, 1, 1);
    block = blockSent(callsOf("KYTDEFDOMPRIVSET").back(), 13);
    ASSERT_EQ(block.size(), 1u);
    EXPECT_EQ(block[0].id, 156);
    EXPECT_EQ(block[0].asLong(), 1007);
    EXPECT_EQ(sentNumber(callsOf("KYTDEFDOMPRIVSET").back(), 11), 3);
    EXPECT_EQ(std::string(setNames[0]), "WRITERS");

    // Set names are matched with regard to case, so the lower-case form counts as unknown and
    // gives 3787. An unknown domain has its own message, 4169.
    const char* wrongCase[1] = {"writers"};
    EXPECT_EQ(vlotest::errorOf<TQNotExistException>(
                  [&] { acl->defineDomainPrivilegeSet("Sales", wrongCase, -1, nullptr, 1, 1); }),
              3787u);
    EXPECT_EQ(vlotest::errorOf<TQNotExistException>(
                  [&] { acl->defineDomainPrivilegeSet("Nowhere", setNames, -1, nullptr, 1, 1); }),
              4169u);
    // Still the one call from above: neither failed lookup let a request go out.
    EXPECT_EQ(countOf("KYTDEFDOMPRIVSET"), 1u);
}

// One privilege is known only by name, the other only by code. The worker looks up the first,
// writes the code 121 back into the caller's object, and sends both as codes in the order they
// were added.
TEST_F(DefineTest, PrivilegeSetsAndGroupsResolvePrivilegesByName) {
    TQPrivilegeSetKYT set(ds);
    set.setName("EDITORS");
    auto* byName = new TQPrivilegeKYT(ds);
    byName->setName("ItemAdd");
    set.addPrivilege(byName);
    auto* byCode = new TQPrivilegeKYT(ds);
    byCode->setID(2);
    set.addPrivilege(byCode);
    const long code = acl->definePrivilegeSet(&set, 1);
    EXPECT_EQ(code, 1008);
    EXPECT_EQ(byName->getID(), 121);
    const auto sent = callsOf("KYTDEFINEPRIVSET").back();
    // A new set goes out with code 0; the server chooses 1008, one above WRITERS.
    EXPECT_EQ(sentNumber(sent, 12), 0);
    // Parameter 15 holds the number of privileges and 16 their block.
    EXPECT_EQ(sentNumber(sent, 15), 2);
    const auto block = blockSent(sent, 16);
    ASSERT_EQ(block.size(), 2u);
    EXPECT_EQ(block[0].asLong(), 121);
    EXPECT_EQ(block[1].asLong(), 2);

    // An update sends no privilege.
    set.setID(1008);
    acl->definePrivilegeSet(&set, 2);
    EXPECT_EQ(sentNumber(callsOf("KYTDEFINEPRIVSET").back(), 15), 0);
    EXPECT_TRUE(blockSent(callsOf("KYTDEFINEPRIVSET").back(), 16).empty());

    TQPrivilegeGroupKYT group(ds);
    group.setName("NEWGROUP");
    // The group keeps this pointer rather than a copy, so the names set further down change what
    // the next define sees. Without name or code the error is 5244, and with an unknown name 3786.
    auto* unnamed = new TQPrivilegeKYT(ds);
    group.addPrivilege(unnamed);
    EXPECT_EQ(vlotest::errorOf<TQException>([&] { acl->definePrivilegeGroup(&group, 1); }), 5244u);
    unnamed->setName("NoSuchPrivilege");
    EXPECT_EQ(vlotest::errorOf<TQNotExistException>([&] { acl->definePrivilegeGroup(&group, 1); }), 3786u);
    EXPECT_EQ(countOf("KYTDEFINEPRIVGROUP"), 0u);
    unnamed->setName("ItemRead");
    // Once the name resolves, the group is created under 1002, one above BASIC, and its row holds
    // ItemRead's code 1.
    EXPECT_EQ(acl->definePrivilegeGroup(&group, 1), 1002);
    EXPECT_EQ(cat->groups.back().privileges, (std::vector<long>{1}));
}

TEST_F(DefineTest, RulesAreSetInUpperCaseAndAddedSetsJoinTheUsersDomainFirst) {
    // Domains off (the logon's system flags): the set joins the user's
    // domain before the rule is set.
    auto* set = new TQPrivilegeSetKYT(ds);
    set->setName("WRITERS");
    // The set has only a name and the user is in lower case. setACL resolves WRITERS to 1007 and
    // sends ALICE.
    TQACLData rule(set, "alice", 0);
    acl->setACL(1500, &rule, 1);
    EXPECT_EQ(set->getID(), 1007);
    ASSERT_EQ(countOf("KYTDEFDOMPRIVSET"), 1u);
    // 3 is the domain of ALICE in the seeded users. WRITERS belongs only to domain 1 at first, so
    // the assignment is needed before the rule.
    EXPECT_EQ(sentNumber(callsOf("KYTDEFDOMPRIVSET").back(), 11), 3);
    const auto sent = callsOf("KYTSETACL").back();
    EXPECT_EQ(sentText(sent, 12), "ALICE");
    EXPECT_EQ(sentNumber(sent, 14), 1007);
    EXPECT_EQ(cat->acls[0].rules.back().name, "ALICE");

    // An update does no domain work.
    acl->setACL(1500, &rule, 2);
    EXPECT_EQ(countOf("KYTDEFDOMPRIVSET"), 1u);

    // A set that would carry the super-domain privilege elsewhere is refused.
    cat->privileges.push_back({1010, "SystemSuperDomainAdmin", "sda"});
    auto* super = new TQPrivilegeSetKYT(ds);
    super->setID(5);
    auto* superPrivilege = new TQPrivilegeKYT(ds);
    superPrivilege->setName("SystemSuperDomainAdmin");
    super->addPrivilege(superPrivilege);
    // CAROL is in domain 7, not in the super domain 1, so adding the set for her would carry the
    // privilege out of it.
    cat->users.push_back({"CAROL", "Carol", 7, 5, -1, -1, 0, 0, "", "", "", true});
    TQACLData refused(super, "carol", 0);
    EXPECT_EQ(vlotest::errorOf<TQException>([&] { acl->setACL(1501, &refused, 1); }), 4174u);
    // The add and the update above account for both calls; the refused rule was not sent.
    EXPECT_EQ(countOf("KYTSETACL"), 2u);
}

}  // namespace

namespace {

// Sets and groups go through one definition, yet each keeps the forms its
// procedure has always been sent: a set's name and description vary in
// length and its count comes back, a group's are fixed and its count only
// goes out.
TEST_F(DefineTest, SetsAndGroupsKeepTheirOwnParameterForms) {
    TQPrivilegeSetKYT set(ds);
    set.setName("FORMSET");
    TQPrivilegeGroupKYT group(ds);
    group.setName("FORMGROUP");
    struct Case {
        const char* procedure;
        std::function<void()> define;
        // Expected type of parameters 13 and 14, the name and the description.
        SQLSMALLINT textType;
        SQLSMALLINT countDirection;
    } cases[] = {
        {"KYTDEFINEPRIVSET", [&] { acl->definePrivilegeSet(&set, 1); }, SQL_VARCHAR, SQL_PARAM_INPUT_OUTPUT},
        {"KYTDEFINEPRIVGROUP", [&] { acl->definePrivilegeGroup(&group, 1); }, SQL_CHAR, SQL_PARAM_INPUT},
    };
    for (const Case& c : cases) {
        c.define();
        const auto sent = callsOf(c.procedure).back();
        // The indexes count from 0 here, so 12, 13 and 14 are parameters 13, 14 and 15.
        EXPECT_EQ(sent.params[12].sqlType, c.textType) << c.procedure;
        EXPECT_EQ(sent.params[13].sqlType, c.textType) << c.procedure;
        EXPECT_EQ(sent.params[14].direction, c.countDirection) << c.procedure;
        // Compares parameter 11 with that of the set's last call, so the set must stay first in
        // the table: when the group's turn comes, its call has to be on record. For the set itself
        // the comparison is trivially true.
        EXPECT_EQ(sentText(sent, 11), sentText(callsOf(cases[0].procedure).back(), 11)) << c.procedure;
    }
}

}  // namespace
