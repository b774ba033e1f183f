#include "Kept.h"

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <cstddef>
#include <cstdint>
#include <string>

#include "Dialect.h"

namespace libserver {

Kept::~Kept() { forgetStatements(); }

Kept::Sealing::~Sealing() {
    wipe(credentials);
    wipe(storedPassword);
}

Statement* Kept::statement(const std::string& sql) {
    const uintptr_t place = reinterpret_cast<uintptr_t>(&sql);
    Recent& here = placed[((place >> 5) ^ (place >> 11)) % std::size(placed)];
    if (here.text != nullptr && *here.text == sql) return here.statement;
    Recent& last = recent[sql.size() % std::size(recent)];
    if (last.text != nullptr && *last.text == sql) {
        here = last;
        return last.statement;
    }
    auto found = statements.find(sql);
    if (found == statements.end()) {
        std::unique_ptr<Statement> st = db->prepare(sql);
        if (st == nullptr) return nullptr;
        // Texts that carry values of their own (a version in the text, a
        // list of columns) would grow the cache without end: start again
        // when full.
        if (statements.size() >= kStatementsKept) forgetStatements();
        found = statements.emplace(sql, std::move(st)).first;
    }
    last = here = Recent{&found->first, found->second.get()};
    return last.statement;
}

void Kept::forgetStatements() {
    for (Recent& r : recent) r = Recent{};
    for (Recent& r : placed) r = Recent{};
    statements.clear();
    ++statementsForgotten;
}

void Kept::forgetComponentWrites() {
    componentWrites.clear();
    for (RecentWrite& r : recentWrites) r.write = nullptr;
}

void Kept::forgetSchema() {
    schemaReady = false;
    tablesVersion = -1;
    tables.clear();
    catalogueThere = false;
    textIndexes.clear();
    columns.clear();
    forgetComponentWrites();
    itemReadShapes.clear();
    dropReads();
}

namespace {

// The judge of the preparation running on this thread, if any: SQLite asks
// the authorizer only from inside a preparation of the connection it is
// set on, on the thread that prepares.
struct Judging {
    Judge judge;
    void* data;
};
thread_local const Judging* judging = nullptr;

// Statements prepared on a watched connection that may change a schema:
// definitions, attachments, a pragma that sets the schema's version and
// returns to a savepoint (which may undo a definition). The schema's own
// table is written only once a pragma opened it to writes: from then on
// nothing of the process is taken to stand.
std::atomic<unsigned long long> definitionsPrepared{0};
std::atomic<bool> schemaOpened{false};

bool mayDefine(int action, const char* first, const char* second) {
    switch (action) {
        case SQLITE_CREATE_INDEX:
        case SQLITE_CREATE_TABLE:
        case SQLITE_CREATE_TEMP_INDEX:
        case SQLITE_CREATE_TEMP_TABLE:
        case SQLITE_CREATE_TEMP_TRIGGER:
        case SQLITE_CREATE_TEMP_VIEW:
        case SQLITE_CREATE_TRIGGER:
        case SQLITE_CREATE_VIEW:
        case SQLITE_DROP_INDEX:
        case SQLITE_DROP_TABLE:
        case SQLITE_DROP_TEMP_INDEX:
        case SQLITE_DROP_TEMP_TABLE:
        case SQLITE_DROP_TEMP_TRIGGER:
        case SQLITE_DROP_TEMP_VIEW:
        case SQLITE_DROP_TRIGGER:
        case SQLITE_DROP_VIEW:
        case SQLITE_ATTACH:
        case SQLITE_DETACH:
        case SQLITE_ALTER_TABLE:
        case SQLITE_REINDEX:
        case SQLITE_ANALYZE:
        case SQLITE_CREATE_VTABLE:
        case SQLITE_DROP_VTABLE: return true;
        case SQLITE_PRAGMA:
            if (second == nullptr || first == nullptr) return false;
            if (sqlite3_stricmp(first, "writable_schema") == 0) {
                schemaOpened.store(true, std::memory_order_release);
                return true;
            }
            return sqlite3_stricmp(first, "schema_version") == 0;
        case SQLITE_SAVEPOINT: return first != nullptr && sqlite3_stricmp(first, "ROLLBACK") == 0;
        default: return false;
    }
}

int watch(void*, int action, const char* first, const char* second, const char* database, const char* view) {
    if (judging != nullptr) return judging->judge(judging->data, action, first, second, database, view);
    if (mayDefine(action, first, second)) definitionsPrepared.fetch_add(1, std::memory_order_acq_rel);
    return SQLITE_OK;
}

// The next word of `text` from `at` (letters only, upper case), `at` moved past it.
std::string wordAt(const char*& at) {
    while (*at == ' ' || *at == '\t' || *at == '\r' || *at == '\n') ++at;
    std::string word;
    for (; (*at >= 'a' && *at <= 'z') || (*at >= 'A' && *at <= 'Z'); ++at)
        word += static_cast<char>(*at >= 'a' ? *at - 'a' + 'A' : *at);
    return word;
}

bool returnsToSavepoint(const char* rest) {
    for (std::string next = wordAt(rest); !next.empty(); next = wordAt(rest))
        if (next == "TO") return true;
    return false;
}

// Whether a statement of the connection may yet change the schema with no
// preparation of its own to tell: one that would (not read-only) and has
// not run since it was prepared, or a return to a savepoint, which may undo
// a definition without ever being prepared again. Once run, a definition
// changes the schema again only after the schema moved, when SQLite
// prepares it again first (which the authorizer counts), or when a run that
// failed is followed by one that does not: the library server's own
// statements count each of their runs (noteDefinitionRun).
bool definitionUnfinished(sqlite3* db) {
    for (sqlite3_stmt* p = sqlite3_next_stmt(db, nullptr); p != nullptr; p = sqlite3_next_stmt(db, p)) {
        const char* text = sqlite3_sql(p);
        if (text == nullptr) return true;
        const char* rest = text;
        if (wordAt(rest) == "ROLLBACK") {
            if (returnsToSavepoint(rest)) return true;
            continue;
        }
        if (mayChangeSchema(text) && sqlite3_stmt_readonly(p) == 0 &&
            sqlite3_stmt_status(p, SQLITE_STMTSTATUS_RUN, 0) == 0)
            return true;
    }
    return false;
}

}  // namespace

bool mayChangeSchema(const char* sql) {
    const char* rest = sql;
    const std::string first = wordAt(rest);
    if (first == "SELECT" || first == "INSERT" || first == "UPDATE" || first == "DELETE" || first == "REPLACE" ||
        first == "WITH" || first == "VALUES" || first == "BEGIN" || first == "COMMIT" || first == "END" ||
        first == "RELEASE" || first == "SAVEPOINT" || first == "EXPLAIN")
        return false;
    if (first == "ROLLBACK") return returnsToSavepoint(rest);
    if (first == "PRAGMA") return std::strpbrk(rest, "=(") != nullptr;
    return true;
}

void noteDefinitionRun() { definitionsPrepared.fetch_add(1, std::memory_order_acq_rel); }

namespace {

// The number a pragma answers (a version of the database), through the
// connection's kept statement; -1 when it cannot be read.
long long versionOf(Kept& k, Sql text) {
    Statement* st = k.statement(sql(k.db->dialect(), text));
    if (st == nullptr) return -1;
    long long version = -1;
    if (st->step() == Step::row) {
        const Value v = st->column(0);
        if (v.kind == Value::integer) version = v.i;
    }
    st->reset();
    return version;
}

long long schemaVersionOf(Kept& k) {
    const long long generation = k.db->schemaGeneration();
    if (generation >= 0) return generation;
    if (!k.watched) return versionOf(k, Sql::schemaVersion);
    // Counted before the version is read: a definition prepared meanwhile
    // is read for next time. Unfinished ones are looked for only once a
    // definition was prepared since they were last found to be none.
    const unsigned long long definitions = definitionsPrepared.load(std::memory_order_acquire);
    const long long version = versionOf(k, Sql::schemaVersion);
    if (!k.definitionsSeen || definitions != k.definitionsAtRead) {
        k.definitionsSeen = !definitionUnfinished(k.db->sqliteHandle());
        k.definitionsAtRead = definitions;
    }
    return version;
}

// Whether this connection prepared nothing that could have changed the
// schema since its version was read last.
bool definitionsStand(Kept& k) {
    return k.watched && k.definitionsSeen && !schemaOpened.load(std::memory_order_acquire) &&
           definitionsPrepared.load(std::memory_order_acquire) == k.definitionsAtRead;
}

bool writing(Kept& k) {
    sqlite3* handle = k.db->sqliteHandle();
    return handle != nullptr && sqlite3_txn_state(handle, "main") == SQLITE_TXN_WRITE;
}

// On PostgreSQL each statement reads under a snapshot of its own: the
// version is the one read as the procedure began, before anything it keeps
// was read, so what it keeps is at least as new as the version it is kept
// under.
// Inside a transaction SQLite's pager counts the changes of the database
// without a statement: a count that moves with every commit, this
// connection's own too, and is brought up to date when a transaction
// begins. While it stands, no commit came, so the number the statement
// answered last stands too: a transaction asks the statement once.
bool pagerCount(Kept& k, unsigned int& pager) {
    sqlite3* handle = k.db->sqliteHandle();
    return handle != nullptr && sqlite3_txn_state(handle, "main") != SQLITE_TXN_NONE &&
           sqlite3_file_control(handle, "main", SQLITE_FCNTL_DATA_VERSION, &pager) == SQLITE_OK;
}

// The same on SQLite, with the pager's count as pagerCount answered it just
// now (`counted`, `pager`): when a statement reads the version, the count
// it read under is kept with it (k.pagerCounted, k.pagerVersion).
long long dataVersionAt(Kept& k, bool counted, unsigned int pager) {
    if (counted && k.pagerCounted && pager == k.pagerVersion) return k.dataVersion;
    const long long version = versionOf(k, Sql::dataVersion);
    // A statement that found no transaction began one, which stays open
    // unless the connection commits each statement.
    if (!counted) counted = pagerCount(k, pager);
    k.pagerCounted = counted && version >= 0;
    k.pagerVersion = pager;
    k.dataVersion = version;
    return version;
}

long long dataVersionOf(Kept& k) {
    if (k.db->dialect() == Dialect::postgres) return k.procedureDataVersion;
    unsigned int pager = 0;
    const bool counted = pagerCount(k, pager);
    return dataVersionAt(k, counted, pager);
}

}  // namespace

CatalogueReads::CatalogueReads(Call& call) : _kept(kept(call)) {
    if (_kept == nullptr) return;
    const long long version = dataVersionOf(*_kept);
    if (_kept->procedures != _kept->readsProcedure + 1 || version < 0 || version != _kept->readsDataVersion ||
        _kept->db->totalChanges() != _kept->readsChanges)
        _kept->dropReads();
    _kept->readsDataVersion = version;
    _kept->keepingReads = true;
}

CatalogueReads::~CatalogueReads() {
    if (_kept == nullptr) return;
    _kept->keepingReads = false;
    _kept->readsProcedure = _kept->procedures;
    _kept->readsChanges = _kept->db->totalChanges();
}

namespace {

const char kKeptKey = 0;

// Watched from its first call: its authorizer is set once, since each
// setting makes every statement of the connection be prepared again.
void watchHandle(Kept& k) {
    sqlite3* handle = k.db->sqliteHandle();
    if (k.watched || handle == nullptr) return;
    sqlite3_set_authorizer(handle, watch, nullptr);
    k.watched = true;
}

}  // namespace

int judgedPrepare(Call& call, sqlite3* db, const std::string& sql, Judge judge, void* data, sqlite3_stmt** st,
                  const char** tail) {
    // A handle no kept state watches answers to the process's authorizer
    // from now on as well: taking it away after would leave a connection
    // that another kept state watches unwatched.
    Kept* k = kept(call);
    if (k == nullptr || !k->watched || k->db->sqliteHandle() != db) sqlite3_set_authorizer(db, watch, nullptr);
    const Judging here{judge, data};
    judging = &here;
    const int rc = sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), st, tail);
    judging = nullptr;
    return rc;
}

