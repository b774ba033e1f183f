// What the library server keeps of the schema for a connection holds only
// while the schema does: a table made in work rolled back is made again, a
// column another connection added is seen at the next procedure, a column
// added here is seen at once, and a table (or a text index) that is not
// there is not taken for one that is.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "ItemTypes.h"
#include "Kept.h"
#include "RMToken.h"
#include "ResourceManagers.h"
#include "TextSearch.h"
#include "TempConfigTree.h"

namespace {

struct Connection {
    sqlite3* db = nullptr;
    tabracli::ConnectionStates states;

    explicit Connection(const std::string& file) {
        sqlite3_open(file.c_str(), &db);
        sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
        // As the SQL/CLI connection does: the kept states hear of a rollback.
        sqlite3_rollback_hook(
            db,
            [](void* self) {
                for (auto& kept : static_cast<Connection*>(self)->states) kept.second->rolledBack();
            },
            this);
    }
    ~Connection() {
        states.clear();   // the kept statements go before the database
        sqlite3_close(db);
    }
    void run(const char* sql) { ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql; }

    // A procedure's call on this connection: what is kept is checked first,
    // as every procedure does.
    libserver::Call call() {
        libserver::Call c;
        c.db = db;
        c.states = &states;
        libserver::checkKept(c, libserver::transactionUnwritten(c));
        return c;
    }
};

bool tableThere(sqlite3* db, const std::string& table) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?", -1, &st, nullptr);
    sqlite3_bind_text(st, 1, table.c_str(), -1, SQLITE_TRANSIENT);
    const bool there = sqlite3_step(st) == SQLITE_ROW;
    sqlite3_finalize(st);
    return there;
}

bool hasColumn(libserver::Call& call, const std::string& table, const std::string& column) {
    const auto columns = libserver::tableColumns(call, table);
    return std::any_of(columns.begin(), columns.end(), [&](const auto& c) { return c.first == column; });
}

// One item write on `c`: what it reads of the catalogue.
long long catalogueWrite(Connection& c) {
    auto call = c.call();
    const libserver::CatalogueReads reads(call);
    const auto rows = libserver::catalogueQuery(call, "SELECT V FROM CATALOGUE WHERE K = ?", {libserver::num(1)});
    return rows.empty() ? -1 : rows[0][0].i;
}

// Counts each read of the schema's version on `db` in `asked`.
void countSchemaVersionReads(sqlite3* db, int& asked) {
    sqlite3_trace_v2(
        db, SQLITE_TRACE_STMT,
        [](unsigned, void* count, void* statement, void*) {
            if (std::string(sqlite3_sql(static_cast<sqlite3_stmt*>(statement))) == "PRAGMA schema_version")
                ++*static_cast<int*>(count);
            return 0;
        },
        &asked);
}

}  // namespace

