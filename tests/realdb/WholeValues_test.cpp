// Values that a driver hands out in pieces or in its own forms, read back
// whole on every client: large objects of every size through a retrieve,
// a query row, an update and a new connection; time stamps with their
// seconds; a duplicate key told apart from other failures.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "RealDatabaseFixture.h"
#include "TQBlobTabra.h"
#include "TQClobTabra.h"
#include "TQTimestamp.h"

namespace {

using realdbtest::RealDatabaseTest;
using realdbtest::bytesOf;
using realdbtest::errorOf;
using realdbtest::guarded;

using realdbtest::pattern;
using realdbtest::text;

// The pointer still belongs to the row, so it is good only while the row lives. Callers narrow it
// with dynamic_cast, which gives null when the column came back as another kind of object.
tqDataObjectBase* lobOf(TQDDO& row, const char* name) { return static_cast<tqDataObjectBase*>(row.getDataByName(name)); }

TEST_F(RealDatabaseTest, LargeObjectsOfEverySizeArriveWholeInMemory) {
    guarded([&] {
        dropAndCreate("WHOLE", "ID INTEGER NOT NULL PRIMARY KEY, B BLOB, C CLOB");
        TQAny inMemory(2L);
        ds->setOption(TQDatastoreTabra::OPT_LOB_ACCESS, inMemory);
        // Zero covers the empty object, 510 and 511 are neighbours that differ by one byte, and
        // the last is 1048576 bytes, which the update round doubles to 2097152.
        const size_t sizes[] = {0, 1, 510, 511, 4096, 65536, 1 << 20};
        // Keys run from 1 to 7 in the order of sizes, so a key or a place in an ordered query
        // tells which size to expect. The lambda below captures this counter by reference and
        // moves it too.
        long id = 0;
        for (size_t size : sizes) {
            std::unique_ptr<TQDDO> row(ds->createDDO("WHOLE", 0));
            row->setData(row->dataId("ID"), TQAny(++id));
            // The row owns its values.
            row->setData(row->dataId("B"), TQAny(static_cast<tqDataObjectBase*>(
                                               new TQBlobTabra(ds.get(), TQString(pattern(size).data(), size)))));
            // The length is passed along with the data, so size 0 gives an empty object and not
            // NULL. The temporary string lives until the end of this statement.
            row->setData(row->dataId("C"), TQAny(static_cast<tqDataObjectBase*>(
                                               new TQClobTabra(ds.get(), TQString(text(size).data(), size)))));
            row->add();
        }
        ds->commit();
        // Each read way, and the same after a row update that doubles the
        // values, and again on a new connection.
        auto check = [&](const char* round, size_t factor) {
            id = 0;
            for (size_t size : sizes) {
                // With factor 2 the row written with 511 bytes must come back with 1022, while the
                // empty one stays empty.
                const size_t n = size * factor;
                std::unique_ptr<TQDDO> row(ds->createDDO("WHOLE", 0));
                row->setData(row->dataId("ID"), TQAny(++id));
                row->retrieve();
                auto* blob = dynamic_cast<TQBlobTabra*>(lobOf(*row, "B"));
                auto* clob = dynamic_cast<TQClobTabra*>(lobOf(*row, "C"));
                // A fatal assertion leaves only this lambda, so the rounds after it still run.
                ASSERT_NE(blob, nullptr) << round << " " << size;
                ASSERT_NE(clob, nullptr) << round << " " << size;
                // Compared inside EXPECT_TRUE so that a failure prints the round, the size and the
                // length instead of up to two megabytes of content.
                EXPECT_TRUE(bytesOf(blob->getContent()) == pattern(n))
                    << round << " retrieve " << size << ": " << blob->getContent().length();
                EXPECT_TRUE(bytesOf(clob->getContent()) == text(n))
                    << round << " retrieve " << size << ": " << clob->getContent().length();
            }
            // The order by ID is what pairs each fetched row with its entry in sizes.
            std::unique_ptr<tqResultSetCursor> cursor(ds->execute("SELECT ID, B, C FROM WHOLE ORDER BY ID", 4, nullptr));
            for (size_t size : sizes) {
                const size_t n = size * factor;
                std::unique_ptr<TQDDO> row(cursor->fetchNext());
                ASSERT_NE(row, nullptr);
                auto* blob = dynamic_cast<TQBlobTabra*>(lobOf(*row, "B"));
                auto* clob = dynamic_cast<TQClobTabra*>(lobOf(*row, "C"));
                ASSERT_NE(blob, nullptr) << round << " " << size;
                ASSERT_NE(clob, nullptr) << round << " " << size;
                // Rows from a cursor have each large object retrieved on its own before its
                // content is compared; the rows read by key above were compared straight after the
                // row's own retrieve.
                blob->retrieve();
                clob->retrieve();
                EXPECT_TRUE(bytesOf(blob->getContent()) == pattern(n))
                    << round << " query " << size << ": " << blob->getContent().length();
                EXPECT_TRUE(bytesOf(clob->getContent()) == text(n))
                    << round << " query " << size << ": " << clob->getContent().length();
            }
        };
        check("written", 1);
        // The check left the counter at 7; the updates start again from key 1.
        id = 0;
        for (size_t size : sizes) {
            std::unique_ptr<TQDDO> row(ds->createDDO("WHOLE", 0));
            row->setData(row->dataId("ID"), TQAny(++id));
            row->retrieve();
            row->setData(row->dataId("B"), TQAny(static_cast<tqDataObjectBase*>(
                                               new TQBlobTabra(ds.get(), TQString(pattern(2 * size).data(), 2 * size)))));
            row->setData(row->dataId("C"), TQAny(static_cast<tqDataObjectBase*>(
                                               new TQClobTabra(ds.get(), TQString(text(2 * size).data(), 2 * size)))));
            row->update();
        }
        // The last round reads through another connection, so the doubled values must be committed
        // before the disconnect.
        ds->commit();
        check("updated", 2);
        ds->disconnect();
        ds->connect(dsn.c_str(), "bob", "bobpw", "");
        // Set again so that this round does not rely on the option outliving the old connection.
        ds->setOption(TQDatastoreTabra::OPT_LOB_ACCESS, inMemory);
        check("reconnected", 2);
    });
}

TEST_F(RealDatabaseTest, TimeStampsKeepTheirSecondsAndADuplicateIsOne) {
    guarded([&] {
        dropAndCreate("STAMPS", "ID INTEGER NOT NULL PRIMARY KEY, TS TIMESTAMP");
        std::unique_ptr<TQDDO> row(ds->createDDO("STAMPS", 0));
        row->setData(row->dataId("ID"), TQAny(1L));
        row->setData(row->dataId("TS"), TQAny(TQTimestamp(2004, 5, 6, 5, 6, 7, 0, -1, '-')));
        row->add();
        ds->commit();
        std::unique_ptr<TQDDO> read(ds->createDDO("STAMPS", 0));
        read->setData(read->dataId("ID"), TQAny(1L));
        read->retrieve();
        const TQTimestamp written(2004, 5, 6, 5, 6, 7, 0, -1, '-');
        // Both sides go through the same toString, so the comparison does not depend on how the
        // text is laid out. The seconds are 7, not zero, so losing them would show.
        EXPECT_EQ(read->getDataByName("TS").toString(), TQAny(written).toString());
        std::unique_ptr<tqResultSetCursor> cursor(ds->execute("SELECT ID, TS FROM STAMPS", 4, nullptr));
        std::unique_ptr<TQDDO> queried(cursor->fetchNext());
        ASSERT_NE(queried, nullptr);
        EXPECT_EQ(queried->getDataByName("TS").toString(), TQAny(written).toString());

        std::unique_ptr<TQDDO> again(ds->createDDO("STAMPS", 0));
        // Key 1 is already committed, so this add must fail on the key, with the exception type
        // for an existing object and its code 306.
        again->setData(again->dataId("ID"), TQAny(1L));
        again->setData(again->dataId("TS"), TQAny(TQTimestamp(2004, 5, 6, 5, 6, 7, 0, -1, '-')));
        EXPECT_EQ(errorOf<TQDataObjectAlreadyExists>([&] { again->add(); }), 306u);
        // Ends the transaction of the refused add, leaving the first row as the only one.
        ds->rollback();
    });
}

}  // namespace
