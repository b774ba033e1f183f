// Codes and names of federated access-control definitions by kind, the
// keyword lists and their searches, and single privileges, groups, sets and
// ACLs read with their members.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "AccessControlDouble.h"
#include "FedMappingCatalog.h"
#include "NLSDouble.h"
#include "PACLMgmtImpFed.h"
#include "PVector.h"
#include "TQAccessControlListFed.h"
#include "TQAdminDomainDefFed.h"
#include "TQAny.h"
#include "TQException.h"
#include "TQNLSKeywordDefKYT.h"
#include "TQPrivilegeFed.h"
#include "TQPrivilegeGroupFed.h"
#include "TQPrivilegeSetFed.h"
#include "TQSequentialCollection.h"
#include "tqCollection.h"
#include "tqIterator.h"

namespace {

// A user with only the fields these lookups need; the rest keep the defaults of the double. The
// set code is not checked, which lets GHOST point to set 99, which does not exist.
lsdouble::DoubleUser userWith(const char* id, long privilegeSet) {
    lsdouble::DoubleUser user;
    user.id = id;
    user.privilegeSet = privilegeSet;
    return user;
}

// Keeps the id of the exception the call threw, or 0 when it threw none.
struct Raised {
    unsigned long id = 0;
    template <class F>
    explicit Raised(F&& call) {
        try {
            call();
        } catch (const TQException& e) {
            id = e.errorId();
        }
    }
};

// Copies the names out and then frees the list with its keywords, so the caller must not use the
// list afterwards. The list must not be null, which is why kind 14 is tested without this helper.
std::vector<std::string> keywordNames(PVector* keywords) {
    std::vector<std::string> out;
    for (unsigned long i = 0; i < keywords->size(); ++i)
        out.emplace_back(static_cast<const char*>(static_cast<TQNLSKeywordDefKYT*>((*keywords)[i])->getName()));
    PACLMgmtImpFed::freeNLSKeywords(keywords);
    return out;
}

// Some names are stored with blanks around them on purpose: " ItemRead ", " Readers " and "Writers
// ". They show which calls strip the blanks and which take the name as it is stored.
class LookupTest : public fedtest::FedMappingTest {
protected:
    std::shared_ptr<lsdouble::AccessCatalogue> server;
    std::unique_ptr<PACLMgmtImpFed> acl;

