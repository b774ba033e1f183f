#include "Outcomes.h"

#include <pthread.h>
#include <sys/time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <iterator>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include <sqlite3.h>

#include "Dialect.h"
#include "PgInstall.h"
#include "Items.h"
#include "Kept.h"
#include "ResourceManagers.h"
#include "TabraFrames.h"
#include "Writers.h"

namespace libserver {

namespace {

// At most so many rows are settled at one logon or commit, so that a
// backlog does not hold up one caller for long.
constexpr int kSettleAtOnce = 100;
// After a manager gave no answer at all, commits of this process leave it
// alone so long (a logon tries again at once). A manager that answers and
// refuses one order (an object held by another writer's open transaction)
// is not left alone: that order is tried again in the next round.
constexpr auto kRetryAfter = std::chrono::seconds(10);
// Deletions left over (refused while another writer held the object) are
// tried again after the process's commits, at most this often.
constexpr auto kDeletionRetryEvery = std::chrono::milliseconds(100);
// A logon settles for at most so long: a manager that takes connections
// but does not answer must not hold the user at the door; what is left is
// settled at the next logon.
constexpr auto kLogonSettleTime = std::chrono::seconds(2);
// The milliseconds a shared server's worker leaves a committed transaction
// to its client before it tells the managers itself.
constexpr long kLeftToTheClient = 1000;
// A log that holds so many pages is checkpointed by the settler, off the
// committing thread. A transaction writes the log from its start again
// only where it begins with the whole log checkpointed: the settler
// checkpoints again after each commit that follows, at once, while the
// committer goes on with its client's next call, until the log is written
// from its start or no commit comes for a while. A log that grew to the
// second mark all the same is checkpointed by its commit.
constexpr int kCheckpointAt = 1000;
constexpr int kCheckpointHereAt = 4000;
constexpr int kCheckpointRounds = 32;
constexpr auto kCheckpointCommitWait = std::chrono::milliseconds(50);

// One round of settling: the managers that failed in it are left alone for
// the rest of it, and nothing is begun after its deadline.
struct Round {
    bool atLogon = false;
    Deadline deadline = Deadline::max();
    std::set<long> failed;
    bool over() const { return deadline != Deadline::max() && std::chrono::steady_clock::now() >= deadline; }
};

// A connection that keeps the statements it prepared, by their text: the
// outcome work runs the same few reads and deletions at every batch, and
// preparing them again (a join of two tables among them) cost more than
// running them. One kept statement serves one caller at a time: a text
// asked for again while its statement is out is prepared afresh.
class KeptStatements final : public Connection {
public:
    explicit KeptStatements(std::unique_ptr<Connection> inner) : _inner(std::move(inner)) {}
    ~KeptStatements() override { _kept.clear(); }

    Dialect dialect() const override { return _inner->dialect(); }
    std::unique_ptr<Statement> prepare(const std::string& sql) override {
        // Texts that carry values of their own would grow the list without
        // end: those not lent out go when it is full.
        if (_kept.size() >= kKeptAtMost && _kept.count(sql) == 0)
            for (auto at = _kept.begin(); at != _kept.end();) at = at->second.out ? std::next(at) : _kept.erase(at);
        Held& held = _kept[sql];
        if (held.statement == nullptr) held.statement = _inner->prepare(sql);
        if (held.statement == nullptr) {
            _kept.erase(sql);
            return nullptr;
        }
        if (held.out) return _inner->prepare(sql);
        held.out = true;
        return std::make_unique<Lent>(held);
    }
    bool execute(const std::string& sql) override { return _inner->execute(sql); }
    bool begin() override { return _inner->begin(); }
    bool beginWrite() override { return _inner->beginWrite(); }
    bool commit() override { return _inner->commit(); }
    bool rollback() override { return _inner->rollback(); }
    void waitForLocks(int milliseconds) override { _inner->waitForLocks(milliseconds); }
    long long changes() const override { return _inner->changes(); }
    long long totalChanges() const override { return _inner->totalChanges(); }
    std::string lastError() const override { return _inner->lastError(); }
    std::string identity() const override { return _inner->identity(); }
    std::unique_ptr<Connection> openAnother() const override { return _inner->openAnother(); }
    std::vector<std::vector<Value>> searchRows(const std::string& reader, const std::string& sql,
                                               const std::vector<long long>& codes) override {
        return _inner->searchRows(reader, sql, codes);
    }
    sqlite3* sqliteHandle() const override { return _inner->sqliteHandle(); }
    long long schemaGeneration() override { return _inner->schemaGeneration(); }

private:
    struct Held {
        std::unique_ptr<Statement> statement;
        bool out = false;
    };
    // A kept statement as a caller holds it: given back reset.
    class Lent final : public Statement {
    public:
        explicit Lent(Held& held) : _held(held) {}
        ~Lent() override {
            _held.statement->reset();
            _held.out = false;
        }
        void bind(int position, const Value& value) override { _held.statement->bind(position, value); }
        Step step() override { return _held.statement->step(); }
        int columnCount() const override { return _held.statement->columnCount(); }
        Value column(int index) const override { return _held.statement->column(index); }
        void readRow(Value* row, int count) const override { _held.statement->readRow(row, count); }
        std::string columnName(int index) const override { return _held.statement->columnName(index); }
        std::string declaredType(int index) const override { return _held.statement->declaredType(index); }
        void reset() override { _held.statement->reset(); }
        bool readOnly() const override { return _held.statement->readOnly(); }

    private:
        Held& _held;
    };