Kept* keptOf(Call& call) {
    call.found = {};
    if (call.states == nullptr) return nullptr;
    auto& slot = (*call.states)[&kKeptKey];
    // A connection a backend gave (no SQLite handle in the call) stays;
    // one over another SQLite handle than the call's is made anew.
    if (call.db != nullptr &&
        (slot == nullptr || static_cast<Kept*>(slot.get())->db->sqliteHandle() != call.db))
        slot = std::make_unique<Kept>(std::make_shared<SqliteConnection>(call.db));
    if (call.db != nullptr) watchHandle(*static_cast<Kept*>(slot.get()));
    // Found again through the call while it runs: the slot changes only
    // here and in keepConnection, which finds it anew.
    call.found = {call.states, call.db, slot.get()};
    return static_cast<Kept*>(slot.get());
}

void keepConnection(Call& call, std::shared_ptr<Connection> connection) {
    if (call.states == nullptr)
        throw tabracli::ProcedureError{-902, "58004", call.name + ": the call keeps nothing for its connection"};
    call.found = {};
    (*call.states)[&kKeptKey] = std::make_unique<Kept>(std::move(connection));
}

void checkKept(Call& call, bool unwritten) {
    Kept* k = kept(call);
    if (k == nullptr) return;
    ++k->procedures;
    k->keepingReads = false;
    if (k->db->dialect() == Dialect::postgres) {
        const long long before = k->procedureDataVersion, now = versionOf(*k, Sql::dataVersion);
        // Moved by this connection's own commits alone, the version still
        // stands for what was kept under it: its own writes are counted by
        // its changes.
        if (k->db->onlyOwnEndsBetween(before, now)) {
            if (k->readsDataVersion == before) k->readsDataVersion = now;
            if (k->grantedDataVersion == before) k->grantedDataVersion = now;
            if (k->userDataVersion == before) k->userDataVersion = now;
        }
        k->procedureDataVersion = now;
    }
    // In a transaction that has written nothing the schema is the one its
    // version was read for last, while the pager has counted no commit
    // since (another connection's or this one's): this connection changes
    // the schema only by writing, another only by committing.
    // In one that has written no other connection can change the schema
    // (this one holds the right to write), and this one changes it only by
    // a statement prepared since, or run once prepared (definitionsStand).
    unsigned int pager = 0;
    const bool inTransaction = pagerCount(*k, pager);
    const bool counted = !k->stale && k->schemaPagerCounted && inTransaction;
    if (counted && pager == k->schemaPager && (unwritten || (definitionsStand(*k) && writing(*k)))) return;
    // Past its own commits a connection's data version moves only when
    // another connection commits, which is how another changes the schema;
    // this one changes it only by a statement definitionsStand counts. The
    // data version is asked anyway by what the procedure reads next (a
    // transaction's first procedure asked both numbers).
    // Read before the schema's version when that is read: a commit of
    // another connection between the two reads (each its own transaction
    // outside one) leaves the data version older than the schema's, so
    // that it is read again.
    const bool sqlite = k->watched && k->db->dialect() == Dialect::sqlite;
    const long long data = sqlite ? dataVersionAt(*k, inTransaction, pager) : -1;
    if (data >= 0 && data == k->schemaDataVersion && !k->stale && k->schemaVersion >= 0 && definitionsStand(*k)) {
        // The count the data version stands for, now.
        k->schemaPagerCounted = k->pagerCounted;
        k->schemaPager = k->pagerVersion;
        return;
    }
    const long long version = schemaVersionOf(*k);
    if (k->stale || version != k->schemaVersion || version < 0) {
        k->forgetSchema();
        k->stale = false;
        k->schemaVersion = version;
    }
    k->schemaDataVersion = version >= 0 ? data : -1;
    k->schemaPagerCounted = version >= 0 && pagerCount(*k, pager);
    k->schemaPager = pager;
}

