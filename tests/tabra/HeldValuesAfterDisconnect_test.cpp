// Values of the relational connector that an application holds across a
// disconnect, and beyond the datastore itself: large objects (with and
// without statements of their own, with a locator from a fetched row), the
// rows that hold them and definitions. What a value holds in memory stays
// readable, what needs the connection raises TQDatastoreError 310, a new
// connect serves the large objects again, and every value can be destroyed
// in either order. A disconnect frees the connection and the client's
// statements on it; under the sanitizers a value still using them shows as
// a use after free.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ErrorOf.h"
#include "TQBlobTabra.h"
#include "TQClobTabra.h"
#include "TQDBClobTabra.h"
#include "TQDDO.h"
#include "TQException.h"
#include "TQTableDefTabra.h"
#include "TabraDatastoreFixture.h"
#include "tqAttrDef.h"
#include "tqCollection.h"
#include "tqDatastoreDef.h"
#include "tqIterator.h"

namespace {

using tabratest::TabraDatastoreTest;
using vlotest::errorOf;

std::string bytesOf(const TQString& s) { return std::string(static_cast<const char*>(s), s.length()); }

// One large-object class: its column and a value of its kind.
struct LobKind {
    const char* name;
    const char* column;
    std::string bytes;
    long size;   // as the column counts it: characters of two bytes for DBCLOB
    std::function<tqXDO*(TQDatastoreTabra*)> make;
    std::function<tqXDO*(TQDatastoreTabra*, const std::string&)> makeWith;
    // Names the column of row 1.
    std::function<void(tqXDO*)> place;
};

template <class T>
LobKind kind(const char* name, const char* column, std::string bytes, long size) {
    return {name, column, std::move(bytes), size, [](TQDatastoreTabra* ds) -> tqXDO* { return new T(ds); },
            [](TQDatastoreTabra* ds, const std::string& b) -> tqXDO* {
                return new T(ds, TQString(b.data(), b.size()));
            },
            [column](tqXDO* value) {
                T* lob = static_cast<T*>(value);
                lob->setTable("DOCS");
                lob->setColumn(column);
                lob->setDataPredicate("ID = '1'");
            }};
}

const std::vector<LobKind>& kinds() {
    static const std::vector<LobKind> all = {
        kind<TQBlobTabra>("TQBlobTabra", "B", std::string("\x00\x01\xff" "blob", 7), 7),
        kind<TQClobTabra>("TQClobTabra", "C", "clob text", 9),
        kind<TQDBClobTabra>("TQDBClobTabra", "D", std::string("\x00" "A\x00" "B", 4), 2),
    };
    return all;
}

class HeldValuesTest : public TabraDatastoreTest {
protected:
    void SetUp() override {
        TabraDatastoreTest::SetUp();
        sql("CREATE TABLE DOCS (ID INTEGER NOT NULL PRIMARY KEY, B BLOB(1M), C CLOB(1M), D DBCLOB(1M))");
        sql("INSERT INTO DOCS (ID) VALUES (1)");
    }