// A data table and a column are named by the last five digits of their
// type's or attribute's id, zero-padded; the content attributes have their
// own names.
TEST(LibraryServerNames, TablesAndColumnsCarryTheLastFiveDigitsOfTheirIds) {
    struct Case {
        long id;
        const char* table;
        const char* column;
    };
    const Case cases[] = {
        {0, "KYTUT00000001", "ATTR0000000000"},       {7, "KYTUT00007001", "ATTR0000000007"},
        {4001, "KYTUT04001001", "ATTR0000004001"},    {99999, "KYTUT99999001", "ATTR0000099999"},
        {100027, "KYTUT00027001", "ATTR0000000027"},  {-5, "KYTUT-0005001", "ATTR00000-0005"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(libserver::tableOf(c.id), c.table) << c.id;
        EXPECT_EQ(libserver::attrColumn(c.id), c.column) << c.id;
    }
    EXPECT_EQ(libserver::attrColumn(11), "RMCODE");
    EXPECT_EQ(libserver::attrColumn(26), "CCSID");
    // A name goes into the text quoted, its own quotes doubled.
    const std::pair<const char*, const char*> quotedNames[] = {
        {"KYTUT00007001", "\"KYTUT00007001\""}, {"", "\"\""}, {"a\"b", "\"a\"\"b\""}, {"\"\"", "\"\"\"\"\"\""}};
    for (const auto& q : quotedNames) EXPECT_EQ(libserver::quoted(q.first), q.second) << q.first;
}

TEST(LibraryServerKept, WhatIsKeptOfTheSchemaFollowsTheSchema) {
    vlotest::TempDir dir{"lskept"};
    const std::string file = dir.path() + "/ls.sqlite";
    Connection mine(file), other(file);
    const std::string table = libserver::tableOf(4001);

    // A table made in work rolled back is not there, and is made again.
    mine.run("BEGIN");
    {
        auto call = mine.call();
        libserver::ensureItemTable(call, 4001);
        EXPECT_TRUE(tableThere(mine.db, table));
    }
    mine.run("ROLLBACK");
    EXPECT_FALSE(tableThere(mine.db, table));
    // Another connection's change brings the schema's version back to the
    // one the rolled-back work had made: the version alone cannot tell.
    other.run("CREATE TABLE UNRELATED(X INTEGER)");
    {
        auto call = mine.call();
        libserver::ensureItemTable(call, 4001);
        EXPECT_TRUE(tableThere(mine.db, table));
        EXPECT_TRUE(hasColumn(call, table, "ITEMID"));
        EXPECT_FALSE(hasColumn(call, table, "ATTR0000001001"));
    }

    // A column added by another connection is seen at the next procedure.
    other.run(("ALTER TABLE " + table + " ADD COLUMN ATTR0000001001 INTEGER").c_str());
    {
        auto call = mine.call();
        EXPECT_TRUE(hasColumn(call, table, "ATTR0000001001"));
        // A column added here is seen at once, with its type.
        libserver::ensureColumn(call, table, "ATTR0000001002", "VARCHAR(40)");
        const auto columns = libserver::tableColumns(call, table);
        ASSERT_FALSE(columns.empty());
        EXPECT_EQ(columns.back(), std::make_pair(std::string("ATTR0000001002"), std::string("VARCHAR(40)")));
        libserver::ensureColumn(call, table, "ATTR0000001002", "VARCHAR(40)");   // there: nothing to do
    }

    // A table dropped by another connection is made again here.
    other.run(("DROP TABLE " + table).c_str());
    {
        auto call = mine.call();
        libserver::ensureItemTable(call, 4001);
        EXPECT_TRUE(tableThere(mine.db, table));
        EXPECT_FALSE(hasColumn(call, table, "ATTR0000001002"));
    }

    // Asking for the columns of a table that is not there does not make it
    // known to be there.
    const std::string missing = libserver::tableOf(4002);
    {
        auto call = mine.call();
        EXPECT_TRUE(libserver::tableColumns(call, missing).empty());
        libserver::ensureItemTable(call, 4002);
        EXPECT_TRUE(tableThere(mine.db, missing));
    }
}

// Inside a transaction that has written nothing the schema's version is
// read once: a later procedure of it takes what was learnt. A change of
// this connection's own outside a procedure, in the same transaction, and
// another connection's committed between two transactions (also one that
// the application began with a read), are each seen by the next procedure.
TEST(LibraryServerKept, TheSchemasVersionIsReadOnceInATransactionThatWroteNothing) {
    vlotest::TempDir dir{"lskeptonce"};
    const std::string file = dir.path() + "/ls.sqlite";
    Connection mine(file), other(file);
    const std::string table = libserver::tableOf(4001);
    {
        auto call = other.call();
        libserver::ensureItemTable(call, 4001);
    }
    int asked = 0;
    countSchemaVersionReads(mine.db, asked);
    auto columnThere = [&](const char* column) {
        auto call = mine.call();
        return hasColumn(call, table, column);
    };

    mine.run("BEGIN");
    EXPECT_FALSE(columnThere("ATTR0000001001"));
    EXPECT_FALSE(columnThere("ATTR0000001001"));
    EXPECT_EQ(asked, 1) << "asked again in a transaction that wrote nothing";
    mine.run(("ALTER TABLE " + table + " ADD COLUMN ATTR0000001001 INTEGER").c_str());
    EXPECT_TRUE(columnThere("ATTR0000001001")) << "this connection's own change in the transaction";
    mine.run("COMMIT");

    other.run(("ALTER TABLE " + table + " ADD COLUMN ATTR0000001002 INTEGER").c_str());
    mine.run("BEGIN");
    EXPECT_TRUE(columnThere("ATTR0000001002")) << "another connection's change, committed between";
    EXPECT_TRUE(columnThere("ATTR0000001002"));
    mine.run("COMMIT");
    EXPECT_EQ(asked, 3);

    // A transaction the application began with a read of its own, after
    // another connection's change.
    other.run(("ALTER TABLE " + table + " ADD COLUMN ATTR0000001003 INTEGER").c_str());
    mine.run("BEGIN; SELECT COUNT(*) FROM sqlite_master");
    EXPECT_TRUE(columnThere("ATTR0000001003"));
    mine.run("COMMIT");
    EXPECT_EQ(asked, 4);
    sqlite3_trace_v2(mine.db, 0, nullptr, nullptr);
}

// Across this connection's own commits the version read last stands while
// no other connection committed and this one prepared nothing that could
// change the schema: a write committed here asks nothing, while a
// definition of this connection's own, committed outside a procedure, and
// another connection's commit are each seen by the next procedure.
TEST(LibraryServerKept, AcrossItsOwnCommitsTheSchemasVersionIsReadAgainOnlyAfterADefinitionOrAnothersCommit) {
    vlotest::TempDir dir{"lskeptacross"};
    const std::string file = dir.path() + "/ls.sqlite";
    Connection mine(file), other(file);
    const std::string table = libserver::tableOf(4003);
    {
        auto call = mine.call();
        libserver::ensureItemTable(call, 4003);
    }
    int asked = 0;
    countSchemaVersionReads(mine.db, asked);
    auto columnThere = [&](const std::string& column) {
        auto call = mine.call();
        return hasColumn(call, table, column);
    };
    const std::string write = "INSERT INTO " + table + " (ITEMID, COMPONENTID, VERSIONID) VALUES ('A', 'C', 1)";

    for (int round = 0; round < 2; ++round) {
        mine.run("BEGIN");
        EXPECT_FALSE(columnThere("ATTR0000001001"));
        mine.run(write.c_str());
        mine.run(("DELETE FROM " + table).c_str());
        mine.run("COMMIT");
    }
    EXPECT_EQ(asked, 0) << "asked after this connection's own writes alone";

    mine.run(("ALTER TABLE " + table + " ADD COLUMN ATTR0000001001 INTEGER").c_str());
    mine.run("BEGIN");
    EXPECT_TRUE(columnThere("ATTR0000001001")) << "this connection's own definition, committed before";
    mine.run("COMMIT");
    EXPECT_EQ(asked, 1);

    // Another connection's commit, a definition and a plain write alike:
    // the data version cannot tell them apart.
    other.run(("ALTER TABLE " + table + " ADD COLUMN ATTR0000001002 INTEGER").c_str());
    mine.run("BEGIN");
    EXPECT_TRUE(columnThere("ATTR0000001002")) << "another connection's definition";
    mine.run("COMMIT");
    other.run(write.c_str());
    mine.run("BEGIN");
    EXPECT_TRUE(columnThere("ATTR0000001002"));
    EXPECT_TRUE(columnThere("ATTR0000001002"));
    mine.run("COMMIT");
    EXPECT_EQ(asked, 3);

    // Outside a transaction each statement commits alone: the same holds.
    EXPECT_TRUE(columnThere("ATTR0000001002"));
    other.run(("ALTER TABLE " + table + " ADD COLUMN ATTR0000001003 INTEGER").c_str());
    EXPECT_TRUE(columnThere("ATTR0000001003")) << "another connection's definition, outside a transaction";
    EXPECT_EQ(asked, 4);
    sqlite3_trace_v2(mine.db, 0, nullptr, nullptr);
}

// A view's component type, as item writes ask it again and again under kept
// catalogue reads, follows the catalogue: a change of this connection's own
// or another's is answered by the next write, each view by its own row and
// each set by its own.
TEST(LibraryServerKept, AViewsComponentTypeAskedUnderKeptReadsFollowsTheCatalogue) {
    vlotest::TempDir dir{"lskeptowner"};
    const std::string file = dir.path() + "/ls.sqlite";
    Connection mine(file), other(file);
    auto compOf = [&](long view) {
        auto call = mine.call();
        const libserver::CatalogueReads reads(call);
        const long first = libserver::compTypeOfView(call, view);
        EXPECT_EQ(libserver::compTypeOfView(call, view), first) << view;
        return first;
    };
    EXPECT_EQ(compOf(2001), 2001) << "a view of no row is its own type";
    mine.run("INSERT INTO LS_ITSET (SETNO, C3, C4) VALUES (3, 2001, 2000), (3, 2002, 2010), (1, 2001, 77)");
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(compOf(2001), 2000);
        EXPECT_EQ(compOf(2002), 2010);
    }
    other.run("UPDATE LS_ITSET SET C4 = 2100 WHERE SETNO = 3 AND C3 = 2001");
    EXPECT_EQ(compOf(2001), 2100) << "another connection's change";
    EXPECT_EQ(compOf(2002), 2010);
    {
        auto call = mine.call();
        const libserver::CatalogueReads reads(call);
        EXPECT_EQ(libserver::itemTypeOfCompType(call, 2001), 77) << "another set's row of the same key";
        EXPECT_EQ(libserver::compTypeOfView(call, 2001), 2100);
    }
    mine.run("DELETE FROM LS_ITSET WHERE SETNO = 3 AND C3 = 2002");
    EXPECT_EQ(compOf(2002), 2002) << "this connection's own change";
}

