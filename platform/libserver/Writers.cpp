#include "Writers.h"

#include <algorithm>
#include <atomic>
#include <iterator>
#include <map>
#include <mutex>
#include <string_view>

#include <sqlite3.h>

#include "Dialect.h"
#include "Kept.h"
#include "Outcomes.h"

namespace libserver {

namespace {

// Numbers taken a block at a time: each block is one commit of its own
// (synchronous where the database is), and numbers a process leaves unused
// are only a gap.
constexpr long kBlock = 1024;

struct Block {
    long next = 0, end = 0;
};

// By database file, then counter; guarded by blocksLock alone, which is
// never held while waiting for the database (a writer holding the write
// lock takes numbers from here while another may wait for that lock).
// Found by the file's name as SQLite keeps it, which every number taken
// asks for: without a copy of it.
}  // namespace

// The counters numbers are reserved for.
const char* const kReserved[] = {"ITEM", "COMPONENT"};

// One file's blocks, one a reserved counter in kReserved's order (an empty
// one: none taken yet). A file's are never dropped: a connection of the
// file keeps where they lie (Kept::numberBlocks).
struct NumberBlocks {
    Block counters[std::size(kReserved)];
    // Set when the settler found the file's whole log checkpointed, taken
    // by the next writer (beginAfterCheckpoint); a hint, read without
    // blocksLock through the place a connection keeps.
    std::atomic<bool> logCheckpointed{false};
};

namespace {

using Blocks = std::map<std::string, NumberBlocks, std::less<>>;
std::mutex blocksLock;
Blocks& blocks() {
    static auto* kept = new Blocks;
    return *kept;
}

// The same as the connection's identity, for SQLite's connections alone.
std::string_view fileOf(sqlite3* handle) {
    const char* name = sqlite3_db_filename(handle, "main");
    return name != nullptr ? name : "";
}

// Under blocksLock: the blocks of the file of `handle`, the call's SQLite
// connection; nullptr while the process has reserved none there. Found by
// the file's name once a kept connection: its file stays the same.
NumberBlocks* blocksOf(Call& call, sqlite3* handle) {
    Kept* k = kept(call);
    if (k != nullptr && k->numberBlocks != nullptr) return k->numberBlocks;
    auto found = blocks().find(fileOf(handle));
    if (found == blocks().end()) return nullptr;
    if (k != nullptr && k->db->sqliteHandle() == handle) k->numberBlocks = &found->second;
    return &found->second;
}

// A new block of every reserved counter, committed on the side connection.
// Only while the session holds no view of its own (a commit made now would
// outdate it), unless `mayOutdateView`: the session has written nothing and
// begins again when it writes. Never while it holds the write lock.
void reserve(Call& call, bool mayOutdateView) {
    // SQLite's alone: another backend takes its numbers from sequences.
    Connection& session = database(call);
    sqlite3* handle = session.sqliteHandle();
    if (handle == nullptr) return;
    auto low = [&] {
        std::lock_guard<std::mutex> guard(blocksLock);
        NumberBlocks* mine = blocksOf(call, handle);
        if (mine == nullptr) return true;
        for (const Block& block : mine->counters)
            if (block.end - block.next < kBlock / 4) return true;
        return false;
    };
    // Asked first: the blocks are low once in some hundred numbers, and
    // the transaction's state costs more to ask.
    if (!low()) return;
    const int state = sqlite3_txn_state(handle, "main");
    if (state == SQLITE_TXN_WRITE || (state == SQLITE_TXN_READ && !mayOutdateView)) return;
    auto lock = sideLock();
    if (!low()) return;   // another thread took blocks meanwhile
    Connection* side = sideConnection(session);
    if (side == nullptr) return;
    Connection& db = *side;
    db.waitForLocks(kWriteWaitSeconds * 1000);
    if (!db.beginWrite()) return;
    try {
        ensureSchema(db);
        Block taken[std::size(kReserved)];
        for (size_t c = 0; c < std::size(kReserved); ++c) {
            auto rows = query(db, "SELECT VALUE FROM LS_COUNTER WHERE NAME = ?", {txt(kReserved[c])});
            const long from = rows.empty() ? 1 : static_cast<long>(rows[0][0].i) + 1;
            query(db, sql(db.dialect(), Sql::setCounter), {txt(kReserved[c]), num(from + kBlock - 1)});
            taken[c] = Block{from, from + kBlock};
        }
        if (db.commit()) {
            std::lock_guard<std::mutex> guard(blocksLock);
            NumberBlocks& mine = blocks().try_emplace(std::string(fileOf(handle))).first->second;
            std::copy(std::begin(taken), std::end(taken), std::begin(mine.counters));
            return;
        }
    } catch (const tabracli::ProcedureError&) {
    }
    db.rollback();
}

bool tableExists(sqlite3* db, const char* name) {
    return sqlite3_table_column_metadata(db, "main", name, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr) ==
           SQLITE_OK;
}

// Takes the write lock with a write that changes nothing; through the
// connection's kept statement, since every writing call takes it.
int lockStatement(Call& call, sqlite3* db) {
    static const std::string text = "UPDATE LS_COUNTER SET VALUE = VALUE WHERE 0";
    Kept* k = kept(call);
    Statement* st = k != nullptr ? k->statement(text) : nullptr;
    if (st == nullptr) return sqlite3_exec(db, text.c_str(), nullptr, nullptr, nullptr);
    const Step step = st->step();
    const int rc = step == Step::done ? SQLITE_OK : sqlite3_errcode(db);   // the step's, before the reset
    st->reset();
    return rc;
}

// SQLite starts a log from its beginning again only at the write of a
// transaction whose view began on a log checkpointed whole. A session's
// view begins at its first call, before the settler has checkpointed what
// the session's last commit wrote, so that the settler would go on copying
// each commit's pages as it comes (most pages of the log, where one
// checkpoint of the whole copies each page once). A transaction that has
// only read, holding no statement open, begins again once the settler found
// the whole log checkpointed: its write then starts the log again.
void beginAfterCheckpoint(Call& call, sqlite3* db) {
    Kept* k = kept(call);
    NumberBlocks* mine = k != nullptr ? k->numberBlocks : nullptr;
    if (mine == nullptr || !mine->logCheckpointed.load(std::memory_order_relaxed)) return;
    mine->logCheckpointed.store(false, std::memory_order_relaxed);
    for (sqlite3_stmt* p = sqlite3_next_stmt(db, nullptr); p != nullptr; p = sqlite3_next_stmt(db, p))
        if (sqlite3_stmt_busy(p)) return;
    // Through the connection's kept statements: a session comes here once
    // in some sixty adds.
    static const std::string commit = "COMMIT", begin = "BEGIN";
    auto run = [&](const std::string& text) {
        Statement* st = k->statement(text);
        if (st == nullptr) return sqlite3_exec(db, text.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
        const bool done = st->step() == Step::done;
        st->reset();
        return done;
    };
    if (run(commit)) run(begin);
}

}  // namespace

void noteLogCheckpointed(std::string_view file) {
    std::lock_guard<std::mutex> guard(blocksLock);
    auto found = blocks().find(file);
    if (found != blocks().end()) found->second.logCheckpointed.store(true, std::memory_order_relaxed);
}

void takeWriteLock(Call& call) {
    // SQLite's database-wide lock; another backend's writers wait for the
    // rows they write instead.
    Connection& session = database(call);
    sqlite3* db = session.sqliteHandle();
    if (db == nullptr) return;
    if (sqlite3_get_autocommit(db) != 0) return;
    reserve(call, false);
    auto take = [&] {
        const int state = sqlite3_txn_state(db, "main");
        if (state == SQLITE_TXN_WRITE) return SQLITE_OK;
        if (state == SQLITE_TXN_READ) beginAfterCheckpoint(call, db);
        sqlite3_busy_timeout(db, kWriteWaitSeconds * 1000);
        int rc = lockStatement(call, db);
        if (rc == SQLITE_BUSY && sqlite3_txn_state(db, "main") == SQLITE_TXN_READ) {
            // Only read so far: SQLite does not wait for the lock while the
            // transaction holds a view (another writer may have outdated it),
            // so end it and begin again, waiting for the lock.
            if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK &&
                sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK)
                rc = lockStatement(call, db);
        }
        return rc;
    };
    int rc = take();
    if (rc == SQLITE_ERROR && !tableExists(db, "LS_COUNTER")) {
        // A data source whose tables are not made yet (reserve made them
        // only if this process had no numbers of the file): making them
        // takes the lock.
        ensureSchema(session);
        rc = take();
    }
    if (rc == SQLITE_OK) return;
    const int primary = rc & 0xff;
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
        throw tabracli::ProcedureError{-911, "57033",
                                       std::string("the database stayed locked for the write: ") + sqlite3_errmsg(db)};
    throw tabracli::ProcedureError{-902, "58004",
                                   std::string("the database's write lock cannot be taken: ") + sqlite3_errmsg(db)};
}

void servePrepare(const std::string& name, tabracli::ProcedureHandler handler) {
    serve(name, [handler](Call& call) {
        reserve(call, true);
        handler(call);
    });
}

bool reservedNumber(Call& call, const std::string& counter, long floor, long& value) {
    // Numbers are reserved on SQLite alone.
    size_t c = 0;
    while (c < std::size(kReserved) && counter != kReserved[c]) ++c;
    if (c == std::size(kReserved)) return false;
    sqlite3* handle = database(call).sqliteHandle();
    if (handle == nullptr) return false;
    std::lock_guard<std::mutex> lock(blocksLock);
    NumberBlocks* mine = blocksOf(call, handle);
    if (mine == nullptr) return false;
    // A floor at or past the block's end is answered from the counter's
    // row: the numbers there may be another process's block.
    Block& block = mine->counters[c];
    if (block.next >= block.end || floor >= block.end) return false;
    value = std::max(block.next, floor);
    block.next = value + 1;
    return true;
}

}  // namespace libserver
