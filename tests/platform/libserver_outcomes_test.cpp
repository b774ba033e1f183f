// The transaction ids a session's prepare calls hand out are recorded by
// the final call of the same transaction: one whose transaction was rolled
// back (an add that failed after its content reached a manager) is not
// recorded by the session's next transaction, which would have the
// managers commit that content with no item to name it. A call's run that
// is rolled back to be run again records, in its second run, what its
// first had taken.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>
#include <string>
#include <vector>

#include "Database.h"
#include "Outcomes.h"

namespace {

struct Session {
    sqlite3* db = nullptr;
    tabracli::ConnectionStates states;
    tabracli::ProcedureCall call;
    char token[16] = "session-7";

    Session() {
        sqlite3_open(":memory:", &db);
        libserver::SqliteConnection connection(db);
        libserver::ensureOutcomeTables(connection);
        call.db = db;
        call.alias = "VLOLIB";
        call.states = &states;
        call.params.resize(8);
        call.param(8).buffer = token;
        call.param(8).capacity = sizeof token;
    }
    ~Session() {
        states.clear();
        sqlite3_close(db);
    }
    void exec(const char* sql) { ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql; }
    // What the connection does at every rollback of its transaction.
    void rollback() {
        exec("ROLLBACK");
        for (auto& kept : states) kept.second->rolledBack();
    }
    std::vector<std::string> recorded() {
        std::vector<std::string> ids;
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT TXID FROM LS_MANAGERTX ORDER BY TXID", -1, &st, nullptr);
        while (st != nullptr && sqlite3_step(st) == SQLITE_ROW)
            ids.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
        return ids;
    }
};

TEST(NotedTransactions, ARolledBackTransactionsIdsAreNotRecordedByTheNext) {
    Session s;
    // Prepared, then rolled back before the final call.
    s.exec("BEGIN");
    libserver::noteManagerTransaction(s.call, "T-failed-add");
    s.rollback();
    s.exec("BEGIN");
    libserver::noteManagerTransaction(s.call, "T-add");
    libserver::recordManagerTransactions(s.call);
    EXPECT_EQ(s.recorded(), std::vector<std::string>{"T-add"});
    s.rollback();

    // A transaction that is not rolled back keeps what it noted until its
    // final call; on PostgreSQL the end of a rolled-back transaction forgets it.
    s.exec("BEGIN");
    libserver::noteManagerTransaction(s.call, "T-kept");
    libserver::recordManagerTransactions(s.call);
    EXPECT_EQ(s.recorded(), std::vector<std::string>{"T-kept"});
    s.rollback();
    s.exec("BEGIN");
    libserver::noteManagerTransaction(s.call, "T-forgotten");
    libserver::forgetNotedTransactions();
    libserver::recordManagerTransactions(s.call);
    EXPECT_EQ(s.recorded(), std::vector<std::string>{});
    s.rollback();
}

// A connection as a server inside PostgreSQL gives its calls, over the
// same SQLite tables: the calls' runs are savepoints the test rolls back.
class SharedConnection final : public libserver::Connection {
public:
    explicit SharedConnection(sqlite3* db) : _db(db) {}
    libserver::Dialect dialect() const override { return libserver::Dialect::postgres; }
    std::unique_ptr<libserver::Statement> prepare(const std::string& sql) override { return _db.prepare(sql); }
    // The worker's wake-up has no counterpart here.
    bool execute(const std::string& sql) override { return sql.rfind("NOTIFY ", 0) == 0 || _db.execute(sql); }
    bool begin() override { return _db.begin(); }
    bool beginWrite() override { return _db.beginWrite(); }
    bool commit() override { return _db.commit(); }
    bool rollback() override { return _db.rollback(); }
    void waitForLocks(int milliseconds) override { _db.waitForLocks(milliseconds); }
    long long changes() const override { return _db.changes(); }
    long long totalChanges() const override { return _db.totalChanges(); }
    std::string lastError() const override { return _db.lastError(); }
    std::string identity() const override { return ""; }
    std::unique_ptr<libserver::Connection> openAnother() const override { return nullptr; }

private:
    libserver::SqliteConnection _db;
};

TEST(NotedTransactions, ACallRunAgainAfterASerialisationFailureRecordsItsIdsOnce) {
    Session s;
    libserver::useConnection(s.call, std::make_shared<SharedConnection>(s.db));
    s.call.db = nullptr;   // the calls carry no SQLite handle there
    using End = libserver::RunEnd;
    // One call's run: a prepare call handing out `noted`, or (null) the
    // final call; rolled back to its savepoint unless it stands.
    struct Run {
        const char* noted;
        End end;
    };
    const struct {
        const char* what;
        std::vector<Run> runs;
        std::vector<std::string> recorded;
    } cases[] = {
        {"the final call run again records what its first run took",
         {{"T-1", End::stands}, {nullptr, End::again}, {nullptr, End::stands}},
         {"T-1"}},
        {"a prepare call run again hands out another id: the first goes with its savepoint",
         {{"T-1", End::again}, {"T-2", End::stands}, {nullptr, End::stands}},
         {"T-2"}},
        {"a final call that failed for good leaves its ids to no later call",
         {{"T-1", End::stands}, {nullptr, End::failed}, {nullptr, End::stands}},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        s.exec("BEGIN");
        for (const Run& run : c.runs) {
            s.exec("SAVEPOINT run");
            if (run.noted != nullptr) libserver::noteManagerTransaction(s.call, run.noted);
            else libserver::recordManagerTransactions(s.call);
            if (run.end != End::stands) s.exec("ROLLBACK TO run");
            s.exec("RELEASE run");
            libserver::endNotedRun(run.end);
        }
        EXPECT_EQ(s.recorded(), c.recorded);
        // As the end of a transaction inside the server does.
        s.exec("ROLLBACK");
        libserver::forgetNotedTransactions();
    }
}

}  // namespace
