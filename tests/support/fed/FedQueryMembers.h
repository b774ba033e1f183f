#pragma once
// The members a federated query runs on, on top of the mapping fixture
// (seedServers): MEMBERA and MEMBERB become relational servers of type
// TABRA, each a data source of its own, and the federated entity JOURNAL is
// mapped to their tables JOURNALS (JTITLE, JYEAR) and ARTICLES (ATITLE,
// AYEAR) as TITLE and YEAR. User mapping is on with no mapped account, so
// members are connected with the federated user's own account. Header
// only: the programs that include it link the connector.
#include <string>
#include <utility>
#include <vector>

#include "FedCatalog.h"
#include "TQAttrDefFed.h"
#include "TQAttrMappingFed.h"
#include "TQDatastoreFed.h"
#include "TQSchemaMappingFed.h"
#include "TabraDataSources.h"

namespace fedtest {

// Rows of one member table: title and year.
using JournalRows = std::vector<std::pair<std::string, int>>;

// Title "<prefix><i>" and year 1995 + i % 10 for i = 0 .. count - 1.
inline JournalRows numberedRows(const std::string& prefix, int count) {
    JournalRows rows;
    for (int i = 0; i < count; ++i) rows.emplace_back(prefix + std::to_string(i), 1995 + i % 10);
    return rows;
}

// A table of titles and years in the member's data source.
inline void addMemberTable(const std::string& alias, const std::string& table, const std::string& prefix,
                           const JournalRows& rows) {
    std::vector<std::string> statements{"CREATE TABLE " + table + " (" + prefix + "TITLE VARCHAR(40), " + prefix +
                                        "YEAR INTEGER)"};
    for (const auto& [title, year] : rows)
        statements.push_back("INSERT INTO " + table + " VALUES ('" + title + "', " + std::to_string(year) + ")");
    runStatements(alias, USER, PASSWORD, statements);
}

inline void createMemberTable(const std::string& alias, const std::string& schema, const std::string& table,
                              const std::string& prefix, const JournalRows& rows) {
    tabracli::DataSources::create({alias, alias + ".sqlite", {{USER, PASSWORD, false}}, true, schema});
    addMemberTable(alias, table, prefix, rows);
}

// The mapping of `entity` on `server`: TITLE and YEAR to the native
// columns <prefix>TITLE and <prefix>YEAR.
inline void mapJournal(TQDatastoreFed* ds, const char* server, const char* native, const std::string& prefix,
                       const char* entity = "JOURNAL") {
    TQSchemaMappingFed m(ds);
    m.setMappedEntityName(entity);
    m.setMappedEntityType(1);
    m.setServerName(server);
    m.setEntityName(native);
    const std::pair<std::string, short> attributes[] = {{"TITLE", 1}, {"YEAR", 1}};
    for (const auto& [name, type] : attributes) {
        auto* am = new TQAttrMappingFed(&m);
        for (int side = 0; side < 2; ++side) {
            auto* a = new TQAttrDefFed(ds);
            a->setName(side == 0 ? name.c_str() : (prefix + name).c_str());
            a->setType(type);
            a->setSize(40);
            if (side == 0) am->addMappedAttr(a); else am->addMapToAttr(a);
        }
        m.addAttrMapping(am);
    }
    m.add();
}

// The two relational members with their rows and JOURNAL's mappings; the
// caller commits the catalogue datastore of `ds` afterwards.
inline void seedRelationalMembers(TQDatastoreFed* ds, const JournalRows& journals, const JournalRows& articles) {
    createMemberTable("MEMBERA", "MEMBA", "JOURNALS", "J", journals);
    createMemberTable("MEMBERB", "MEMBB", "ARTICLES", "A", articles);
    addWord(8, 20, "Relational server");
    addServerType(2, "TABRA", 20);
    runStatements(DATA_SOURCE, USER, PASSWORD,
                  {"UPDATE FASERVERS SET TYPE = 2 WHERE SERVERID IN (1, 2)", "DELETE FROM FAASSOCSERV",
                   "INSERT INTO FAOPTIONS VALUES (1)"});
    mapJournal(ds, "MEMBERA", "JOURNALS", "J");
    mapJournal(ds, "MEMBERB", "ARTICLES", "A");
}

}  // namespace fedtest
