// The privilege listings of federated access control over the library
// server's access-control double: every listing action, names of 32
// characters kept whole without ending the listing, the privileges of a
// set or group by code, and the failures of the procedures.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "AccessControlDouble.h"
#include "FedMappingCatalog.h"
#include "PACLMgmtImpFed.h"
#include "PVector.h"
#include "TQAny.h"
#include "TQException.h"
#include "TQPrivilegeFed.h"
#include "tqCollection.h"
#include "tqIterator.h"

namespace {

// A privilege with this name stands in the middle of the catalogue, so a listing that stopped at
// it would lose ItemWrite.
const std::string LONG_NAME(32, 'P');

// Holds the id, text and return code of the exception a call threw, or the defaults when it threw
// none. The code is kept because some failures pass the server's return code on and others do not.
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

// "code:name" of each privilege, the list deleted.
std::vector<std::string> privileges(tqCollection* list) {
    // Takes over the list, which must not be null.
    std::unique_ptr<tqCollection> owned(list);
    std::vector<std::string> out;
    std::unique_ptr<tqIterator> it(owned->createIterator());
    while (it->more() != 0) {
        // Each privilege is owned as soon as it is read, so it is freed at the end of the round,
        // after its name was copied into the result.
        std::unique_ptr<TQPrivilegeFed> p(static_cast<TQPrivilegeFed*>(it->next()->value()));
        out.push_back(std::to_string(p->getID()) + ":" + static_cast<const char*>(p->getName()));
    }
    return out;
}

class PrivilegeListingTest : public fedtest::FedMappingTest {
protected:
    std::shared_ptr<lsdouble::AccessCatalogue> server;
    std::unique_ptr<PACLMgmtImpFed> acl;

