// The end-trans worker's failures, seen in the log. Its own executable: it
// installs a capturing log for every logger of the process.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "CapturingLog.h"
#include "LoopbackResourceManager.h"
#include "TQLogAccessor.h"
#include "TQRMInfoKYT.h"
#include "pEndTranThreadKYT.h"
#include "pEndTranThreadMgrKYT.h"
#include "pSocketKYT.h"

namespace {

// One log for the whole process, so lines pile up from test to test. Each test clears them just
// before the step it checks.
vlotest::CapturingFactory factory;

class EndTransTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { TQLogAccessor::setLogManagerFactory(&factory); }
    // The time-out is static: without this, the one second set by the connect test would stay in
    // force for the tests after it.
    void TearDown() override { pEndTranThreadKYT::setTimeOutSeconds(30); }

    static void fill(TQRMInfoKYT& r, int port, const char* servlet) {
        r.setRMInfo(const_cast<char*>("2024-05-01-10.00.00.000009"), 4, const_cast<char*>("RMFOUR"),
                    const_cast<char*>("http"), port, const_cast<char*>(servlet), const_cast<char*>("C"), 1,
                    const_cast<char*>(""));
        r.setHost(const_cast<char*>("127.0.0.1"));
        // A recognisable token, so that a test can search the log for it and prove it was left
        // out.
        r.setTxToken(const_cast<char*>("TXTOKEN-SECRET"));
    }
    static std::vector<std::string> linesWith(const std::string& text) {
        std::vector<std::string> out;
        for (auto& l : factory.log.lines)
            if (l.find(text) != std::string::npos) out.push_back(l);
        return out;
    }
};

TEST_F(EndTransTest, ARefusedEndTransIsLoggedAtErrorLevelAndTheWorkerEnds) {
    vlotest::LoopbackResourceManager rm;
    rm.script(vlotest::RMScript::ReturnCode5);
    TQRMInfoKYT r;
    fill(r, rm.port(), vlotest::LoopbackResourceManager::servlet());
    pEndTranThreadMgrKYT mgr;
    factory.log.lines.clear();
    // The worker logs from its own thread, so it must be joined before the lines are read. Joining
    // also takes it off the manager's count, which is 0 afterwards.
    mgr.joinThread(mgr.createThread("VLOLIB", &r, "2024-05-01-10.00.00.000009", pEndTranThreadKYT::COMMIT,
                                    "TXTOKEN-SECRET"));
    EXPECT_EQ(mgr.getThreadCount(), 0);
    const auto refused = linesWith("end-trans commit refused");
    ASSERT_EQ(refused.size(), 1u);
    for (const char* part : {"RMFOUR", "2024-05-01-10.00.00.000009", "code 5", "200"})
        EXPECT_NE(refused[0].find(part), std::string::npos) << part << " in " << refused[0];
    // The token was given both in the record and as an argument, and neither may reach the log.
    EXPECT_EQ(refused[0].find("TXTOKEN-SECRET"), std::string::npos);
    EXPECT_EQ(mgr.joinThread(12345), 12345);   // unknown: nothing
}

// A listener whose queue is full never completes a connect: only the
// bound ends the attempt.
TEST_F(EndTransTest, ConnectingToAResourceManagerThatNeverAcceptsIsBounded) {
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(listener, 0), 0);
    socklen_t length = sizeof address;
    // The port was left 0 for the system to choose, so the chosen one is read back here for the
    // fillers and the record.
    getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    std::vector<int> fillers;
    for (int i = 0; i < 4; ++i) {
        // Non-blocking, so that connect returns at once even when the queue is already full. Its
        // result is ignored, since some of these attempts are meant to stay pending.
        const int s = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
        fillers.push_back(s);
    }
    pEndTranThreadKYT::setTimeOutSeconds(1);
    TQRMInfoKYT r;
    fill(r, ntohs(address.sin_port), "/s");
    pEndTranThreadMgrKYT mgr;
    factory.log.lines.clear();
    const auto start = std::chrono::steady_clock::now();
    mgr.joinThread(mgr.createThread("VLOLIB", &r, "2024-05-01-10.00.00.000009", pEndTranThreadKYT::ROLLBACK, ""));
    // Wide enough for a slow machine with a bound of 1 second, yet well below the 30 seconds
    // TearDown sets, so a worker that ignored the bound would fail here.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_EQ(linesWith("end-trans rollback not reached").size(), 1u);
    // Closed only after the join, because the queue has to stay full for as long as the worker is
    // trying.
    for (int s : fillers) close(s);
    close(listener);
}

// The manager's entry line and the worker's construction line come before
// anything the worker itself writes, each with its object's address.
TEST_F(EndTransTest, CreatingAWorkerWritesTheEntryLinesOfManagerAndThread) {
    // No reply is scripted, as the outcome of the end-trans does not matter here; only the first
    // three lines are compared.
    vlotest::LoopbackResourceManager rm;
    TQRMInfoKYT r;
    fill(r, rm.port(), vlotest::LoopbackResourceManager::servlet());
    pEndTranThreadMgrKYT mgr;
    factory.log.lines.clear();
    const long id = mgr.createThread("VLOLIB", &r, "2024-05-01-10.00.00.000009", pEndTranThreadKYT::COMMIT, "");
    mgr.joinThread(id);
    char manager[160], worker[64];
    std::snprintf(manager, sizeof manager,
                  "+ pEndTranThreadMgrKYT::createThread(TQString,tqDatastore,TQRMInfoKYT,TQString,int,TQString) %p",
                  static_cast<void*>(&mgr));
    // The id is the worker's address held in a long. It is only printed, never followed, so it may
    // be used after the join.
    std::snprintf(worker, sizeof worker, " pThreadKYT::pThreadKYT() %p", reinterpret_cast<void*>(id));
    const auto& lines = factory.log.lines;
    // An ASSERT, because the lines below index up to lines[2] and must not run on a shorter log.
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], manager);
    EXPECT_EQ(lines[1], worker);
    EXPECT_NE(lines[2].find("+ pEndTranThreadKYT::_run() "), std::string::npos) << lines[2];
}

// A socket writes its steps to the log installed when it writes them, also
// when it was made under another.
TEST_F(EndTransTest, ASocketWritesItsStepsToTheLogInstalledThen) {
    factory.log.lines.clear();
    {
        // The scope ends before the comparison, so the two expected lines also show that
        // destroying an unused socket logs nothing.
        pSocketKYT traced;
        EXPECT_TRUE(traced.isTracing());
    }
    const std::vector<std::string> made = {"?-?-?- + pSocketKYT::constructor()", "?-?-?- - pSocketKYT::constructor()"};
    EXPECT_EQ(factory.log.lines, made);

    // The factory is taken away only while early is constructed, then put back. It must be back
    // before closeSocket, and for any later test too, as the suite installs it just once.
    TQLogAccessor::setLogManagerFactory(nullptr);
    pSocketKYT early;
    TQLogAccessor::setLogManagerFactory(&factory);
    factory.log.lines.clear();
    // Closing a socket that was never opened still writes both lines, and they reach a log that
    // was not installed when the socket was made.
    early.closeSocket();
    const std::vector<std::string> closed = {"?-?-?- + pSocketKYT::closeSocket", "?-?-?- - pSocketKYT::closeSocket"};
    EXPECT_EQ(factory.log.lines, closed);
}

}  // namespace