// The user of a session's token, learnt by one procedure, is the
// connection's answer for its later procedures of that token until a
// session of the process opens or closes: a session closed since has no
// user, one opened again under the token its new user, and another token
// on the same connection its own.
TEST(LibraryServerKept, ASessionsUserStandsForTheConnectionsLaterProceduresUntilASessionOpensOrCloses) {
    vlotest::TempDir dir{"lskeptuser"};
    Connection mine(dir.path() + "/ls.sqlite");
    std::string sent(32, '\0');
    SQLLEN length = SQL_NTS;
    auto userOf = [&](const std::string& token) {
        sent.assign(token).resize(32, '\0');
        libserver::Call c = mine.call();
        c.params.resize(8);
        tabracli::ProcedureParam& p = c.param(8);
        p.buffer = sent.data();
        p.capacity = static_cast<SQLLEN>(sent.size());
        p.lengthOrIndicator = &length;
        return libserver::sessionUser(c);
    };
    libserver::openSession("KEPTUSER-A", "ALICE");
    EXPECT_EQ(userOf("KEPTUSER-A"), "ALICE");
    EXPECT_EQ(userOf("KEPTUSER-A"), "ALICE");
    libserver::closeSession("KEPTUSER-A");
    EXPECT_EQ(userOf("KEPTUSER-A"), "") << "a session closed since";
    libserver::openSession("KEPTUSER-A", "BOB");
    EXPECT_EQ(userOf("KEPTUSER-A"), "BOB") << "the token's session opened again";
    libserver::openSession("KEPTUSER-B", "CAROL");
    EXPECT_EQ(userOf("KEPTUSER-B"), "CAROL") << "another token on the same connection";
    EXPECT_EQ(userOf("KEPTUSER-A"), "BOB");
    libserver::closeSession("KEPTUSER-A");
    libserver::closeSession("KEPTUSER-B");
    EXPECT_EQ(userOf("KEPTUSER-B"), "");
}