    void SetUp() override {
        FedMappingTest::SetUp();
        lsdouble::AccessCatalogue c;
        c.privileges = {{1, "ItemRead", "read items"}, {2, LONG_NAME, "long"}, {0, "Hidden", "code 0"},
                        {5, "ItemWrite", "write items"}};
        // Set 10 is built for the edge cases: its codes are out of order, 2 comes twice and 77
        // belongs to no privilege.
        c.sets = {{10, "Readers", "", {2, 1, 77, 2}, {}}};
        c.groups = {{20, "Writers", "", {5}}};
        server = lsdouble::addAccessControl(c);
        acl = std::make_unique<PACLMgmtImpFed>(ds.get());
    }
    void TearDown() override {
        acl.reset();
        FedMappingTest::TearDown();
    }
    // Takes the object out of the TQAny and owns it. A search without a result holds a null
    // pointer, which comes back as an empty unique_ptr.
    std::unique_ptr<TQPrivilegeFed> one(TQAny any) { return std::unique_ptr<TQPrivilegeFed>(static_cast<TQPrivilegeFed*>(any.value())); }
};

// Action 1 gives privilege objects and leaves out the one with code 0, so the four privileges of
// the catalogue come back as three, in their order there.
TEST_F(PrivilegeListingTest, EveryActionAndLongNamesWhole) {
    EXPECT_EQ(privileges(static_cast<tqCollection*>(acl->listOrRetrievePrivileges("", 1, -1, 0).value())),
              (std::vector<std::string>{"1:ItemRead", "2:" + LONG_NAME, "5:ItemWrite"}));

    // Action 2 gives the names alone, as TQString objects the caller has to delete, and also
    // leaves out code 0.
    std::unique_ptr<tqCollection> names(static_cast<tqCollection*>(acl->listOrRetrievePrivileges("", 2, -1, 0).value()));
    std::vector<std::string> got;
    std::unique_ptr<tqIterator> it(names->createIterator());
    while (it->more() != 0) {
        std::unique_ptr<TQString> n(static_cast<TQString*>(it->next()->value()));
        got.emplace_back(static_cast<const char*>(*n));
    }
    EXPECT_EQ(got, (std::vector<std::string>{"ItemRead", LONG_NAME, "ItemWrite"}));

    // Action 6 finds one privilege by name, with the blanks around it ignored; action 7 finds one
    // by code. Both give a null pointer when there is none.
    auto byName = one(acl->listOrRetrievePrivileges(" ItemWrite ", 6, -1, 0));
    ASSERT_NE(byName, nullptr);
    EXPECT_EQ(byName->getID(), 5);
    EXPECT_STREQ(byName->getDescription(), "write items");
    EXPECT_EQ(one(acl->listOrRetrievePrivileges("Nobody", 6, -1, 0)), nullptr);
    auto byCode = one(acl->listOrRetrievePrivileges("", 7, 2, 0));
    ASSERT_NE(byCode, nullptr);
    EXPECT_EQ(std::string(static_cast<const char*>(byCode->getName())), LONG_NAME);
    EXPECT_EQ(one(acl->listOrRetrievePrivileges("", 7, 99, 0)), nullptr);

    // Action 9 gives the code of a name. Because 0 is a real code here, callers must test for -1
    // to learn that a name is missing.
    EXPECT_EQ(static_cast<long>(acl->listOrRetrievePrivileges("Hidden", 9, -1, 0)), 0);   // code 0 is found
    EXPECT_EQ(static_cast<long>(acl->listOrRetrievePrivileges("Nobody", 9, -1, 0)), -1);
    EXPECT_STREQ(static_cast<TQString>(acl->listOrRetrievePrivileges("", 10, 1, 0)), "ItemRead");
    // A code without a privilege under action 10, and an action that is not handled, such as 3,
    // both give a TQAny with no value. Callers must look at the type before they convert it.
    EXPECT_EQ(acl->listOrRetrievePrivileges("", 10, 99, 0).typeCode(), TQAny().typeCode());
    EXPECT_EQ(acl->listOrRetrievePrivileges("", 3, -1, 0).typeCode(), TQAny().typeCode());
    // Action 8 gives keywords, to be freed with freeNLSKeywords, and does not filter out code 0,
    // hence four entries where action 1 gives three.
    PVector* keywords = static_cast<PVector*>(acl->listOrRetrievePrivileges("", 8, -1, 0).value());
    ASSERT_EQ(keywords->size(), 4u);   // code 0 included
    EXPECT_EQ(PACLMgmtImpFed::findNLSKeywordCode(keywords, LONG_NAME.c_str()), 2);
    PACLMgmtImpFed::freeNLSKeywords(keywords);
}

// The order of the set is kept and not that of the catalogue: 2, 1, 77, 2 becomes 2, 1, 2.
TEST_F(PrivilegeListingTest, PrivilegesOfSetsAndGroupsByCode) {
    // A code no privilege has is skipped; one that comes twice gives two.
    EXPECT_EQ(privileges(acl->listPrivInSet(10)),
              (std::vector<std::string>{"2:" + LONG_NAME, "1:ItemRead", "2:" + LONG_NAME}));
    EXPECT_EQ(privileges(acl->listPrivInGroup(20)), (std::vector<std::string>{"5:ItemWrite"}));
    // An unknown set gives an empty list, just as a set without privileges would, so the caller
    // cannot tell the two apart.
    EXPECT_TRUE(privileges(acl->listPrivInSet(404)).empty());
}

// A failed listing becomes 2568; the server's return code stays in the exception and details
// follow the message after ";  ".
TEST_F(PrivilegeListingTest, ReturnCodesOfTheServer) {
    server->scripted["KYTLISTPRIVILEGE"] = {7015, 0, 0};
    const Raised listing([&] { acl->listOrRetrievePrivileges("", 1, -1, 0); });
    EXPECT_EQ(listing.id, 2568u);
    EXPECT_EQ(listing.text.rfind("PAV2568A: Fail to list privileges;  ", 0), 0u) << listing.text;
    EXPECT_EQ(listing.code, 7015);
    server->scripted.clear();

    // The listing of a set uses the same id but passes on neither details nor return code: the
    // code is 0. The listing of a group does keep the 7015.
    server->scripted["KYTLISTPRIVINSET"] = {7015, 0, 0};
    const Raised inSet([&] { acl->listPrivInSet(10); });
    EXPECT_EQ(inSet.id, 2568u);
    EXPECT_EQ(inSet.text.find(";  "), std::string::npos) << inSet.text;
    EXPECT_EQ(inSet.code, 0);
    server->scripted["KYTLISTPRIVINGROUP"] = {7015, 0, 0};
    EXPECT_EQ(Raised([&] { acl->listPrivInGroup(20); }).code, 7015);
    // The script must be cleared first, or the next listing would fail again. A good answer then
    // shows that the failure left no broken state in the object.
    server->scripted.clear();
    EXPECT_EQ(privileges(acl->listPrivInGroup(20)).size(), 1u);   // still usable
}

}  // namespace