    void SetUp() override {
        FedMappingTest::SetUp();
        lsdouble::addNLS();
        lsdouble::AccessCatalogue c;
        c.privileges = {{1, " ItemRead ", "read"}, {5, "ItemWrite", "write"}};
        c.domains = {{1, "PublicDomain", ""}, {2, "SalesDomain", ""}};
        c.sets = {{10, " Readers ", "may read", {1, 5}, {1, 2}}};
        c.groups = {{20, "Writers ", "", {5}}};
        c.users = {userWith("ALICE", 10),
                   userWith("GHOST", 99)};
        c.acls = {{1500, "Docs", "documents", 0, {{"ALICE", 0, 10}}, {2}}};
        server = lsdouble::addAccessControl(c);
        lsdouble::keywordsFollow(server);
        acl = std::make_unique<PACLMgmtImpFed>(ds.get());
    }
    void TearDown() override {
        acl.reset();
        FedMappingTest::TearDown();
    }
};

// The kinds are 10 for privileges, 11 for sets, 12 for groups, 13 for ACLs and 17 for domains. A
// name that is not found gives -1, except for an ACL, where the lookup throws 3859.
TEST_F(LookupTest, CodesAndNamesByKind) {
    // Privilege and set names count without their blanks, group names as stored.
    EXPECT_EQ(acl->getCodeByName(10, "ItemRead"), 1);
    EXPECT_EQ(acl->getCodeByName(11, "Readers"), 10);
    EXPECT_EQ(acl->getCodeByName(12, "Writers"), -1);
    EXPECT_EQ(acl->getCodeByName(12, "Writers "), 20);
    EXPECT_EQ(acl->getCodeByName(13, "Docs"), 1500);
    EXPECT_EQ(Raised([&] { acl->getCodeByName(13, "docs"); }).id, 3859u);
    EXPECT_EQ(acl->getCodeByName(17, "SalesDomain"), 2);
    EXPECT_EQ(acl->getCodeByName(17, "Nowhere"), -1);

    // With this failure scripted, a call to the privilege listing would throw. The plain answers
    // for kind 14 therefore show that it does not fall back to the privileges.
    server->scripted["KYTLISTPRIVILEGE"] = {7015, 0, 0};   // kind 14 never calls
    EXPECT_EQ(acl->getCodeByName(14, "ItemRead"), -1);
    EXPECT_STREQ(acl->getNameByCode(14, 1), "");
    server->scripted.clear();

    EXPECT_STREQ(acl->getNameByCode(10, 1), "ItemRead");
    EXPECT_STREQ(acl->getNameByCode(11, 10), "Readers");
    EXPECT_STREQ(acl->getNameByCode(12, 20), "Writers ");
    EXPECT_STREQ(acl->getNameByCode(13, 1500), "Docs");
    EXPECT_STREQ(acl->getNameByCode(17, 2), "SalesDomain");
    // A code that no privilege has raises 418, so callers of getNameByCode must be ready for an
    // exception where getCodeByName would answer -1.
    EXPECT_EQ(Raised([&] { acl->getNameByCode(10, 404); }).id, 418u);
}

// The keyword lists treat blanks by kind: privilege names come stripped, but the set keeps both
// blanks and the group its last one. A set name from this list thus differs from the one
// getNameByCode gives.
TEST_F(LookupTest, KeywordListsAndTheirSearches) {
    EXPECT_EQ(keywordNames(acl->listNLSKeywords(10)), (std::vector<std::string>{"ItemRead", "ItemWrite"}));
    EXPECT_EQ(keywordNames(acl->listNLSKeywords(11)), (std::vector<std::string>{" Readers "}));
    EXPECT_EQ(keywordNames(acl->listNLSKeywords(12)), (std::vector<std::string>{"Writers "}));
    EXPECT_EQ(keywordNames(acl->listNLSKeywords(13)), (std::vector<std::string>{"Docs"}));
    // An unknown kind gives a null pointer and not an empty list.
    EXPECT_EQ(acl->listNLSKeywords(14), nullptr);

    // The list and its keywords are made with new because freeNLSKeywords releases both. Two
    // keywords share a name, and a third differs from the searched "Other" only in case.
    auto* keywords = new PVector();
    for (auto [code, name] : std::vector<std::pair<long, const char*>>{{7, "Same"}, {8, "Same"}, {9, "other"}}) {
        auto* k = new TQNLSKeywordDefKYT(ds.get());
        k->setCode(code);
        k->setName(name);
        keywords->addLast(k);
    }
    EXPECT_EQ(PACLMgmtImpFed::findNLSKeywordCode(keywords, "Same"), 7);   // the first wins
    EXPECT_EQ(PACLMgmtImpFed::findNLSKeywordCode(keywords, "Other"), -1);
    PACLMgmtImpFed::freeNLSKeywords(keywords);
    // A null pointer and an empty list are both accepted by freeNLSKeywords.
    PACLMgmtImpFed::freeNLSKeywords(nullptr);
    PACLMgmtImpFed::freeNLSKeywords(new PVector());

    // These strings live on the stack and the vector only points to them, so it must not go to
    // freeNLSKeywords. The searches below answer 1 for absent and 0 for present.
    TQString a("a"), b("b");
    PVector names;
    names.addLast(&a);
    names.addLast(&b);
    EXPECT_EQ(PACLMgmtImpFed::isNameAbsent("b", &names), 0);
    EXPECT_EQ(PACLMgmtImpFed::isNameAbsent("B", &names), 1);
    // The comparison is by address and not by content: &b was added, while the address of the
    // vector was not.
    EXPECT_EQ(PACLMgmtImpFed::isPointerAbsent(&b, &names), 0);
    EXPECT_EQ(PACLMgmtImpFed::isPointerAbsent(&names, &names), 1);

    TQSequentialCollection listed;
    TQAny element(static_cast<void*>(&a));
    listed.addElement(element);
    std::unique_ptr<tqIterator> it(listed.createIterator());
    it->next();   // searches start from the beginning whatever the position
    EXPECT_EQ(PACLMgmtImpFed::isNameAbsentFromIterator("a", it.get()), 0);
    EXPECT_EQ(PACLMgmtImpFed::isNameAbsentFromIterator("c", it.get()), 1);

    std::unique_ptr<tqCollection> privileges(acl->listPrivileges());
    EXPECT_EQ(PACLMgmtImpFed::hasPrivilegeNamed("ItemWrite", privileges.get()), 1);
    EXPECT_EQ(PACLMgmtImpFed::hasPrivilegeNamed("itemwrite", privileges.get()), 0);
    // A missing collection counts as one without the privilege and gives 0.
    EXPECT_EQ(PACLMgmtImpFed::hasPrivilegeNamed("ItemWrite", nullptr), 0);
    // The privileges are deleted one by one here and the collection afterwards by its unique_ptr.
    // The iterator is declared last, so it goes before the collection it walks.
    std::unique_ptr<tqIterator> each(privileges->createIterator());
    while (each->more() != 0) delete static_cast<TQPrivilegeFed*>(each->next()->value());
}

TEST_F(LookupTest, SingleDefinitionsWithTheirMembers) {
    // Blanks around the searched name do not count for a privilege. For the group below they do:
    // "Writers " is found and "Writers" is not.
    std::unique_ptr<tqPrivilege> byName(acl->retrievePrivilege(" ItemWrite "));
    ASSERT_NE(byName, nullptr);
    EXPECT_EQ(static_cast<TQPrivilegeFed*>(byName.get())->getID(), 5);
    EXPECT_EQ(std::unique_ptr<tqPrivilege>(acl->retrievePrivilege(404L)), nullptr);

    std::unique_ptr<TQPrivilegeGroupFed> group(acl->retrievePrivilegeGroup("Writers "));
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->getPrivileges()->cardinality(), 1u);
    EXPECT_EQ(std::unique_ptr<TQPrivilegeGroupFed>(acl->retrievePrivilegeGroup("Writers")), nullptr);
    // Listing the privileges of an unknown group gives an empty collection, while retrieving such
    // a group gives a null pointer.
    std::unique_ptr<tqCollection> noGroup(acl->listPrivInGroup("NoSuchGroup"));
    EXPECT_EQ(noGroup->cardinality(), 0u);