// Inside a transaction that has written, the version is read again only
// once this connection prepared a statement that may change the schema: a
// definition run at once, one prepared before a procedure and run after it,
// and a return to a savepoint that undid one are each seen by the next
// procedure; procedures with nothing prepared in between ask nothing.
TEST(LibraryServerKept, InATransactionThatWroteTheSchemasVersionIsReadAgainOnlyAfterItsOwnDefinitions) {
    vlotest::TempDir dir{"lskeptwritten"};
    const std::string file = dir.path() + "/ls.sqlite";
    Connection mine(file);
    const std::string table = libserver::tableOf(4002);
    {
        auto call = mine.call();
        libserver::ensureItemTable(call, 4002);
    }
    int asked = 0;
    countSchemaVersionReads(mine.db, asked);
    auto columnThere = [&](const std::string& column) {
        auto call = mine.call();
        return hasColumn(call, table, column);
    };
    auto addColumn = [&](const std::string& column) { return "ALTER TABLE " + table + " ADD COLUMN " + column + " INTEGER"; };

    mine.run(("BEGIN; UPDATE " + table + " SET ITEMID = ITEMID").c_str());
    EXPECT_FALSE(columnThere("ATTR0000001001"));
    EXPECT_FALSE(columnThere("ATTR0000001001"));
    EXPECT_FALSE(columnThere("ATTR0000001001"));
    // The version read when the table was made still stands: nothing
    // committed since and nothing that could change the schema prepared.
    EXPECT_EQ(asked, 0) << "asked in a transaction that wrote, with no definition prepared";

    mine.run(addColumn("ATTR0000001001").c_str());
    EXPECT_TRUE(columnThere("ATTR0000001001")) << "a definition run at once";

    sqlite3_stmt* later = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(mine.db, addColumn("ATTR0000001002").c_str(), -1, &later, nullptr), SQLITE_OK);
    EXPECT_FALSE(columnThere("ATTR0000001002"));
    ASSERT_EQ(sqlite3_step(later), SQLITE_DONE);
    EXPECT_TRUE(columnThere("ATTR0000001002")) << "a definition prepared before one procedure and run after it";
    sqlite3_finalize(later);

    mine.run("SAVEPOINT inner");
    mine.run(addColumn("ATTR0000001003").c_str());
    EXPECT_TRUE(columnThere("ATTR0000001003"));
    mine.run("ROLLBACK TO inner");
    EXPECT_FALSE(columnThere("ATTR0000001003")) << "a definition undone by a return to a savepoint";
    mine.run("RELEASE inner");

    const int before = asked;
    EXPECT_TRUE(columnThere("ATTR0000001002"));
    EXPECT_TRUE(columnThere("ATTR0000001002"));
    EXPECT_EQ(asked, before) << "asked again with nothing prepared that could change the schema";
    mine.run("COMMIT");
    sqlite3_trace_v2(mine.db, 0, nullptr, nullptr);
}

