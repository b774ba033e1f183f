/*
 * Checks how the access-control and domain workers turn names into codes and back, and how they
 * build objects and lists from the server's rows. Most tests ask for seeded entries and then for
 * missing ones, because an absent entry can show as -1, a null pointer, an empty list or an
 * exception, depending on the method. Some change the catalogue or script a failure through cat
 * first. Returned objects belong to the test, which holds them in unique pointers.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "AccessFixture.h"
#include "ErrorOf.h"
#include "PAdminDomainsMgmtImpKYT.h"
#include "PVector.h"
#include "TQACLData.h"
#include "TQAccessControlListKYT.h"
#include "TQAdminDomainDefKYT.h"
#include "TQNLSKeywordDefKYT.h"
#include "TQPrivilegeGroupKYT.h"
#include "TQPrivilegeKYT.h"
#include "TQPrivilegeSetKYT.h"
#include "RecordedCalls.h"

namespace {

using acltest::AccessTest;
using acltest::elementsOf;
using acltest::own;

class ResolveTest : public AccessTest {};

// The first argument picks the catalogue: 10 for privileges, 11 for sets, 12 for groups, 13 for
// ACLs and 17 for domains. An unknown name gives -1, but an unknown code raises 418.
TEST_F(ResolveTest, NamesAndCodesByKeywordClass) {
    EXPECT_EQ(acl->retrieveID(10, "ItemAdd"), 121);
    EXPECT_EQ(acl->retrieveID(10, "Nothing"), -1);
    EXPECT_EQ(acl->retrieveID(11, "WRITERS"), 1007);
    EXPECT_EQ(acl->retrieveID(12, "BASIC"), 1001);
    EXPECT_EQ(acl->retrieveID(17, "Sales"), 3);
    EXPECT_EQ(acl->retrieveID(17, "Nowhere"), -1);
    EXPECT_EQ(acl->retrieveName(13, 1501), "Other");
    EXPECT_EQ(acl->retrieveName(17, 2), "PublicDomain");
    EXPECT_EQ(vlotest::errorOf<TQException>([&] { acl->retrieveName(11, 4242); }), 418u);
    EXPECT_EQ(vlotest::errorOf<TQException>([&] { acl->retrieveName(17, 4242); }), 418u);
    // From here to the check for no calls, the keyword classes are ones these methods do not
    // serve. They must answer with -1, an empty name or null without asking the server. Domains
    // resolve by name and code, yet have no keyword list.
    tabracli::Procedures::clearCalls();
    EXPECT_EQ(acl->retrieveID(14, "x"), -1);
    EXPECT_EQ(acl->retrieveName(5, 1), "");
    EXPECT_EQ(acl->listNLSKeywords(17), nullptr);
    EXPECT_TRUE(tabracli::Procedures::calls().empty());
    PVector* acls = acl->listNLSKeywords(13);
    // Two seeded ACLs give three keywords, so the size of this list is not the number of ACLs.
    EXPECT_EQ(acls->size(), 3u);   // one per ACL row of the short layout
    PACLMgmtImpKYT::freeKeywords(acls);
}

TEST_F(ResolveTest, RetrievedObjectsComeWithTheirPrivilegesAndDomains) {
    std::unique_ptr<TQPrivilegeSetKYT> set(acl->retrievePrivilegeSet("WRITERS"));
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->isRetrieved(), 1);
    EXPECT_EQ(set->getPrivileges()->cardinality(), 3u);
    EXPECT_EQ(set->getAdminDomains()->cardinality(), 1u);
    // An unknown set name gives null rather than an exception, so callers have to test the result.
    EXPECT_EQ(acl->retrievePrivilegeSet("NONE"), nullptr);
    std::unique_ptr<TQPrivilegeGroupKYT> group(acl->retrievePrivilegeGroup(1001L));
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->getPrivileges()->cardinality(), 2u);

    std::unique_ptr<TQAccessControlListKYT> doc(acl->retrieveACL(1500L));
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->isRetrieved(), 1);
    EXPECT_EQ(doc->getACLData()->cardinality(), 2u);
    EXPECT_EQ(doc->getAdminDomains()->cardinality(), 2u);
    // An ACL without rules is found by the short request alone: not retrieved.
    cat->acls.push_back({1502, "Bare", "no rules", 0, {}, {2}});
    std::unique_ptr<TQAccessControlListKYT> bare(acl->retrieveACL(1502L));
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->isRetrieved(), 0);
    // Even without rules the ACL has a collection to ask, and it is empty.
    EXPECT_EQ(bare->getACLData()->cardinality(), 0u);

    std::unique_ptr<TQPrivilegeSetKYT> bobs(acl->retrieveUserPrivilegeSet("BOB"));
    ASSERT_NE(bobs, nullptr);
    EXPECT_EQ(bobs->getName(), "READERS");
    // BOB's set is READERS, seeded in domains 1 and 3, hence yes for 3 and no for 2.
    EXPECT_EQ(acl->isPrivilegeSetInDomain(bobs.get(), 3), 1);
    EXPECT_EQ(acl->isPrivilegeSetInDomain(bobs.get(), 2), 0);
}

TEST_F(ResolveTest, MembershipListsFollowTheRowsAndSkipUnknownCodes) {
    // 77 is the code of no privilege and drops out, while the repeated 2 is kept. The rows 2, 77,
    // 1, 2 thus become 2, 1, 2.
    cat->sets[0].privileges = {2, 77, 1, 2};
    auto privileges = own<TQPrivilegeKYT>(acl->listPrivInSet(5L));
    ASSERT_EQ(privileges.size(), 3u);
    EXPECT_EQ(privileges[0]->getID(), 2);
    EXPECT_EQ(privileges[1]->getID(), 1);
    EXPECT_EQ(privileges[2]->getID(), 2);
    tabracli::Procedures::clearCalls();
    // The group name is resolved first, and when that fails the member listing is not requested.
    // own accepts a null list as well as an empty one.
    auto none = own<TQPrivilegeKYT>(acl->listPrivInGroup("NOGROUP"));
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(countOf("KYTLISTPRIVINGROUP"), 0u);
    cat->scripted["KYTLISTPRIVINGROUP"] = {7001, 0, 0};
    try {
        delete acl->listPrivInGroup(1001L);
        ADD_FAILURE();
    } catch (const TQException& e) {
        EXPECT_EQ(e.errorId(), 3768u);
        // The failure text has to name the group whose members were asked for.
        EXPECT_NE(std::string(e.text(0)).find("[1001]"), std::string::npos) << e.text(0);
    }
}

TEST_F(ResolveTest, RulesAreTheSameBySetCodeOrName) {
    auto rule = [&](long code, const char* setName, short patron) {
        auto* set = new TQPrivilegeSetKYT(ds);
        set->setID(code);
        set->setName(setName);
        return std::make_unique<TQACLData>(set, "X", patron);
    };
    // The first pair differs in set code but shares the name S, which is enough. The second shares
    // code 5 but has patron types 0 and 1, and the third shares neither code nor name. The
    // temporary rules live until the end of each statement, so the raw pointers stay valid during
    // the call.
    EXPECT_EQ(acl->isSameACLRule(rule(5, "S", 0).get(), rule(7, "S", 0).get()), 1);
    EXPECT_EQ(acl->isSameACLRule(rule(5, "S", 0).get(), rule(5, "T", 1).get()), 0);
    EXPECT_EQ(acl->isSameACLRule(rule(5, "S", 0).get(), rule(7, "T", 0).get()), 0);
}

TEST_F(ResolveTest, DomainsAreListedAndResolvedByTheirWorker) {
    PAdminDomainsMgmtImpKYT domains(ds);
    auto defs = own<TQAdminDomainDefKYT>(domains.listAdminDomains());
    ASSERT_EQ(defs.size(), 3u);
    EXPECT_EQ(defs[2]->getName(), "Sales");
    std::unique_ptr<tqAdminDomainDef> one(domains.retrieveAdminDomain("PublicDomain"));
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->getID(), 2);
    EXPECT_EQ(domains.retrieveAdminDomain("Nowhere"), nullptr);
    // Starts at a value the listing cannot return, so the 3 must have been written by the call.
    long count = -1;
    std::unique_ptr<TQString[]> names(domains.listAdminDomainNames(count));
    EXPECT_EQ(count, 3);
    EXPECT_EQ(domains.getIDfromName("Sales"), 3);
    cat->scripted["KYTLISTDOMAIN"] = {7001, 0, 0};
    EXPECT_EQ(vlotest::errorOf<TQException>([&] { domains.retrieveID("Sales"); }), 559u);
    // Without a session the three workers refuse to be built, each with 310.
    ds->disconnect();
    EXPECT_EQ(vlotest::errorOf<TQDatastoreError>([&] { PAdminDomainsMgmtImpKYT gone(ds); }), 310u);
    EXPECT_EQ(vlotest::errorOf<TQDatastoreError>([&] { PACLMgmtImpKYT gone(ds); }), 310u);
    EXPECT_EQ(vlotest::errorOf<TQDatastoreError>([&] { PUserMgmtImpKYT gone(ds); }), 310u);
    // TearDown disconnects the datastore, so the session is opened again first.
    ds->connect("VLOLIB", "alice", "secret1", "");
}

}  // namespace

namespace {

// A set's and a group's members come through one listing, each with its own
// code direction and failure text: only the group's names the code.
TEST_F(ResolveTest, SetAndGroupMembershipKeepTheirOwnCodeDirectionAndFailure) {
    struct Case {
        const char* procedure;
        std::function<tqCollection*()> list;
        SQLSMALLINT direction;
        bool namesCode;
    } cases[] = {
        {"KYTLISTPRIVINSET", [&] { return acl->listPrivInSet(1001L); }, SQL_PARAM_INPUT_OUTPUT, false},
        {"KYTLISTPRIVINGROUP", [&] { return acl->listPrivInGroup(1001L); }, SQL_PARAM_INPUT, true},
    };
    for (const Case& c : cases) {
        cat->scripted[c.procedure] = {7001, 0, 0};
        try {
            delete c.list();
            ADD_FAILURE() << c.procedure;
        } catch (const TQException& e) {
            EXPECT_EQ(e.errorId(), 3768u) << c.procedure;
            // Both failures share the id 3768; only the text tells whether the code was passed
            // along.
            EXPECT_EQ(std::string(e.text(0)).find("[1001]") != std::string::npos, c.namesCode) << e.text(0);
        }
        ASSERT_FALSE(callsOf(c.procedure).empty()) << c.procedure;
        // Index 9 is parameter 10, which carries the code. The call is on record although it
        // failed, so its direction can still be read.
        EXPECT_EQ(callsOf(c.procedure).back().params[9].direction, c.direction) << c.procedure;
    }
}

}  // namespace
