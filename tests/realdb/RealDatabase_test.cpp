// The relational connector's client cases: connect and list, rows through
// create, retrieve, update and delete, names of each case, large objects.
// The same cases run on every client (RealDatabaseFixture.h).
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "PCliDialect.h"
#include "RealDatabaseFixture.h"
#include "TQBlobTabra.h"
#include "TQClobTabra.h"
#include "TQDate.h"
#include "TQHandle.h"
#include "TQPid.h"

namespace {

using realdbtest::RealDatabaseTest;
using realdbtest::bytesOf;
using realdbtest::errorOf;
using realdbtest::guarded;

// Puts a datastore through a client's work: logging on, row objects, quoted and folded names,
// large objects, and changes through a cursor. A row object is filled by data id and then added,
// retrieved, updated or deleted by its key, while a cursor changes the row it fetched last. The
// cases that change rows commit and then read back through new objects or a new query. Those that
// change rows through a cursor keep it in an inner block, so that it is gone before the commit.
TEST_F(RealDatabaseTest, ConnectsListsItsSourceAndRefusesAWrongPassword) {
    guarded([&] {
        EXPECT_EQ(ds->isConnected(), 1);
        EXPECT_EQ(bytesOf(ds->datastoreName()), dsn);
        long count = 0;
        // The names come back as an array that the caller frees with delete[], and their number
        // through count.
        TQString* names = ds->listDataSourceNames(count);
        bool listed = false;
        // The whole list is searched, since a driver manager may know other sources as well.
        for (long i = 0; i < count; ++i) listed = listed || bytesOf(names[i]) == dsn;
        delete[] names;
        EXPECT_TRUE(listed);
        ds->disconnect();
        if (checksLogons) {
            // A refused logon has to leave the datastore unconnected but usable: the same object
            // connects again below.
            EXPECT_EQ(errorOf<TQLogonFailure>([&] { ds->connect(dsn.c_str(), "bob", "wrong", ""); }), 394u);
            EXPECT_EQ(ds->isConnected(), 0);
        }
        ds->connect(dsn.c_str(), "bob", "bobpw", "");
        // Running and committing a statement shows that the new session does work; the table need
        // not exist.
        sql("DROP TABLE IF EXISTS RECONNECTED");
    });
}

// Ada (1) and Grace (2) are added; Grace is then retrieved and given a new salary, and Ada is
// deleted, so one row with ID 2 and 6500.00 remains.
TEST_F(RealDatabaseTest, RowsKeepTheirValuesScaleAndKindThroughCreateRetrieveUpdateDelete) {
    guarded([&] {
        dropAndCreate("STAFF", "ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(40), SALARY DECIMAL(9,2), HIRED DATE");
        for (long id : {1L, 2L}) {
            std::unique_ptr<TQDDO> row(ds->createDDO("STAFF", 0));
            row->setData(row->dataId("ID"), TQAny(id));
            row->setData(row->dataId("NAME"), TQAny(TQString(id == 1 ? "Ada" : "Grace")));
            // Salaries go in and come back as text, so the scale of DECIMAL(9,2) is checked too:
            // 6100.50 must not return as 6100.5.
            row->setData(row->dataId("SALARY"), TQAny(TQString(id == 1 ? "5200.00" : "6100.50")));
            row->setData(row->dataId("HIRED"), TQAny(TQDate(2020, 7, 15)));
            row->add();
        }
        ds->commit();

        std::unique_ptr<TQDDO> grace(ds->createDDO("STAFF", 0));
        // The key alone is set; retrieve finds the row by it and fills in the other columns.
        grace->setData(grace->dataId("ID"), TQAny(2L));
        grace->retrieve();
        EXPECT_EQ(bytesOf(static_cast<TQString>(grace->getDataByName("NAME"))), "Grace");
        EXPECT_EQ(bytesOf(static_cast<TQString>(grace->getDataByName("SALARY"))), "6100.50");
        // Both sides pass through the same toString, so the check does not depend on how a date is
        // written out.
        EXPECT_EQ(grace->getDataByName("HIRED").toString(), TQAny(TQDate(2020, 7, 15)).toString());
        grace->setData(grace->dataId("SALARY"), TQAny(TQString("6500.00")));
        grace->update();
        std::unique_ptr<TQDDO> ada(ds->createDDO("STAFF", 0));
        ada->setData(ada->dataId("ID"), TQAny(1L));
        // Deleting needs no retrieve before it: the key is enough.
        ada->del();
        ds->commit();

        std::unique_ptr<tqResultSetCursor> cursor(
            ds->execute("SELECT ID, NAME, SALARY FROM STAFF ORDER BY ID", 4, nullptr));
        std::unique_ptr<TQDDO> only(cursor->fetchNext());
        ASSERT_NE(only, nullptr);
        EXPECT_EQ(static_cast<long>(only->getDataByName("ID")), 2);
        EXPECT_EQ(bytesOf(static_cast<TQString>(only->getDataByName("SALARY"))), "6500.00");
        std::unique_ptr<TQDDO> none(cursor->fetchNext());
        EXPECT_EQ(none, nullptr);
    });
}

// Each table goes through add, update, retrieve and delete under its own spelling, so a name
// folded wrongly at any of these steps fails the case.
TEST_F(RealDatabaseTest, QuotedMixedCaseAndPlainLowerCaseNamesReachTheirTables) {
    guarded([&] {
        dropAndCreate("\"StaffMixed\"", "\"Id\" INTEGER NOT NULL PRIMARY KEY, \"Name\" VARCHAR(40)");
        dropAndCreate("staff_lower", "id INTEGER NOT NULL PRIMARY KEY, name VARCHAR(40)");
        struct Case {
            const char* table;
            const char* id;
            const char* name;
        };
        // Plain names are handed out in upper case where the database folds
    // them (to either case), as written where it keeps them so.
    const bool kept = PCliDialect::of(ds->connection()->handle()).identifierCase == PCliDialect::Case::asWritten;
    // The quotes belong to the table name given to createDDO, but the columns are looked up
    // without them. In a folding database the columns of staff_lower are asked for as ID and NAME
    // although they were created in lower case.
    for (const Case& c : {Case{"\"StaffMixed\"", "Id", "Name"},
                          Case{"staff_lower", kept ? "id" : "ID", kept ? "name" : "NAME"}}) {
            std::unique_ptr<TQDDO> row(ds->createDDO(c.table, 0));
            row->setData(row->dataId(c.id), TQAny(7L));
            row->setData(row->dataId(c.name), TQAny(TQString("first")));
            row->add();
            // The object just added is changed and updated as it stands, with no retrieve in
            // between.
            row->setData(row->dataId(c.name), TQAny(TQString("second")));
            row->update();
            ds->commit();
            std::unique_ptr<TQDDO> back(ds->createDDO(c.table, 0));
            back->setData(back->dataId(c.id), TQAny(7L));
            back->retrieve();
            EXPECT_EQ(bytesOf(static_cast<TQString>(back->getDataByName(c.name))), "second") << c.table;
            back->del();
            ds->commit();
        }
    });
}

TEST_F(RealDatabaseTest, LargeObjectsRoundTripThroughMemoryLocatorsFilesAndQueries) {
    guarded([&] {
        dropAndCreate("DOCS", "ID INTEGER NOT NULL PRIMARY KEY, B BLOB, C CLOB");
        sql("INSERT INTO DOCS (ID) VALUES (1)");
        // The length is given because the value starts with a zero byte and would otherwise end
        // there. The split keeps the b of blob out of the hex escape before it.
        const std::string binary("\x00\x01\xff" "blob\x00tail", 11);

        TQBlobTabra written(ds.get(), TQString(binary.data(), binary.size()));
        written.setTable("DOCS");
        written.setColumn("B");
        written.setDataPredicate("ID = '1'");
        // update writes into a cell of an existing row, picked by table, column and predicate,
        // which is why the row with ID 1 was inserted first.
        written.update();
        TQClobTabra text(ds.get(), "some text");
        text.setTable("DOCS");
        text.setColumn("C");
        text.setDataPredicate("ID = '1'");
        text.update();
        ds->commit();

        TQBlobTabra read(ds.get());
        read.setTable("DOCS");
        read.setColumn("B");
        read.setDataPredicate("ID = '1'");
        // Nothing has been retrieved into this object yet, so the size has to come from the
        // column.
        EXPECT_EQ(read.size(), 11);
        read.retrieve();
        EXPECT_EQ(bytesOf(read.getContent()), binary);

        // Column to file and file to column.
        // A file that cannot be written is a clean failure, and the value
        // can be read again after it.
        bool refused = false;
        try {
            read.retrieve(file("no-such-folder/out.bin").c_str());
        } catch (const TQException&) {
            refused = true;
        }
        EXPECT_TRUE(refused);
        // The same object is used again after the failed attempt, now with a path in the case's
        // own folder.
        read.retrieve(file("out.bin").c_str());
        std::ifstream in(file("out.bin"), std::ios::binary);
        std::stringstream got;
        got << in.rdbuf();
        EXPECT_EQ(got.str(), binary);
        {
            // The block closes the stream, so the text is on disk before the large object takes
            // the file as its content.
            std::ofstream out(file("in.txt"), std::ios::binary);
            out << "from a file";
        }
        text.setContentFromClientFile(file("in.txt").c_str());
        text.update();
        ds->commit();

        std::unique_ptr<tqResultSetCursor> cursor(ds->execute("SELECT ID, B, C FROM DOCS WHERE ID = 1", 4, nullptr));
        std::unique_ptr<TQDDO> row(cursor->fetchNext());
        ASSERT_NE(row, nullptr);
        // The row hands out a pointer to the common base class; the casts check that a BLOB column
        // yields a blob object and a CLOB column a clob object.
        auto* blob = dynamic_cast<TQBlobTabra*>(static_cast<tqDataObjectBase*>(row->getDataByName("B")));
        auto* clob = dynamic_cast<TQClobTabra*>(static_cast<tqDataObjectBase*>(row->getDataByName("C")));
        ASSERT_NE(blob, nullptr);
        ASSERT_NE(clob, nullptr);
        // The content is asked for only after a retrieve on the object itself.
        blob->retrieve();
        clob->retrieve();
        EXPECT_EQ(bytesOf(blob->getContent()), binary);
        EXPECT_EQ(bytesOf(clob->getContent()), "from a file");
    });
}

}  // namespace