    // Both ways to the set must give the same complete object, with the privileges 1 and 5 and the
    // domains 1 and 2. The stored name is " Readers ", so the lookup by name ignores its blanks.
    for (auto* found : {acl->retrievePrivilegeSet(10L), acl->retrievePrivilegeSet("Readers")}) {
        std::unique_ptr<TQPrivilegeSetFed> set(static_cast<TQPrivilegeSetFed*>(found));
        ASSERT_NE(set, nullptr);
        EXPECT_EQ(set->isRetrieved(), 1);
        EXPECT_EQ(set->getPrivileges()->cardinality(), 2u);
        EXPECT_EQ(set->getAdminDomains()->cardinality(), 2u);
    }
    std::unique_ptr<TQPrivilegeSetFed> ofAlice(static_cast<TQPrivilegeSetFed*>(acl->retrieveUserPrivilegeSet("ALICE")));
    ASSERT_NE(ofAlice, nullptr);
    EXPECT_EQ(ofAlice->getID(), 10);
    EXPECT_EQ(acl->retrieveUserPrivilegeSet("GHOST"), nullptr);   // its set does not exist
    EXPECT_EQ(acl->retrieveUserPrivilegeSet("NOBODY"), nullptr);

    // The probe carries only a code and no domains, so the answer 1 must come from the server's
    // set 10 with its domains 1 and 2. An unknown set gives 0 and no exception.
    TQPrivilegeSetFed probe;
    probe.setID(10);
    EXPECT_EQ(acl->isPrivilegeSetInDomain(&probe, 2), 1);
    EXPECT_EQ(acl->isPrivilegeSetInDomain(&probe, 3), 0);
    probe.setID(404);
    EXPECT_EQ(acl->isPrivilegeSetInDomain(&probe, 2), 0);

    std::unique_ptr<TQAccessControlListFed> docs(acl->retrieveACL("Docs"));
    ASSERT_NE(docs, nullptr);
    EXPECT_EQ(docs->getID(), 1500);
    EXPECT_EQ(docs->getACLData()->cardinality(), 1u);
    EXPECT_EQ(docs->getAdminDomains()->cardinality(), 1u);
    // A missing ACL throws, where a missing privilege, group or user's set gives a null pointer.
    EXPECT_EQ(Raised([&] { acl->retrieveACL("NoSuchACL"); }).id, 3859u);
}

}  // namespace
