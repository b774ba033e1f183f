#include "TQPoolTabra.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "PConnectionTimed.h"
#include "PDSourceFreePool.h"
#include "PTimingThreadTabra.h"
#include "PVector.h"
#include "TQConnectionTabra.h"
#include "TQException.h"
#include "TQHandle.h"
#include "TabraFixture.h"

namespace {

using tabratest::TabraTest;

class PoolTest : public TabraTest {
protected:
    std::unique_ptr<TQPoolTabra> pool;

    void SetUp() override {
        TabraTest::SetUp();
        pool = std::make_unique<TQPoolTabra>();
        pool->setServerName("TESTDB");
    }
    void TearDown() override {
        pool.reset();
        PTimingThreadTabra::setMinuteLength(60000);
        TabraTest::TearDown();
    }

    static TQConnectionTabra* connectionOf(TQHandle* handle) {
        return static_cast<TQConnectionTabra*>(handle->handle());
    }

    // Waits (bounded) until the pool's free count reaches `want`.
    bool freeCountBecomes(int want) {
        for (int i = 0; i < 400; ++i) {
            if (pool->getFreeConnections() == want) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return pool->getFreeConnections() == want;
    }
};

TEST_F(PoolTest, HandsAFreeConnectionBackOnlyForTheSameUserAndPassword) {
    TQHandle* first = pool->getConnection("alice", "secret1");
    ASSERT_STREQ(first->type(), "TABRA");
    TQConnectionTabra* opened = connectionOf(first);
    ASSERT_NE(opened->connection(), nullptr);
    pool->returnConnection(first);
    EXPECT_EQ(pool->getFreeConnections(), 1);
    EXPECT_EQ(pool->getUsedConnections(), 0);

    // Another user never gets alice's connection.
    TQHandle* bobs = pool->getConnection("bob", "secret2");
    EXPECT_NE(connectionOf(bobs), opened);
    pool->returnConnection(bobs);

    // alice's password changes in the database: the free connection keeps
    // the old one, so the new password opens a connection of its own, and
    // giving that back is refused while the free entry holds the old
    // password -- the refused connection is closed, not lost.
    createSource("secret9");
    TQHandle* second = pool->getConnection("alice", "secret9");
    EXPECT_NE(connectionOf(second), opened);
    EXPECT_EQ(pool->getUsedConnections(), 1);
    try {
        pool->returnConnection(second);
        FAIL() << "464 expected";
    } catch (const TQUsageError& e) {
        EXPECT_EQ(e.errorId(), 464u);
        EXPECT_NE(std::string(e.text(0)).find("TQPoolTabra::_putConToFreePool()"), std::string::npos) << e.text(0);
    }
    EXPECT_EQ(pool->getUsedConnections(), 0);
    EXPECT_EQ(pool->getFreeConnections(), 2);  // alice's first and bob's
    delete second;

    // The old password still gets the same free connection, without a logon.
    TQHandle* again = pool->getConnection("alice", "secret1");
    EXPECT_EQ(connectionOf(again), opened);
    pool->returnConnection(again);
    PVector* freeList = pool->getFreePool();
    ASSERT_EQ(freeList->size(), 2u);
    auto* aliceEntry = static_cast<PDSourceFreePool*>((*freeList)[1]);
    EXPECT_STREQ(aliceEntry->userId, "alice");
    EXPECT_STRNE(aliceEntry->password, "secret1");  // held scrambled only
    ASSERT_EQ(aliceEntry->records->size(), 1u);
    EXPECT_EQ(static_cast<PConnectionTimed*>((*aliceEntry->records)[0])->connection, opened);
}

TEST_F(PoolTest, WrongPasswordIsALogonFailureThatNamesServerAndUserOnly) {
    try {
        delete pool->getConnection("alice", "wrong-pw");
        FAIL() << "logon failure expected";
    } catch (const TQLogonFailure& e) {
        std::string text = e.text(0);
        EXPECT_EQ(e.errorId(), 394u);
        EXPECT_STREQ(e.errorState(), "28000");
        EXPECT_NE(text.find("[SQLDriverConnect] [SQLCODE="), std::string::npos) << text;
        EXPECT_NE(text.find("[SQLDriverConnect] [SQLCODE=-30082,SQLSTATE=28000][SERVER=TESTDB:USERID=alice]"),
                  std::string::npos) << text;
        EXPECT_EQ(text.find("wrong-pw"), std::string::npos) << text;
    }
    EXPECT_EQ(pool->getUsedConnections() + pool->getFreeConnections(), 0);
}

TEST_F(PoolTest, ConnectionStringValuesCannotAddKeywords) {
    // Unquoted, the password would end at ';' and NEWPWD would change
    // alice's password; quoted, it is one wrong password.
    EXPECT_THROW(delete pool->getConnection("alice", "secret1;NEWPWD=taken"), TQLogonFailure);
    TQHandle* handle = pool->getConnection("alice", "secret1");
    pool->returnConnection(handle);
}

TEST_F(PoolTest, MaximumSizeCountsFreeConnectionsOfOtherUsers) {
    pool->setMaxPoolSize(2);
    TQHandle* inUse = pool->getConnection("alice", "secret1");
    pool->initConnections("alice", "secret1", 1);
    try {
        delete pool->getConnection("bob", "secret2");
        FAIL() << "553 expected";
    } catch (const TQUsageError& e) {
        EXPECT_EQ(e.errorId(), 553u);
        EXPECT_NE(std::string(e.text(0)).find("TQPoolTabra::getConnection()"), std::string::npos);
    }
    EXPECT_THROW(pool->initConnections("bob", "secret2", 1), TQUsageError);
    TQHandle* freeOne = pool->getConnection("alice", "secret1");  // the free one
    EXPECT_EQ(pool->getFreeConnections(), 0);
    EXPECT_EQ(pool->getUsedConnections(), 2);
    pool->returnConnection(inUse);
    pool->returnConnection(freeOne);
    EXPECT_THROW(pool->setMaxPoolSize(3), TQUsageError);  // 552 once in use
}

TEST_F(PoolTest, RefusesHandlesItDidNotHandOutAndNamelessPools) {
    TQPoolTabra other;
    other.setServerName("TESTDB");
    TQHandle* foreign = other.getConnection("alice", "secret1");
    try {
        pool->returnConnection(foreign);
        FAIL() << "555 expected";
    } catch (const TQUsageError& e) {
        EXPECT_EQ(e.errorId(), 555u);
    }
    other.returnConnection(foreign);  // still the caller's, still valid

    TQPoolTabra nameless;
    try {
        delete nameless.getConnection("alice", "secret1");
        FAIL() << "474 expected";
    } catch (const TQUsageError& e) {
        EXPECT_EQ(e.errorId(), 474u);
    }
    EXPECT_STREQ(pool->poolConnectType(), "TABRA");
}

TEST_F(PoolTest, OpensWithTheSettingsOfThePool) {
    pool->setAccessMode("READONLY");
    pool->setAutoCommitMode("ON");
    pool->setTXNIsolation("SERIALIZABLE");
    TQHandle* handle = pool->getConnection("alice", "secret1");
    EXPECT_STREQ(pool->getTXNIsolation(), "SERIALIZABLE");
    pool->returnConnection(handle);
    pool->setTXNIsolation("DATABAE_DEFAULT");  // sets nothing
    pool->initConnections("bob", "secret2", 1);
    EXPECT_EQ(pool->getFreeConnections(), 2);
}

TEST_F(PoolTest, ReaperClosesIdleConnectionsDownToTheMinimum) {
    PTimingThreadTabra::setMinuteLength(20);
    pool->setMinPoolSize(2);
    pool->initConnections("alice", "secret1", 3);
    pool->setTimeOut(1);
    ASSERT_TRUE(freeCountBecomes(2));
    // The minimum stays: later passes close nothing more.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(pool->getFreeConnections(), 2);
    pool->setTimeOut(0);  // changes nothing
    EXPECT_EQ(pool->getTimeOut(), 1);
}

TEST_F(PoolTest, AGivenBackConnectionIsClosedAfterTwoIdlePasses) {
    PTimingThreadTabra::setMinuteLength(20);
    pool->setTimeOut(1);
    TQHandle* handle = pool->getConnection("alice", "secret1");
    pool->returnConnection(handle);
    ASSERT_TRUE(freeCountBecomes(0));
    EXPECT_EQ(pool->getFreePool()->size(), 0u);  // the empty entry goes too
    // The pool still opens connections after the reaper emptied it.
    TQHandle* fresh = pool->getConnection("alice", "secret1");
    pool->returnConnection(fresh);
}

}  // namespace
