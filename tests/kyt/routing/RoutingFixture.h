/*
 * Sets up, for one pairing of server type and level, a datastore connected to in-process doubles
 * and a routing service on top of it. SetUp builds from the bottom up: logon answer, definitions,
 * routing server, connection, service; TearDown takes the service and connection down before the
 * definitions and the base fixture. Tests act through the service. They check the outcome from two
 * sides: the rows read straight from the data source's file, and the procedure calls recorded
 * since SetUp ended.
 */
#pragma once
// A datastore connected to the library-server double with routing state,
// as a Tabra or an Oracle library server at level 1 or 2: process P
// (START -> A "go", A -> B "next", B -> END "done"), work list WL over A
// and B, and one item of component type Claim that the item double holds.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "../session/ConnectFixture.h"
#include "DefStore.h"
#include "DocRoutingDouble.h"
#include "NLSDouble.h"
#include "TQAny.h"
#include "TQDatastoreKYT.h"
#include "TQException.h"
#include "TQDocRoutingServiceKYT.h"
#include "TQNVPair.h"
#include "TQPidKYT.h"
#include "TQSequentialCollection.h"
#include "TQWorkPackageKYT.h"
#include "TabraDataSources.h"
#include "tqIterator.h"
#include "RecordedCalls.h"

namespace routingtest {

struct Setting {
    bool oracle;
    int level;
};

// Setting{true, 2} becomes "OracleLevel2". Test names must be unique within a suite, so listing
// the same setting twice would clash.
inline std::string nameOf(const ::testing::TestParamInfo<Setting>& info) {
    return std::string(info.param.oracle ? "Oracle" : "Tabra") + "Level" + std::to_string(info.param.level);
}

constexpr const char* ITEM_ID = "ROUTEDITEM0000000000000001";   // 26 characters
constexpr const char* ITEM_COMPONENT = "ROUTEDCOMP00000001";      // 18 characters

// A collection of name/value pairs with text values, which the caller owns.
inline std::unique_ptr<tqCollection> pairs(const std::vector<std::pair<std::string, std::string>>& entries) {
    auto list = std::make_unique<TQSequentialCollection>();
    for (auto& [name, value] : entries)
        list->addElement(TQAny(TQNVPair(name.c_str(), TQAny(TQString(value.c_str())))));
    return list;
}

// The pairs of a collection as texts, in order.
inline std::vector<std::pair<std::string, std::string>> pairsOf(tqCollection* list) {
    std::vector<std::pair<std::string, std::string>> out;
    // A null collection and an empty one give the same empty result, so a test that must tell them
    // apart has to check the pointer itself.
    if (list == nullptr) return out;
    std::unique_ptr<tqIterator> it(list->createIterator());
    while (it->more()) {
        // Copies the pair out of the collection; its value is then turned into text, so a number
        // is compared by its printed form.
        TQNVPair pair = static_cast<TQNVPair>(*it->next());
        out.emplace_back(static_cast<const char*>(pair.getName()),
                         static_cast<const char*>(pair.getValue().toString()));
    }
    return out;
}

class RoutingTest : public kyttest::ConnectTest, public ::testing::WithParamInterface<Setting> {
protected:
    defstore::DefStore store;
    std::shared_ptr<lsdouble::DocRoutingServer> server;
    std::unique_ptr<TQDatastoreKYT> ds;
    // Built on the raw pointer held by ds, so it is declared after ds and destroyed before it.
    std::unique_ptr<TQDocRoutingServiceKYT> service;
    std::string itemPid;

