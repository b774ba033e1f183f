// The federated ACL object: rules added by parts and as rule objects (names
// compared stripped and upper-cased, duplicates refused), the refusal of a
// user rule that would hand out item super access, the name lists and
// lookups over the rules held, copies, and the cached rule listing and
// retrieval through the access-control facade.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AccessControlDouble.h"
#include "FedMappingCatalog.h"
#include "NLSDouble.h"
#include "TQACLData.h"
#include "TQAccessControlListFed.h"
#include "TQAdminDomainDefFed.h"
#include "TQAny.h"
#include "TQException.h"
#include "TQPrivilegeSetFed.h"
#include "tqCollection.h"
#include "tqIterator.h"

namespace {

lsdouble::DoubleUser userWith(const char* id, long privilegeSet) {
    lsdouble::DoubleUser user;
    user.id = id;
    user.privilegeSet = privilegeSet;
    return user;
}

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

// The names of an array, which is deleted.
std::vector<std::string> names(TQString* array, const long& count) {
    std::vector<std::string> out;
    for (long i = 0; i < count; ++i) out.emplace_back(static_cast<const char*>(array[i]));
    delete[] array;
    return out;
}

// "NAME/type/set" of each rule of a listing, which is deleted.
std::vector<std::string> rules(tqCollection* list) {
    std::vector<std::string> out;
    if (list == nullptr) return out;
    std::unique_ptr<tqCollection> owned(list);
    std::unique_ptr<tqIterator> it(owned->createIterator());
    while (it->more() != 0) {
        std::unique_ptr<TQACLData> rule(static_cast<TQACLData*>(it->next()->value()));
        out.push_back(std::string(rule->getUserGroupName()) + "/" + std::to_string(rule->getPatronType()) + "/" +
                      static_cast<const char*>(rule->getPrivilegeSetName()));
    }
    return out;
}

TQPrivilegeSetFed* setNamed(const char* name) {
    auto* set = new TQPrivilegeSetFed();
    set->setName(name);
    return set;
}

class AccessControlListTest : public fedtest::FedMappingTest {
protected:
    std::shared_ptr<lsdouble::AccessCatalogue> server;

