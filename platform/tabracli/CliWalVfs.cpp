#include "CliWalVfs.h"

#include <cstddef>
#include <cstring>
#include <mutex>

namespace tabracli::detail {

namespace {

constexpr const char* kName = "tabracli-wal";
// At most so many bytes wait: a larger transaction writes its frames on
// as they come, a buffer at a time.
constexpr sqlite3_int64 kMostWaiting = 512 * 1024;
// A frame header of the log; bytes 4 to 7 hold the database's size after a
// commit, which only a commit's last frame has.
constexpr int kFrameHeader = 24;

sqlite3_vfs* gReal = nullptr;
sqlite3_vfs gLayer;
sqlite3_io_methods gLogMethods;

// Every file opened through the layer: the real file follows the header.
// Files other than the log are the real file alone (their methods are the
// system's own).
struct LogFile {
    sqlite3_file base;        // its methods: gLogMethods
    sqlite3_file* real;
    char* waiting;            // bytes not yet written, from `from` on
    sqlite3_int64 from;
    sqlite3_int64 length;
    sqlite3_int64 room;
    bool buffering;           // false: every write goes through at once
    // The last frame header was a commit's: its page, and whatever follows
    // until the next frame that commits nothing, is written at once.
    bool commitComing;
};

constexpr size_t realOffset() { return (sizeof(LogFile) + 15) & ~static_cast<size_t>(15); }

LogFile* logOf(sqlite3_file* f) { return reinterpret_cast<LogFile*>(f); }
sqlite3_file* realOf(sqlite3_file* f) { return logOf(f)->real; }

int flush(LogFile* log) {
    if (log->length == 0) return SQLITE_OK;
    const int rc = log->real->pMethods->xWrite(log->real, log->waiting, static_cast<int>(log->length), log->from);
    log->length = 0;
    return rc;
}

void drop(LogFile* log) {
    log->length = 0;
    log->commitComing = false;
}

int logClose(sqlite3_file* f) {
    // What waits belongs to no commit (a commit writes its own frames):
    // it is dropped, as SQLite would leave it unread.
    LogFile* log = logOf(f);
    drop(log);
    sqlite3_free(log->waiting);
    log->waiting = nullptr;
    return log->real->pMethods->xClose(log->real);
}

int logRead(sqlite3_file* f, void* into, int amount, sqlite3_int64 at) {
    const int rc = flush(logOf(f));
    if (rc != SQLITE_OK) return rc;
    return realOf(f)->pMethods->xRead(realOf(f), into, amount, at);
}

int logWrite(sqlite3_file* f, const void* bytes, int amount, sqlite3_int64 at) {
    LogFile* log = logOf(f);
    if (!log->buffering) return log->real->pMethods->xWrite(log->real, bytes, amount, at);
    const bool follows = log->length > 0 && at == log->from + log->length;
    if (!follows || log->length + amount > kMostWaiting) {
        const int rc = flush(log);
        if (rc != SQLITE_OK) return rc;
    }
    if (amount > kMostWaiting) return log->real->pMethods->xWrite(log->real, bytes, amount, at);
    if (log->length == 0) log->from = at;
    if (log->length + amount > log->room) {
        sqlite3_int64 room = log->room > 0 ? log->room : 64 * 1024;
        while (room < log->length + amount) room *= 2;
        void* grown = sqlite3_realloc64(log->waiting, static_cast<sqlite3_uint64>(room));
        if (grown == nullptr) {
            const int rc = flush(log);
            if (rc != SQLITE_OK) return rc;
            return log->real->pMethods->xWrite(log->real, bytes, amount, at);
        }
        log->waiting = static_cast<char*>(grown);
        log->room = room;
    }
    std::memcpy(log->waiting + log->length, bytes, static_cast<size_t>(amount));
    log->length += amount;
    const unsigned char* b = static_cast<const unsigned char*>(bytes);
    if (amount == kFrameHeader) {
        log->commitComing = (b[4] | b[5] | b[6] | b[7]) != 0;
        return SQLITE_OK;
    }
    // The commit frame's page: the commit's frames go to the log now,
    // before SQLite publishes them (and so does any piece of a frame after
    // it, up to the next frame that commits nothing).
    return log->commitComing ? flush(log) : SQLITE_OK;
}

int logTruncate(sqlite3_file* f, sqlite3_int64 size) {
    const int rc = flush(logOf(f));
    return rc != SQLITE_OK ? rc : realOf(f)->pMethods->xTruncate(realOf(f), size);
}

int logSync(sqlite3_file* f, int flags) {
    const int rc = flush(logOf(f));
    return rc != SQLITE_OK ? rc : realOf(f)->pMethods->xSync(realOf(f), flags);
}

int logFileSize(sqlite3_file* f, sqlite3_int64* size) {
    const int rc = flush(logOf(f));
    return rc != SQLITE_OK ? rc : realOf(f)->pMethods->xFileSize(realOf(f), size);
}

int logLock(sqlite3_file* f, int level) { return realOf(f)->pMethods->xLock(realOf(f), level); }
int logUnlock(sqlite3_file* f, int level) { return realOf(f)->pMethods->xUnlock(realOf(f), level); }
int logCheckReserved(sqlite3_file* f, int* out) { return realOf(f)->pMethods->xCheckReservedLock(realOf(f), out); }

int logFileControl(sqlite3_file* f, int op, void* arg) {
    const int rc = flush(logOf(f));
    return rc != SQLITE_OK ? rc : realOf(f)->pMethods->xFileControl(realOf(f), op, arg);
}

int logSectorSize(sqlite3_file* f) { return realOf(f)->pMethods->xSectorSize(realOf(f)); }
int logDevice(sqlite3_file* f) { return realOf(f)->pMethods->xDeviceCharacteristics(realOf(f)); }

// SQLite asks these of a database file, never of its log; they are passed
// on all the same, where the system's file has them.
int logShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** at) {
    if (realOf(f)->pMethods->iVersion < 2) return SQLITE_IOERR;
    return realOf(f)->pMethods->xShmMap(realOf(f), region, size, extend, at);
}
int logShmLock(sqlite3_file* f, int offset, int n, int flags) {
    if (realOf(f)->pMethods->iVersion < 2) return SQLITE_IOERR;
    return realOf(f)->pMethods->xShmLock(realOf(f), offset, n, flags);
}
void logShmBarrier(sqlite3_file* f) {
    flush(logOf(f));
    if (realOf(f)->pMethods->iVersion >= 2) realOf(f)->pMethods->xShmBarrier(realOf(f));
}
int logShmUnmap(sqlite3_file* f, int deleteFlag) {
    if (realOf(f)->pMethods->iVersion < 2) return SQLITE_OK;
    return realOf(f)->pMethods->xShmUnmap(realOf(f), deleteFlag);
}
int logFetch(sqlite3_file* f, sqlite3_int64 at, int amount, void** p) {
    *p = nullptr;
    const int rc = flush(logOf(f));
    if (rc != SQLITE_OK || realOf(f)->pMethods->iVersion < 3) return rc;
    return realOf(f)->pMethods->xFetch(realOf(f), at, amount, p);
}
int logUnfetch(sqlite3_file* f, sqlite3_int64 at, void* p) {
    if (realOf(f)->pMethods->iVersion < 3) return SQLITE_OK;
    return realOf(f)->pMethods->xUnfetch(realOf(f), at, p);
}

int layerOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    if ((flags & SQLITE_OPEN_WAL) == 0) return gReal->xOpen(gReal, name, f, flags, outFlags);
    LogFile* log = logOf(f);
    std::memset(log, 0, sizeof *log);
    log->real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(f) + realOffset());
    const int rc = gReal->xOpen(gReal, name, log->real, flags, outFlags);
    if (rc != SQLITE_OK) {
        // SQLite closes only a file whose methods are set.
        if (log->real->pMethods != nullptr) log->real->pMethods->xClose(log->real);
        log->base.pMethods = nullptr;
        return rc;
    }
    // A log whose writes may be torn at sector boundaries is padded and
    // synced inside a frame by SQLite: such a file is written as it comes.
    const int device = log->real->pMethods->xDeviceCharacteristics(log->real);
    log->buffering = log->real->pMethods->iVersion >= 3 && (device & SQLITE_IOCAP_POWERSAFE_OVERWRITE) != 0;
    log->base.pMethods = &gLogMethods;
    return SQLITE_OK;
}

