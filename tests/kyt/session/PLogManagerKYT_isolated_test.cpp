// Class loggers: the user/session/log-id prefix, the folding of levels, the
// user trace level of the library server, and trace scopes. Its own
// executable: it installs a capturing log factory for the whole process.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "DatastoreAccess.h"
#include "PConnectHandleKYT.h"
#include "PLogHolderKYT.h"
#include "PLogManagerKYT.h"
#include "PLogStatics.h"
#include "PTraceScopeKYT.h"
#include "TQDatastoreKYT.h"
#include "TQLogAccessor.h"
#include "TQLogPriority_default.h"
#include "tqDatastore.h"
#include "tqLog.h"
#include "tqLogException.h"
#include "tqLogManagerFactory.h"

namespace {

using P = TQLogPriority_default;

// Records forced lines; its enabled answers follow `priority`.
class CapturingLog : public tqLog {
public:
    // The name given in the latest request to the factory, or "(default)" for a request without
    // one.
    std::string name;
    // Levels with lower numbers are more detailed. A level counts as enabled when `priority` is at
    // or below its number, so lowering `priority` to TRACE_INT keeps errors on and adds traces.
    int priority = P::ERROR_INT;
    std::vector<std::pair<int, std::string>> lines;

    // The level methods from here to debug drop their text. A line shows up in `lines` only if it
    // came through forcedLog, together with the level it was given.
    void fatal(const tqLogException&) override {}
    void fatal(const char*) override {}
    void error(const tqLogException&) override {}
    void error(const char*) override {}
    void perf(const char*) override {}
    void info(const tqLogException&) override {}
    void info(const char*) override {}
    void trace_native_api(const tqLogException&) override {}
    void trace_native_api(const char*) override {}
    void trace_entry_exit(const tqLogException&) override {}
    void trace_entry_exit(const char*) override {}
    void trace(const tqLogException&) override {}
    void trace(const char*) override {}
    void debug(const tqLogException&) override {}
    void debug(const char*) override {}
    bool isEnabled_logging() override { return priority < P::DISABLE_INT; }
    bool isEnabled_fatal() override { return priority <= P::FATAL_INT; }
    bool isEnabled_error() override { return priority <= P::ERROR_INT; }
    bool isEnabled_perf() override { return priority <= P::PERF_INT; }
    bool isEnabled_info() override { return priority <= P::INFO_INT; }
    bool isEnabled_trace_native_api() override { return priority <= P::TRACE_NATIVE_API_INT; }
    bool isEnabled_trace_entry_exit() override { return priority <= P::TRACE_ENTRY_EXIT_INT; }
    bool isEnabled_trace() override { return priority <= P::TRACE_INT; }
    bool isEnabled_debug() override { return priority <= P::DEBUG_INT; }
    // Records without looking at `priority`. A line that is missing from `lines` was therefore
    // held back before it got here.
    void forcedLog(int level, const char* text) override { lines.emplace_back(level, text); }
};

class CapturingFactory : public tqLogManagerFactory {
public:
    // The factory hands out this one log for every request, so managers made under different names
    // write to the same `lines`, and `priority` applies to them all.
    CapturingLog log;
    tqLog* makeLogManager(const char* name) override {
        log.name = name;
        return &log;
    }
    // The overload without a name leaves its own mark, so a test can see which of the two was
    // called.
    tqLog* makeLogManager() override {
        log.name = "(default)";
        return &log;
    }
};

class LoggerTest : public ::testing::Test {
protected:
    CapturingFactory factory;
    CapturingLog& core = factory.log;
    // Runs before the test body, so the managers made there get the capturing log.
    void SetUp() override { TQLogAccessor::setLogManagerFactory(&factory); }
    // The factory dies with the fixture: later tests must not make loggers
    // through it.
    void TearDown() override { TQLogAccessor::setLogManagerFactory(nullptr); }
};

// Without a datastore, the user, session and log id at the head of each line are all "?".
TEST_F(LoggerTest, LinesWithoutDatastoreAndTheFoldedLevels) {
    PLogManagerKYT* m = PLogManagerKYT::makeLogManager("PTxManagerKYT");
    EXPECT_EQ(core.name, "PTxManagerKYT");
    core.priority = P::TRACE_INT;
    m->trace("a");
    m->fatal("b");
    m->debug("c");
    m->trace_native_api("d");
    m->trace_entry_exit("e");
    m->perf("f");
    // A level number that belongs to no named level must reach the log unchanged.
    m->forcedLog(12345, "g");
    // Fatal lines arrive as errors, and debug and native API lines as traces. Entry/exit and perf
    // lines keep their own levels.
    const std::vector<std::pair<int, std::string>> want = {
        {P::TRACE_INT, "?-?-?-a"}, {P::ERROR_INT, "?-?-?-b"},           {P::TRACE_INT, "?-?-?-c"},
        {P::TRACE_INT, "?-?-?-d"}, {P::TRACE_ENTRY_EXIT_INT, "?-?-?-e"}, {P::PERF_INT, "?-?-?-f"},
        {12345, "?-?-?-g"},
    };
    EXPECT_EQ(core.lines, want);
    core.lines.clear();
    core.priority = P::ERROR_INT;
    // forcedLog would have recorded these, so an empty list shows that the manager itself checks
    // the level before it writes.
    m->trace("not written");
    m->info("not written");
    EXPECT_TRUE(core.lines.empty());
    PLogManagerKYT::releaseLogManager(m);

    // An empty name has to go to the factory method without a name, not be passed on as "".
    PLogManagerKYT* unnamed = PLogManagerKYT::makeLogManager("");
    EXPECT_EQ(core.name, "(default)");
    PLogManagerKYT::releaseLogManager(unnamed);
}

// A handle's server trace level opens that user's lines even while the core log stays at ERROR.
TEST_F(LoggerTest, TheUsersServerTraceLevelSwitchesTheUsersLinesOn) {
    TQDatastoreKYT ds("KYTSERVERSFILE=(f);KYTENVFILE=(e)");
    KYT::Connection* none = nullptr;
    PConnectHandleKYT* handle = new PConnectHandleKYT(none, &ds);
    // Once attached, the handle is no longer deleted by the test, unlike `second` below, which is
    // never attached.
    TQDatastoreKYTTestAccess::attach(ds, handle);
    PLogManagerKYT* m = PLogManagerKYT::makeLogManager("TQDatastoreKYT", &ds);
    core.priority = P::ERROR_INT;
    EXPECT_FALSE(m->isEnabled_trace());
    handle->setTraceServerLevel(3);
    EXPECT_TRUE(m->isEnabled_trace());
    EXPECT_TRUE(m->isEnabled_info());
    EXPECT_TRUE(m->isEnabled_trace_entry_exit());
    // Level 3 switches on trace, info and entry/exit but stops short of debug and native API,
    // although those two are written as traces.
    EXPECT_FALSE(m->isEnabled_debug());
    EXPECT_FALSE(m->isEnabled_trace_native_api());
    core.lines.clear();
    m->trace("x");
    ASSERT_EQ(core.lines.size(), 1u);
    // The session id now fills the middle place. The user is still "?" because no logon was made,
    // and so is the log id.
    EXPECT_EQ(core.lines[0].second, std::string("?-") + handle->getSessionId() + "-?-x");
    // Other handles turning their levels on and off, or going with one,
    // leave this one's counted; its own level off turns its lines off.
    auto* second = new PConnectHandleKYT(none, &ds);
    // The steps go from 2 to 4 without passing 0, then off, then on again, and the handle is
    // deleted while on. A count raised on each call, or not lowered on deletion, would come out
    // wrong below.
    second->setTraceServerLevel(2);
    second->setTraceServerLevel(4);
    second->setTraceServerLevel(0);
    second->setTraceServerLevel(1);
    delete second;
    // The answer is shared by all handles: it stays true as long as one of them has a level, here
    // the first handle with its 3.
    EXPECT_TRUE(PConnectHandleKYT::anyTraceServerLevel());
    EXPECT_TRUE(m->isEnabled_trace());
    handle->setTraceServerLevel(0);
    EXPECT_FALSE(PConnectHandleKYT::anyTraceServerLevel());
    EXPECT_FALSE(m->isEnabled_trace());
    handle->setTraceServerLevel(3);
    // Clearing the logon also takes away the trace level, so the handle stops counting without a
    // call to setTraceServerLevel(0).
    handle->clearLogonInfo();
    EXPECT_FALSE(PConnectHandleKYT::anyTraceServerLevel());
    EXPECT_FALSE(m->isEnabled_info());
    PLogManagerKYT::releaseLogManager(m);

    // Only a main-connector datastore gives the prefix.
    tqDatastore other("FED", "x");
    PLogManagerKYT* foreign = PLogManagerKYT::makeLogManager("X", &other);
    core.lines.clear();
    foreign->error("y");
    ASSERT_EQ(core.lines.size(), 1u);
    EXPECT_EQ(core.lines[0].second, "?-?-?-y");
    PLogManagerKYT::releaseLogManager(foreign);
}

TEST_F(LoggerTest, ScopesAndTheWarningLine) {
    PLogManagerKYT* m = PLogManagerKYT::makeLogManager("S");
    core.priority = P::ERROR_INT;
    core.lines.clear();
    {
        // At this point the level is ERROR, so no entry line is written. The level is looked at
        // again when the scope ends, and that is why the exit line appears alone in the expected
        // list.
        PTraceScopeKYT scope(m, "K::f(int)");
        core.priority = P::TRACE_INT;   // switched on while the method runs
    }
    {
        // A perf scope writes its "+" and "-" lines at PERF_INT, where a plain scope writes at
        // TRACE_INT.
        PTraceScopeKYT perf(m, "K::get()", PTraceScopeKYT::PERF_SCOPE);
        // The scope is still open here, so the warning lands between its entry and exit lines.
        PTraceScopeKYT::tracePropagated(m, "K::get()");
    }
    const std::vector<std::pair<int, std::string>> want = {
        {P::TRACE_INT, "?-?-?-- K::f(int)"},
        {P::PERF_INT, "?-?-?-+ K::get()"},
        {P::TRACE_INT, "?-?-?-  K::get()=> !!!WARNING: EXCEPTION PROPAGATED!!!"},
        {P::PERF_INT, "?-?-?-- K::get()"},
    };
    EXPECT_EQ(core.lines, want);
    PLogManagerKYT::releaseLogManager(m);

    PLogManagerKYT* d = PLogManagerKYT::getDefaultLogManager();
    PLogManagerKYT::releaseLogManager(d);
    // Giving back the default manager must not end it: the next request returns the same object.
    EXPECT_EQ(PLogManagerKYT::getDefaultLogManager(), d);
}

// Run under the sanitizers, a manager given back twice or never shows here.
// Over the default log the answers come from the published level, without
// the core log being asked: they must still follow a level change and the
// user's server trace level.
TEST(LoggerOverTheDefaultLog, AnswersFollowTheLevelAndTheUsersServerTrace) {
    // With no factory installed, managers sit on the default log, and there is nothing to capture
    // their lines. This test therefore checks the enabled answers alone.
    TQLogAccessor::setLogManagerFactory(nullptr);
    TQLogPriority_default& current = plog::_currentPriority();
    // The level is shared by the whole process, so it is kept here and put back in the last line
    // for the tests that follow.
    const int kept = current.getPriorityInt();
    const char* keptName = current.toString();
    current.setPriority(P::ERROR_INT, P::ERROR_STR);

    TQDatastoreKYT ds("KYTSERVERSFILE=(f);KYTENVFILE=(e)");
    KYT::Connection* none = nullptr;
    PConnectHandleKYT* handle = new PConnectHandleKYT(none, &ds);
    TQDatastoreKYTTestAccess::attach(ds, handle);
    PLogManagerKYT* m = PLogManagerKYT::makeLogManager("TQDatastoreKYT", &ds);
    EXPECT_TRUE(m->isEnabled_error());
    EXPECT_FALSE(m->isEnabled_info());
    EXPECT_FALSE(m->isEnabled_trace());
    EXPECT_FALSE(m->isEnabled_trace_entry_exit());
    EXPECT_FALSE(m->isEnabled_debug());

    current.setPriority(P::TRACE_INT, P::TRACE_STR);
    EXPECT_TRUE(m->isEnabled_trace());
    EXPECT_TRUE(m->isEnabled_trace_entry_exit());
    // Debug and native API lines are folded into trace, so they count as enabled as soon as the
    // level is TRACE.
    EXPECT_TRUE(m->isEnabled_debug());
    EXPECT_TRUE(m->isEnabled_trace_native_api());

    current.setPriority(P::ERROR_INT, P::ERROR_STR);
    handle->setTraceServerLevel(3);
    EXPECT_TRUE(m->isEnabled_trace());
    EXPECT_TRUE(m->isEnabled_info());
    // The user's server level gives less than the log's own TRACE level: trace and info open,
    // debug stays shut, where it was open a few lines earlier.
    EXPECT_FALSE(m->isEnabled_debug());
    handle->setTraceServerLevel(0);
    EXPECT_FALSE(m->isEnabled_trace());
    PLogManagerKYT::releaseLogManager(m);
    current.setPriority(kept, keptName);
}

TEST(PLogHolderKYT, GivesBackWhatItHoldsOnceAndNeverTheDefault) {
    PLogHolderKYT a(PLogManagerKYT::makeLogManager("HolderA"));
    // Taking a new manager gives HolderA's back first.
    a.reset(PLogManagerKYT::makeLogManager("HolderB"));
    a.reset(a.get());   // holding what it holds gives nothing back
    // The move hands the manager over and leaves `a` with null, so HolderB's manager has one
    // holder left to give it back.
    PLogHolderKYT b(std::move(a));
    EXPECT_EQ(a.get(), nullptr);
    ASSERT_NE(b.get(), nullptr);
    b->isEnabled_error();
    // The assignment gives back HolderB's manager and takes the default one. The reset after it
    // must then leave the default alive, which the use of `d` at the end relies on.
    b = PLogHolderKYT(PLogManagerKYT::getDefaultLogManager());
    b.reset();
    PLogManagerKYT* d = PLogManagerKYT::getDefaultLogManager();
    EXPECT_EQ(PLogManagerKYT::getDefaultLogManager(), d);
    d->isEnabled_error();
}

TEST(PLazyLogKYT, ThreadsRacingForTheFirstUseShareOneManager) {
    PLazyLogKYT lazy("LazyOwner");
    // The vector has its full size before any thread starts, so each thread writes to its own slot
    // and no slot moves.
    std::vector<PLogManagerKYT*> seen(8, nullptr);
    std::vector<std::thread> threads;
    // The index is captured by value because the loop changes it while earlier threads may still
    // be running.
    for (std::size_t i = 0; i < seen.size(); ++i) threads.emplace_back([&, i] { seen[i] = lazy.get(); });
    for (std::thread& t : threads) t.join();
    ASSERT_NE(seen[0], nullptr);
    for (PLogManagerKYT* m : seen) EXPECT_EQ(m, seen[0]);
    EXPECT_EQ(lazy.get(), seen[0]);
}

TEST(EqualsIgnoreCase, AsciiLettersOnly) {
    EXPECT_EQ(equalsIgnoreCase("KYT", "kyt"), 1);
    EXPECT_EQ(equalsIgnoreCase("KYT", "KYT "), 0);
    // "[" lies between the upper-case and lower-case letters in ASCII and has to be compared as it
    // is, while the letters around it fold.
    EXPECT_EQ(equalsIgnoreCase(TQString("a[b"), TQString("A[B")), 1);
    // The two bytes differ by 0x20, just as "A" and "a" do, but lie outside ASCII and must not be
    // folded.
    EXPECT_EQ(equalsIgnoreCase("\xC4", "\xE4"), 0);
}

}  // namespace
