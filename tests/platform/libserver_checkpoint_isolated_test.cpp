// The write-ahead log of a library server's file is checkpointed off the
// thread whose commit made it due, and stays bounded under a steady
// writer. Watches which thread writes the database file by replacing the
// base layer's system call, which is why this runs in a process of its
// own.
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
std::atomic<long> dbWritesHere{0}, dbWritesElsewhere{0};

// A write to the database file itself (not its log nor its index).
bool isDatabase(int fd) {
    char link[64], path[4096];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = readlink(link, path, sizeof path - 1);
    if (n < 7) return false;
    path[n] = '\0';
    return std::string(path).substr(static_cast<size_t>(n) - 7) == ".sqlite";
}

ssize_t watched(Pwrite real, int fd, const void* from, size_t size, off_t at) {
    if (isDatabase(fd)) ++(pthread_equal(pthread_self(), committer) ? dbWritesHere : dbWritesElsewhere);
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
    // Past the mark at which the log is due, well short of the one at
    // which a commit checkpoints it itself.
    while (logFrames() < 1100) commit();
    for (int i = 0; i < 20; ++i) commit();
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (dbWritesElsewhere == 0 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_GT(dbWritesElsewhere.load(), 0) << "the log was not checkpointed";
    EXPECT_EQ(dbWritesHere.load(), 0) << "a commit checkpointed the log itself";
    EXPECT_LT(logFrames(), 2000);
}

TEST_F(Checkpoints, ALogStaysBoundedUnderASteadyWriter) {
    long most = 0;
    for (int i = 0; i < 20000; ++i) {
        commit();
        most = std::max(most, logFrames());
    }
    // A commit writes a few frames: the log never holds many more than the
    // second mark's 4000.
    EXPECT_LE(most, 4000 + 16);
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