int layerDelete(sqlite3_vfs*, const char* name, int syncDir) { return gReal->xDelete(gReal, name, syncDir); }
int layerAccess(sqlite3_vfs*, const char* name, int flags, int* out) { return gReal->xAccess(gReal, name, flags, out); }
int layerFullPathname(sqlite3_vfs*, const char* name, int n, char* out) {
    return gReal->xFullPathname(gReal, name, n, out);
}
void* layerDlOpen(sqlite3_vfs*, const char* name) { return gReal->xDlOpen(gReal, name); }
void layerDlError(sqlite3_vfs*, int n, char* out) { gReal->xDlError(gReal, n, out); }
void (*layerDlSym(sqlite3_vfs*, void* lib, const char* name))(void) { return gReal->xDlSym(gReal, lib, name); }
void layerDlClose(sqlite3_vfs*, void* lib) { gReal->xDlClose(gReal, lib); }
int layerRandomness(sqlite3_vfs*, int n, char* out) { return gReal->xRandomness(gReal, n, out); }
int layerSleep(sqlite3_vfs*, int micros) { return gReal->xSleep(gReal, micros); }
int layerCurrentTime(sqlite3_vfs*, double* out) { return gReal->xCurrentTime(gReal, out); }
int layerLastError(sqlite3_vfs*, int n, char* out) { return gReal->xGetLastError(gReal, n, out); }
int layerCurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out) { return gReal->xCurrentTimeInt64(gReal, out); }

