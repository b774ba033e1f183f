// The datastore extension: its function list, the translation of the
// library server's privileges into the common table, the ACL an item's
// privileges are read under, and its refusals.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../defs/ConnectedDefsFixture.h"
#include "TQCommonPrivilege.h"
#include "TQDDO.h"
#include "TQDatastoreExtKYT.h"
#include "TQItemTypeViewDefKYT.h"
#include "TQPidKYT.h"
#include "tqExtension.h"

namespace {

// Compares the function list, the privilege tables and the refusals of the datastore extension
// with fixed expectations. FakeSource stands in for the server's compiled ACLs and configuration
// and notes which user it was asked about, while reconnect starts sessions with chosen logon
// privileges. In the tables that come back, 2 means a privilege is held, 1 that its code is known
// but not held, and 0 that the code is not known. failureOf turns a call into its error number and
// exception name, or 0 and an empty name if nothing is thrown.
template <class F>
std::pair<unsigned long, std::string> failureOf(F&& call) {
    try {
        call();
    } catch (const TQExceptionBase& e) {
        return {e.errorId(), e.name()};
    }
    return {0, ""};
}

// Compiled ACL tables by user, and the server configuration.
struct FakeSource : PExtPrivilegeSourceKYT {
    // User name, then ACL id, then the server codes that ACL grants the user.
    std::map<std::string, std::map<long, std::vector<long>>> byUser;
    // Gets one entry per request, so its length shows whether an answer came from the source or
    // was remembered by the extension.
    std::vector<std::string> asked;
    short level = 1;
    std::string library = "KYTPUBLIC";
    std::map<long, std::vector<long>> listCompiledACL(TQDatastoreKYT*, const char* userName) override {
        asked.push_back(userName);
        // A user without an entry gets an empty table, which means no ACL grants anything, and not
        // an error.
        return byUser[userName];
    }
    bool retrieveConfigParameters(TQDatastoreKYT*, short& bindingLevel, TQString& libraryACLName) override {
        bindingLevel = level;
        libraryACLName = library.c_str();
        return true;
    }
};

// Keeps the order of codes, so that position i of the result belongs to codes[i].
std::vector<short> valuesOf(TQCommonPrivilege& table, const std::vector<long>& codes) {
    std::vector<short> out;
    for (long code : codes) out.push_back(table.checkAuthorization(code));
    return out;
}

class DatastoreExtTest : public defstest::ConnectedDefsTest {
protected:
    // Only points at the fake, which ext owns after SetUp. Do not use it once a test has set
    // another privilege source.
    FakeSource* source = nullptr;
    // An application's own extension: unlike the registered one, which a
    // disconnect deletes, it outlives a reconnect.
    std::unique_ptr<TQDatastoreExtKYT> held;
    TQDatastoreExtKYT* ext = nullptr;

    void SetUp() override {
        defstest::ConnectedDefsTest::SetUp();
        caching(1);
        held = std::make_unique<TQDatastoreExtKYT>(&ds());
        ext = held.get();
        auto fake = std::make_unique<FakeSource>();
        // Taken before the move on the next line leaves fake empty.
        source = fake.get();
        ext->setPrivilegeSource(std::move(fake));
    }

    // Starts a new session with the given server privileges. The logon answer has to be in place
    // before connect, and the disconnect is skipped when a test has already closed the session.
    void reconnect(const char* user, const char* password, std::vector<long> privileges) {
        if (ds().isConnected()) ds().disconnect();
        lsdouble::LogonAnswer answer;
        answer.users = {{"BOB", {"bobpw", false}}, {"alice", {"secret1", false}}};
        answer.privileges = std::move(privileges);
        lsdouble::addLogon(answer);
        ds().connect("VLOLIB", user, password, "");
    }

