// The relational result cursor: rows as typed data objects, positions and
// the fetch family, counting, positioned changes, and the empty cursor.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "TQResultSetCursorEmptyTabra.h"
#include "TabraFaults.h"
#include "TabraStaffFixture.h"

using namespace tabratest;

namespace {

TQAny property(TQDDO& row, const char* item, const char* name) {
    unsigned short id = row.dataId(item);
    unsigned short p = row.dataPropertyId(id, name);
    return p ? row.getDataProperty(id, p) : TQAny();
}

std::unique_ptr<tqResultSetCursor> cursorOf(TQDatastoreTabra& ds, const char* sql, const TQNVPair* options = nullptr) {
    return std::unique_ptr<tqResultSetCursor>(ds.execute(sql, 4, options));
}

// A row as text: its primary id, its object properties with their flags,
// then each item's name, type code and value.
std::string describe(TQDDO& row) {
    std::string text = static_cast<const char*>(TQPid(row.getPid()).getPrimaryId());
    for (unsigned short k = 1; k <= row.propertyCount(); ++k) {
        const TQAny value = row.getProperty(k);
        text += " & " + std::string(static_cast<const char*>(row.getPropertyName(k))) + " " +
                std::to_string(value.typeCode()) + " " + static_cast<const char*>(value.toString()) + " " +
                std::to_string(row.isPropertySet(k)) + std::to_string(row.isPropertyChanged(k));
    }
    for (unsigned short id = 1; id <= row.dataCount(); ++id) {
        text += " | ";
        text += static_cast<const char*>(row.getDataName(id));
        if (row.isNull(id)) {
            text += " NULL";
            continue;
        }
        const TQAny value = row.getData(id);
        text += " " + std::to_string(value.typeCode()) + " " + static_cast<const char*>(value.toString());
    }
    return text;
}

}  // namespace

TEST_F(StaffTest, RowsAreTypedDataObjectsWithTheirRowPredicate) {
    run("INSERT INTO STAFF VALUES(42, 'O''Brien', 12.50, '2004-05-06', NULL)");
    auto r = rows("SELECT * FROM staff");
    ASSERT_EQ(r.size(), 1u);
    TQDDO& row = *r[0];
    struct Case {
        const char* item;
        unsigned short type;
        TQAny::TypeCode valueCode;
    };
    const Case cases[] = {{"ID", 4, TQAny::tc_long},
                          {"NAME", 1, TQAny::tc_string},
                          {"SALARY", 1, TQAny::tc_string},
                          {"HIRED", 7, TQAny::tc_date},
                          {"PHOTO", 49, TQAny::tc_null}};
    for (const Case& c : cases) {
        EXPECT_EQ(static_cast<unsigned short>(property(row, c.item, "type")), c.type) << c.item;
        EXPECT_EQ(row.getDataByName(c.item).typeCode(), c.valueCode) << c.item;
    }
    EXPECT_EQ(static_cast<long>(property(row, "ID", "primary key")), 1);
    EXPECT_TRUE(property(row, "NAME", "primary key").isNull());
    EXPECT_EQ(static_cast<int>(property(row, "NAME", "nullable")), 1);
    EXPECT_EQ(static_cast<unsigned short>(row.getPropertyByName("item-type")), 4);
    TQPid pid(row.getPid());
    EXPECT_STREQ(pid.getObjectType(), "STAFF");
    EXPECT_STREQ(pid.getPrimaryId(), "ID = '42'");
    EXPECT_STREQ(pid.getDatastoreType(), "TABRA");
}

TEST_F(StaffTest, LargeObjectsOfARowKnowTheirRow) {
    run("INSERT INTO STAFF VALUES(1, 'A', 1, '2020-01-01', X'00FF00')");
    auto r = rows("SELECT ID, PHOTO FROM STAFF");
    ASSERT_EQ(r.size(), 1u);
    tqXDO* photo = static_cast<tqXDO*>(static_cast<tqDataObjectBase*>(r[0]->getDataByName("PHOTO")));
    ASSERT_NE(photo, nullptr);
    EXPECT_STREQ(photo->getObjectType(), "TQBlobTabra");
    TQPidXDOTabra pid(*static_cast<const TQPidXDOTabra*>(photo->getPidObject()));
    EXPECT_STREQ(pid.getTable(), "STAFF");
    EXPECT_STREQ(pid.getColumn(), "PHOTO");
    EXPECT_STREQ(pid.getDataPredicate(), "ID = '1'");
}

