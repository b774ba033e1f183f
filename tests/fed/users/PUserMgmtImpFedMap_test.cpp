// Member-server account mappings in the catalogue: the stored form of the
// passwords, the logged-on user's listing with its passwords deciphered and
// the listings by name without them, the writes and what they refuse, and
// the two mapping switches of FAOPTIONS.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "FedMappingCatalog.h"
#include "PUserMgmtImpFed.h"
#include "TQAny.h"
#include "TQException.h"
#include "TQGroupMapDataFed.h"
#include "TQUserMapDataFed.h"
#include "TQUserMgmtFed.h"
#include "TabraFaults.h"
#include "tqCollection.h"
#include "tqIterator.h"

namespace {

using fedtest::queryText;

struct Raised {
    unsigned long id = 0;
    std::string text;
    std::string where;
    template <class F>
    explicit Raised(F&& call) {
        try {
            call();
        } catch (const TQExceptionBase& e) {
            id = e.errorId();
            text = e.text(0);
            if (e.locationCount() > 0) where = e.locationAtIndex(e.locationCount() - 1)->functionName();
        }
    }
};

struct Row {
    std::string server, type, user, password;
};

std::vector<Row> userRows(tqCollection* list) {
    std::unique_ptr<tqCollection> owned(list);
    std::vector<Row> out;
    std::unique_ptr<tqIterator> it(owned->createIterator());
    while (it->more() != 0) {
        std::unique_ptr<TQUserMapDataFed> map(static_cast<TQUserMapDataFed*>(it->next()->value()));
        out.push_back({static_cast<const char*>(map->getMapServerName()),
                       static_cast<const char*>(map->getMapServerType()),
                       static_cast<const char*>(map->getMapUserName()),
                       static_cast<const char*>(map->getMapPassword())});
    }
    return out;
}

class UserMappingTest : public fedtest::FedMappingTest {
protected:
    std::unique_ptr<PUserMgmtImpFed> users;