    static constexpr size_t kKeptAtMost = 64;
    const std::unique_ptr<Connection> _inner;
    // Node-based: a lent statement's entry stays where it is while others
    // are added.
    std::map<std::string, Held> _kept;
};

// The outcome work runs on a connection of its own, in autocommit: what
// it finishes stays finished whatever the session's transaction does.
struct Side {
    std::mutex lock;
    std::map<std::string, std::unique_ptr<Connection>> connections;   // by database
    std::map<long, std::chrono::steady_clock::time_point> quietUntil;   // by manager
    // Whether deletions may be left that a pass of this process did not
    // finish, and when such a pass last ran.
    std::atomic<bool> deletionsLeft{false};
    std::chrono::steady_clock::time_point lastDeletionPass{};
};

Side& side() {
    static Side* kept = new Side;   // used at exit by sessions still committing
    return *kept;
}

}  // namespace

std::unique_lock<std::mutex> sideLock() { return std::unique_lock<std::mutex>(side().lock); }

namespace {

// The side connection to the file `name`, opened by `open` the first time.
template <typename Open>
Connection* sideConnectionNamed(const std::string& name, Open open) {
    if (name.empty()) return nullptr;
    std::unique_ptr<Connection>& held = side().connections[name];
    if (held == nullptr) {
        std::unique_ptr<Connection> opened = open();
        if (opened == nullptr) return nullptr;
        held = std::make_unique<KeptStatements>(std::move(opened));
        held->waitForLocks(30000);
    }
    return held.get();
}

}  // namespace

Connection* sideConnection(Connection& db) {
    return sideConnectionNamed(db.identity(), [&] { return db.openAnother(); });
}

namespace {

bool managerQuiet(long rmCode) {
    auto found = side().quietUntil.find(rmCode);
    return found != side().quietUntil.end() && std::chrono::steady_clock::now() < found->second;
}

void trace(const std::string& line) {
    static const bool tracing = std::getenv("VLOLIBSERVER_TRACE") != nullptr;
    if (tracing) std::fprintf(stderr, "[vlolibserver] %s\n", line.c_str());
}

// A manager that gave no answer at all: left alone for the rest of the
// round, and by commits for a while.
void silent(long rmCode, Round& round) {
    side().quietUntil[rmCode] = std::chrono::steady_clock::now() + kRetryAfter;
    round.failed.insert(rmCode);
}

// On a server that several workers share, the rows a worker reads are
// locked to it until its commit, and those another worker holds are left
// to it: no row is settled twice at once.
std::string takenAlone(const Connection& db, const char* table) {
    return db.dialect() == Dialect::postgres ? std::string(" FOR UPDATE OF ") + table + " SKIP LOCKED" : std::string();
}

// Deletes the objects whose items are gone; the caller holds side().lock.
// A logon tries every manager; a commit leaves alone one that was silent
// lately. How many it read (at most kSettleAtOnce) and how many it
// finished.
struct Pass {
    size_t read = 0, done = 0;
};
Pass finishDeletions(Connection& db, Round& round) {
    side().lastDeletionPass = std::chrono::steady_clock::now();
    std::vector<std::vector<Value>> rows;
    try {
        rows = query(db,
                     "SELECT P.RMCODE, P.COLLCODE, P.ITEMID, P.LIBNAME, P.USERID FROM LS_PENDINGDELETE P"
                     " WHERE NOT EXISTS (SELECT 1 FROM LS_ITEM I WHERE I.ITEMID = P.ITEMID) LIMIT " +
                         std::to_string(kSettleAtOnce) + takenAlone(db, "P"));
    } catch (const tabracli::ProcedureError& e) {
        trace("pending deletions not read: " + e.message);
        return Pass{1, 0};
    }
    Pass pass{rows.size(), 0};
    for (auto& row : rows) {
        if (round.over()) break;
        const long rm = static_cast<long>(row[0].i);
        if (round.failed.count(rm) != 0 || (!round.atLogon && managerQuiet(rm))) continue;
        std::string error;
        bool answered = false;
        if (!deleteContent(db, row[3].s, row[4].s, rm, static_cast<long>(row[1].i), row[2].s, error, round.deadline,
                           &answered)) {
            trace("content of " + row[2].s + " not deleted yet: " + error);
            if (!answered) silent(rm, round);
            continue;
        }
        try {
            query(db, "DELETE FROM LS_PENDINGDELETE WHERE RMCODE = ? AND COLLCODE = ? AND ITEMID = ?",
                  {row[0], row[1], row[2]});
            ++pass.done;
        } catch (const tabracli::ProcedureError&) {
            // Deleted again at the next chance: the manager answers that
            // the object is gone.
        }
    }
    return pass;
}

// Passes of finishDeletions while each finishes a full batch (a backlog
// goes in one go, a refused row ends it); remembers whether some are left
// for the passes after later commits.
void drainDeletions(Connection& db, Round& round) {
    Pass pass;
    do {
        pass = finishDeletions(db, round);
    } while (pass.done == static_cast<size_t>(kSettleAtOnce) && !round.over());
    side().deletionsLeft = pass.done < pass.read || pass.read == static_cast<size_t>(kSettleAtOnce);
}

// Commits at the managers the transactions whose rows are committed.
void finishTransactions(Connection& db, Round& round) {
    std::vector<std::vector<Value>> rows;
    try {
        rows = query(db, "SELECT TXID, LIBNAME FROM LS_MANAGERTX ORDER BY NOTED LIMIT " + std::to_string(kSettleAtOnce));
    } catch (const tabracli::ProcedureError& e) {
        trace("transactions in doubt not read: " + e.message);
        return;
    }
    const std::vector<long> managers = managerCodes(db);
    for (auto& row : rows) {
        if (round.over()) return;
        bool told = true;
        for (long rm : managers) {
            std::string error;
            bool answered = false;
            if (round.failed.count(rm) != 0) {
                told = false;
            } else if (!commitAtManager(db, row[1].s, rm, row[0].s, error, round.deadline, &answered)) {
                trace("transaction " + row[0].s + " not ended at manager " + std::to_string(rm) + ": " + error);
                if (!answered) silent(rm, round);
                told = false;
            }
        }
        if (!told) continue;
        try {
            query(db, "DELETE FROM LS_MANAGERTX WHERE TXID = ? AND LIBNAME = ?", {row[0], row[1]});
        } catch (const tabracli::ProcedureError&) {
        }
    }
}

// A transaction id recorded by a session's transaction, with the library
// server it was handed out for.
struct Recorded {
    std::string txId, libName;
};

// By session connection, under pendingLock: the transaction ids its open
// transaction recorded, those whose rows it dropped (told to the managers
// already: carryDrops), and whether it deleted content.
struct Committing {
    std::vector<Recorded> recorded;
    std::vector<Recorded> dropping;
    bool deletes = false;
};
std::mutex pendingLock;
// By SQLite handle: only a SQLite connection's commit hook asks.
std::map<const sqlite3*, Committing>& committing() {
    static auto* kept = new std::map<const sqlite3*, Committing>;   // used at exit by sessions still committing
    return *kept;
}

// The rows of the transactions `told` dropped, those of one library server
// up to kDropAtOnce at a time in one statement (the places of a short
// group stay NULL, which names no row: every group runs the same text).
// Their ids go over to the statement's values unless `keepIds`. False
// when a group's deletion failed.
constexpr size_t kDropAtOnce = 64;
const std::string& dropText() {
    // Kept past the exit's destructors: the settler may be at work at exit.
    static const std::string& text = *new std::string([] {
        std::string t = "DELETE FROM LS_MANAGERTX WHERE LIBNAME = ? AND TXID IN (?";
        for (size_t k = 1; k < kDropAtOnce; ++k) t += ", ?";
        return t + ")";
    }());
    return text;
}
bool dropTold(Statement& drop, const std::vector<Recorded*>& told, bool keepIds = false) {
    std::map<std::string, std::vector<Recorded*>> byLibrary;
    for (Recorded* tx : told) byLibrary[tx->libName].push_back(tx);
    std::vector<Value> values;   // alive until the statement is reset
    values.reserve(kDropAtOnce);
    bool dropped = true;
    for (const auto& [libName, ofLibrary] : byLibrary) {
        const Value library = txt(libName);
        for (size_t from = 0; from < ofLibrary.size(); from += kDropAtOnce) {
            values.clear();
            for (size_t k = from; k < std::min(ofLibrary.size(), from + kDropAtOnce); ++k)
                values.push_back(keepIds ? txt(ofLibrary[k]->txId) : txt(std::move(ofLibrary[k]->txId)));
            drop.bind(1, library);
            for (size_t k = 0; k < values.size(); ++k) drop.bind(static_cast<int>(k) + 2, values[k]);
            if (drop.step() != Step::done) dropped = false;
            drop.reset();
        }
    }
    return dropped;
}
void dropTold(Connection& db, const std::vector<Recorded*>& told) {
    const std::unique_ptr<Statement> drop = db.prepare(dropText());
    if (drop != nullptr) dropTold(*drop, told);
}

// Commits at every manager the transactions that sessions' commits have
// made durable, and drops the rows of those that every manager confirmed,
// in one transaction of the side connection. Every one of `recorded` had
// its row committed (a session's commit recorded it, or the caller read
// it just now): one whose row went meanwhile was settled by another
// process, and its manager answers that it knows it no more, which
// confirms it. Gives back those whose rows stay (a manager refused them,
// was silent lately, or the round ended), for a later batch. With
// `carried`, the rows of those told are not dropped here: they go to it.
std::vector<Recorded> finishCommitted(Connection& db, std::vector<Recorded> recorded, Round& round,
                                      std::vector<Recorded>* carried = nullptr) {
    std::vector<std::unique_ptr<DefinedManager>> managers;
    std::vector<Recorded*> told;
    try {
        managers = definedManagers(db);
    } catch (const tabracli::ProcedureError& e) {
        trace("managers not read: " + e.message);
        return recorded;
    }
    std::vector<Recorded*> there;
    there.reserve(recorded.size());
    for (Recorded& tx : recorded) there.push_back(&tx);
    // Every manager is told, over one connection, all the transactions of
    // one library server.
    std::vector<bool> all(there.size(), true);
    for (const auto& defined : managers) {
        const long rm = defined->code;
        if (round.failed.count(rm) != 0 || (!round.atLogon && managerQuiet(rm)) || round.over()) {
            all.assign(there.size(), false);
            continue;
        }
        std::map<std::string, std::vector<size_t>> byLibrary;
        for (size_t k = 0; k < there.size(); ++k)
            if (all[k]) byLibrary[there[k]->libName].push_back(k);
        for (auto& [libName, indexes] : byLibrary) {
            // The ids are lent to the orders and given back after them.
            std::vector<std::string> ids;
            ids.reserve(indexes.size());
            for (size_t k : indexes) ids.push_back(std::move(there[k]->txId));
            std::vector<bool> confirmed;
            std::string error;
            bool answered = false;
            bool ended = false;
            if (!defined->reachable) {
                confirmed.assign(ids.size(), false);
                error = "no resource manager " + std::to_string(rm);
            } else {
                ended = commitAllAt(defined->manager, libName, ids, confirmed, error, round.deadline, &answered);
            }
            if (!ended) {
                trace("transactions not ended at manager " + std::to_string(rm) + ": " + error);
                if (!answered) silent(rm, round);
            }
            for (size_t n = 0; n < indexes.size(); ++n) {
                there[indexes[n]]->txId = std::move(ids[n]);
                if (!confirmed[n]) all[indexes[n]] = false;
            }
        }
    }
    std::vector<Recorded> left;
    for (size_t k = 0; k < there.size(); ++k) {
        if (!all[k]) left.push_back(std::move(*there[k]));
        else if (carried != nullptr) carried->push_back(std::move(*there[k]));
        else told.push_back(there[k]);
    }
    if (told.empty()) return left;
    // One commit of the side connection for the whole batch. On SQLite the
    // rows of one library server, up to a statement's worth, go in one
    // statement, a transaction of its own in autocommit: a transaction
    // around it would only add its begin and its commit.
    const bool oneStatement =
        db.dialect() == Dialect::sqlite && told.size() <= kDropAtOnce &&
        std::all_of(told.begin(), told.end(), [&](const Recorded* tx) { return tx->libName == told.front()->libName; });
    const bool inOne = !oneStatement && db.beginWrite();
    {
        // One that is not dropped now is at a later logon: the manager
        // answers that it knows the transaction no more.
        dropTold(db, told);
    }
    if (inOne && !db.commit()) db.rollback();
    return left;
}

// The transactions committed by sessions of this process and not yet
// settled, by the library server's file, under pendingLock; settled a
// batch at a time, and what is left at a session's logoff.
constexpr size_t kSettleBatch = 64;
// Those a batch could not settle go back to wait for the next one while
// fewer than so many wait; beyond, a manager silent for long would only
// grow the list, and the logons settle them from their rows.
constexpr size_t kWaitingAtMost = 16 * 1024;
std::map<std::string, std::vector<Recorded>, std::less<>>& committed() {
    static auto* kept = new std::map<std::string, std::vector<Recorded>, std::less<>>;
    return *kept;
}
// Those waiting of `file`, under pendingLock: found by the file's name as
// SQLite holds it, with no copy of it made at every commit.
std::vector<Recorded>& waitingOf(std::string_view file) {
    auto found = committed().find(file);
    if (found == committed().end()) found = committed().emplace(std::string(file), std::vector<Recorded>()).first;
    return found->second;
}
// The name of the file of a session's connection ("" when it has none).
std::string_view fileOf(const sqlite3* handle) {
    const char* file = sqlite3_db_filename(const_cast<sqlite3*>(handle), "main");
    return file != nullptr ? std::string_view(file) : std::string_view();
}

// Those of `batch` told to every manager over the side connection to
// `file` (opened by `open` if need be), and their rows dropped there, or
// left to `carried`; the rows of `told` (told before) are dropped too. At
// a logoff, the deletions left go as well. Gives back those left for a
// later batch.
template <typename Open>
std::vector<Recorded> settleBatch(const std::string& file, std::vector<Recorded> batch, bool all, Open open,
                                  std::vector<Recorded> told = {}, std::vector<Recorded>* carried = nullptr) {
    std::lock_guard<std::mutex> lock(side().lock);
    Round round;
    // A manager that takes connections and never answers must not hold
    // the batch for long; what is left waits for the next one.
    round.deadline = std::chrono::steady_clock::now() + kLogonSettleTime;
    Connection* own = sideConnectionNamed(file, open);
    if (own == nullptr) return {};
    if (!told.empty()) {
        std::vector<Recorded*> rows;
        for (Recorded& tx : told) rows.push_back(&tx);
        dropTold(*own, rows);
    }
    std::vector<Recorded> left;
    if (!batch.empty()) left = finishCommitted(*own, std::move(batch), round, carried);
    // At a logoff, what was deleted goes too once the transactions are
    // told: a deletion refused while one of them held its object, or
    // one another process left.
    if (all) drainDeletions(*own, round);
    return left;
}

// Under pendingLock: those a batch left wait again for the next one, first.
void waitAgain(std::string_view file, std::vector<Recorded>& left) {
    if (left.empty()) return;
    std::vector<Recorded>& waiting = waitingOf(file);
    if (waiting.size() + left.size() > kWaitingAtMost) return;
    waiting.insert(waiting.begin(), std::make_move_iterator(left.begin()), std::make_move_iterator(left.end()));
}

// The batches due are settled on a thread of the process's own, so that
// the commit that makes one due only hands it over: its client goes on
// with its next call while the managers are told. The settler writes
// nothing: the rows of those it told are dropped by the next transaction
// of the file that records transactions (carryDrops), or at a logoff.
// Dropped by the settler, in a transaction of its own, they made the
// clients' next writes wait for SQLite's write lock, and a writer that
// waits for it sleeps a millisecond or more. Made at the first batch; it
// ends at the process's exit, leaving the batches not begun, and the rows
// not dropped, to the logons, which settle them from their rows. A child
// of a fork has no settler until a batch of its own is due. Under
// pendingLock.
struct Settler {
    std::condition_variable wake;      // a batch handed over, or the end
    std::condition_variable settled;   // the batch in flight came back
    std::condition_variable checkpointed;   // the checkpoints in flight ended
    // Handed over, by file: those of one file go as one batch.
    std::map<std::string, std::vector<Recorded>, std::less<>> handed;
    // Told to every manager, by file: their rows wait to be dropped.
    std::map<std::string, std::vector<Recorded>, std::less<>> toDrop;
    // Logs due a checkpoint, by file: the synchronous level of the
    // connection that made it due, which its checkpoint keeps.
    std::map<std::string, int, std::less<>> checkpoints;
    std::string settling;       // the file of the batch in flight ("" when none)
    std::string checkpointing;   // the file whose checkpoints are in flight ("" when none)
    bool checkpointWaits = false;   // they wait for the file's next commit
    bool commitSeen = false;        // which came
    bool checkpointTaken = false;   // a commit checkpoints the file itself: they end
    bool running = false, ending = false;
    std::thread thread;
};
Settler& settler() {
    static auto* kept = new Settler;   // used at exit by sessions still committing
    return *kept;
}

std::unique_ptr<Connection> openFile(const std::string& file) {
    try {
        return SqliteConnection::open(file, false);
    } catch (const tabracli::ProcedureError&) {
        return nullptr;
    }
}

// Held while the settler's connection for checkpoints opens, checkpoints
// or closes, so that a fork never finds it in the middle of one, holding
// locks that a child would take as held by a connection of its own.
std::mutex checkpointConnection;

// The log of `file` checkpointed over a connection of its own, as passive
// as the commit's own checkpoint was (it waits for no reader or writer),
// and again after each commit that follows, until the log is written from
// its start again, no commit comes for kCheckpointCommitWait, a batch is
// handed over, a commit takes the log over, or the exit. Under `lock`
// (pendingLock), which it leaves while it works or waits.
void checkpointApart(std::unique_lock<std::mutex>& lock, const std::string& file, int synchronous) {
    Settler& s = settler();
    lock.unlock();
    sqlite3* db = nullptr;
    bool open = false;
    {
        std::lock_guard<std::mutex> guard(checkpointConnection);
        open = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                               tabracli::wholeFramesVfs()) == SQLITE_OK;
        const std::string level = "PRAGMA synchronous=" + std::to_string(synchronous);
        if (open) sqlite3_exec(db, level.c_str(), nullptr, nullptr, nullptr);
    }
    for (int round = 0; open && round < kCheckpointRounds; ++round) {
        int pages = 0, copied = 0, rc = SQLITE_OK;
        {
            std::lock_guard<std::mutex> guard(checkpointConnection);
            rc = sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, &pages, &copied);
        }
        if (rc == SQLITE_OK && pages > 0 && copied == pages) noteLogCheckpointed(file);
        if ((rc != SQLITE_OK && rc != SQLITE_BUSY) || pages < kCheckpointAt) break;
        lock.lock();
        s.checkpointWaits = true;
        s.commitSeen = false;
        s.wake.wait_for(lock, kCheckpointCommitWait,
                        [&] { return s.commitSeen || s.ending || s.checkpointTaken || !s.handed.empty(); });
        const bool again = s.commitSeen && !s.ending && !s.checkpointTaken && s.handed.empty();
        s.checkpointWaits = false;
        lock.unlock();
        if (!again) break;
    }
    {
        std::lock_guard<std::mutex> guard(checkpointConnection);
        sqlite3_close(db);
    }
    lock.lock();
}