TEST_F(StaffTest, StepsPositionsAndTheEnd) {
    insertStaff(1, 2);
    auto cursor = cursorOf(*ds, "SELECT ID FROM STAFF ORDER BY ID");
    EXPECT_EQ(cursor->isBegin(), 1);
    EXPECT_EQ(cursor->fetchObject(), nullptr);
    EXPECT_TRUE(cursor->fetchObjectByName("ID").isNull());
    std::unique_ptr<TQDDO> first(cursor->fetchNext());
    std::unique_ptr<TQDDO> second(cursor->fetchNext());
    ASSERT_TRUE(first && second);
    EXPECT_EQ(static_cast<long>(second->getDataByName("ID")), 2);
    std::unique_ptr<TQDDO> again(cursor->fetchObject());
    EXPECT_EQ(static_cast<long>(again->getDataByName("ID")), 2);
    EXPECT_EQ(cursor->fetchNext(), nullptr);
    EXPECT_EQ(cursor->isEnd(), 1);
    EXPECT_EQ(cursor->getPosition(), 3);
    EXPECT_EQ(cursor->fetchNext(), nullptr);
    EXPECT_EQ(cursor->isValid(), 0);
    EXPECT_THROW(cursor->isEnd(), TQUsageError);
    // Closed and opened again, the same statement runs once more.
    cursor->close();
    EXPECT_THROW(cursor->close(), TQUsageError);
    cursor->open();
    std::unique_ptr<TQDDO> reread(cursor->fetchNext());
    EXPECT_EQ(static_cast<long>(reread->getDataByName("ID")), 1);
}

TEST_F(StaffTest, FetchNextNAndSetPosition) {
    insertStaff(1, 3);
    struct Case {
        long n;
        int result;
        unsigned long added;
    };
    const Case cases[] = {{0, 0, 3}, {2, 1, 2}, {5, 0, 3}};
    for (const Case& c : cases) {
        auto cursor = cursorOf(*ds, "SELECT ID FROM STAFF");
        TQSequentialCollection into;
        EXPECT_EQ(cursor->fetchNextN(c.n, into), c.result) << c.n;
        EXPECT_EQ(into.cardinality(), c.added) << c.n;
        std::unique_ptr<tqIterator> it(into.createIterator());
        while (it->more()) delete static_cast<tqDataObjectBase*>(*it->next());
    }
    auto cursor = cursorOf(*ds, "SELECT ID FROM STAFF ORDER BY ID");
    cursor->setPosition(2, TQAny(2L));
    EXPECT_EQ(static_cast<long>(cursor->fetchObjectByName("ID")), 2);
    EXPECT_THROW(cursor->setPosition(2, TQAny(-1L)), TQUsageError);
    EXPECT_THROW(cursor->setPosition(2, TQAny(static_cast<short>(1))), TQUsageError);
    cursor->setPosition(7, TQAny());
    EXPECT_EQ(cursor->getPosition(), 3);
}

TEST_F(StaffTest, FindObjectComparesTextAndNumbers) {
    insertStaff(1, 5);
    auto cursor = cursorOf(*ds, "SELECT ID, NAME FROM STAFF ORDER BY ID");
    std::unique_ptr<TQDDO> found(cursor->findObject(7, "NAME > N3"));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(static_cast<long>(found->getDataByName("ID")), 4);
    auto numbers = cursorOf(*ds, "SELECT ID, NAME FROM STAFF ORDER BY ID");
    std::unique_ptr<TQDDO> second(numbers->findObject(7, "ID >= 2"));
    EXPECT_EQ(static_cast<long>(second->getDataByName("ID")), 2);
    EXPECT_THROW(numbers->findObject(7, "NOSUCH = 1"), TQUsageError);
    EXPECT_THROW(numbers->findObject(2, "ID = 1"), TQUsageError);
}

