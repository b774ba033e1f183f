// The federated inventory listing of 20,000 attribute items, each built
// into a definition object, beside the same SELECT fetched with plain
// SQL/CLI calls into structs (goal: under 3 times). The catalogue is the
// tests' stand-in.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "FedCatalog.h"
#include "FedLogonUser.h"
#include "PConnectHandleFed.h"
#include "RatioReporter.h"
#include "TQDatastoreAdminFed.h"
#include "TQDatastoreDefFed.h"
#include "TQDatastoreFed.h"
#include "TQHandle.h"
#include "TQInventoryDefFed.h"
#include "TQServerInventoryMgmtFed.h"
#include "TabraProcedures.h"
#include "tabracli.h"
#include "tqCollection.h"
#include "tqIterator.h"

namespace {

// Times two ways of reading one seeded inventory: the management object's listing, which yields
// one heap object per item, and a hand-written join fetched row by row into structs. Both
// benchmarks draw on a single lazily built session, so the seeding and the connection happen once,
// before either timed loop. Each pass counts what it received against the seeded number, so a
// short or failed read is reported as an error instead of as a fast time.
constexpr long kItems = 20000;

// The catalogue fixture's set-up outside a test run.
struct Catalogue : fedtest::FedCatalogTest {
    Catalogue() { SetUp(); }
    void TestBody() override {}
    using FedCatalogTest::writeServers;
};

// Built in declaration order: the catalogue fixture has to be set up before the server list is
// written and the datastore connects, and the inventory object is obtained from the connected
// datastore.
struct Session {
    Catalogue catalogue;
    std::shared_ptr<lsdouble::AccessCatalogue> logonUser;
    std::unique_ptr<TQDatastoreFed> ds;
    std::unique_ptr<TQServerInventoryMgmtFed> inventory;

