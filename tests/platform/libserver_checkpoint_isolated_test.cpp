// The write-ahead log of a library server's file is checkpointed off the
// thread whose commit made it due but for what came after, is written
// from its start again soon after, and stays bounded under a steady
// writer. Watches which thread writes the database file, and when the log
// is written from its start, by replacing the base layer's system call,
// which is why this runs in a process of its own.
#include <gtest/gtest.h>
#include <pthread.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "Database.h"
#include "Outcomes.h"
#include "TabraFrames.h"
#include "TempConfigTree.h"

namespace {

using Pwrite = ssize_t (*)(int, const void*, size_t, off_t);
Pwrite realPwrite = nullptr, realPwrite64 = nullptr;
pthread_t committer;
std::atomic<long> dbWritesHere{0}, dbWritesElsewhere{0}, logRestarts{0};

bool endsWith(int fd, const std::string& end) {
    char link[64], path[4096];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = readlink(link, path, sizeof path - 1);
    if (n < static_cast<ssize_t>(end.size())) return false;
    return std::string(path, static_cast<size_t>(n)).substr(static_cast<size_t>(n) - end.size()) == end;
}

ssize_t watched(Pwrite real, int fd, const void* from, size_t size, off_t at) {
    if (endsWith(fd, ".sqlite")) ++(pthread_equal(pthread_self(), committer) ? dbWritesHere : dbWritesElsewhere);
    else if (at == 0 && endsWith(fd, ".sqlite-wal")) ++logRestarts;
    return real(fd, from, size, at);
}
ssize_t watchedPwrite(int fd, const void* from, size_t size, off_t at) {
    return watched(realPwrite, fd, from, size, at);
}
ssize_t watchedPwrite64(int fd, const void* from, size_t size, off_t at) {
    return watched(realPwrite64, fd, from, size, at);
}

// A session on a library server's file whose every commit records a
// manager transaction and writes a row of about a page.
class Checkpoints : public ::testing::Test {
protected:
    void SetUp() override {
        committer = pthread_self();
        base = sqlite3_vfs_find(nullptr);
        ASSERT_NE(base, nullptr);
        realPwrite = reinterpret_cast<Pwrite>(base->xGetSystemCall(base, "pwrite"));
        realPwrite64 = reinterpret_cast<Pwrite>(base->xGetSystemCall(base, "pwrite64"));
        if (realPwrite != nullptr)
            base->xSetSystemCall(base, "pwrite", reinterpret_cast<sqlite3_syscall_ptr>(&watchedPwrite));
        if (realPwrite64 != nullptr)
            base->xSetSystemCall(base, "pwrite64", reinterpret_cast<sqlite3_syscall_ptr>(&watchedPwrite64));
        ASSERT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                                  tabracli::wholeFramesVfs()),
                  SQLITE_OK);
        sqlite3_busy_timeout(db, 5000);   // as the stand-in's connections wait
        exec("PRAGMA journal_mode=WAL");
        exec("PRAGMA synchronous=OFF");
        libserver::SqliteConnection connection(db);
        libserver::ensureOutcomeTables(connection);
        exec("CREATE TABLE ROWS(K INTEGER PRIMARY KEY, V BLOB)");
        call.db = db;
        call.alias = "VLOLIB";
        call.states = &states;
        call.params.resize(8);
        call.param(8).buffer = token;
        call.param(8).capacity = sizeof token;
        dbWritesHere = 0;
        dbWritesElsewhere = 0;
        logRestarts = 0;
    }
    void TearDown() override {
        states.clear();
        sqlite3_close(db);
        base->xSetSystemCall(base, nullptr, nullptr);
    }
    void exec(const char* sql) { ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql; }
    void commit() {
        exec("BEGIN");
        libserver::noteManagerTransaction(call, "T-" + std::to_string(++commits));
        libserver::recordManagerTransactions(call);
        exec("INSERT INTO ROWS(V) VALUES (randomblob(3000))");
        exec("COMMIT");
    }
    // The log's size in frames of the file's page.
    long logFrames() const {
        struct stat log {};
        if (stat((file + "-wal").c_str(), &log) != 0) return 0;
        return (static_cast<long>(log.st_size) - 32) / (4096 + 24);
    }

    sqlite3_vfs* base = nullptr;
    vlotest::TempDir dir{"vlockpt"};
    const std::string file = dir.file("server.sqlite");
    sqlite3* db = nullptr;
    tabracli::ConnectionStates states;
    tabracli::ProcedureCall call;
    char token[16] = "session-7";
    long commits = 0;
};

TEST_F(Checkpoints, ALogDueACheckpointIsCheckpointedOffTheCommittingThread) {
    // Past the mark at which the log is due, then on, a client's moment
    // apart, until it is written from its start again.
    while (logFrames() < 1000) commit();
    const long started = logRestarts;
    const long before = commits;
    while (logRestarts == started && commits < before + 3000) {
        commit();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_GT(logRestarts.load(), started) << "the log was not written from its start again";
    EXPECT_LT(logFrames(), 1500);
    // The settler copied the log's pages, the commits none.
    EXPECT_GT(dbWritesElsewhere.load(), 100);
    EXPECT_EQ(dbWritesHere.load(), 0);
}

TEST_F(Checkpoints, ALogStaysBoundedUnderASteadyWriter) {
    long most = 0;
    for (int i = 0; i < 20000; ++i) {
        commit();
        most = std::max(most, logFrames());
    }
    // Without checkpoints it would hold some 60,000 pages. A commit
    // checkpoints it itself at 4000; a reader of the settler's may keep it
    // from being written from its start again for a while.
    EXPECT_LE(most, 4000 + 1000);
    EXPECT_GT(dbWritesElsewhere.load(), 0);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT count(*) FROM ROWS", -1, &st, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(st, 0), 20000);
    sqlite3_finalize(st);
    ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "ok");
    sqlite3_finalize(st);
}

}  // namespace
