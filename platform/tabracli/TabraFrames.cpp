#include "TabraFrames.h"

#include <sqlite3.h>

#include <cstring>

namespace tabracli {

namespace {

// SQLite writes each frame of its log as a header of this size and then,
// at the very next offset, the page: the header is held until the page
// comes and both go out as one write. Anything else done with the file
// (a read, a sync, a truncation, a write elsewhere, its close) writes a
// held header first, so the file never looks any different to SQLite; a
// frame only counts once the shared index names it, which SQLite updates
// after the frame's page is written.
constexpr int kFrameHeader = 24;

sqlite3_vfs* base = nullptr;   // SQLite's default layer, which does the work

struct LogFile {
    sqlite3_file file;       // its methods: kLogMethods
    sqlite3_file* real;      // the base layer's file, in the room after this
    sqlite3_int64 heldAt;    // offset of the held header, or -1
    unsigned char held[kFrameHeader];
    unsigned char* joined;   // room for a header and a page (sqlite3_malloc)
    int joinedSize;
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

int logRead(sqlite3_file* file, void* into, int amount, sqlite3_int64 offset) {
    LogFile* f = logOf(file);
    if (const int rc = writeHeld(f); rc != SQLITE_OK) return rc;
    return f->real->pMethods->xRead(f->real, into, amount, offset);
}

int logWrite(sqlite3_file* file, const void* from, int amount, sqlite3_int64 offset) {
    LogFile* f = logOf(file);
    if (f->heldAt >= 0 && offset == f->heldAt + kFrameHeader && amount > 0) {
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

int logTruncate(sqlite3_file* file, sqlite3_int64 size) {
    LogFile* f = logOf(file);
    if (const int rc = writeHeld(f); rc != SQLITE_OK) return rc;
    return f->real->pMethods->xTruncate(f->real, size);
}

int logSync(sqlite3_file* file, int flags) {
    LogFile* f = logOf(file);
    if (const int rc = writeHeld(f); rc != SQLITE_OK) return rc;
    return f->real->pMethods->xSync(f->real, flags);
}

int logFileSize(sqlite3_file* file, sqlite3_int64* size) {
    LogFile* f = logOf(file);
    if (const int rc = writeHeld(f); rc != SQLITE_OK) return rc;
    return f->real->pMethods->xFileSize(f->real, size);
}

int logLock(sqlite3_file* file, int level) {
    LogFile* f = logOf(file);
    if (const int rc = writeHeld(f); rc != SQLITE_OK) return rc;
    return f->real->pMethods->xLock(f->real, level);
}

int logUnlock(sqlite3_file* file, int level) {
    LogFile* f = logOf(file);
    if (const int rc = writeHeld(f); rc != SQLITE_OK) return rc;
    return f->real->pMethods->xUnlock(f->real, level);
}

int logCheckReservedLock(sqlite3_file* file, int* out) {
    LogFile* f = logOf(file);
    return f->real->pMethods->xCheckReservedLock(f->real, out);
}

int logFileControl(sqlite3_file* file, int op, void* arg) {
    LogFile* f = logOf(file);
    if (const int rc = writeHeld(f); rc != SQLITE_OK) return rc;
    return f->real->pMethods->xFileControl(f->real, op, arg);
}

int logSectorSize(sqlite3_file* file) {
    LogFile* f = logOf(file);
    return f->real->pMethods->xSectorSize(f->real);
}

int logDeviceCharacteristics(sqlite3_file* file) {
    LogFile* f = logOf(file);
    return f->real->pMethods->xDeviceCharacteristics(f->real);
}

// A log has no shared memory nor mapping of its own: SQLite asks those of
// the database file, which is the base layer's own.
const sqlite3_io_methods kLogMethods = [] {
    sqlite3_io_methods m{};
    m.iVersion = 1;
    m.xClose = logClose;
    m.xRead = logRead;
    m.xWrite = logWrite;
    m.xTruncate = logTruncate;
    m.xSync = logSync;
    m.xFileSize = logFileSize;
    m.xLock = logLock;
    m.xUnlock = logUnlock;
    m.xCheckReservedLock = logCheckReservedLock;
    m.xFileControl = logFileControl;
    m.xSectorSize = logSectorSize;
    m.xDeviceCharacteristics = logDeviceCharacteristics;
    return m;
}();

constexpr size_t kRealAt = (sizeof(LogFile) + 15) / 16 * 16;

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
    const int rc = base->xOpen(base, name, f->real, flags, outFlags);
    if (rc != SQLITE_OK) {
        if (f->real->pMethods != nullptr) f->real->pMethods->xClose(f->real);
        return rc;
    }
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