// Whether a column has its text index is kept while the schema stands: an
// index made here is seen at once, and one made in work rolled back or
// dropped by another connection is not taken for one that is there.
TEST(LibraryServerKept, WhatIsKeptOfTheTextIndexesFollowsTheSchema) {
    vlotest::TempDir dir{"lskepttext"};
    const std::string file = dir.path() + "/ls.sqlite";
    Connection mine(file), other(file);
    const std::string table = libserver::tableOf(4001), column = "ATTR0000001001";
    const std::string search = "SELECT t.ITEMID FROM " + table + " t WHERE contains(t." + column + ", '\"word\"') = 1";
    auto indexed = [&](libserver::Call& call) {
        try {
            libserver::withTextSearch(call, search);
            return true;
        } catch (const libserver::TextSearchError&) {
            return false;
        }
    };
    {
        auto call = mine.call();
        libserver::ensureItemTable(call, 4001);
        libserver::ensureColumn(call, table, column, "VARCHAR(40)");
        EXPECT_FALSE(indexed(call));
        libserver::ensureTextIndex(call, table, column);
        EXPECT_TRUE(indexed(call)) << "made here";
    }
    // Another connection drops the table with its index, and it is made
    // again here without one.
    {
        auto call = other.call();
        libserver::dropTextIndexes(call, table);
        other.run(("DROP TABLE " + table).c_str());
    }
    {
        auto call = mine.call();
        libserver::ensureItemTable(call, 4001);
        libserver::ensureColumn(call, table, column, "VARCHAR(40)");
        EXPECT_FALSE(indexed(call)) << "dropped by another connection";
    }
    mine.run("BEGIN");
    {
        auto call = mine.call();
        libserver::ensureTextIndex(call, table, column);
        EXPECT_TRUE(indexed(call));
    }
    mine.run("ROLLBACK");
    {
        auto call = mine.call();
        EXPECT_FALSE(indexed(call)) << "made in work rolled back";
    }
}

// The catalogue reads an item write keeps serve the next item write only
// while nothing could have changed them: each way a definition can change
// in between makes the next one read it again.
TEST(LibraryServerKept, CatalogueReadsAreReadAgainOnceAnythingCouldHaveChangedThem) {
    vlotest::TempDir dir{"lskeptreads"};
    const std::string file = dir.path() + "/ls.sqlite";
    Connection mine(file), other(file);
    mine.run("CREATE TABLE CATALOGUE(K INTEGER PRIMARY KEY, V INTEGER); INSERT INTO CATALOGUE VALUES (1, 0)");
    auto write = [&] { return catalogueWrite(mine); };
    auto keptReads = [&] {
        libserver::Call call;   // no procedure of its own
        call.db = mine.db;
        call.states = &mine.states;
        return libserver::kept(call)->reads.size();
    };
    auto set = [](long long v) { return "UPDATE CATALOGUE SET V = " + std::to_string(v); };
    struct Case {
        const char* change;
        // Changes the catalogue between two writes; answers what the second
        // must read.
        std::function<long long()> apply;
    };
    const Case cases[] = {
        {"another connection commits", [&] { other.run(set(1).c_str()); return 1; }},
        {"a statement on this connection", [&] { mine.run(set(2).c_str()); return 2; }},
        {"another procedure on this connection", [&] {
             auto call = mine.call();
             libserver::query(call, set(3));
             return 3;
         }},
        {"a change read, then rolled back", [&] {
             mine.run(("BEGIN; " + set(4)).c_str());
             EXPECT_EQ(write(), 4);
             mine.run("ROLLBACK");
             return 3;
         }},
    };
    long long value = 0;
    for (const Case& c : cases) {
        EXPECT_EQ(write(), value) << c.change;
        // Nothing in between: the second write is answered from what the
        // first kept.
        EXPECT_EQ(write(), value) << c.change;
        EXPECT_EQ(keptReads(), 1u) << c.change;
        value = c.apply();
        EXPECT_EQ(write(), value) << c.change;
    }
}

