// The configuration file is found through ORVANELUROOT, so these tests set
// the environment and run in an executable of their own.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "PTraceLogMgmtAPI.h"
#include "TQAny.h"
#include "TQException.h"
#include "TQNVPair.h"
#include "TQTraceLogMgmtAPI.h"
#include "TempConfigTree.h"
#include "VectorCollection.h"
#include "os/OsFileReplace.h"
#include "tqIterator.h"

using vlotest::TempConfigTree;

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

class LogConfig : public ::testing::Test {
protected:
    void SetUp() override { tree.exportRoot(); }
    void TearDown() override { unsetenv("ORVANELUROOT"); }

    void write(const std::string& content) { tree.writeLogConfig(content); }
    std::string content() const { return vlotest::readFile(tree.logConfigPath()); }
    std::string backup() const { return vlotest::readFile(tree.logConfigPath() + ".bak"); }
    bool hasBackup() const { return vlotest::fileExists(tree.logConfigPath() + ".bak"); }
    // Names in the configuration directory other than the file and its backup:
    // a rewrite must leave no temporary file behind.
    std::vector<std::string> strayFiles() const {
        std::vector<std::string> stray;
        for (const auto& entry : std::filesystem::directory_iterator(tree.connectorsDirectory())) {
            std::string name = entry.path().filename().string();
            if (name != "vlologconfig.properties" && name != "vlologconfig.properties.bak") stray.push_back(name);
        }
        return stray;
    }

    TempConfigTree tree;
};

Pairs pairsOf(const tqCollection& collection) {
    Pairs pairs;
    tqIterator* it = collection.createIterator();
    while (it->more()) {
        TQNVPair pair = static_cast<TQNVPair>(*it->next());
        pairs.emplace_back(static_cast<const char*>(pair.getName()),
                           static_cast<const char*>(static_cast<TQString>(pair.getValue())));
    }
    delete it;
    return pairs;
}

// Runs `body`, which must raise TQException `id`; answers its first text.
template <class Body>
std::string raised(unsigned long id, Body body) {
    try {
        body();
    } catch (const TQException& e) {
        EXPECT_EQ(e.errorId(), id) << e.text(0);
        EXPECT_STREQ(e.name(), "TQException");
        return e.text(0);
    }
    ADD_FAILURE() << "no exception, expected message " << id;
    return "";
}

}  // namespace

