// Privilege groups of federated access control: the group listing actions
// (names compared as read, 32-character names whole), the groups with
// their privileges, and the group object's cached privilege list and its
// duplicate and removal rules.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "AccessControlDouble.h"
#include "FedMappingCatalog.h"
#include "PACLMgmtImpFed.h"
#include "TQAny.h"
#include "TQException.h"
#include "TQPrivilegeFed.h"
#include "TQPrivilegeGroupFed.h"
#include "tqCollection.h"
#include "tqIterator.h"

namespace {

const std::string LONG_GROUP(32, 'G');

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

std::vector<std::string> names(tqCollection* list) {
    std::vector<std::string> out;
    if (list == nullptr) return out;
    std::unique_ptr<tqCollection> owned(list);
    std::unique_ptr<tqIterator> it(owned->createIterator());
    while (it->more() != 0) {
        std::unique_ptr<TQPrivilegeFed> p(static_cast<TQPrivilegeFed*>(it->next()->value()));
        out.emplace_back(static_cast<const char*>(p->getName()));
    }
    return out;
}

class PrivilegeGroupTest : public fedtest::FedMappingTest {
protected:
    std::shared_ptr<lsdouble::AccessCatalogue> server;
    std::unique_ptr<PACLMgmtImpFed> acl;

    void SetUp() override {
        FedMappingTest::SetUp();
        lsdouble::AccessCatalogue c;
        c.privileges = {{1, "ItemRead", ""}, {5, "ItemWrite", ""}};
        c.groups = {{20, "Writers", "may write", {5}}, {21, "Trail ", "", {}}, {22, LONG_GROUP, "", {1, 5}},
                    {0, "ZeroGroup", "", {}}};
        server = lsdouble::addAccessControl(c);
        acl = std::make_unique<PACLMgmtImpFed>(ds.get());
    }
    void TearDown() override {
        acl.reset();
        FedMappingTest::TearDown();
    }
};

TEST_F(PrivilegeGroupTest, GroupListingActions) {
    long count = 0;
    std::unique_ptr<TQString[]> all(acl->listPrivilegeGroupNames(count));
    ASSERT_EQ(count, 3);
    EXPECT_STREQ(all[1], "Trail ");
    EXPECT_EQ(std::string(static_cast<const char*>(all[2])), LONG_GROUP);

    // Group names are compared as read.
    EXPECT_EQ(acl->listOrRetrievePrivilegeGroups("Trail", 6, -1).value(), nullptr);
    std::unique_ptr<TQPrivilegeGroupFed> trail(
        static_cast<TQPrivilegeGroupFed*>(acl->listOrRetrievePrivilegeGroups("Trail ", 6, -1).value()));
    ASSERT_NE(trail, nullptr);
    EXPECT_EQ(trail->getID(), 21);
    EXPECT_EQ(static_cast<long>(acl->listOrRetrievePrivilegeGroups("ZeroGroup", 9, -1)), 0);
    EXPECT_STREQ(static_cast<TQString>(acl->listOrRetrievePrivilegeGroups("", 10, 22)), LONG_GROUP.c_str());

    std::unique_ptr<tqCollection> filled(acl->listPrivilegeGroupsWithPrivileges());
    ASSERT_EQ(filled->cardinality(), 3u);
    std::unique_ptr<tqIterator> it(filled->createIterator());
    std::vector<size_t> sizes;
    while (it->more() != 0) {
        std::unique_ptr<TQPrivilegeGroupFed> g(static_cast<TQPrivilegeGroupFed*>(it->next()->value()));
        sizes.push_back(g->getPrivileges()->cardinality());
    }
    EXPECT_EQ(sizes, (std::vector<size_t>{1, 0, 2}));

    server->scripted["KYTLISTPRIVGROUP"] = {7015, 0, 0};
    const Raised failed([&] { acl->listOrRetrievePrivilegeGroups("", 1, -1); });
    EXPECT_EQ(failed.id, 2570u);
    EXPECT_EQ(failed.text.rfind("PAV2570A: Fail to list privilege groups;  ", 0), 0u) << failed.text;
}

TEST_F(PrivilegeGroupTest, CachedPrivilegeListFollowsTheCachingOption) {
    TQPrivilegeGroupFed group(ds.get());
    group.setName("Writers");
    std::vector<std::string> first;
    const Raised r([&] { first = names(group.listPrivileges()); });
    ASSERT_EQ(r.id, 0u) << r.text;
    EXPECT_EQ(first, (std::vector<std::string>{"ItemWrite"}));
    server->groups[0].privileges.push_back(1);
    EXPECT_EQ(names(group.listPrivileges()), (std::vector<std::string>{"ItemWrite"}));   // from memory
    group.clearCache();
    EXPECT_EQ(names(group.listPrivileges()), (std::vector<std::string>{"ItemWrite", "ItemRead"}));

    TQPrivilegeGroupFed empty(ds.get());
    empty.setName("Trail ");
    EXPECT_EQ(empty.listPrivileges(), nullptr);
    long count = 7;
    EXPECT_EQ(empty.listPrivilegeNames(count), nullptr);
    EXPECT_EQ(count, 0);

    TQAny off(0L);
    ds->setOption(71, off);
    TQPrivilegeGroupFed uncached(ds.get());
    uncached.setName("Writers");
    EXPECT_EQ(names(uncached.listPrivileges()).size(), 2u);
    EXPECT_EQ(uncached.getPrivileges()->cardinality(), 0u);
    // The federated datastore itself refuses other values of option 71.
    TQAny odd(2L);
    EXPECT_NE(Raised([&] { ds->setOption(71, odd); }).id, 0u);
}

TEST_F(PrivilegeGroupTest, DuplicateAndMissingPrivileges) {
    TQPrivilegeGroupFed group(ds.get());
    auto* read = new TQPrivilegeFed(ds.get());
    read->setName("ItemRead");
    read->setID(1);
    group.addPrivilege(read);
    TQPrivilegeFed byName(ds.get());
    byName.setName("ItemRead");
    const Raised dup([&] { group.addPrivilege(&byName); });
    EXPECT_EQ(dup.id, 2566u);
    EXPECT_EQ(dup.text.rfind("PAV2566A: This privilege already exists in the privilege groupItemRead", 0), 0u);
    auto* nameless = new TQPrivilegeFed(ds.get());
    nameless->setID(9);
    group.addPrivilege(nameless);
    EXPECT_EQ(group.getPrivileges()->cardinality(), 2u);

    TQPrivilegeGroupFed copy(group);
    copy.clearCache();
    EXPECT_EQ(group.getPrivileges()->cardinality(), 2u);

    const Raised missing([&] { group.removePrivilege(-1L); });
    EXPECT_EQ(missing.id, 2567u);
    EXPECT_NE(missing.text.find("privilege group-1"), std::string::npos) << missing.text;
    group.removePrivilege(9L);
    group.removePrivilege("ItemRead");
    EXPECT_EQ(group.getPrivileges()->cardinality(), 0u);
    EXPECT_EQ(Raised([&] { group.removePrivilege("ItemRead"); }).id, 2567u);
}

}  // namespace
