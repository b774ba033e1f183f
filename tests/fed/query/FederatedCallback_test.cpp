// Federated queries with a callback: relational members MEMBERA and MEMBERB
// deliver through their own workers, recording members FAKE1 and FAKE2 as
// scripted; the caller receives blocks of its size, every row once and one
// last call, also when a member fails, the caller stops, the datastore
// disconnects during delivery, or no worker thread can be started.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "FakeMember.h"
#include "FedMappingCatalog.h"
#include "FedQueryMembers.h"
#include "PDatastoreFed_Extra.h"
#include "TQAny.h"
#include "TQCQExpr.h"
#include "TQDDO.h"
#include "TQException.h"
#include "TQFederatedQuery.h"
#include "TabraFaults.h"
#include "os/OsFault.h"
#include "tqCallback.h"
#include "tqCollection.h"
#include "tqIterator.h"
#include "tqQuery.h"

// Runs federated queries against relational and scripted members and records what reaches the
// caller's callback. A test scripts its members, starts the query with a recorder, waits for the
// last call and then joins the datastore's workers, because the last call can arrive while a
// worker is still finishing. Only then are the pool and the list of registered callbacks settled
// enough to count. Failures raised by the starting call are turned into strings and compared, and
// the recorder is checked for a single last call with nothing after it.
class TQDatastoreFedCallbackAccess {
public:
    // Waits for every callback worker of the datastore to end.
    static void joinWorkers(TQDatastoreFed& ds) { ds._joinCallbackWorkers(); }
    // The count is a snapshot under the lock, so it means something only once no worker can still
    // give a member back.
    static size_t pooled(TQDatastoreFed& ds) {
        std::lock_guard<std::recursive_mutex> lock(ds._extra->_membersMutex);
        return ds._extra->_memberPool.size();
    }
    // Reads the callback list under the same mutex as the pool. It is expected to be 0 after a
    // query has ended, whether it succeeded or failed.
    static size_t registered(TQDatastoreFed& ds) {
        std::lock_guard<std::recursive_mutex> lock(ds._extra->_membersMutex);
        return ds._callbacks.size();
    }
};

namespace {

using Access = TQDatastoreFedCallbackAccess;

const char* const ALL = "PARAMETRIC_SEARCH=(ENTITY=JOURNAL,COND=(YEAR >= 1990))";

std::string str(TQString t) { return static_cast<char*>(t); }

// The caller's callback: block sizes ("L" on the last call), the titles
// received, and what came after the last call. Stops after `stopAfter`
// blocks when asked to.
class Recorder : public tqCallback {
public:
    // A stopAfter of 0 means the recorder never asks to stop.
    explicit Recorder(long threshold, int stopAfter = 0) : _threshold(threshold), _stopAfter(stopAfter) {}
    long getThreshold() override { return _threshold; }
    // Takes ownership of the block and its rows and deletes both. The lock is held for the whole
    // call, so calls from different threads are recorded one at a time. A return of 1 asks the
    // sender to stop, 0 to go on.
    int dataCallback(tqCollection* block, int last) override {
        std::lock_guard<std::mutex> lock(mutex);
        // Tested before this call is recorded, so a second last call counts as a late one too.
        if (lastSeen) ++afterLast;
        // Gives "50" for a full block, "25L" for a short last one, "0L" for an empty last block
        // and "null" for a missing one.
        calls.push_back((block == nullptr ? std::string("null") : std::to_string(block->cardinality())) +
                        (last ? "L" : ""));
        if (block != nullptr) {
            std::unique_ptr<tqIterator> it(block->createIterator());
            while (it->more() != 0) {
                // The pointer is taken out as tqDataObjectBase* and only then cast down to the row
                // type.
                auto* row = static_cast<TQDDO*>(static_cast<tqDataObjectBase*>(*it->next()));
                titles.push_back(str(row->getData(1).toString()));
                delete row;
            }
        }
        // Deleted after the iterator, whose scope has just ended; a null block is harmless here.
        delete block;
        // The flag is set under the lock, and a woken waiter cannot go on until this call returns
        // and releases it, so the count read below is still stable.
        if (last) {
            lastSeen = true;
            changed.notify_all();
        }
        return _stopAfter != 0 && static_cast<int>(calls.size()) >= _stopAfter ? 1 : 0;
    }
    // Owns the exception as well and keeps only its id.
    void reportException(TQException* e) override {
        std::lock_guard<std::mutex> lock(mutex);
        reported.push_back(e->errorId());
        delete e;
    }
    // The predicate also covers a last call that arrived before the wait began. After 30 seconds
    // it returns false, so a lost last call fails the test instead of hanging it.
    bool waitForLast() {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(30), [this] { return lastSeen; });
    }
    // Every call but the last is a full block and the last call is last.
    void expectWellFormed(size_t threshold) {
        // For 325 rows at a threshold of 50 this expects six calls of "50" and then "25L". The
        // comparison with a set finds a row delivered twice, which works because the titles of the
        // members differ.
        std::lock_guard<std::mutex> lock(mutex);
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(calls.back().back(), 'L');
        for (size_t i = 0; i + 1 < calls.size(); ++i) EXPECT_EQ(calls[i], std::to_string(threshold)) << i;
        EXPECT_EQ(afterLast, 0);
        EXPECT_EQ(std::set<std::string>(titles.begin(), titles.end()).size(), titles.size());
    }
    int lastCalls() {
        std::lock_guard<std::mutex> lock(mutex);
        int n = 0;
        for (const auto& c : calls) n += c.back() == 'L' ? 1 : 0;
        return n;
    }