    void SetUp() override {
        FedMappingTest::SetUp();
        fedtest::setOptions(0);
        users = std::make_unique<PUserMgmtImpFed>(ds.get());
    }
    void TearDown() override {
        users.reset();
        FedMappingTest::TearDown();
    }
    std::string own() const {
        std::string name = static_cast<const char*>(ds->userName());
        for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return name;
    }
    void addOwn(const char* server, const char* account, const char* password) {
        TQUserMapDataFed map;
        map.setMapServerName(server);
        map.setMapUserName(account);
        map.setMapPassword(password);
        users->addOwnMapUser(map);
    }
    static std::string stored(const std::string& user, const std::string& server = "1") {
        return queryText("SELECT SRVUSERPW FROM FAUSERMAP WHERE USERID = '" + user + "' AND SERVERID = " + server);
    }
};

TEST_F(UserMappingTest, StoredPasswordsAreTwelveCharactersPerStartedBlockAndListBackPlain) {
    TQUserMapDataFed map;
    map.setFedUserName(ds->userName());   // as reported: the add upper-cases it
    map.setMapServerName("MEMBERA");
    map.setMapUserName("alice");
    map.setMapPassword("eightchr");
    users->addMapUser(map);
    EXPECT_EQ(stored(own()).size(), 12u);
    // The record keeps what was stored, never the plain text.
    EXPECT_EQ(std::string(static_cast<const char*>(map.getMapPassword())), stored(own()));
    addOwn("MEMBERB", "alice-b", "ninechars");
    EXPECT_EQ(stored(own(), "2").size(), 24u);

    const std::vector<Row> rows = userRows(users->listMapUsers());
    ASSERT_EQ(rows.size(), 2u);
    for (const Row& r : rows) {
        EXPECT_EQ(r.type, "KYT");
        if (r.server == "MEMBERA") EXPECT_EQ(r.password, "eightchr");
        else EXPECT_EQ(r.password, "ninechars");
    }
    // By name: the same accounts, never a password.
    for (const Row& r : userRows(users->listMapUsers(own().c_str()))) EXPECT_EQ(r.password, "") << r.server;
    // The facade's member logon reads the same list.
    TQUserMgmtFed facade(ds.get());
    EXPECT_EQ(userRows(facade.listMapUsers()).size(), 2u);
}

TEST_F(UserMappingTest, EmptyAndNullPasswordsListEmpty) {
    addOwn("MEMBERA", "blank", "");
    EXPECT_EQ(stored(own()), "");
    fedtest::runStatements(fedtest::DATA_SOURCE, fedtest::USER, fedtest::PASSWORD,
                           {"INSERT INTO FAUSERMAP VALUES ('" + own() + "', 2, 'nulled', NULL)"});
    for (const Row& r : userRows(users->listMapUsers())) EXPECT_EQ(r.password, "") << r.server;
}

TEST_F(UserMappingTest, AFailingFetchRaisesAndHandsBackNothing) {
    addOwn("MEMBERA", "a", "pw-a");
    addOwn("MEMBERB", "b", "pw-b");
    tabracli::Faults::failNth("SQLFetch", 2, "58004", -901, "fetch broke");
    tqCollection* list = nullptr;
    const Raised r([&] { list = users->listMapUsers(); });
    EXPECT_EQ(r.id, 394u);
    EXPECT_NE(r.text.find("[SQLFetch]"), std::string::npos) << r.text;
    EXPECT_EQ(r.where, "PUserMgmtImpFed::listMapUsers");
    EXPECT_EQ(list, nullptr);
}

TEST_F(UserMappingTest, WritesThatMatchNothingAreRefused) {
    addOwn("MEMBERA", "acct", "old-pass");
    const std::string before = stored(own());
    TQUserMapDataFed unknown;
    unknown.setFedUserName("bob");
    unknown.setMapServerName("NOSUCH");
    struct Case { const char* what; std::function<void()> call; unsigned long id; };
    const std::vector<Case> cases = {
        {"unknown server", [&] { users->addMapUser(unknown); }, 2406},
        {"duplicate", [&] { addOwn("MEMBERA", "again", "x"); }, 2541},
        {"update of no mapping", [&] { TQUserMapDataFed m; m.setFedUserName("bob"); m.setMapServerName("MEMBERA");
                                       users->updateMapUser(m); }, 2542},
        {"remove of no account", [&] { users->removeMapUser("nobody", "MEMBERA"); }, 2542},
        {"remove own on unmapped server", [&] { users->removeMapUser("MEMBERB"); }, 2542},
        {"wrong old password", [&] { users->changeMapPassword("MEMBERA", "not-it", "new-pass"); }, 2405},
        {"change on unmapped server", [&] { users->changeMapPassword("MEMBERB", "new-pass"); }, 2542},
        {"group update of no mapping", [&] { TQGroupMapDataFed g; g.setGroupName("STAFF"); g.setMapServerName("MEMBERA");
                                             users->updateGroupMapping(g); }, 2542},
        {"group remove on unknown server", [&] { users->removeGroupMapping("STAFF", "NOSUCH"); }, 2406},
    };
    for (const Case& c : cases) EXPECT_EQ(Raised(c.call).id, c.id) << c.what;
    EXPECT_EQ(fedtest::rowCount("FAUSERMAP"), 1);
    EXPECT_EQ(stored(own()), before);

    users->changeMapPassword("MEMBERA", "old-pass", "new-pass");
    ASSERT_EQ(userRows(users->listMapUsers()).at(0).password, "new-pass");
    users->changeMapPassword("MEMBERA", "newer");
    EXPECT_EQ(userRows(users->listMapUsers()).at(0).password, "newer");
    users->removeMapUser("MEMBERA");
    EXPECT_EQ(fedtest::rowCount("FAUSERMAP"), 0);
}

TEST_F(UserMappingTest, UpdatesFindTheUpperCasedRowsThatAddsWrite) {
    TQUserMapDataFed map;
    map.setFedUserName("carol");
    map.setMapServerName("MEMBERA");
    map.setMapUserName("c1");
    map.setMapPassword("one");
    users->addMapUser(map);
    EXPECT_EQ(queryText("SELECT USERID FROM FAUSERMAP"), "CAROL");
    map.setMapUserName("c2");
    map.setMapPassword("two");
    users->updateMapUser(map);
    EXPECT_EQ(queryText("SELECT SRVUSERNAME FROM FAUSERMAP WHERE USERID = 'CAROL'"), "c2");
    EXPECT_EQ(std::string(static_cast<const char*>(PUserMgmtImpFed::decryptPassword(
                  queryText("SELECT SRVUSERPW FROM FAUSERMAP").c_str()))),
              "two");
    users->removeMapUser("c2", "MEMBERA");
    EXPECT_EQ(fedtest::rowCount("FAUSERMAP"), 0);
}

TEST_F(UserMappingTest, GroupMappingsListWithoutPasswords) {
    TQGroupMapDataFed group;
    group.setGroupName("Staff's");
    group.setMapServerName("MEMBERB");
    group.setMapUserName("shared");
    group.setMapPassword("group-pw");
    users->addGroupMapping(group);
    EXPECT_EQ(static_cast<const char*>(group.getMapPassword()),
              queryText("SELECT SRVUSERPW FROM FAGROUPMAP WHERE UGROUPID = 'Staff''s'"));
    std::unique_ptr<tqCollection> list(users->listGroupMapping("Staff's"));
    ASSERT_EQ(list->cardinality(), 1u);
    std::unique_ptr<tqIterator> it(list->createIterator());
    std::unique_ptr<TQGroupMapDataFed> got(static_cast<TQGroupMapDataFed*>(it->next()->value()));
    EXPECT_STREQ(got->getGroupName(), "Staff's");
    EXPECT_STREQ(got->getMapServerName(), "MEMBERB");
    EXPECT_STREQ(got->getMapServerType(), "KYT");
    EXPECT_STREQ(got->getMapUserName(), "shared");
    EXPECT_STREQ(got->getMapPassword(), "");
    EXPECT_EQ(Raised([&] { users->addGroupMapping(group); }).id, 2541u);
    users->removeGroupMapping("Staff's", "MEMBERB");
    EXPECT_EQ(fedtest::rowCount("FAGROUPMAP"), 0);
}

TEST_F(UserMappingTest, EachSwitchReadsAndWritesItsOwnBit) {
    struct Case { long control; int user; int group; };
    for (const Case& c : {Case{0, 0, 0}, Case{1, 1, 0}, Case{8, 0, 1}, Case{9, 1, 1}, Case{2, 0, 0}}) {
        fedtest::setOptions(c.control);
        catalogue()->commit();   // the catalogue connection sees the change from its next unit of work on
        EXPECT_EQ(users->isUserMappingEnabled(), c.user) << c.control;
        EXPECT_EQ(users->isGroupMappingEnabled(), c.group) << c.control;
    }
    fedtest::setOptions(9);
    catalogue()->commit();
    const Raised set([&] { users->setUserMappingEnabled(0); });
    ASSERT_EQ(set.id, 0u) << set.text;
    EXPECT_EQ(queryText("SELECT CONTROL FROM FAOPTIONS"), "8");
    EXPECT_EQ(users->isGroupMappingEnabled(), 1);
    users->setUserMappingEnabled(1);
    users->setGroupMappingEnabled(2);   // only exactly 1 switches on
    EXPECT_EQ(queryText("SELECT CONTROL FROM FAOPTIONS"), "1");
    fedtest::runStatements(fedtest::DATA_SOURCE, fedtest::USER, fedtest::PASSWORD, {"DELETE FROM FAOPTIONS"});
    EXPECT_EQ(Raised([&] { users->isUserMappingEnabled(); }).id, 2404u);
}

TEST_F(UserMappingTest, QuotesDoubledWhereTheyMeetLiterals) {
    TQUserMapDataFed map;
    map.setFedUserName("o'neil");
    map.setMapUserName("it's");
    map.setMapPassword("p'w");
    map.setMapServerName("S'1");
    map.setMapServerType("T'1");
    map.convertSQL();
    EXPECT_STREQ(map.getFedUserName(), "o''neil");
    EXPECT_STREQ(map.getMapUserName(), "it''s");
    EXPECT_STREQ(map.getMapPassword(), "p''w");
    EXPECT_STREQ(map.getMapServerName(), "S''1");
    EXPECT_STREQ(map.getMapServerType(), "T'1");
}

}  // namespace
