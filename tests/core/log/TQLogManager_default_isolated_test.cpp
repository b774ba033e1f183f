// g++ 12 reports a false maybe-uninitialized inside <regex> at -O2.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "TQLogAccessor.h"
#include "TQLogManager_default.h"
#include "TempConfigTree.h"
#include "tqLog.h"
#include "tqLogException.h"
#include "tqLogManagerFactory.h"

// The log keeps its configuration, counts and output for the whole process,
// so every scenario here runs in a forked child of its own.
// The leak checker of the sanitizer build asks this at exit. A child forked
// from a multi-threaded process has lost the other threads, and what only
// their stacks referred to looks leaked there; such a child opts out.
namespace {
// Stays false in the test program and in the ordinary children. A child that sets it changes only
// its own copy of memory, so the processes above it still get their leak check.
bool gSkipLeakCheck = false;
}
// The sanitizer runtime looks this hook up by its plain name, so it needs C linkage and must stay
// outside the unnamed namespace. `used` and the default visibility keep the symbol although
// nothing here calls it. A result other than 0 skips the check.
extern "C" __attribute__((visibility("default"), used)) int __lsan_is_turned_off() { return gSkipLeakCheck ? 1 : 0; }

namespace {

using vlotest::countOf;
using vlotest::fileExists;
using vlotest::readFile;
using vlotest::runInChild;

// An exception whose name and location are fixed while number and text vary, so that a test can
// repeat one number or switch to another. The line breaks inside toString() end up in the log
// entry, and the expected patterns count them.
class SampleException : public tqLogException {
public:
    SampleException(long messageId, std::string text) : tqLogException(messageId), _text(std::move(text)) {}
    TQString toString() const override {
        return TQString(("[LOC]: (sample.cpp:Sample::run):7\n[MSG]: " + _text + " \n").c_str());
    }
    const char* name() const override { return "SampleError"; }

private:
    std::string _text;
};

// Puts a backslash before each regex metacharacter, so that paths and messages match literally:
// "app.log" becomes "app\.log". In the replacement, `$&` stands for the character that matched.
std::string escaped(const std::string& text) {
    static const std::regex metacharacters(R"([.^$|()\[\]{}*+?\\])");
    return std::regex_replace(text, metacharacters, R"(\$&)");
}

// Pads with blanks on the left, not zeros, and uses lower case: 255 gives six blanks and "ff".
// This is the form the log uses for thread and process ids, and the one `[ 0-9a-f]{8}` in
// plainLine() accepts.
std::string hex8(unsigned long value) {
    char text[16];
    snprintf(text, sizeof text, "%8lx", value);
    return text;
}

// Looks up the effective user, not the login name in the environment. An id without an entry in
// the user database, as can happen in a container, gives a null entry and so the fixed text.
std::string userName() {
    passwd* entry = getpwuid(geteuid());
    return entry ? entry->pw_name : "unknown user";
}

// A regex fragment, not a format: it checks the number of digits and the separators, down to
// milliseconds, but not whether the date is a real one. It goes into larger patterns unescaped.
const char* const STAMP = R"(\d\d/\d\d/\d{4} \d\d:\d\d:\d\d\.\d{3})";

// Builds the pattern of one complete single-line entry: stamp in brackets, thread id in eight
// columns, level letter, text, line end. Only `text` is escaped. Because the line end is included,
// several results can be joined to demand that entries follow each other with nothing between
// them.
std::string plainLine(const char* letter, const std::string& text) {
    return std::string(R"(\[)") + STAMP + R"(\] [ 0-9a-f]{8} )" + letter + ": " + escaped(text) + "\n";
}

// Searches anywhere in the text. A caller that cares about position has to put "^" or "$" into the
// pattern itself.
bool contains(const std::string& text, const std::string& pattern) {
    return std::regex_search(text, std::regex(pattern));
}

// Replaces the file at `path`, at once, by one holding `content` whose time
// of change lies ahead, so that it is seen as newer on any file system: a
// watcher that looked between a rewrite and a later change of its time
// would see two changes and apply the file twice.
void replaceAhead(const std::string& path, const std::string& content) {
    namespace fs = std::filesystem;
    // The new file is a sibling of the old one so that the rename stays within one file system,
    // where it swaps the files in a single step. A reader sees either the old content or the new,
    // not a half-written file.
    const std::string next = path + ".next";
    vlotest::writeFile(next, content);
    // The time is set before the rename, so the file already carries its final time when it
    // appears under `path`. Three seconds is more than the step of a file system that keeps whole
    // seconds.
    fs::last_write_time(next, fs::file_time_type::clock::now() + std::chrono::seconds(3));
    fs::rename(next, path);
}

// Linux lists one directory per thread here, the calling thread included, so a process without
// further threads gives 1.
size_t threadCount() {
    size_t count = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
        (void)entry;
        ++count;
    }
    return count;
}

