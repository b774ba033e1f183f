// The ACL listings of federated access control over the library server's
// access-control double: every request of the ACL listing, the compiled
// table of a user's privileges per ACL (rows of one ACL need not come
// together), the user's ACLs, and the ACL, privilege and privilege-set
// listings whole and of one administration domain.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AccessControlDouble.h"
#include "FedMappingCatalog.h"
#include "NLSDouble.h"
#include "PACLMgmtImpFed.h"
#include "PKeyCollection.h"
#include "PVector.h"
#include "TQACLData.h"
#include "TQAccessControlListFed.h"
#include "TQAdminDomainDefFed.h"
#include "TQAny.h"
#include "TQException.h"
#include "TQNLSKeywordDefKYT.h"
#include "TQPrivilegeSetFed.h"
#include "TabraFaults.h"
#include "tqCollection.h"
#include "tqIterator.h"

namespace {

const std::string LONG_ACL(32, 'A');

lsdouble::DoubleUser userWith(const char* id, long privilegeSet) {
    lsdouble::DoubleUser user;
    user.id = id;
    user.privilegeSet = privilegeSet;
    return user;
}
lsdouble::DoubleUserGroup groupWith(const char* name, long domain, std::vector<std::string> members) {
    lsdouble::DoubleUserGroup group;
    group.name = name;
    group.domain = domain;
    group.members = std::move(members);
    return group;
}

struct Raised {
    unsigned long id = 0;
    std::string text;
    long code = 0;
    template <class F>
    explicit Raised(F&& call) {
        try {
            call();
        } catch (const TQException& e) {
            id = e.errorId();
            text = e.text(0);
            code = e.errorCode();
        }
    }
};

std::vector<std::string> strings(PVector* names) {
    std::vector<std::string> out;
    for (unsigned long i = 0; i < names->size(); ++i) {
        std::unique_ptr<TQString> name(static_cast<TQString*>((*names)[i]));
        out.emplace_back(static_cast<const char*>(*name));
    }
    delete names;
    return out;
}

std::vector<std::string> strings(TQString* array, const long& count) {
    std::vector<std::string> out;
    for (long i = 0; i < count; ++i) out.emplace_back(static_cast<const char*>(array[i]));
    delete[] array;
    return out;
}

// "code:name:type[domain,...]{rule,...}"
std::string describe(TQAccessControlListFed* acl) {
    std::string text = std::to_string(acl->getID()) + ":" + static_cast<const char*>(acl->getName()) + ":" +
                       std::to_string(acl->getACLType()) + "[";
    std::unique_ptr<tqIterator> d(acl->getAdminDomains()->createIterator());
    while (d->more() != 0) text += std::to_string(static_cast<TQAdminDomainDefFed*>(d->next()->value())->getID()) + ",";
    text += "]{";
    std::unique_ptr<tqIterator> r(acl->getACLData()->createIterator());
    while (r->more() != 0) {
        auto* rule = static_cast<TQACLData*>(r->next()->value());
        text += std::string(rule->getUserGroupName()) + "/" + static_cast<const char*>(rule->getPrivilegeSetName()) + ",";
    }
    return text + "}";
}

std::vector<std::string> describe(tqCollection* list) {
    std::vector<std::string> out;
    if (list == nullptr) return out;
    std::unique_ptr<tqCollection> owned(list);
    std::unique_ptr<tqIterator> it(owned->createIterator());
    while (it->more() != 0) {
        std::unique_ptr<TQAccessControlListFed> acl(static_cast<TQAccessControlListFed*>(it->next()->value()));
        out.push_back(describe(acl.get()));
    }
    return out;
}

// "acl:privilege,privilege" per entry of a compiled table, which is freed.
std::vector<std::string> compiled(PKeyLongCollection* table) {
    std::vector<std::string> out;
    if (table == nullptr) return out;
    {
        PKeyLongCollection::Cursor cursor(*table);
        for (cursor.setToFirst(); cursor.isValid() != 0; cursor.setToNext()) {
            auto* codes = static_cast<PVector*>(cursor.element());
            std::string text = std::to_string(table->keyAt(cursor)) + ":";
            for (unsigned long i = 0; i < codes->size(); ++i)
                text += std::to_string(reinterpret_cast<intptr_t>((*codes)[i])) + ",";
            out.push_back(text);
            delete codes;
        }
    }
    delete table;
    return out;
}

class ACLListingTest : public fedtest::FedMappingTest {
protected:
    std::shared_ptr<lsdouble::AccessCatalogue> server;
    std::unique_ptr<PACLMgmtImpFed> acl;