    // Guards the recorded fields below. Tests that read those without it do so after joining the
    // workers, after a disconnect, or after the starting call has thrown.
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> calls;
    std::vector<std::string> titles;
    std::vector<unsigned long> reported;
    bool lastSeen = false;
    int afterLast = 0;

private:
    long _threshold;
    int _stopAfter;
};

class FedCallbackTest : public fedtest::FedMappingTest {
protected:
    void SetUp() override {
        FedMappingTest::SetUp();
        fakemember::reset();
        // These 120 and 75 rows are the base of the totals below: 195 when only the relational
        // members deliver.
        fedtest::seedRelationalMembers(ds.get(), fedtest::numberedRows("A", 120), fedtest::numberedRows("B", 75));
        // The word numbers tie the entries together: 30 is used by the server type, 31 and 32 by
        // the two servers.
        fedtest::addWord(8, 30, "Recording server");
        fedtest::addServerType(4, "FAKE", 30);
        fedtest::addWord(7, 31, "Fake one");
        fedtest::addWord(7, 32, "Fake two");
        fedtest::addServer(4, "FAKE1", 4, "", 31);
        fedtest::addServer(5, "FAKE2", 4, "", 32);
        // FAKE2 is known as a server but has no mapping yet, so it takes no part until a test maps
        // it.
        fedtest::mapJournal(ds.get(), "FAKE1", "FJOURNALS", "F");
        catalogue()->commit();
    }
    void TearDown() override {
        // A test may have disconnected already. Otherwise this comes before the reset, so that
        // deliveries end before their scripts are taken away.
        if (ds != nullptr && ds->isConnected() == 1) ds->disconnect();
        fakemember::reset();
        FedMappingTest::TearDown();
    }
    // With 16 a query goes on without the members that fail; without it the first failure is
    // raised to the caller.
    void setFailureOption(unsigned short value) {
        TQAny v(value);
        ds->setOption(300, v);
    }
    // Gives the exception as name, id and first text separated by blanks, or an empty string when
    // nothing is thrown. Checks with rfind(..., 0) == 0 on the result test only its beginning.
    template <class F>
    static std::string raised(F&& call) {
        try {
            call();
        } catch (const TQException& e) {
            return std::string(e.name()) + " " + std::to_string(e.errorId()) + " " + str(e.text(0));
        }
        return "";
    }
};