// True when every thread but the calling one sits in a futex wait.
bool otherThreadsWait() {
    // The entries are named by kernel thread id, which is what gettid returns;
    // std::this_thread::get_id() would not match these names.
    const std::string self = std::to_string(syscall(SYS_gettid));
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
        if (entry.path().filename() == self) continue;
        // For a blocked thread this file begins with the number of the system call it is in; a
        // thread on the processor shows "running" instead and fails the comparison below.
        std::string call = readFile((entry.path() / "syscall").string());
        // The blank after the number keeps a longer number with the same first digits from
        // matching. Without other threads the loop rejects nothing and the result is true, so a
        // caller has to start the thread it waits for first.
        if (call.rfind(std::to_string(SYS_futex) + " ", 0) != 0) return false;
    }
    return true;
}

// Tries for about ten seconds (200 waits of 50 ms) and returns as soon as the condition holds.
// `done` is called once more for the result, so it must be repeatable and stay true once it has
// become true.
template <class Done>
bool pollFor(Done done) {
    for (int i = 0; i < 200 && !done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return done();
}

// Each test gets a configuration tree of its own. The usual course is that the parent writes files
// and sets variables, the child inherits both and does the logging, and the parent then reads what
// the child left on disk.
class LogManagerTest : public ::testing::Test {
protected:
    // USERPROFILE feeds the user line of error entries and the expansion of file names. It is
    // cleared so that neither a value of the calling shell nor one set by an earlier test gets in;
    // tests that need it set it before they fork.
    void SetUp() override {
        tree.exportRoot();
        unsetenv("USERPROFILE");
    }
    std::string logFile() const { return tree.base().file("out/app.log"); }
    // A configuration that writes to logFile(), plus `lines`.
    void configure(const std::string& lines) const { tree.writeLogConfig(configuration(lines)); }
    // A change a running watcher must see once.
    void configureAhead(const std::string& lines) const { replaceAhead(tree.logConfigPath(), configuration(lines)); }
    // `lines` comes last on purpose: the last valid line of a key wins, so a test could even
    // replace the file name given here. Each line in it has to bring its own line end.
    std::string configuration(const std::string& lines) const {
        return "# written by the test\nTQLogOutputFileName=" + logFile() + "\n" + lines;
    }
    // An empty directory to run in, so that nothing lands in the build tree.
    void enterScratchDirectory() const {
        // Call this only inside a child, since chdir moves the whole process. The directory itself
        // outlives the child, and some tests use that to prepare files for the next one. A failed
        // ASSERT leaves only this function, not the test body that called it.
        vlotest::makeDirectories(tree.base().file("cwd"));
        ASSERT_EQ(chdir(tree.base().file("cwd").c_str()), 0);
    }

    vlotest::TempConfigTree tree;
};

TEST_F(LogManagerTest, HeaderAndPlainLinesGoToTheConfiguredFile) {
    configure("TQLogPriority=INFO\n");
    setenv("LUCOMMON", "/opt/lucommon", 1);
    setenv("VLOROOT", "/opt/vlo", 1);
    // An unset variable still gets its header line, with nothing after the colon.
    unsetenv("KYTROOT");
    EXPECT_TRUE(runInChild([this] {
        enterScratchDirectory();
        tqLog* log = TQLogAccessor::getInstance();
        log->info("hello");
        log->debug("too detailed");
        log->perf("timed");
        log->trace("too detailed");
    }));

    std::string written = readFile(logFile());
    // Values the test controls are escaped and matched exactly; those that depend on the machine,
    // such as the OS version and PATH, are matched loosely up to the line end. The "^" demands
    // that the header is the very first thing in the file.
    std::string header =
        std::string(R"(^\[ INFO\]\n>>>>> C\+\+ connector logging started \d\d/\d\d/\d{4} at \d\d:\d\d:\d\d GMT\n)") +
        R"(\nCODEBASE        : [^\n]+ )" +
        R"(\nOS version      : Windows verson \d+\.\d+, build \d+ \d+, CSDVersion [^\n]*)" +
        R"(\nLUCOMMON        : /opt/lucommon)" + R"(\nVLOROOT         : /opt/vlo)" + R"(\nKYTROOT         : )" +
        R"(\nORVANELUROOT       : )" + escaped(tree.root()) + R"(\nPATH            : [^\n]*)" +
        R"(\nLog Config      : )" + escaped(tree.logConfigPath()) + "\n" + "\n" + "\n\n" + "\n\n" + "\n";
    // The "$" right after the two entries proves that the debug and trace calls wrote nothing,
    // while perf passes at INFO.
    EXPECT_TRUE(contains(written, header + plainLine("I", "hello") + plainLine("P", "timed") + "$")) << written;
}

TEST_F(LogManagerTest, ErrorEntriesSpanSeveralLines) {
    configure("");
    // Shows up in parentheses after the user name in both entries.
    setenv("USERPROFILE", "/profiles/sample", 1);
    EXPECT_TRUE(runInChild([this] {
        enterScratchDirectory();
        TQLogAccessor::getInstance()->error("plain trouble");
        tqLog* audit = TQLogAccessor::getInstance("audit");
        EXPECT_EQ(TQLogAccessor::getInstance("audit"), audit);
        EXPECT_STREQ(static_cast<TQLogManager_default*>(audit)->getName(), "audit");
        audit->error(SampleException(341, "boom"));

        // Read inside the child, because the expected pattern holds the child's own thread id,
        // process id and working directory.
        std::string written = readFile(logFile());
        std::string common = std::string(" @ [^\n]+ \\([^\n]+\\); ");
        // The lines both kinds of error entry share. The working directory is the scratch
        // directory, which is why the child enters it before it logs.
        std::string who = "\n\\[USR\\]: " + escaped(userName()) + " \\(/profiles/sample\\) @ " +
                          escaped(tree.base().file("cwd")) + "\n\\[THD\\]: " + hex8(syscall(SYS_gettid)) +
                          "\n\\[PRS\\]: " + hex8(getpid()) + "\n";
        // A plain text has no exception name and the default manager has no name, so "; " and " #
        // " meet with nothing between them. The next check has "SampleError" and "audit" in these
        // two places.
        EXPECT_TRUE(contains(written, std::string("\n\n\\[EXC\\]: ") + STAMP + common + " # " + who +
                                          "\\[MSG\\]: plain trouble\n"))
            << written;
        // Of the two line ends after "boom ", one comes from toString() and one from the log. The
        // "$" makes this the last entry in the file.
        EXPECT_TRUE(contains(written, std::string("\n\n\\[EXC\\]: ") + STAMP + common + "SampleError # audit" +
                                          who + "\\[LOC\\]: \\(sample\\.cpp:Sample::run\\):7\n\\[MSG\\]: boom \n\n$"))
            << written;
    }));
}

// The default factory's manager of a name is the same on every thread and
// for as long as it is installed; one installed in its place is asked
// itself, and the default's managers come back with it.
TEST_F(LogManagerTest, ANameKeepsItsManagerWhileTheDefaultFactoryIsInstalled) {
    configure("");
    EXPECT_TRUE(runInChild([this] {
        enterScratchDirectory();
        tqLog* audit = TQLogAccessor::getInstance("audit");
        tqLog* other = TQLogAccessor::getInstance("other");
        EXPECT_NE(audit, other);
        EXPECT_EQ(TQLogAccessor::getInstance("audit"), audit);
        tqLog* onAnotherThread = nullptr;
        // The join comes before the result is read, so the plain pointer needs no lock.
        std::thread([&] { onAnotherThread = TQLogAccessor::getInstance("audit"); }).join();
        EXPECT_EQ(onAnotherThread, audit);

        // Answers every request with `given`, whatever the name. As that is the manager of
        // "other", a request for "audit" shows at once which factory was asked.
        struct OwnFactory : tqLogManagerFactory {
            tqLog* makeLogManager(const char*) override { return given; }
            tqLog* makeLogManager() override { return given; }
            tqLog* given = nullptr;
        } own;
        own.given = other;
        TQLogAccessor::setLogManagerFactory(&own);
        EXPECT_EQ(TQLogAccessor::getInstance("audit"), other) << "the installed factory is asked";
        // A null pointer brings the default factory back. It has to happen before `own` goes out
        // of scope, as later requests would otherwise reach a destroyed object.
        TQLogAccessor::setLogManagerFactory(nullptr);
        EXPECT_EQ(TQLogAccessor::getInstance("audit"), audit);
        EXPECT_STREQ(static_cast<TQLogManager_default*>(TQLogAccessor::getInstance("other"))->getName(), "other");

        // More names than a thread keeps, asked in turn, and one place that
        // holds another name later: each request gets the manager of the
        // name it gives.
        std::vector<std::string> names;
        for (int i = 0; i < 150; ++i) names.push_back("name" + std::to_string(i));
        // The step grows with each round: all 150 names, then every second, then every third,
        // which makes 150 + 75 + 50 = 275 requests in changing order.
        for (int round = 0; round < 3; ++round)
            for (size_t i = 0; i < names.size(); i += round + 1)
                ASSERT_STREQ(static_cast<TQLogManager_default*>(TQLogAccessor::getInstance(names[i].c_str()))->getName(),
                             names[i].c_str());
        // The address stays the same while the text changes, so a lookup that compared pointers
        // instead of characters would return the manager of "first" again. "second" with its
        // closing zero takes 7 of the 8 bytes.
        char place[8] = "first";
        tqLog* first = TQLogAccessor::getInstance(place);
        std::strcpy(place, "second");
        tqLog* second = TQLogAccessor::getInstance(place);
        EXPECT_NE(first, second);
        EXPECT_STREQ(static_cast<TQLogManager_default*>(second)->getName(), "second");
        EXPECT_EQ(TQLogAccessor::getInstance("first"), first);
    }));
}

TEST_F(LogManagerTest, PriorityFiltersEveryLevel) {
    struct Case {
        const char* priority;
        bool logging, fatal, error, perf, info, nativeApi, entryExit, trace, debug;
    };
    // Each row lists what its priority lets through. ERROR stops after fatal and error;
    // TRACE_ENTRY_EXIT adds perf, info, native API and entry/exit but neither trace nor debug;
    // DISABLE also turns isEnabled_logging() off.
    const Case cases[] = {
        {"ERROR", true, true, true, false, false, false, false, false, false},
        {"TRACE_ENTRY_EXIT", true, true, true, true, true, true, true, false, false},
        {"DEBUG", true, true, true, true, true, true, true, true, true},
        {"DISABLE", false, false, false, false, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        configure(std::string("TQLogPriority=") + c.priority + "\n");
        // A new child per row: the priority is read once for a process, so a second row in the
        // same process would still see the first one's.
        EXPECT_TRUE(runInChild([&c] {
            tqLog* log = TQLogAccessor::getInstance();
            EXPECT_EQ(log->isEnabled_logging(), c.logging);
            EXPECT_EQ(log->isEnabled_fatal(), c.fatal);
            EXPECT_EQ(log->isEnabled_error(), c.error);
            EXPECT_EQ(log->isEnabled_perf(), c.perf);
            EXPECT_EQ(log->isEnabled_info(), c.info);
            EXPECT_EQ(log->isEnabled_trace_native_api(), c.nativeApi);
            EXPECT_EQ(log->isEnabled_trace_entry_exit(), c.entryExit);
            EXPECT_EQ(log->isEnabled_trace(), c.trace);
            EXPECT_EQ(log->isEnabled_debug(), c.debug);
        })) << c.priority;
    }
}

TEST_F(LogManagerTest, ForcedLogIgnoresThePriorityButNotDisable) {
    configure("TQLogPriority=ERROR\n");
    EXPECT_TRUE(runInChild([] {
        tqLog* log = TQLogAccessor::getInstance();
        log->info("filtered");
        // The number picks the level and with it the letter: 20000 is written as "I" and 17000 as
        // "X", although ERROR would filter both. A number that belongs to no level, such as 12345,
        // writes nothing.
        log->forcedLog(20000, "forced info");
        log->forcedLog(17000, "forced entry");
        log->forcedLog(12345, "no such level");
        log->fatal("fatal passes");
    }));
    std::string written = readFile(logFile());
    // The three entries joined up to "$" also fix their order and leave no room for a fourth.
    EXPECT_TRUE(contains(written, plainLine("I", "forced info") + plainLine("X", "forced entry") +
                                      plainLine("F", "fatal passes") + "$"))
        << written;
    EXPECT_EQ(countOf(written, "filtered"), 0u);
    EXPECT_EQ(countOf(written, "no such level"), 0u);
}

TEST_F(LogManagerTest, DisableWritesNothingAndOpensNoFile) {
    configure("TQLogPriority=DISABLE\n");
    EXPECT_TRUE(runInChild([this] {
        enterScratchDirectory();
        tqLog* log = TQLogAccessor::getInstance();
        log->fatal("f");
        log->error("e");
        log->error(SampleException(341, "x"));
        // Unlike under ERROR, a forced entry is held back here too.
        log->forcedLog(50000, "forced");
        // Checks the fallback name in the scratch directory; the parent checks the configured file
        // below. Both must be missing, so not even a header was written.
        EXPECT_FALSE(fileExists("tqlog.log"));
    }));
    EXPECT_FALSE(fileExists(logFile()));
}

TEST_F(LogManagerTest, SixthExceptionOfOneNumberIsLeftOut) {
    struct Case {
        const char* lines;
        long messageId;
        size_t want;  // of 7 calls
    };
    // With the default setting, number 341 is written five times, and the sixth and seventh calls
    // leave nothing. The rows with 0, 9999 and 10000 sit on both edges of the counted range.
    const Case cases[] = {
        {"", 341, 5},
        {"MAX_EXCEPTION_COUNT=OFF\n", 341, 7},
        {"MAX_EXCEPTION_COUNT=off\n", 341, 5},  // only "OFF" switches it off
        {"", 0, 7},                             // outside 1..9999: never counted
        {"", 10000, 7},
        {"", 9999, 5},
    };
    for (const Case& c : cases) {
        configure(c.lines);
        EXPECT_TRUE(runInChild([&c] {
            tqLog* log = TQLogAccessor::getInstance();
            for (int i = 0; i < 7; ++i) log->error(SampleException(c.messageId, "repeated"));
            // Counts are per number: another number is still logged.
            log->error(SampleException(c.messageId + 1, "other number"));
        })) << c.lines << c.messageId;
        std::string written = readFile(logFile());
        EXPECT_EQ(countOf(written, "[MSG]: repeated"), c.want) << c.lines << c.messageId;
        EXPECT_EQ(countOf(written, "[MSG]: other number"), 1u) << c.lines << c.messageId;
        // Each case starts without a log file, so that entries of the case before cannot add to
        // its counts.
        vlotest::removeTree(logFile());
    }
}

TEST_F(LogManagerTest, RotatesIntoNumberedSavedCopies) {
    // A size of 1 means 1048576 bytes, and two saved copies are kept beside the current file.
    configure("TQLogPriority=INFO\nTQLogOutputFileSize=1\nTQLogOutputFileSave=2\n");
    const std::string file = logFile();
    EXPECT_TRUE(runInChild([&file] {
        tqLog* log = TQLogAccessor::getInstance();
        // With stamp, id and phase name a line comes to roughly 1050 bytes, so a file fills after
        // about 1000 lines. The 3000 tries in a phase leave ample room and still end the loop if
        // the log does not rotate.
        const std::string filler(1000, 'x');
        // Writes lines of one phase until the log has rotated once more.
        auto phase = [&](const char* name, const std::string& sentinel) {
            // The first 200 characters stand for the whole copy: when they change, another file
            // has moved into this place.
            std::string before = readFile(sentinel).substr(0, 200);
            for (int i = 0; i < 3000; ++i) {
                log->info((std::string(name) + "-" + std::to_string(i) + " " + filler).c_str());
                if (fileExists(sentinel) && readFile(sentinel).substr(0, 200) != before) return;
            }
            ADD_FAILURE() << name << " never rotated";
        };
        // The first rotation creates .sav1. The second moves that copy on to .sav2, which then
        // appears. The third replaces an existing .sav2, so that phase can only be noticed by
        // changed content. In the end .sav1 holds "third", .sav2 holds "second", and "first" is
        // gone.
        phase("first", file + ".sav1");
        phase("second", file + ".sav2");
        phase("third", file + ".sav2");
        log->info("fourth-0");
    }));
    std::string current = readFile(file), newest = readFile(file + ".sav1"), oldest = readFile(file + ".sav2");
    EXPECT_LT(current.size(), 1048576u);
    // A saved copy is larger than the limit because the line that passes it is still written to
    // the old file, and the rotation follows.
    EXPECT_GT(newest.size(), 1048576u);
    EXPECT_NE(current.find("fourth-0"), std::string::npos);
    // Each copy holds the lines of one phase only. If the line that passes the limit went into the
    // new file instead, a "second-" line would turn up here.
    EXPECT_EQ(newest.find("second-"), std::string::npos);
    EXPECT_NE(newest.find("third-0 "), std::string::npos);
    EXPECT_NE(oldest.find("second-0 "), std::string::npos);
    EXPECT_EQ(oldest.find("third-"), std::string::npos);
    EXPECT_EQ(oldest.find("first-"), std::string::npos);  // shifted out: only two copies are kept
    EXPECT_FALSE(fileExists(file + ".sav3"));
}

TEST_F(LogManagerTest, KeySyntax) {
    struct Case {
        const char* lines;
        bool infoEnabled;
    };
    // Without a valid line the priority is ERROR, at which info is off, so false mostly means that
    // the line was not accepted. Blanks and tabs around key and value and a carriage return at the
    // end do not count.
    const Case cases[] = {
        {"TQLogPriority=INFO\n", true},
        {"   TQLogPriority=INFO\n", true},
        {"\tTQLogPriority  =  INFO \t\n", true},
        {"TQLogPriority=INFO\r\n", true},
        {"TQLogPriority = trace\n", false},  // names are exact
        {"XTQLogPriority=INFO\n", false},
        {"TQLogPriorityX=INFO\n", false},
        {"tqlogpriority=INFO\n", false},
        {"#TQLogPriority=INFO\n", false},
        {"TQLogPriority INFO\n", false},
        {"TQLogPriority=\n", false},
        {"TQLogPriority=INFO=x\n", false},   // the value is all after the first "="
        {"TQLogPriority=DEBUG\nTQLogPriority=ERROR\n", false},  // the last line wins
        {"TQLogPriority=INFO\nTQLogPriority=bogus\n", true},     // an invalid value changes nothing
    };
    for (const Case& c : cases) {
        configure(c.lines);
        EXPECT_TRUE(runInChild([&c] {
            EXPECT_EQ(TQLogAccessor::getInstance()->isEnabled_info(), c.infoEnabled);
        })) << c.lines;
    }
}

TEST_F(LogManagerTest, LongLineEndsTheReading) {
    // The middle line is 1101 characters long. Reading stops there although it is only a comment,
    // so the INFO before it counts and the DEBUG after it is not reached.
    configure("TQLogPriority=INFO\n#" + std::string(1100, 'x') + "\nTQLogPriority=DEBUG\n");
    EXPECT_TRUE(runInChild([] {
        tqLog* log = TQLogAccessor::getInstance();
        EXPECT_TRUE(log->isEnabled_info());
        EXPECT_FALSE(log->isEnabled_debug());
    }));
}

TEST_F(LogManagerTest, StandardOutputAndThreshold) {
    configure("TQLogOutputSetting=3\nPERF_LOG_THRESHOLD=250\n");
    EXPECT_TRUE(runInChild([] {
        // Capturing starts before the first getInstance(), so that the header is caught along with
        // the entry.
        testing::internal::CaptureStdout();
        TQLogAccessor::getInstance()->error("to standard output");
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find(">>>>> C++ connector logging started "), std::string::npos);
        EXPECT_NE(out.find("[MSG]: to standard output\n"), std::string::npos);
        // Option 1 is the performance threshold. Key and value are plain numbers carried in
        // pointers; neither is an address, so they must not be dereferenced.
        EXPECT_EQ(TQLogAccessor::getOptionValue(reinterpret_cast<void*>(1)), reinterpret_cast<void*>(250));
    }));
    EXPECT_FALSE(fileExists(logFile()));
}

TEST_F(LogManagerTest, WithoutRootTheCurrentDirectoryIsUsed) {
    unsetenv("ORVANELUROOT");
    // No configuration at all: tqlog.log at ERROR, with the warning.
    EXPECT_TRUE(runInChild([this] {
        // Also creates the directory into which the parent later writes a configuration for the
        // second child.
        enterScratchDirectory();
        tqLog* log = TQLogAccessor::getInstance();
        log->info("filtered");
        log->error("kept");
        std::string written = readFile("tqlog.log");
        EXPECT_EQ(countOf(written, "Log Config"), 0u);
        // The warning follows PATH directly, without a "Log Config" line between them, and the
        // parentheses for the path are empty, as no file was found.
        EXPECT_TRUE(contains(written,
                             R"(\nPATH            : [^\n]*\n\n\n\[ WARN\] vlologconfig\.properties \(the log )"
                             R"(configuration file\) can not be found or an error was encountered while it was )"
                             R"(being read\. \(\)\n\n\n\n\n\n\n\[EXC\])"))
            << written;
        EXPECT_EQ(countOf(written, "filtered"), 0u);
        EXPECT_EQ(countOf(written, "[MSG]: kept"), 1u);
    }));
    // A configuration in the current directory is read.
    vlotest::writeFile(tree.base().file("cwd/vlologconfig.properties"), "TQLogPriority=INFO\n");
    EXPECT_TRUE(runInChild([this] {
        enterScratchDirectory();
        EXPECT_TRUE(TQLogAccessor::getInstance()->isEnabled_info());
    }));
}

TEST_F(LogManagerTest, RootWithoutWorkingDirectoryKeyUsesTheCurrentDirectory) {
    tree.writeRootConfig("SomethingElse=1\n");
    EXPECT_TRUE(runInChild([this] {
        enterScratchDirectory();
        // Has to come after the change of directory, since the name is relative, and before the
        // first getInstance(), which reads the configuration.
        vlotest::writeFile("vlologconfig.properties", "TQLogPriority=PERF\n");
        tqLog* log = TQLogAccessor::getInstance();
        EXPECT_TRUE(log->isEnabled_perf());
        // The path shown is the root's file, the last one looked at.
        EXPECT_NE(readFile("tqlog.log").find("Log Config      : " + tree.rootConfigPath() + "\n"),
                  std::string::npos);
    }));
}

TEST_F(LogManagerTest, FileNameExpandsUserHomeAndUserName) {
    const std::string home = tree.base().file("home");
    vlotest::makeDirectories(home);
    setenv("USERPROFILE", home.c_str(), 1);
    // Only the home directory exists; the log has to create logs/deep itself. With the home
    // /t/home and a user "ann" the file would be /t/home/logs/deep/ann.log.
    tree.writeLogConfig("TQLogOutputFileName=${user.home}/logs/deep/${user.name}.log\n");
    EXPECT_TRUE(runInChild([] { TQLogAccessor::getInstance()->error("where am I"); }));
    std::string written = readFile(home + "/logs/deep/" + userName() + ".log");
    EXPECT_NE(written.find("[MSG]: where am I"), std::string::npos);
}

TEST_F(LogManagerTest, UnopenableLogFileFallsBack) {
    // An ordinary file stands where the path needs a directory, so opening fails even for root,
    // whom missing permissions would not stop.
    vlotest::writeFile(tree.base().file("blocker"), "a file, not a directory");
    tree.writeLogConfig("TQLogOutputFileName=" + tree.base().file("blocker/app.log") + "\n");
    const char* warning = "[ WARN] The log output setting in the log configuration file is invalid.\n";

    // No tqlog.log in the current directory: standard error.
    EXPECT_TRUE(runInChild([&] {
        enterScratchDirectory();
        testing::internal::CaptureStderr();
        TQLogAccessor::getInstance()->error("to standard error");
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find(warning), std::string::npos) << err;
        EXPECT_NE(err.find("[MSG]: to standard error\n"), std::string::npos) << err;
        // The fallback file is used only if it is already there; it is not created.
        EXPECT_FALSE(fileExists("tqlog.log"));
    }));
    // An existing tqlog.log there takes the log instead.
    vlotest::writeFile(tree.base().file("cwd/tqlog.log"), "earlier\n");
    EXPECT_TRUE(runInChild([&] {
        enterScratchDirectory();
        TQLogAccessor::getInstance()->error("to the fallback");
    }));
    std::string written = readFile(tree.base().file("cwd/tqlog.log"));
    // Searching backwards from position 0 tests for a prefix: the old content is still at the
    // start, so the log was appended to, not truncated.
    EXPECT_EQ(written.rfind("earlier\n", 0), 0u);
    EXPECT_NE(written.find(warning), std::string::npos);
    EXPECT_NE(written.find("[MSG]: to the fallback"), std::string::npos);
}

