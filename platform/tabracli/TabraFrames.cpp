#include "TabraFrames.h"

#include <sqlite3.h>

#include <cstring>
#include <mutex>

namespace tabracli {

namespace {

// SQLite writes a commit's frames to its log one header and one page at a
// time, each at the offset after the last. The layer keeps those bytes (a
// copy: SQLite's buffers are its own again once a write returns) and
// writes them in one go when the commit's last frame is complete, so that
// a commit costs one write instead of two a frame; that write's failure
// is the failure of the frame's write, which SQLite answers by failing the
// commit. Anything else done with the log (a read, a sync, a truncation, a
// write elsewhere, a file control, a lock, its close) writes what is kept
// first, and so does every step by which SQLite publishes frames to other
// connections: the database file's barrier and locks of the shared index.
// The files are written byte for byte as SQLite writes them.
constexpr int kFrameHeader = 24;
// The most the base layer writes in one call (it cuts a larger write to its
// low 17 bits); kept bytes are written before they would grow past it.
constexpr int kMostKept = 0x1ffff;

sqlite3_vfs* base = nullptr;   // SQLite's default layer, which does the work

struct LogFile;

// What the layer keeps of a main database file, in the room after the
// base layer's file: its own methods, and the log it is the database of.
struct DbLink {
    const sqlite3_io_methods* real;
    LogFile* log;
};

struct LogFile {
    sqlite3_file file;           // its methods: kLogMethods
    sqlite3_file* real;          // the base layer's file, in the room after this
    sqlite3_file* db;            // its database file where that is ours, or nullptr
    unsigned char* kept;         // bytes written and not yet in the file (sqlite3_malloc)
    sqlite3_int64 keptAt;        // their offset
    int keptSize;
    int room;
    sqlite3_int64 commitPageAt;  // where the page of a kept commit frame goes, or -1
    int failed;                  // a write's error no call could answer yet, or SQLITE_OK
};

LogFile* logOf(sqlite3_file* f) { return reinterpret_cast<LogFile*>(f); }

constexpr size_t kRealAt = (sizeof(LogFile) + 15) / 16 * 16;
size_t linkAt = 0;   // where a database file's DbLink lies: after the base layer's file

DbLink* linkOf(sqlite3_file* db) { return reinterpret_cast<DbLink*>(reinterpret_cast<unsigned char*>(db) + linkAt); }

int writeKept(LogFile* f) {
    if (f->keptSize == 0) return SQLITE_OK;
    const int size = f->keptSize;
    f->keptSize = 0;
    return f->real->pMethods->xWrite(f->real, f->kept, size, f->keptAt);
}

// What is kept written, and a failure no call answered yet told.
int settle(LogFile* f) {
    const int rc = writeKept(f);
    if (rc != SQLITE_OK) return rc;
    const int failed = f->failed;
    f->failed = SQLITE_OK;
    return failed;
}

void unlink(LogFile* f) {
    if (f->db != nullptr && linkOf(f->db)->log == f) linkOf(f->db)->log = nullptr;
    f->db = nullptr;
}

int logClose(sqlite3_file* file) {
    LogFile* f = logOf(file);
    const int kept = settle(f);
    unlink(f);
    const int rc = f->real->pMethods->xClose(f->real);
    sqlite3_free(f->kept);
    f->kept = nullptr;
    return kept != SQLITE_OK ? kept : rc;
}

bool keep(LogFile* f, const void* from, int amount) {
    const int size = f->keptSize + amount;
    if (size > f->room) {
        const int room = size > f->room * 2 ? size : f->room * 2;
        auto* more = static_cast<unsigned char*>(sqlite3_realloc(f->kept, room));
        if (more == nullptr) return false;
        f->kept = more;
        f->room = room;
    }
    // A header, of one size, is copied in place, without a call.
    if (amount == kFrameHeader) std::memcpy(f->kept + f->keptSize, from, kFrameHeader);
    else std::memcpy(f->kept + f->keptSize, from, static_cast<size_t>(amount));
    f->keptSize = size;
    return true;
}

// Where the page of the frame whose header is written at `offset` goes if
// the frame is the last of a commit (the header's second word is not 0
// there), else -1.
sqlite3_int64 commitPageAfter(const void* header, sqlite3_int64 offset) {
    const auto* word = static_cast<const unsigned char*>(header) + 4;
    return (word[0] | word[1] | word[2] | word[3]) != 0 ? offset + kFrameHeader : -1;
}

int logWrite(sqlite3_file* file, const void* from, int amount, sqlite3_int64 offset) {
    LogFile* f = logOf(file);
    // Nearly every write of a commit: the next bytes of the frames kept,
    // in the room they have already. The same as the way below takes,
    // without the steps that only a batch's first write or a larger one
    // needs.
    const int size = f->keptSize + amount;
    if (f->keptSize > 0 && offset == f->keptAt + f->keptSize && size <= f->room && size <= kMostKept &&
        f->db != nullptr && offset != f->commitPageAt) {
        // A header, of one size, is copied in place, without a call.
        if (amount == kFrameHeader) {
            std::memcpy(f->kept + f->keptSize, from, kFrameHeader);
            f->commitPageAt = commitPageAfter(from, offset);
        } else {
            std::memcpy(f->kept + f->keptSize, from, static_cast<size_t>(amount));
        }
        f->keptSize = size;
        return SQLITE_OK;
    }
    // Kept only where the database file's steps that publish frames are
    // seen.
    if (f->db == nullptr) {
        if (const int rc = settle(f); rc != SQLITE_OK) return rc;
        return f->real->pMethods->xWrite(f->real, from, amount, offset);
    }
    const bool follows = f->keptSize > 0 && offset == f->keptAt + f->keptSize && f->keptSize + amount <= kMostKept;
    if (!follows) {
        if (const int rc = settle(f); rc != SQLITE_OK) return rc;
    }
    const bool commitPage = offset == f->commitPageAt;
    if (amount == kFrameHeader) {
        f->commitPageAt = commitPageAfter(from, offset);
    } else if (commitPage) {
        f->commitPageAt = -1;
    }
    if (amount > kMostKept || !keep(f, from, amount)) {
        if (const int rc = writeKept(f); rc != SQLITE_OK) return rc;
        return f->real->pMethods->xWrite(f->real, from, amount, offset);
    }
    if (!follows) f->keptAt = offset;
    return commitPage ? writeKept(f) : SQLITE_OK;
}

// The base layer's method `Method` of the file, what is kept written first
// where `keptFirst` (every call that reads, writes, syncs, sizes or locks
// the file; not those that ask only what the file or its device is).
template <auto Method, bool keptFirst, typename... Args>
int forward(sqlite3_file* file, Args... args) {
    LogFile* f = logOf(file);
    if constexpr (keptFirst) {
        if (const int rc = settle(f); rc != SQLITE_OK) return rc;
    }
    return (f->real->pMethods->*Method)(f->real, args...);
}

// A log has no shared memory nor mapping of its own: SQLite asks those of
// the database file.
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

// A database file keeps the base layer's methods but for those by which
// SQLite publishes frames of its log and shares or gives up its index:
// what its log keeps is written before each.
// Where no call answers the write's failure, the log's next call does.
void writeKeptOrNote(LogFile* f) {
    if (const int rc = writeKept(f); rc != SQLITE_OK && f->failed == SQLITE_OK) f->failed = rc;
}

int dbShmLock(sqlite3_file* db, int offset, int n, int flags) {
    DbLink* link = linkOf(db);
    if (link->log != nullptr) {
        if ((flags & SQLITE_SHM_LOCK) != 0) {
            if (const int rc = settle(link->log); rc != SQLITE_OK) return rc;
        } else {
            // An unlock is made whatever the write did: SQLite does not
            // ask how one went.
            writeKeptOrNote(link->log);
        }
    }
    return link->real->xShmLock(db, offset, n, flags);
}

void dbShmBarrier(sqlite3_file* db) {
    DbLink* link = linkOf(db);
    if (link->log != nullptr) writeKeptOrNote(link->log);
    link->real->xShmBarrier(db);
}

int dbShmUnmap(sqlite3_file* db, int deleteFlag) {
    DbLink* link = linkOf(db);
    if (link->log != nullptr) writeKeptOrNote(link->log);
    return link->real->xShmUnmap(db, deleteFlag);
}

int dbClose(sqlite3_file* db) {
    DbLink* link = linkOf(db);
    if (link->log != nullptr) link->log->db = nullptr;
    link->log = nullptr;
    return link->real->xClose(db);
}

// The methods of a database file, by the base layer's methods (one set for
// each way the base layer locks; made once, kept to the exit).
std::mutex derivedLock;
struct Derived {
    const sqlite3_io_methods* real;
    sqlite3_io_methods ours;
};
Derived derived[4];
int derivedCount = 0;

const sqlite3_io_methods* methodsFor(const sqlite3_io_methods* real) {
    if (real == nullptr || real->iVersion < 2 || real->xShmLock == nullptr || real->xShmBarrier == nullptr ||
        real->xShmUnmap == nullptr)
        return nullptr;
    std::lock_guard<std::mutex> guard(derivedLock);
    for (int k = 0; k < derivedCount; ++k) {
        if (derived[k].real == real) return &derived[k].ours;
    }
    if (derivedCount == static_cast<int>(sizeof derived / sizeof derived[0])) return nullptr;
    Derived& d = derived[derivedCount++];
    d.real = real;
    d.ours = *real;
    d.ours.xClose = dbClose;
    d.ours.xShmLock = dbShmLock;
    d.ours.xShmBarrier = dbShmBarrier;
    d.ours.xShmUnmap = dbShmUnmap;
    return &d.ours;
}

bool isOurs(const sqlite3_io_methods* methods) {
    std::lock_guard<std::mutex> guard(derivedLock);
    for (int k = 0; k < derivedCount; ++k) {
        if (&derived[k].ours == methods) return true;
    }
    return false;
}

int openDb(const char* name, sqlite3_file* file, int flags, int* outFlags) {
    const int rc = base->xOpen(base, name, file, flags, outFlags);
    if (rc != SQLITE_OK) return rc;
    if (const sqlite3_io_methods* ours = methodsFor(file->pMethods)) {
        DbLink* link = linkOf(file);
        link->real = file->pMethods;
        link->log = nullptr;
        file->pMethods = ours;
    }
    return SQLITE_OK;
}

int open(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
    if ((flags & SQLITE_OPEN_MAIN_DB) != 0) return openDb(name, file, flags, outFlags);
    // Every other file but a log is the base layer's, in the room SQLite gave.
    if ((flags & SQLITE_OPEN_WAL) == 0) return base->xOpen(base, name, file, flags, outFlags);
    LogFile* f = logOf(file);
    f->file.pMethods = nullptr;
    f->real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<unsigned char*>(file) + kRealAt);
    f->real->pMethods = nullptr;
    f->db = nullptr;
    f->kept = nullptr;
    f->keptAt = 0;
    f->keptSize = 0;
    f->room = 0;
    f->commitPageAt = -1;
    f->failed = SQLITE_OK;
    const int rc = base->xOpen(base, name, f->real, flags, outFlags);
    if (rc != SQLITE_OK) {
        if (f->real->pMethods != nullptr) f->real->pMethods->xClose(f->real);
        return rc;
    }
    if (name != nullptr) {
        sqlite3_file* db = sqlite3_database_file_object(name);
        if (db != nullptr && isOurs(db->pMethods)) {
            f->db = db;
            linkOf(db)->log = f;
        }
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
        linkAt = (static_cast<size_t>(base->szOsFile) + 15) / 16 * 16;
        const size_t logRoom = kRealAt + static_cast<size_t>(base->szOsFile);
        const size_t dbRoom = linkAt + sizeof(DbLink);
        layer.szOsFile = static_cast<int>(logRoom > dbRoom ? logRoom : dbRoom);
        layer.xOpen = open;
        if (sqlite3_vfs_register(&layer, 0) != SQLITE_OK) return nullptr;
        return layer.zName;
    }();
    return name;
}

}  // namespace tabracli