// One statement asked in turn with values that differ in one byte, in kind
// alone or not at all: each answers its own rows, kept or read, in one
// procedure and in the next.
TEST(LibraryServerKept, KeptCatalogueReadsAnswerEachOfTheirValues) {
    vlotest::TempDir dir{"lskeptvalues"};
    Connection mine(dir.path() + "/ls.sqlite");
    mine.run("CREATE TABLE CATALOGUE(K, V INTEGER); INSERT INTO CATALOGUE VALUES (1, 10), ('1', 11), (2, 20),"
             " ('abcdefgh1', 30), ('abcdefgh2', 31), (2.5, 40), (2.5000001, 41)");
    const std::string sql = "SELECT V FROM CATALOGUE WHERE K IS ?";
    struct Case { libserver::Value value; long long want; };
    const Case cases[] = {
        {libserver::num(1), 10},          {libserver::txt("1"), 11},          {libserver::num(2), 20},
        {libserver::txt("abcdefgh1"), 30}, {libserver::txt("abcdefgh2"), 31}, {libserver::nul(), -1},
        {libserver::Value::ofReal(2.5), 40}, {libserver::Value::ofReal(2.5000001), 41},
    };
    for (int procedure = 0; procedure < 2; ++procedure) {
        auto call = mine.call();
        const libserver::CatalogueReads reads(call);
        for (int round = 0; round < 2; ++round)
            for (const Case& c : cases) {
                const auto& rows = libserver::catalogueQuery(call, sql, {c.value});
                EXPECT_EQ(rows.empty() ? -1 : rows[0][0].i, c.want)
                    << "procedure " << procedure << ", round " << round << ", wanting " << c.want;
            }
    }
}

// Many more reads than a procedure keeps slots for, asked in turns that
// make them meet in their slots and push each other out: each answers its
// own rows every time.
TEST(LibraryServerKept, KeptCatalogueReadsOfMoreValuesThanTheirSlotsAnswerEachValue) {
    vlotest::TempDir dir{"lskeptmany"};
    Connection mine(dir.path() + "/ls.sqlite");
    mine.run("CREATE TABLE CATALOGUE(K INTEGER, V INTEGER)");
    constexpr long long kValues = 300;
    for (long long k = 0; k < kValues; ++k)
        mine.run(("INSERT INTO CATALOGUE VALUES (" + std::to_string(k) + ", " + std::to_string(k * 10 + 1) + ")").c_str());
    const std::string byKey = "SELECT V FROM CATALOGUE WHERE K = ?";
    const std::string byNext = "SELECT V FROM CATALOGUE WHERE K = ? + 1";
    auto call = mine.call();
    const libserver::CatalogueReads reads(call);
    for (int round = 0; round < 3; ++round)
        for (long long n = 0; n < kValues; ++n) {
            // From both ends in turn, by two statements.
            const long long k = n % 2 == 0 ? n / 2 : kValues - 1 - n / 2;
            const auto& rows = libserver::catalogueQuery(call, byKey, {libserver::num(k)});
            ASSERT_EQ(rows.size(), 1u) << "key " << k << ", round " << round;
            EXPECT_EQ(rows[0][0].i, k * 10 + 1) << "key " << k << ", round " << round;
            const auto& next = libserver::catalogueQuery(call, byNext, {libserver::num(k)});
            EXPECT_EQ(next.empty() ? -1 : next[0][0].i, k + 1 < kValues ? (k + 1) * 10 + 1 : -1)
                << "key " << k << " + 1, round " << round;
        }
}

// Inside a transaction the reads are kept across procedures without asking
// the database again; a commit of another connection between two of this
// connection's transactions is still seen by the first write of the next.
TEST(LibraryServerKept, CatalogueReadsKeptInsideATransactionFollowCommitsBetweenTransactions) {
    vlotest::TempDir dir{"lskepttx"};
    const std::string file = dir.path() + "/ls.sqlite";
    Connection mine(file), other(file);
    mine.run("CREATE TABLE CATALOGUE(K INTEGER PRIMARY KEY, V INTEGER); INSERT INTO CATALOGUE VALUES (1, 0)");
    auto write = [&] { return catalogueWrite(mine); };
    for (long long v = 1; v <= 3; ++v) {
        mine.run("BEGIN");
        EXPECT_EQ(write(), v - 1);
        EXPECT_EQ(write(), v - 1);
        mine.run("COMMIT");
        // Another connection commits while this one is between transactions,
        // alone or twice over; or this one's own committed write.
        if (v == 2) {
            other.run("UPDATE CATALOGUE SET V = 1");
            other.run("UPDATE CATALOGUE SET V = 2");
        } else if (v == 3) {
            mine.run("UPDATE CATALOGUE SET V = 3");
        } else {
            other.run("UPDATE CATALOGUE SET V = 1");
        }
        mine.run("BEGIN");
        EXPECT_EQ(write(), v) << "after commit " << v;
        mine.run("COMMIT");
    }
}