void settleHanded() {
    Settler& s = settler();
    std::unique_lock<std::mutex> lock(pendingLock);
    for (;;) {
        s.wake.wait(lock, [&] { return s.ending || !s.handed.empty() || !s.checkpoints.empty(); });
        if (s.ending) return;
        if (!s.checkpoints.empty()) {
            auto due = s.checkpoints.extract(s.checkpoints.begin());
            s.checkpointing = due.key();
            checkpointApart(lock, due.key(), due.mapped());
            s.checkpointing.clear();
            s.checkpointTaken = false;
            s.checkpointed.notify_all();
            continue;
        }
        auto batch = s.handed.extract(s.handed.begin());
        s.settling = batch.key();
        lock.unlock();
        std::vector<Recorded> left, told;
        try {
            left = settleBatch(
                batch.key(), std::move(batch.mapped()), false, [&] { return openFile(batch.key()); }, {}, &told);
        } catch (const tabracli::ProcedureError& e) {
            // The rows stay: a logon settles them.
            trace("batch not settled: " + e.message);
        } catch (const std::exception& e) {
            trace(std::string("batch not settled: ") + e.what());
        }
        lock.lock();
        waitAgain(batch.key(), left);
        if (!told.empty()) {
            std::vector<Recorded>& dropped = s.toDrop[batch.key()];
            dropped.insert(dropped.end(), std::make_move_iterator(told.begin()), std::make_move_iterator(told.end()));
        }
        s.settling.clear();
        s.settled.notify_all();
    }
}

