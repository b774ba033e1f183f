// The file layer the stand-in opens its databases through: each frame of a
// write-ahead log reaches the file in one write, and the files it leaves
// are SQLite's own, read alike by its default layer while the writer is
// open and after it is gone. Counts the writes to the log by replacing the
// base layer's system call and by standing in front of the gathered write,
// which is why this runs in a process of its own.

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <map>
#include <string>

#include "TabraFrames.h"
#include "TempConfigTree.h"

namespace {

constexpr int kPage = 2048, kFrameHeader = 24;

std::map<ssize_t, long> writesOfSize;   // writes to the log, by size
int logFd = -1;
sqlite3_syscall_ptr realPwrite = nullptr, realPwrite64 = nullptr;
size_t shortWrites = 0;   // where not 0, a gathered write to the log writes at most this much

bool isLog(int fd) {
    if (logFd >= 0) return fd == logFd;
    char link[64], path[4096];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = readlink(link, path, sizeof path - 1);
    if (n < 4) return false;
    path[n] = '\0';
    if (std::string(path).substr(static_cast<size_t>(n) - 4) != "-wal") return false;
    logFd = fd;
    return true;
}

ssize_t countedPwrite(int fd, const void* from, size_t size, off_t at) {
    if (isLog(fd)) ++writesOfSize[static_cast<ssize_t>(size)];
    return reinterpret_cast<ssize_t (*)(int, const void*, size_t, off_t)>(realPwrite)(fd, from, size, at);
}

ssize_t countedPwrite64(int fd, const void* from, size_t size, off_t at) {
    if (isLog(fd)) ++writesOfSize[static_cast<ssize_t>(size)];
    return reinterpret_cast<ssize_t (*)(int, const void*, size_t, off_t)>(realPwrite64)(fd, from, size, at);
}

ssize_t countedPwritev(const char* real, int fd, const struct iovec* parts, int count, off_t at) {
    using Write = ssize_t (*)(int, const struct iovec*, int, off_t);
    const auto write = reinterpret_cast<Write>(dlsym(RTLD_NEXT, real));
    if (write == nullptr) {
        errno = ENOSYS;
        return -1;
    }
    if (isLog(fd)) {
        ssize_t size = 0;
        for (int k = 0; k < count; ++k) size += static_cast<ssize_t>(parts[k].iov_len);
        ++writesOfSize[size];
        if (shortWrites > 0 && count > 0) {
            struct iovec first = parts[0];
            if (first.iov_len > shortWrites) first.iov_len = shortWrites;
            return write(fd, &first, 1, at);
        }
    }
    return write(fd, parts, count, at);
}

}  // namespace

extern "C" ssize_t pwritev(int fd, const struct iovec* parts, int count, off_t at) {
    return countedPwritev("pwritev", fd, parts, count, at);
}
extern "C" ssize_t pwritev64(int fd, const struct iovec* parts, int count, off_t at) {
    return countedPwritev("pwritev64", fd, parts, count, at);
}

namespace {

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

// Rows over several pages: small ones, one whose value fills overflow
// pages, a change made and undone, and one update.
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
void expectReadAsWritten(const std::string& file, const std::string& written) {
    sqlite3* reader = nullptr;
    ASSERT_EQ(sqlite3_open_v2(file.c_str(), &reader, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    EXPECT_EQ(answer(reader, kRows), written);
    EXPECT_EQ(answer(reader, "PRAGMA integrity_check"), "ok;");
    sqlite3_close(reader);
}

TEST(WholeFrames, EachFrameIsOneWriteAndTheFilesReadAsSQLitesOwn) {
    sqlite3_vfs* base = sqlite3_vfs_find(nullptr);
    ASSERT_NE(base, nullptr);
    ASSERT_NE(tabracli::wholeFramesVfs(), nullptr);
    realPwrite = base->xGetSystemCall(base, "pwrite");
    realPwrite64 = base->xGetSystemCall(base, "pwrite64");
    // The build uses one of the two.
    ASSERT_TRUE(realPwrite != nullptr || realPwrite64 != nullptr);
    if (realPwrite != nullptr) {
        ASSERT_EQ(base->xSetSystemCall(base, "pwrite", reinterpret_cast<sqlite3_syscall_ptr>(&countedPwrite)),
                  SQLITE_OK);
    }
    if (realPwrite64 != nullptr) {
        ASSERT_EQ(base->xSetSystemCall(base, "pwrite64", reinterpret_cast<sqlite3_syscall_ptr>(&countedPwrite64)),
                  SQLITE_OK);
    }
    for (const char* synchronous : {"PRAGMA synchronous=OFF", "PRAGMA synchronous=FULL"}) {
        SCOPED_TRACE(synchronous);
        vlotest::TempDir dir("vloframes");
        const std::string file = dir.file("frames.sqlite");
        writesOfSize.clear();
        logFd = -1;
        sqlite3* writer = nullptr;
        ASSERT_EQ(sqlite3_open_v2(file.c_str(), &writer, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                                  tabracli::wholeFramesVfs()),
                  SQLITE_OK);
        run(writer, ("PRAGMA page_size=" + std::to_string(kPage)).c_str());
        run(writer, "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0");
        run(writer, synchronous);
        writeRows(writer);
        const std::string written = answer(writer, kRows);
        EXPECT_EQ(written.substr(0, written.find('/')), "40") << written;

        // A reader on the default layer beside the open writer.
        expectReadAsWritten(file, written);

        // Every frame of the log went out whole, once, and nothing held
        // back a header of its own.
        struct stat log {};
        ASSERT_EQ(stat((file + "-wal").c_str(), &log), 0);
        const long frames = (static_cast<long>(log.st_size) - 32) / (kFrameHeader + kPage);
        EXPECT_GT(frames, 40);
        EXPECT_EQ(writesOfSize[kFrameHeader + kPage], frames);
        EXPECT_EQ(writesOfSize.count(kFrameHeader), 0u);
        EXPECT_EQ(writesOfSize.count(kPage), 0u);

        // Closed, the log is folded into the file, which the default layer
        // reads the same.
        ASSERT_EQ(sqlite3_close(writer), SQLITE_OK);
        EXPECT_NE(access((file + "-wal").c_str(), F_OK), 0);
        expectReadAsWritten(file, written);
    }
    base->xSetSystemCall(base, nullptr, nullptr);
}

// A write of a frame that the system takes only in part goes on from
// where it stopped, within a header or a page.
TEST(WholeFrames, AFrameWrittenInPartsReachesTheFileWhole) {
    ASSERT_NE(tabracli::wholeFramesVfs(), nullptr);
    for (size_t part : {size_t{7}, size_t{1000}}) {
        SCOPED_TRACE(part);
        vlotest::TempDir dir("vloframes");
        const std::string file = dir.file("parts.sqlite");
        logFd = -1;
        writesOfSize.clear();
        sqlite3* writer = nullptr;
        ASSERT_EQ(sqlite3_open_v2(file.c_str(), &writer, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                                  tabracli::wholeFramesVfs()),
                  SQLITE_OK);
        run(writer, ("PRAGMA page_size=" + std::to_string(kPage)).c_str());
        run(writer, "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0; PRAGMA synchronous=FULL");
        shortWrites = part;
        writeRows(writer);
        shortWrites = 0;
        EXPECT_GT(writesOfSize[kFrameHeader + kPage], 0) << "no frame went out gathered";
        const std::string written = answer(writer, kRows);
        EXPECT_EQ(written.substr(0, written.find('/')), "40") << written;
        expectReadAsWritten(file, written);
        ASSERT_EQ(sqlite3_close(writer), SQLITE_OK);
    }
}

}  // namespace
