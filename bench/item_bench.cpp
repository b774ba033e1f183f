// Item retrieval of 10,000 items with 20 columns of mixed types each, read
// by retrieveObjects from the library-server double into DDOs, beside the
// same rows read straight from an SQLite table into plain values (goal:
// under 10 times).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "DefStore.h"
#include "ItemDouble.h"
#include "LibraryServerDouble.h"
#include "RatioReporter.h"
#include "TQAny.h"
#include "TQAttrDefKYT.h"
#include "TQDDO.h"
#include "TQDatastoreDefKYT.h"
#include "TQDatastoreKYT.h"
#include "TQItemTypeViewDefKYT.h"
#include "TQPidKYT.h"
#include "TQSequentialCollection.h"
#include "TabraDataSources.h"
#include "TempConfigTree.h"
#include "support/BenchSession.h"

namespace {

constexpr int kRows = 10000;
constexpr int kColumns = 20;

// Column i: its attribute type and the SQL type the server reports.
struct Kind {
    unsigned short attrType;
    SQLSMALLINT sqlType;
    const char* sqliteType;
};
// Columns take these in turn by column % 5, so each kind serves 4 of the 20 columns. The attribute
// definitions, the server's columns and the SQLite table all index this array, so its order sets
// the types on both sides.
const Kind kKinds[] = {{1, SQL_VARCHAR, "VARCHAR(32)"}, {4, SQL_INTEGER, "INTEGER"}, {3, SQL_SMALLINT, "SMALLINT"},
                       {10, SQL_DOUBLE, "DOUBLE"},      {6, SQL_DECIMAL, "DECIMAL(9,2)"}};

// Item 42 becomes I0000042: eight characters and a terminator, within the 16-byte buffer. The same
// text keys the server's rows, the SQLite rows and the data objects.
std::string itemId(int i) {
    char text[16];
    std::snprintf(text, sizeof text, "I%07d", i);
    return text;
}

// The value depends only on row and column: row 3, column 6 has kind 6 % 5 = 1, which is type 4,
// and gives 3 * 7 + 6 = 27. Types 10 and 6 both take the default branch, so decimals are held as
// reals.
tabracli::ResultValue valueOf(int row, int column) {
    switch (kKinds[column % 5].attrType) {
    case 1: return tabracli::ResultValue::ofText("text" + std::to_string(row + column));
    case 4: return tabracli::ResultValue::ofInteger(row * 7 + column);
    // Keeps the value within a SMALLINT whatever the row count; with 10,000 rows the sum peaks at
    // 9999 + 17 = 10016.
    case 3: return tabracli::ResultValue::ofInteger((row + column) % 30000);
    default: return tabracli::ResultValue::ofReal(row * 0.25 + column);
    }
}

struct Session {
    vlotest::TempDir dir{"vloitembench"};
    defstore::DefStore store;
    TQDatastoreKYT* ds = nullptr;
    std::shared_ptr<lsdouble::ItemStore> items = std::make_shared<lsdouble::ItemStore>();
    // Owns the data objects. The collection below holds pointers to the same objects, so none may
    // be dropped here while it is in use.
    std::vector<std::unique_ptr<TQDDO>> ddos;
    TQSequentialCollection collection;
    sqlite3* db = nullptr;