// At exit: the batch in flight is finished, the others left to their rows.
void endSettler() {
    std::thread ending;
    {
        std::lock_guard<std::mutex> lock(pendingLock);
        Settler& s = settler();
        s.ending = true;
        s.running = false;
        ending = std::move(s.thread);
        s.wake.notify_all();
    }
    if (ending.joinable()) ending.join();
}

// A fork waits for the batch in flight to leave the side connection and
// the lists, and for a checkpoint's connection to close, so that the child
// finds them whole; the child's settler is none (the parent's thread is
// not in it) and the batches handed over are the parent's to settle. Its waits and its thread are made anew: the
// parent's thread may have been waiting in them.
void beforeFork() {
    checkpointConnection.lock();
    side().lock.lock();
    pendingLock.lock();
}
void afterForkInParent() {
    pendingLock.unlock();
    side().lock.unlock();
    checkpointConnection.unlock();
}
void afterForkInChild() {
    Settler& s = settler();
    ::new (static_cast<void*>(&s.wake)) std::condition_variable();
    ::new (static_cast<void*>(&s.settled)) std::condition_variable();
    ::new (static_cast<void*>(&s.checkpointed)) std::condition_variable();
    ::new (static_cast<void*>(&s.thread)) std::thread();
    s.handed.clear();
    s.toDrop.clear();
    s.checkpoints.clear();
    s.settling.clear();
    s.checkpointing.clear();
    s.checkpointWaits = s.commitSeen = s.checkpointTaken = false;
    s.running = false;
    afterForkInParent();
}

