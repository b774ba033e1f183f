// The database call interface and the relational connector's session on
// whatever SQL/CLI client the process is given (see RealDatabase_test.cpp).
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "PCliDialect.h"
#include "RealDatabaseFixture.h"
#include "TQDatastoreDefTabra.h"
#include "TQHandle.h"
#include "vloludbci.h"

namespace {

using realdbtest::RealDatabaseTest;
using realdbtest::bytesOf;
using realdbtest::guarded;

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
            std::unique_ptr<TQDDO> row(fetched);
            rows.push_back(std::to_string(static_cast<long>(row->getDataByName("K"))) +
                           bytesOf(static_cast<TQString>(row->getDataByName("V"))));
        }
        EXPECT_EQ(rows, (std::vector<std::string>{"7seven", "8eight"}));
    });
}

TEST_F(RealDatabaseTest, AReadOnlyDatastoreHasItsWritesRefusedAndItsReadsServed) {
    if (PCliDialect::of(ds->connection()->handle()).readOnlyStatement().empty())
        GTEST_SKIP() << "the stand-in keeps the access mode advisory, as the standard allows";
    guarded([&] {
        dropAndCreate("GUARDED", "K INTEGER NOT NULL PRIMARY KEY");
        sql("INSERT INTO GUARDED VALUES (1)");
        ds->disconnect();
        TQAny readOnly(61L);
        ds->setOption(TQDatastoreTabra::OPT_ACCESS_MODE, readOnly);
        ds->connect(dsn.c_str(), "bob", "bobpw", "");
        for (const char* write : {"INSERT INTO GUARDED VALUES (2)", "DELETE FROM GUARDED"}) {
            EXPECT_EQ(realdbtest::errorOf<TQUsageError>([&] { sql(write); }), 468u) << write;
            ds->rollback();
        }
        std::unique_ptr<tqResultSetCursor> cursor(ds->execute("SELECT K FROM GUARDED", 4, nullptr));
        std::unique_ptr<TQDDO> row(cursor->fetchNext());
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(static_cast<long>(row->getDataByName("K")), 1);
    });
}

}  // namespace
