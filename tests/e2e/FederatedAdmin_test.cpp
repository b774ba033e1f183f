// The federated connector's own administration on a catalogue made by
// vlofedadmin: servers and search-server associations, server and text
// inventories, the error log, keywords, users and their accounts on the
// members, each read back through a new connection.
#include "FederatedFixture.h"

namespace e2efed {
namespace {

template <class T, class Show>
std::vector<std::string> described(tqCollection* raw, Show show) {
    std::unique_ptr<tqCollection> collection(raw);
    std::vector<std::string> out;
    if (collection == nullptr) return out;
    std::unique_ptr<tqIterator> it(collection->createIterator());
    while (it->more() != 0) {
        std::unique_ptr<T> item(static_cast<T*>(it->next()->value()));
        out.push_back(show(*item));
    }
    std::sort(out.begin(), out.end());
    return out;
}

TEST_F(Federated, ServersTypesAndAssociationsAreKept) {
    EXPECT_EQ(names([&](long& n) { return admin()->listServerNames(n); }), (std::vector<std::string>{"DOCLIB", "STAFFDB"}));
    EXPECT_EQ(names([&](long& n) { return admin()->listServerTypeNames(n); }), (std::vector<std::string>{"KYT", "TABRA"}));
    std::unique_ptr<TQServerMapDefFed> staff(admin()->getServer("STAFFDB"));
    ASSERT_NE(staff, nullptr);
    staff->setDescription("Staff papers");
    admin()->updateServer(staff.get());
    admin()->assocSearchServer("DOCLIB", "STAFFDB");

    ds->disconnect();
    ds = connect();
    std::unique_ptr<TQServerMapDefFed> again(admin()->getServer("STAFFDB"));
    ASSERT_NE(again, nullptr);
    EXPECT_STREQ(again->getDescription(), "Staff papers");
    EXPECT_STREQ(again->getServerType(), "TABRA");
    EXPECT_STREQ(again->getConnectString(), "SCHEMA=STAFF");
    EXPECT_EQ(names([&](long& n) { return admin()->listAssocSearchServers("DOCLIB", n); }), (std::vector<std::string>{"STAFFDB"}));
    admin()->disassocSearchServer("DOCLIB", "STAFFDB");
    EXPECT_EQ(names([&](long& n) { return admin()->listAssocSearchServers("DOCLIB", n); }), std::vector<std::string>{});

    // A second server of a name is refused and the first stays.
    const Raised twice([&] { addServer("STAFFDB", "KYT", ""); });
    EXPECT_TRUE(twice.raised);
    std::unique_ptr<TQServerMapDefFed> kept(admin()->getServer("STAFFDB"));
    EXPECT_STREQ(kept->getServerType(), "TABRA");

    // The entity and its members as the definitions read them.
    auto* def = static_cast<TQDatastoreDefFed*>(ds->datastoreDef());
    std::unique_ptr<TQEntityDefFed> entity(static_cast<TQEntityDefFed*>(def->getEntity("DOCUMENT")));
    ASSERT_NE(entity, nullptr);
    EXPECT_EQ(names([&](long& n) { return entity->listDataSourceNames(n); }), (std::vector<std::string>{"DOCLIB", "STAFFDB"}));
}

TEST_F(Federated, InventoriesAndTheErrorLogReadBack) {
    {
        // An attribute item names its server by id, as the catalogue holds it.
        std::unique_ptr<TQServerMapDefFed> staff(admin()->getServer("STAFFDB"));
        TQAttrInventoryDefFed title(ds.get());
        title.setServerName("STAFFDB");
        title.setServerID(staff->getServerId());
        title.setEntityName("PAPERS");
        title.setName("TITLE");
        title.setControl(5);
        title.add();
        TQTextInventoryDefFed index(ds.get());
        index.setServerName("DOCLIB");
        index.setIndexName("REPORTTEXT");
        index.add();
        TQLogDefFed log(ds.get());
        TQTimestamp at(2026, 1, 2, 3, 4, 5, 6000);
        log.setLogTime(&at);
        log.setLogEntry("member 'STAFFDB' refused");
        log.add();
    }
    ds->disconnect();
    ds = connect();
    std::unique_ptr<TQServerInventoryMgmtFed> inventory(admin()->inventoryManagement());
    EXPECT_EQ(described<TQAttrInventoryDefFed>(inventory->listInventory(), [](TQAttrInventoryDefFed& a) {
                  return std::string(a.getServerName()) + "/" + static_cast<const char*>(a.getEntityName()) + "/" +
                         static_cast<const char*>(a.getName());
              }),
              (std::vector<std::string>{"STAFFDB/PAPERS/TITLE"}));
    EXPECT_EQ(described<TQTextInventoryDefFed>(inventory->listTextInventory(), [](TQTextInventoryDefFed& t) {
                  return std::string(t.getServerName()) + "/" + static_cast<const char*>(t.getIndexName());
              }),
              (std::vector<std::string>{"DOCLIB/REPORTTEXT"}));
    std::unique_ptr<TQErrorLogMgmtFed> logs(admin()->logManagement());
    EXPECT_EQ(described<TQLogDefFed>(logs->listLogs(),
                                     [](TQLogDefFed& l) { return std::string(static_cast<const char*>(l.getLogEntry())); }),
              (std::vector<std::string>{"member 'STAFFDB' refused"}));
    logs->removeLogBefore(TQTimestamp(2027, 1, 1, 0, 0, 0, 0));
    EXPECT_EQ(described<TQLogDefFed>(logs->listLogs(), [](TQLogDefFed&) { return std::string(); }).size(), 0u);
}

TEST_F(Federated, AFederatedUserReachesTheMembersThroughItsMappedAccounts) {
    // The federated user clerk, and an account of its own on each member.
    vlostandins::LibraryServer catalogue{registry, "FEDCAT", "", "", "", 0, "", "", client};
    vlostandins::addUser(VLO_E2E_BIN_DIR, catalogue, "clerk", "clerk-pw", "VLOREADER");
    vlostandins::LibraryServer library{registry, "DOCLIB", "", "", "", 0, "", "", client};
    vlostandins::addUser(VLO_E2E_BIN_DIR, library, "docclerk", "docclerk-pw", "VLOREADER");
    ASSERT_TRUE(addLogin("STAFFDB", "staffclerk", "staffclerk-pw"));

    auto* users = static_cast<TQUserMgmtFed*>(admin()->userManagement());
    EXPECT_EQ(users->isUserMappingEnable(), 1);
    const std::pair<const char*, const char*> accounts[] = {{"DOCLIB", "docclerk"}, {"STAFFDB", "staffclerk"}};
    for (const auto& [server, account] : accounts) {
        TQUserMapDataFed map;
        map.setFedUserName("CLERK");
        map.setMapServerName(server);
        map.setMapUserName(account);
        map.setMapPassword((std::string(account) + "-pw").c_str());
        users->addMapUser(map);
    }
    std::vector<std::string> mapped = described<TQUserMapDataFed>(users->listMapUsers("CLERK"), [](TQUserMapDataFed& m) {
        return std::string(static_cast<const char*>(m.getMapServerName())) + "=" +
               static_cast<const char*>(m.getMapUserName());
    });
    EXPECT_EQ(mapped, (std::vector<std::string>{"DOCLIB=docclerk", "STAFFDB=staffclerk"}));

    // The clerk's own password opens neither member: the query runs on the
    // mapped accounts.
    auto clerk = connect("clerk", "clerk-pw");
    EXPECT_EQ(sorted(query(*clerk, kBigDocuments)),
              (Rows{"DOCLIB:Annual report:42", "DOCLIB:Budget:18", "STAFFDB:Census:30", "STAFFDB:Field notes:12"}));
    EXPECT_STREQ(clerk->datastoreByServerName("TABRA", "STAFFDB")->userName(), "staffclerk");
    clerk->disconnect();

    // A member that refuses the mapped account refuses the query, naming it.
    TQUserMapDataFed wrong;
    wrong.setFedUserName("CLERK");
    wrong.setMapServerName("STAFFDB");
    wrong.setMapUserName("staffclerk");
    wrong.setMapPassword("not-its-password");
    users->updateMapUser(wrong);
    clerk = connect("clerk", "clerk-pw");
    const Raised refused([&] { query(*clerk, kBigDocuments); });
    EXPECT_TRUE(refused.raised);
    EXPECT_NE(refused.text.find("STAFFDB"), std::string::npos) << refused.id << " " << refused.text;
    clerk->disconnect();

    // Not an administrator, the clerk may not map another user's account.
    clerk = connect("clerk", "clerk-pw");
    auto* clerkUsers = static_cast<TQUserMgmtFed*>(
        static_cast<TQDatastoreAdminFed*>(clerk->datastoreDef()->datastoreAdmin())->userManagement());
    TQUserMapDataFed others;
    others.setFedUserName(kAdmin);
    others.setMapServerName("STAFFDB");
    others.setMapUserName("staffclerk");
    others.setMapPassword("staffclerk-pw");
    EXPECT_EQ(Raised([&] { clerkUsers->addMapUser(others); }).id, 2402u);
    clerk->disconnect();
}

// The names of a listing of user or group definitions, sorted.
template <class T>
std::vector<std::string> definitionNames(tqCollection* raw) {
    return described<T>(raw, [](T& d) { return std::string(static_cast<const char*>(d.getName())); });
}

TEST_F(Federated, UsersAndGroupsAreDefinedOnTheCatalogue) {
    auto* users = static_cast<TQUserMgmtFed*>(admin()->userManagement());
    TQUserDataFed auditor(ds.get());
    auditor.setName("auditor");
    auditor.setDescription("Reads the papers");
    auditor.setUserPWD("auditor-pw");
    auditor.setPrivSetCode(2);   // VLOREADER
    users->addUser(auditor);
    TQUserGroupDataFed reviewers(ds.get());
    reviewers.setName("REVIEWERS");
    reviewers.setDescription("Review board");
    users->addUserGroup(reviewers);
    users->addToGroup("REVIEWERS", "auditor");
    users->addToGroup("REVIEWERS", kAdmin);

    // Read back through a new connection.
    ds->disconnect();
    ds = connect();
    users = static_cast<TQUserMgmtFed*>(admin()->userManagement());
    EXPECT_EQ(definitionNames<TQUserDataFed>(users->listUsersInGroup("REVIEWERS")),
              (std::vector<std::string>{"AUDITOR", "EDITOR"}));
    EXPECT_EQ(definitionNames<TQUserGroupDataFed>(users->listGroupsForUser("auditor")),
              (std::vector<std::string>{"REVIEWERS"}));
    std::unique_ptr<tqUserDef> read(users->retrieveUserDef("auditor"));
    ASSERT_NE(read, nullptr);
    EXPECT_STREQ(read->getDescription(), "Reads the papers");
    EXPECT_EQ(static_cast<TQUserDataFed*>(read.get())->getPrivSetCode(), 2);

    // The new user logs on, and is no administrator. With no account
    // mapped for him, a member that does not know him refuses his query.
    auto reader = connect("auditor", "auditor-pw");
    const Raised unknown([&] { query(*reader, kBigDocuments); });
    EXPECT_NE(unknown.text.find("DOCLIB"), std::string::npos) << unknown.text;
    EXPECT_NE(unknown.text.find(refusedLogonText()), std::string::npos) << unknown.text;
    auto* readerUsers = static_cast<TQUserMgmtFed*>(
        static_cast<TQDatastoreAdminFed*>(reader->datastoreDef()->datastoreAdmin())->userManagement());
    EXPECT_EQ(readerUsers->isAdminUser("auditor"), 0);
    EXPECT_EQ(Raised([&] { readerUsers->delUser(kAdmin); }).id, 2402u);
    reader->disconnect();

    // Removed from the group, then deleted: the user can no longer log on.
    users->removeFromGroup("REVIEWERS", "auditor");
    EXPECT_EQ(definitionNames<TQUserDataFed>(users->listUsersInGroup("REVIEWERS")), (std::vector<std::string>{"EDITOR"}));
    users->delUser("auditor");
    EXPECT_EQ(Raised([&] { connect("auditor", "auditor-pw"); }).id, 394u);
    // Nobody deletes himself, and a user is added once.
    EXPECT_TRUE(Raised([&] { users->delUser(kAdmin); }).raised);
    EXPECT_EQ(users->isAdminUser(kAdmin), 1);
    TQUserDataFed again(ds.get());
    again.setName(kAdmin);
    again.setUserPWD("other-pw");
    again.setPrivSetCode(2);
    EXPECT_TRUE(Raised([&] { users->addUser(again); }).raised);
    ds->disconnect();
    ds = connect();   // the administrator's password is unchanged
}

}  // namespace
}  // namespace e2efed