    void SetUp() override {
        FedMappingTest::SetUp();
        lsdouble::addNLS();
        lsdouble::AccessCatalogue c;
        c.privileges = {{1, "ItemRead", ""}, {120, "ItemSuperAccess", ""}};
        c.domains = {{1, "PublicDomain", ""}, {2, "SalesDomain", ""}, {3, "EmptyDomain", ""}};
        c.sets = {{10, "Readers", "", {1}, {1}}, {11, "Supers", "", {120, 1}, {1, 2}}};
        c.users = {userWith("ALICE", 10),
                   userWith("ROOT", 11)};
        c.userGroups = {groupWith("STAFF", 2, {"ALICE"})};
        // Rules of a listed ACL come as the server keeps them, ROOT's too.
        c.acls = {{1500, "Docs", "documents", 0, {{"ALICE", 0, 10}, {"STAFF", 1, 11}, {"ROOT", 0, 11}}, {2, 1}},
                  {1600, LONG_ACL, "long", 1, {{"BOB", 0, 10}}, {1}},
                  {1700, "Empty", "", 0, {}, {2}},
                  {1800, "Notes", "", 0, {{"ALICE", 0, 10}}, {1}}};
        server = lsdouble::addAccessControl(c);
        lsdouble::keywordsFollow(server);
        acl = std::make_unique<PACLMgmtImpFed>(ds.get());
    }
    void TearDown() override {
        acl.reset();
        FedMappingTest::TearDown();
    }
    std::unique_ptr<TQAccessControlListFed> one(TQAny any) {
        return std::unique_ptr<TQAccessControlListFed>(static_cast<TQAccessControlListFed*>(any.value()));
    }
};

TEST_F(ACLListingTest, EveryRequestOfTheACLListing) {
    EXPECT_EQ(strings(static_cast<PVector*>(acl->listOrRetrieveACLs("", 2, -1, -1).value())),
              (std::vector<std::string>{"Docs", LONG_ACL, "Empty", "Notes"}));
    EXPECT_EQ(strings(static_cast<PVector*>(acl->listOrRetrieveACLs("", 2, -1, 2).value())),
              (std::vector<std::string>{"Docs", "Empty"}));
    std::unique_ptr<PVector> codes(static_cast<PVector*>(acl->listOrRetrieveACLs("", 3, -1, 1).value()));
    ASSERT_EQ(codes->size(), 3u);
    EXPECT_EQ(reinterpret_cast<intptr_t>((*codes)[0]), 1500);
    EXPECT_EQ(reinterpret_cast<intptr_t>((*codes)[2]), 1800);

    std::unique_ptr<tqCollection> rules(static_cast<tqCollection*>(acl->listOrRetrieveACLs("", 4, 1500, -1).value()));
    ASSERT_EQ(rules->cardinality(), 3u);
    std::unique_ptr<tqIterator> it(rules->createIterator());
    std::unique_ptr<TQACLData> first(static_cast<TQACLData*>(it->next()->value()));
    EXPECT_STREQ(first->getUserGroupName(), "ALICE");
    EXPECT_EQ(static_cast<TQPrivilegeSetFed*>(first->getPrivilegeSet())->getID(), 10);
    while (it->more() != 0) delete static_cast<TQACLData*>(it->next()->value());

    // Request 5: one domain per row; request 7: each domain once in code
    // order, the rules in row order, the type of the ACL asked by code.
    EXPECT_EQ(describe(one(acl->listOrRetrieveACLs("", 5, 1500, -1)).get()), "1500:Docs:0[2,1,2,]{}");
    EXPECT_EQ(describe(one(acl->listOrRetrieveACLs("", 7, 1500, -1)).get()),
              "1500:Docs:0[1,2,]{ALICE/Readers,STAFF/Supers,ROOT/Supers,}");
    EXPECT_EQ(describe(one(acl->listOrRetrieveACLs("", 7, 1600, -1)).get()), "1600:" + LONG_ACL + ":1[1,]{BOB/Readers,}");
    EXPECT_EQ(one(acl->listOrRetrieveACLs("", 7, 1700, -1)), nullptr);
    EXPECT_EQ(one(acl->listOrRetrieveACLs("", 5, 404, -1)), nullptr);

    PVector* keywords = static_cast<PVector*>(acl->listOrRetrieveACLs("", 8, -1, -1).value());
    ASSERT_EQ(keywords->size(), 5u);   // one per row
    EXPECT_EQ(static_cast<TQNLSKeywordDefKYT*>((*keywords)[0])->getCode(), 1500);
    EXPECT_EQ(PACLMgmtImpFed::findNLSKeywordCode(keywords, LONG_ACL.c_str()), 1600);
    PACLMgmtImpFed::freeNLSKeywords(keywords);

    EXPECT_EQ(static_cast<long>(acl->listOrRetrieveACLs("Notes", 9, -1, -1)), 1800);
    EXPECT_EQ(static_cast<long>(acl->listOrRetrieveACLs("notes", 9, -1, -1)), -1);
    EXPECT_EQ(static_cast<long>(acl->listOrRetrieveACLs("Notes ", 9, -1, -1)), -1);
    EXPECT_EQ(std::string(static_cast<const char*>(static_cast<TQString>(acl->listOrRetrieveACLs("", 10, 1600, 0)))),
              LONG_ACL);
    EXPECT_EQ(acl->listOrRetrieveACLs("", 10, 404, 0).typeCode(), TQAny().typeCode());
    EXPECT_EQ(acl->listOrRetrieveACLs("", 6, -1, -1).typeCode(), TQAny().typeCode());

    std::unique_ptr<PKeyLongCollection> table(static_cast<PKeyLongCollection*>(acl->listOrRetrieveACLs("", 11, -1, -1).value()));
    ASSERT_EQ(table->numberOfElements(), 4);
    std::vector<std::string> all;
    PKeyLongCollection::Cursor cursor(*table);
    for (cursor.setToFirst(); cursor.isValid() != 0; cursor.setToNext()) {
        std::unique_ptr<TQAccessControlListFed> each(static_cast<TQAccessControlListFed*>(cursor.element()));
        all.push_back(describe(each.get()));
    }
    // Without a code asked the type column is not read.
    EXPECT_EQ(all, (std::vector<std::string>{"1500:Docs:0[2,1,]{}", "1600:" + LONG_ACL + ":0[1,]{}", "1700:Empty:0[2,]{}",
                                             "1800:Notes:0[1,]{}"}));
}

TEST_F(ACLListingTest, CompiledTableKeepsOneEntryPerACLWhateverTheRowOrder) {
    // ALICE holds 1 through Docs and Notes, and 120 through STAFF's rule.
    EXPECT_EQ(compiled(acl->listCompiledACL("alice")), (std::vector<std::string>{"1500:1,120,", "1800:1,"}));
    server->compiledRowsInterleaved = true;   // rows A, B, A
    EXPECT_EQ(compiled(acl->listCompiledACL("alice")), (std::vector<std::string>{"1500:1,120,", "1800:1,"}));
    EXPECT_EQ(acl->listCompiledACL("NOBODY"), nullptr);
    EXPECT_EQ(Raised([&] { acl->listCompiledACL(std::string(33, 'U').c_str()); }).id, 590u);

    server->scripted["KYTLISTCOMPILEDACL"] = {7015, 0, 0};
    const Raised failed([&] { acl->listCompiledACL("alice"); });
    EXPECT_EQ(failed.id, 2654u);
    EXPECT_EQ(failed.code, 7015);
}

TEST_F(ACLListingTest, FailuresOfTheListingCallsRaise) {
    server->scripted["KYTLISTACL"] = {7015, 0, 0};
    const Raised listing([&] { acl->listOrRetrieveACLs("", 2, -1, -1); });
    EXPECT_EQ(listing.id, 2571u);
    EXPECT_EQ(listing.text.rfind("PAV2571A: Fail to list access control lists;  ", 0), 0u) << listing.text;
    EXPECT_EQ(listing.code, 7015);
    server->scripted.clear();

    // Rows cut short are not a listing: the fetch failure raises.
    tabracli::Faults::failNth("SQLFetch", 2, "58004", -901, "fetch broke");
    EXPECT_EQ(Raised([&] { acl->listOrRetrieveACLs("", 2, -1, -1); }).id, 394u);
    tabracli::Faults::clear();

    // A parameter block that cannot be bound is never sent without it.
    tabracli::Faults::failNth("SQLBindParameter", 12, "HY000", -1, "bind broke");
    EXPECT_EQ(Raised([&] { acl->listCompiledACL("alice"); }).id, 394u);
}

TEST_F(ACLListingTest, UserACLsAndListingsOfOneDomain) {
    // A user name is served with option 1 only, without a call otherwise.
    server->scripted["KYTLISTUSERACL"] = {7015, 0, 0};
    long count = -1;
    EXPECT_EQ(acl->listUserAccessControlLists(0, "ALICE"), nullptr);
    EXPECT_EQ(acl->listUserAccessControlListNames(0, "ALICE", count), nullptr);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(Raised([&] { acl->listUserAccessControlLists(1, "ALICE"); }).id, 2571u);
    server->scripted.clear();

    EXPECT_EQ(describe(acl->listUserAccessControlLists(1, "ALICE")),
              (std::vector<std::string>{"1500:Docs:0[2,1,]{ALICE/Readers,STAFF/Supers,ROOT/Supers,}",
                                        "1800:Notes:0[1,]{ALICE/Readers,}"}));
    EXPECT_EQ(strings(acl->listUserAccessControlListNames(1, "ALICE", count), count),
              (std::vector<std::string>{"Docs", "Notes"}));
    EXPECT_EQ(acl->listUserAccessControlListNames(1, "NOBODY", count), nullptr);
    EXPECT_EQ(count, 0);

    EXPECT_EQ(strings(acl->listACLNames("SalesDomain", count), count), (std::vector<std::string>{"Docs", "Empty"}));
    TQString* none = acl->listACLNames("EmptyDomain", count);
    EXPECT_NE(none, nullptr);   // an array of no element
    EXPECT_EQ(count, 0);
    delete[] none;
    EXPECT_EQ(strings(acl->listACLNames(count), count).size(), 4u);
    EXPECT_EQ(acl->listPrivilegeSetNames("EmptyDomain", count), nullptr);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(strings(acl->listPrivilegeSetNames("SalesDomain", count), count), (std::vector<std::string>{"Supers"}));
    EXPECT_EQ(strings(acl->listPrivilegeSetNames(count), count), (std::vector<std::string>{"Readers", "Supers"}));
    EXPECT_EQ(strings(acl->listPrivilegeNames(count), count), (std::vector<std::string>{"ItemRead", "ItemSuperAccess"}));

    for (auto call : std::vector<std::function<void()>>{[&] { delete[] acl->listACLNames("Nowhere", count); },
                                                        [&] { delete acl->listACLs("Nowhere"); },
                                                        [&] { delete acl->listPrivilegeSets("Nowhere"); }}) {
        const Raised unknown(call);
        EXPECT_EQ(unknown.id, 2655u);
        EXPECT_NE(unknown.text.find("does not exist [Nowhere]"), std::string::npos) << unknown.text;
    }

    // Each ACL of the domain retrieved by its code: the domains of its rows.
    EXPECT_EQ(describe(acl->listACLs("SalesDomain")),
              (std::vector<std::string>{"1500:Docs:0[2,1,2,]{ALICE/Readers,STAFF/Supers,ROOT/Supers,}"}));
    EXPECT_EQ(describe(acl->listACLs()).size(), 4u);

    std::unique_ptr<tqCollection> sets(acl->listPrivilegeSets("SalesDomain"));
    ASSERT_EQ(sets->cardinality(), 1u);
    std::unique_ptr<tqIterator> it(sets->createIterator());
    std::unique_ptr<TQPrivilegeSetFed> supers(static_cast<TQPrivilegeSetFed*>(it->next()->value()));
    EXPECT_EQ(supers->isRetrieved(), 1);
    EXPECT_EQ(supers->getPrivileges()->cardinality(), 2u);

    std::unique_ptr<tqCollection> noSet(acl->listPrivInSet("NoSuchSet"));
    ASSERT_NE(noSet, nullptr);
    EXPECT_EQ(noSet->cardinality(), 0u);
    EXPECT_EQ(Raised([&] { acl->listACLData("NoSuchACL"); }).id, 2589u);
}

}  // namespace