    // A DDO of Claim with the ACL property, its pid complete or not.
    // Without an ACL name the DDO has no ACL property at all.
    std::unique_ptr<TQDDO> claim(const char* aclName, bool pidSet) {
        if (aclName == nullptr) {
            auto bare = std::make_unique<TQDDO>();
            TQPidKYT pid;
            pid.setDatastoreType("KYT");
            pid.setDatastoreName("VLOLIB");
            pid.setObjectType("Claim");
            pid.setItemId(pidSet ? "A1" : "");
            bare->setPidObject(&pid);
            return bare;
        }
        std::unique_ptr<TQDDO> ddo(ds().createDDO("Claim", 4));
        // Id 0 means the DDO has no such property, and it is then added instead of overwritten.
        const unsigned short acl = ddo->propertyId("SYSROOTATTRS.ACLCODE");
        if (acl != 0) ddo->setProperty(acl, TQAny(TQString(aclName)));
        else ddo->addProperty("SYSROOTATTRS.ACLCODE", TQAny(TQString(aclName)));
        if (pidSet) {
            // getPidObject gives const access only, so the item id is set on a copy, which is then
            // put back.
            TQPidKYT pid(*static_cast<const TQPidKYT*>(ddo->getPidObject()));
            pid.setItemId("A1");
            ddo->setPidObject(&pid);
        }
        return ddo;
    }
};

TEST_F(DatastoreExtTest, NamesItsFunctionsInOrder) {
    long count = 0;
    // The array comes from listFunctions with its length in count, and the caller frees it with
    // delete[], hence the array form of unique_ptr.
    std::unique_ptr<TQString[]> names(ext->listFunctions(count));
    std::vector<std::string> got;
    for (long i = 0; i < count; ++i) got.emplace_back(static_cast<const char*>(names[static_cast<size_t>(i)]));
    EXPECT_EQ(got, (std::vector<std::string>{"getCommonPrivilege", "addLink", "removeLink", "checkIn", "checkOut",
                                             "moveObject", "isCheckedOut", "checkedOutUserid", "addToFolder",
                                             "removeFromFolder", "getFoldersContainingDDO", "removeLinks",
                                             "getCommonItemPrivilege", "changePassword", "retrieveFormOverlay"}));
    EXPECT_EQ(ext->isSupported("moveObject"), 1);
    // Names are matched with case. addChild is not in the list, and calling it is refused with 341
    // further down.
    EXPECT_EQ(ext->isSupported("MoveObject"), 0);
    EXPECT_EQ(ext->isSupported("addChild"), 0);
    tqExtension* registered = ds().getExtension("DATASTORE_EXTENSION");
    ASSERT_NE(dynamic_cast<TQDatastoreExtKYT*>(registered), nullptr);
    EXPECT_EQ(registered->getName(), TQString("DATASTORE_EXTENSION"));
    EXPECT_EQ(failureOf([&] { ext->setName("Other"); }), std::make_pair(341ul, std::string("TQXDOError")));
    EXPECT_EQ(failureOf([&] { ext->addChild(nullptr, nullptr); }).first, 341u);
}

TEST_F(DatastoreExtTest, LogonPrivilegesBecomeTheCommonTable) {
    reconnect("bob", "bobpw", {700, 900});
    std::unique_ptr<TQCommonPrivilege> table(ext->getCommonPrivilege());
    ASSERT_NE(table, nullptr);
    // With 700 and 900 at logon, 47 and 101 are held and the table counts as an administrator's.
    // After the logon without privileges, 47 falls to 1 and not to 0: still known, but not held.
    EXPECT_EQ(valuesOf(*table, {47, 101, 1, 77, 114, 800, 802, 78, 100, 115, 2000}),
              (std::vector<short>{2, 2, 1, 1, 1, 1, 1, 0, 0, 0, 0}));
    EXPECT_TRUE(table->hasAdminPrivilege());

    reconnect("bob", "bobpw", {});
    table.reset(ext->getCommonPrivilege());
    ASSERT_NE(table, nullptr);
    EXPECT_FALSE(table->hasAdminPrivilege());
    EXPECT_EQ(table->checkAuthorization(47), 1);

    ds().disconnect();
    EXPECT_EQ(failureOf([&] { ext->getCommonPrivilege(); }).first, 310u);
}

TEST_F(DatastoreExtTest, CombinationsOfServerCodes) {
    // Results can depend on several server codes together. 129 with 133 gives 72 alone; with 130
    // added, as in the third row, 38 and 73 are held too. That row lists its codes in descending
    // order, so the order must not matter.
    struct Case {
        std::vector<long> codes;
        std::vector<short> at38_39_72_73;
    } cases[] = {{{129, 133}, {1, 1, 2, 1}},
                 {{129, 130, 134}, {1, 2, 1, 2}},
                 {{133, 130, 129}, {2, 1, 2, 2}},
                 {{800}, {1, 1, 1, 1}}};
    for (const Case& c : cases) {
        TQCommonPrivilege table;
        // Comes before the translation, so that known codes which are not granted read 1 and not
        // 0.
        TQDatastoreExtKYT::markKnownCodes(table);
        TQDatastoreExtKYT::translatePrivileges(table, c.codes);
        EXPECT_EQ(valuesOf(table, {38, 39, 72, 73}), c.at38_39_72_73) << c.codes[0];
    }
    TQCommonPrivilege table;
    TQDatastoreExtKYT::markKnownCodes(table);
    // 800 alone gave none of the four codes above. Together with 710 it makes an administrator's
    // table, yet 24 and 38 stay at 1.
    TQDatastoreExtKYT::translatePrivileges(table, {710, 800});
    EXPECT_EQ(valuesOf(table, {7, 17, 23, 24, 800, 34, 37, 42, 46, 38}), (std::vector<short>{2, 2, 2, 1, 2, 2, 2, 2, 2, 1}));
    EXPECT_TRUE(table.hasAdminPrivilege());
}

TEST_F(DatastoreExtTest, ItemPrivilegesFollowTheBindingLevel) {
    int mustDelete = 0;
    TQItemTypeViewDefKYT* view = def().retrieveItemTypeView_RO("Claim", mustDelete);
    ASSERT_NE(view, nullptr);
    view->setAclName("ClaimsOnly");
    // ACL 1500 grants 121, which shows as 70, and ACL 3 grants 122, which shows as 77. The pair of
    // results thus tells which ACL was used: 2 and 1 for ClaimsOnly, 1 and 2 for KYTPUBLIC, 1 and
    // 1 for neither.
    source->byUser[static_cast<const char*>(ds().userName())] = {{1500, {121}}, {3, {122}}};
    struct Case {
        short level;
        const char* itemACL;
        bool pidSet;
        short at70, at77;
    } cases[] = {
        {0, "KYTPUBLIC", true, 2, 1},   // the item-type view's ACL
        {0, "ClaimsOnly", false, 2, 1}, // a new item: its own ACL
        {0, "KYTPUBLIC", false, 1, 2},
        {1, "KYTPUBLIC", true, 1, 2},
        {3, "ClaimsOnly", true, 1, 2},  // the library ACL
        {3, "ClaimsOnly", false, 1, 2},
        {4, "ClaimsOnly", true, 1, 1},  // no such level: nothing held
        {-1, "ClaimsOnly", false, 1, 1},
        {1, "NoSuchACL", true, 1, 1},
        {1, nullptr, true, 1, 1},       // no ACL property: no ACL
    };
    // Copied before the loop, because the first setPrivilegeSource replaces the object that source
    // points at.
    const FakeSource pattern = *source;
    for (const Case& c : cases) {
        // A fresh source each time: the binding level is read once.
        auto fresh = std::make_unique<FakeSource>(pattern);
        fresh->level = c.level;
        ext->setPrivilegeSource(std::move(fresh));
        auto ddo = claim(c.itemACL, c.pidSet);
        std::unique_ptr<TQCommonPrivilege> table(ext->getCommonItemPrivilege(ddo.get()));
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(table->checkAuthorization(70), c.at70) << c.level << " " << (c.itemACL ? c.itemACL : "-");
        EXPECT_EQ(table->checkAuthorization(77), c.at77) << c.level << " " << (c.itemACL ? c.itemACL : "-");
        // Holds in every row, also where no ACL applies: the table still comes back with its known
        // codes marked.
        EXPECT_EQ(table->checkAuthorization(1), 1);
    }
    EXPECT_EQ(failureOf([&] { ext->getCommonItemPrivilege(nullptr); }).first, 303u);
}

TEST_F(DatastoreExtTest, ANewSessionOfAnotherUserIsNotAnsweredFromTheOld) {
    // Both spellings are entered, so the test does not depend on the case in which the session
    // keeps the name.
    source->byUser["bob"] = {{1500, {121}}};
    source->byUser["BOB"] = {{1500, {121}}};
    source->byUser["alice"] = {{1500, {122}}};
    auto ddo = claim("ClaimsOnly", true);
    std::unique_ptr<TQCommonPrivilege> table(ext->getCommonItemPrivilege(ddo.get()));
    EXPECT_EQ(table->checkAuthorization(70), 2);
    table.reset(ext->getCommonItemPrivilege(ddo.get()));
    // The second call in the same session is answered without asking the source again.
    EXPECT_EQ(source->asked.size(), 1u);

    reconnect("alice", "secret1", {});
    // The DDO is the one made in the old session, so only the change of user can turn the result
    // from 70 held to 77 held. The source is asked a second time, now about alice.
    table.reset(ext->getCommonItemPrivilege(ddo.get()));
    EXPECT_EQ(table->checkAuthorization(70), 1);
    EXPECT_EQ(table->checkAuthorization(77), 2);
    ASSERT_EQ(source->asked.size(), 2u);
    EXPECT_EQ(source->asked[1], "alice");
}

TEST_F(DatastoreExtTest, RefusalsWithoutDatastoreAndOfOtherTypes) {
    TQDatastoreExtKYT bare;
    EXPECT_EQ(bare.getDatastore(), nullptr);
    auto ddo = claim("ClaimsOnly", true);
    // The list ends with addLink on a null argument, which still gives 458: the missing datastore
    // is noticed before the argument is looked at.
    for (auto call : std::vector<std::function<void()>>{
             [&] { bare.getCommonItemPrivilege(ddo.get()); }, [&] { bare.moveObject(ddo.get(), "Claim"); },
             [&] { bare.moveObject(ddo.get(), ddo.get(), 0); }, [&] { bare.changePassword("a", "b", "c"); },
             [&] { bare.retrieveFormOverlay("x"); }, [&] { bare.getCommonPrivilege(); },
             [&] { bare.addLink(nullptr); }})
        EXPECT_EQ(failureOf(call), std::make_pair(458ul, std::string("TQXDOError")));

    // A datastore of another type changes nothing.
    tqDatastore other("Fed", "ELSEWHERE");
    EXPECT_EQ(failureOf([&] { ext->setDatastore(&other); }).first, 342u);
    EXPECT_EQ(ext->getDatastore(), &ds());
    // The constructor refuses such a datastore with the same number as setDatastore.
    EXPECT_EQ(failureOf([&] { TQDatastoreExtKYT made(&other); }).first, 342u);
}

}  // namespace