bool transactionUnwritten(Call& call) {
    return call.db != nullptr && sqlite3_txn_state(call.db, "main") != SQLITE_TXN_WRITE;
}

bool grantedBefore(Call& call, const std::string& user, const std::vector<std::string>& itemIds, long privilege) {
    Kept* k = kept(call);
    if (k == nullptr || itemIds.empty() || k->grantedCount == 0 || k->grantedPrivilege != privilege ||
        k->grantedUser != user || k->db->totalChanges() != k->grantedChanges)
        return false;
    // The ids asked mostly come in the order of those granted: each is
    // compared with the one after the last found before it is looked for.
    const auto begin = k->grantedItems.begin(), end = begin + static_cast<std::ptrdiff_t>(k->grantedCount);
    auto next = begin;
    for (const std::string& id : itemIds) {
        if (next != end && *next == id) {
            ++next;
            continue;
        }
        const auto found = std::lower_bound(begin, end, id);
        if (found == end || *found != id) return false;
        next = found + 1;
    }
    const long long version = dataVersionOf(*k);
    return version >= 0 && version == k->grantedDataVersion;
}

void noteGranted(Call& call, const std::string& user, const std::vector<std::string>& itemIds, long privilege) {
    Kept* k = kept(call);
    if (k == nullptr) return;
    k->grantedCount = 0;
    // A list of some thousands is not kept.
    if (itemIds.size() > Kept::kGrantedKept) {
        k->grantedItems = {};
        return;
    }
    const long long version = dataVersionOf(*k);
    if (version < 0) return;
    if (k->grantedItems.size() < itemIds.size()) k->grantedItems.resize(itemIds.size());
    for (size_t i = 0; i < itemIds.size(); ++i) k->grantedItems[i].assign(itemIds[i]);
    const auto begin = k->grantedItems.begin(), end = begin + static_cast<std::ptrdiff_t>(itemIds.size());
    if (!std::is_sorted(begin, end)) std::sort(begin, end);
    k->grantedCount = itemIds.size();
    k->grantedUser = user;
    k->grantedPrivilege = privilege;
    k->grantedDataVersion = version;
    k->grantedChanges = k->db->totalChanges();
}

void noteDefinitions(Call& call) {
    Kept* k = kept(call);
    if (k == nullptr) return;
    // A table made "if not exists" that was there changes nothing, and all
    // that is known still holds.
    const long long version = schemaVersionOf(*k);
    if (version != k->schemaVersion || version < 0) {
        k->forgetSchema();
        k->schemaVersion = version;
    }
}

}  // namespace libserver
