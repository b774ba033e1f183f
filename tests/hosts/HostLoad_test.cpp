// The many-hosts load and its checker on one host (the SQLite kind): a few
// seconds of mixed work by two client processes of two threads, every kind
// of call answered, and the checker finding nothing wrong; then the same
// checker shown a lost add, content taken from a manager and a stray
// object, each of which it must name; and a killed worker's unanswered
// call excused once, never twice. Last, a server that does not serve the
// text search: the load's searches refused as it refuses the checker are
// counted apart, one refused otherwise is not.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <map>
#include <set>

#include "HostLog.h"
#include "LocalRig.h"

namespace {

class HostLoad : public ::testing::Test {
protected:
    static inline std::unique_ptr<hostload::LocalRig> rig;
    static inline std::string logs;
    static inline std::string loadOutput;
    static inline int loadStatus = -1;

    static void SetUpTestSuite() {
        rig = std::make_unique<hostload::LocalRig>(VLO_HOSTS_BIN_DIR);
        logs = rig->dir + "/logs";
        loadStatus = rig->load(logs, 2, 2, 6, 11, loadOutput);
    }
    static void TearDownTestSuite() { rig.reset(); }
};

TEST_F(HostLoad, EveryKindOfCallIsAnsweredAndTheCheckerFindsNothingWrong) {
    ASSERT_EQ(loadStatus, 0) << loadOutput;
    std::map<std::string, long> ok;
    for (const hostload::Entry& e : hostload::readFolder(logs)) {
        if (e.ok()) ++ok[e.op];
        EXPECT_NE(e.result, "hung") << hostload::format(e);
    }
    for (const char* op : {"connect", "add", "find", "retrieve", "update", "checkout", "checkin", "search", "query",
                           "route-start", "delete", "disconnect"})
        EXPECT_GT(ok[op], 0) << op << " never answered ok";
    std::string printed;
    EXPECT_EQ(rig->check(logs, {"clean"}, printed), 0) << printed;
    EXPECT_NE(printed.find("no problem found"), std::string::npos) << printed;
}

TEST_F(HostLoad, TheCheckerNamesALostAddMissingContentAndAStrayObject) {
    ASSERT_EQ(loadStatus, 0) << loadOutput;
    // A document that survived the run: one of its objects is taken away.
    std::string victim, object;
    std::set<std::string> deleted;
    for (const hostload::Entry& e : hostload::readFolder(logs))
        if (e.ok() && e.op == "delete") deleted.insert(e.key);
    for (const hostload::Entry& e : hostload::readFolder(logs))
        if (e.ok() && e.op == "add" && deleted.count(e.key) == 0) {
            victim = e.key;
            object = e.field("objects").substr(0, e.field("objects").find(','));
        }
    ASSERT_FALSE(object.empty());
    ASSERT_TRUE(std::filesystem::remove(rig->dir + "/rm1/" + object)) << object;
    std::ofstream(rig->dir + "/rm2/VLO.DOCS2/STRAY") << "no item names this";
    hostload::Entry lost{1, "forged", "add", "never-added", "ok", 10, "item=X objects=VLO.DOCS/X"};
    std::ofstream(logs + "/forged.log") << hostload::format(lost) << "\n";

    std::string printed;
    EXPECT_EQ(rig->check(logs, {}, printed), 1) << printed;
    for (const std::string& named : std::vector<std::string>{"lost: never-added", "item without its content: " + victim,
                                     "content without its item: " + rig->dir + "/rm2/VLO.DOCS2/STRAY",
                                     "item's content not in " + rig->dir + "/rm1: " + object})
        EXPECT_NE(printed.find("PROBLEM " + named), std::string::npos) << named << "\n" << printed;
}

// A worker whose process was killed: connected, two adds acknowledged, no
// logoff, and neither document there. Its one unanswered call may have
// been the delete of one of them; the other is an acknowledged add lost.
TEST_F(HostLoad, AKilledWorkersUnansweredCallExcusesOneMissingDocumentNotTwo) {
    ASSERT_EQ(loadStatus, 0) << loadOutput;
    const std::string copy = rig->dir + "/killed-logs";
    std::filesystem::copy(logs, copy, std::filesystem::copy_options::recursive);
    std::ofstream ghost(copy + "/ghost.log");
    for (const hostload::Entry& e :
         {hostload::Entry{1, "ghostt0", "connect", "loader1", "ok", 10, ""},
          hostload::Entry{2, "ghostt0", "add", "ghostt0-0", "ok", 10, "item=X objects="},
          hostload::Entry{3, "ghostt0", "add", "ghostt0-1", "ok", 10, "item=Y objects="}})
        ghost << hostload::format(e) << "\n";
    ghost.close();

    std::string printed;
    EXPECT_EQ(rig->check(copy, {}, printed), 1) << printed;
    size_t lost = 0;
    for (size_t at = printed.find("PROBLEM lost: ghostt0-"); at != std::string::npos;
         at = printed.find("PROBLEM lost: ghostt0-", at + 1))
        ++lost;
    EXPECT_EQ(lost, 1u) << printed;
    EXPECT_NE(printed.find("note: 1 gone with their owner killed in an unanswered call (a delete)"), std::string::npos)
        << printed;
    EXPECT_NE(printed.find("note: 1 workers ended without their logoff"), std::string::npos) << printed;
}

// Every text index of the server's file taken away, with the triggers
// that keep it: the server then refuses each text search.
void dropTextIndexes(const std::string& file) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK) << file;
    std::vector<std::string> drops;
    const auto collect = [](void* out, int, char** values, char**) {
        static_cast<std::vector<std::string>*>(out)->push_back(values[0]);
        return 0;
    };
    ASSERT_EQ(sqlite3_exec(db,
                           "SELECT 'DROP ' || type || ' \"' || name || '\"' FROM sqlite_master WHERE name LIKE "
                           "'LS\\_TEXT\\_%' ESCAPE '\\' AND (type = 'trigger' OR sql LIKE 'CREATE VIRTUAL TABLE%') "
                           "ORDER BY type = 'table'",
                           collect, &drops, nullptr),
              SQLITE_OK)
        << sqlite3_errmsg(db);
    ASSERT_FALSE(drops.empty()) << "no text index in " << file;
    for (const std::string& drop : drops) EXPECT_EQ(sqlite3_exec(db, drop.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << drop;
    sqlite3_close(db);
}

TEST(HostLoadUnserved, SearchesRefusedAsTheCheckerIsAreCountedApartAndNoOthers) {
    hostload::LocalRig rig(VLO_HOSTS_BIN_DIR);
    dropTextIndexes(rig.ls.file);
    const std::string logs = rig.dir + "/logs";
    std::string printed;
    ASSERT_EQ(rig.load(logs, 1, 2, 4, 13, printed), 0) << printed;
    long refused = 0;
    for (const hostload::Entry& e : hostload::readFolder(logs)) {
        if (e.op == "search") {
            EXPECT_FALSE(e.ok()) << hostload::format(e);
            refused += !e.ok();
        }
    }
    ASSERT_GT(refused, 0);
    const std::string counted = "not served on this kind: " + std::to_string(refused) + " search calls";
    EXPECT_EQ(rig.check(logs, {"clean"}, printed), 0) << printed;
    EXPECT_NE(printed.find(counted), std::string::npos) << printed;
    EXPECT_NE(printed.find("verdict lost 0 orphans 0 duplicates 0 hung 0 other 0 unserved " + std::to_string(refused)),
              std::string::npos)
        << printed;

    // A search that failed with another answer (its connection lost) is
    // no sign of the kind: a failure of a run without faults.
    std::ofstream(logs + "/other.log") << hostload::format(
                                              {1, "othert0", "search", "-", "fail", 10, "error=7 the connection was lost"})
                                       << "\n";
    EXPECT_EQ(rig.check(logs, {"clean"}, printed), 1) << printed;
    EXPECT_NE(printed.find(counted), std::string::npos) << printed;
    EXPECT_NE(printed.find("PROBLEM failed in a run without faults: 1 othert0 search"), std::string::npos) << printed;
}

}  // namespace