TEST_F(FedCallbackTest, ThreeMembersGiveFullBlocksEveryRowOnceAndOneLastCall) {
    fakemember::scriptCallback("FAKE1", {{50, 50, 30}, 1, false});
    Recorder caller(50);
    ds->executeWithCallback(ALL, 6, nullptr, &caller);
    ASSERT_TRUE(caller.waitForLast());
    Access::joinWorkers(*ds);
    caller.expectWellFormed(50);
    EXPECT_EQ(caller.titles.size(), 120u + 75u + 130u);
    EXPECT_EQ(caller.lastCalls(), 1);
    // The members wait in the pool: the next query connects none.
    EXPECT_EQ(Access::pooled(*ds), 3u);
    EXPECT_EQ(Access::registered(*ds), 0u);
    // The recording members keep their own list of connects, so they are checked by count and the
    // relational ones by the fault set below.
    const size_t fakeConnects = fakemember::state().connects.size();
    tabracli::Faults::failOnce("SQLDriverConnect", "08001", -30081, "no member connect expected");
    Recorder again(50);
    ds->executeWithCallback(ALL, 6, nullptr, &again);
    ASSERT_TRUE(again.waitForLast());
    // The fault is still waiting, so no relational connect was tried. It is cleared at once so
    // that it cannot hit a later one.
    EXPECT_EQ(tabracli::Faults::pending(), 1u);
    tabracli::Faults::clear();
    EXPECT_EQ(fakemember::state().connects.size(), fakeConnects);
    Access::joinWorkers(*ds);
    again.expectWellFormed(50);
    EXPECT_EQ(again.titles.size(), 325u);

    // The query-object form ends in the same delivery; members' blocks
    // smaller than the caller's size pass as they come while nothing waits.
    std::unique_ptr<tqQuery> query(ds->createQuery(ALL, 6, nullptr));
    // The threshold is above the total of 325 rows, so the number of calls depends on how the
    // blocks arrive; only the rows and the single last call are checked.
    Recorder viaQuery(1000);
    ds->executeWithCallback(query.get(), &viaQuery);
    ASSERT_TRUE(viaQuery.waitForLast());
    Access::joinWorkers(*ds);
    EXPECT_EQ(viaQuery.titles.size(), 325u);
    EXPECT_EQ(viaQuery.lastCalls(), 1);
}

TEST_F(FedCallbackTest, AFailureAfterAStartedMemberComesAfterTheLastCall) {
    // FAKE1 comes after the relational members; its connect is refused.
    fakemember::scriptCallback("FAKE1", {{50, 50}, 1, false});
    fakemember::failLogon("FAKE1");
    Recorder caller(32);
    const std::string failure = raised([&] { ds->executeWithCallback(ALL, 6, nullptr, &caller); });
    EXPECT_EQ(failure.rfind("TQLogonFailure 394 fake logon refused", 0), 0u) << failure;
    EXPECT_NE(failure.find("[SERVER=FAKE1:USERID="), std::string::npos) << failure;
    {
        // The caller had its last call before the exception.
        std::lock_guard<std::mutex> lock(caller.mutex);
        EXPECT_TRUE(caller.lastSeen);
    }
    Access::joinWorkers(*ds);
    EXPECT_EQ(caller.lastCalls(), 1);
    EXPECT_EQ(caller.afterLast, 0);
    EXPECT_EQ(Access::registered(*ds), 0u);

    // Skipping failed members, the others deliver everything.
    setFailureOption(16);
    Recorder skipping(32);
    ds->executeWithCallback(ALL, 6, nullptr, &skipping);
    ASSERT_TRUE(skipping.waitForLast());
    Access::joinWorkers(*ds);
    // 120 + 75, with none of the 100 rows scripted for FAKE1.
    EXPECT_EQ(skipping.titles.size(), 195u);
    EXPECT_EQ(skipping.lastCalls(), 1);
}