TEST_F(LogManagerTest, ConcurrentWritersKeepEntriesWhole) {
    configure("TQLogPriority=INFO\n");
    EXPECT_TRUE(runInChild([] {
        // Fetched once before the threads start; all eight share this one manager.
        tqLog* log = TQLogAccessor::getInstance();
        std::vector<std::thread> threads;
        for (int t = 0; t < 8; ++t)
            threads.emplace_back([log, t] {
                // Of 200 lines per thread, every tenth is an error: 20 errors and 180 plain lines.
                // Plain error texts do not fall under the limit of five per message number, so all
                // 160 are expected.
                for (int i = 0; i < 200; ++i) {
                    std::string text = "thread " + std::to_string(t) + " line " + std::to_string(i);
                    if (i % 10 == 0)
                        log->error(text.c_str());
                    else
                        log->info(text.c_str());
                }
            });
        for (std::thread& thread : threads) thread.join();
    }));
    std::string written = readFile(logFile());
    // Matches only a complete entry, from the bracket to the line end. If two threads mixed their
    // output, the damaged lines would not match and the count would fall short of 1440.
    std::regex line(std::string(R"(\[)") + STAMP + R"(\] [ 0-9a-f]{8} I: thread \d line \d+\n)");
    EXPECT_EQ(std::distance(std::sregex_iterator(written.begin(), written.end(), line), std::sregex_iterator()),
              8 * 180);
    EXPECT_EQ(countOf(written, "\n[MSG]: thread "), 8u * 20u);
}

