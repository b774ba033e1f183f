// Privilege sets of federated access control: the set listing actions
// (each set once with all its domains in code order, 32-character names
// whole), the sets with their privileges, and the set object's cached
// privileges, retrieval, common privilege and unsupported operations.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "AccessControlDouble.h"
#include "FedMappingCatalog.h"
#include "PACLMgmtImpFed.h"
#include "TQAdminDomainDefFed.h"
#include "TQAny.h"
#include "TQCommonPrivilege.h"
#include "TQException.h"
#include "TQPrivilegeFed.h"
#include "TQPrivilegeSetFed.h"
#include "tqCollection.h"
#include "tqIterator.h"

namespace {

const std::string LONG_SET(32, 'S');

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

// "code:name[domain,domain]" of each set, the list deleted.
std::vector<std::string> describe(tqCollection* list) {
    std::unique_ptr<tqCollection> owned(list);
    std::vector<std::string> out;
    std::unique_ptr<tqIterator> it(owned->createIterator());
    while (it->more() != 0) {
        std::unique_ptr<TQPrivilegeSetFed> set(static_cast<TQPrivilegeSetFed*>(it->next()->value()));
        std::string text = std::to_string(set->getID()) + ":" + static_cast<const char*>(set->getName()) + "[";
        std::unique_ptr<tqIterator> d(set->getAdminDomains()->createIterator());
        while (d->more() != 0) text += std::to_string(static_cast<TQAdminDomainDefFed*>(d->next()->value())->getID()) + ",";
        out.push_back(text + "]" + std::to_string(set->getPrivileges()->cardinality()));
    }
    return out;
}

class PrivilegeSetTest : public fedtest::FedMappingTest {
protected:
    std::shared_ptr<lsdouble::AccessCatalogue> server;
    std::unique_ptr<PACLMgmtImpFed> acl;

    void SetUp() override {
        FedMappingTest::SetUp();
        lsdouble::AccessCatalogue c;
        c.privileges = {{1, "ItemRead", ""}, {5, "ItemWrite", ""}};
        c.domains = {{1, "PublicDomain", ""}, {2, "DefaultDomain", ""}, {3, "SalesDomain", ""}};
        // Rows come in descending code order.
        c.sets = {{12, LONG_SET, "long", {1}, {2, 3}}, {11, "Readers", "may read", {1, 5}, {1, 2}},
                  {0, "ZeroSet", "", {}, {1}}};
        server = lsdouble::addAccessControl(c);
        acl = std::make_unique<PACLMgmtImpFed>(ds.get());
    }
    void TearDown() override {
        acl.reset();
        FedMappingTest::TearDown();
    }
};

TEST_F(PrivilegeSetTest, SetListingActions) {
    EXPECT_EQ(describe(static_cast<tqCollection*>(acl->listOrRetrievePrivilegeSets("", 1, -1, -1).value())),
              (std::vector<std::string>{"11:Readers[1,2,]0", "12:" + LONG_SET + "[2,3,]0"}));

    std::unique_ptr<tqCollection> names(static_cast<tqCollection*>(acl->listOrRetrievePrivilegeSets("", 2, -1, -1).value()));
    std::vector<std::string> got;
    std::unique_ptr<tqIterator> it(names->createIterator());
    while (it->more() != 0) {
        std::unique_ptr<TQString> n(static_cast<TQString*>(it->next()->value()));
        got.emplace_back(static_cast<const char*>(*n));
    }
    EXPECT_EQ(got, (std::vector<std::string>{LONG_SET, "Readers"}));

    std::unique_ptr<TQPrivilegeSetFed> readers(
        static_cast<TQPrivilegeSetFed*>(acl->listOrRetrievePrivilegeSets(" Readers ", 6, -1, -1).value()));
    ASSERT_NE(readers, nullptr);
    EXPECT_EQ(readers->getAdminDomains()->cardinality(), 2u);
    EXPECT_EQ(static_cast<long>(acl->listOrRetrievePrivilegeSets("ZeroSet", 9, -1, 0)), 0);
    EXPECT_STREQ(static_cast<TQString>(acl->listOrRetrievePrivilegeSets("", 10, 12, 0)), LONG_SET.c_str());

    EXPECT_EQ(describe(acl->listPrivilegeSetsWithPrivileges()),
              (std::vector<std::string>{"11:Readers[1,2,]2", "12:" + LONG_SET + "[2,3,]1"}));

    server->scripted["KYTLISTPRIVSET"] = {7015, 0, 0};
    EXPECT_EQ(Raised([&] { acl->listOrRetrievePrivilegeSets("", 1, -1, -1); }).id, 2569u);
}

TEST_F(PrivilegeSetTest, SetObjectCachesRetrievesAndConverts) {
    TQPrivilegeSetFed set(ds.get(), "Readers", "");
    std::unique_ptr<tqCollection> first(set.listPrivileges());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->cardinality(), 2u);
    {
        std::unique_ptr<tqIterator> it(first->createIterator());
        while (it->more() != 0) delete static_cast<TQPrivilegeFed*>(it->next()->value());
    }
    server->sets[1].privileges = {1};
    long count = 0;
    std::unique_ptr<TQString[]> names(set.listPrivilegeNames(count));
    EXPECT_EQ(count, 2);   // from memory

    TQPrivilegeSetFed retrieved(ds.get(), "Readers", "");
    retrieved.retrieve();
    EXPECT_EQ(retrieved.getID(), 11);
    EXPECT_STREQ(retrieved.getDescription(), "may read");
    EXPECT_EQ(retrieved.getPrivileges()->cardinality(), 1u);

    TQCommonPrivilege common;
    common.setAuthorization(2000, 2);
    set.setPrivilege(&common);
    ASSERT_EQ(set.getPrivileges()->cardinality(), 1u);
    std::unique_ptr<TQCommonPrivilege> back(set.getPrivilege());
    EXPECT_EQ(back->checkAuthorization(2000), 2);
    EXPECT_EQ(back->checkAuthorization(1), 0);

    TQPrivilegeSetFed copy(set);
    copy.clearCache();
    EXPECT_EQ(set.getPrivileges()->cardinality(), 1u);

    auto* again = new TQPrivilegeFed(ds.get());
    again->setID(2000);
    const Raised dup([&] { set.addPrivilege(again); });
    delete again;
    EXPECT_EQ(dup.id, 2564u);
    EXPECT_EQ(Raised([&] { set.getObjectType(); }).id, 482u);
    EXPECT_EQ(Raised([&] { TQPrivilegeSetFed byName("Readers"); }).id, 482u);
}

}  // namespace