// Under pendingLock: whether the settler runs (made now if need be).
bool settlerRuns() {
    Settler& s = settler();
    if (s.running) return true;
    if (s.ending) return false;
    static const bool once = [] {
        pthread_atfork(&beforeFork, &afterForkInParent, &afterForkInChild);
        return std::atexit(&endSettler) == 0;
    }();
    if (!once) return false;
    try {
        s.thread = std::thread(&settleHanded);
    } catch (const std::system_error& e) {
        trace(std::string("no settler: ") + e.what());
        return false;
    }
    s.running = true;
    return true;
}

// Under pendingLock: those waiting of `file` but the last `fresh`, taken
// out for a batch. The last `fresh` are the commit's own, whose end-trans
// its client sends next; told first by us, the client would hear that the
// manager knows them no more.
std::vector<Recorded> takeReady(std::string_view file, size_t fresh) {
    std::vector<Recorded>& waiting = waitingOf(file);
    const size_t ready = waiting.size() - std::min(fresh, waiting.size());
    std::vector<Recorded> batch(std::make_move_iterator(waiting.begin()),
                                std::make_move_iterator(waiting.begin() + static_cast<std::ptrdiff_t>(ready)));
    waiting.erase(waiting.begin(), waiting.begin() + static_cast<std::ptrdiff_t>(ready));
    return batch;
}

// The synchronous level of the connection, as a pragma sets it.
int synchronousOf(sqlite3* handle) {
    int level = 2;
    sqlite3_exec(
        handle, "PRAGMA synchronous",
        [](void* to, int columns, char** values, char**) {
            if (columns > 0 && values[0] != nullptr) *static_cast<int*>(to) = std::atoi(values[0]);
            return 0;
        },
        &level, nullptr);
    return level;
}

