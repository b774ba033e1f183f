// The file layer the stand-in opens its databases through: the frames of a
// commit reach the write-ahead log in one write, readers in this process
// and in others see a commit only once its frames are in the file, a write
// that fails fails its commit, and the files it leaves are SQLite's own,
// read alike by its default layer while the writer is open, after it is
// gone and after it died. Watches and bends the writes to the log by
// replacing the base layer's system call, which is why this runs in a
// process of its own.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <string>
#include <vector>

#include "TabraFrames.h"
#include "TempConfigTree.h"

namespace {

constexpr int kPage = 2048, kFrameHeader = 24, kLogHeader = 32, kFrame = kFrameHeader + kPage;

using Pwrite = ssize_t (*)(int, const void*, size_t, off_t);
Pwrite realPwrite = nullptr, realPwrite64 = nullptr;

// What a write to a log meets.
std::vector<ssize_t> logWrites;        // the size of each
size_t shortWrites = 0;                // where not 0, a write takes at most this much
int failWith = 0;                      // where not 0, a write fails with this errno
std::function<void()> beforeLogWrite;  // where set, runs before a write
std::function<void()> afterLogWrite;   // where set, runs after a write

bool isLog(int fd) {
    char link[64], path[4096];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = readlink(link, path, sizeof path - 1);
    if (n < 4) return false;
    path[n] = '\0';
    return std::string(path).substr(static_cast<size_t>(n) - 4) == "-wal";
}

ssize_t watched(Pwrite real, int fd, const void* from, size_t size, off_t at) {
    if (!isLog(fd)) return real(fd, from, size, at);
    logWrites.push_back(static_cast<ssize_t>(size));
    if (beforeLogWrite) beforeLogWrite();
    if (failWith != 0) {
        errno = failWith;
        return -1;
    }
    const ssize_t wrote = real(fd, from, shortWrites > 0 && size > shortWrites ? shortWrites : size, at);
    if (afterLogWrite) afterLogWrite();
    return wrote;
}

ssize_t watchedPwrite(int fd, const void* from, size_t size, off_t at) {
    return watched(realPwrite, fd, from, size, at);
}
ssize_t watchedPwrite64(int fd, const void* from, size_t size, off_t at) {
    return watched(realPwrite64, fd, from, size, at);
}

// Every write of the base layer watched, until the test ends.
class WholeFrames : public ::testing::Test {
protected:
    void SetUp() override {
        base = sqlite3_vfs_find(nullptr);
        ASSERT_NE(base, nullptr);
        ASSERT_NE(tabracli::wholeFramesVfs(), nullptr);
        if (realPwrite == nullptr && realPwrite64 == nullptr) {
            realPwrite = reinterpret_cast<Pwrite>(base->xGetSystemCall(base, "pwrite"));
            realPwrite64 = reinterpret_cast<Pwrite>(base->xGetSystemCall(base, "pwrite64"));
        }
        // The build uses one of the two.
        ASSERT_TRUE(realPwrite != nullptr || realPwrite64 != nullptr);
        if (realPwrite != nullptr) {
            ASSERT_EQ(base->xSetSystemCall(base, "pwrite", reinterpret_cast<sqlite3_syscall_ptr>(&watchedPwrite)),
                      SQLITE_OK);
        }
        if (realPwrite64 != nullptr) {
            ASSERT_EQ(
                base->xSetSystemCall(base, "pwrite64", reinterpret_cast<sqlite3_syscall_ptr>(&watchedPwrite64)),
                SQLITE_OK);
        }
        logWrites.clear();
    }
    void TearDown() override {
        shortWrites = 0;
        failWith = 0;
        beforeLogWrite = nullptr;
        afterLogWrite = nullptr;
        base->xSetSystemCall(base, nullptr, nullptr);
    }

    sqlite3_vfs* base = nullptr;
    vlotest::TempDir dir{"vloframes"};
};

void run(sqlite3* db, const char* sql) {
    char* error = nullptr;
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "") << ": " << sql;
}

