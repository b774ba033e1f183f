// The database call interface and the relational connector's session on
// whatever SQL/CLI client the process is given (see RealDatabase_test.cpp).
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "PCliDialect.h"
#include "RealDatabaseFixture.h"
#include "TQBlobTabra.h"
#include "TQDatastoreDefTabra.h"
#include "TQHandle.h"
#include "TQPidXDOTabra.h"
#include "vloludbci.h"

namespace {

using realdbtest::RealDatabaseTest;
using realdbtest::bytesOf;
using realdbtest::guarded;

// Writes through the call interface and through the relational connector and judges the result by
// reading the tables back. The first case takes its schema name from the connector's datastore
// definition, opens a connection of its own beside the fixture's session and inserts two rows
// through bound variables, so its commit has to come before the fixture's query. The second
// reconnects the fixture's session in another access mode, expects writes by SQL text, row object,
// cursor and large object to be refused, then reconnects once more to see the table unchanged.
TEST_F(RealDatabaseTest, CallInterfaceSetsItsSchemaInTheDatabasesWordsAndStaysOpen) {
    guarded([&] {
        dropAndCreate("CALLED", "K INTEGER NOT NULL PRIMARY KEY, V VARCHAR(20)");
        // The schema the relational connector names unqualified tables in;
        // a database without schemas takes any name and sends nothing.
        TQString schema = static_cast<TQDatastoreDefTabra*>(ds->datastoreDef())->getSchemaName();
        KYT::Connection conn(KYT::DB_TABRA, dsn.c_str(), "");
        conn.setAccessMode(0);
        conn.open("bob", "bobpw", nullptr);
        conn.setSchema(schema.length() ? static_cast<const char*>(schema) : "MAIN");
        EXPECT_TRUE(conn.isOpen());

        KYT::Statement insert(conn, "INSERT INTO CALLED VALUES (?, ?)", nullptr);
        int k = 7;
        char v[20] = "seven";
        // Binding hands over the variables, not their values: each execute reads k and v anew. The
        // second execute therefore sends 8 and eight without another bind, and both variables have
        // to live until the last execute.
        insert.bind(1, k, KYT::PARAM_IN, nullptr);
        insert.bindVarchar(2, v, sizeof v, KYT::PARAM_IN, nullptr);
        insert.execute();
        k = 8;
        std::strcpy(v, "eight");
        insert.execute();
        conn.commit();

        std::unique_ptr<tqResultSetCursor> cursor(ds->execute("SELECT K, V FROM CALLED ORDER BY K", 4, nullptr));
        std::vector<std::string> rows;
        while (TQDDO* fetched = cursor->fetchNext()) {
            // fetchNext gives the row to the caller, so each one is deleted at the end of its
            // round.
            std::unique_ptr<TQDDO> row(fetched);
            rows.push_back(std::to_string(static_cast<long>(row->getDataByName("K"))) +
                           bytesOf(static_cast<TQString>(row->getDataByName("V"))));
        }
        EXPECT_EQ(rows, (std::vector<std::string>{"7seven", "8eight"}));
    });
}

// The SQLSTATE of the TQDatastoreAccessError that `call` raised; empty when
// it raised none.
template <class F>
std::string accessStateOf(F&& call) {
    // Other exceptions pass through to guarded, which reports a TQException as a failure of the
    // case.
    try {
        call();
    } catch (const TQDatastoreAccessError& e) {
        return e.errorState();
    }
    return std::string();
}

TEST_F(RealDatabaseTest, AReadOnlyDatastoreHasItsWritesRefusedAndItsReadsServed) {
    guarded([&] {
        dropAndCreate("GUARDED", "K INTEGER NOT NULL PRIMARY KEY, DOC BLOB");
        sql("INSERT INTO GUARDED VALUES (1, NULL)");
        // The access mode is set between disconnect and connect, so that the new session starts
        // with it.
        ds->disconnect();
        TQAny readOnly(61L);
        ds->setOption(TQDatastoreTabra::OPT_ACCESS_MODE, readOnly);
        ds->connect(dsn.c_str(), "bob", "bobpw", "");
        // Whatever the database makes of the access mode (the stand-in
        // keeps it advisory), nothing is written.
        for (const char* write : {"INSERT INTO GUARDED VALUES (2, NULL)", "DELETE FROM GUARDED",
                                  "UPDATE GUARDED SET K = 3", "CREATE TABLE GUARDED2 (K INTEGER)",
                                  "DROP TABLE GUARDED"}) {
            // sql commits after execute returns, so a refused statement skips the commit and
            // leaves the transaction to the rollback below.
            EXPECT_EQ(realdbtest::errorOf<TQUsageError>([&] { sql(write); }), 468u) << write;
            ds->rollback();
        }
        std::unique_ptr<TQDDO> added(ds->createDDO("GUARDED", 0));
        added->setData(added->dataId("K"), TQAny(2L));
        // A row object reports the refusal as an access error with the standard SQLSTATE for a
        // read-only transaction, where SQL text above raises a usage error with a number.
        EXPECT_EQ(accessStateOf([&] { added->add(); }), "25006");
        ds->rollback();
        std::unique_ptr<TQDDO> first(ds->createDDO("GUARDED", 0));
        first->setData(first->dataId("K"), TQAny(1L));
        EXPECT_EQ(accessStateOf([&] { first->del(); }), "25006");
        ds->rollback();
        {
            std::unique_ptr<tqResultSetCursor> cursor(ds->execute("SELECT K, DOC FROM GUARDED", 4, nullptr));
            std::unique_ptr<TQDDO> row(cursor->fetchNext());
            ASSERT_NE(row, nullptr);
            EXPECT_EQ(static_cast<long>(row->getDataByName("K")), 1);
            EXPECT_EQ(realdbtest::errorOf<TQUsageError>([&] { cursor->deleteObject(); }), 340u);
        }
        TQBlobTabra doc(ds.get(), TQString("not to be kept"));
        TQPidXDOTabra pid;
        pid.setTable("GUARDED");
        pid.setColumn("DOC");
        pid.setDataPredicate("K = 1");
        doc.setPidObject(&pid);
        // Table, column and predicate together name one cell, DOC of the row with K = 1; a write
        // that got through would leave it no longer NULL.
        EXPECT_EQ(accessStateOf([&] { doc.update(); }), "25006");
        ds->rollback();

        ds->disconnect();
        TQAny readWrite(62L);
        ds->setOption(TQDatastoreTabra::OPT_ACCESS_MODE, readWrite);
        ds->connect(dsn.c_str(), "bob", "bobpw", "");
        std::unique_ptr<tqResultSetCursor> cursor(ds->execute("SELECT K, DOC FROM GUARDED", 4, nullptr));
        std::unique_ptr<TQDDO> row(cursor->fetchNext());
        ASSERT_NE(row, nullptr);
        // DOC is still the NULL first inserted, and the missing second row shows that the insert
        // of K = 2 left nothing behind.
        EXPECT_TRUE(row->isNull(row->dataId("DOC")));
        EXPECT_EQ(cursor->fetchNext(), nullptr);
    });
}

}  // namespace