// A log of `pages` after a commit of the connection: handed to the
// settler once it holds kCheckpointAt pages (the settler told of each
// commit while it checkpoints), checkpointed here once kCheckpointHereAt
// (after the settler's checkpoint in flight, which would make this one
// give up at once).
void checkpointIfDue(sqlite3* handle, const char* name, int pages) {
    if (pages < kCheckpointAt) return;
    const std::string_view file = fileOf(handle);
    if (!file.empty() && (name == nullptr || std::strcmp(name, "main") == 0)) {
        Settler& s = settler();
        std::unique_lock<std::mutex> lock(pendingLock);
        if (s.checkpointing == file) {
            if (pages < kCheckpointHereAt) {
                if (s.checkpointWaits && !s.commitSeen) {
                    s.commitSeen = true;
                    s.wake.notify_all();
                }
                return;
            }
            s.checkpointTaken = true;
            s.wake.notify_all();
            s.checkpointed.wait(lock, [&] { return s.checkpointing != file; });
        } else if (pages < kCheckpointHereAt) {
            if (s.checkpoints.find(file) != s.checkpoints.end()) return;
            if (settlerRuns()) {
                lock.unlock();
                const int synchronous = synchronousOf(handle);
                lock.lock();
                if (s.running && s.checkpointing != file) {
                    s.checkpoints.emplace(std::string(file), synchronous);
                    s.wake.notify_one();
                }
                return;
            }
        }
    }
    sqlite3_wal_checkpoint_v2(handle, name, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
}

// After every commit of a connection that recorded manager transactions
// or deleted content. SQLite calls it once the transaction is durable and
// its write lock released; it also takes over the checkpoints SQLite's own
// hook would have made.
int afterCommit(void*, sqlite3* handle, const char* name, int pages) {
    checkpointIfDue(handle, name, pages);
    SqliteConnection db(handle);
    // Most commits only add theirs to those waiting, in one hold of the
    // lock: the batch is settled once enough wait besides the commit's own.
    std::string_view file;
    size_t fresh = 0;
    bool deletes = false;
    std::vector<Recorded> ownBatch;
    {
        std::lock_guard<std::mutex> lock(pendingLock);
        auto found = committing().find(handle);
        if (found != committing().end()) {
            std::vector<Recorded>& recorded = found->second.recorded;
            fresh = recorded.size();
            if (fresh != 0) file = fileOf(handle);
            if (fresh != 0 && !file.empty()) {
                std::vector<Recorded>& waiting = waitingOf(file);
                waiting.insert(waiting.end(), std::make_move_iterator(recorded.begin()),
                               std::make_move_iterator(recorded.end()));
                if (waiting.size() - std::min(fresh, waiting.size()) >= kSettleBatch) {
                    Settler& s = settler();
                    if (settlerRuns()) {
                        std::vector<Recorded>& handed = s.handed[std::string(file)];
                        if (handed.empty()) handed = takeReady(file, fresh);
                        else for (Recorded& tx : takeReady(file, fresh)) handed.push_back(std::move(tx));
                        s.wake.notify_one();
                    } else if (!s.ending) {
                        ownBatch = takeReady(file, fresh);
                    }
                }
            }
            // Emptied, not given up: the next transaction records into the
            // room this one made. The rows it dropped are gone for good.
            recorded.clear();
            found->second.dropping.clear();
            deletes = found->second.deletes;
            found->second.deletes = false;
        }
    }
    if (!ownBatch.empty()) {
        // No settler to take it: settled here, as the commit's own work.
        std::vector<Recorded> left =
            settleBatch(std::string(file), std::move(ownBatch), false, [&] { return db.openAnother(); });
        std::lock_guard<std::mutex> lock(pendingLock);
        waitAgain(file, left);
    }
    // The commit's own deletions; and, while some are left, the others
    // again (not at every commit: the writer holding an object ends its
    // transaction in its own time).
    if (!deletes && !side().deletionsLeft) return SQLITE_OK;
    std::lock_guard<std::mutex> lock(side().lock);
    if (!deletes && std::chrono::steady_clock::now() - side().lastDeletionPass < kDeletionRetryEvery)
        return SQLITE_OK;
    Round round;
    if (Connection* own = sideConnection(db)) drainDeletions(*own, round);
    return SQLITE_OK;
}

}  // namespace

void ensureOutcomeTables(Connection& db) {
    makeTables(db, sql(db.dialect(), Sql::outcomeTables), "the library server's tables");
}

void upgradeSchema(Connection& db) {
    ensureOutcomeTables(db);
    // The dialect's text names the privilege by its number.
    static_assert(kPrivReleaseCheckOut == 43);
    if (!db.execute(sql(db.dialect(), Sql::secondTables)) || !db.execute(setTablesVersion(db.dialect(), 2)))
        throw tabracli::ProcedureError{-204, "42704", "the library server's tables cannot be brought up: " + db.lastError()};
}

namespace {

// By session token: the transaction ids its prepare calls handed out.
// Found by a token where the caller's buffer holds it.
using PendingIds = std::map<std::string, std::set<std::string>, std::less<>>;
PendingIds& pendingIds() {
    static auto* kept = new PendingIds;
    return *kept;
}
// The entry of the last token whose ids a final call took, kept for the
// next token a prepare call notes (mostly the same session's again): its
// node and its text were made and freed for every add.
PendingIds::node_type& spareTokenEntry() {
    static auto* kept = new PendingIds::node_type;
    return *kept;
}

// Under pendingLock, inside PostgreSQL: what the running call's run changed
// of pendingIds (endNotedRun).
struct RunNotes {
    std::vector<std::pair<std::string, std::string>> noted;   // token, id
    std::map<std::string, std::set<std::string>> taken;       // by token
};
RunNotes& runNotes() {
    static auto* kept = new RunNotes;
    return *kept;
}

// The time `ago` milliseconds back as the rows note it, as SQLite writes
// the time to the millisecond ("YYYY-MM-DD HH:MM:SS.SSS"), without asking
// SQLite's date functions.
// The noted time `ago` milliseconds back, written into `noted` with its
// terminating zero.
constexpr size_t kNotedTimeLength = 23;
void spellNotedTime(long ago, char (&noted)[kNotedTimeLength + 1]) {
    struct timeval tv {};
    gettimeofday(&tv, nullptr);
    long long ms = static_cast<long long>(tv.tv_sec) * 1000 + tv.tv_usec / 1000 - ago;
    const time_t seconds = static_cast<time_t>(ms / 1000);
    // Written digit by digit: a formatted print of it cost as much as the
    // row's insert. Every add notes a time: the date and time of day are
    // spelt out once a second on each thread.
    thread_local time_t speltSecond = -1;
    thread_local char spelt[] = "0000-00-00 00:00:00.000";
    if (seconds != speltSecond) {
        struct tm t {};
        gmtime_r(&seconds, &t);
        spellDateTime(spelt, t);
        speltSecond = seconds;
    }
    static_assert(sizeof spelt == sizeof noted);
    std::memcpy(noted, spelt, sizeof spelt);
    spellDigits(noted + 20, 3, static_cast<long>(ms % 1000));
}

std::string notedTime(long ago) {
    char noted[kNotedTimeLength + 1];
    spellNotedTime(ago, noted);
    return noted;
}

// The commit of the caller's transaction wakes the worker of a shared
// server (a notice is delivered only once its transaction is committed).
void wakeWorker(Call& call) {
    Connection& db = database(call);
    if (!db.execute(std::string("NOTIFY ") + pg::kSettleChannel))
        throw tabracli::ProcedureError{-99999, "58000", "the server's worker cannot be woken: " + db.lastError()};
}

}  // namespace