// An access check's answer serves the next calls over the same items only
// while it must be the same: each way the user's rights could have changed
// since, and any other user, privilege or item, asks again.
TEST(LibraryServerKept, AGrantedCheckStandsOnlyWhileNothingCouldHaveChangedIt) {
    vlotest::TempDir dir{"lskeptgrant"};
    const std::string file = dir.path() + "/ls.sqlite";
    Connection mine(file), other(file);
    mine.run("CREATE TABLE RIGHTS(K INTEGER PRIMARY KEY, V INTEGER); INSERT INTO RIGHTS VALUES (1, 0)");
    const std::vector<std::string> items = {"A1", "A2", "A1"};
    auto grant = [&] {
        auto call = mine.call();
        libserver::noteGranted(call, "ADA", items, 41);
    };
    auto stands = [&](const std::string& user, const std::vector<std::string>& ids, long privilege) {
        auto call = mine.call();
        return libserver::grantedBefore(call, user, ids, privilege);
    };
    struct Case {
        const char* change;
        std::function<void()> apply;
        std::string user;
        std::vector<std::string> ids;
        long privilege;
    };
    const Case cases[] = {
        {"another connection commits", [&] { other.run("UPDATE RIGHTS SET V = 1"); }, "ADA", {"A1"}, 41},
        {"a statement on this connection", [&] { mine.run("UPDATE RIGHTS SET V = 2"); }, "ADA", {"A1"}, 41},
        {"a change seen, then rolled back", [&] {
             mine.run("BEGIN; UPDATE RIGHTS SET V = 3");
             grant();
             mine.run("ROLLBACK");
         }, "ADA", {"A1"}, 41},
        {"another user", [] {}, "BEA", {"A1"}, 41},
        {"another privilege", [] {}, "ADA", {"A1"}, 42},
        {"an item not checked", [] {}, "ADA", {"A1", "A3"}, 41},
        {"a later check of other items", [&] {
             auto call = mine.call();
             libserver::noteGranted(call, "ADA", {"A3"}, 41);
         }, "ADA", {"A2"}, 41},
        {"no items", [] {}, "ADA", {}, 41},
    };
    for (const Case& c : cases) {
        grant();
        // Nothing in between: the same items, or some of them, stand.
        EXPECT_TRUE(stands("ADA", {"A2", "A1"}, 41)) << c.change;
        c.apply();
        EXPECT_FALSE(stands(c.user, c.ids, c.privilege)) << c.change;
    }
}

// The rows a read by item list answers: each item's rows in the order of the
// list, once for each time the list names it, in the order the statement
// gave them; items with no rows, and rows of no item named, give none. Lists
// longer than one statement's places read alike.
TEST(LibraryServerKept, ReadsByItemListAnswerEachNamingInTheListsOrder) {
    vlotest::TempDir dir{"lsitemlist"};
    Connection mine(dir.path() + "/ls.sqlite");
    mine.run("CREATE TABLE ROWS_OF(ITEMID TEXT, N INTEGER)");
    for (int i = 0; i < 120; ++i)
        mine.run(("INSERT INTO ROWS_OF VALUES ('I" + std::to_string(i) + "', " + std::to_string(i) + "), ('I" +
                  std::to_string(i) + "', " + std::to_string(1000 + i) + ")")
                     .c_str());
    struct Case {
        std::vector<std::string> ids;
        std::vector<long long> want;   // N of each row answered
    };
    std::vector<std::string> many;
    std::vector<long long> manyWant;
    for (int i = 119; i >= 0; i -= 2) {
        many.push_back("I" + std::to_string(i));
        manyWant.insert(manyWant.end(), {i, 1000 + i});
    }
    many.push_back("I119");   // named again past the first statement's places
    manyWant.insert(manyWant.end(), {119, 1119});
    const Case cases[] = {
        {{"I3", "I1"}, {3, 1003, 1, 1001}},
        {{"I2", "I7", "I2", "I2"}, {2, 1002, 7, 1007, 2, 1002, 2, 1002}},
        {{"NONE", "I5", "NONE"}, {5, 1005}},
        {{}, {}},
        {many, manyWant},
    };
    for (const Case& c : cases) {
        auto call = mine.call();
        std::vector<long long> got;
        for (const auto& row : libserver::queryItems(call, "SELECT ITEMID, N FROM ROWS_OF WHERE ITEMID IN (", c.ids,
                                                     " ORDER BY N"))
            got.push_back(row[1].i);
        EXPECT_EQ(got, c.want) << c.ids.size() << " ids";
    }
}

