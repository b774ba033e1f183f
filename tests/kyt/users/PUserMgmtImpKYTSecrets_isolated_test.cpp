// A user's password and its Base64 text never reach a log line, whatever
// the level, whether the definition succeeds, fails at the server or is
// refused. Its own executable: it installs a capturing log factory for the
// whole process.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../acl/AccessFixture.h"
#include "CapturingLog.h"
#include "DefStore.h"
#include "TQDatastoreAdminKYT.h"
#include "TQDatastoreDefKYT.h"
#include "TQException.h"
#include "TQLogAccessor.h"
#include "TQUserDefKYT.h"
#include "TQUserMgmtKYT.h"

namespace {

vlotest::CapturingFactory factory;

class UserSecretsTest : public acltest::AccessTest {
protected:
    void SetUp() override {
        // The factory goes in before the base set-up, so that whatever is logged from there on is
        // captured as well.
        TQLogAccessor::setLogManagerFactory(&factory);
        AccessTest::SetUp();
    }
};

TEST_F(UserSecretsTest, NoPasswordOrItsBase64InAnyLogLine) {
    const std::string password = "Sup3rSecret-pw";
    const std::string encoded = kyttest::base64(password);
    // One character over the longest password accepted, which is 31. The refused text counts as a
    // secret too and is searched for below.
    const std::string refused(32, 'Q');
    // Lines from the set-up are dropped, so the later check for a non-empty log proves that the
    // calls in this test did log something.
    factory.log.lines.clear();
    {
        TQUserDefKYT user(ds);
        user.setName("FRANK");
        user.setUserPWD(password.c_str());
        users->defineUser(&user, 1);
        // The scripted answer stays in force until it is cleared, and makes an otherwise valid
        // definition fail at the server.
        cat->scripted["KYTDEFINEUSER"] = {7001, 0, 0};
        EXPECT_THROW(users->defineUser(&user, 2), TQException);
        user.setUserPWD(refused.c_str());
        EXPECT_THROW(users->defineUser(&user, 2), TQException);
        cat->scripted.clear();
        std::unique_ptr<tqCollection> listed(users->listUserDefs());
        // The elements are deleted by hand here, while the unique_ptr releases the collection
        // itself.
        for (auto* u : acltest::elementsOf<TQUserDefKYT>(listed.get())) delete u;
    }
    // Without this the search could pass simply because no password was ever sent. It also shows
    // that the refused text did not reach the server, or it would be the last one recorded.
    EXPECT_EQ(cat->lastPassword, password);
    ASSERT_FALSE(factory.log.lines.empty());
    for (const std::string& line : factory.log.lines)
        for (const std::string& secret : {password, encoded, refused, kyttest::base64(refused)})
            EXPECT_EQ(line.find(secret), std::string::npos) << secret << " in: " << line;
}

class UserAdminSecretsTest : public UserSecretsTest {
protected:
    defstore::DefStore store;
    void SetUp() override {
        store.rms = {{1, "RMONE", "rm1.example.net", {}}};
        store.collections = {{1, 1, "COLL.ONE"}};
        // The store is installed before the base set-up runs and uninstalled after the base
        // tear-down, so it is in place for as long as the session is.
        store.install();
        UserSecretsTest::SetUp();
        cat->sets.push_back({6, "PUBLICSET", "public set", {1}, {2}});
        cat->acls.push_back({3, "PublicACL", "public", 0, {}, {2}});
        for (auto& u : cat->users) u.passwordMarker = "#" + u.id;
        lsdouble::keywordsFollow(cat);
    }
    void TearDown() override {
        UserSecretsTest::TearDown();
        defstore::DefStore::uninstall();
    }
};

TEST_F(UserAdminSecretsTest, AddingUpdatingAndChangingPasswordsLogNoPassword) {
    const std::string first = "First-pw-9";
    const std::string second = "Second-pw-8";
    const std::string third = "Third-pw-7";
    auto* mgmt = static_cast<TQUserMgmtKYT*>(
        static_cast<TQDatastoreDefKYT*>(ds->datastoreDef())->datastoreAdmin()->userManagement());
    factory.log.lines.clear();
    {
        TQUserDefKYT user(ds);
        user.setName("grace");
        user.setUserPWD(first.c_str());
        // Codes 6 and 3 are the privilege set and the ACL that SetUp put into the catalogue.
        user.setPrivSetCode(6);
        user.setGrantPrivSetCode(6);
        user.setDflItemACLCode(3);
        mgmt->add(&user);
        EXPECT_EQ(cat->lastPassword, first);
        // The name was given as "grace" and is found as "GRACE". The definition read back carries
        // no password, so the update sends an empty one.
        std::unique_ptr<TQUserDefKYT> read(static_cast<TQUserDefKYT*>(mgmt->retrieveUserDef("GRACE")));
        read->setDescription("read and updated");
        mgmt->update(read.get());
        EXPECT_EQ(cat->lastPassword, "");   // what the server keeps went back
        // The second argument differs from the password GRACE was added with, yet the new one
        // still reaches the server.
        mgmt->changePassword("GRACE", "ignored", second.c_str());
        EXPECT_EQ(cat->lastPassword, second);
        mgmt->changePassword("alice", "secret1", third.c_str());
        EXPECT_EQ(cat->lastPassword, third);
    }
    ASSERT_FALSE(factory.log.lines.empty());
    for (const std::string& line : factory.log.lines)
        for (const std::string& secret : {first, second, third, std::string("secret1"), kyttest::base64(first),
                                          kyttest::base64(second), kyttest::base64(third)})
            EXPECT_EQ(line.find(secret), std::string::npos) << secret << " in: " << line;
}

}  // namespace