    Session() {
        catalogue.writeServers(std::string("FEDSERVER=") + fedtest::DATA_SOURCE + ";FEDSCHEMA=" + fedtest::SCHEMA +
                               ";FEDDBAUTH=SERVER;FEDREMOTE=FALSE;FEDOSTYPE=LNX\n");
        // An administrator: the inventory management is handed out only to
        // one, which the administration checks in the user's privilege set
        // on the library server.
        logonUser = fedtest::addLogonUser({40, 800});
        // Registered before connect, since the logon is answered by this procedure. The one
        // privilege row carries code 800, the same code given to addLogonUser above.
        tabracli::Procedures::add("KYTLOGON", [](tabracli::ProcedureCall& call) {
            for (int i = 1; i <= 4; ++i) call.param(i).setInteger(0);
            call.param(8).setBytes("TOKEN-I1");
            tabracli::ResultRows privileges;
            privileges.columns = {{"CODE", SQL_INTEGER, 10, 0, SQL_NO_NULLS},
                                  {"NAME", SQL_CHAR, 32, 0, SQL_NO_NULLS},
                                  {"DESCRIPTION", SQL_VARCHAR, 254, 0, SQL_NULLABLE}};
            privileges.rows.push_back({tabracli::ResultValue::ofInteger(800), tabracli::ResultValue::ofText("P"),
                                       tabracli::ResultValue::ofText("")});
            call.addResultSet(privileges);
        });
        fedtest::addWord(7, 1, "server");
        fedtest::addServerType(1, "norm", 1);
        // Every item below refers to server 1. The reference query inner-joins on the server id,
        // so without this row it would return nothing.
        fedtest::addServer(1, "S", 1, "", 1);
        std::vector<std::string> rows;
        // Integer division groups the items by entity: 1 to 49 fall in E0, 50 to 99 in E1, and
        // item 20000 stands alone in E400. Attribute names are unique.
        for (long i = 1; i <= kItems; ++i)
            rows.push_back("INSERT INTO FAINVENTORY VALUES (" + std::to_string(i) + ", 1, 1, 0, 0, 0, 0, 0, 7, 10, 'E" +
                           std::to_string(i / 50) + "', 'A" + std::to_string(i) + "')");
        fedtest::runStatements(fedtest::DATA_SOURCE, fedtest::USER, fedtest::PASSWORD, rows);
        ds = std::make_unique<TQDatastoreFed>();
        ds->connect(fedtest::DATA_SOURCE, fedtest::USER, fedtest::PASSWORD, "");
        inventory.reset(static_cast<TQDatastoreAdminFed*>(ds->datastoreDef()->datastoreAdmin())->inventoryManagement());
    }
};

// Made on first use and never deleted, so no teardown runs at exit. Callers fetch it ahead of
// their timed loop to keep the set-up out of the measurement.
Session& session() {
    static Session* made = new Session();
    return *made;
}

void BM_ListInventory(benchmark::State& state) {
    TQServerInventoryMgmtFed& inventory = *session().inventory;
    for (auto _ : state) {
        tqCollection* all = inventory.listInventory();
        long n = 0;
        tqIterator* it = all->createIterator();
        while (it->more()) {
            // The caller frees each definition here, so the time covers building and destroying
            // the objects. The iterator goes before the collection it walks.
            delete static_cast<TQAttrInventoryDefFed*>(it->next()->value());
            ++n;
        }
        delete it;
        delete all;
        if (n != kItems) state.SkipWithError("not 20,000 items");
    }
}

// The reference: the same statement, its columns bound into a struct per row.
void BM_PlainCliRows(benchmark::State& state) {
    auto* handle = static_cast<PConnectHandleFed*>(session().ds->handle("DSFED")->handle());
    const char* query =
        "SELECT i.INVID, i.SERVERID, i.DATATYPE, i.SCALE, i.PRECISION, i.STATUS, i.LOWERLIMIT, i.UPPERLIMIT, "
        "i.CONTROL, i.LENGTH, i.ENTITYNAME, i.ATTRNAME, s.SERVERNAME FROM FAINVENTORY i, FASERVERS s WHERE "
        "i.SERVERID = s.SERVERID ORDER BY s.SERVERNAME, i.ENTITYNAME, i.ATTRNAME";
    struct Row {
        SQLINTEGER numbers[10];
        std::string entity, attribute, server;
    };
    // Allocating, executing, binding and freeing the statement are all inside the loop, so each
    // pass pays for a complete query.
    for (auto _ : state) {
        SQLHSTMT st = nullptr;
        SQLAllocHandle(SQL_HANDLE_STMT, handle->getHDBC(), &st);
        SQLExecDirect(st, reinterpret_cast<SQLCHAR*>(const_cast<char*>(query)), SQL_NTS);
        SQLINTEGER numbers[10] = {};
        char texts[3][255] = {};
        SQLLEN lengths[13] = {};
        for (SQLUSMALLINT c = 0; c < 10; ++c) SQLBindCol(st, c + 1, SQL_C_LONG, &numbers[c], 0, &lengths[c]);
        // Text columns follow the ten numbers: c = 2 binds column 13, the server name, with its
        // length in lengths[12].
        for (SQLUSMALLINT c = 0; c < 3; ++c) SQLBindCol(st, c + 11, SQL_C_CHAR, texts[c], 255, &lengths[10 + c]);
        std::vector<Row> rows;
        while (SQLFetch(st) == SQL_SUCCESS) {
            Row row;
            // Each fetch overwrites the same bound buffers, so the values must be copied out
            // before the next one.
            for (int c = 0; c < 10; ++c) row.numbers[c] = numbers[c];
            row.entity = texts[0];
            row.attribute = texts[1];
            row.server = texts[2];
            rows.push_back(std::move(row));
        }
        SQLFreeHandle(SQL_HANDLE_STMT, st);
        if (rows.size() != static_cast<size_t>(kItems)) state.SkipWithError("not 20,000 rows");
    }
}

BENCHMARK(BM_ListInventory)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainCliRows)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return bench::runWithRatios(argc, argv, {{"BM_ListInventory", "BM_PlainCliRows", 3.0}});
}
