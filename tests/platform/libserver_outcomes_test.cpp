// The transaction ids a session's prepare calls hand out are recorded by
// the final call of the same transaction: one whose transaction was rolled
// back (an add that failed after its content reached a manager) is not
// recorded by the session's next transaction, which would have the
// managers commit that content with no item to name it.
#include <gtest/gtest.h>
#include <sqlite3.h>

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

}  // namespace