TEST_F(StaffTest, CardinalityIsCappedCachedAndNeverMadeUp) {
    insertStaff(1, 5);
    TQNVPair options[] = {TQNVPair("MAX_RESULTS", TQAny(TQString("2"))), TQNVPair("End")};
    auto capped = cursorOf(*ds, "SELECT ID FROM STAFF", options);
    EXPECT_EQ(capped->cardinality(), 2u);
    std::unique_ptr<TQDDO> a(capped->fetchNext()), b(capped->fetchNext());
    EXPECT_TRUE(a && b);
    EXPECT_EQ(capped->fetchNext(), nullptr);
    EXPECT_EQ(capped->isEnd(), 1);

    auto cursor = cursorOf(*ds, "SELECT ID FROM STAFF");
    EXPECT_EQ(cursor->cardinality(), 5u);
    run("DELETE FROM STAFF WHERE ID = 5");
    EXPECT_EQ(cursor->cardinality(), 5u);  // cached until close
    cursor->close();
    EXPECT_EQ(cursor->cardinality(), 4u);
    // A count that fails is reported, not turned into a count of 1.
    auto failing = cursorOf(*ds, "SELECT ID FROM STAFF");
    tabracli::Faults::failOnce("SQLExecDirect", "57011", -904, "resource unavailable");
    try {
        failing->cardinality();
        FAIL();
    } catch (const TQDatastoreAccessError& e) {
        EXPECT_EQ(e.errorId(), 394u);
        EXPECT_STREQ(e.errorState(), "57011");
    }
    EXPECT_EQ(failing->cardinality(), 4u);
}

TEST_F(StaffTest, PositionedDeleteRemovesTheCurrentRow) {
    insertStaff(1, 3);
    auto cursor = cursorOf(*ds, "SELECT ID, NAME FROM STAFF ORDER BY ID");
    std::unique_ptr<TQDDO> first(cursor->fetchNext());
    cursor->deleteObject();
    EXPECT_EQ(cursor->isInBetween(), 1);
    EXPECT_EQ(cursor->fetchObject(), nullptr);
    std::unique_ptr<TQDDO> next(cursor->fetchNext());
    EXPECT_EQ(static_cast<long>(next->getDataByName("ID")), 2);
    EXPECT_EQ(count(), 2);
    EXPECT_EQ(count("WHERE ID = 1"), 0);
}

TEST_F(StaffTest, PositionedUpdateBindsValuesAndChecksNames) {
    insertStaff(1, 2);
    auto cursor = cursorOf(*ds, "SELECT ID, NAME, SALARY FROM STAFF ORDER BY ID");
    std::unique_ptr<TQDDO> row(cursor->fetchNext());
    row->setData(row->dataId("NAME"), TQAny(TQString("O'Brien', SALARY = '0")));
    cursor->updateObject(row.get());
    auto check = rows("SELECT NAME, SALARY FROM STAFF WHERE ID = 1");
    EXPECT_STREQ(static_cast<TQString>(check[0]->getDataByName("NAME")), "O'Brien', SALARY = '0");
    EXPECT_STREQ(static_cast<TQString>(check[0]->getDataByName("SALARY")), "100.50");
    // An item that is not a column of the table never reaches the statement.
    TQDDO bad(ds.get(), TQPid(row->getPid()), 10);
    unsigned short id = bad.addData("NAME = 'x', SALARY");
    bad.setData(id, TQAny(TQString("1")));
    EXPECT_THROW(cursor->updateObject(&bad), TQUsageError);
    EXPECT_EQ(count("WHERE SALARY = 1"), 0);
}

TEST_F(StaffTest, ContentNoGivesRowsWithoutItems) {
    insertStaff(1, 1);
    TQNVPair options[] = {TQNVPair("CONTENT", TQAny(TQString("NO"))), TQNVPair("End")};
    auto r = rows("SELECT ID, NAME FROM STAFF", options);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0]->dataCount(), 0);
    EXPECT_STREQ(TQPid(r[0]->getPid()).getPrimaryId(), "ID = '1'");
}

