// The datastore pool against a factory plug-in whose datastores count
// themselves: every test ends with the plug-in's live count at 0 once the
// pool is gone, so a datastore lost on any path shows. Its own executable:
// it installs a recording log factory and runs the time-out clock fast
// (a "minute" of a few milliseconds), both process-wide.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "PDynamicLoader.h"
#include "PTimeoutThread.h"
#include "PVector.h"
#include "TQDatastorePool.h"
#include "TQDatastoreSession.h"
#include "TQException.h"
#include "TQLogAccessor.h"
#include "TQNVPair.h"
#include "tqDatastore.h"
#include "tqLog.h"
#include "tqLogException.h"
#include "tqLogManagerFactory.h"

namespace {

// Keeps every trace line and counts error entries, for all logs at once.
class RecordingLog : public tqLog {
public:
    void fatal(const tqLogException&) override {}
    void fatal(const char*) override {}
    // The text of an exception entry is not kept; a fixed word is enough because the tests only
    // count error lines.
    void error(const tqLogException&) override { _add(errorLines, "exception"); }
    void error(const char* text) override { _add(errorLines, text); }
    void perf(const char*) override {}
    void info(const tqLogException&) override {}
    void info(const char*) override {}
    void trace_native_api(const tqLogException&) override {}
    void trace_native_api(const char*) override {}
    void trace_entry_exit(const tqLogException&) override {}
    void trace_entry_exit(const char*) override {}
    void trace(const tqLogException&) override {}
    void trace(const char* text) override { _add(traceLines, text); }
    void debug(const tqLogException&) override {}
    void debug(const char*) override {}
    // Logging, error and trace have to answer true: a caller that asks before it logs would
    // otherwise write nothing, and the tests that read traces() or errors() would have nothing to
    // look at.
    bool isEnabled_logging() override { return true; }
    bool isEnabled_fatal() override { return true; }
    bool isEnabled_error() override { return true; }
    bool isEnabled_perf() override { return false; }
    bool isEnabled_info() override { return false; }
    bool isEnabled_trace_native_api() override { return false; }
    bool isEnabled_trace_entry_exit() override { return false; }
    bool isEnabled_trace() override { return true; }
    bool isEnabled_debug() override { return false; }
    void forcedLog(int, const char*) override {}

    // Returns a copy made under the lock, so a test can walk the lines while the time-out thread
    // goes on logging.
    std::vector<std::string> traces() {
        std::lock_guard<std::mutex> lock(_mutex);
        return traceLines;
    }
    size_t errors() {
        std::lock_guard<std::mutex> lock(_mutex);
        return errorLines.size();
    }
    void clear() {
        std::lock_guard<std::mutex> lock(_mutex);
        traceLines.clear();
        errorLines.clear();
    }

private:
    void _add(std::vector<std::string>& lines, const char* text) {
        std::lock_guard<std::mutex> lock(_mutex);
        lines.emplace_back(text);
    }
    // Guards both vectors, since the pool's callers and its time-out thread can log at the same
    // moment.
    std::mutex _mutex;
    std::vector<std::string> traceLines;
    std::vector<std::string> errorLines;
};

// Hands out one shared log whatever name is asked for. The log is a member, so the pointers stay
// good only as long as the factory lives.
class RecordingFactory : public tqLogManagerFactory {
public:
    tqLog* makeLogManager(const char*) override { return &log; }
    tqLog* makeLogManager() override { return &log; }
    RecordingLog log;
};

RecordingFactory& logs() {
    static RecordingFactory* factory = new RecordingFactory();  // outlives every pool
    return *factory;
}

// The plug-in's counters and switches, reached in the instance the pool
// loads (the same file, opened once).
struct Plugin {
    // The library has to be open before the entries are looked up, and it has to stay open for as
    // long as the pointers are used.
    Plugin() : loader("vlotestpoolfactory") {
        loader.open();
        live = fn<int (*)()>("poolTestLive");
        connects = fn<int (*)()>("poolTestConnects");
        disconnects = fn<int (*)()>("poolTestDisconnects");
        failNextConnects = fn<void (*)(int)>("poolTestFailNextConnects");
        unconnectedNextConnects = fn<void (*)(int)>("poolTestUnconnectedNextConnects");
        failNextDisconnects = fn<void (*)(int)>("poolTestFailNextDisconnects");
        setValidateAnswer = fn<void (*)(const void*, int)>("poolTestSetValidateAnswer");
        lastEntryInto = fn<void (*)(char*, unsigned long)>("poolTestLastEntry");
        reset = fn<void (*)()>("poolTestReset");
    }
    template <class F>
    F fn(const char* name) {
        // The cast is unchecked: F has to match the signature of the plug-in's function exactly,
        // or the call through it is undefined.
        return reinterpret_cast<F>(loader.getProcAddress(name));
    }
    std::string lastEntry() {
        char buffer[256];
        lastEntryInto(buffer, sizeof buffer);
        return buffer;
    }