    void SetUp() override {
        kyttest::ConnectTest::SetUp();
        lsdouble::LogonAnswer answer;
        answer.users = {{"BOB", {"bobpw", false}}, {"alice", {"secret1", false}}};
        // The level is told twice, here through the version and below through seed.level, and the
        // two must agree. Any level other than 2 gets the lower version.
        answer.version = GetParam().level == 2 ? "8.3.0.100" : "8.2.0.0";
        if (GetParam().oracle) {
            // The file must keep the name lib.sqlite, because sql() opens that name whatever the
            // setting.
            tabracli::DataSources::create(
                {"VLOLIB", "lib.sqlite", {{"alice", "secret1", false}, {"bob", "bobpw", false}}, true, "ALICE"});
            writeServers("KYTSERVER=VLOLIB;KYTSERVERREPTYPE=ORACLE;KYTSCHEMA=KYTADMIN;KYTOSTYPE=LINUX\n");
            answer.dbType = 1;
        }
        lsdouble::addLogon(answer);
        lsdouble::addNLS();
        // The id 1000 and the name Claim tie together the definitions, the seeded item and the pid
        // built below; changing one means changing them all.
        store.itemTypes = {{1000, "Claim", 2}};
        store.views = {{1000, 1000, "Claim"}};
        store.compTypes = {{1000, 1000, "Claim"}};
        store.install();
        lsdouble::DocRoutingServer seed;
        seed.level = GetParam().level;
        seed.items[ITEM_ID] = {1000, 3};
        seed.itemTypeNames[1000] = "Claim";
        seed.defineProcess("P", {{"START", "A", "go"}, {"A", "B", "next"}, {"B", "END", "done"}});
        seed.defineWorkList("WL", {"A", "B"});
        // The double is set up from the finished seed, before the datastore connects; afterwards
        // tests reach it through server.
        server = lsdouble::addDocRouting(seed);
        ds = std::make_unique<TQDatastoreKYT>("");
        try {
            ds->connect("VLOLIB", "alice", "secret1", "");
            service = std::make_unique<TQDocRoutingServiceKYT>(ds.get());
        } catch (const TQExceptionBase& e) {
            // FAIL returns from SetUp. The test body is then skipped but TearDown still runs,
            // possibly with no service or no connection.
            FAIL() << "setting up: " << e.errorId() << " " << e.text(0);
        }
        TQPidKYT pid;
        pid.setDatastoreName("VLOLIB");
        pid.setObjectType("Claim");
        // The same id as the key in seed.items, which is how the pid leads to the item the double
        // holds.
        pid.setItemId(ITEM_ID);
        pid.setComponentId(ITEM_COMPONENT);
        pid.setComponentTypeId("1000");
        itemPid = static_cast<const char*>(pid.pidString());
        // Drops the calls made while connecting, so that routingCalls() starts from zero in the
        // test body.
        tabracli::Procedures::clearCalls();
    }

    void TearDown() override {
        service.reset();
        // ds is null or unconnected when SetUp stopped early, hence both checks.
        if (ds != nullptr && ds->isConnected()) ds->disconnect();
        ds.reset();
        defstore::DefStore::uninstall();
        kyttest::ConnectTest::TearDown();
    }

    bool level2() const { return GetParam().level == 2; }

    // Runs SQL on the data source's file (outside any session).
    std::vector<std::string> sql(const std::string& statement) {
        sqlite3* db = nullptr;
        std::vector<std::string> rows;
        if (sqlite3_open(dir.file("lib.sqlite").c_str(), &db) != SQLITE_OK) {
            // SQLite can hand back a handle even when opening fails, and it must be closed too.
            // The caller then gets no rows, just as from an empty table.
            sqlite3_close(db);
            return rows;
        }
        // The callback has no captures, so that it converts to a C function pointer; the vector
        // reaches it through the void pointer.
        sqlite3_exec(
            db, statement.c_str(),
            [](void* out, int n, char** values, char**) {
                std::string row;
                // Columns 7, null and x become "7|NULL|x"; a null therefore looks the same as the
                // text NULL.
                for (int i = 0; i < n; ++i) row += std::string(i ? "|" : "") + (values[i] ? values[i] : "NULL");
                static_cast<std::vector<std::string>*>(out)->push_back(row);
                // Any value other than 0 would make sqlite3_exec stop after this row.
                return 0;
            },
            &rows, nullptr);
        sqlite3_close(db);
        return rows;
    }

    // Every row of the double's routing tables, for before/after checks.
    std::vector<std::string> tables() {
        std::vector<std::string> all;
        // The table name in front of each row keeps equal rows of different tables apart when two
        // snapshots are compared.
        for (const char* t : {"DRPACKAGE", "DRRESUME", "DRCONTAINER", "DRSTEP", "DRWORKLIST"})
            for (auto& row : sql(std::string("SELECT * FROM ") + t)) all.push_back(std::string(t) + ":" + row);
        return all;
    }

    // The routing procedures called since the last clearCalls.
    static size_t routingCalls() {
        size_t n = 0;
        // Names beginning with KYTSTART or KYTGETWORK count whatever follows; the other four must
        // match in full. A new routing procedure outside these patterns has to be added here to be
        // counted.
        for (auto& c : tabracli::Procedures::calls())
            if (c.name.rfind("KYTSTART", 0) == 0 || c.name == "KYTITEMROUTE" || c.name == "KYTENDPROCESS" ||
                c.name.rfind("KYTGETWORK", 0) == 0 || c.name == "KYTUPDATEWORKPKG" || c.name == "KYTGETITEMROUTING")
                ++n;
        return n;
    }

    // Starts the seeded process P on the seeded item and copies the answer into a string within
    // the same statement, so the caller holds no pointer into the service's result.
    std::string start(int priority = 5, const char* owner = "alice", tqCollection* data = nullptr) {
        return static_cast<const char*>(service->startProcess("P", itemPid.c_str(), priority, owner, data));
    }
};

}  // namespace routingtest