// The rows of one cursor share their shape; each still changes alone: a row
// that a retrieve extends or that is renamed leaves the others and the rows
// fetched after it as the query made them.
TEST_F(StaffTest, RowsOfOneCursorChangeAlone) {
    insertStaff(1, 4);
    auto cursor = cursorOf(*ds, "SELECT ID FROM STAFF ORDER BY ID");
    std::unique_ptr<TQDDO> first(cursor->fetchNext());
    std::unique_ptr<TQDDO> second(cursor->fetchNext());
    ASSERT_TRUE(first && second);
    first->retrieve();  // adds the other columns to this row only
    EXPECT_EQ(first->dataCount(), 5);
    EXPECT_STREQ(static_cast<TQString>(first->getDataByName("NAME")), "N1");
    EXPECT_EQ(second->dataCount(), 1);
    second->setDataName(1, "KEY");
    std::unique_ptr<TQDDO> third(cursor->fetchNext());
    ASSERT_TRUE(third);
    EXPECT_EQ(third->dataCount(), 1);
    EXPECT_STREQ(third->getDataName(1), "ID");
    EXPECT_EQ(static_cast<long>(property(*third, "ID", "primary key")), 1);
    third->retrieve();
    EXPECT_STREQ(static_cast<TQString>(third->getDataByName("NAME")), "N3");
    // The cursor's own row is the one the buffers hold.
    std::unique_ptr<TQDDO> current(cursor->fetchObject());
    EXPECT_EQ(current->dataCount(), 1);
    EXPECT_EQ(static_cast<long>(current->getDataByName("ID")), 3);
    EXPECT_EQ(static_cast<long>(cursor->fetchObjectByName("ID")), 3);
    std::unique_ptr<TQDDO> fourth(cursor->fetchNext());
    ASSERT_TRUE(fourth);
    EXPECT_STREQ(TQPid(fourth->getPid()).getPrimaryId(), "ID = '4'");
}

// A key column that is NULL in some rows: those rows carry no "primary key"
// on it and no term, the others do, in whatever order they come.
TEST_F(StaffTest, RowsWithAndWithoutTheirKeyValue) {
    run("CREATE TABLE CODES(CODE VARCHAR(8) PRIMARY KEY, LABEL VARCHAR(8))");
    for (const char* values : {"('A', 'one')", "(NULL, 'two')", "('C', 'three')", "(NULL, 'four')", "('E', 'five')"})
        run((std::string("INSERT INTO CODES VALUES ") + values).c_str());
    auto r = rows("SELECT CODE, LABEL FROM CODES ORDER BY LABEL");
    ASSERT_EQ(r.size(), 5u);
    const char* const predicates[] = {"CODE = 'E'", "", "CODE = 'A'", "CODE = 'C'", ""};  // five four one three two
    for (size_t i = 0; i < r.size(); ++i) {
        const bool keyed = *predicates[i] != '\0';
        EXPECT_STREQ(TQPid(r[i]->getPid()).getPrimaryId(), predicates[i]) << i;
        EXPECT_EQ(property(*r[i], "CODE", "primary key").isNull(), !keyed) << i;
        EXPECT_EQ(r[i]->dataPropertyCount(1), keyed ? 3 : 2) << i;
        EXPECT_EQ(r[i]->isNull(1), keyed ? 0 : 1) << i;
    }
}

// Every row of a cursor after its first takes the first's shape; each must
// read exactly as it does when a cursor of its own reads it first: values,
// their kinds, NULLs and the row predicate over keys of several types, under
// typed and text access.
TEST_F(StaffTest, LaterRowsReadAsFirstRowsDo) {
    run("CREATE TABLE KINDS(K1 INTEGER NOT NULL, K2 VARCHAR(10) NOT NULL, K3 DATE NOT NULL, C CHAR(4), "
        "S SMALLINT, D DOUBLE, N DECIMAL(7,2), T TIME, TS TIMESTAMP, V VARCHAR(12), PRIMARY KEY(K1, K2, K3))");
    const char* const values[] = {
        "(1, 'a''b', '2001-02-03', 'xy', -7, 1.5, 12.25, '10:11:12', '2001-02-03-04.05.06.123456', 'plain')",
        "(-20, 'c', '1999-12-31', NULL, 300, -0.125, NULL, '23:59:59', '1970-01-01-00.00.00.000000', NULL)",
        "(300, 'd e', '2030-06-15', 'z', NULL, NULL, 0.5, NULL, NULL, 'it''s')"};
    for (const char* v : values) run((std::string("INSERT INTO KINDS VALUES ") + v).c_str());
    for (long typed : {1L, 0L}) {
        TQAny access(typed);
        ds->setOption(58, access);
        auto all = rows("SELECT * FROM KINDS ORDER BY K1");
        ASSERT_EQ(all.size(), 3u);
        const char* const alone[] = {"SELECT * FROM KINDS WHERE K1 = -20", "SELECT * FROM KINDS WHERE K1 = 1",
                                     "SELECT * FROM KINDS WHERE K1 = 300"};
        for (size_t i = 0; i < all.size(); ++i) {
            auto one = rows(alone[i]);
            ASSERT_EQ(one.size(), 1u);
            EXPECT_EQ(describe(*all[i]), describe(*one[0])) << "typed " << typed << ", row " << i;
        }
    }
}