bool setUp() {
    gReal = sqlite3_vfs_find(nullptr);
    if (gReal == nullptr || gReal->iVersion < 2 || gReal->xCurrentTimeInt64 == nullptr) return false;
    gLogMethods = sqlite3_io_methods{};
    gLogMethods.iVersion = 3;
    gLogMethods.xClose = logClose;
    gLogMethods.xRead = logRead;
    gLogMethods.xWrite = logWrite;
    gLogMethods.xTruncate = logTruncate;
    gLogMethods.xSync = logSync;
    gLogMethods.xFileSize = logFileSize;
    gLogMethods.xLock = logLock;
    gLogMethods.xUnlock = logUnlock;
    gLogMethods.xCheckReservedLock = logCheckReserved;
    gLogMethods.xFileControl = logFileControl;
    gLogMethods.xSectorSize = logSectorSize;
    gLogMethods.xDeviceCharacteristics = logDevice;
    gLogMethods.xShmMap = logShmMap;
    gLogMethods.xShmLock = logShmLock;
    gLogMethods.xShmBarrier = logShmBarrier;
    gLogMethods.xShmUnmap = logShmUnmap;
    gLogMethods.xFetch = logFetch;
    gLogMethods.xUnfetch = logUnfetch;
    gLayer = sqlite3_vfs{};
    gLayer.iVersion = 2;
    gLayer.szOsFile = static_cast<int>(realOffset()) + gReal->szOsFile;
    gLayer.mxPathname = gReal->mxPathname;
    gLayer.zName = kName;
    gLayer.xOpen = layerOpen;
    gLayer.xDelete = layerDelete;
    gLayer.xAccess = layerAccess;
    gLayer.xFullPathname = layerFullPathname;
    gLayer.xDlOpen = layerDlOpen;
    gLayer.xDlError = layerDlError;
    gLayer.xDlSym = layerDlSym;
    gLayer.xDlClose = layerDlClose;
    gLayer.xRandomness = layerRandomness;
    gLayer.xSleep = layerSleep;
    gLayer.xCurrentTime = layerCurrentTime;
    gLayer.xGetLastError = layerLastError;
    gLayer.xCurrentTimeInt64 = layerCurrentTimeInt64;
    return sqlite3_vfs_register(&gLayer, 0) == SQLITE_OK;
}

}  // namespace

const char* walCoalescingVfs() {
    static std::once_flag once;
    static bool ready = false;
    std::call_once(once, [] { ready = setUp(); });
    return ready ? kName : nullptr;
}

void dropPendingWalFrames(sqlite3* db) {
    sqlite3_file* file = nullptr;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_JOURNAL_POINTER, &file) != SQLITE_OK || file == nullptr) return;
    if (file->pMethods == &gLogMethods) drop(logOf(file));
}

}  // namespace tabracli::detail
