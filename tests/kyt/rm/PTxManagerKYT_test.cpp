#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "../session/ConnectFixture.h"
#include "ErrorOf.h"
#include "KYTStatement.h"
#include "LoopbackResourceManager.h"
#include "NLSDouble.h"
#include "PConnectHandleKYT.h"
#include "PDBCallSpecKYT.h"
#include "PSpParmKYT.h"
#include "TQDatastoreAdminKYT.h"
#include "TQDatastoreDefKYT.h"
#include "TQHandle.h"
#include "TabraFaults.h"
#include "PTxManagerKYT.h"
#include "TQRMInfoKYT.h"
#include "os/OsFault.h"
#include "os/OsThread.h"
#include "pEndTranThreadKYT.h"

namespace {

class TxManagerTest : public kyttest::ConnectTest {
protected:
    TQDatastoreKYT* ds = nullptr;
    vlotest::LoopbackResourceManager rm1, rm2;

    void SetUp() override {
        kyttest::ConnectTest::SetUp();
        ds = new TQDatastoreKYT("");
        ds->connect("VLOLIB", "alice", "secret1", "");
    }
    void TearDown() override {
        ds->disconnect();
        delete ds;
        pEndTranThreadKYT::setTimeOutSeconds(30);
        kyttest::ConnectTest::TearDown();
    }

    // The access record a content object reports after storing on `rm`.
    static TQRMInfoKYT* record(int code, int collection, vlotest::LoopbackResourceManager& rm, const char* token,
                               const char* tuple) {
        TQRMInfoKYT* r = new TQRMInfoKYT();
        r->setRMInfo(const_cast<char*>("2024-05-01-10.00.00.000001"), code, const_cast<char*>("RM"),
                     const_cast<char*>("http"), rm.port(), const_cast<char*>(vlotest::LoopbackResourceManager::servlet()),
                     const_cast<char*>("C"), collection, const_cast<char*>(""));
        r->setHost(const_cast<char*>("127.0.0.1"));
        r->setTxToken(const_cast<char*>(token));
        r->setRMTuple(const_cast<char*>(tuple));
        return r;
    }