// Keys of the floating and temporal kinds write their terms apart from the
// values: a later row's predicate is the one its own cursor gives it.
TEST_F(StaffTest, LaterRowsWriteFloatingAndTemporalKeyTerms) {
    run("CREATE TABLE MOMENTS(D DOUBLE NOT NULL, T TIME NOT NULL, TS TIMESTAMP NOT NULL, V VARCHAR(4), "
        "PRIMARY KEY(D, T, TS))");
    run("INSERT INTO MOMENTS VALUES (1.5, '10:11:12', '2001-02-03-04.05.06.123456', 'a')");
    run("INSERT INTO MOMENTS VALUES (-0.25, '23:59:59', '1970-01-01-00.00.00.000000', 'b')");
    auto predicate = [](TQDDO& row) { return std::string(TQPid(row.getPid()).getPrimaryId()); };
    auto all = rows("SELECT * FROM MOMENTS ORDER BY D");
    ASSERT_EQ(all.size(), 2u);
    auto alone = rows("SELECT * FROM MOMENTS WHERE D > 0");
    ASSERT_EQ(alone.size(), 1u);
    EXPECT_EQ(predicate(*all[1]), predicate(*alone[0]));
    EXPECT_NE(predicate(*all[1]).find("D = "), std::string::npos);
    EXPECT_NE(predicate(*all[1]).find("TS = "), std::string::npos);
}

// Integer keys write their digits straight into the predicate: every width
// from one digit to the largest, either sign, after another key's term,
// read through the first row and the rows of the shared shape alike.
TEST_F(StaffTest, IntegerKeyTermsAtEveryWidth) {
    run("CREATE TABLE WIDTHS(NAME VARCHAR(4) NOT NULL, N INTEGER NOT NULL, S SMALLINT NOT NULL, "
        "PRIMARY KEY(NAME, N, S))");
    struct Case {
        const char* n;
        const char* s;
    };
    const Case cases[] = {{"0", "0"},          {"9", "-9"},          {"10", "10"},   {"-10", "-99"},
                          {"99", "100"},       {"100", "-100"},      {"999", "9999"}, {"1000", "-10000"},
                          {"123456789", "32767"}, {"1000000000", "-32768"}, {"2147483647", "1"},
                          {"-2147483648", "-1"}};
    std::vector<std::string> expected;
    int order = 0;
    for (const Case& c : cases) {
        char name[16];
        std::snprintf(name, sizeof name, "k%02d", order++);
        run((std::string("INSERT INTO WIDTHS VALUES ('") + name + "', " + c.n + ", " + c.s + ")").c_str());
        expected.push_back(std::string("NAME = '") + name + "' AND N = '" + c.n + "' AND S = '" + c.s + "'");
    }
    auto r = rows("SELECT NAME, N, S FROM WIDTHS ORDER BY NAME");
    ASSERT_EQ(r.size(), expected.size());
    for (size_t i = 0; i < r.size(); ++i)
        EXPECT_EQ(std::string(TQPid(r[i]->getPid()).getPrimaryId()), expected[i]) << i;
}