    PDynamicLoader loader;
    int (*live)();
    int (*connects)();
    int (*disconnects)();
    void (*failNextConnects)(int);
    void (*unconnectedNextConnects)(int);
    void (*failNextDisconnects)(int);
    // Sets what the given datastore answers when it is validated. The tests use 0 for good, 1 for
    // failing, 2 for not connected and 9 for an answer the pool does not know.
    void (*setValidateAnswer)(const void*, int);
    void (*lastEntryInto)(char*, unsigned long);
    void (*reset)();
};

Plugin& plugin() {
    // Created on first use and never deleted, so the library and its counters remain loaded until
    // the process ends.
    static Plugin* p = new Plugin();
    return *p;
}

// Runs `call` and returns the message number of the TQException it raises
// (0 when it raises none), with its first text.
unsigned long raisedId(const std::function<void()>& call, std::string* text = nullptr) {
    // Only TQException and its subclasses are turned into a number; another exception travels on
    // and fails the test. When nothing is raised, `text` keeps its earlier content.
    try {
        call();
    } catch (const TQException& e) {
        if (text) *text = e.text(0);
        return e.errorId();
    }
    return 0;
}

// Polls `done` until it holds or `limit` passes; the time-out tests wait
// for passes this way instead of sleeping a fixed time.
bool eventually(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(5)) {
    // The steady clock is used because a change of the system time must not shorten or stretch the
    // wait.
    auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // One last look after the limit, so a condition that came true during the final sleep still
    // counts.
    return done();
}

class PoolTest : public ::testing::Test {
protected:
    // Runs once before the first test of the suite, so that the pools made in SetUp already log
    // into the recording factory.
    static void SetUpTestSuite() { TQLogAccessor::setLogManagerFactory(&logs()); }

    void SetUp() override {
        // Counters, armed failures and validation answers live in the loaded library and would
        // otherwise carry over from the test before.
        plugin().reset();
        logs().log.clear();
        // Set again for each test because one test below changes the length to 60000 ms and does
        // not restore it.
        PTimeoutThread::_setMinuteLength(10);
        pool = std::make_unique<TQDatastorePool>("TEST", "vlotestpoolfactory");
        pool->setDatastoreName("SRV");
        // The connect string carries a plain and a quoted password so that the trace test can look
        // for both in the log.
        pool->setConnectString("SCHEMA=S;PWD=topsecret;NEWPWD='also secret'");
    }

    void TearDown() override {
        // The pool has to go first: datastores on its free lists are rightly alive until then, and
        // only what is left afterwards was lost.
        pool.reset();
        EXPECT_EQ(plugin().live(), 0) << "datastores outlived the pool";
    }

    // Everything the pool holds: handed out, free, and free under a session id. A datastore is in
    // one of the three at a time, so returning it leaves the sum unchanged.
    int size() { return pool->getUsedConnections() + pool->getFreeConnections() + pool->getFreeIdConnections(); }