TEST_F(FedCallbackTest, AMemberWhoseQueryFailsIsNeverWaitedFor) {
    fakemember::CallbackScript refusing;
    // Here the connect succeeds and the query itself is refused, unlike the refused logon in the
    // test above.
    refusing.refuse = true;
    fakemember::scriptCallback("FAKE1", refusing);
    Recorder caller(50);
    const std::string failure = raised([&] { ds->executeWithCallback(ALL, 6, nullptr, &caller); });
    EXPECT_EQ(failure.rfind("TQDatastoreAccessError 484 fake query refused", 0), 0u) << failure;
    EXPECT_NE(failure.find("[SERVER=FAKE1:USERID="), std::string::npos) << failure;
    // Read before the workers are joined: the last call must already have been made when the
    // exception reaches the caller.
    EXPECT_EQ(caller.lastCalls(), 1);
    Access::joinWorkers(*ds);
    EXPECT_EQ(Access::registered(*ds), 0u);
    // The relational members are back in the pool; the failed one is gone.
    EXPECT_EQ(Access::pooled(*ds), 2u);

    setFailureOption(16);
    Recorder skipping(50);
    ds->executeWithCallback(ALL, 6, nullptr, &skipping);
    ASSERT_TRUE(skipping.waitForLast());
    Access::joinWorkers(*ds);
    skipping.expectWellFormed(50);
    EXPECT_EQ(skipping.titles.size(), 195u);
}

TEST_F(FedCallbackTest, WithoutUserMappingTheAccountMustBeRequested) {
    fedtest::runStatements(fedtest::DATA_SOURCE, fedtest::USER, fedtest::PASSWORD,
                           {"UPDATE FAOPTIONS SET CONTROL = 2"});
    Recorder prompted(50);
    EXPECT_EQ(raised([&] { ds->executeWithCallback(ALL, 6, nullptr, &prompted); }),
              "TQLogonFailure 483 PAV0483A: Prompt for User ID and Password for Server : ");
    // No member was started, yet the caller still gets its one last call, with an empty block.
    EXPECT_EQ(prompted.calls, (std::vector<std::string>{"0L"}));
    EXPECT_EQ(Access::registered(*ds), 0u);

    // An account requested for each member lets the same query run; the total is then 120 + 75 +
    // 20.
    ds->requestConnection("MEMBERA", fedtest::USER, fedtest::PASSWORD, "SCHEMA=MEMBA");
    ds->requestConnection("MEMBERB", fedtest::USER, fedtest::PASSWORD, "SCHEMA=MEMBB");
    ds->requestConnection("FAKE1", fedtest::USER, fedtest::PASSWORD, "");
    fakemember::scriptCallback("FAKE1", {{20}, 0, false});
    Recorder caller(50);
    ds->executeWithCallback(ALL, 6, nullptr, &caller);
    ASSERT_TRUE(caller.waitForLast());
    Access::joinWorkers(*ds);
    EXPECT_EQ(caller.titles.size(), 215u);
    EXPECT_EQ(caller.lastCalls(), 1);
}

TEST_F(FedCallbackTest, AStoppingCallerHearsNothingAfterItsLastCall) {
    // FAKE1 runs until it is told to stop.
    fakemember::scriptCallback("FAKE1", {{10}, 1, true});
    Recorder caller(10, 3);
    ds->executeWithCallback(ALL, 6, nullptr, &caller);
    ASSERT_TRUE(caller.waitForLast());
    ds->disconnect();
    // Waits for the recording members' threads too, so a block sent late would already show in
    // afterLast.
    fakemember::joinDeliveries();
    EXPECT_EQ(caller.lastCalls(), 1);
    EXPECT_EQ(caller.afterLast, 0);
    // Three blocks, the third answered with 1, and then the last call.
    EXPECT_EQ(caller.calls.size(), 4u);
}

