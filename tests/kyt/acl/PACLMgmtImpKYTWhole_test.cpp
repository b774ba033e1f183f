/*
 * Drives the access-control calls that add, update, delete and list definitions, and checks both
 * ends of each path: the procedure calls recorded by tabracli::Procedures and the catalogue `cat`
 * that stands for the server's state. The tests build caller-side ACLs, sets, groups and rules,
 * hand them to `acl`, and then compare parameters sent, rows stored and the state of the caller's
 * own objects. Failures are provoked by putting an answer into cat->scripted under a procedure
 * name, which holds until it is cleared. The session begins without administrative domains;
 * withDomains() must run first in a test that needs them, because it replaces the `acl` pointer.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "AccessFixture.h"
#include "ErrorOf.h"
#include "PTxManagerKYT.h"
#include "TQACLData.h"
#include "TQAccessControlListKYT.h"
#include "TQAdminDomainDefKYT.h"
#include "TQPrivilegeGroupKYT.h"
#include "TQPrivilegeKYT.h"
#include "TQPrivilegeSetKYT.h"
#include "TQSequentialCollection.h"
#include "RecordedCalls.h"

namespace {

using acltest::AccessTest;
using acltest::elementsOf;
using acltest::own;

// Parameter numbers count from 1, so 10 reads params[9]. std::stol throws when the input does not
// start with a number, so an empty parameter cannot pass for 0.
long sentNumber(const tabracli::CallRecord& call, int param) { return std::stol(call.params[param - 1].input); }
// The text ends at the first NUL, so a buffer of "TEAM" followed by NULs gives "TEAM". Without a
// NUL, find answers npos and substr returns the whole input.
std::string sentText(const tabracli::CallRecord& call, int param) {
    const std::string& bytes = call.params[param - 1].input;
    return bytes.substr(0, bytes.find('\0'));
}

class WholeTest : public AccessTest {
protected:
    // Starts a second session whose logon answer carries the system flags 0x10. The steps depend
    // on their order: the answer has to be queued before connect asks for it, and `acl` has to be
    // fetched after it.
    void withDomains() {
        ds->disconnect();
        lsdouble::LogonAnswer answer;
        answer.systemFlags = 0x10;
        lsdouble::addLogon(answer);
        ds->connect("VLOLIB", "alice", "secret1", "");
        // The extension fetched before the disconnect belongs to the old session, so the fixture's
        // pointer is replaced here.
        acl = static_cast<PACLMgmtImpKYT*>(ds->getExtension("PACLMgmtKYT"));
        // Forgets the calls made so far, so that later counts and back() see only what the test
        // itself caused.
        tabracli::Procedures::clearCalls();
    }

    std::unique_ptr<TQAccessControlListKYT> newACL(const char* name) {
        auto a = std::make_unique<TQAccessControlListKYT>(ds, name);
        a->setDescription("new");
        return a;
    }

    // A set that carries a code and no name, which is enough for a rule. The raw pointer is meant
    // to go straight into a TQACLData.
    TQPrivilegeSetKYT* setOf(long code) {
        auto* s = new TQPrivilegeSetKYT(ds);
        s->setID(code);
        return s;
    }

    // The element is stored as a void pointer, so whoever reads it must cast back to exactly
    // TQAdminDomainDefKYT. Taking that type as the parameter keeps a pointer to another class from
    // slipping in.
    static void addDomain(tqCollection* domains, TQAdminDomainDefKYT* d) {
        domains->addElement(TQAny(static_cast<void*>(d)));
    }

    // A positive code decides alone and the name is then ignored; with -1 or 0 the name is looked
    // up. So (-1, "Sales") becomes 3 and (2, "ignored name") stays 2.
    TQAdminDomainDefKYT* domain(long code, const char* name) {
        auto* d = new TQAdminDomainDefKYT(ds);
        d->setID(code);
        d->setName(name);
        return d;
    }

    // The pointer leads into cat->acls itself, so it should be fetched again after an operation
    // that adds or removes ACLs. Null means absent, which the rollback test relies on.
    lsdouble::DoubleACL* aclNamed(const std::string& name) {
        for (auto& a : cat->acls)
            if (a.name == name) return &a;
        return nullptr;
    }

    // Works on cat->sets as aclNamed does on the ACLs, with the same short-lived pointer; null
    // proves a completed delete.
    lsdouble::DoublePrivilegeSet* setNamed(const std::string& name) {
        for (auto& s : cat->sets)
            if (s.name == name) return &s;
        return nullptr;
    }

    // Every procedure called, in order, without the reads.
    static std::vector<std::string> changes() {
        std::vector<std::string> out;
        // rfind with start position 0 can match only at the beginning, so this is a prefix test:
        // KYTLISTACL is dropped, KYTDEFINEACL is kept.
        for (auto& c : tabracli::Procedures::calls())
            if (c.name.rfind("KYTLIST", 0) != 0) out.push_back(c.name);
        return out;
    }
};

// Without domains the caller names none, and the operation chooses: an ACL and an ordinary set go
// to 1, 2 and 1000, but a set holding SystemSuperDomainAdmin goes to domain 1 alone.
TEST_F(WholeTest, WithoutDomainsNewACLsAndSetsGoToTheFixedDomains) {
    auto a = newACL("Fresh");
    a->attachACLData(new TQACLData(setOf(5), "bob", 0));
    const long code = acl->addACL(a.get());
    EXPECT_EQ(a->getID(), code);
    ASSERT_NE(aclNamed("Fresh"), nullptr);
    EXPECT_EQ(aclNamed("Fresh")->domains, (std::vector<long>{1, 2, 1000}));
    ASSERT_EQ(aclNamed("Fresh")->rules.size(), 1u);
    EXPECT_EQ(aclNamed("Fresh")->rules[0].name, "BOB");
    // Parameter 10 carries the action: 1 adds a rule. The ACL has no type set, so no user ACL is
    // defined either.
    EXPECT_EQ(sentNumber(callsOf("KYTSETACL").back(), 10), 1);
    EXPECT_EQ(countOf("KYTDEFINEUSERACL"), 0u);

    // The privilege has to be in the catalogue first, because `p` has only a name; names are
    // turned into codes on the way, as ItemRead becomes 1 in the PLAIN set.
    cat->privileges.push_back({1010, "SystemSuperDomainAdmin", "super"});
    TQPrivilegeSetKYT super(ds);
    super.setName("SUPERS");
    auto* p = new TQPrivilegeKYT(ds);
    p->setName("SystemSuperDomainAdmin");
    super.addPrivilege(p);
    acl->addPrivilegeSet(&super);
    EXPECT_EQ(setNamed("SUPERS")->domains, (std::vector<long>{1}));
    EXPECT_EQ(super.getID(), -1);   // the code is returned, not stored

    TQPrivilegeSetKYT plain(ds);
    plain.setName("PLAIN");
    auto* q = new TQPrivilegeKYT(ds);
    q->setName("ItemRead");
    plain.addPrivilege(q);
    acl->addPrivilegeSet(&plain);
    EXPECT_EQ(setNamed("PLAIN")->domains, (std::vector<long>{1, 2, 1000}));
    EXPECT_EQ(setNamed("PLAIN")->privileges, (std::vector<long>{1}));
}

// The ACL type shifts the rule action: type 1 sends 11 where an ACL without a type sends 1 for the
// same new rule. It also causes one KYTDEFINEUSERACL, which the other kind never sends here.
TEST_F(WholeTest, AUserTypeACLSendsItsRulesWithTheUserActionsAndThenTheUserACL) {
    auto a = newACL("Mine");
    a->setACLType(1);
    a->attachACLData(new TQACLData(setOf(5), "bob", 0));
    acl->addACL(a.get());
    EXPECT_EQ(sentNumber(callsOf("KYTSETACL").back(), 10), 11);
    EXPECT_EQ(countOf("KYTDEFINEUSERACL"), 1u);
}

TEST_F(WholeTest, WithDomainsANewDefinitionNamesOneOrIsRefusedAndLeavesNothing) {
    withDomains();
    // The sizes are taken before the refused calls, so that a definition left behind by either of
    // them would show as a difference.
    const size_t acls = cat->acls.size();
    const size_t sets = cat->sets.size();
    auto bare = newACL("NoDomain");
    EXPECT_EQ(vlotest::errorOf<TQException>([&] { acl->addACL(bare.get()); }), 303u);
    TQPrivilegeSetKYT bareSet(ds);
    bareSet.setName("NODOMAIN");
    EXPECT_EQ(vlotest::errorOf<TQException>([&] { acl->addPrivilegeSet(&bareSet); }), 303u);
    EXPECT_EQ(cat->acls.size(), acls);
    EXPECT_EQ(cat->sets.size(), sets);

    auto placed = newACL("Placed");
    TQSequentialCollection domains;
    addDomain(&domains, domain(-1, "Sales"));
    addDomain(&domains, domain(0, ""));   // neither code nor name: skipped
    addDomain(&domains, domain(2, "ignored name"));
    placed->setAdminDomains(&domains);
    acl->addACL(placed.get());
    // Three domains were handed in and two arrive, in the caller's order: "Sales" is resolved to
    // 3, the empty one drops out, and code 2 is taken as it is.
    EXPECT_EQ(aclNamed("Placed")->domains, (std::vector<long>{3, 2}));
}

// The ACL's definition succeeds first and gets its code; then the rule call answers 7001. The
// caller sees error 3760, and the definition that had already gone through must vanish with the
// rule.
TEST_F(WholeTest, AFailingInnerCallRollsTheWholeOperationBack) {
    const size_t acls = cat->acls.size();
    auto a = newACL("Doomed");
    a->attachACLData(new TQACLData(setOf(5), "bob", 0));
    cat->scripted["KYTSETACL"] = {7001, 0, 0};
    EXPECT_EQ(vlotest::errorOf<TQException>([&] { acl->addACL(a.get()); }), 3760u);
    EXPECT_EQ(cat->acls.size(), acls);
    EXPECT_EQ(aclNamed("Doomed"), nullptr);
    // Looks at the transaction manager as well as the catalogue: a transaction left open by the
    // failure would otherwise go unnoticed until a later operation.
    EXPECT_EQ(ds->getTxManagerKYT()->getState(), 0);
    // The code the definition got stays in the object.
    EXPECT_GT(a->getID(), 999);
}

// A delete empties the caller's object of its privileges before the call,
// so it is empty also when the server then refuses the delete.
TEST_F(WholeTest, DeletesEmptyTheCallersObjectFirst) {
    TQPrivilegeSetKYT set(ds);
    set.setName("WRITERS");
    set.setID(1007);
    auto* p = new TQPrivilegeKYT(ds);
    p->setName("ItemRead");
    set.addPrivilege(p);
    cat->scripted["KYTDEFINEPRIVSET"] = {7001, 0, 0};
    EXPECT_EQ(vlotest::errorOf<TQException>([&] { acl->delPrivilegeSet(&set); }), 3749u);
    EXPECT_EQ(set.getPrivileges()->cardinality(), 0u);
    EXPECT_NE(setNamed("WRITERS"), nullptr);
    // A scripted answer stays in force until removed; without this the second delete would be
    // refused as well.
    cat->scripted.clear();
    // The retry uses the object that the first attempt emptied, so name and code are all a delete
    // needs from the caller.
    acl->delPrivilegeSet(&set);
    EXPECT_EQ(setNamed("WRITERS"), nullptr);

    TQPrivilegeGroupKYT group(ds);
    group.setName("BASIC");
    group.setID(1001);
    auto* g = new TQPrivilegeKYT(ds);
    g->setName("ItemRead");
    group.addPrivilege(g);
    cat->scripted["KYTDEFINEPRIVGROUP"] = {7001, 0, 0};
    EXPECT_NE(vlotest::errorOf<TQException>([&] { acl->delPrivilegeGroup(&group); }), 0u);
    EXPECT_EQ(group.getPrivileges()->cardinality(), 0u);
    cat->scripted.clear();
    acl->delPrivilegeGroup(&group);
    EXPECT_TRUE(cat->groups.empty());
}

TEST_F(WholeTest, ListingsShapeTheirAnswers) {
    // The start value -1 shows that the listing really wrote the 0 expected below.
    long count = -1;
    // A domain without ACLs: names as a zero-length array; sets: null.
    cat->domains.push_back({4, "Empty", "empty"});
    // An empty result is still an allocated array and has to be released with delete[], hence the
    // array form of unique_ptr.
    std::unique_ptr<TQString[]> none(acl->listACLNames("Empty", count));
    EXPECT_NE(none, nullptr);
    EXPECT_EQ(count, 0);
    count = -1;
    EXPECT_EQ(acl->listPrivilegeSetNames("Empty", count), nullptr);
    EXPECT_EQ(count, 0);
    // A domain that does not exist is an error, unlike the existing domain "Empty" above, which
    // gives an empty answer.
    EXPECT_EQ(vlotest::errorOf<TQNotExistException>([&] { acl->listACLs("Nowhere"); }), 4169u);

    std::unique_ptr<TQString[]> names(acl->listACLNames(count));
    ASSERT_EQ(count, 2);
    EXPECT_EQ(names[0], "DocACL");

    auto acls = own<TQAccessControlListKYT>(acl->listACLs());
    ASSERT_EQ(acls.size(), 2u);
    EXPECT_EQ(acls[0]->getID(), 1500);
    EXPECT_EQ(acls[1]->getID(), 1501);
    EXPECT_EQ(acls[0]->getACLData()->cardinality(), 2u);
    EXPECT_EQ(acls[0]->getAdminDomains()->cardinality(), 2u);

    auto inSales = own<TQAccessControlListKYT>(acl->listACLs("Sales"));
    ASSERT_EQ(inSales.size(), 1u);
    EXPECT_EQ(inSales[0]->getName(), "DocACL");

    auto sets = own<TQPrivilegeSetKYT>(acl->listPrivilegeSets());
    ASSERT_EQ(sets.size(), 2u);
    EXPECT_EQ(sets[1]->getPrivileges()->cardinality(), 3u);
    EXPECT_EQ(sets[1]->isRetrieved(), 1);
    auto groups = own<TQPrivilegeGroupKYT>(acl->listPrivilegeGroups());
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0]->getPrivileges()->cardinality(), 2u);

    // An unknown set name raises nothing: the answer is an empty collection, not null and not an
    // exception as for an unknown domain.
    std::unique_ptr<tqCollection> unknown(acl->listPrivInSet("NOSUCHSET"));
    ASSERT_NE(unknown, nullptr);
    EXPECT_EQ(unknown->cardinality(), 0u);
}

// List type 2 is turned away before the server is asked: the answer is null, no KYTLISTUSERACL
// goes out, and `count` keeps its -1. Callers therefore cannot rely on `count` after such a call.
TEST_F(WholeTest, UserACLListingsAskOnlyForTheirOwnListType) {
    long count = -1;
    EXPECT_EQ(acl->listUserACLs(2, "BOB"), nullptr);
    EXPECT_EQ(acl->listUserACLNames(2, "BOB", count), nullptr);
    EXPECT_EQ(count, -1);
    EXPECT_EQ(countOf("KYTLISTUSERACL"), 0u);

    auto mine = own<TQAccessControlListKYT>(acl->listUserACLs(1, "bob"));
    ASSERT_EQ(mine.size(), 2u);
    EXPECT_EQ(mine[0]->getACLData()->cardinality(), 2u);
    std::unique_ptr<TQString[]> names(acl->listUserACLNames(1, "", count));
    EXPECT_EQ(count, 1);   // the session's user, ALICE, is in TEAM: DocACL only
    const auto sent = callsOf("KYTLISTUSERACL").back();
    EXPECT_EQ(sentNumber(sent, 11), 1);
    // The empty user name is passed on as it is, not replaced by the session's user before the
    // call.
    EXPECT_EQ(sentText(sent, 13), "");
}

// An update compares the caller's rules with the stored ones. With the same rules it sends the
// definition alone; when one rule changes its set, it sends a delete and an add for that rule and
// nothing for the others.
TEST_F(WholeTest, AnACLUpdateSendsOnlyChangedRulesDeletesFirst) {
    std::unique_ptr<TQAccessControlListKYT> doc(acl->retrieveACL(1500L));
    // The rules are listed separately and handed over, and the ACL owns the collection from then
    // on; the later setACLData releases it.
    doc->setACLData(acl->listACLData(1500L));
    acl->updateACL(doc.get());
    EXPECT_EQ(countOf("KYTSETACL"), 0u);
    EXPECT_EQ(countOf("KYTDEFINEACL"), 1u);

    tabracli::Procedures::clearCalls();
    // TEAM moves to READERS, BOB stays as he is.
    auto* rules = new TQSequentialCollection();
    rules->addElement(TQAny(static_cast<void*>(new TQACLData(setOf(5), "BOB", 0))));
    rules->addElement(TQAny(static_cast<void*>(new TQACLData(setOf(5), "TEAM", 1))));
    doc->setACLData(rules);
    acl->updateACL(doc.get());
    const auto calls = callsOf("KYTSETACL");
    // Two calls for two rules: BOB still has set 5, so neither call is his. TEAM moves from 1007
    // to 5, which gives action 3 (delete) and then action 1 (add) with set 5 in parameter 14.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(sentNumber(calls[0], 10), 3);
    EXPECT_EQ(sentText(calls[0], 12), "TEAM");
    EXPECT_EQ(sentNumber(calls[1], 10), 1);
    EXPECT_EQ(sentNumber(calls[1], 14), 5);
    EXPECT_EQ(aclNamed("DocACL")->rules.back().privilegeSet, 5);

    // The ACL was never added, so there is nothing to compare it with, and the update is refused
    // with 3859.
    auto unknown = newACL("Nameless");
    EXPECT_EQ(vlotest::errorOf<TQException>([&] { acl->updateACL(unknown.get()); }), 3859u);
}

// DocACL starts in SuperDomain and Sales, codes 1 and 3. The new list names 1 and PublicDomain,
// which is resolved to 2, so Sales is left and the result is {1, 2}.
TEST_F(WholeTest, WithDomainsAnUpdateMovesTheACLBetweenDomainsByName) {
    withDomains();
    std::unique_ptr<TQAccessControlListKYT> doc(acl->retrieveACL(1500L));
    doc->setACLData(acl->listACLData(1500L));
    TQSequentialCollection domains;
    addDomain(&domains, domain(1, "SuperDomain"));
    addDomain(&domains, domain(0, "PublicDomain"));
    doc->setAdminDomains(&domains);
    acl->updateACL(doc.get());
    EXPECT_EQ(aclNamed("DocACL")->domains, (std::vector<long>{1, 2}));

    TQSequentialCollection twice;
    addDomain(&twice, domain(3, "Sales"));
    addDomain(&twice, domain(3, "Sales"));
    doc->setAdminDomains(&twice);
    // The description changes together with the faulty domain list, which gives the refused update
    // something visible to undo.
    doc->setDescription("renamed");
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { acl->updateACL(doc.get()); }), 306u);
    EXPECT_EQ(aclNamed("DocACL")->description, "documents");   // rolled back
}

// BASIC is found by its name, since the object has no code yet; the code 1001 is both returned and
// stored in the object.
TEST_F(WholeTest, AGroupUpdateSendsTheDifferencesAndKeepsTheCallersPrivileges) {
    TQPrivilegeGroupKYT group(ds);
    group.setName("BASIC");
    group.setDescription("basic group");
    auto* keep = new TQPrivilegeKYT(ds);
    keep->setName("ItemRead  ");   // trailing blanks still match
    auto* added = new TQPrivilegeKYT(ds);
    added->setName("ItemAdd");
    group.addPrivilege(keep);
    group.addPrivilege(added);
    EXPECT_EQ(acl->updatePrivilegeGroup(&group), 1001);
    EXPECT_EQ(group.getID(), 1001);
    EXPECT_EQ(changes(), (std::vector<std::string>{"KYTDEFINEPRIVGROUP", "KYTDEFINEPRIVGROUP", "KYTDEFINEPRIVGROUP"}));
    const auto calls = callsOf("KYTDEFINEPRIVGROUP");
    // The order is the definition (2), then the removal of the privilege the caller no longer
    // lists (3), then the addition of ItemAdd (1). ItemRead is in both lists and causes no call.
    EXPECT_EQ(sentNumber(calls[0], 10), 2);
    EXPECT_EQ(sentNumber(calls[1], 10), 3);
    EXPECT_EQ(sentNumber(calls[2], 10), 1);
    EXPECT_EQ(cat->groups[0].privileges, (std::vector<long>{1, 121}));
    // Compares pointers, not names: the caller's own two objects must still be in the group, in
    // their order.
    EXPECT_EQ(elementsOf<TQPrivilegeKYT>(group.getPrivileges()), (std::vector<TQPrivilegeKYT*>{keep, added}));

    tabracli::Procedures::clearCalls();
    TQPrivilegeSetKYT system(ds);
    system.setName("READERS");
    system.setID(5);
    // For the set of code 5 only the definition is sent. The caller's object holds no privileges
    // while the stored set does, yet no removals follow.
    acl->updatePrivilegeSet(&system);
    EXPECT_EQ(changes(), (std::vector<std::string>{"KYTDEFINEPRIVSET"}));
    EXPECT_EQ(sentNumber(callsOf("KYTDEFINEPRIVSET")[0], 10), 2);

    TQPrivilegeKYT unknown(ds);
    unknown.setName("NoSuchPrivilege");
    tabracli::Procedures::clearCalls();
    EXPECT_EQ(vlotest::errorOf<TQNotExistException>([&] { acl->updatePrivilege(&unknown); }), 3786u);
    // The privilege is looked up before the change is sent, so an unknown name never reaches
    // KYTDEFINEPRIVILEGE.
    EXPECT_EQ(countOf("KYTDEFINEPRIVILEGE"), 0u);
}

}  // namespace