std::string answer(sqlite3* db, const char* sql) {
    sqlite3_stmt* st = nullptr;
    std::string text = "(unprepared)";
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK) {
        text.clear();
        while (sqlite3_step(st) == SQLITE_ROW) {
            const unsigned char* value = sqlite3_column_text(st, 0);
            text += (value != nullptr ? reinterpret_cast<const char*>(value) : "NULL") + std::string(";");
        }
    }
    sqlite3_finalize(st);
    return text;
}

sqlite3* openWriter(const std::string& file, const char* synchronous) {
    sqlite3* writer = nullptr;
    if (sqlite3_open_v2(file.c_str(), &writer, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        tabracli::wholeFramesVfs()) != SQLITE_OK)
        return nullptr;
    sqlite3_extended_result_codes(writer, 1);
    sqlite3_exec(writer, ("PRAGMA page_size=" + std::to_string(kPage)).c_str(), nullptr, nullptr, nullptr);
    sqlite3_exec(writer, "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0", nullptr, nullptr, nullptr);
    sqlite3_exec(writer, synchronous, nullptr, nullptr, nullptr);
    return writer;
}

// Rows over several pages in 42 commits: small ones, one whose value fills
// overflow pages, a change made and undone, and one update.
constexpr int kCommits = 42;
void writeRows(sqlite3* db) {
    run(db, "CREATE TABLE T(K TEXT PRIMARY KEY, V BLOB) WITHOUT ROWID");
    for (int i = 0; i < 40; ++i) {
        const std::string sql = "INSERT INTO T VALUES (printf('k%03d', " + std::to_string(i) + "), randomblob(" +
                                std::to_string(i == 7 ? 10000 : 150) + "))";
        run(db, sql.c_str());
    }
    run(db, "BEGIN; DELETE FROM T; ROLLBACK");
    run(db, "UPDATE T SET V = x'00ff' WHERE K = 'k003'");
}

constexpr const char* kRows = "SELECT count(*) || '/' || sum(length(V)) || '/' || hex((SELECT V FROM T WHERE K = 'k003')) FROM T";

// A connection on SQLite's default layer reads `file` as `written` and
// finds it sound.
void expectReadAsWritten(const std::string& file, const std::string& written, int flags = SQLITE_OPEN_READONLY) {
    sqlite3* reader = nullptr;
    ASSERT_EQ(sqlite3_open_v2(file.c_str(), &reader, flags, nullptr), SQLITE_OK);
    EXPECT_EQ(answer(reader, kRows), written);
    EXPECT_EQ(answer(reader, "PRAGMA integrity_check"), "ok;");
    sqlite3_close(reader);
}

TEST_F(WholeFrames, EachCommitIsOneWriteAndTheFilesReadAsSQLitesOwn) {
    for (const char* synchronous : {"PRAGMA synchronous=OFF", "PRAGMA synchronous=FULL"}) {
        SCOPED_TRACE(synchronous);
        const std::string file = dir.file(std::string("frames") + synchronous[19] + ".sqlite");
        logWrites.clear();
        sqlite3* writer = openWriter(file, synchronous);
        ASSERT_NE(writer, nullptr);
        writeRows(writer);
        const std::string written = answer(writer, kRows);
        EXPECT_EQ(written.substr(0, written.find('/')), "40") << written;

        // A reader on the default layer beside the open writer.
        expectReadAsWritten(file, written);

        // Each commit went out in one write of whole frames (the log's
        // header with the first where it is not synced apart), and the
        // writes made the log.
        struct stat log {};
        ASSERT_EQ(stat((file + "-wal").c_str(), &log), 0);
        EXPECT_GT((log.st_size - kLogHeader) / kFrame, kCommits);
        ssize_t total = 0;
        for (const ssize_t size : logWrites) {
            total += size;
            EXPECT_TRUE(size == kLogHeader || size % kFrame == 0 || (size - kLogHeader) % kFrame == 0) << size;
        }
        EXPECT_GE(logWrites.size(), static_cast<size_t>(kCommits));
        EXPECT_LE(logWrites.size(), static_cast<size_t>(kCommits + 1));
        EXPECT_EQ(total, static_cast<ssize_t>(log.st_size));

        // Closed, the log is folded into the file, which the default layer
        // reads the same.
        ASSERT_EQ(sqlite3_close(writer), SQLITE_OK);
        EXPECT_NE(access((file + "-wal").c_str(), F_OK), 0);
        expectReadAsWritten(file, written);
    }
}