// An integer key's term first, alone or followed by others, with names
// short and long: every row's predicate, the first's and the later ones'.
TEST_F(StaffTest, PredicatesThatStartWithAnIntegerKey) {
    const std::string longName(40, 'L');
    struct Case {
        std::string columns;  // the table's columns and key
        std::string values[2];
        std::string want[2];
    };
    const Case cases[] = {
        {"A INTEGER NOT NULL PRIMARY KEY, V VARCHAR(4)", {"-12345, 'x'", "7, 'y'"}, {"A = '-12345'", "A = '7'"}},
        {"A INTEGER NOT NULL, B VARCHAR(4) NOT NULL, PRIMARY KEY(A, B)",
         {"1, 'p''q'", "22, 'r'"},
         {"A = '1' AND B = 'p''q'", "A = '22' AND B = 'r'"}},
        {"A INTEGER NOT NULL, B SMALLINT NOT NULL, PRIMARY KEY(A, B)",
         {"100, -1", "2147483647, 32767"},
         {"A = '100' AND B = '-1'", "A = '2147483647' AND B = '32767'"}},
        {longName + " INTEGER NOT NULL PRIMARY KEY", {"-2147483648", "5"},
         {longName + " = '-2147483648'", longName + " = '5'"}},
        {longName + " INTEGER NOT NULL, B INTEGER NOT NULL, PRIMARY KEY(" + longName + ", B)",
         {"3, 4", "55, 66"},
         {longName + " = '3' AND B = '4'", longName + " = '55' AND B = '66'"}},
    };
    int table = 0;
    for (const Case& c : cases) {
        const std::string name = "LEADS" + std::to_string(table++);
        run(("CREATE TABLE " + name + "(" + c.columns + ")").c_str());
        for (const std::string& v : c.values) run(("INSERT INTO " + name + " VALUES (" + v + ")").c_str());
        // Rows in the order inserted, which an integer key of its own
        // follows too.
        auto r = rows(("SELECT * FROM " + name + " ORDER BY ROWID").c_str());
        ASSERT_EQ(r.size(), 2u) << name;
        for (size_t i = 0; i < 2; ++i)
            EXPECT_EQ(std::string(TQPid(r[i]->getPid()).getPrimaryId()), c.want[i]) << name << " row " << i;
    }
}

// Later rows of one table take the names of their identifier from the
// cursor instead of setting them: each row carries the whole identifier,
// also where the key lookup runs again for every row and on a join.
TEST_F(StaffTest, LaterRowsCarryTheWholeIdentifier) {
    insertStaff(1, 3);
    run("CREATE TABLE NOTES(TEXT VARCHAR(8))");
    for (const char* v : {"('a')", "('b')", "('c')"}) run((std::string("INSERT INTO NOTES VALUES ") + v).c_str());
    struct Case {
        const char* sql;
        const char* objectType;
        bool keyed;
    };
    const Case cases[] = {{"SELECT ID, NAME FROM STAFF ORDER BY ID", "STAFF", true},
                          {"SELECT s.ID FROM staff s ORDER BY s.ID", "STAFF", true},
                          {"SELECT TEXT FROM NOTES ORDER BY TEXT", "NOTES", false},
                          {"SELECT a.ID FROM STAFF a, STAFF b WHERE a.ID = b.ID ORDER BY a.ID", "", false}};
    for (const Case& c : cases) {
        auto r = rows(c.sql);
        ASSERT_EQ(r.size(), 3u) << c.sql;
        for (size_t i = 0; i < r.size(); ++i) {
            TQPid want;
            want.setDatastoreType(ds->datastoreType());
            want.setDatastoreName(ds->datastoreName());
            want.setObjectType(c.objectType);
            want.setPrimaryId(c.keyed ? ("ID = '" + std::to_string(i + 1) + "'").c_str() : "");
            EXPECT_STREQ(TQPid(r[i]->getPid()).pidString(), want.pidString()) << c.sql << ", row " << i;
        }
    }
}

TEST_F(StaffTest, NewObjectAndHandles) {
    insertStaff(1, 1);
    auto single = cursorOf(*ds, "SELECT s.ID FROM staff s");
    std::unique_ptr<TQDDO> made(single->newObject());
    EXPECT_STREQ(TQPid(made->getPid()).getObjectType(), "STAFF");
    EXPECT_NE(single->handle("HSTMT"), nullptr);
    EXPECT_EQ(single->handle("hstmt"), nullptr);
    auto join = cursorOf(*ds, "SELECT a.ID FROM STAFF a, STAFF b WHERE a.ID = b.ID");
    std::unique_ptr<TQDDO> none(join->newObject());
    EXPECT_STREQ(TQPid(none->getPid()).getObjectType(), "");
    std::unique_ptr<TQDDO> row(join->fetchNext());
    EXPECT_STREQ(TQPid(row->getPid()).getPrimaryId(), "");
    join->destroy();
    EXPECT_THROW(join->destroy(), TQDatastoreError);
    EXPECT_THROW(join->open(), TQDatastoreError);
}