TEST_F(LogManagerTest, WatcherAppliesAChangedConfiguration) {
    configure("TQLogConfigWatcherDelay=100\n");
    EXPECT_TRUE(runInChild([this] {
        tqLog* log = TQLogAccessor::getInstance();
        log->info("before the change");
        // The delay is given again because the new file replaces the old one entirely; without it
        // the watcher would not go on.
        configureAhead("TQLogConfigWatcherDelay=100\nTQLogPriority=INFO\n");
        ASSERT_TRUE(pollFor([log] { return log->isEnabled_info(); }));
        log->info("after the change");
        std::string written = readFile(logFile());
        // Applying a change writes the header again, so the second header shows that the file was
        // applied exactly once more.
        EXPECT_EQ(countOf(written, ">>>>> C++ connector logging started"), 2u);
        EXPECT_EQ(countOf(written, "before the change"), 0u);
        EXPECT_EQ(countOf(written, "after the change"), 1u);
        // The process ends with the watcher still running: it must be
        // stopped and joined before the state it uses is destroyed.
    }));
}

TEST_F(LogManagerTest, LongWatcherDelayDoesNotHoldUpProcessEnd) {
    // Ten minutes: a watcher that slept its whole delay would keep this
    // child alive well past the suite's time-out.
    configure("TQLogConfigWatcherDelay=600000\n");
    // runInChild() returns only when the child has ended, so a watcher that cannot be woken from
    // its wait would hold up the test here.
    EXPECT_TRUE(runInChild([] { TQLogAccessor::getInstance()->error("started"); }));
    EXPECT_NE(readFile(logFile()).find("[MSG]: started"), std::string::npos);
}

