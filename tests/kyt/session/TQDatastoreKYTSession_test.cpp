// A connected datastore's library-server connections, transactions,
// callback threads and state queries, and the same queries before connect.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "AccessControlDouble.h"
#include "ConnectFixture.h"
#include "DatastoreAccess.h"
#include "ErrorOf.h"
#include "KYTConnection.h"
#include "PTxManagerKYT.h"
#include "TQAny.h"
#include "TQException.h"
#include "TQResultSetCursorKYT.h"
#include "TabraFaults.h"

namespace {

using Access = TQDatastoreKYTTestAccess;
using kyttest::ConnectTest;

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

using vlotest::errorOf;

TEST(DatastoreState, ANewDatastore) {
    TQDatastoreKYT ds("KYTSERVERSFILE=(/nonexistent/s.ini);KYTENVFILE=(/nonexistent/e.ini)");
    EXPECT_EQ(ds.isConnected(), 0);
    EXPECT_EQ(ds.connection(), nullptr);
    EXPECT_EQ(ds.handle("DSKYT"), nullptr);
    EXPECT_NE(ds.handle("PTXTMGR"), nullptr);
    EXPECT_EQ(ds.getUserTraceLevel(), 0);
    EXPECT_EQ(ds.getSessionID(), "");
    EXPECT_EQ(ds.getLSVersion(), "");
    EXPECT_EQ(ds.schemaName(), "");
    EXPECT_EQ(ds.getLogID(), "?");
    EXPECT_EQ(ds.validateConnection(), 2);
    // Before connect there is no connect handle to answer from.
    EXPECT_EQ(errorOf<TQDatastoreError>([&] { ds.textSearchEnabled(); }), 310u);
    EXPECT_EQ(errorOf<TQDatastoreError>([&] { ds.workflowEnabled(); }), 310u);
    EXPECT_EQ(errorOf<TQDatastoreError>([&] { ds.adminDomainEnabled(); }), 310u);
    EXPECT_EQ(errorOf<TQDatastoreError>([&] { ds.LDAPEnabled(); }), 310u);
    EXPECT_EQ(errorOf<TQDatastoreError>([&] { ds.informationMiningEnabled(); }), 310u);
    EXPECT_EQ(errorOf<TQDatastoreError>([&] { ds.platform(); }), 310u);
    EXPECT_EQ(errorOf<TQDatastoreError>([&] { ds.getDBType(); }), 310u);
    EXPECT_EQ(errorOf<TQDatastoreError>([&] { ds.commit(); }), 310u);
    EXPECT_EQ(errorOf<TQDatastoreError>([&] { ds.rollback(); }), 310u);
    EXPECT_EQ(errorOf<TQDatastoreError>([&] { ds.getNewConnection(); }), 310u);
    EXPECT_EQ(errorOf<TQDatastoreError>([&] { ds.datastoreDef(); }), 310u);
    long size = 5;
    EXPECT_EQ(errorOf<TQDatastoreError>([&] { ds.listDataSourceNames(size); }), 310u);
    EXPECT_EQ(size, 0);
    for (const char* type : {"dskyt", ""}) {
        try {
            ds.handle(type);
            ADD_FAILURE() << type;
        } catch (const TQUsageError& e) {
            EXPECT_EQ(e.errorId(), 5021u);
            EXPECT_TRUE(contains(e.text(0), std::string("  Handle Specified = '") + type + "'")) << e.text(0);
        }
    }
    try {
        ds.returnNewConnection(nullptr);
        FAIL();
    } catch (const TQUsageError& e) {
        EXPECT_EQ(e.errorId(), 303u);
        EXPECT_TRUE(contains(e.text(0), " [ Connection Object conn NULL]")) << e.text(0);
    }
    // Disconnect without a session: 310, unless it clears up after another
    // error.
    EXPECT_EQ(errorOf<TQDatastoreError>([&] { ds.disconnect(); }), 310u);
    TQExceptionBase::setThrown(1);
    ds.disconnect();
    TQExceptionBase::setThrown(0);
}

TEST(DatastoreState, CountersAndErrorTexts) {
    TQDatastoreKYT ds("KYTSERVERSFILE=(/nonexistent/s.ini);KYTENVFILE=(/nonexistent/e.ini)");
    EXPECT_EQ(ds.getRSCCnt(), 1);
    EXPECT_EQ(ds.getRSCCnt(), 2);
    EXPECT_EQ(ds.getCallbkCnt(), 1);   // counted apart
    Access::setRscCount(ds, 90000000);
    EXPECT_EQ(ds.getRSCCnt(), 1);

    struct Case {
        int rc, reason, sqlRc, sqlState;
        const char* want;
    };
    const Case cases[] = {{7001, 0, 0, 0, "[LS RC = 7001]"},
                          {0, 0, -30081, 8001, "[LS RC = 0, SQL RC = -30081, SQL state = 8001]"},
                          {0, 4, 0, 7, ""},
                          {12, 4, 0, 0, "[LS RC = 12, LS reasonCode = 4]"},
                          {-1, -1, -1, -1, "[LS RC = -1, LS reasonCode = -1, SQL RC = -1, SQL state = -1]"}};
    for (const Case& c : cases)
        EXPECT_EQ(ds._packageErrorStateKYT(c.rc, c.reason, c.sqlRc, c.sqlState), c.want) << c.want;
    EXPECT_EQ(ds.setLocaleAndCodePage(nullptr, nullptr), 0);
    PTxManagerKYT* mine = ds.getTxManagerKYT();
    EXPECT_EQ(ds.getTxManagerKYT(), mine);
    PTxManagerKYT* a = ds.getNewTxManager();
    PTxManagerKYT* b = ds.getNewTxManager();
    EXPECT_NE(a, b);
    delete a;
    delete b;
    TQBoolean allow = 7;
    EXPECT_EQ(ds.isCallbackThread(nullptr), 0);
    EXPECT_EQ(ds.isCallbackThread(&allow), 0);
    EXPECT_EQ(allow, 7);
}

// A callback thread as the operation side starts it: it runs `body`, then
// takes itself out of the datastore's list.
class TestCallback : public PCallbackThreadKYT {
public:
    void run(TQDatastoreKYT& ds, std::function<void()> body) {
        _startThread([this, &ds, body] {
            body();
            ds.removeCallbackThread(this);
        });
    }
    // Takes itself out first, then runs `afterwards`, which must not touch
    // the record: a thread on its way out.
    void leaveThen(TQDatastoreKYT& ds, std::function<void()> afterwards) {
        _startThread([this, &ds, afterwards] {
            ds.removeCallbackThread(this);
            afterwards();
        });
    }
    // Deletes its own record, then reports that it got past the deletion.
    void deleteItself(std::atomic<int>& pastIt) {
        _startThread([this, &pastIt] {
            delete this;
            ++pastIt;
        });
    }
    void runAlone(std::function<void()> body) { _startThread(std::move(body)); }
};

// A record deleted on its own thread lets the thread go rather than wait
// for itself, and its body outlives it; threads started after it, while it
// may still be on its way out, run and are waited for as before.
TEST(CallbackThreadRecord, ARecordDeletedOnItsOwnThreadLetsItGo) {
    std::atomic<int> pastIt{0};
    for (int round = 0; round < 5; ++round) {
        (new TestCallback)->deleteItself(pastIt);
        std::atomic<int> ran{0};
        auto* later = new TestCallback;
        later->runAlone([&ran] { ++ran; });
        later->waitForCompletion();
        EXPECT_EQ(ran.load(), 1) << round;
        EXPECT_TRUE(later->tryCompletion());
        delete later;
    }
    for (int i = 0; i < 3000 && pastIt.load() < 5; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(pastIt.load(), 5);
}

// A cursor that counts the datastore's releases.
class TestCursor : public TQResultSetCursorKYT {
public:
    int destroyed = 0;
    void destroyByDS() override {
        ++destroyed;
        TQResultSetCursorKYT::destroyByDS();
    }
};

class SessionTest : public ConnectTest {
protected:
    std::unique_ptr<TQDatastoreKYT> holder;   // made once ORVANELUROOT is set

    void SetUp() override {
        ConnectTest::SetUp();
        holder = std::make_unique<TQDatastoreKYT>();
    }
    void TearDown() override {
        holder.reset();
        ConnectTest::TearDown();
    }

    void connect(short idleTimeout = 0, short systemFlags = 0) {
        TQDatastoreKYT& ds = *holder;
        lsdouble::LogonAnswer answer;
        answer.users = {{"alice", {"secret1", false}}};
        answer.idleTimeout = idleTimeout;
        answer.systemFlags = systemFlags;
        lsdouble::addLogon(answer);
        ds.connect("VLOLIB", "alice", "secret1", "");
        ASSERT_EQ(ds.isConnected(), 1);
    }
};

TEST_F(SessionTest, CallbackThreadsAndCursorsAreClearedByDisconnect) {
    TQDatastoreKYT& ds = *holder;
    connect();
    std::atomic<int> seen{-1};
    TestCallback* running = new TestCallback;
    running->setAllowDatastoreActions(0);
    Access::addCallbackThread(ds, "1", running);
    running->run(ds, [&] {
        TQBoolean allow = 9;
        seen = ds.isCallbackThread(&allow) * 10 + allow;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    });
    // A record whose thread never ran must not keep disconnect waiting.
    Access::addCallbackThread(ds, "2", new TestCallback);
    TestCursor cursor;
    Access::addCursor(ds, "c1", &cursor);

    ds.disconnect();   // ASan reports a record deleted twice or used after deletion
    EXPECT_EQ(seen.load(), 10);   // a callback thread, datastore actions not allowed
    EXPECT_EQ(Access::callbackThreadCount(ds), 0);
    EXPECT_EQ(Access::cursorCount(ds), 0);
    EXPECT_EQ(cursor.destroyed, 1);

    // After a reconnect, a callback thread that ends deletes its own record.
    ds.connect("VLOLIB", "alice", "secret1", "");
    TestCallback* later = new TestCallback;
    Access::addCallbackThread(ds, "3", later);
    later->run(ds, [] {});
    for (int i = 0; i < 200 && Access::callbackThreadCount(ds) != 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(Access::callbackThreadCount(ds), 0);
}

// A callback thread that ended, and took its record out, before disconnect
// began. Only time orders the thread's reading of the closing flag before
// disconnect's writing of it, so the two must be ordered by the callback
// mutex; under ThreadSanitizer an unlocked write is reported here.
TEST_F(SessionTest, ACallbackThreadThatEndedBeforeDisconnect) {
    TQDatastoreKYT& ds = *holder;
    connect();
    TestCallback* ended = new TestCallback;
    Access::addCallbackThread(ds, "1", ended);
    ended->run(ds, [] {});
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ds.disconnect();
    EXPECT_EQ(Access::callbackThreadCount(ds), 0);
}

// A thread that took its record out but has not ended does not hold up the
// next registration, which would otherwise wait for it; the disconnect
// still waits for it before it frees the record (ASan reports a record
// freed while its thread runs, or never freed).
TEST_F(SessionTest, ARegistrationDoesNotWaitForAThreadOnItsWayOut) {
    TQDatastoreKYT& ds = *holder;
    connect();
    std::atomic<bool> leave{false};
    std::atomic<bool> left{false};
    auto* ending = new TestCallback;
    ds.addCallbackThread(ending);
    ending->leaveThen(ds, [&] {
        while (!leave.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        left.store(true);
    });
    for (int i = 0; i < 2000 && Access::callbackThreadCount(ds) != 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(Access::callbackThreadCount(ds), 0);
    // Should the registration wait, only this lets it go on, and late.
    std::thread releaser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        leave.store(true);
    });
    ds.addCallbackThread(new TestCallback);
    EXPECT_FALSE(left.load());
    EXPECT_EQ(Access::callbackThreadCount(ds), 1);
    releaser.join();
    ds.disconnect();
    EXPECT_TRUE(left.load());
    EXPECT_EQ(Access::callbackThreadCount(ds), 0);
}

// A manager whose rollback leaves the transaction open, as a server that
// keeps failed transactions doomed does.
class StickyManager : public PTxManagerKYT {
public:
    explicit StickyManager(TQDatastoreKYT* ds) : PTxManagerKYT(ds, 0) {}
    int getState() override { return TX_EXPLICIT_FAILED; }
    void rollbackTx(int) override { ++rollbacks; }
    int rollbacks = 0;
};

TEST_F(SessionTest, DisconnectInATransaction) {
    TQDatastoreKYT& ds = *holder;
    connect();
    ds.startTransaction();
    EXPECT_EQ(ds.getTxManagerKYT()->getState(), PTxManagerKYT::TX_EXPLICIT);
    ds.disconnect();   // rolled back, reset: no warning
    EXPECT_EQ(ds.getTxManagerKYT()->getState(), PTxManagerKYT::TX_NONE);
    EXPECT_EQ(callsOf("KYTLOGOFF").size(), 1u);

    // A transaction still open after the rollback: the disconnect completes
    // (definition, connection and options go) and then warns with 401.
    ds.connect("VLOLIB", "alice", "secret1", "");
    EXPECT_TRUE(Access::hasDefinition(ds));
    ds.commit();   // no explicit transaction: nothing
    StickyManager* sticky = new StickyManager(&ds);
    Access::replaceTxManager(ds, sticky);
    TQAny on(1L);
    ds.setOption(1009, on);
    EXPECT_EQ(errorOf<TQDatastoreError>([&] { ds.disconnect(); }), 401u);
    EXPECT_EQ(sticky->rollbacks, 1);
    EXPECT_EQ(ds.isConnected(), 0);
    EXPECT_FALSE(Access::hasDefinition(ds));
    EXPECT_EQ(ds.handle("DSKYT"), nullptr);
    TQAny value;
    ds.getOption(1009, value);
    EXPECT_EQ(static_cast<long>(value), 0);
    Access::replaceTxManager(ds, new PTxManagerKYT(&ds, 0));
    ds.connect("VLOLIB", "alice", "secret1", "");
    EXPECT_EQ(ds.isConnected(), 1);
}

TEST_F(SessionTest, TheIdleProtocol) {
    TQDatastoreKYT& ds = *holder;
    connect(3600);   // the watchdog runs (its first look comes after seconds)
    // While an operation runs the watchdog's close does nothing.
    ds.stopTiming();
    ds.disconnectDB();
    EXPECT_EQ(Access::dbconnected(ds), 1);
    ds.startTiming();
    EXPECT_EQ(Access::busy(ds), 0);
    ds.disconnectDB();
    EXPECT_EQ(Access::dbconnected(ds), 0);
    EXPECT_FALSE(Access::connectHandle(ds)->getConnection()->isOpen());
    // connection() reopens what the watchdog closed.
    EXPECT_NE(ds.connection(), nullptr);
    EXPECT_EQ(Access::dbconnected(ds), 1);
    EXPECT_TRUE(Access::connectHandle(ds)->getConnection()->isOpen());
    // So does the next operation, and disconnect after a close.
    ds.startTiming();
    ds.disconnectDB();
    ds.stopTiming();
    EXPECT_EQ(Access::busy(ds), 1);
    EXPECT_EQ(Access::dbconnected(ds), 1);
    ds.startTiming();
    ds.disconnectDB();
    ds.disconnect();
    EXPECT_EQ(callsOf("KYTLOGOFF").size(), 1u);
}

TEST_F(SessionTest, ExtraConnectionsAndTheConnectionTest) {
    TQDatastoreKYT& ds = *holder;
    connect();
    EXPECT_EQ(ds.validateConnection(), 0);
    KYT::Connection* extra = ds.getNewConnection();
    ASSERT_NE(extra, nullptr);
    EXPECT_TRUE(extra->isOpen());
    EXPECT_NE(extra, Access::connectHandle(ds)->getConnection());
    ds.returnNewConnection(extra);

    // A failed test leaves the connection marked closed, and the next
    // operation opens it again instead of using a dead one.
    tabracli::Faults::failOnce("SQLEndTran", "08S01", -30081, "SQL30081N A communication error");
    EXPECT_EQ(ds.validateConnection(), 1);
    EXPECT_EQ(Access::dbconnected(ds), 0);
    EXPECT_EQ(ds.validateConnection(), 0);
    EXPECT_EQ(Access::dbconnected(ds), 1);
    EXPECT_TRUE(Access::connectHandle(ds)->getConnection()->isOpen());
}

// A connection given back is kept for the next taker, so that a cursor's
// query does not log on again; a change of the isolation level drops the
// kept ones, and the next taker opens a new connection.
TEST_F(SessionTest, ConnectionsGivenBackServeTheNextTakerUntilTheOptionsChange) {
    TQDatastoreKYT& ds = *holder;
    connect();
    KYT::Connection* first = ds.getNewConnection();
    KYT::Connection* second = ds.getNewConnection();
    ASSERT_NE(first, second);
    ds.returnNewConnection(first);
    ds.returnNewConnection(second);
    tabracli::Faults::failOnce("SQLDriverConnect", "08001", -30081, "SQL30081N A communication error");
    KYT::Connection* again = ds.getNewConnection();
    EXPECT_TRUE(again == first || again == second);
    EXPECT_TRUE(again->isOpen());
    EXPECT_EQ(tabracli::Faults::pending(), 1u);   // no connection was opened
    ds.returnNewConnection(again);

    TQAny level(3L);
    ds.setOption(1002, level);
    EXPECT_THROW(ds.returnNewConnection(ds.getNewConnection()), TQException);   // the armed failure
    EXPECT_EQ(tabracli::Faults::pending(), 0u);
    KYT::Connection* fresh = ds.getNewConnection();
    EXPECT_TRUE(fresh->isOpen());
    ds.returnNewConnection(fresh);
}

TEST_F(SessionTest, FeatureFlagsAndTheWorkflowQuestion) {
    TQDatastoreKYT& ds = *holder;
    // Administration domains and the workflow option: workflow is the
    // library server's answer, bit 2 of its CONTROL value.
    lsdouble::LogonAnswer answer;
    answer.systemFlags = 0x50;
    answer.platform = 2;
    lsdouble::addLogon(answer);
    conn->setSchema("ALICE");
    KYT::Statement create(*conn, "CREATE TABLE FAOPTIONS(CONTROL INTEGER)", nullptr);
    create.execute();
    KYT::Statement insert(*conn, "INSERT INTO FAOPTIONS VALUES (3)", nullptr);
    insert.execute();
    conn->commit();
    ds.connect("VLOLIB", "alice", "secret1", "SCHEMA=ALICE;REPTYPE=TABRA;DBAUTH=SERVER");
    EXPECT_EQ(ds.adminDomainEnabled(), 1);
    EXPECT_EQ(ds.textSearchEnabled(), 0);
    EXPECT_EQ(ds.LDAPEnabled(), 0);
    EXPECT_EQ(ds.workflowEnabled(), 1);
    EXPECT_EQ(ds.platform(), 2);
    long size = 0;
    TQString* names = ds.listDataSourceNames(size);
    ASSERT_EQ(size, 1);
    EXPECT_EQ(names[0], "VLOLIB");
    delete[] names;
    ds.disconnect();

    // Platform 3 has no workflow whatever the flags.
    answer.systemFlags = 0x1;
    answer.platform = 3;
    lsdouble::addLogon(answer);
    ds.connect("VLOLIB", "alice", "secret1", "");
    EXPECT_EQ(ds.textSearchEnabled(), 1);
    EXPECT_EQ(ds.workflowEnabled(), 0);
}

TEST_F(SessionTest, ChangingAPasswordNeedsTheOldOneForTheUsersOwn) {
    TQDatastoreKYT& ds = *holder;
    lsdouble::AccessCatalogue users;
    users.users = {{"ALICE", "Alice", 1, 5, 5, 1500, 0, 0, "", "#1", "", true},
                   {"BOB", "Bob", 1, 5, 5, 1500, 0, 0, "", "#2", "", true}};
    users.domains = {{1, "SuperDomain", "super"}};
    users.sets = {{5, "READERS", "readers", {}, {1}}};
    users.acls = {{1500, "DocACL", "documents", 0, {}, {1}}};
    auto cat = lsdouble::addAccessControl(users);
    connect();
    const size_t before = callsOf("KYTLOGON").size();
    // The user's own password with a wrong old one: refused by the check.
    EXPECT_EQ(errorOf<TQLogonFailure>([&] { ds.changePassword("alice", "wrong", "new1"); }), 394u);
    EXPECT_EQ(callsOf("KYTLOGON").size(), before + 1);
    EXPECT_EQ(ds.isConnected(), 1);
    EXPECT_STREQ(Access::connectHandle(ds)->getUserToken(), "TOKEN-0001");   // the session is untouched
    // With the right old one the check passes, is logged off again, and the
    // change goes on to the user management.
    EXPECT_EQ(callsOf("KYTDEFINEUSER").size(), 0u);
    ds.changePassword("alice", "secret1", "new1");
    EXPECT_EQ(callsOf("KYTLOGON").size(), before + 2);
    EXPECT_EQ(callsOf("KYTLOGOFF").size(), 1u);
    ASSERT_EQ(callsOf("KYTDEFINEUSER").size(), 1u);
    EXPECT_EQ(callsOf("KYTDEFINEUSER").back().params[9].input, "4");   // one's own change
    EXPECT_EQ(cat->lastPassword, "new1");
    // Another user's password is an administrative reset: no check.
    ds.changePassword("bob", "", "new2");
    EXPECT_EQ(callsOf("KYTLOGON").size(), before + 2);
    EXPECT_EQ(callsOf("KYTDEFINEUSER").back().params[9].input, "2");
    EXPECT_EQ(errorOf<TQException>([&] { ds.changePassword("bob", "", ""); }), 7175u);
}

}  // namespace