// A write that the system takes only in part goes on from where it
// stopped, within a header or a page.
TEST_F(WholeFrames, ACommitWrittenInPartsReachesTheFileWhole) {
    for (size_t part : {size_t{7}, size_t{1000}}) {
        SCOPED_TRACE(part);
        const std::string file = dir.file("parts" + std::to_string(part) + ".sqlite");
        sqlite3* writer = openWriter(file, "PRAGMA synchronous=FULL");
        ASSERT_NE(writer, nullptr);
        logWrites.clear();
        shortWrites = part;
        writeRows(writer);
        shortWrites = 0;
        EXPECT_GT(logWrites.size(), static_cast<size_t>(kCommits * kFrame / part)) << "no write was cut short";
        const std::string written = answer(writer, kRows);
        EXPECT_EQ(written.substr(0, written.find('/')), "40") << written;
        expectReadAsWritten(file, written);
        ASSERT_EQ(sqlite3_close(writer), SQLITE_OK);
    }
}

// A commit whose frames cannot be written is reported failed with the
// error of the write, and leaves the database as it was: readable, sound,
// and open to the next commit.
TEST_F(WholeFrames, ACommitWhoseWriteFailsIsFailedAndTheDatabaseKept) {
    const struct {
        int error;
        int reported;
    } cases[] = {{ENOSPC, SQLITE_FULL}, {EIO, SQLITE_IOERR_WRITE}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        const std::string file = dir.file("failed" + std::to_string(c.error) + ".sqlite");
        sqlite3* writer = openWriter(file, "PRAGMA synchronous=NORMAL");
        ASSERT_NE(writer, nullptr);
        writeRows(writer);
        const std::string written = answer(writer, kRows);

        logWrites.clear();
        failWith = c.error;
        EXPECT_NE(sqlite3_exec(writer, "INSERT INTO T VALUES ('bad', randomblob(3000))", nullptr, nullptr, nullptr),
                  SQLITE_OK);
        EXPECT_EQ(sqlite3_extended_errcode(writer), c.reported) << sqlite3_errmsg(writer);
        failWith = 0;
        EXPECT_FALSE(logWrites.empty());
        EXPECT_EQ(sqlite3_get_autocommit(writer), 1);
        expectReadAsWritten(file, written);

        run(writer, "UPDATE T SET V = x'abcd' WHERE K = 'k003'");
        EXPECT_EQ(answer(writer, "SELECT count(*) FROM T WHERE K = 'bad'"), "0;");
        const std::string after = answer(writer, kRows);
        EXPECT_EQ(after.substr(after.rfind('/')), "/ABCD;") << after;
        expectReadAsWritten(file, after);
        ASSERT_EQ(sqlite3_close(writer), SQLITE_OK);
        expectReadAsWritten(file, after);
    }
}