    std::unique_ptr<TQDatastorePool> pool;
};

TEST_F(PoolTest, ANewPoolIsEmptyAndAnswersItsType) {
    TQDatastorePool fresh("KYT", "vlokytfac8171d", "ignored");
    EXPECT_STREQ(fresh.datastoreType(), "KYT");
    EXPECT_STREQ(fresh.getDatastoreName(), "");
    EXPECT_STREQ(fresh.getConnectString(), "");
    EXPECT_STREQ(fresh.getConfigurationString(), "");
    EXPECT_EQ(fresh.getMaxPoolSize(), 0);
    EXPECT_EQ(fresh.getMinPoolSize(), 0);
    EXPECT_EQ(fresh.getTimeOut(), 0);
    EXPECT_EQ(fresh.getValidate(), 0);
}

TEST_F(PoolTest, ReusesFreeDatastoresOfTheSameUserAndPasswordOldestFirst) {
    tqDatastore* a = pool->getConnection("u", "p");
    tqDatastore* b = pool->getConnection("u", "p");
    ASSERT_NE(a, b);
    EXPECT_TRUE(a->isConnected());
    EXPECT_STREQ(a->datastoreName(), "SRV");
    EXPECT_STREQ(a->userName(), "u");
    pool->returnConnection(a);
    pool->returnConnection(b);
    // The order of the two returns matters: a went back first and so has to come out first further
    // down.
    EXPECT_EQ(pool->getFreeConnections(), 2);

    // Another user, or the right user with another password, gets a new one.
    tqDatastore* other = pool->getConnection("v", "p");
    tqDatastore* wrong = pool->getConnection("u", "other");
    EXPECT_NE(other, a);
    EXPECT_NE(wrong, a);
    EXPECT_NE(wrong, b);
    EXPECT_EQ(pool->getConnection("u", "p"), a);
    EXPECT_EQ(pool->getConnection("u", "p"), b);
    // Four connects for six requests: a, b, other and wrong were made, while the two repeated
    // requests for u with p reused a and b.
    EXPECT_EQ(plugin().connects(), 4);
    EXPECT_EQ(size(), 4);

    // Giving back under a password the user's free entry does not carry is
    // refused; the datastore stays handed out, so it can still be removed.
    pool->returnConnection(other);
    // Puts a free entry for user u with password p in place, which is what the return of `wrong`,
    // made with another password, then collides with.
    pool->returnConnection(a);
    EXPECT_EQ(raisedId([&] { pool->returnConnection(wrong); }), 464u);
    // The two are b and `wrong`. The repeated attempt below gives 464 again and not 554, so the
    // pool still knows `wrong` as handed out.
    EXPECT_EQ(pool->getUsedConnections(), 2);
    EXPECT_EQ(raisedId([&] { pool->returnConnection(wrong); }), 464u);
    pool->removeConnection(wrong);
    EXPECT_EQ(plugin().live(), 3);
    EXPECT_EQ(size(), 3);
}

TEST_F(PoolTest, ReturnAndRemoveOnlyKnowHandedOutDatastores) {
    tqDatastore* a = pool->getConnection("u", "p");
    pool->returnConnection(a);
    std::string text;
    EXPECT_EQ(raisedId([&] { pool->returnConnection(a); }, &text), 554u);
    EXPECT_EQ(text, "PAV0554A: Datastore does not belong to the connection poolTQDatastorePool::returnConnection() ");
    // The casts choose the overload; a bare nullptr would fit both the datastore and the session
    // version.
    EXPECT_EQ(raisedId([&] { pool->returnConnection(static_cast<tqDatastore*>(nullptr)); }), 554u);
    EXPECT_EQ(raisedId([&] { pool->returnConnection(static_cast<TQDatastoreSession*>(nullptr)); }), 554u);
    pool->removeConnection(a);  // free, not handed out: nothing happens
    EXPECT_EQ(pool->getFreeConnections(), 1);

    tqDatastore* b = pool->getConnection("u", "p");
    EXPECT_EQ(b, a);
    pool->removeConnection(b);
    EXPECT_EQ(plugin().disconnects(), 1);
    EXPECT_EQ(plugin().live(), 0);
    EXPECT_EQ(size(), 0);

    // A disconnect that fails still lets the datastore go.
    tqDatastore* c = pool->getConnection("u", "p");
    // Arms one failure. The removal is called without a guard, so a disconnect error that
    // travelled on would fail the test.
    plugin().failNextDisconnects(1);
    pool->removeConnection(c);
    EXPECT_EQ(plugin().live(), 0);
}

TEST_F(PoolTest, TheMaximumLimitsWhatNeedsANewDatastore) {
    pool->setMaxPoolSize(2);
    tqDatastore* a = pool->getConnection("u", "p");
    pool->getConnection("u", "p");
    std::string text;
    EXPECT_EQ(raisedId([&] { pool->getConnection("u", "p"); }, &text), 553u);
    EXPECT_EQ(text,
              "PAV0553A: The number of connection in use reaches the maximum setting.  Cannot create new "
              "connectionTQDatastorePool::getConnection() ");
    // A new session: 553 with an empty free list, null when only other
    // users' datastores are free.
    EXPECT_EQ(raisedId([&] { delete pool->getConnection("u", "p", 0); }, &text), 553u);
    EXPECT_NE(text.find("TQDatastorePool::getConnection(..sessionId)"), std::string::npos);
    // Makes room for one datastore, which user v takes and gives back. The pool is then at its
    // maximum of 2 with one free, but that one is not for user u.
    pool->removeConnection(a);
    pool->returnConnection(pool->getConnection("v", "p"));
    EXPECT_EQ(pool->getConnection("u", "p", 0), nullptr);
    EXPECT_EQ(plugin().live(), 2);
}

TEST_F(PoolTest, ANegativeMaximumIsStoredAndRefusesEveryNewDatastore) {
    // The default of 0 sets no limit, as other tests show by taking several datastores without
    // setting one. A negative value is not treated that way: even an empty pool is already over
    // it.
    pool->setMaxPoolSize(-5);
    EXPECT_EQ(pool->getMaxPoolSize(), -5);
    EXPECT_EQ(raisedId([&] { pool->getConnection("u", "p"); }), 553u);
    EXPECT_EQ(raisedId([&] { pool->initConnections("u", "p", 1); }), 553u);
    EXPECT_EQ(size(), 0);
}

TEST_F(PoolTest, SettingsAreFixedWhileThePoolHoldsDatastores) {
    // One datastore handed out is enough to make the settings below fixed.
    tqDatastore* a = pool->getConnection("u", "p");
    struct Case {
        const char* name;
        // `same` repeats the value already in force and has to pass; `other` changes it and has to
        // raise 552.
        std::function<void()> same, other;
    };
    const Case cases[] = {
        {"setDatastoreName", [&] { pool->setDatastoreName("SRV"); }, [&] { pool->setDatastoreName("OTHER"); }},
        {"setConnectString", [&] { pool->setConnectString("SCHEMA=S;PWD=topsecret;NEWPWD='also secret'"); },
         [&] { pool->setConnectString("X=1"); }},
        {"setConfigurationString", [&] { pool->setConfigurationString(""); },
         [&] { pool->setConfigurationString("C"); }},
        {"setMaxPoolSize", [&] { pool->setMaxPoolSize(0); }, [&] { pool->setMaxPoolSize(3); }},
        {"setMinPoolSize", [&] { pool->setMinPoolSize(0); }, [&] { pool->setMinPoolSize(1); }},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(raisedId(c.same), 0u) << c.name;
        std::string text;
        EXPECT_EQ(raisedId(c.other, &text), 552u) << c.name;
        EXPECT_EQ(text, std::string("PAV0552A: Cannot reset the valueTQDatastorePool::") + c.name + "() ");
    }
    // The refused calls must also have left the old values in place.
    EXPECT_STREQ(pool->getDatastoreName(), "SRV");
    EXPECT_EQ(pool->getMaxPoolSize(), 0);
    // Validation and time-out are exempt and can change while datastores are out.
    pool->setValidate(1);
    EXPECT_EQ(pool->getValidate(), 1);
    pool->setTimeOut(0);
    pool->setTimeOut(-3);
    EXPECT_EQ(pool->getTimeOut(), 0);
    // On the 10 ms minute, 5000 is 50 seconds and 7000 is 70, so no time-out pass falls into this
    // test.
    pool->setTimeOut(5000);
    pool->setTimeOut(7000);
    EXPECT_EQ(pool->getTimeOut(), 7000);
    pool->returnConnection(a);
}

TEST_F(PoolTest, NextLevelAcceptsOnlyTheFirstPointerUntilCleared) {
    TQNVPair a[1], b[1];
    // With nothing set yet, null is accepted and does not count as the first pointer; once `a` is
    // set, null is refused like any other change.
    pool->setNextLevel(nullptr);
    pool->setNextLevel(a);
    pool->setNextLevel(a);
    EXPECT_EQ(raisedId([&] { pool->setNextLevel(b); }), 552u);
    EXPECT_EQ(raisedId([&] { pool->setNextLevel(nullptr); }), 552u);
    pool->clearConnections();
    pool->setNextLevel(b);
}

TEST_F(PoolTest, SessionsAreNumberedAndGoBackToTheirSession) {
    // An id of 0 or below asks for a new session, which takes the next number counted from 1.
    std::unique_ptr<TQDatastoreSession> s1(pool->getConnection("u", "p", 0));
    std::unique_ptr<TQDatastoreSession> s2(pool->getConnection("u", "p", -4));
    EXPECT_EQ(s1->getId(), 1);
    EXPECT_EQ(s2->getId(), 2);
    // Filed under the id the session holds when it comes back.
    s1->setId(7);
    pool->returnConnection(s1.get());
    EXPECT_EQ(pool->getFreeIdConnections(), 1);
    std::unique_ptr<TQDatastoreSession> again(pool->getConnection("u", "p", 7));
    // Returning a session leaves its object usable, so s1 still names its datastore and the two
    // can be compared. The sessions here do not own the datastores they name.
    EXPECT_EQ(again->getDatastore(), s1->getDatastore());
    EXPECT_EQ(again->getId(), 7);
    pool->returnConnection(again.get());
    // Session 8 while there is room: a new datastore under a new id ...
    std::unique_ptr<TQDatastoreSession> s8(pool->getConnection("u", "p", 8));
    EXPECT_NE(s8->getDatastore(), s1->getDatastore());
    EXPECT_EQ(s8->getId(), 3);
    // ... or one from the free list, also under a new id.
    tqDatastore* plain = pool->getConnection("u", "p");
    pool->returnConnection(plain);
    std::unique_ptr<TQDatastoreSession> s8b(pool->getConnection("u", "p", 8));
    EXPECT_EQ(s8b->getDatastore(), plain);
    EXPECT_EQ(s8b->getId(), 4);
    // Session 7's datastore was left alone both times.
    EXPECT_EQ(pool->getFreeIdConnections(), 1);
    pool->removeConnection(s2.get());
    pool->removeConnection(s8.get());
    pool->removeConnection(s8b.get());
    // Four datastores were made in all, and the three removals leave only the one filed under
    // session 7.
    EXPECT_EQ(plugin().live(), 1);
}

TEST_F(PoolTest, AFullPoolHandsOutADatastoreOfAnotherSessionUnderItsOwnId) {
    // Clearing also wipes the settings made in SetUp, so the datastore name has to be set again
    // before a connection can be made.
    pool->clearConnections();
    pool->setDatastoreName("SRV");
    // With a maximum of 1, the single datastore fills the pool and session 9 cannot get a new one.
    pool->setMaxPoolSize(1);
    std::unique_ptr<TQDatastoreSession> s(pool->getConnection("u", "p", 0));
    s->setId(7);
    pool->returnConnection(s.get());
    std::unique_ptr<TQDatastoreSession> s9(pool->getConnection("u", "p", 9));
    ASSERT_NE(s9, nullptr);
    EXPECT_EQ(s9->getDatastore(), s->getDatastore());
    // The caller asked for 9 but has to read the id from the session: the datastore keeps the 7 it
    // was filed under.
    EXPECT_EQ(s9->getId(), 7);
    pool->returnConnection(s9.get());
    // Another user finds nothing it may take.
    EXPECT_EQ(pool->getConnection("v", "p", 9), nullptr);
}

TEST_F(PoolTest, AFullValidatingPoolChecksTheDatastoreOfAnotherSessionFirst) {
    pool->clearConnections();
    pool->setDatastoreName("SRV");
    pool->setMaxPoolSize(1);
    pool->setValidate(1);
    std::unique_ptr<TQDatastoreSession> s(pool->getConnection("u", "p", 0));
    s->setId(7);
    pool->returnConnection(s.get());
    std::unique_ptr<TQDatastoreSession> s9(pool->getConnection("u", "p", 9));
    ASSERT_NE(s9, nullptr);
    EXPECT_EQ(s9->getDatastore(), s->getDatastore());
    // No answer was set for this datastore, so it passes validation and comes out as in a pool
    // without validation.
    EXPECT_EQ(s9->getId(), 7);
    pool->returnConnection(s9.get());
    // Now the only candidate fails: it is destroyed and the caller gets null, although its removal
    // has just made room for a new datastore.
    plugin().setValidateAnswer(s->getDatastore(), 1);
    EXPECT_EQ(pool->getConnection("u", "p", 9), nullptr);
    EXPECT_EQ(plugin().live(), 0);
    EXPECT_EQ(pool->getFreeIdConnections(), 0);
}

TEST_F(PoolTest, ClearConnectionsRefusesWhileHandedOutElseResetsThePool) {
    pool->setMaxPoolSize(4);
    // 1000 minutes of 10 ms are 10 seconds, so the time-out thread does not interfere before the
    // pool is cleared.
    pool->setTimeOut(1000);
    tqDatastore* a = pool->getConnection("u", "p");
    std::unique_ptr<TQDatastoreSession> s(pool->getConnection("u", "p", 0));
    EXPECT_EQ(raisedId([&] { pool->clearConnections(); }), 309u);
    // The refusal has to come before anything is destroyed, so both datastores are still there.
    EXPECT_EQ(size(), 2);
    pool->returnConnection(a);
    pool->returnConnection(s.get());
    pool->clearConnections();
    EXPECT_EQ(plugin().live(), 0);
    EXPECT_EQ(plugin().disconnects(), 2);
    EXPECT_EQ(size(), 0);
    EXPECT_STREQ(pool->getDatastoreName(), "");
    EXPECT_EQ(pool->getMaxPoolSize(), 0);
    EXPECT_EQ(pool->getTimeOut(), 0);
    // The type given to the constructor is the one value here that survives clearing; name,
    // maximum and time-out are back to their defaults.
    EXPECT_STREQ(pool->datastoreType(), "TEST");
    pool->setDatastoreName("SRV");
    std::unique_ptr<TQDatastoreSession> fresh(pool->getConnection("u", "p", 0));
    // The numbering starts again too: the session taken before the clearing also had id 1.
    EXPECT_EQ(fresh->getId(), 1);
}

TEST_F(PoolTest, InitConnectionsFillsTheFreeListUpToTheMaximum) {
    // Zero and negative counts are accepted and make nothing.
    pool->initConnections("u", "p", 0);
    pool->initConnections("u", "p", -2);
    EXPECT_EQ(size(), 0);
    pool->setMaxPoolSize(2);
    // The third datastore hits the maximum and raises 553, but the two already filed are kept.
    EXPECT_EQ(raisedId([&] { pool->initConnections("u", "p", 3); }), 553u);
    EXPECT_EQ(pool->getFreeConnections(), 2);
    EXPECT_EQ(plugin().live(), 2);
}

TEST_F(PoolTest, ValidationReconnectsDestroysAndFallsBackToANewDatastore) {
    pool->initConnections("u", "p", 4);
    pool->setValidate(1);
    // All four are taken and given back in the same order, so the test knows which datastore the
    // pool will look at first, second and so on.
    tqDatastore* taken[4];
    for (tqDatastore*& d : taken) d = pool->getConnection("u", "p");
    for (tqDatastore* d : taken) pool->returnConnection(d);
    plugin().setValidateAnswer(taken[0], 1);   // failing: destroyed
    plugin().setValidateAnswer(taken[1], 9);   // no connector answers this: destroyed
    plugin().setValidateAnswer(taken[2], 2);   // not connected: reconnected
    int connectsBefore = plugin().connects();
    // One request goes through three datastores: taken[0] and taken[1] are destroyed, then
    // taken[2] is reconnected and handed out. That leaves 2 of 4 alive and costs one connect.
    EXPECT_EQ(pool->getConnection("u", "p"), taken[2]);
    EXPECT_EQ(plugin().connects(), connectsBefore + 1);
    EXPECT_EQ(plugin().live(), 2);
    EXPECT_EQ(pool->getConnection("u", "p"), taken[3]);  // answers 0
    // None left: a new one, not validated.
    tqDatastore* fresh = pool->getConnection("u", "p");
    EXPECT_EQ(plugin().live(), 3);
    EXPECT_EQ(plugin().connects(), connectsBefore + 2);

    // A reconnect that fails travels on and takes the datastore with it.
    pool->returnConnection(fresh);
    plugin().setValidateAnswer(fresh, 2);
    plugin().failNextConnects(1);
    EXPECT_THROW(pool->getConnection("u", "p"), TQDatastoreError);
    EXPECT_EQ(plugin().live(), 2);
    // Left are taken[2] and taken[3], both still handed out; the failed one is in no list any
    // more.
    EXPECT_EQ(size(), 2);
}

TEST_F(PoolTest, ValidatedSessionsReturnToTheirSession) {
    pool->setValidate(1);
    std::unique_ptr<TQDatastoreSession> s(pool->getConnection("u", "p", 0));
    std::unique_ptr<TQDatastoreSession> t(pool->getConnection("u", "p", 0));
    pool->returnConnection(s.get());
    pool->returnConnection(t.get());
    plugin().setValidateAnswer(s->getDatastore(), 1);
    std::unique_ptr<TQDatastoreSession> again(pool->getConnection("u", "p", s->getId()));
    // Session 1's datastore failed validation and was destroyed; session
    // 2's is not taken for it while there is room: a new one, a new id.
    EXPECT_EQ(again->getId(), 3);
    EXPECT_EQ(pool->getFreeIdConnections(), 1);
    // Alive are session 2's free datastore and the new one in `again`.
    EXPECT_EQ(plugin().live(), 2);
}

TEST_F(PoolTest, TheConfigurationStringChoosesTheFactoryEntry) {
    // Removing the datastore at once leaves the pool empty, which the change of the configuration
    // string below depends on: with a datastore in the pool it would raise 552.
    pool->removeConnection(pool->getConnection("u", "p"));
    EXPECT_EQ(plugin().lastEntry(), "createObject:TQDatastoreTEST");
    pool->setConfigurationString("CFG=1");
    pool->removeConnection(pool->getConnection("u", "p"));
    EXPECT_EQ(plugin().lastEntry(), "createObjectWithConfig:TQDatastoreTEST:CFG=1");
}

TEST_F(PoolTest, FailedCreationsLeaveNothingBehind) {
    // connect raises: its exception travels on unchanged.
    plugin().failNextConnects(1);
    // Besides the exception, the datastore made before the failed connect has to be gone.
    EXPECT_THROW(pool->getConnection("u", "p"), TQDatastoreError);
    EXPECT_EQ(plugin().live(), 0);
    std::string text;
    // connect returns without connecting: a datastore error, never a success.
    struct Case {
        const char* name;
        std::function<void()> call;
    };
    const Case cases[] = {
        {"getConnection", [&] { pool->getConnection("u", "p"); }},
        {"getConnection with session", [&] { delete pool->getConnection("u", "p", 0); }},
        {"initConnections", [&] { pool->initConnections("u", "p", 1); }},
    };
    for (const Case& c : cases) {
        // Armed anew for each case, since one armed failure is used up by one connect.
        plugin().unconnectedNextConnects(1);
        try {
            c.call();
            ADD_FAILURE() << c.name;
        } catch (const TQDatastoreError& e) {
            EXPECT_EQ(e.errorId(), 310u) << c.name;
        }
        EXPECT_EQ(plugin().live(), 0) << c.name;
        EXPECT_EQ(size(), 0) << c.name;
    }
    // No datastore name: 474 before anything is made.
    pool->setDatastoreName("");
    EXPECT_EQ(raisedId([&] { pool->getConnection("u", "p"); }, &text), 474u);
    EXPECT_EQ(text, "PAV0474A: Datastore name is not setTQDatastorePool::_createNewConnection() ");
    EXPECT_EQ(raisedId([&] { delete pool->getConnection("u", "p", 0); }), 474u);
    EXPECT_EQ(plugin().live(), 0);
}

TEST_F(PoolTest, PluginsThatCannotMakeTheTypeAreReported) {
    // The constructor does not try the library; a wrong name shows only when the first connection
    // is asked for.
    TQDatastorePool missing("TEST", "vlonosuchfactory");
    missing.setDatastoreName("SRV");
    EXPECT_EQ(raisedId([&] { missing.getConnection("u", "p"); }), 301u);
    // This library opens but does not know the type. The message names the class that was asked
    // for, TQDatastore followed by the pool's type.
    TQDatastorePool wrongType("NOPE", "vlotestpoolfactory");
    wrongType.setDatastoreName("SRV");
    std::string text;
    EXPECT_EQ(raisedId([&] { wrongType.getConnection("u", "p"); }, &text), 400u);
    EXPECT_NE(text.find("TQDatastoreNOPE"), std::string::npos);
}

TEST_F(PoolTest, AFailedInitFilingDestroysTheNewDatastore) {
    tqDatastore* a = pool->getConnection("u", "p");
    pool->returnConnection(a);
    // The free entry of "u" carries "p": a datastore made for "u"/"q" cannot
    // be filed beside it.
    EXPECT_EQ(raisedId([&] { pool->initConnections("u", "q", 1); }), 464u);
    // Only `a` is left: the datastore made for the refused filing was destroyed and not just
    // dropped from the lists.
    EXPECT_EQ(plugin().live(), 1);
    EXPECT_EQ(size(), 1);
}

TEST_F(PoolTest, TraceLinesFollowTheOperationsAndMaskSecrets) {
    tqDatastore* a = pool->getConnection("u", "p");
    pool->returnConnection(a);
    std::vector<std::string> lines = logs().log.traces();
    // Compares whole lines, so extra or missing text in a trace line counts as a failure.
    auto has = [&](const std::string& line) {
        for (const std::string& l : lines)
            if (l == line) return true;
        return false;
    };
    // The trace prints a datastore's address as a decimal number, so the expected lines need the
    // same form.
    std::string address = std::to_string(reinterpret_cast<intptr_t>(a));
    EXPECT_TRUE(has("+ TQDatastorePool::getConnection(no sId) with userIdu"));
    EXPECT_TRUE(has(" ::_creatNewConnection() connected to serverName=SRV; userId=u;connectString="
                    "SCHEMA=S;PWD=********;NEWPWD=********" + address));
    EXPECT_TRUE(has("- TQDatastorePool::getConnection(no sId) ds=" + address));
    EXPECT_TRUE(has(" ::returnConnection(no sId) _connectionInUsedPool=0"));
    EXPECT_TRUE(has("- TQDatastorePool::__putDSToFreePoolNoCrypt() _connectionInFreePool=1"));
    // Looks through each recorded line, not only the connect line. The second secret contains a
    // blank, so masking that stopped there would leave part of the quoted value behind, which the
    // exact connect line above would catch.
    for (const std::string& l : lines) {
        EXPECT_EQ(l.find("topsecret"), std::string::npos) << l;
        EXPECT_EQ(l.find("also secret"), std::string::npos) << l;
    }
}

// ---- the time-out thread, on a clock whose minute is 10 ms ----

TEST_F(PoolTest, TimeOutRemovesIdleDatastoresDownToTheMinimumOldestFirst) {
    // Set while the pool is empty; once it holds datastores the minimum can no longer change.
    pool->setMinPoolSize(2);
    pool->initConnections("u", "p", 3);
    std::unique_ptr<TQDatastoreSession> s(pool->getConnection("v", "p", 0));
    pool->returnConnection(s.get());
    tqDatastore* out = pool->getConnection("w", "p");  // handed out: never touched
    // The time-out is started last: with a minute of 10 ms, a pass could otherwise remove
    // datastores while the pool is still being filled.
    pool->setTimeOut(1);
    // Size 5 (3 free, 1 free by session, 1 out) comes down to the minimum 2.
    ASSERT_TRUE(eventually([&] { return size() == 2; })) << size();
    // Three have to go to get from 5 to 2, and the free list supplies exactly three. The one
    // handed out counts towards the size but is not a candidate.
    EXPECT_EQ(pool->getUsedConnections(), 1);
    EXPECT_EQ(plugin().live(), 2);
    EXPECT_TRUE(out->isConnected());
    // The free list is passed first, so the session's datastore is the
    // one that stays.
    EXPECT_EQ(pool->getFreeConnections(), 0);
    EXPECT_EQ(pool->getFreeIdConnections(), 1);
    pool->returnConnection(out);
}

TEST_F(PoolTest, TimeOutWithMinimumZeroEmptiesBothFreeLists) {
    pool->initConnections("u", "p", 2);
    pool->initConnections("v", "p", 1);
    std::unique_ptr<TQDatastoreSession> s(pool->getConnection("w", "p", 0));
    pool->returnConnection(s.get());
    pool->setTimeOut(2);
    ASSERT_TRUE(eventually([&] { return size() == 0; })) << size();
    // The lists themselves have to be empty as well, not just the datastore counts.
    EXPECT_EQ(pool->getFreePool()->size(), 0u);
    EXPECT_EQ(pool->getFreeIdPool()->size(), 0u);
    // Two for u, one for v and one from w's session, each disconnected once.
    EXPECT_EQ(plugin().disconnects(), 4);
    // Emptied by time-outs, the pool accepts new settings again.
    pool->setDatastoreName("ELSEWHERE");
}

TEST_F(PoolTest, LongTimeOutsDoNotOverflowAndStoppingIsImmediate) {
    // 40000 minutes of 60000 ms is past the range of a 32-bit millisecond
    // count; a wrapped period would pass at once and empty the pool.
    PTimeoutThread::_setMinuteLength(60000);
    // 40000 times 60000 is 2,400,000,000, above the signed 32-bit maximum of 2,147,483,647;
    // wrapped, it would be negative.
    pool->initConnections("u", "p", 2);
    pool->setTimeOut(40000);
    // Long enough for a wrapped period to run out and a pass to empty the free list.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(pool->getFreeConnections(), 2);
    auto begin = std::chrono::steady_clock::now();
    // Destroying the pool has to wake the thread instead of waiting out its 40000 minutes.
    // TearDown resets the pointer once more, which does nothing on an empty one.
    pool.reset();  // stops the sleeping thread
    EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(5));
}