TEST_F(StaffTest, EmptyCursorWalksItsStatesWithoutRows) {
    TQResultSetCursorEmptyTabra cursor(ds.get(), nullptr);
    EXPECT_EQ(cursor.isOpen(), 1);
    EXPECT_EQ(cursor.isBegin(), 1);
    EXPECT_EQ(cursor.cardinality(), 0u);
    EXPECT_EQ(cursor.fetchNext(), nullptr);
    EXPECT_EQ(cursor.isEnd(), 1);
    EXPECT_THROW(cursor.deleteObject(), TQUsageError);
    EXPECT_EQ(cursor.fetchNext(), nullptr);
    EXPECT_EQ(cursor.isValid(), 0);
    EXPECT_THROW(cursor.getPosition(), TQUsageError);
    cursor.close();
    EXPECT_THROW(cursor.close(), TQUsageError);
    cursor.open();
    EXPECT_THROW(cursor.open(), TQUsageError);

    TQNVPair prepare[] = {TQNVPair("Prepare Query", TQAny(1L)), TQNVPair("End")};
    TQResultSetCursorEmptyTabra prepared(ds.get(), prepare);
    EXPECT_EQ(prepared.isOpen(), 0);
    EXPECT_THROW(prepared.isBegin(), TQUsageError);
}

// A read-only cursor reads its rows from the client in blocks: every row,
// its values, NULLs and identifier, its position, a row the client cannot
// convert, a result limit, the end and a second opening come out as one
// read row by row gives them, across the edges of the blocks.
TEST_F(StaffTest, ReadOnlyCursorsReadAsUpdatableOnesDo) {
    run("CREATE TABLE MANY(ID INTEGER NOT NULL PRIMARY KEY, N INTEGER, V VARCHAR(20), D DATE)");
    for (int i = 1; i <= 150; ++i) {
        std::string n = i == 70 ? "'not a number'" : i % 7 == 0 ? "NULL" : std::to_string(i * 3);
        std::string v = i % 5 == 0 ? "NULL" : "'v" + std::to_string(i) + "'";
        run(("INSERT INTO MANY VALUES(" + std::to_string(i) + ", " + n + ", " + v + ", '2021-03-" +
             std::to_string(1 + i % 28) + "')")
                .c_str());
    }
    // Every step of the cursor as text: the row, or what was raised.
    auto walk = [&](long mode, const TQNVPair* options, bool reopen) {
        TQAny access(mode);
        ds->setOption(60, access);
        auto cursor = cursorOf(*ds, "SELECT * FROM MANY ORDER BY ID", options);
        std::vector<std::string> steps;
        for (int pass = 0; pass < (reopen ? 2 : 1); ++pass) {
            if (pass == 1) {
                cursor->close();
                cursor->open();
            }
            for (int step = 0; step < 200; ++step) {
                try {
                    std::unique_ptr<TQDDO> row(cursor->fetchNext());
                    steps.push_back(row ? describe(*row) : "end");
                } catch (const TQException&) {
                    steps.push_back("raised");
                }
                steps.back() += " @" + std::to_string(cursor->getPosition());
                if (cursor->isEnd()) break;
                // Half way through the first pass, the second opening starts anew.
                if (reopen && pass == 0 && step == 100) break;
            }
        }
        return steps;
    };
    TQNVPair limited[] = {TQNVPair("MAX_RESULTS", TQAny(TQString("10"))), TQNVPair("End")};
    const struct {
        const TQNVPair* options;
        bool reopen;
        size_t steps;
    } cases[] = {{nullptr, false, 151}, {limited, false, 11}, {nullptr, true, 252}};
    for (const auto& c : cases) {
        const auto oneByOne = walk(62, c.options, c.reopen);
        const auto blocked = walk(61, c.options, c.reopen);
        EXPECT_EQ(blocked, oneByOne);
        EXPECT_EQ(oneByOne.size(), c.steps);
    }
    const auto all = walk(61, nullptr, false);
    ASSERT_EQ(all.size(), 151u);
    EXPECT_EQ(all[69], "raised @70");
    EXPECT_EQ(all[70].rfind("ID = '71'", 0), 0u) << all[70];
    EXPECT_EQ(all[150], "end @151");
}
