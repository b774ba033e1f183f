#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "PLogFloor.h"
#include "PLogStatics.h"
#include "TQLogAccessor.h"
#include "TQLogPriority_default.h"
#include "tqLog.h"
#include "tqLogException.h"
#include "tqLogManagerFactory.h"

// Runs in its own process: the accessor's held log and factory, the option
// and the priority-set flag are process-wide.
namespace {

void* asPointer(intptr_t value) { return reinterpret_cast<void*>(value); }

// A log that only remembers what it was given.
class RecordingLog final : public tqLog {
public:
    explicit RecordingLog(std::string name = "") : name(std::move(name)) {}
    void fatal(const tqLogException&) override {}
    void fatal(const char*) override {}
    void error(const tqLogException&) override {}
    void error(const char* text) override { texts.push_back(text); }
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
    bool isEnabled_logging() override { return true; }
    bool isEnabled_fatal() override { return true; }
    bool isEnabled_error() override { return true; }
    bool isEnabled_perf() override { return true; }
    bool isEnabled_info() override { return true; }
    bool isEnabled_trace_native_api() override { return true; }
    bool isEnabled_trace_entry_exit() override { return true; }
    bool isEnabled_trace() override { return true; }
    bool isEnabled_debug() override { return true; }
    void forcedLog(int, const char*) override {}

    std::string name;
    std::vector<std::string> texts;
};

class CountingFactory : public tqLogManagerFactory {
public:
    ~CountingFactory() override {
        for (RecordingLog* log : made) delete log;
    }
    tqLog* makeLogManager(const char* name) override {
        made.push_back(new RecordingLog(name));
        return made.back();
    }
    tqLog* makeLogManager() override { return makeLogManager(""); }
    std::vector<RecordingLog*> made;
};

TEST(TQLogAccessorTest, OptionOneIsTheOnlyOptionAndRejectsNegatives) {
    EXPECT_EQ(TQLogAccessor::getOptionValue(asPointer(1)), nullptr);
    EXPECT_EQ(TQLogAccessor::setOptionValue(asPointer(2), asPointer(250)), 0);
    EXPECT_EQ(TQLogAccessor::getOptionValue(asPointer(2)), nullptr);
    EXPECT_EQ(TQLogAccessor::getOptionValue(asPointer(1)), nullptr);

    EXPECT_EQ(TQLogAccessor::setOptionValue(asPointer(1), asPointer(250)), 250);
    EXPECT_EQ(TQLogAccessor::getOptionValue(asPointer(1)), asPointer(250));
    EXPECT_EQ(TQLogAccessor::setOptionValue(asPointer(1), asPointer(-1)), 0);
    EXPECT_EQ(TQLogAccessor::getOptionValue(asPointer(1)), asPointer(250));
}

// Runs before anything asks for the default log, so no default manager (and
// no log file) is ever made in this process.
TEST(TQLogAccessorTest, FactoryAndLogReplacement) {
    CountingFactory factory;
    TQLogAccessor::setLogManagerFactory(&factory);

    // Concurrent first requests share one log.
    std::vector<tqLog*> seen(8, nullptr);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&seen, i] { seen[i] = TQLogAccessor::getInstance(); });
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(std::set<tqLog*>(seen.begin(), seen.end()).size(), 1u);
    ASSERT_EQ(factory.made.size(), 1u);
    EXPECT_EQ(seen[0], factory.made[0]);

    // A named request goes to the factory each time.
    tqLog* named = TQLogAccessor::getInstance("audit");
    ASSERT_EQ(factory.made.size(), 2u);
    EXPECT_EQ(factory.made[1]->name, "audit");
    EXPECT_EQ(named, factory.made[1]);

    // An installed log is what callers get from then on.
    RecordingLog mine;
    TQLogAccessor::setLogManager(&mine);
    TQLogAccessor::getInstance()->error("to mine");
    ASSERT_EQ(mine.texts.size(), 1u);
    EXPECT_EQ(mine.texts[0], "to mine");

    // A new factory drops the held log; the next request makes one with it.
    CountingFactory second;
    TQLogAccessor::setLogManagerFactory(&second);
    tqLog* fresh = TQLogAccessor::getInstance();
    ASSERT_EQ(second.made.size(), 1u);
    EXPECT_EQ(fresh, second.made[0]);
    EXPECT_EQ(factory.made.size(), 2u);

    TQLogAccessor::setLogManager(nullptr);
    TQLogAccessor::setLogManagerFactory(nullptr);
}