    // The doubles and the definition store go in before the connect and the definition lookup. One
    // loop then adds the attributes and columns, the next fills both stores with the same rows,
    // and the last makes a data object for each row.
    Session() {
        bench::prepareLibraryServer(dir);
        bench::addSessionDoubles();
        store.install();
        store.itemTypes = {{5000, "Wide"}};
        store.views = {{5000, 5000, "Wide"}};
        store.compTypes = {{5000, 5000, "Wide"}};
        ds = new TQDatastoreKYT("");
        ds->connect("VLOLIB", "alice", "secret1", "");
        // The definition cache does not read a view's attributes yet: they
        // go onto the view it holds.
        int mustDelete = 0;
        auto* def = static_cast<TQDatastoreDefKYT*>(ds->datastoreDef());
        TQItemTypeViewDefKYT* view = def->retrieveItemTypeView_RO("Wide", mustDelete);
        tabracli::ResultRows rows;
        // These three come before the attributes, so attribute c is SQLite column 3 + c when read
        // (counted from 0) and parameter 4 + c when bound (counted from 1).
        rows.columns = {{"ITEMID", SQL_CHAR, 26, 0, SQL_NO_NULLS},
                        {"COMPONENTID", SQL_CHAR, 18, 0, SQL_NO_NULLS},
                        {"VERSIONID", SQL_SMALLINT, 5, 0, SQL_NO_NULLS}};
        for (int c = 0; c < kColumns; ++c) {
            auto* attr = new TQAttrDefKYT();
            const std::string name = "C" + std::to_string(c);
            attr->setName(name.c_str());
            attr->setType(kKinds[c % 5].attrType);
            attr->setScale(2);
            attr->setGroupMemberId(1000 + c);
            view->addAttr(attr);
            rows.columns.push_back({name, kKinds[c % 5].sqlType, 32, 2, SQL_NULLABLE});
        }
        sqlite3_open(":memory:", &db);
        std::string create = "CREATE TABLE WIDE (ITEMID CHAR(26), COMPONENTID CHAR(18), VERSIONID SMALLINT";
        for (int c = 0; c < kColumns; ++c) create += ", C" + std::to_string(c) + " " + kKinds[c % 5].sqliteType;
        sqlite3_exec(db, (create + ")").c_str(), nullptr, nullptr, nullptr);
        // One transaction around the inserts spares a commit for each of the 10,000 rows.
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        std::string insert = "INSERT INTO WIDE VALUES (?, ?, ?";
        for (int c = 0; c < kColumns; ++c) insert += ", ?";
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, (insert + ")").c_str(), -1, &st, nullptr);
        for (int r = 0; r < kRows; ++r) {
            std::vector<tabracli::ResultValue> row{tabracli::ResultValue::ofText(itemId(r)),
                                                   tabracli::ResultValue::ofText("C" + itemId(r)),
                                                   tabracli::ResultValue::ofInteger(1)};
            // SQLITE_TRANSIENT makes SQLite copy the text at once; the temporary string is gone
            // when the statement ends.
            sqlite3_bind_text(st, 1, itemId(r).c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 2, ("C" + itemId(r)).c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(st, 3, 1);
            for (int c = 0; c < kColumns; ++c) {
                // One value feeds both the server's row and the SQLite row, which keeps the two
                // sides equal.
                tabracli::ResultValue v = valueOf(r, c);
                row.push_back(v);
                if (v.kind == tabracli::ResultValue::text) sqlite3_bind_text(st, 4 + c, v.s.c_str(), -1, SQLITE_TRANSIENT);
                else if (v.kind == tabracli::ResultValue::integer) sqlite3_bind_int64(st, 4 + c, v.i);
                else sqlite3_bind_double(st, 4 + c, v.d);
            }
            sqlite3_step(st);
            // A stepped statement must be reset before values can be bound for the next row.
            sqlite3_reset(st);
            rows.rows.push_back(std::move(row));
        }
        sqlite3_finalize(st);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        items->tables[view->getComponentViewId()] = std::move(rows);
        lsdouble::addItemProcedures(items);
        for (int r = 0; r < kRows; ++r) {
            ddos.emplace_back(ds->createDDO("Wide", 4));
            // The identifier is copied, given the keys of row r and set back, so object r names
            // the row with the same item and component IDs, such as I0000042 and CI0000042.
            TQPidKYT pid(*static_cast<const TQPidKYT*>(ddos.back()->getPidObject()));
            pid.setItemId(itemId(r).c_str());
            pid.setComponentId(("C" + itemId(r)).c_str());
            pid.setVersionNumber("1");
            ddos.back()->setPidObject(&pid);
            collection.addElement(TQAny(static_cast<tqDataObjectBase*>(ddos.back().get())));
        }
    }
};

Session& session() {
    // Never deleted, so the store's destructor does not run; main uninstalls the store by hand.
    static Session* s = new Session();
    return *s;
}

// The same 10,000 objects are passed in on every pass, so creating them is not timed.
void BM_RetrieveItems(benchmark::State& state) {
    Session& s = session();
    for (auto _ : state) {
        s.ds->retrieveObjects(&s.collection, 0x2, nullptr);   // the root rows with their values
        s.items->requests.clear();
        tabracli::Procedures::clearCalls();
    }
}

// The same rows straight from SQLite into plain values.
void BM_RawSQLiteRows(benchmark::State& state) {
    Session& s = session();
    // Each row ends up with 4 texts, 8 numbers (INTEGER and SMALLINT) and 8 reals, sorted by type
    // rather than kept in column order.
    struct Row {
        std::string itemId, compId;
        int version;
        std::vector<std::string> texts;
        std::vector<long long> numbers;
        std::vector<double> reals;
    };
    for (auto _ : state) {
        std::vector<Row> out;
        out.reserve(kRows);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(s.db, "SELECT * FROM WIDE", -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW) {
            Row row;
            // SQLite's pointer lasts only until the next step, so the text is copied into a
            // string. The constructor stored no NULL texts, which a string could not be built
            // from.
            row.itemId = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            row.compId = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
            row.version = sqlite3_column_int(st, 2);
            for (int c = 0; c < kColumns; ++c) {
                const unsigned short type = kKinds[c % 5].attrType;
                if (type == 1) row.texts.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 3 + c)));
                else if (type == 3 || type == 4) row.numbers.push_back(sqlite3_column_int64(st, 3 + c));
                else row.reals.push_back(sqlite3_column_double(st, 3 + c));
            }
            out.push_back(std::move(row));
        }
        sqlite3_finalize(st);
        benchmark::DoNotOptimize(out);
    }
}

BENCHMARK(BM_RetrieveItems)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RawSQLiteRows)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    // Five rounds, each in random order: a shared machine's load drifts
    // between a subject and a reference run one after the other.
    int rc = bench::runWithRatios(argc, argv, {{"BM_RetrieveItems", "BM_RawSQLiteRows", 10.0}},
                                  {"--benchmark_repetitions=5", "--benchmark_enable_random_interleaving=true"});
    defstore::DefStore::uninstall();  // before the store's routing goes at exit
    return rc;
}