// A reader in a process of its own, asked through pipes, on SQLite's
// default layer.
class ReaderProcess {
public:
    explicit ReaderProcess(const std::string& file) {
        int asks[2], answers[2];
        if (pipe(asks) != 0 || pipe(answers) != 0) return;
        _pid = fork();
        if (_pid == 0) {
            close(asks[1]);
            close(answers[0]);
            sqlite3* reader = nullptr;
            char order = 0;
            while (read(asks[0], &order, 1) == 1 && order == '?') {
                if (reader == nullptr &&
                    sqlite3_open_v2(file.c_str(), &reader, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
                    _exit(2);
                char rows[32] = {};
                std::snprintf(rows, sizeof rows, "%s", answer(reader, "SELECT count(*) FROM T").c_str());
                if (write(answers[1], rows, sizeof rows) != static_cast<ssize_t>(sizeof rows)) _exit(3);
            }
            sqlite3_close(reader);
            _exit(0);
        }
        close(asks[0]);
        close(answers[1]);
        _ask = asks[1];
        _answer = answers[0];
    }
    ~ReaderProcess() {
        if (_pid <= 0) return;
        close(_ask);
        close(_answer);
        int status = 0;
        waitpid(_pid, &status, 0);
    }
    std::string rows() {
        char rows[32] = {};
        if (_pid <= 0 || write(_ask, "?", 1) != 1 ||
            read(_answer, rows, sizeof rows) != static_cast<ssize_t>(sizeof rows))
            return "(no reader)";
        return rows;
    }

private:
    pid_t _pid = -1;
    int _ask = -1, _answer = -1;
};

TEST_F(WholeFrames, ReadersSeeACommitOnlyOnceItsFramesAreInTheFile) {
    const std::string file = dir.file("readers.sqlite");
    ReaderProcess other(file);   // before this process holds anything of the file
    sqlite3* writer = openWriter(file, "PRAGMA synchronous=NORMAL");
    ASSERT_NE(writer, nullptr);
    writeRows(writer);
    sqlite3* beside = nullptr;
    ASSERT_EQ(sqlite3_open_v2(file.c_str(), &beside, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    ASSERT_EQ(answer(beside, "SELECT count(*) FROM T"), "40;");
    ASSERT_EQ(other.rows(), "40;");

    // A commit too large for one write, then one of a page.
    const struct {
        const char* insert;
        size_t writes;
    } commits[] = {{"WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < 60) "
                    "INSERT INTO T SELECT 'm' || I, randomblob(900) FROM N",
                    2},
                   {"INSERT INTO T VALUES ('one', x'01')", 1}};
    for (const auto& commit : commits) {
        const char* insert = commit.insert;
        SCOPED_TRACE(insert);
        const std::string before = answer(beside, "SELECT count(*) FROM T");
        std::vector<std::string> seen;
        beforeLogWrite = [&] {
            seen.push_back(answer(beside, "SELECT count(*) FROM T"));
            seen.push_back(other.rows());
        };
        logWrites.clear();
        run(writer, insert);
        beforeLogWrite = nullptr;
        EXPECT_EQ(logWrites.size(), commit.writes);
        EXPECT_EQ(seen.size(), 2 * commit.writes);
        for (const std::string& rows : seen) EXPECT_EQ(rows, before);
        const std::string after = answer(writer, "SELECT count(*) FROM T");
        EXPECT_NE(after, before);
        EXPECT_EQ(answer(beside, "SELECT count(*) FROM T"), after);
        EXPECT_EQ(other.rows(), after);
    }
    sqlite3_close(beside);
    ASSERT_EQ(sqlite3_close(writer), SQLITE_OK);
}

// A writer that dies on its commit's write, before or after the frames
// reach the file (and before it tells readers of them), leaves every
// commit before it, and its own commit only where its frames are whole in
// the file.
TEST_F(WholeFrames, AWriterDeadOnACommitLeavesTheCommitsBeforeIt) {
    const struct {
        bool writtenFirst;
        const char* rows;
    } cases[] = {{false, "40;"}, {true, "41;"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.writtenFirst);
        const std::string file = dir.file(std::string("dead") + (c.writtenFirst ? "1" : "0") + ".sqlite");
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            sqlite3* writer = openWriter(file, "PRAGMA synchronous=NORMAL");
            if (writer == nullptr) _exit(2);
            writeRows(writer);
            if (c.writtenFirst) afterLogWrite = [] { _exit(0); };
            else beforeLogWrite = [] { _exit(0); };
            sqlite3_exec(writer, "INSERT INTO T VALUES ('last', randomblob(5000))", nullptr, nullptr, nullptr);
            _exit(3);
        }
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status));
        ASSERT_EQ(WEXITSTATUS(status), 0);
        sqlite3* reader = nullptr;
        ASSERT_EQ(sqlite3_open_v2(file.c_str(), &reader, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        EXPECT_EQ(answer(reader, "SELECT count(*) FROM T"), c.rows);
        EXPECT_EQ(answer(reader, "SELECT hex(V) FROM T WHERE K = 'k003'"), "00FF;");
        EXPECT_EQ(answer(reader, "PRAGMA integrity_check"), "ok;");
        sqlite3_close(reader);
    }
}

}  // namespace
