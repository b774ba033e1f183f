#include "TabraFrames.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/uio.h>

#include <cerrno>
#include <cstring>

namespace tabracli {

namespace {

// SQLite writes each frame of its log as a header of this size and then,
// at the very next offset, the page: the header is held until the page
// comes and both go out as one write. Anything else done with the file
// (a read, a sync, a truncation, a write elsewhere, its close) writes a
// held header first, so the file never looks any different to SQLite; a
// frame only counts once the shared index names it, which SQLite updates
// after the frame's page is written. Where the log's descriptor is known,
// the header and the page go out from where they lie (one pwritev);
// elsewhere they are copied side by side first.
constexpr int kFrameHeader = 24;

sqlite3_vfs* base = nullptr;   // SQLite's default layer, which does the work

struct LogFile {
    sqlite3_file file;       // its methods: kLogMethods
    sqlite3_file* real;      // the base layer's file, in the room after this
    sqlite3_int64 heldAt;    // offset of the held header, or -1
    unsigned char held[kFrameHeader];
    unsigned char* joined;   // room for a header and a page (sqlite3_malloc)
    int joinedSize;
    int fd;                  // the base layer's descriptor of the log, or -1
};

LogFile* logOf(sqlite3_file* f) { return reinterpret_cast<LogFile*>(f); }

int writeHeld(LogFile* f) {
    if (f->heldAt < 0) return SQLITE_OK;
    const sqlite3_int64 at = f->heldAt;
    f->heldAt = -1;
    return f->real->pMethods->xWrite(f->real, f->held, kFrameHeader, at);
}

int logClose(sqlite3_file* file) {
    LogFile* f = logOf(file);
    const int held = writeHeld(f);
    const int rc = f->real->pMethods->xClose(f->real);
    sqlite3_free(f->joined);
    f->joined = nullptr;
    return held != SQLITE_OK ? held : rc;
}

// The held header and the page in one system call, answered as the base
// layer answers a write: a short write goes on from where it stopped, and
// a full device is SQLITE_FULL.
int writeJoined(LogFile* f, const void* from, int amount) {
    struct iovec parts[2] = {{f->held, kFrameHeader}, {const_cast<void*>(from), static_cast<size_t>(amount)}};
    struct iovec* part = parts;
    int left = 2;
    off_t at = static_cast<off_t>(f->heldAt);
    f->heldAt = -1;
    while (left > 0) {
        const ssize_t wrote = pwritev(f->fd, part, left, at);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) return wrote < 0 && errno != ENOSPC ? SQLITE_IOERR_WRITE : SQLITE_FULL;
        at += wrote;
        size_t done = static_cast<size_t>(wrote);
        while (left > 0 && done >= part->iov_len) {
            done -= part->iov_len;
            ++part;
            --left;
        }
        if (left > 0) {
            part->iov_base = static_cast<unsigned char*>(part->iov_base) + done;
            part->iov_len -= done;
        }
    }
    return SQLITE_OK;
}

int logWrite(sqlite3_file* file, const void* from, int amount, sqlite3_int64 offset) {
    LogFile* f = logOf(file);
    if (f->heldAt >= 0 && offset == f->heldAt + kFrameHeader && amount > 0) {
        if (f->fd >= 0) return writeJoined(f, from, amount);
        const int size = kFrameHeader + amount;
        if (size > f->joinedSize) {
            auto* room = static_cast<unsigned char*>(sqlite3_realloc(f->joined, size));
            if (room == nullptr) {
                if (const int rc = writeHeld(f); rc != SQLITE_OK) return rc;
                return f->real->pMethods->xWrite(f->real, from, amount, offset);
            }
            f->joined = room;
            f->joinedSize = size;
        }
        std::memcpy(f->joined, f->held, kFrameHeader);
        std::memcpy(f->joined + kFrameHeader, from, static_cast<size_t>(amount));
        const sqlite3_int64 at = f->heldAt;
        f->heldAt = -1;
        return f->real->pMethods->xWrite(f->real, f->joined, size, at);
    }
    if (const int rc = writeHeld(f); rc != SQLITE_OK) return rc;
    if (amount == kFrameHeader) {
        std::memcpy(f->held, from, kFrameHeader);
        f->heldAt = offset;
        return SQLITE_OK;
    }
    return f->real->pMethods->xWrite(f->real, from, amount, offset);
}

// The base layer's method `Method` of the file, a held header written
// first where `heldFirst` (every call that reads, writes, syncs, sizes or
// locks the file; not those that ask only what the file or its device is).
template <auto Method, bool heldFirst, typename... Args>
int forward(sqlite3_file* file, Args... args) {
    LogFile* f = logOf(file);
    if constexpr (heldFirst) {
        if (const int rc = writeHeld(f); rc != SQLITE_OK) return rc;
    }
    return (f->real->pMethods->*Method)(f->real, args...);
}

// A log has no shared memory nor mapping of its own: SQLite asks those of
// the database file, which is the base layer's own.
const sqlite3_io_methods kLogMethods = [] {
    sqlite3_io_methods m{};
    m.iVersion = 1;
    m.xClose = logClose;
    m.xRead = forward<&sqlite3_io_methods::xRead, true, void*, int, sqlite3_int64>;
    m.xWrite = logWrite;
    m.xTruncate = forward<&sqlite3_io_methods::xTruncate, true, sqlite3_int64>;
    m.xSync = forward<&sqlite3_io_methods::xSync, true, int>;
    m.xFileSize = forward<&sqlite3_io_methods::xFileSize, true, sqlite3_int64*>;
    m.xLock = forward<&sqlite3_io_methods::xLock, true, int>;
    m.xUnlock = forward<&sqlite3_io_methods::xUnlock, true, int>;
    m.xCheckReservedLock = forward<&sqlite3_io_methods::xCheckReservedLock, false, int*>;
    m.xFileControl = forward<&sqlite3_io_methods::xFileControl, true, int, void*>;
    m.xSectorSize = forward<&sqlite3_io_methods::xSectorSize, false>;
    m.xDeviceCharacteristics = forward<&sqlite3_io_methods::xDeviceCharacteristics, false>;
    return m;
}();

constexpr size_t kRealAt = (sizeof(LogFile) + 15) / 16 * 16;

// The descriptor the base layer opened the log `name` on. SQLite's Unix
// layer keeps it after three pointers at the head of its file; taken only
// where that descriptor is open on the very file named, else -1 (and
// frames are copied whole before their write).
int descriptorOf(const sqlite3_file* real, const char* name) {
    if (name == nullptr || std::strncmp(base->zName, "unix", 4) != 0) return -1;
    struct Head {
        const void* methods;
        const void* vfs;
        const void* inode;
        int fd;
    };
    Head head;
    std::memcpy(&head, real, sizeof head);
    struct stat byName {}, byFd {};
    if (head.fd < 0 || stat(name, &byName) != 0 || fstat(head.fd, &byFd) != 0) return -1;
    return byName.st_dev == byFd.st_dev && byName.st_ino == byFd.st_ino ? head.fd : -1;
}

int open(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
    // Every other file is the base layer's, in the room SQLite gave.
    if ((flags & SQLITE_OPEN_WAL) == 0) return base->xOpen(base, name, file, flags, outFlags);
    LogFile* f = logOf(file);
    f->file.pMethods = nullptr;
    f->real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<unsigned char*>(file) + kRealAt);
    f->real->pMethods = nullptr;
    f->heldAt = -1;
    f->joined = nullptr;
    f->joinedSize = 0;
    f->fd = -1;
    const int rc = base->xOpen(base, name, f->real, flags, outFlags);
    if (rc != SQLITE_OK) {
        if (f->real->pMethods != nullptr) f->real->pMethods->xClose(f->real);
        return rc;
    }
    f->fd = descriptorOf(f->real, name);
    f->file.pMethods = &kLogMethods;
    return SQLITE_OK;
}

}  // namespace

const char* wholeFramesVfs() {
    static const char* const name = []() -> const char* {
        static sqlite3_vfs layer;
        base = sqlite3_vfs_find(nullptr);
        if (base == nullptr) return nullptr;
        layer = *base;
        layer.pNext = nullptr;
        layer.zName = "tabracli-frames";
        const int room = static_cast<int>(kRealAt) + base->szOsFile;
        layer.szOsFile = room > base->szOsFile ? room : base->szOsFile;
        layer.xOpen = open;
        if (sqlite3_vfs_register(&layer, 0) != SQLITE_OK) return nullptr;
        return layer.zName;
    }();
    return name;
}

}  // namespace tabracli