TEST_F(LogManagerTest, WatcherStopsWhenTheDelayDropsToZero) {
    configure("TQLogConfigWatcherDelay=100\n");
    EXPECT_TRUE(runInChild([this] {
        TQLogAccessor::getInstance();
        // The child's own thread and the watcher. A forked child starts with a single thread,
        // whatever the parent had.
        ASSERT_EQ(threadCount(), 2u);
        configureAhead("TQLogConfigWatcherDelay=0\n");
        // The change is applied once more, then the watcher ends.
        EXPECT_TRUE(pollFor([this] {
            return countOf(readFile(logFile()), ">>>>> C++ connector logging started") == 2;
        }));
        // The header appears before the watcher has left, so the end of the thread has to be
        // waited for separately.
        EXPECT_TRUE(pollFor([] { return threadCount() == 1; }));
    }));
}

TEST_F(LogManagerTest, ForkedChildOfAWatchingProcessEndsCleanly) {
    // The child of a fork has no watcher thread; ending it must not wait
    // for the parent's.
    configure("TQLogConfigWatcherDelay=100\n");
    EXPECT_TRUE(runInChild([] {
        TQLogAccessor::getInstance()->error("parent");
        // The sanitizers' allocator is not fork-safe: a fork while the new
        // thread is still setting itself up can leave the child a locked
        // heap. Fork once the watcher waits.
        EXPECT_TRUE(pollFor(otherThreadsWait));
        EXPECT_TRUE(runInChild([] {
            // Set in the grandchild alone; its parent still has all its threads and keeps its leak
            // check.
            gSkipLeakCheck = true;
            TQLogAccessor::getInstance()->error("grandchild");
        }));
    }));
    EXPECT_EQ(countOf(readFile(logFile()), "[MSG]: grandchild"), 1u);
}

}  // namespace