namespace {

// Row 1 is renamed and row 2 deleted through the cursor while row 3 is left alone, so a change
// that hit the wrong row would show in the final list.
TEST_F(RealDatabaseTest, ACursorUpdatesAndDeletesItsCurrentRow) {
    guarded([&] {
        dropAndCreate("POSITIONED", "ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(20)");
        sql("INSERT INTO POSITIONED VALUES (1, 'one')");
        sql("INSERT INTO POSITIONED VALUES (2, 'two')");
        sql("INSERT INTO POSITIONED VALUES (3, 'three')");
        {
            std::unique_ptr<tqResultSetCursor> cursor(
                ds->execute("SELECT ID, NAME FROM POSITIONED ORDER BY ID", 4, nullptr));
            std::unique_ptr<TQDDO> first(cursor->fetchNext());
            ASSERT_NE(first, nullptr);
            first->setData(first->dataId("NAME"), TQAny(TQString("uno")));
            // The update goes to the row the cursor stands on, so it has to come before the next
            // fetch.
            cursor->updateObject(first.get());
            std::unique_ptr<TQDDO> second(cursor->fetchNext());
            ASSERT_NE(second, nullptr);
            // deleteObject takes no row: it removes the one fetched last, here ID 2.
            cursor->deleteObject();
        }
        ds->commit();
        std::unique_ptr<tqResultSetCursor> check(ds->execute("SELECT ID, NAME FROM POSITIONED ORDER BY ID", 4, nullptr));
        std::vector<std::string> rows;
        while (TQDDO* fetched = check->fetchNext()) {
            std::unique_ptr<TQDDO> row(fetched);
            rows.push_back(std::to_string(static_cast<long>(row->getDataByName("ID"))) +
                           bytesOf(static_cast<TQString>(row->getDataByName("NAME"))));
        }
        EXPECT_EQ(rows, (std::vector<std::string>{"1uno", "3three"}));
    });
}

}  // namespace