TEST_F(FedCallbackTest, WithoutMemberQueriesTheCallerGetsOneEmptyLastBlock) {
    Recorder caller(10);
    // The failure text is only printed with a mismatch; the test does not demand that the call
    // throws.
    const std::string failure = raised(
        [&] { ds->executeWithCallback("PARAMETRIC_SEARCH=(ENTITY=NOSUCH,COND=(YEAR >= 1))", 6, nullptr, &caller); });
    EXPECT_EQ(caller.calls, (std::vector<std::string>{"0L"})) << failure;
    EXPECT_EQ(Access::registered(*ds), 0u);

    // One recorder serves all the refused calls, and it must stay empty: wrong arguments or a
    // closed datastore are refused without the last call that an unmapped entity produces.
    Recorder none(10);
    EXPECT_EQ(raised([&] { ds->executeWithCallback(static_cast<TQCQExpr*>(nullptr), &none); }),
              "TQUsageError 303 PAV0303A: Invalid parameter ");
    EXPECT_EQ(raised([&] { ds->executeWithCallback(ALL, 4, nullptr, &none); }).substr(0, 16), "TQUsageError 303");
    EXPECT_EQ(raised([&] { ds->executeWithCallback(ALL, 6, nullptr, nullptr); }).substr(0, 16), "TQUsageError 303");
    EXPECT_EQ(raised([&] { ds->executeWithCallback(static_cast<tqQuery*>(nullptr), &none); }).substr(0, 16),
              "TQUsageError 303");
    ds->disconnect();
    EXPECT_EQ(raised([&] { ds->executeWithCallback(ALL, 6, nullptr, &none); }).substr(0, 20), "TQDatastoreError 310");
    EXPECT_TRUE(none.calls.empty());
}

TEST_F(FedCallbackTest, WithoutAWorkerThreadTheMembersAreStoppedAndGivenBackFirst) {
    // FAKE1 would deliver without end, so finding three members in the pool shows that it was
    // stopped first.
    fakemember::scriptCallback("FAKE1", {{10}, 1, true});
    Recorder caller(10);
    // The two relational members start their delivery threads first; the
    // federated worker's start is the one refused.
    os::failNext(os::Call::startThread, EAGAIN, 2);
    EXPECT_EQ(raised([&] { ds->executeWithCallback(ALL, 6, nullptr, &caller); }).rfind("TQSystemError 0  create thread fails", 0),
              0u);
    EXPECT_EQ(caller.lastCalls(), 1);
    EXPECT_EQ(Access::pooled(*ds), 3u);
    EXPECT_EQ(Access::registered(*ds), 0u);
    fakemember::joinDeliveries();
    EXPECT_EQ(caller.afterLast, 0);
}

// Two relational and two recording members, run to the end, stopped by the
// caller, or cut off by a disconnect while they deliver.
TEST_F(FedCallbackTest, ManyRunsStopAndDisconnectCleanly) {
    fedtest::mapJournal(ds.get(), "FAKE2", "FARTICLES", "F");
    catalogue()->commit();
    fakemember::scriptCallback("FAKE1", {{7, 7, 3}, 0, false});
    fakemember::scriptCallback("FAKE2", {{5, 5, 5, 1}, 0, false});
    for (int run = 0; run < 200; ++run) {
        if (ds->isConnected() == 0) ds->connect(fedtest::DATA_SOURCE, fedtest::USER, fedtest::PASSWORD, "");
        // 0 runs to the end, 1 stops after two calls, 2 disconnects during delivery, and 3 does
        // both. Variants 2 and 3 leave the datastore closed, hence the reconnect above.
        const int variant = run % 4;
        Recorder caller(25, variant == 1 || variant == 3 ? 2 : 0);
        ds->executeWithCallback(ALL, 6, nullptr, &caller);
        if (variant >= 2) {
            ds->disconnect();  // waits for the worker, whatever the members do
        } else {
            ASSERT_TRUE(caller.waitForLast()) << run;
            Access::joinWorkers(*ds);
        }
        // The recorder is local to this pass, so nothing may still be delivering when it is
        // destroyed.
        fakemember::joinDeliveries();
        ASSERT_EQ(caller.lastCalls(), 1) << run;
        ASSERT_EQ(caller.afterLast, 0) << run;
        // Only an undisturbed run has a fixed total: FAKE1 adds 7 + 7 + 3 = 17 rows and FAKE2 5 +
        // 5 + 5 + 1 = 16.
        if (variant == 0) {
            ASSERT_EQ(caller.titles.size(), 120u + 75u + 17u + 16u) << run;
        }
    }
}

}  // namespace
