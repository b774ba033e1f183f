// The debug lines a commit writes about the notices it sends: how many
// resource managers, each one's code with its token masked, and each
// worker's id, in that order around the notice itself; with one resource
// manager, no worker and the order's own lines. Its own executable: it
// installs a capturing log factory for the whole process.
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "../session/ConnectFixture.h"
#include "CapturingLog.h"
#include "LoopbackResourceManager.h"
#include "PTxManagerKYT.h"
#include "TQDatastoreKYT.h"
#include "TQLogAccessor.h"
#include "TQRMInfoKYT.h"

namespace {

// The capturing log, written by the commit and its workers at once: every
// line goes in under a lock.
class LockedLog : public vlotest::CapturingLog {
public:
#define VLO_LOCKED(name)                                                                             \
    void name(const tqLogException& e) override {                                                    \
        std::lock_guard<std::mutex> l(_m);                                                           \
        CapturingLog::name(e);                                                                       \
    }                                                                                                \
    void name(const char* t) override {                                                              \
        std::lock_guard<std::mutex> l(_m);                                                           \
        CapturingLog::name(t);                                                                       \
    }
    VLO_LOCKED(fatal)
    VLO_LOCKED(error)
    VLO_LOCKED(info)
    VLO_LOCKED(trace_native_api)
    VLO_LOCKED(trace_entry_exit)
    VLO_LOCKED(trace)
    VLO_LOCKED(debug)
#undef VLO_LOCKED
    void perf(const char* t) override { std::lock_guard<std::mutex> l(_m); CapturingLog::perf(t); }
    void forcedLog(int level, const char* t) override {
        std::lock_guard<std::mutex> l(_m);
        CapturingLog::forcedLog(level, t);
    }

private:
    std::mutex _m;
};

class LockedFactory : public tqLogManagerFactory {
public:
    LockedLog log;
    tqLog* makeLogManager(const char*) override { return &log; }
    tqLog* makeLogManager() override { return &log; }
};

// Outlives every logger, whose owners still write as they go.
LockedFactory logs;

constexpr const char* kTxId = "2024-05-01-10.00.00.000007";

class TxLinesTest : public kyttest::ConnectTest {
protected:
    std::unique_ptr<TQDatastoreKYT> ds;
    vlotest::LoopbackResourceManager rm1, rm2;

    void SetUp() override {
        TQLogAccessor::setLogManagerFactory(&logs);
        kyttest::ConnectTest::SetUp();
        ds = std::make_unique<TQDatastoreKYT>("");
        ds->connect("VLOLIB", "alice", "secret1", "");
    }
    void TearDown() override {
        ds->disconnect();
        ds.reset();
        kyttest::ConnectTest::TearDown();
    }

    static void touch(PTxManagerKYT* m, int code, vlotest::LoopbackResourceManager& rm, const char* token) {
        TQRMInfoKYT r;
        r.setRMInfo(const_cast<char*>(kTxId), code, const_cast<char*>("RM"), const_cast<char*>("http"), rm.port(),
                    const_cast<char*>(vlotest::LoopbackResourceManager::servlet()), const_cast<char*>("C"), 1,
                    const_cast<char*>(""));
        r.setHost(const_cast<char*>("127.0.0.1"));
        r.setTxToken(const_cast<char*>(token));
        m->updateObject(&r, reinterpret_cast<PTxContentKYT*>(&r));  // only its presence is read
    }

    // The lines of the commit's notices, each cut to what follows "PTxManagerKYT: ".
    static std::vector<std::string> noticeLines() {
        std::vector<std::string> out;
        const std::string mark = "   PTxManagerKYT: ";
        for (const std::string& line : logs.log.lines) {
            const size_t at = line.find(mark);
            if (at != std::string::npos) out.push_back(line.substr(at + mark.size()));
        }
        return out;
    }
};

TEST_F(TxLinesTest, ACommitNamesItsResourceManagersTokensMaskedAndEachWorker) {
    PTxManagerKYT* m = ds->getTxManagerKYT();
    m->startImplicitTx();
    m->setTxID(kTxId);
    touch(m, 1, rm1, "SECRET-ONE");
    touch(m, 2, rm2, "");
    logs.log.clear();
    m->commitImplicitTx();
    ASSERT_EQ(rm1.requests().size(), 1u);
    ASSERT_EQ(rm2.requests().size(), 1u);
    const std::vector<std::string> lines = noticeLines();
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], std::string("resource managers to notify: 2, txId ") + kTxId);
    EXPECT_EQ(lines[1], "end-trans to RM 1, token ********");
    EXPECT_EQ(lines[2].rfind("worker ", 0), 0u) << lines[2];
    EXPECT_GT(std::stol(lines[2].substr(7)), 0);
    EXPECT_EQ(lines[3], "end-trans to RM 2, token ");
    EXPECT_EQ(lines[4].rfind("worker ", 0), 0u) << lines[4];
    for (const std::string& line : logs.log.lines) EXPECT_EQ(line.find("SECRET-ONE"), std::string::npos) << line;
}

// One resource manager is told from the committing thread: no worker is
// made or named, and the order still writes its own lines, from its
// construction to the end of its run, in that order.
TEST_F(TxLinesTest, ACommitWithOneResourceManagerWritesTheOrdersLinesWithoutAWorker) {
    PTxManagerKYT* m = ds->getTxManagerKYT();
    m->startImplicitTx();
    m->setTxID(kTxId);
    touch(m, 1, rm1, "SECRET-ONE");
    logs.log.clear();
    m->commitImplicitTx();
    ASSERT_EQ(rm1.requests().size(), 1u);
    const std::vector<std::string> notices = noticeLines();
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_EQ(notices[0], std::string("resource managers to notify: 1, txId ") + kTxId);
    EXPECT_EQ(notices[1], "end-trans to RM 1, token ********");
    size_t constructed = std::string::npos, entered = std::string::npos, left = std::string::npos;
    const std::vector<std::string>& lines = logs.log.lines;
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].find("pEndTranThreadMgrKYT::createThread"), std::string::npos) << lines[i];
        if (lines[i].rfind(" pThreadKYT::pThreadKYT() ", 0) == 0) constructed = i;
        // The order's own log has no datastore: its lines carry no user's prefix.
        if (lines[i].find("+ pEndTranThreadKYT::_run() ") != std::string::npos) entered = i;
        if (lines[i].find("- pEndTranThreadKYT::_run() ") != std::string::npos) left = i;
    }
    ASSERT_NE(constructed, std::string::npos);
    ASSERT_NE(entered, std::string::npos);
    ASSERT_NE(left, std::string::npos);
    EXPECT_LT(constructed, entered);
    EXPECT_LT(entered, left);
    // The same object throughout: its address ends both the construction
    // line and the run's entry line.
    const std::string address = lines[constructed].substr(lines[constructed].rfind(' ') + 1);
    EXPECT_EQ(lines[entered].substr(lines[entered].size() - address.size()), address);
}

}  // namespace