namespace {

// What a SQLite connection's rollback undoes of the notes above: the ids
// its sessions' prepare calls handed out and no final call recorded, and
// those its transaction recorded for the commit hook. Kept, they would be
// recorded (and committed at the managers) by a later transaction of the
// session, with the content of an add that failed.
class NotedTransactions : public tabracli::ConnectionState {
public:
    explicit NotedTransactions(const sqlite3* handle) : _handle(handle), _file(fileOf(handle)) {}
    void note(const std::string& token) { _tokens.insert(token); }
    void rolledBack() override {
        std::lock_guard<std::mutex> lock(pendingLock);
        for (const std::string& token : _tokens) pendingIds().erase(token);
        _tokens.clear();
        auto found = committing().find(_handle);
        if (found == committing().end()) return;
        // The rows it dropped are back: the next transaction drops them.
        std::vector<Recorded>& dropping = found->second.dropping;
        if (!dropping.empty() && !_file.empty()) {
            std::vector<Recorded>& again = settler().toDrop[_file];
            again.insert(again.end(), std::make_move_iterator(dropping.begin()), std::make_move_iterator(dropping.end()));
        }
        committing().erase(found);
    }

private:
    const sqlite3* _handle;
    const std::string _file;   // asked here: the rollback may not use the database
    std::set<std::string> _tokens;
};
const char kNotedKey = 0;

}  // namespace

void noteManagerTransaction(Call& call, const std::string& txId) {
    // The token looked up where the caller's buffer holds it, as the final
    // call looks it up: every add's prepare comes here.
    std::string scratch;
    std::string_view sent = call.param(8).bytesIn(scratch);
    sent = sent.substr(0, sent.find('\0'));
    sqlite3* handle = database(call).sqliteHandle();
    const bool shared = database(call).dialect() == Dialect::postgres;
    std::lock_guard<std::mutex> lock(pendingLock);
    auto pending = pendingIds().find(sent);
    if (pending == pendingIds().end()) {
        PendingIds::node_type& spare = spareTokenEntry();
        if (spare.empty()) {
            pending = pendingIds().emplace(std::string(sent), std::set<std::string>()).first;
        } else {
            spare.key().assign(sent);
            spare.mapped().clear();
            pending = pendingIds().insert(std::move(spare)).position;
        }
    }
    const std::string& token = pending->first;
    const bool added = pending->second.insert(txId).second;
    // PostgreSQL tells the end of a whole transaction apart from that of a
    // call's savepoint itself (forgetNotedTransactions, endNotedRun).
    if (shared) {
        if (added) runNotes().noted.emplace_back(token, txId);
        return;
    }
    if (handle == nullptr || call.states == nullptr) return;
    std::unique_ptr<tabracli::ConnectionState>& kept = (*call.states)[&kNotedKey];
    if (!kept) kept = std::make_unique<NotedTransactions>(handle);
    static_cast<NotedTransactions&>(*kept).note(token);
}

void forgetNotedTransactions() {
    std::lock_guard<std::mutex> lock(pendingLock);
    pendingIds().clear();
    runNotes() = RunNotes{};
}

void endNotedRun(RunEnd end) {
    std::lock_guard<std::mutex> lock(pendingLock);
    RunNotes& run = runNotes();
    if (end == RunEnd::again)
        for (auto& [token, ids] : run.taken) pendingIds()[token].insert(ids.begin(), ids.end());
    if (end != RunEnd::stands)
        for (auto& [token, id] : run.noted) {
            auto found = pendingIds().find(token);
            if (found == pendingIds().end()) continue;
            found->second.erase(id);
            if (found->second.empty()) pendingIds().erase(found);
        }
    run = RunNotes{};
}

namespace {

// The rows of transactions the settler told, dropped in the session's
// transaction, which holds the write lock already: they go with its commit
// (and come back to be dropped again with its rollback). Those whose drop
// failed wait for the next transaction.
// The rows of `told`, all of one library server, dropped by the range of
// their ids, where every row of that library in the range is one of them:
// a list of ids to match is first sorted into a table of its own and each
// row looked up in it, which cost more than the rows' deletion. False,
// nothing dropped, where another row lies in the range, or a statement
// could not be made or failed. SQLite alone: it orders the ids as their
// bytes, as std::string does.
bool dropRange(Kept& k, std::vector<Recorded*>& told) {
    static const std::string read = "SELECT TXID FROM LS_MANAGERTX WHERE LIBNAME = ? AND TXID BETWEEN ? AND ?";
    static const std::string drop = "DELETE FROM LS_MANAGERTX WHERE LIBNAME = ? AND TXID BETWEEN ? AND ?";
    const std::string& library = told.front()->libName;
    if (!std::all_of(told.begin(), told.end(), [&](const Recorded* tx) { return tx->libName == library; })) return false;
    std::sort(told.begin(), told.end(), [](const Recorded* a, const Recorded* b) { return a->txId < b->txId; });
    auto among = [&](const std::string& id) {
        const auto at = std::lower_bound(told.begin(), told.end(), id,
                                         [](const Recorded* tx, const std::string& to) { return tx->txId < to; });
        return at != told.end() && (*at)->txId == id;
    };
    const Value name = txt(library), from = txt(told.front()->txId), to = txt(told.back()->txId);
    Statement* rows = k.statement(read);
    if (rows == nullptr) return false;
    rows->bind(1, name);
    rows->bind(2, from);
    rows->bind(3, to);
    // Each id read into the text of the one before it (a batch's read
    // made and freed a text for each of its rows).
    Step step = Step::row;
    bool only = true;
    Value id;
    while (only && (step = rows->step()) == Step::row) {
        id.kind = Value::null;
        rows->readRow(&id, 1);
        only = id.kind == Value::text && among(id.s);
    }
    rows->reset();
    if (!only || step != Step::done) return false;
    Statement* range = k.statement(drop);
    if (range == nullptr) return false;
    range->bind(1, name);
    range->bind(2, from);
    range->bind(3, to);
    step = range->step();
    range->reset();
    return step == Step::done;
}

void carryDrops(Call& call, const sqlite3* handle, std::vector<Recorded>& told) {
    std::vector<Recorded*> rows;
    rows.reserve(told.size());
    for (Recorded& tx : told) rows.push_back(&tx);
    bool dropped = false;
    Kept* k = kept(call);
    if (k != nullptr && !rows.empty() && dropRange(*k, rows)) {
        dropped = true;
    } else if (Statement* drop = k != nullptr ? k->statement(dropText()) : nullptr) {
        dropped = dropTold(*drop, rows, true);
    } else if (const std::unique_ptr<Statement> own = database(call).prepare(dropText())) {
        dropped = dropTold(*own, rows, true);
    }
    std::lock_guard<std::mutex> lock(pendingLock);
    std::vector<Recorded>& to = dropped ? committing()[handle].dropping : settler().toDrop[std::string(fileOf(handle))];
    to.insert(to.end(), std::make_move_iterator(told.begin()), std::make_move_iterator(told.end()));
}

}  // namespace