    void touch(PTxManagerKYT* m, TQRMInfoKYT* r) {
        m->updateObject(r, reinterpret_cast<PTxContentKYT*>(r));   // only its presence is read
        delete r;
    }
};

TEST_F(TxManagerTest, CommitNotifiesEachTouchedResourceManagerOnceAfterTheLibraryServer) {
    PTxManagerKYT* m = ds->getTxManagerKYT();
    ASSERT_NE(m->startImplicitTx(), nullptr);
    EXPECT_EQ(m->getLogID().length(), 20u);
    m->setTxID("2024-05-01-10.00.00.000001");
    const std::string longTuple(120, 'Q');
    touch(m, record(1, 10, rm1, "TOK1", longTuple.c_str()));
    touch(m, record(1, 11, rm1, "TOK1b", "x"));   // a second collection of RM 1: no second notice
    touch(m, record(2, 20, rm2, "TOK2", "y"));
    EXPECT_EQ(m->getRMInfoCount(), 2u);
    m->commitImplicitTx();
    EXPECT_EQ(m->getState(), PTxManagerKYT::TX_NONE);
    EXPECT_EQ(m->getLogID(), "?");
    EXPECT_EQ(m->getRMInfoCount(), 0u);
    ASSERT_EQ(rm1.requests().size(), 1u);
    ASSERT_EQ(rm2.requests().size(), 1u);
    const vlotest::RMRequest r = rm1.requests()[0];
    EXPECT_TRUE(r.checkProtocol().empty());
    EXPECT_EQ(r.order, "end-trans");
    EXPECT_EQ(r.field("function"), "commit");
    EXPECT_EQ(r.field("txid"), "2024-05-01-10.00.00.000001");
    EXPECT_EQ(r.field("token"), "TOK1");
    EXPECT_EQ(r.field("authorization"), "Basic " + longTuple);
    EXPECT_EQ(r.field("user"), std::string(ds->userName()));
    EXPECT_EQ(rm2.requests()[0].field("token"), "TOK2");
}

// A token from a call's buffer and the same text as a TQString are kept or
// refused alike: an empty, blank or too thin token leaves the last one.
TEST_F(TxManagerTest, ATokenIsKeptOrRefusedAlikeFromEitherForm) {
    PTxManagerKYT* m = ds->getTxManagerKYT();
    ASSERT_NE(m->startImplicitTx(), nullptr);
    const char* const before = "BEFORE-TOKEN-0001";
    for (const char* token : {"", " ", "short", "  ab       rest", "ABCDE-token-text-1", "AB CD-token-text-2"}) {
        m->setTxToken(TQString(before));
        m->setTxToken(TQString(token));
        const std::string fromString = static_cast<const char*>(m->getTxToken());
        m->setTxToken(before);
        m->setTxToken(token);
        EXPECT_EQ(std::string(static_cast<const char*>(m->getTxToken())), fromString) << token;
    }
    m->setTxToken("ABCDE-token-text-1");
    EXPECT_EQ(std::string(static_cast<const char*>(m->getTxToken())), "ABCDE-token-text-1");
    m->setTxToken("");
    EXPECT_EQ(std::string(static_cast<const char*>(m->getTxToken())), "ABCDE-token-text-1");
    m->rollbackImplicitTx();
}

// The next transaction's records take the room of the last one's: each
// notice carries its own transaction's fields, none left from before.
TEST_F(TxManagerTest, TheNextTransactionsNoticesCarryOnlyTheirOwnRecords) {
    PTxManagerKYT* m = ds->getTxManagerKYT();
    const std::string longTuple(120, 'Q');
    ASSERT_NE(m->startImplicitTx(), nullptr);
    m->setTxID("2024-05-01-10.00.00.000001");
    touch(m, record(2, 20, rm2, "TOK2", "y"));
    touch(m, record(1, 10, rm1, "TOK1-WITH-A-LONGER-TEXT", longTuple.c_str()));
    m->commitImplicitTx();
    ASSERT_NE(m->startImplicitTx(), nullptr);
    m->setTxID("2024-05-01-10.00.00.000002");
    TQRMInfoKYT* second = record(2, 21, rm2, "T3", "z");
    second->setTxId(const_cast<char*>("2024-05-01-10.00.00.000002"));
    touch(m, second);
    EXPECT_EQ(m->getRMInfoCount(), 1u);
    m->commitImplicitTx();
    EXPECT_EQ(rm1.requests().size(), 1u);
    ASSERT_EQ(rm2.requests().size(), 2u);
    const vlotest::RMRequest r = rm2.requests()[1];
    EXPECT_EQ(r.field("txid"), "2024-05-01-10.00.00.000002");
    EXPECT_EQ(r.field("token"), "T3");
    EXPECT_EQ(r.field("authorization"), "Basic z");
    EXPECT_EQ(m->getRMInfoCount(), 0u);
}

// Several resource managers each get their order from a worker of its own.
// A worker whose thread cannot be made: the commit raises 3854 after the
// library server committed, no notice goes out and nothing stays open; the
// next commit's workers start again.
TEST_F(TxManagerTest, AWorkerThatCannotStartFailsTheCommitAndTheNextOneStarts) {
    PTxManagerKYT* m = ds->getTxManagerKYT();
    for (bool fail : {true, false}) {
        m->startImplicitTx();
        m->setTxID("2024-05-01-10.00.00.000001");
        touch(m, record(1, 10, rm1, "TOK1", "x"));
        touch(m, record(2, 20, rm2, "TOK2", "y"));
        if (fail) os::failNext(os::Call::startThread, EAGAIN);
        EXPECT_EQ(vlotest::errorOf<TQDatastoreError>([&] { m->commitImplicitTx(); }), fail ? 3854u : 0u);
        EXPECT_EQ(m->getState(), PTxManagerKYT::TX_NONE);
        EXPECT_EQ(m->getRMInfoCount(), 0u);
        EXPECT_EQ(rm1.requests().size(), fail ? 0u : 1u);
        EXPECT_EQ(rm2.requests().size(), fail ? 0u : 1u);
    }
}

// One resource manager is told from the committing or rolling-back thread
// itself: a system that can make no thread does not stop its order. Several
// are told at once: the commit lasts about as long as the slowest of them,
// not the sum.
TEST_F(TxManagerTest, OneOrderGoesOutOnTheCallersThreadSeveralAtOnce) {
    PTxManagerKYT* m = ds->getTxManagerKYT();
    for (bool commit : {true, false}) {
        m->startImplicitTx();
        m->setTxID("2024-05-01-10.00.00.000001");
        touch(m, record(1, 10, rm1, "TOK1", "x"));
        os::failNext(os::Call::startThread, EAGAIN);
        EXPECT_EQ(vlotest::errorOf<TQDatastoreError>([&] {
                      if (commit)
                          m->commitImplicitTx();
                      else
                          m->rollbackImplicitTx();
                  }),
                  0u);
        ASSERT_EQ(rm1.requests().size(), commit ? 1u : 2u);
        EXPECT_EQ(rm1.requests().back().field("function"), commit ? "commit" : "rollback");
        os::WaitedThread unmade;   // the armed failure is still there, unused
        EXPECT_EQ(unmade.start([](void*) {}, nullptr), EAGAIN);
    }

    constexpr int kDelayMs = 400;
    rm1.script(vlotest::RMScript::Delay, kDelayMs);
    rm2.script(vlotest::RMScript::Delay, kDelayMs);
    m->startImplicitTx();
    m->setTxID("2024-05-01-10.00.00.000002");
    touch(m, record(1, 10, rm1, "TOK1", "x"));
    touch(m, record(2, 20, rm2, "TOK2", "y"));
    const auto start = std::chrono::steady_clock::now();
    m->commitImplicitTx();
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_GE(took, std::chrono::milliseconds(kDelayMs));
    EXPECT_LT(took, std::chrono::milliseconds(2 * kDelayMs));
    EXPECT_EQ(rm1.requests().size(), 3u);
    EXPECT_EQ(rm2.requests().size(), 1u);
}

// The library server commits first: each resource manager, when its
// end-trans arrives, already sees the row the transaction wrote.
TEST_F(TxManagerTest, EachResourceManagerSeesTheLibraryServersRowWhenItsEndTransArrives) {
    lsdouble::addNLS();
    const std::string file = dir.file("lib.sqlite");
    auto committedRows = [file] {
        sqlite3* db = nullptr;
        int rows = 0;
        if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK)
            sqlite3_exec(db, "SELECT COUNT(*) FROM NLSLANG WHERE CODE = 'FRA'",
                         [](void* out, int, char** values, char**) {
                             *static_cast<int*>(out) = values[0] ? std::stoi(values[0]) : 0;
                             return 0;
                         },
                         &rows, nullptr);
        sqlite3_close(db);
        return rows;
    };
    std::atomic<int> seen1{-1}, seen2{-1};
    rm1.onArrival([&](const vlotest::RMRequest& r) { if (r.order == "end-trans") seen1 = committedRows(); });
    rm2.onArrival([&](const vlotest::RMRequest& r) { if (r.order == "end-trans") seen2 = committedRows(); });

