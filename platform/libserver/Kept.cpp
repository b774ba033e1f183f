#include "Kept.h"

namespace libserver {

Kept::~Kept() { forgetStatements(); }

Kept::Sealing::~Sealing() {
    wipe(credentials);
    wipe(storedPassword);
}

sqlite3_stmt* Kept::statement(const std::string& sql) {
    auto found = statements.find(sql);
    if (found != statements.end()) return found->second;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
        sqlite3_finalize(st);
        return nullptr;
    }
    // Texts that carry values of their own (a version in the text, a list
    // of columns) would grow the cache without end: start again when full.
    if (statements.size() >= kStatementsKept) forgetStatements();
    statements.emplace(sql, st);
    return st;
}

void Kept::forgetStatements() {
    for (auto& held : statements) sqlite3_finalize(held.second);
    statements.clear();
}

void Kept::forgetSchema() {
    schemaReady = false;
    tables.clear();
    columns.clear();
    componentWrites.clear();
    reads.clear();
}

namespace {

// The number a pragma answers (a version of the database), through the
// connection's kept statement; -1 when it cannot be read.
long long versionOf(Kept& k, const char* pragma) {
    sqlite3_stmt* st = k.statement(pragma);
    if (st == nullptr) return -1;
    const long long version = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int64(st, 0) : -1;
    sqlite3_reset(st);
    return version;
}

long long schemaVersionOf(Kept& k) { return versionOf(k, "PRAGMA schema_version"); }

}  // namespace

CatalogueReads::CatalogueReads(Call& call) : _kept(kept(call)) {
    if (_kept == nullptr) return;
    const long long version = versionOf(*_kept, "PRAGMA data_version");
    if (_kept->procedures != _kept->readsProcedure + 1 || version < 0 || version != _kept->readsDataVersion ||
        sqlite3_total_changes64(_kept->db) != _kept->readsChanges)
        _kept->reads.clear();
    _kept->readsDataVersion = version;
    _kept->keepingReads = true;
}

CatalogueReads::~CatalogueReads() {
    if (_kept == nullptr) return;
    _kept->keepingReads = false;
    _kept->readsProcedure = _kept->procedures;
    _kept->readsChanges = sqlite3_total_changes64(_kept->db);
}

namespace {

const char kKeptKey = 0;

}  // namespace

Kept* kept(Call& call) {
    if (call.states == nullptr || call.db == nullptr) return nullptr;
    auto& slot = (*call.states)[&kKeptKey];
    if (slot == nullptr || static_cast<Kept*>(slot.get())->db != call.db) slot = std::make_unique<Kept>(call.db);
    return static_cast<Kept*>(slot.get());
}

void checkKept(Call& call) {
    Kept* k = kept(call);
    if (k == nullptr) return;
    ++k->procedures;
    k->keepingReads = false;
    const long long version = schemaVersionOf(*k);
    if (k->stale || version != k->schemaVersion || version < 0) {
        k->forgetSchema();
        k->stale = false;
        k->schemaVersion = version;
    }
}

bool grantedBefore(Call& call, const std::string& user, const std::vector<std::string>& itemIds, long privilege) {
    Kept* k = kept(call);
    if (k == nullptr || itemIds.empty() || k->grantedItems.empty() || k->grantedPrivilege != privilege ||
        k->grantedUser != user || sqlite3_total_changes64(k->db) != k->grantedChanges)
        return false;
    for (const std::string& id : itemIds)
        if (k->grantedItems.count(id) == 0) return false;
    const long long version = versionOf(*k, "PRAGMA data_version");
    return version >= 0 && version == k->grantedDataVersion;
}

void noteGranted(Call& call, const std::string& user, const std::vector<std::string>& itemIds, long privilege) {
    Kept* k = kept(call);
    if (k == nullptr) return;
    k->grantedItems.clear();
    const long long version = versionOf(*k, "PRAGMA data_version");
    if (version < 0) return;
    k->grantedItems.insert(itemIds.begin(), itemIds.end());
    k->grantedUser = user;
    k->grantedPrivilege = privilege;
    k->grantedDataVersion = version;
    k->grantedChanges = sqlite3_total_changes64(k->db);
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