TEST_F(LogConfig, ReadsAndRewritesOneLineKeepingTheBackup) {
    const std::string original = "# comment\nTQLogPriority = ERROR\nTQLogOutputFileSave=2\n";
    write(original);
    chmod(tree.logConfigPath().c_str(), 0640);
    TQTraceLogMgmtAPI api;
    EXPECT_EQ(api.isComponentAvailable(), 1);
    EXPECT_STREQ(api.getLogProperty("TQLogPriority"), "ERROR");
    EXPECT_STREQ(api.getLogProperty("  TQLogOutputFileSave "), "2");
    EXPECT_EQ(pairsOf(api.getAllLogProperties()), (Pairs{{"TQLogPriority", "ERROR"}, {"TQLogOutputFileSave", "2"}}));

    api.setLogProperty("TQLogPriority", " TRACE_FULL ");
    EXPECT_EQ(content(), "# comment\nTQLogPriority = TRACE\nTQLogOutputFileSave=2\n");
    EXPECT_EQ(backup(), original);
    EXPECT_TRUE(strayFiles().empty());
    struct stat status {};
    ASSERT_EQ(stat(tree.logConfigPath().c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0640u);
    EXPECT_STREQ(api.getLogProperty("TQLogPriority"), "TRACE_FULL");

    // The next rewrite keeps the version before it.
    api.setLogProperty("TQLogOutputFileSave", "3");
    EXPECT_EQ(backup(), "# comment\nTQLogPriority = TRACE\nTQLogOutputFileSave=2\n");
    EXPECT_EQ(content(), "# comment\nTQLogPriority = TRACE\nTQLogOutputFileSave = 3\n");
}

TEST_F(LogConfig, PriorityNamesAreTranslatedBothWays) {
    write("TQLogPriority = INFO\nTQAPIJavaLogLevel=PERF\nTQLogOutputFileName = INFO\n");
    PTraceLogMgmtAPI api;
    EXPECT_STREQ(api.getLogProperty("TQLogPriority"), "WARNING");
    EXPECT_STREQ(api.getLogProperty("TQAPIJavaLogLevel"), "PERFORMANCE");
    EXPECT_STREQ(api.getLogProperty("TQLogOutputFileName"), "INFO");   // not a priority key
    EXPECT_EQ(pairsOf(api.getAllLogProperties()),
              (Pairs{{"TQLogPriority", "WARNING"}, {"TQAPIJavaLogLevel", "PERFORMANCE"}, {"TQLogOutputFileName", "INFO"}}));
    api.setLogProperty("TQAPIJavaLogLevel", "WARNING");
    EXPECT_EQ(content(), "TQLogPriority = INFO\nTQAPIJavaLogLevel = INFO\nTQLogOutputFileName = INFO\n");
}

TEST_F(LogConfig, ValuesAreCheckedBeforeAnythingIsWritten) {
    struct Case {
        const char* key;
        const char* value;
        bool accepted;
    };
    const Case cases[] = {
        {"TQLogPriority", "DEBUG", false},
        {"TQLogPriority", "warning", false},
        {"TQLogPriority", "PERFORMANCE", true},
        {"TQLogOutputFileSave", "x", false},
        {"TQLogOutputFileSave", "12", true},
        {"log4j.appender.ldapAppender.MaxBackupIndex", "-1", false},
        {"TQLogOutputFileSize", "10MB", false},
        {"TQLogOutputFileSize", "10", true},
        {"log4j.appender.apiAppender.MaxFileSize", "10MB", true},
        {"log4j.appender.apiAppender.MaxFileSize", "10 mb", true},
        {"log4j.appender.apiAppender.MaxFileSize", "MB", true},
        {"log4j.appender.apiAppender.MaxFileSize", "10", true},
        {"log4j.appender.beansAppender.MaxFileSize", "7gb", true},
        {"log4j.appender.apiAppender.MaxFileSize", "10MBX", false},
        {"log4j.appender.apiAppender.MaxFileSize", "1.5GB", false},
        {"log4j.appender.adminAppender.MaxFileSize", "MB10", false},
        {"AnyOtherKey", "anything at all", true},
    };
    for (const Case& c : cases) {
        const std::string original = "TQLogPriority = ERROR\n";
        write(original);
        vlotest::removeTree(tree.logConfigPath() + ".bak");
        PTraceLogMgmtAPI api;
        if (c.accepted) {
            EXPECT_NO_THROW(api.setLogProperty(c.key, c.value)) << c.key << " " << c.value;
            EXPECT_TRUE(hasBackup()) << c.key;
        } else {
            std::string text = raised(702, [&] { api.setLogProperty(c.key, c.value); });
            EXPECT_EQ(text, std::string("PAV0702A: Invalid value[") + c.value + "] for the key [" + c.key + "]. ");
            EXPECT_EQ(content(), original) << c.key;
            EXPECT_FALSE(hasBackup()) << c.key;
        }
        EXPECT_TRUE(strayFiles().empty()) << c.key;
    }
}

TEST_F(LogConfig, MissingKeysAndEmptyInput) {
    write("# TQLogPriority = ERROR\nTQLogPriority = ERROR\nTQAdminLogLevel =\nx\n");
    PTraceLogMgmtAPI api;
    std::string text = raised(703, [&] { api.getLogProperty("Absent"); });
    EXPECT_EQ(text, "PAV0703A: Key [Absent] passed does not exist in the properties file[" + tree.logConfigPath() + "]. ");
    // A key is the whole name before "=", not a part of it.
    raised(703, [&] { api.getLogProperty("Priority"); });
    EXPECT_EQ(api.isLogPropertySupported("Absent"), 0);
    EXPECT_EQ(api.isLogPropertySupported("Priority"), 0);
    EXPECT_EQ(api.isLogPropertySupported("TQBeansLogLevel"), 1);   // known, though not in the file
    EXPECT_EQ(api.isLogPropertySupported("TQAdminLogLevel"), 1);
    api.setLogProperty("MyKey", "v");
    EXPECT_EQ(api.isLogPropertySupported("MyKey"), 1);
    EXPECT_EQ(content(), "# TQLogPriority = ERROR\nTQLogPriority = ERROR\nTQAdminLogLevel =\nx\nMyKey = v\n");

    raised(700, [&] { api.setLogProperty("  ", "v"); });
    raised(700, [&] { api.getLogProperty(""); });
    EXPECT_EQ(raised(701, [&] { api.setLogProperty("TQLogPriority", "  "); }),
              "PAV0701A: The value passed for the key [TQLogPriority] has a null value. ");
    raised(486, [&] { api.initialize(""); });
}

TEST_F(LogConfig, SetAllWritesEveryPairInOneRewrite) {
    write("");
    PTraceLogMgmtAPI api;
    VectorCollection pairs;
    pairs.addElement(TQAny(TQNVPair("TQLogPriority", TQAny(TQString("TRACE_ENTRY_EXIT")))));
    pairs.addElement(TQAny(TQNVPair("TQLogOutputFileSave", TQAny(TQString("4")))));
    api.setAllLogProperties(pairs);
    EXPECT_EQ(content(), "TQLogPriority = TRACE_ENTRY_EXIT\nTQLogOutputFileSave = 4\n");
    EXPECT_EQ(pairs.liveIterators, 0);

    write("TQLogOutputFileSave=1\n# keep\nTQLogPriority=ERROR\n");
    VectorCollection more;
    more.addElement(TQAny(TQNVPair(" TQLogPriority ", TQAny(TQString(" TRACE_FULL ")))));
    more.addElement(TQAny(TQNVPair("Extra", TQAny(TQString("e")))));
    more.addElement(TQAny(TQNVPair("TQLogOutputFileSave", TQAny(TQString("9")))));
    api.setAllLogProperties(more);
    EXPECT_EQ(content(), "TQLogOutputFileSave = 9\n# keep\nTQLogPriority = TRACE\nExtra = e\n");

    // One bad pair stops the whole rewrite, wherever it stands.
    const std::string before = content();
    VectorCollection bad;
    bad.addElement(TQAny(TQNVPair("TQLogOutputFileSave", TQAny(TQString("5")))));
    bad.addElement(TQAny(TQNVPair("TQLogPriority", TQAny(TQString("LOUD")))));
    raised(702, [&] { api.setAllLogProperties(bad); });
    EXPECT_EQ(bad.liveIterators, 0);
    EXPECT_EQ(content(), before);
    EXPECT_TRUE(strayFiles().empty());
}

TEST_F(LogConfig, LongLinesAreKeptWhole) {
    const std::string longComment = "# " + std::string(2000, 'c') + "\n";
    const std::string longName = "TQLogOutputFileName = /var/log/" + std::string(600, 'd') + "/tq.log\n";
    write(longComment + longName + "TQLogPriority = ERROR\n");
    PTraceLogMgmtAPI api;
    EXPECT_EQ(std::string(api.getLogProperty("TQLogOutputFileName")), "/var/log/" + std::string(600, 'd') + "/tq.log");
    api.setLogProperty("TQLogPriority", "INFO");
    EXPECT_EQ(content(), longComment + longName + "TQLogPriority = INFO\n");
}

TEST_F(LogConfig, MissingFileRaises705) {
    PTraceLogMgmtAPI api;   // the directory is known even when the file is not there
    const std::string want = "PAV0705A: Configuration file [" + tree.logConfigPath() + "] does not exist. ";
    EXPECT_EQ(raised(705, [&] { api.getLogProperty("TQLogPriority"); }), want);
    raised(705, [&] { api.setLogProperty("TQLogPriority", "ERROR"); });
    raised(705, [&] { api.getAllLogProperties(); });
    EXPECT_FALSE(vlotest::fileExists(tree.logConfigPath()));
    EXPECT_TRUE(strayFiles().empty());
}

TEST_F(LogConfig, ASecondWriterIsRefused) {
    const std::string original = "TQLogPriority = ERROR\n";
    write(original);
    PTraceLogMgmtAPI api;
    FILE* held = os::openUnshared(tree.logConfigPath().c_str(), nullptr);
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(raised(704, [&] { api.setLogProperty("TQLogPriority", "INFO"); }),
              "PAV0704A: Unable to lock the configuration file[" + tree.logConfigPath() + "]. ");
    raised(704, [&] { api.getLogProperty("TQLogPriority"); });
    fclose(held);
    EXPECT_EQ(content(), original);
    api.setLogProperty("TQLogPriority", "INFO");
    EXPECT_EQ(content(), "TQLogPriority = INFO\n");
}

TEST_F(LogConfig, AFailedReplacementKeepsTheOriginal) {
    const std::string original = "TQLogPriority = ERROR\n";
    write(original);
    // A directory where the backup belongs cannot be replaced.
    vlotest::makeDirectories(tree.logConfigPath() + ".bak/inside");
    PTraceLogMgmtAPI api;
    EXPECT_EQ(raised(706, [&] { api.setLogProperty("TQLogPriority", "INFO"); }),
              "PAV0706A: Access to the configuration file[" + tree.logConfigPath() + "] failed. ");
    EXPECT_EQ(content(), original);
    EXPECT_TRUE(strayFiles().empty());
}

TEST(LogConfigLocation, WithoutAConfigurationDirectoryConstructionFails) {
    unsetenv("ORVANELUROOT");
    raised(486, [] { TQTraceLogMgmtAPI api; });
    TempConfigTree tree;
    tree.writeRootConfig("# no working directory here\nOther=1\n");
    tree.exportRoot();
    raised(486, [] { PTraceLogMgmtAPI api; });
    tree.writeRootConfig("ORVANELUWorkingDirectory = " + tree.workingDirectory().substr(0, tree.workingDirectory().size() - 1) + "\n");
    tree.writeLogConfig("TQLogPriority = ERROR\n");
    PTraceLogMgmtAPI api;
    EXPECT_STREQ(api.getLogProperty("TQLogPriority"), "ERROR");
    unsetenv("ORVANELUROOT");
}