void recordManagerTransactions(Call& call) {
    std::set<std::string> ids;
    const bool shared = database(call).dialect() == Dialect::postgres;
    {
        // The token looked up where the caller's buffer holds it: every
        // add comes here, and its copies were two texts made and freed.
        std::string scratch;
        std::string_view token = call.param(8).bytesIn(scratch);
        token = token.substr(0, token.find('\0'));
        std::lock_guard<std::mutex> lock(pendingLock);
        auto found = pendingIds().find(token);
        if (found == pendingIds().end()) return;
        ids.swap(found->second);
        if (shared) runNotes().taken[found->first].insert(ids.begin(), ids.end());
        spareTokenEntry() = pendingIds().extract(found);
    }
    char noted[kNotedTimeLength + 1];
    spellNotedTime(0, noted);
    // Each row's values written in the room the thread kept for them.
    struct Room;
    std::vector<Value>& room = threadRoom<std::vector<Value>, Room>();
    for (const std::string& id : ids) {
        ValuesInPlace in(room);
        in.text(id).text(call.alias).text(std::string_view(noted, kNotedTimeLength));
        query(call, sql(call, Sql::noteManagerTransaction), in.written());
    }
    // Settled after the commit by the SQLite connection's commit hook; on
    // a shared server, by its worker, woken by the commit.
    sqlite3* handle = database(call).sqliteHandle();
    if (handle == nullptr) {
        wakeWorker(call);
        return;
    }
    std::vector<Recorded> told;
    {
        std::lock_guard<std::mutex> lock(pendingLock);
        std::vector<Recorded>& recorded = committing()[handle].recorded;
        // The ids go over to the records; nothing reads them here again.
        while (!ids.empty()) recorded.push_back({std::move(ids.extract(ids.begin()).value()), call.alias});
        // Only a connection whose rollback is told puts back what it took.
        if (!settler().toDrop.empty() && call.states != nullptr && call.states->count(&kNotedKey) != 0) {
            auto found = settler().toDrop.find(fileOf(handle));
            if (found != settler().toDrop.end()) {
                told.swap(found->second);
                settler().toDrop.erase(found);
            }
        }
    }
    if (!told.empty()) carryDrops(call, handle, told);
    sqlite3_wal_hook(handle, afterCommit, nullptr);
}

void deleteContentOnCommit(Call& call, long rmCode, long collCode, const std::string& itemId) {
    query(call, sql(call, Sql::noteDeletion),
          {num(rmCode), num(collCode), txt(itemId), txt(call.alias), txt(sessionUser(call))});
    sqlite3* handle = database(call).sqliteHandle();
    if (handle == nullptr) {
        wakeWorker(call);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(pendingLock);
        committing()[handle].deletes = true;
    }
    sqlite3_wal_hook(handle, afterCommit, nullptr);
}

void settleCommitted(Call& call) {
    Connection& db = database(call);
    const std::string file = db.identity();
    if (file.empty()) return;
    std::vector<Recorded> batch, told;
    {
        // Those handed to the settler and not begun are settled here with
        // the others, and the rows of those it told dropped; one the
        // settler is settling is waited for, since what it leaves waits
        // again.
        std::unique_lock<std::mutex> lock(pendingLock);
        Settler& s = settler();
        auto take = [&](std::vector<Recorded>& from) {
            batch.insert(batch.end(), std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()));
            from.clear();
        };
        auto handed = s.handed.find(file);
        if (handed != s.handed.end()) {
            take(handed->second);
            s.handed.erase(handed);
        }
        s.settled.wait(lock, [&] { return s.settling != file; });
        take(waitingOf(file));
        auto dropped = s.toDrop.find(file);
        if (dropped != s.toDrop.end()) {
            told.swap(dropped->second);
            s.toDrop.erase(dropped);
        }
    }
    std::vector<Recorded> left =
        settleBatch(file, std::move(batch), true, [&] { return db.openAnother(); }, std::move(told));
    std::lock_guard<std::mutex> lock(pendingLock);
    waitAgain(file, left);
}

void settleOutcomes(Call& call) {
    // Another thread of this process settling, or taking numbers, would
    // keep the logon waiting for as long as it takes: the logon leaves the
    // settling to it, or to the next logon.
    std::unique_lock<std::mutex> lock(side().lock, std::try_to_lock);
    if (!lock.owns_lock()) return;
    Connection* db = sideConnection(database(call));
    if (db == nullptr) return;
    ensureOutcomeTables(*db);
    Round round;
    round.atLogon = true;
    round.deadline = std::chrono::steady_clock::now() + kLogonSettleTime;
    finishTransactions(*db, round);
    drainDeletions(*db, round);
}

Settled settleShared(Connection& db) {
    Settled done;
    std::lock_guard<std::mutex> lock(side().lock);
    // Every manager is tried in every round (a round comes at most every
    // second or so), none for longer than a logon would wait.
    Round round;
    round.atLogon = true;
    round.deadline = std::chrono::steady_clock::now() + kLogonSettleTime;
    // A transaction just committed is left a moment to its client, whose
    // own end-trans follows its commit: told first by the worker, the
    // client would hear that the manager knows it no more.
    std::vector<Recorded> recorded;
    for (auto& row : query(db,
                           "SELECT M.TXID, M.LIBNAME FROM LS_MANAGERTX M WHERE M.NOTED < ? ORDER BY M.NOTED LIMIT " +
                               std::to_string(kSettleAtOnce) + takenAlone(db, "M"),
                           {txt(notedTime(kLeftToTheClient))}))
        recorded.push_back({row[0].s, row[1].s});
    if (!recorded.empty()) {
        const size_t read = recorded.size();
        done.settled += static_cast<long>(read - finishCommitted(db, std::move(recorded), round).size());
    }
    done.settled += static_cast<long>(finishDeletions(db, round).done);
    const auto left = query(db, "SELECT (SELECT COUNT(*) FROM LS_MANAGERTX) + (SELECT COUNT(*) FROM LS_PENDINGDELETE)");
    done.waiting = left.empty() ? 0 : static_cast<long>(left[0][0].i);
    return done;
}

}  // namespace libserver