    PTxManagerKYT* m = ds->getTxManagerKYT();
    m->startImplicitTx();
    // The facade's own implicit transaction nests in this one.
    static_cast<TQDatastoreAdminKYT*>(ds->datastoreDef()->datastoreAdmin())->addNLSLanguage("FRA", "French");
    m->setTxID("2024-05-01-10.00.00.000003");
    touch(m, record(1, 10, rm1, "TOK1", "t1"));
    touch(m, record(1, 11, rm1, "TOK1", "t1"));
    touch(m, record(2, 20, rm2, "TOK2", "t2"));
    EXPECT_EQ(committedRows(), 0);
    m->commitImplicitTx();
    EXPECT_EQ(seen1.load(), 1);
    EXPECT_EQ(seen2.load(), 1);
    EXPECT_EQ(rm1.requests().size(), 1u);
    EXPECT_EQ(rm2.requests().size(), 1u);
}

// A library-server commit that fails leaves the transaction open, so that
// the caller's rollback still finds the work; no resource manager is told.
TEST_F(TxManagerTest, AFailedLibraryServerCommitLeavesTheTransactionToRollBack) {
    lsdouble::addNLS();
    TQDatastoreAdminKYT* admin = static_cast<TQDatastoreAdminKYT*>(ds->datastoreDef()->datastoreAdmin());
    PTxManagerKYT* m = ds->getTxManagerKYT();
    for (const char* txId : {PTxManagerKYT::NO_TX_ID, "2024-05-01-10.00.00.000004"}) {
        m->startImplicitTx();
        admin->addNLSLanguage("FRA", "French");
        m->setTxID(txId);
        touch(m, record(1, 10, rm1, "TOK1", "t1"));
        const size_t told = rm1.requests().size();
        tabracli::Faults::failOnce("SQLEndTran", "08S01", -30081, "SQL30081N A communication error");
        EXPECT_THROW(m->commitImplicitTx(), TQException) << txId;
        EXPECT_EQ(m->getState(), PTxManagerKYT::TX_IMPLICIT) << txId;
        EXPECT_EQ(m->getRMInfoCount(), 1u) << txId;
        EXPECT_EQ(rm1.requests().size(), told) << txId;
        m->rollbackImplicitTx();
        EXPECT_EQ(m->getState(), PTxManagerKYT::TX_NONE) << txId;
        EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { admin->retrieveNLSLanguage("FRA"); }), 3832u) << txId;
    }
}

