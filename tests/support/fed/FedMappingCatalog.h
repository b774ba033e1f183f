#pragma once
// A federated datastore connected to the catalogue fixture, with the rows a
// schema mapping needs around it: one server type with its description,
// two member servers (MEMBERA, MEMBERB, the second a search server
// associated with the first) and their description words. Header only:
// the test programs that include it link the connector.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "FedCatalog.h"
#include "TQDatastoreFed.h"
#include "TQHandle.h"
#include "TabraFaults.h"
#include "TabraLocks.h"
#include "TabraProcedures.h"

namespace fedtest {

inline constexpr long SERVER_A = 1;
inline constexpr long SERVER_B = 2;
// NLS ids the seeded words take; the mapping writers allocate after them.
inline constexpr long SEEDED_WORDS = 3;

// Server type 1 ("Library server", datastore type "KYT"), MEMBERA and
// MEMBERB with their descriptions; MEMBERB indexes MEMBERA's items.
inline void seedServers() {
    addWord(8, 1, "Library server");
    addServerType(1, "KYT", 1);
    addWord(7, 2, "First member");
    addWord(7, 3, "Search member");
    addServer(SERVER_A, "MEMBERA", 1, "SCHEMA=MEMBA", 2);
    addServer(SERVER_B, "MEMBERB", 1, "SCHEMA=MEMBB", 3);
    runStatements(DATA_SOURCE, USER, PASSWORD,
                  {"INSERT INTO FAASSOCSERV VALUES (" + std::to_string(SERVER_B) + ", " + std::to_string(SERVER_A) + ")"});
}

inline long rowCount(const std::string& table) { return std::stol(queryText("SELECT COUNT(*) FROM " + table)); }

// The row counts of every table a mapping writes, in one text.
inline std::string mappingTableCounts() {
    std::string out;
    for (const char* table : {"FANLSWORD", "FAFEDENTITY", "FAFEDATTRIBUTE", "FANATIVEENTITYATTR", "FAFEDATTRMAP",
                              "FATEXTNATIVEENT", "FATEXTMAP"})
        out += std::string(table) + "=" + std::to_string(rowCount(table)) + " ";
    return out;
}

// The library server's logon and logoff, answered as a plain user with no
// settings result.
inline void registerLogon() {
    tabracli::Procedures::add("KYTLOGON", [](tabracli::ProcedureCall& call) {
        for (int i = 1; i <= 4; ++i) call.param(i).setInteger(0);
        call.param(8).setBytes("TOKEN-M1");
        call.param(11).setBytes(call.param(11).bytes());
        call.param(15).setBytes("Mapping Tester");
        tabracli::ResultRows privileges;
        privileges.columns = {{"CODE", SQL_INTEGER, 10, 0, SQL_NO_NULLS}};
        privileges.rows.push_back({tabracli::ResultValue::ofInteger(40)});
        call.addResultSet(privileges);
    });
    tabracli::Procedures::add("KYTLOGOFF", [](tabracli::ProcedureCall& call) {
        for (int i = 1; i <= 4; ++i) call.param(i).setInteger(0);
    });
}

class FedMappingTest : public FedCatalogTest {
protected:
    std::unique_ptr<TQDatastoreFed> ds;

    void SetUp() override {
        FedCatalogTest::SetUp();
        writeServers(std::string("FEDSERVER=") + DATA_SOURCE + ";FEDSCHEMA=" + SCHEMA +
                     ";FEDDBAUTH=SERVER;FEDREMOTE=FALSE;FEDOSTYPE=LNX\n");
        registerLogon();
        seedServers();
        ds = std::make_unique<TQDatastoreFed>();
        ds->connect(DATA_SOURCE, USER, PASSWORD, "");
        tabracli::Locks::clear();
    }
    void TearDown() override {
        tabracli::Faults::clear();
        if (ds != nullptr && ds->isConnected() == 1) ds->disconnect();
        ds.reset();
        FedCatalogTest::TearDown();
    }
    // The relational datastore on the catalogue ("DSTABRA").
    tqDatastore* catalogue() { return static_cast<tqDatastore*>(ds->connection()->handle()); }
};

}  // namespace fedtest