TEST_F(PoolTest, AFailedPassEndsTheThreadButNotThePool) {
    pool->initConnections("u", "p", 2);
    // Armed before the time-out starts, so that the very first removal meets the failure.
    plugin().failNextDisconnects(1);
    size_t errorsBefore = logs().log.errors();
    pool->setTimeOut(1);
    // The first removal's disconnect fails: the pass ends, logged at error
    // level, and no further pass comes.
    ASSERT_TRUE(eventually([&] { return logs().log.errors() > errorsBefore; }));
    // Six minutes on the fast clock, room for several more passes if the thread were still
    // running.
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    // The datastore whose disconnect failed is still on the list, unlike in removeConnection,
    // which lets it go.
    EXPECT_EQ(pool->getFreeConnections(), 2);
    // Taking and returning one more shows that the failed pass left no lock held and no list
    // broken.
    tqDatastore* a = pool->getConnection("u", "p");
    pool->returnConnection(a);
    EXPECT_EQ(size(), 2);
}

TEST_F(PoolTest, ManyThreadsShareOnePoolWhileTheTimeOutRuns) {
    pool->setMinPoolSize(1);
    pool->setTimeOut(1);
    std::vector<std::thread> threads;
    // Each thread gets its own copy of t because the loop goes on changing it. The rest is
    // captured by reference, which holds because the threads are joined before the test ends.
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            // Eight threads share three names, so several threads compete for the same user's free
            // entries.
            std::string user = "user" + std::to_string(t % 3);
            for (int i = 0; i < 200; ++i) {
                if (i % 2) {
                    // Odd rounds use sessions with ids 0 to 4, where 0 asks for a new one; even
                    // rounds use the plain calls, so both free lists are in use at once.
                    std::unique_ptr<TQDatastoreSession> s(pool->getConnection(user.c_str(), "p", i % 5));
                    // Null is a regular answer of this overload and must not be handed back.
                    if (s) pool->returnConnection(s.get());
                } else {
                    pool->returnConnection(pool->getConnection(user.c_str(), "p"));
                }
            }
        });
    // The counts below mean something only after the last thread has given its datastore back.
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(pool->getUsedConnections(), 0);
    // A datastore that is alive but in no list was lost, and one that is listed but not alive was
    // deleted too early; either makes the two numbers differ.
    EXPECT_EQ(plugin().live(), size());
}

}  // namespace