TEST(TQLogPriorityTest, ConstantsAndTheSetFlag) {
    struct Case {
        int value;
        const char* name;
        int want;
        const char* wantName;
    };
    const Case cases[] = {
        {TQLogPriority_default::DISABLE_INT, TQLogPriority_default::DISABLE_STR, 90000, "DISABLE"},
        {TQLogPriority_default::FATAL_INT, TQLogPriority_default::FATAL_STR, 50000, "FATAL"},
        {TQLogPriority_default::ERROR_INT, TQLogPriority_default::ERROR_STR, 40000, "ERROR"},
        {TQLogPriority_default::PERF_INT, TQLogPriority_default::PERF_STR, 30000, "PERF"},
        {TQLogPriority_default::INFO_INT, TQLogPriority_default::INFO_STR, 20000, "INFO"},
        {TQLogPriority_default::TRACE_NATIVE_API_INT, TQLogPriority_default::TRACE_NATIVE_API_STR, 18000,
         "TRACE_NATIVE_API"},
        {TQLogPriority_default::TRACE_ENTRY_EXIT_INT, TQLogPriority_default::TRACE_ENTRY_EXIT_STR, 17000,
         "TRACE_ENTRY_EXIT"},
        {TQLogPriority_default::TRACE_INT, TQLogPriority_default::TRACE_STR, 15000, "TRACE"},
        {TQLogPriority_default::DEBUG_INT, TQLogPriority_default::DEBUG_STR, 10000, "DEBUG"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.value, c.want) << c.wantName;
        EXPECT_STREQ(c.name, c.wantName);
    }

    // Before any priority is set, construction stores what it is given.
    TQLogPriority_default first(TQLogPriority_default::INFO_INT, TQLogPriority_default::INFO_STR);
    EXPECT_EQ(first.getPriorityInt(), 20000);
    EXPECT_STREQ(first.toString(), "INFO");

    first.setPriority(TQLogPriority_default::DEBUG_INT, TQLogPriority_default::DEBUG_STR);
    EXPECT_EQ(first.getPriorityInt(), 10000);
    EXPECT_EQ(first.toString(), TQLogPriority_default::DEBUG_STR);

    // Once a priority was set anywhere in the process, construction leaves
    // the values alone.
    TQLogPriority_default later(TQLogPriority_default::FATAL_INT, TQLogPriority_default::FATAL_STR);
    EXPECT_NE(later.getPriorityInt(), 50000);
}

}  // namespace

// The floor callers read in place of asking the log: it follows the current
// priority while the default log is in use and asks again while an
// application's own log or factory is installed.
TEST(TQLogAccessorTest, ThePublishedFloorFollowsLevelAndInstallation) {
    using P = TQLogPriority_default;
    TQLogPriority_default& current = plog::_currentPriority();
    const int kept = current.getPriorityInt();
    const char* keptName = current.toString();

    current.setPriority(P::ERROR_INT, P::ERROR_STR);
    EXPECT_TRUE(plog::quietAt(P::TRACE_INT));
    EXPECT_TRUE(plog::quietAt(P::PERF_INT));
    EXPECT_FALSE(plog::quietAt(P::ERROR_INT));
    current.setPriority(P::TRACE_INT, P::TRACE_STR);
    EXPECT_FALSE(plog::quietAt(P::TRACE_INT));
    EXPECT_TRUE(plog::quietAt(P::DEBUG_INT));
    current.setPriority(P::DISABLE_INT, P::DISABLE_STR);
    EXPECT_TRUE(plog::quietAt(P::FATAL_INT));

    RecordingLog mine;
    TQLogAccessor::setLogManager(&mine);
    EXPECT_FALSE(plog::quietAt(P::DEBUG_INT));
    current.setPriority(P::ERROR_INT, P::ERROR_STR);  // the own log still decides
    EXPECT_FALSE(plog::quietAt(P::DEBUG_INT));
    TQLogAccessor::setLogManager(nullptr);
    EXPECT_TRUE(plog::quietAt(P::TRACE_INT));

    CountingFactory factory;
    TQLogAccessor::setLogManagerFactory(&factory);
    EXPECT_FALSE(plog::quietAt(P::DEBUG_INT));
    TQLogAccessor::setLogManagerFactory(nullptr);
    EXPECT_TRUE(plog::quietAt(P::TRACE_INT));

    current.setPriority(kept, keptName);
}
