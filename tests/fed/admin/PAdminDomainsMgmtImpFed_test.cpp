// Administration domains through the library server's domain procedures on
// the federated datastore's connection.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "AccessControlDouble.h"
#include "AdminFixture.h"
#include "PAdminDomainsMgmtImpFed.h"
#include "PClsEnv.h"
#include "PClsEnvFed.h"
#include "PVector.h"
#include "TQAdminDomainDefFed.h"
#include "TQNLSKeywordDefKYT.h"
#include "TabraFaults.h"
#include "tqCollection.h"
#include "tqIterator.h"
#include "RecordedCalls.h"

namespace {

using admintest::Raised;

// This is the longest name the tests expect to work. One more character, as in LONG_NAME + "E"
// with 33, is refused with 303.
const std::string LONG_NAME(32, 'D');
// The same limit for descriptions: 254 characters come back whole, while 255 raise 303.
const std::string LONG_DESCRIPTION(254, 'x');

class DomainTest : public admintest::AdminTest {
protected:
    // Kept so that a test can change what the double answers midway, by emptying its domains or
    // scripting a procedure's return.
    std::shared_ptr<lsdouble::AccessCatalogue> server;
    std::unique_ptr<PAdminDomainsMgmtImpFed> domains;

    // Seeds a domain with ID 0, an ordinary one, and one with name and description at full length,
    // so a listing that cuts either short shows up.
    void registerProcedures() override {
        lsdouble::AccessCatalogue c;
        c.domains = {{0, "Hidden", "system"}, {1, "DefaultDomain", "d"}, {2, LONG_NAME, LONG_DESCRIPTION}};
        server = lsdouble::addAccessControl(c);
    }
    void SetUp() override {
        // The base must run first, because the object under test is built on ds.
        AdminTest::SetUp();
        domains = std::make_unique<PAdminDomainsMgmtImpFed>(ds.get());
    }
    void TearDown() override {
        // Released before the base tears down, because it was built on the raw pointer held by ds.
        domains.reset();
        AdminTest::TearDown();
    }
    // Flattens each domain to id:name:description length, so a whole listing compares as one
    // vector; DefaultDomain with description "d" gives "1:DefaultDomain:1".
    std::vector<std::string> listed() {
        std::unique_ptr<tqCollection> all(domains->listAdminDomains());
        std::unique_ptr<tqIterator> it(all->createIterator());
        std::vector<std::string> out;
        while (it->more()) {
            // Each element is owned here, apart from the collection that listed it. The cast is
            // unchecked and relies on the listing holding only this type.
            std::unique_ptr<TQAdminDomainDefFed> d(static_cast<TQAdminDomainDefFed*>(it->next()->value()));
            out.push_back(std::to_string(d->getID()) + ":" + static_cast<const char*>(d->getName()) + ":" +
                          std::to_string(d->getDescription().length()));
        }
        return out;
    }
    // Gives the number sent in the newest KYTDEFINEDOMAIN call, searching from the back. Positions
    // count from 1, so 12 reads params[11]. With no such call it returns 0, which differs from the
    // -1 a test looks for.
    static long sentNumber(int param) {
        const auto calls = tabracli::Procedures::calls();
        for (auto c = calls.rbegin(); c != calls.rend(); ++c)
            if (c->name == "KYTDEFINEDOMAIN") return std::stol(c->params.at(static_cast<size_t>(param - 1)).input);
        return 0;
    }
};

TEST_F(DomainTest, ListingsLeaveIdZeroOutOfDomainsButNotKeywords) {
    EXPECT_EQ(listed(), (std::vector<std::string>{"1:DefaultDomain:1", "2:" + LONG_NAME + ":254"}));
    long count = 0;
    std::unique_ptr<TQString[]> names(domains->listAdminDomainNames(count));
    ASSERT_EQ(count, 2);
    EXPECT_STREQ(names[1], LONG_NAME.c_str());
    std::unique_ptr<PVector> keywords(domains->listAdminDomainKeywords());
    ASSERT_EQ(keywords->size(), 3u);
    for (unsigned long i = 0; i < keywords->size(); ++i) {
        std::unique_ptr<TQNLSKeywordDefKYT> k(static_cast<TQNLSKeywordDefKYT*>((*keywords)[i]));
        if (i == 0) {
            EXPECT_STREQ(k->getName(), "Hidden");
        } else if (i == 2) {
            EXPECT_STREQ(k->getDescription(), LONG_DESCRIPTION.c_str());
        }
    }
    // Names match by exact case. A miss gives -1, since 0 is an ID the server really uses.
    EXPECT_EQ(domains->getAdminDomainId("defaultdomain"), -1);
    EXPECT_EQ(domains->getAdminDomainId("DefaultDomain"), 1);
    EXPECT_STREQ(domains->getAdminDomainName(2), LONG_NAME.c_str());
    EXPECT_EQ(domains->retrieveAdminDomain("defaultDomain"), nullptr);
    std::unique_ptr<tqAdminDomainDef> d(domains->retrieveAdminDomain(LONG_NAME.c_str()));
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->getID(), 2);
}

