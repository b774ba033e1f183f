// Compiling six queries with PQueryEngineKYT::process over the tests'
// scripted catalogue beside sqlite3_prepare_v2 and finalize of the very SQL
// each compile produced, over an in-memory database holding those tables
// and columns, in one run; the goal is within three times the prepare.
// Argument n picks the query: 0 a plain path, 1 a predicate, 2 a three-level
// join, 3 a union of three paths, 4 an Oracle date literal, 5 a basic text
// search.
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "PQueryEngineKYT.h"
#include "QueryCatalogue.h"
#include "RatioReporter.h"

namespace {

struct Query {
    const char* text;
    short kind;  // 0 Tabra, 1 Oracle
};

const Query kQueries[] = {
    {"//Journal", 0},
    {"/Journal[@Title = \"x\"]", 0},
    {"/Journal[@Title = \"x\"]/Entry[@Pages > 1]/Note", 0},
    {"//Journal | //Entry | //Note", 0},
    {"/Journal[@Issued = \"2001-01-01\"]", 1},
    {"/Journal[contains-text-basic(@Title, \"word +x -y\") = 1]", 0},
};

querycat::QueryCatalogue& catalogue() {
    static querycat::QueryCatalogue* cat = [] {
        auto* c = new querycat::QueryCatalogue();
        querycat::QueryCatalogue::standard(*c);
        return c;
    }();
    return *cat;
}

std::string compile(const Query& q) {
    KYTDBType kind(q.kind);
    PQueryEngineKYT qe(nullptr, &kind, &catalogue());
    return static_cast<const char*>(qe.process(q.text));
}

// SQLite takes no parenthesized operand of a set operator: each one that
// opens a SELECT or a nested operation reads as a subquery instead, the
// same statement in a form SQLite accepts.
std::string forSqlite(const std::string& sql) {
    if (sql.empty() || sql[0] != '(') return sql;
    std::string out;
    for (size_t i = 0; i < sql.size(); ++i) {
        if (sql[i] == '(' && (sql.compare(i + 1, 1, "(") == 0 || sql.compare(i + 1, 7, "SELECT ") == 0))
            out += "SELECT * FROM (";
        else
            out += sql[i];
    }
    return out;
}

void anyValue(sqlite3_context* context, int, sqlite3_value**) { sqlite3_result_int(context, 1); }

// The component tables the six queries read, every one with the columns
// any of them names, and the two database functions they call.
sqlite3* database() {
    static sqlite3* db = [] {
        sqlite3* d = nullptr;
        if (sqlite3_open(":memory:", &d) != SQLITE_OK) std::abort();
        const char* columns =
            "(ITEMID TEXT, COMPONENTID TEXT, VERSIONID INTEGER, PARENTCOMPID TEXT, COMPONENTTYPEID INTEGER, "
            "Title TEXT, Pages INTEGER, Price REAL, Issued TEXT)";
        for (const char* table : {"KYTUT01001001", "KYTUT01010001", "KYTUT01011001", "KYTSTITEMS001001"}) {
            const std::string sql = std::string("CREATE TABLE ") + table + columns;
            if (sqlite3_exec(d, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) std::abort();
        }
        sqlite3_create_function(d, "TO_DATE", 2, SQLITE_UTF8, nullptr, anyValue, nullptr, nullptr);
        sqlite3_create_function(d, "contains", 2, SQLITE_UTF8, nullptr, anyValue, nullptr, nullptr);
        return d;
    }();
    return db;
}

void BM_Compile(benchmark::State& state) {
    const Query& q = kQueries[state.range(0)];
    KYTDBType kind(q.kind);
    for (auto _ : state) {
        PQueryEngineKYT qe(nullptr, &kind, &catalogue());
        benchmark::DoNotOptimize(qe.process(q.text));
    }
}

void BM_SqlitePrepare(benchmark::State& state) {
    const std::string sql = forSqlite(compile(kQueries[state.range(0)]));
    sqlite3* db = database();
    for (auto _ : state) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
            state.SkipWithError(sqlite3_errmsg(db));
            break;
        }
        sqlite3_finalize(statement);
    }
}

}  // namespace

BENCHMARK(BM_Compile)->DenseRange(0, 5);
BENCHMARK(BM_SqlitePrepare)->DenseRange(0, 5);
// Five runs of each, interleaved in random order: a single run of each put
// one query's ratio anywhere between 1.5 and 3.4 from one run of the
// program to the next.
int main(int argc, char** argv) {
    return bench::runWithRatios(argc, argv, {{"BM_Compile", "BM_SqlitePrepare", 3.0, true}},
                                {"--benchmark_repetitions=5", "--benchmark_enable_random_interleaving=true"});
}