// Notices sent one after another from the same thread, to one manager each:
// each carries its own order's fields and none of the one before, after a
// notice that timed out as after one that was answered.
TEST_F(TxManagerTest, NoticesInARowOnOneThreadCarryOnlyTheirOwnFields) {
    PTxManagerKYT* m = ds->getTxManagerKYT();
    struct Case {
        vlotest::LoopbackResourceManager* rm;
        bool commit;
        const char* txId;
        const char* token;
        const char* tuple;
        bool silent;
    };
    const Case cases[] = {
        {&rm1, true, "2024-05-01-10.00.00.000011", "TOKEN-OF-THE-FIRST-COMMIT", "tuple-one", false},
        {&rm2, false, "2024-05-01-10.00.00.000012", "T2", "t2", false},
        {&rm1, true, "2024-05-01-10.00.00.000013", "T3", "t3", true},
        {&rm1, true, "2024-05-01-10.00.00.000014", "T4", "t4", false},
        {&rm2, false, "2024-05-01-10.00.00.000015", "T5", "t5", false},
    };
    pEndTranThreadKYT::setTimeOutSeconds(1);
    size_t answered1 = 0, answered2 = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.txId);
        if (c.silent) c.rm->script(vlotest::RMScript::Silent);   // for this notice only
        m->startImplicitTx();
        m->setTxID(c.txId);
        TQRMInfoKYT* r = record(1, 10, *c.rm, c.token, c.tuple);
        r->setTxId(const_cast<char*>(c.txId));
        touch(m, r);
        if (c.commit)
            m->commitImplicitTx();
        else
            m->rollbackImplicitTx();
        EXPECT_EQ(m->getState(), PTxManagerKYT::TX_NONE);
        size_t& answered = c.rm == &rm1 ? answered1 : answered2;
        ASSERT_EQ(c.rm->requests().size(), ++answered);
        const vlotest::RMRequest q = c.rm->requests().back();
        EXPECT_TRUE(q.checkProtocol().empty());
        EXPECT_EQ(q.field("function"), c.commit ? "commit" : "rollback");
        EXPECT_EQ(q.field("txid"), c.txId);
        EXPECT_EQ(q.field("token"), c.token);
        EXPECT_EQ(q.field("authorization"), std::string("Basic ") + c.tuple);
        EXPECT_EQ(q.field("user"), c.commit ? std::string(ds->userName()) : std::string());
        EXPECT_EQ(q.field("host"), "127.0.0.1:" + std::to_string(c.rm->port()));
    }
}