TEST_F(DomainTest, AddUpdateDelete) {
    TQAdminDomainDefFed def(ds.get());
    def.setName("Sales");
    def.setDescription("sales people");
    domains->addAdminDomain(&def);
    // Adding does not write the new ID into the caller's definition, so the domain is read back
    // before it is updated.
    EXPECT_EQ(def.getID(), -1);
    std::unique_ptr<tqAdminDomainDef> read(domains->retrieveAdminDomain("Sales"));
    ASSERT_NE(read, nullptr);
    read->setDescription("changed");
    domains->updateAdminDomain(read.get());
    read.reset(domains->retrieveAdminDomain("Sales"));
    EXPECT_STREQ(read->getDescription(), "changed");
    domains->deleteAdminDomain("Sales");
    EXPECT_EQ(domains->retrieveAdminDomain("Sales"), nullptr);
    // With no domain list empty.
    server->domains.clear();
    // Starts at 7 so that the 0 below proves the call wrote the count.
    long count = 7;
    EXPECT_EQ(domains->listAdminDomainNames(count), nullptr);
    EXPECT_EQ(count, 0);
}

TEST_F(DomainTest, RefusalsCarryTheNameAndTheServersText) {
    TQAdminDomainDefFed def(ds.get());
    def.setName("DefaultDomain");
    // The double refuses a second domain of a name: 7010.
    const Raised add([&] { domains->addAdminDomain(&def); });
    EXPECT_EQ(add.id, 556u);
    const std::string addText = std::string(PClsEnv::gantryMsg(556)) + " [DefaultDomain];  " +
                                static_cast<const char*>(PClsEnvFed::lsMsg(7010));
    // rfind from position 0 tests for a prefix, leaving any text after the server's message
    // unchecked.
    EXPECT_EQ(add.text.rfind(addText, 0), 0u) << add.text;
    // No seeded domain has ID 99, so the update finds nothing to change.
    def.setID(99);
    EXPECT_EQ(Raised([&] { domains->updateAdminDomain(&def); }).id, 557u);
    // An unknown name sends -1, never an id of another domain.
    const Raised del([&] { domains->deleteAdminDomain("Nobody"); });
    EXPECT_EQ(del.id, 558u);
    EXPECT_EQ(sentNumber(12), -1);
    EXPECT_EQ(del.text.rfind(std::string(PClsEnv::gantryMsg(558)) + " [];  ", 0), 0u) << del.text;
    // A failed lookup is passed on, nothing defined.
    server->scripted["KYTLISTDOMAIN"] = {5, 0, 0};
    // Earlier steps already sent KYTDEFINEDOMAIN, so only calls logged after this point are
    // examined.
    const int before = static_cast<int>(tabracli::Procedures::calls().size());
    EXPECT_EQ(Raised([&] { domains->deleteAdminDomain("DefaultDomain"); }).id, 559u);
    for (size_t i = static_cast<size_t>(before); i < tabracli::Procedures::calls().size(); ++i)
        EXPECT_NE(tabracli::Procedures::calls()[i].name, "KYTDEFINEDOMAIN");
    // Without this the scripted refusal would end the next listing before it fetched a row.
    server->scripted.clear();
    // A failed fetch is an error, not one more row.
    tabracli::Faults::failOnce("SQLFetch", "58004", -1042, "injected failure");
    EXPECT_EQ(Raised([&] { delete domains->listAdminDomains(); }).id, 394u);
    tabracli::Faults::clear();
    TQAdminDomainDefFed tooLong(ds.get());
    tooLong.setName((LONG_NAME + "E").c_str());
    EXPECT_EQ(Raised([&] { domains->addAdminDomain(&tooLong); }).id, 303u);
    // A valid name leaves the 255-character description as the only reason for the second 303.
    tooLong.setName("ok");
    tooLong.setDescription((LONG_DESCRIPTION + "y").c_str());
    EXPECT_EQ(Raised([&] { domains->addAdminDomain(&tooLong); }).id, 303u);
}

TEST(AdminDomainDefinition, ListsAndCopies) {
    TQAdminDomainDefFed def;
    const char* users[] = {"u1", "u2"};
    def.setUserNames(users, 2);
    def.setName("N");
    def.setID(4);
    long count = 0;
    TQString* got = def.getUserNames(count);
    ASSERT_EQ(count, 2);
    EXPECT_STREQ(got[1], "u2");
    TQAdminDomainDefFed copy(def);
    // A copy takes the ID but not the user names, and the count is set to 0 along with the null.
    EXPECT_EQ(copy.getUserNames(count), nullptr);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(copy.getID(), 4);
    // A length of 0 empties the list even though the array pointer is valid.
    def.setUserNames(users, 0);
    EXPECT_EQ(def.getUserNames(count), nullptr);
    EXPECT_EQ(Raised([&] { PAdminDomainsMgmtImpFed none(nullptr); }).id, 458u);
}

}  // namespace