    void SetUp() override {
        FedMappingTest::SetUp();
        lsdouble::addNLS();
        lsdouble::AccessCatalogue c;
        c.privileges = {{1, "ItemRead", ""}, {120, "ItemSuperAccess", ""}};
        c.domains = {{1, "PublicDomain", ""}, {2, "SalesDomain", ""}};
        c.sets = {{10, "Readers", "", {1}, {1}}, {11, "Supers", "", {120, 1}, {1}}};
        c.users = {userWith("ALICE", 10),
                   userWith("ROOT", 11),
                   userWith("GHOST", 99)};
        c.acls = {{1500, "Docs", "documents", 1, {{"ALICE", 0, 10}, {"STAFF", 1, 11}}, {1, 2}}};
        server = lsdouble::addAccessControl(c);
        lsdouble::keywordsFollow(server);
    }
    void setCaching(long value) {
        TQAny option(value);
        ds->setOption(71, option);
    }
};

TEST_F(AccessControlListTest, RulesByPartsAndAsObjectsWithTheirNameTests) {
    TQAccessControlListFed acl(ds.get(), "Docs");
    long count = -1;
    EXPECT_EQ(acl.listUsers(count), nullptr);   // nothing held before a listing
    EXPECT_EQ(count, 0);
    EXPECT_EQ(acl.getACLType(), 0);

    acl.addUserGroup("staff", 1, setNamed("Supers"));
    // The name stripped and upper-cased is not "staff": no duplicate.
    acl.addACLData(new TQACLData(setNamed("Readers"), " staff ", 1));
    // Parts are taken as given, without any privilege check.
    acl.addUserGroup("ROOT", 0, setNamed("Supers"));
    acl.addACLData(new TQACLData(setNamed("Readers"), "alice", 0));

    const Raised twice([&] {
        TQACLData rule(setNamed("Readers"), " root ", 1);
        acl.addACLData(&rule);
    });
    EXPECT_EQ(twice.id, 537u);
    EXPECT_NE(twice.text.find(": ROOT"), std::string::npos) << twice.text;
    const Raised twiceByParts([&] { acl.addUserGroup("staff", 1, nullptr); });
    EXPECT_EQ(twiceByParts.id, 537u);

    EXPECT_EQ(names(acl.listUsrGrps(count), count), (std::vector<std::string>{"staff", " staff ", "ROOT", "alice"}));
    EXPECT_EQ(names(acl.listUsers(count), count), (std::vector<std::string>{"ROOT", "alice"}));
    EXPECT_EQ(names(acl.listGroups(count), count), (std::vector<std::string>{"staff", " staff "}));

    EXPECT_STREQ(acl.getPrivilege("staff")->getName(), "Supers");
    EXPECT_EQ(acl.getPrivilege("STAFF"), nullptr);
    // Users are found by a set name with blanks, groups only by the name itself.
    EXPECT_STREQ(acl.getUserFromPrivilege(" Readers "), "alice");
    EXPECT_STREQ(acl.getGroupFromPrivilege(" Readers "), "");
    EXPECT_STREQ(acl.getGroupFromPrivilege("Readers"), " staff ");

    const Raised missing([&] { acl.removeUserGroup("nobody"); });
    EXPECT_EQ(missing.id, 538u);
    EXPECT_NE(missing.text.find("listnobody"), std::string::npos) << missing.text;
    TQACLData probe(nullptr, " Root ", 0);
    acl.removeACLData(&probe);   // by the normalised name
    EXPECT_EQ(Raised([&] { acl.removeACLData(&probe); }).id, 538u);
    acl.removeUserGroup(" staff ");
    EXPECT_EQ(names(acl.listUsrGrps(count), count), (std::vector<std::string>{"staff", "alice"}));

    acl.setACLType(1);
    acl.setID(1500);
    TQAccessControlListFed copy(acl);
    acl.removeAllACLData();
    EXPECT_EQ(copy.getACLType(), 1);
    EXPECT_EQ(copy.getID(), 1500);
    EXPECT_EQ(names(copy.listUsrGrps(count), count), (std::vector<std::string>{"staff", "alice"}));
    EXPECT_STREQ(copy.getPrivilege("alice")->getName(), "Readers");

    TQAccessControlListFed empty;
    EXPECT_EQ(Raised([&] { empty.removeUserGroup("x"); }).id, 538u);
    for (auto call : std::vector<std::function<void()>>{[&] { acl.getPid(); }, [&] { acl.checkin(); },
                                                        [&] { acl.checkout(); }, [&] { acl.unlockCheckedOut(); },
                                                        [&] { acl.getCheckedOutUserid(); }, [&] { acl.setPid(nullptr); }})
        EXPECT_EQ(Raised(call).id, 482u);
}

TEST_F(AccessControlListTest, AUserRuleHandingOutItemSuperAccessIsRefused) {
    TQAccessControlListFed acl(ds.get(), "Docs");
    TQACLData root(setNamed("Supers"), " root ", 0);
    const Raised refused([&] { acl.addACLData(&root); });
    EXPECT_EQ(refused.id, 303u);
    EXPECT_NE(refused.text.find("ROOT"), std::string::npos) << refused.text;
    long count = -1;
    EXPECT_EQ(acl.listUsrGrps(count), nullptr);   // unchanged
    EXPECT_EQ(count, 0);

    // A group of that name is no user; a user or set the server does not
    // know holds nothing to refuse.
    acl.addACLData(new TQACLData(setNamed("Supers"), "root", 1));
    acl.addACLData(new TQACLData(setNamed("Readers"), "ghost", 0));
    acl.addACLData(new TQACLData(setNamed("Readers"), "nobody", 0));
    acl.addACLData(new TQACLData(setNamed("Readers"), "alice", 0));
    EXPECT_EQ(names(acl.listUsrGrps(count), count), (std::vector<std::string>{"root", "ghost", "nobody", "alice"}));
}

TEST_F(AccessControlListTest, CachedRulesFollowTheCachingOptionAndRetrievalTakesTheServersACL) {
    TQAccessControlListFed acl(ds.get(), "Docs");
    EXPECT_EQ(rules(acl.listACLData()), (std::vector<std::string>{"ALICE/0/Readers", "STAFF/1/Supers"}));
    EXPECT_EQ(acl.isRetrieved(), 1);
    server->acls[0].rules.push_back({"ROOT", 0, 11});
    EXPECT_EQ(rules(acl.listACLData()).size(), 2u);   // copies of the cached rules
    acl.removeAllACLData();
    EXPECT_EQ(acl.listACLData(), nullptr);
    acl.clearCache();
    // Rules read from the server are attached as read: ROOT is there.
    EXPECT_EQ(rules(acl.listACLData()).size(), 3u);

    setCaching(0);
    TQAccessControlListFed uncached(ds.get(), "Docs");
    EXPECT_EQ(rules(uncached.listACLData()).size(), 3u);
    EXPECT_EQ(uncached.isRetrieved(), 0);
    long count = -1;
    EXPECT_EQ(uncached.listUsers(count), nullptr);

    for (long caching : {0L, 1L}) {
        setCaching(caching);
        TQAccessControlListFed unknown(ds.get(), "NoSuchACL");
        EXPECT_EQ(Raised([&] { unknown.listACLData(); }).id, 2559u);   // the facade's reading failure
        EXPECT_EQ(unknown.isRetrieved(), 0);
    }

    TQAccessControlListFed fetched(ds.get(), "Docs");
    fetched.retrieve();
    EXPECT_EQ(fetched.getID(), 1500);
    EXPECT_STREQ(fetched.getDescription(), "documents");
    EXPECT_EQ(names(fetched.listUsrGrps(count), count), (std::vector<std::string>{"ALICE", "STAFF", "ROOT"}));
    TQAccessControlListFed absent(ds.get(), "NoSuchACL");
    absent.retrieve();
    EXPECT_EQ(absent.getID(), -1);
}

}  // namespace
