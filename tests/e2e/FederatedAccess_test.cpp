// Access control of a catalogue made by vlofedadmin, through the federated
// connector's own administration: privilege sets and what they hold, an
// access-control list defined, read back through a new connection and
// judged rule by rule, and the administration domains the catalogue
// answers; what a user without the administrator's privilege asks to
// change is refused and changes nothing. A member's own access-control
// list hides what it guards from the account a federated user is mapped to.
#include <tuple>

#include "FederatedFixture.h"

namespace e2efed {
namespace {

constexpr int kItemRead = 41;   // in every privilege set
constexpr int kDefine = 40;     // in the administrator's set only

bool holds(const std::vector<std::string>& names, const char* name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

TQACLMgmtFed* aclsOf(TQDatastoreFed& fed) {
    return static_cast<TQDatastoreAdminFed*>(fed.datastoreDef()->datastoreAdmin())->aclManagement();
}

TEST_F(Federated, PrivilegeSetsAndAccessControlListsAreKeptAndJudged) {
    vlostandins::LibraryServer catalogue{registry, "FEDCAT", "", "", "", 0, "", "", client};
    vlostandins::addUser(VLO_E2E_BIN_DIR, catalogue, "clerk", "clerk-pw", "VLOREADER");
    TQACLMgmtFed* acls = aclsOf(*ds);
    const auto sets = names([&](long& n) { return acls->listPrivilegeSetNames(n); });
    EXPECT_TRUE(holds(sets, "VLOALL") && holds(sets, "VLOREADER")) << sets.size();
    {
        std::unique_ptr<tqPrivilegeSet> reader(acls->retrievePrivilegeSet("VLOREADER"));
        ASSERT_NE(reader, nullptr);
        EXPECT_EQ(acls->isAuthorized(kItemRead, reader.get()), 1);
        EXPECT_EQ(acls->isAuthorized(kDefine, reader.get()), 0);
        std::unique_ptr<tqPrivilegeSet> all(acls->retrievePrivilegeSet("VLOALL"));
        ASSERT_NE(all, nullptr);
        EXPECT_EQ(acls->isAuthorized(kDefine, all.get()), 1);
    }

    // The clerk may read under the new list; the rule holds his privilege
    // set, which the list takes over.
    TQAccessControlListFed claims(ds.get(), "CLAIMSACL");
    claims.addUserGroup("CLERK", 0, acls->retrievePrivilegeSet("VLOREADER"));
    claims.add();

    ds->disconnect();
    ds = connect();
    acls = aclsOf(*ds);
    EXPECT_TRUE(holds(names([&](long& n) { return acls->listAccessControlListNames(n); }), "CLAIMSACL"));
    std::unique_ptr<tqAccessControlList> read(acls->retrieveAccessControlList("CLAIMSACL"));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(names([&](long& n) { return read->listUsers(n); }), std::vector<std::string>{"CLERK"});
    // Rule by rule: what the list grants whom (1 a user).
    const std::tuple<int, const char*, int> rules[] = {
        {kItemRead, "CLERK", 1}, {kDefine, "CLERK", 0}, {kItemRead, "EDITOR", 0}};
    for (const auto& [privilege, user, granted] : rules)
        EXPECT_EQ(acls->isAuthorized(privilege, "CLAIMSACL", user, 1), granted) << user << " " << privilege;
    EXPECT_EQ(Raised([&] { acls->isAuthorized(kItemRead, "NOSUCHACL", "CLERK", 1); }).id, 531u);

    // Not an administrator, the clerk defines no list and removes none.
    auto clerk = connect("clerk", "clerk-pw");
    TQAccessControlListFed own(clerk.get(), "CLERKACL");
    own.addUserGroup("CLERK", 0, aclsOf(*clerk)->retrievePrivilegeSet("VLOALL"));
    EXPECT_EQ(Raised([&] { aclsOf(*clerk)->add(&own); }).id, 2402u);
    EXPECT_EQ(Raised([&] { aclsOf(*clerk)->removeAccessControlList("CLAIMSACL"); }).id, 2402u);
    clerk->disconnect();
    const auto after = names([&](long& n) { return acls->listAccessControlListNames(n); });
    EXPECT_TRUE(holds(after, "CLAIMSACL"));
    EXPECT_FALSE(holds(after, "CLERKACL"));
}

TEST_F(Federated, TheCataloguesAdministrationDomainsAreAnswered) {
    auto* domains = static_cast<TQAdminDomainsMgmtFed*>(admin()->adminDomainsMgmt());
    const auto listedDomains = names([&](long& n) { return domains->listAdminDomainNames(n); });
    for (const char* system : {"SuperDomain", "PublicDomain", "DefaultDomain"})
        EXPECT_TRUE(holds(listedDomains, system)) << system;
    // A domain's code is the one its listing gives, and its definition
    // reads back by name.
    std::unique_ptr<tqAdminDomainDef> open(domains->retrieve("PublicDomain"));
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(domains->getIDfromName("PublicDomain"), open->getID());

    // A catalogue made without domains of its own defines none: refused,
    // and nothing is added.
    TQAdminDomainDefFed desk(ds.get());
    desk.setName("ClaimsDesk");
    desk.setDescription("the claims desk");
    const Raised refused([&] { domains->add(&desk); });
    EXPECT_EQ(refused.id, 556u) << refused.text;
    EXPECT_NE(refused.text.find("ClaimsDesk"), std::string::npos) << refused.text;
    EXPECT_EQ(names([&](long& n) { return domains->listAdminDomainNames(n); }), listedDomains);

    // Nor does a user without the administrator's privilege try.
    vlostandins::LibraryServer catalogue{registry, "FEDCAT", "", "", "", 0, "", "", client};
    vlostandins::addUser(VLO_E2E_BIN_DIR, catalogue, "clerk", "clerk-pw", "VLOREADER");
    auto clerk = connect("clerk", "clerk-pw");
    auto* clerkDomains = static_cast<TQAdminDomainsMgmtFed*>(
        static_cast<TQDatastoreAdminFed*>(clerk->datastoreDef()->datastoreAdmin())->adminDomainsMgmt());
    TQAdminDomainDefFed other(clerk.get());
    other.setName("ClerkDesk");
    EXPECT_EQ(Raised([&] { clerkDomains->add(&other); }).id, 2402u);
    clerk->disconnect();
}


// An item type of the library-server member under an access-control list
// whose one rule names the administrator: mapped as the entity SECRET, its
// items are found by the administrator and hidden from the clerk, whose
// federated queries run on the account mapped for him there.
TEST_F(Federated, AMembersACLHidesTheEntityItGuardsFromAMappedAccount) {
    {
        TQDatastoreKYT kyt;
        kyt.connect("DOCLIB", kAdmin, kPassword, "");
        auto* def = static_cast<TQDatastoreDefKYT*>(kyt.datastoreDef());
        auto* authorization = static_cast<TQAuthorizationMgmtKYT*>(def->datastoreAdmin()->authorizationMgmt());
        TQAccessControlListKYT acl(&kyt);
        acl.setName("SECRETACL");
        acl.setDescription("the administrator alone");
        auto rule = std::make_unique<TQACLData>(authorization->retrievePrivilegeSet("VLOALL"), "EDITOR", 0);
        acl.addACLData(rule.get());
        rule.release();   // the list's once it took it
        authorization->add(&acl);
        TQItemTypeDefKYT secret(&kyt);
        secret.setName("Secret");
        secret.setClassification(0);
        secret.setItemTypeACLName("SECRETACL");
        for (const char* name : {"Title", "Pages"}) secret.addAttr(def->retrieveAttr(name));
        secret.add();
        std::unique_ptr<TQDDO> item(kyt.createDDO("Secret", 0));
        item->setData(item->dataId("ATTR", "Title"), TQAny(TQString("Salaries")));
        item->setData(item->dataId("ATTR", "Pages"), TQAny(9L));
        item->add();
        kyt.disconnect();
    }
    map("DOCLIB", "Secret", {{"TITLE", "Title"}, {"PAGES", "Pages"}}, "SECRET");
    const char* const kSecrets = "PARAMETRIC_SEARCH=(ENTITY=SECRET,COND=(PAGES > 0))";
    EXPECT_EQ(query(kSecrets), Rows{"DOCLIB:Salaries:9"});

    // The clerk is added by another program while the administrator's
    // connection has read the catalogue; it maps his accounts after.
    vlostandins::LibraryServer catalogue{registry, "FEDCAT", "", "", "", 0, "", "", client};
    vlostandins::addUser(VLO_E2E_BIN_DIR, catalogue, "clerk", "clerk-pw", "VLOREADER");
    vlostandins::LibraryServer library{registry, "DOCLIB", "", "", "", 0, "", "", client};
    vlostandins::addUser(VLO_E2E_BIN_DIR, library, "docclerk", "docclerk-pw", "VLOREADER");
    ASSERT_TRUE(addLogin("STAFFDB", "staffclerk", "staffclerk-pw"));
    auto* users = static_cast<TQUserMgmtFed*>(admin()->userManagement());
    for (const char* account : {"DOCLIB=docclerk", "STAFFDB=staffclerk"}) {
        const std::string text = account;
        const std::string server = text.substr(0, text.find('=')), user = text.substr(text.find('=') + 1);
        TQUserMapDataFed map;
        map.setFedUserName("CLERK");
        map.setMapServerName(server.c_str());
        map.setMapUserName(user.c_str());
        map.setMapPassword((user + "-pw").c_str());
        users->addMapUser(map);
    }
    auto clerk = connect("clerk", "clerk-pw");
    EXPECT_EQ(query(*clerk, kSecrets), Rows{});
    // What the list does not guard the clerk still finds.
    EXPECT_EQ(sorted(query(*clerk, "PARAMETRIC_SEARCH=(ENTITY=DOCUMENT,COND=(PAGES > 25))")),
              (Rows{"DOCLIB:Annual report:42", "STAFFDB:Census:30"}));
    clerk->disconnect();
}

}  // namespace
}  // namespace e2efed