// A read into the rows of an earlier one answers what a read into none
// does: no value, no text and no row of the earlier answer is left over,
// whatever its columns and its count of rows.
TEST(LibraryServerKept, AReadByItemListIntoKeptRowsLeavesNothingOfTheLastAnswer) {
    vlotest::TempDir dir{"lsitemrows"};
    Connection mine(dir.path() + "/ls.sqlite");
    mine.run("CREATE TABLE ROWS_OF(ITEMID TEXT, N INTEGER, T TEXT);"
             "INSERT INTO ROWS_OF VALUES ('I1', 1, 'a text past the inline bytes of a string'), ('I1', 2, 'short'),"
             " ('I2', 3, NULL), ('I3', NULL, 'third')");
    const std::string all = "SELECT ITEMID, N, T FROM ROWS_OF WHERE ITEMID IN (", two = "SELECT ITEMID, T FROM ROWS_OF WHERE ITEMID IN (";
    struct Case {
        const std::string& sql;
        std::vector<std::string> ids;
    };
    const Case cases[] = {
        {all, {"I1", "I2", "I3"}}, {all, {"I2", "I1"}}, {two, {"I3", "I3"}}, {all, {"NONE"}}, {all, {"I1", "I3"}},
    };
    std::vector<std::vector<libserver::Value>> kept;
    for (const Case& c : cases) {
        auto call = mine.call();
        libserver::queryItemsInto(call, c.sql, c.ids, " ORDER BY N", kept);
        const auto fresh = libserver::queryItems(call, c.sql, c.ids, " ORDER BY N");
        ASSERT_EQ(kept.size(), fresh.size()) << c.ids.size() << " ids";
        for (size_t r = 0; r < kept.size(); ++r) {
            ASSERT_EQ(kept[r].size(), fresh[r].size());
            for (size_t v = 0; v < kept[r].size(); ++v) {
                EXPECT_EQ(kept[r][v].kind, fresh[r][v].kind) << "row " << r << " value " << v;
                EXPECT_EQ(kept[r][v].i, fresh[r][v].i) << "row " << r << " value " << v;
                EXPECT_EQ(kept[r][v].s, fresh[r][v].s) << "row " << r << " value " << v;
            }
        }
    }
}

// A connection derives a manager's sealing key once, and takes it again only
// while the manager's credentials are the ones it came from: a token made
// after the password changed, here or through another connection, is sealed
// with the new key and judged forged under the old.
TEST(LibraryServerKept, ContentTokensAreSealedWithTheKeyOfTheManagersPresentCredentials) {
    vlotest::TempDir dir{"lskepttokens"};
    const std::string file = dir.path() + "/ls.sqlite";
    Connection mine(file), other(file);
    mine.run("CREATE TABLE RMDEF(CODE INTEGER PRIMARY KEY, INET TEXT, RMUSER TEXT, PASSWORD TEXT, TOKENDUR INTEGER);"
             "CREATE TABLE RMACCESS(CODE INTEGER, NAME TEXT, PORT INTEGER, DATA TEXT)");
    auto setPassword = [](const std::string& password) {
        return "UPDATE RMDEF SET PASSWORD = '" + libserver::encodeBase64(password) + "' WHERE CODE = 7";
    };
    mine.run(("INSERT INTO RMDEF VALUES (7, '127.0.0.1', 'keeper', '', 600);"
              "INSERT INTO RMACCESS VALUES (7, 'http', 1, '/store');" + setPassword("first-secret")).c_str());
    auto keyFor = [](const std::string& password) {
        return vlotoken::keyOf(libserver::encodeBase64("keeper:" + password));
    };
    auto token = [&](const std::string& item) {
        auto call = mine.call();
        call.alias = "KEPTLIB";
        return libserver::contentToken(call, 7, item, "R");
    };
    auto judged = [](const std::string& key, const std::string& made, const std::string& item) {
        return vlotoken::check(key, made, "KEPTLIB", item, 'R', static_cast<int64_t>(time(nullptr)));
    };
    const std::string first = keyFor("first-secret"), second = keyFor("second-secret"), third = keyFor("third-secret");
    EXPECT_EQ(judged(first, token("ITEMA"), "ITEMA"), vlotoken::Check::Good);
    EXPECT_EQ(judged(first, token("ITEMB"), "ITEMB"), vlotoken::Check::Good) << "the kept key";
    mine.run(setPassword("second-secret").c_str());
    const std::string afterOwnChange = token("ITEMC");
    EXPECT_EQ(judged(second, afterOwnChange, "ITEMC"), vlotoken::Check::Good);
    EXPECT_EQ(judged(first, afterOwnChange, "ITEMC"), vlotoken::Check::Forged);
    other.run(setPassword("third-secret").c_str());
    const std::string afterOtherChange = token("ITEMD");
    EXPECT_EQ(judged(third, afterOtherChange, "ITEMD"), vlotoken::Check::Good);
    EXPECT_EQ(judged(second, afterOtherChange, "ITEMD"), vlotoken::Check::Forged);
    // The account is part of the credentials as much as the password.
    other.run("UPDATE RMDEF SET RMUSER = 'warden' WHERE CODE = 7");
    const std::string afterAccountChange = token("ITEME");
    EXPECT_EQ(judged(vlotoken::keyOf(libserver::encodeBase64("warden:third-secret")), afterAccountChange, "ITEME"),
              vlotoken::Check::Good);
    EXPECT_EQ(judged(third, afterAccountChange, "ITEME"), vlotoken::Check::Forged);
}