TEST_F(TxManagerTest, RollbackSendsNoUserAndNoIdSendsNothing) {
    PTxManagerKYT* m = ds->getTxManagerKYT();
    m->startImplicitTx();
    m->setTxID("2024-05-01-10.00.00.000001");
    touch(m, record(1, 10, rm1, "TOK1", "t"));
    m->rollbackImplicitTx();
    ASSERT_EQ(rm1.requests().size(), 1u);
    EXPECT_EQ(rm1.requests()[0].field("function"), "rollback");
    EXPECT_EQ(rm1.requests()[0].field("user"), "");

    m->startImplicitTx();   // no transaction id: the resource managers are not told
    touch(m, record(1, 10, rm1, "TOK1", "t"));
    m->commitImplicitTx();
    EXPECT_EQ(rm1.requests().size(), 1u);
    EXPECT_EQ(m->getRMInfoCount(), 0u);
}

TEST_F(TxManagerTest, NestingAndAMuteResourceManager) {
    PTxManagerKYT* m = ds->getTxManagerKYT();
    m->startImplicitTx();
    m->startImplicitTx();
    m->commitImplicitTx();
    EXPECT_EQ(m->getState(), PTxManagerKYT::TX_IMPLICIT);
    m->setTxID("2024-05-01-10.00.00.000002");
    pEndTranThreadKYT::setTimeOutSeconds(1);
    rm1.script(vlotest::RMScript::Silent);
    touch(m, record(1, 10, rm1, "T", "t"));
    const auto start = std::chrono::steady_clock::now();
    m->commitImplicitTx();   // the notice times out; the commit stands
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_EQ(m->getState(), PTxManagerKYT::TX_NONE);
    m->setTxID("ignored");   // state 0: ignored
    EXPECT_EQ(m->getTxID(), PTxManagerKYT::NO_TX_ID);
}

// A notice waits for its reply asleep, on the committing thread for one
// resource manager and on the workers for several: a commit held by silent
// managers for its whole time-out takes little processor time.
TEST_F(TxManagerTest, ACommitWaitingForSilentResourceManagersSleeps) {
    auto processorTime = [] {
        timespec t{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec);
    };
    pEndTranThreadKYT::setTimeOutSeconds(1);
    rm1.script(vlotest::RMScript::Silent);
    rm2.script(vlotest::RMScript::Silent);
    PTxManagerKYT* m = ds->getTxManagerKYT();
    for (int managers : {1, 2}) {
        SCOPED_TRACE(managers);
        m->startImplicitTx();
        m->setTxID("2024-05-01-10.00.00.000004");
        touch(m, record(1, 10, rm1, "T1", "t"));
        if (managers == 2) touch(m, record(2, 20, rm2, "T2", "t"));
        const auto wallStart = std::chrono::steady_clock::now();
        const auto processorStart = processorTime();
        m->commitImplicitTx();
        const auto used = processorTime() - processorStart;
        const auto took = std::chrono::steady_clock::now() - wallStart;
        EXPECT_GE(took, std::chrono::milliseconds(900));
        EXPECT_LT(took, std::chrono::seconds(5));
        EXPECT_LT(used, std::chrono::milliseconds(250));
        EXPECT_EQ(m->getState(), PTxManagerKYT::TX_NONE);
    }
}

TEST_F(TxManagerTest, ExplicitTransactions) {
    PTxManagerKYT* m = ds->getTxManagerKYT();
    ds->startTransaction();
    EXPECT_EQ(m->getState(), PTxManagerKYT::TX_EXPLICIT);
    m->startImplicitTx();   // swallowed
    m->commitImplicitTx();
    EXPECT_EQ(m->getState(), PTxManagerKYT::TX_EXPLICIT);
    ds->commit();
    EXPECT_EQ(m->getState(), PTxManagerKYT::TX_NONE);
    ds->commit();   // nothing open: nothing
}

TEST_F(TxManagerTest, ExplicitStartNeedsARegisteredDuration) {
    ds->disconnect();
    lsdouble::LogonAnswer answer;
    answer.users = {{"alice", {"secret1", false}}};
    answer.maxTxDuration = -1;
    lsdouble::addLogon(answer);
    ds->connect("VLOLIB", "alice", "secret1", "");
    try {
        ds->startTransaction();
        FAIL();
    } catch (TQUsageError& e) {
        EXPECT_EQ(e.errorId(), 402u);
        const std::string text(static_cast<const char*>(e.text(0)));
        EXPECT_NE(text.find(" :: "), std::string::npos);
    }
}