    // The values of one kind in every state a value holds the connection
    // in: written (its statements made), read by key, only made (no work
    // done yet), and the row of a query with the value by locator.
    struct Held {
        std::unique_ptr<tqXDO> written, read, idle;
        std::unique_ptr<TQDDO> row;
        tqXDO* fromRow = nullptr;
    };
    Held hold(const LobKind& k) {
        Held h;
        h.written.reset(k.makeWith(ds.get(), k.bytes));
        k.place(h.written.get());
        h.written->update();
        ds->commit();
        h.read.reset(k.make(ds.get()));
        k.place(h.read.get());
        h.read->retrieve();
        h.idle.reset(k.make(ds.get()));
        k.place(h.idle.get());
        std::unique_ptr<tqResultSetCursor> cursor(
            ds->execute((std::string("SELECT ID, ") + k.column + " FROM DOCS WHERE ID = 1").c_str(), 4, nullptr));
        h.row.reset(cursor->fetchNext());
        EXPECT_NE(h.row, nullptr);
        if (h.row) h.fromRow = static_cast<tqXDO*>(static_cast<tqDataObjectBase*>(h.row->getDataByName(k.column)));
        EXPECT_NE(h.fromRow, nullptr);
        if (h.fromRow) {
            EXPECT_EQ(h.fromRow->size(), k.size);   // by its locator
        }
        cursor.reset();
        return h;
    }
};

TEST_F(HeldValuesTest, LargeObjectsAnswerFromMemoryRefuseTheColumnAndServeTheNextConnect) {
    for (const LobKind& k : kinds()) {
        SCOPED_TRACE(k.name);
        Held h = hold(k);
        ds->disconnect();

        EXPECT_EQ(bytesOf(h.read->getContent()), k.bytes);
        EXPECT_EQ(h.written->length(), static_cast<long>(k.bytes.size()));
        for (tqXDO* value : {h.written.get(), h.read.get(), h.idle.get(), h.fromRow}) {
            if (value == nullptr) continue;
            EXPECT_EQ(errorOf<TQDatastoreError>([&] { value->retrieve(); }), 310u);
            EXPECT_EQ(errorOf<TQDatastoreError>([&] { value->update(); }), 310u);
        }
        EXPECT_EQ(errorOf<TQDatastoreError>([&] { h.idle->size(); }), 310u);

        // Destroyed while the datastore is disconnected: one of each.
        h.written.reset();
        ds->connect("TESTDB", "alice", "secret1", "");
        // The row's value reads the column by its key now: its locator went
        // with the old connection.
        if (h.fromRow) {
            h.fromRow->retrieve();
            EXPECT_EQ(bytesOf(h.fromRow->getContent()), k.bytes);
        }
        h.idle->retrieve();
        EXPECT_EQ(bytesOf(h.idle->getContent()), k.bytes);
        h.read->setContent(TQString("change"));
        h.read->update();
        ds->commit();
        h.idle->retrieve();
        EXPECT_EQ(bytesOf(h.idle->getContent()), "change");
        ds->disconnect();
        // The rest are destroyed after the disconnect.
        ds->connect("TESTDB", "alice", "secret1", "");
    }
}

TEST_F(HeldValuesTest, EveryValueOutlivesItsDatastore) {
    std::vector<Held> held;
    for (const LobKind& k : kinds()) held.push_back(hold(k));
    std::unique_ptr<tqXDO> lazy(kinds()[0].make(ds.get()));   // its implementation not made yet
    std::unique_ptr<tqCollection> columns(ds->listEntityAttrs("DOCS"));
    ASSERT_NE(columns, nullptr);
    std::unique_ptr<TQTableDefTabra> table(new TQTableDefTabra(ds.get()));
    table->setName("DOCS");

    // Disconnected first: the definitions refuse what needs the connection.
    ds->disconnect();
    EXPECT_EQ(errorOf<TQDatastoreError>([&] { delete table->listAttrs(); }), 310u);
    ds.reset();

    for (size_t i = 0; i < held.size(); ++i) {
        SCOPED_TRACE(kinds()[i].name);
        Held& h = held[i];
        EXPECT_EQ(bytesOf(h.read->getContent()), kinds()[i].bytes);
        EXPECT_EQ(errorOf<TQDatastoreError>([&] { h.idle->retrieve(); }), 310u);
        EXPECT_EQ(errorOf<TQDatastoreError>([&] { h.written->update(); }), 310u);
        ASSERT_NE(h.row, nullptr);
        EXPECT_EQ(static_cast<long>(h.row->getDataByName("ID")), 1);
    }
    EXPECT_EQ(errorOf<TQDatastoreError>([&] { lazy->getContent(); }), 310u);
    EXPECT_EQ(errorOf<TQDatastoreError>([&] { delete lazy->cloneSkeleton(); }), 310u);

    // Every value goes after its datastore.
    std::unique_ptr<tqIterator> it(columns->createIterator());
    while (it->more()) delete static_cast<tqAttrDef*>(it->next()->value());
    it.reset();
    columns.reset();
    table.reset();
    lazy.reset();
    held.clear();
}

}  // namespace