namespace {

// The rows of a two-column table as "first:second" texts, in the order given.
std::vector<std::string> pairsOf(TQDatastoreTabra& ds, const char* query) {
    std::unique_ptr<tqResultSetCursor> cursor(ds.execute(query, 4, nullptr));
    std::vector<std::string> rows;
    while (TQDDO* fetched = cursor->fetchNext()) {
        std::unique_ptr<TQDDO> row(fetched);
        // Column ids count from 1. NULL is tested first and written as a dash, so that it differs
        // from an empty text.
        auto text = [&](unsigned short id) {
            return row->isNull(id) ? std::string("-") : bytesOf(row->getData(id).toString());
        };
        rows.push_back(text(1) + ":" + text(2));
    }
    return rows;
}

// The cursor must find its row by what it fetched itself, whatever characters the key holds and
// whatever identifier the row object carries by then.
TEST_F(RealDatabaseTest, ACursorChangesOnlyItsOwnRowWhateverItsKeyOrIdentifierHolds) {
    guarded([&] {
        dropAndCreate("KEYED", "K VARCHAR(20) NOT NULL PRIMARY KEY, NAME VARCHAR(20)");
        // The first key breaks a literal unless its quote is doubled. The second would match every
        // row if it were put into a condition unquoted, and the third is the row such a mistake
        // would also hit.
        sql("INSERT INTO KEYED VALUES ('O''Brien', 'a')");
        sql("INSERT INTO KEYED VALUES ('1 OR 1=1', 'b')");
        sql("INSERT INTO KEYED VALUES ('1', 'c')");
        dropAndCreate("KEYED2", "K VARCHAR(20) NOT NULL PRIMARY KEY, NAME VARCHAR(20)");
        // The same key as the first row of KEYED, so an update sent to the wrong table would find
        // a row here to change.
        sql("INSERT INTO KEYED2 VALUES ('O''Brien', 'kept')");
        {
            std::unique_ptr<tqResultSetCursor> cursor(ds->execute("SELECT K, NAME FROM KEYED ORDER BY NAME", 4, nullptr));
            std::unique_ptr<TQDDO> first(cursor->fetchNext());
            ASSERT_NE(first, nullptr);
            first->setData(first->dataId("NAME"), TQAny(TQString("a2")));
            // An identifier changed by the application names no other row,
            // nor another table.
            TQPid pid(first->getPid());
            pid.setObjectType("KEYED2");
            first->setPidObject(&pid);
            // An identifier naming another table is refused. The new name stays set in the row
            // object, and the second attempt below writes it.
            EXPECT_EQ(errorOf<TQUsageError>([&] { cursor->updateObject(first.get()); }), 303u);
            pid.setObjectType("KEYED");
            // As a condition this is true for every row, yet only the row under the cursor may
            // become a2.
            pid.setPrimaryId("K = '1' OR 1=1");
            first->setPidObject(&pid);
            cursor->updateObject(first.get());
            std::unique_ptr<TQDDO> second(cursor->fetchNext());
            ASSERT_NE(second, nullptr);
            // Ordered by NAME, the second row is the one with the key 1 OR 1=1.
            cursor->deleteObject();
        }
        ds->commit();
        // O'Brien has its new name, the second row is gone, and the row with key 1 is untouched.
        EXPECT_EQ(pairsOf(*ds, "SELECT K, NAME FROM KEYED ORDER BY NAME"),
                  (std::vector<std::string>{"O'Brien:a2", "1:c"}));
        EXPECT_EQ(pairsOf(*ds, "SELECT K, NAME FROM KEYED2"), (std::vector<std::string>{"O'Brien:kept"}));
    });
}

// The rows of UNKEYED as "ID:NOTE:EXTRA" texts, NULL as "-".
std::vector<std::string> unkeyedRows(TQDatastoreTabra& ds) {
    // EXTRA is part of the order because two rows share ID 5 and would otherwise come in no fixed
    // order.
    std::unique_ptr<tqResultSetCursor> cursor(
        ds.execute("SELECT ID, NOTE, EXTRA FROM UNKEYED ORDER BY ID, EXTRA", 4, nullptr));
    std::vector<std::string> rows;
    while (TQDDO* fetched = cursor->fetchNext()) {
        std::unique_ptr<TQDDO> row(fetched);
        std::string text;
        for (unsigned short id = 1; id <= 3; ++id)
            text += (id > 1 ? ":" : "") + (row->isNull(id) ? std::string("-") : bytesOf(row->getData(id).toString()));
        rows.push_back(text);
    }
    return rows;
}

// Without a key, a row can be known by its values alone, which leaves two hard cases: NULLs, which
// no equality test matches, and rows that are alike.
TEST_F(RealDatabaseTest, ACursorOnATableWithoutKeyChangesTheRowItStandsOnNullsAndLikeRowsIncluded) {
    guarded([&] {
        dropAndCreate("UNKEYED", "ID INTEGER, NOTE VARCHAR(20), EXTRA INTEGER");
        // Rows 1 and 3 carry a NULL note, the two rows with ID 3 are alike in every column, and
        // the two with ID 5 differ only in EXTRA.
        for (const char* values : {"1, NULL, 0", "2, 'x', 0", "3, NULL, 0", "3, NULL, 0", "5, 'z', 1", "5, 'z', 2"})
            sql(std::string("INSERT INTO UNKEYED VALUES (") + values + ")");
        {
            // Every column read: two rows alike in all of them are one
            // row's value twice, and a change reaches one of them.
            std::unique_ptr<tqResultSetCursor> cursor(
                ds->execute("SELECT ID, NOTE, EXTRA FROM UNKEYED WHERE ID < 5 ORDER BY ID", 4, nullptr));
            std::unique_ptr<TQDDO> row(cursor->fetchNext());
            ASSERT_NE(row, nullptr);
            // The note being replaced is NULL. A search with NOTE = NULL would find no row, so
            // this update succeeds only if NULL is matched as such.
            row->setData(row->dataId("NOTE"), TQAny(TQString("one")));
            cursor->updateObject(row.get());
            row.reset(cursor->fetchNext());
            cursor->deleteObject();
            // The first of the two like rows is deleted here, and the second must still be there
            // for the update that follows.
            row.reset(cursor->fetchNext());
            cursor->deleteObject();
            row.reset(cursor->fetchNext());
            ASSERT_NE(row, nullptr);
            row->setData(row->dataId("NOTE"), TQAny(TQString("three")));
            cursor->updateObject(row.get());
        }
        ds->commit();
        // ID 2 and one of the rows with ID 3 are gone, while the other has the note three. Had the
        // delete hit both, no row with ID 3 would be left.
        EXPECT_EQ(unkeyedRows(*ds), (std::vector<std::string>{"1:one:0", "3:three:0", "5:z:1", "5:z:2"}));

        // Two rows alike only in what the cursor read: without positioned
        // statements the one it stands on cannot be told apart, and the
        // change is refused rather than made to the other one or to both.
        const bool positioned = PCliDialect::of(ds->connection()->handle()).positionedDelete;
        {
            std::unique_ptr<tqResultSetCursor> cursor(
                ds->execute("SELECT ID, NOTE FROM UNKEYED WHERE ID = 5", 4, nullptr));
            std::unique_ptr<TQDDO> row(cursor->fetchNext());
            ASSERT_NE(row, nullptr);
            // With positioned statements one of the two rows goes, leaving three of four; without
            // them the refusal leaves all four.
            if (positioned) cursor->deleteObject();
            else EXPECT_EQ(errorOf<TQUsageError>([&] { cursor->deleteObject(); }), 303u);
        }
        ds->commit();
        // Only the number is compared: the query has no order, so which of the two rows was
        // deleted is not fixed.
        EXPECT_EQ(unkeyedRows(*ds).size(), positioned ? 3u : 4u);
    });
}

}  // namespace