TEST_F(TxManagerTest, AnExpiredExplicitTransactionIsRolledBack) {
    ds->disconnect();
    lsdouble::LogonAnswer answer;
    answer.users = {{"alice", {"secret1", false}}};
    answer.maxTxDuration = 5;
    lsdouble::addLogon(answer);
    ds->connect("VLOLIB", "alice", "secret1", "");
    PTxManagerKYT* m = ds->getTxManagerKYT();
    ds->startTransaction();
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { ds->commit(); }), 519u);
    EXPECT_EQ(m->getState(), PTxManagerKYT::TX_NONE);
}

TEST_F(TxManagerTest, ADoomedExplicitTransactionRefusesUntilRolledBack) {
    ds->disconnect();
    lsdouble::LogonAnswer answer;
    answer.users = {{"alice", {"secret1", false}}};
    answer.systemFlags = 0x800;
    lsdouble::addLogon(answer);
    ds->connect("VLOLIB", "alice", "secret1", "");
    PTxManagerKYT* m = ds->getTxManagerKYT();
    ds->startTransaction();
    m->startImplicitTx();
    m->rollbackImplicitTx();   // the failing operation
    EXPECT_EQ(m->getState(), PTxManagerKYT::TX_EXPLICIT_FAILED);
    EXPECT_EQ(vlotest::errorOf<TQException>([&] { m->startImplicitTx(); }), 5391u);
    EXPECT_EQ(vlotest::errorOf<TQException>([&] { m->commitImplicitTx(); }), 5392u);
    EXPECT_EQ(vlotest::errorOf<TQException>([&] { ds->commit(); }), 5392u);
    ds->rollback();
    EXPECT_EQ(m->getState(), PTxManagerKYT::TX_NONE);
}

// Transactions that start and end on the application's thread while another
// thread of the same datastore (a callback's delivery) makes its calls: no
// call sees a half-written client information, and the next call after a
// start carries that transaction's log id.
TEST_F(TxManagerTest, ALogIdGivenBesideACallOfAnotherThreadGoesWithTheNextCall) {
    std::mutex sentLock;
    std::vector<std::string> sent;
    tabracli::Procedures::add("KYTLISTNLSLANG", [&](tabracli::ProcedureCall& call) {
        lsdouble::answerCodes(call, 0);
        std::lock_guard<std::mutex> lock(sentLock);
        sent.push_back(call.param(7).bytes());
    });
    auto* handle = static_cast<PConnectHandleKYT*>(ds->handle("DSKYT")->handle());
    KYT::Connection* connection = handle->getConnection();
    auto call = [&] {
        KYT::Statement statement(*connection, "KYTLISTNLSLANG", PDBCallSpecKYT::getInstance());
        PSpParmKYT parms(&statement, 0, handle, 1, 0);
        ds->callSP(&parms);
    };
    PTxManagerKYT* m = ds->getTxManagerKYT();
    m->reset();   // every call from here on carries a log-id part
    constexpr int kCalls = 200;
    std::thread delivery([&] {
        for (int i = 0; i < kCalls; ++i) call();
    });
    for (int i = 0; i < kCalls; ++i) {
        m->startImplicitTx();
        m->reset();
    }
    delivery.join();

    m->startImplicitTx();
    const std::string id = static_cast<const char*>(m->getLogID());
    call();
    m->reset();
    std::lock_guard<std::mutex> lock(sentLock);
    ASSERT_EQ(sent.size(), static_cast<size_t>(kCalls + 1));
    const std::string& last = sent.back();
    ASSERT_GE(last.size(), 26u);
    EXPECT_EQ(last.substr(last.size() - 26), ";LID=" + id + ";");
    // Every text is the logon's text and one whole log-id part after it.
    const std::string logonText = last.substr(0, last.size() - 26);
    for (const std::string& text : sent) {
        ASSERT_EQ(text.compare(0, logonText.size(), logonText), 0) << text;
        const std::string part = text.substr(logonText.size());
        EXPECT_TRUE(part == ";LID=?;" || (part.size() == 26 && part.compare(0, 5, ";LID=") == 0 &&
                                          part.find(';', 5) == 25))
            << text;
    }
}

}  // namespace
