#include "Kept.h"

#include <sqlite3.h>

#include <cstdint>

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

void Kept::forgetSchema() {
    schemaReady = false;
    tablesVersion = -1;
    tables.clear();
    textIndexes.clear();
    columns.clear();
    componentWrites.clear();
    dropReads();
}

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
    return generation >= 0 ? generation : versionOf(k, Sql::schemaVersion);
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

long long dataVersionOf(Kept& k) {
    if (k.db->dialect() == Dialect::postgres) return k.procedureDataVersion;
    unsigned int pager = 0;
    const bool counted = pagerCount(k, pager);
    if (counted && k.pagerCounted && pager == k.pagerVersion) return k.dataVersion;
    const long long version = versionOf(k, Sql::dataVersion);
    k.pagerCounted = counted && version >= 0;
    k.pagerVersion = pager;
    k.dataVersion = version;
    return version;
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

// The judge of the preparation running on this thread, if any: SQLite asks
// the authorizer only from inside a preparation of the connection it is
// set on, on the thread that prepares.
struct Judging {
    Judge judge;
    void* data;
};
thread_local const Judging* judging = nullptr;

int watch(void*, int action, const char* first, const char* second, const char* database, const char* view) {
    if (judging != nullptr) return judging->judge(judging->data, action, first, second, database, view);
    return SQLITE_OK;
}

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
    Kept* k = kept(call);
    if (k == nullptr || !k->watched || k->db->sqliteHandle() != db) {
        sqlite3_set_authorizer(db, judge, data);
        const int rc = sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), st, tail);
        sqlite3_set_authorizer(db, nullptr, nullptr);
        return rc;
    }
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
    unsigned int pager = 0;
    if (unwritten && !k->stale && k->schemaPagerCounted && pagerCount(*k, pager) && pager == k->schemaPager) return;
    const long long version = schemaVersionOf(*k);
    if (k->stale || version != k->schemaVersion || version < 0) {
        k->forgetSchema();
        k->stale = false;
        k->schemaVersion = version;
    }
    k->schemaPagerCounted = version >= 0 && pagerCount(*k, pager);
    k->schemaPager = pager;
}

bool transactionUnwritten(Call& call) {
    return call.db != nullptr && sqlite3_txn_state(call.db, "main") != SQLITE_TXN_WRITE;
}

bool grantedBefore(Call& call, const std::string& user, const std::vector<std::string>& itemIds, long privilege) {
    Kept* k = kept(call);
    if (k == nullptr || itemIds.empty() || k->grantedItems.empty() || k->grantedPrivilege != privilege ||
        k->grantedUser != user || k->db->totalChanges() != k->grantedChanges)
        return false;
    for (const std::string& id : itemIds)
        if (k->grantedItems.count(id) == 0) return false;
    const long long version = dataVersionOf(*k);
    return version >= 0 && version == k->grantedDataVersion;
}

void noteGranted(Call& call, const std::string& user, const std::vector<std::string>& itemIds, long privilege) {
    Kept* k = kept(call);
    if (k == nullptr) return;
    k->grantedItems.clear();
    const long long version = dataVersionOf(*k);
    if (version < 0) return;
    k->grantedItems.insert(itemIds.begin(), itemIds.end());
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
