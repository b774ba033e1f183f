// Row operations of the relational datastore: createDDO, add, retrieve,
// update and delete, and how a row is identified.
#include <gtest/gtest.h>

#include "TabraStaffFixture.h"

using namespace tabratest;

namespace {

// Builds a row object whose ID is set and writes nothing itself: the caller picks add, retrieve,
// update or del. With a null name the NAME item gets no value, so the object holds just the key,
// which is what the retrieve tests need.
std::unique_ptr<TQDDO> staff(TQDatastoreTabra& ds, long id, const char* name) {
    std::unique_ptr<TQDDO> ddo(ds.createDDO("STAFF", 0));
    ddo->setData(ddo->dataId("ID"), TQAny(id));
    if (name) ddo->setData(ddo->dataId("NAME"), TQAny(TQString(name)));
    return ddo;
}

// Looks the property up by name within the item. A property id of 0 means the item has no such
// property, and the result is then an empty TQAny, so a test can check for absence with isNull()
// instead of asking for a property that is not there.
TQAny property(TQDDO& row, const char* item, const char* name) {
    unsigned short id = row.dataId(item);
    unsigned short p = row.dataPropertyId(id, name);
    return p ? row.getDataProperty(id, p) : TQAny();
}

}  // namespace

TEST_F(StaffTest, CreateDDOShapesTheTable) {
    std::unique_ptr<TQDDO> ddo(ds->createDDO("STAFF", 4));
    ASSERT_EQ(ddo->dataCount(), 5);
    EXPECT_EQ(static_cast<unsigned short>(property(*ddo, "ID", "type")), 4);
    EXPECT_EQ(static_cast<int>(property(*ddo, "ID", "primary key")), 1);
    // ID is declared NOT NULL, so no value is expected for "nullable", while NAME below, declared
    // without it, gives 1.
    EXPECT_TRUE(property(*ddo, "ID", "nullable").isNull());
    EXPECT_EQ(static_cast<unsigned short>(property(*ddo, "NAME", "type")), 1);
    EXPECT_EQ(static_cast<int>(property(*ddo, "NAME", "nullable")), 1);
    EXPECT_EQ(static_cast<unsigned short>(property(*ddo, "HIRED", "type")), 7);
    EXPECT_EQ(static_cast<unsigned short>(property(*ddo, "PHOTO", "type")), 49);
    EXPECT_STREQ(TQPid(ddo->getPid()).getObjectType(), "STAFF");
    try {
        ds->createDDO("STAFF", 1);
        FAIL();
    } catch (const TQUsageError& e) {
        std::string text = textOf(e);
        EXPECT_NE(text.find("Invalid parameter TQDatastoreTabra::createDDO() Flags = 1"), std::string::npos) << text;
    }
    try {
        // A name that is more than a plain table name is refused before a row object comes back,
        // and so is the empty name below.
        ds->createDDO("A;B", 0);
        FAIL();
    } catch (const TQUsageError& e) {
        EXPECT_EQ(e.errorId(), 400u);
    }
    EXPECT_THROW(ds->createDDO("", 0), TQUsageError);
}

TEST_F(StaffTest, AddRetrieveUpdateDeleteOneRow) {
    auto added = staff(*ds, 7, "Ada");
    added->setData(added->dataId("HIRED"), TQAny(TQDate(2004, 5, 6)));
    added->add();
    // add() leaves the new row's predicate in the pid, built from the key column and its value: ID
    // 7 becomes "ID = 7".
    EXPECT_STREQ(TQPid(added->getPid()).getPrimaryId(), "ID = 7");

    // Just the key is set here, so every other value checked below must have come from the table.
    // SALARY was never given a value before add(), hence it reads back as null.
    auto read = staff(*ds, 7, nullptr);
    read->retrieve();
    EXPECT_STREQ(static_cast<TQString>(read->getDataByName("NAME")), "Ada");
    EXPECT_STREQ(read->getDataByName("HIRED").toString(), "2004-05-06");
    EXPECT_TRUE(read->isNull(read->dataId("SALARY")));

    read->setData(read->dataId("NAME"), TQAny(TQString("Grace")));
    read->update();
    EXPECT_EQ(count("WHERE NAME = 'Grace'"), 1);

    // A changed key: the old row is found by the old primary id, and the
    // pid carries the new one afterwards.
    read->setData(read->dataId("ID"), TQAny(8L));
    read->update();
    EXPECT_STREQ(TQPid(read->getPid()).getPrimaryId(), "ID = 8");
    EXPECT_EQ(count("WHERE ID = 8"), 1);

    read->del();
    EXPECT_EQ(count(), 0);
    auto gone = staff(*ds, 8, nullptr);
    try {
        gone->retrieve();
        FAIL();
    } catch (const TQDataObjectNotFound& e) {
        EXPECT_EQ(e.errorId(), 491u);
    }
}

TEST_F(StaffTest, AddingAnExistingKeyIsAlreadyExists) {
    staff(*ds, 1, "A")->add();
    try {
        staff(*ds, 1, "B")->add();
        FAIL();
    } catch (const TQDataObjectAlreadyExists& e) {
        // A change matching several rows reports 306 as well, so the exception class is what tells
        // the two cases apart.
        EXPECT_EQ(e.errorId(), 306u);
        EXPECT_NE(textOf(e).find("23505"), std::string::npos);
    }
}

// update() writes the whole row, not just the items present. insertStaff gives row 1 the name N1
// and the salary 100.50; the object below has an ID item alone, and both columns end up null. A
// caller who wants to keep a column must therefore carry its item and value.
TEST_F(StaffTest, UpdateWritesNullToColumnsWithoutAnItem) {
    insertStaff(1, 1);
    TQDDO partial(ds.get(), "STAFF", 10);
    unsigned short id = partial.addData("ID");
    // An object built by hand has no column description from createDDO, so the type is added here;
    // 4 is the value createDDO reports for ID.
    partial.addDataProperty(id, "type", TQAny(static_cast<unsigned short>(4)));
    partial.setData(id, TQAny(1L));
    // The row to change is named by the primary id in the pid. The edited TQPid has to be handed
    // back with setPidObject before update().
    TQPid pid(partial.getPid());
    pid.setPrimaryId("ID = 1");
    partial.setPidObject(&pid);
    partial.update();
    EXPECT_EQ(count("WHERE NAME IS NULL AND SALARY IS NULL"), 1);
}

TEST_F(StaffTest, KeyTextsTravelAsParameters) {
    run("CREATE TABLE PEOPLE(NAME VARCHAR(30) NOT NULL PRIMARY KEY, AGE SMALLINT)");
    // A key text is a literal of the row's predicate, never a word of it:
    // the name "NULL" stays a quoted text.
    const struct {
        const char* name;
        const char* primaryId;
    } cases[] = {{"O'Brien", "NAME = 'O''Brien'"}, {"NULL", "NAME = 'NULL'"}};
    for (const auto& c : cases) {
        std::unique_ptr<TQDDO> person(ds->createDDO("PEOPLE", 0));
        person->setData(person->dataId("NAME"), TQAny(TQString(c.name)));
        person->setData(person->dataId("AGE"), TQAny(static_cast<short>(40)));
        person->add();
        EXPECT_STREQ(TQPid(person->getPid()).getPrimaryId(), c.primaryId);
        std::unique_ptr<TQDDO> again(ds->createDDO("PEOPLE", 0));
        again->setData(again->dataId("NAME"), TQAny(TQString(c.name)));
        again->retrieve();
        EXPECT_EQ(static_cast<short>(again->getDataByName("AGE")), 40) << c.name;
        // Empties the table again, so the next name starts without rows and the size check below
        // holds in each round.
        again->del();
        EXPECT_EQ(rows("SELECT NAME FROM PEOPLE").size(), 0u) << c.name;
    }
}

TEST_F(StaffTest, APrimaryIdMustBeTheConnectorsOwnPredicate) {
    insertStaff(1, 3);
    // The texts try an extra condition, a second statement, an unknown column, a subquery and a
    // dangling AND. Each must throw, and the count of 3 afterwards shows that none of them deleted
    // a row.
    const char* refused[] = {"ID = 1 OR 1 = 1", "ID = 1; DELETE FROM STAFF", "NOSUCH = 1", "ID = (SELECT 1)",
                             "ID = '1' AND"};
    for (const char* primaryId : refused) {
        TQDDO row(ds.get(), "STAFF", 10);
        TQPid pid(row.getPid());
        pid.setPrimaryId(primaryId);
        row.setPidObject(&pid);
        EXPECT_THROW(row.del(), TQUsageError) << primaryId;
    }
    EXPECT_EQ(count(), 3);
    // Both forms the connector writes are read back.
    for (const char* primaryId : {"ID = 1", "ID = '2'"}) {
        TQDDO row(ds.get(), "STAFF", 10);
        TQPid pid(row.getPid());
        pid.setPrimaryId(primaryId);
        row.setPidObject(&pid);
        row.del();
    }
    // Rows 1 and 2 are gone, the second through a quoted number on an INTEGER column, which leaves
    // row 3.
    EXPECT_EQ(count(), 1);
}

TEST_F(StaffTest, AChangeMatchingSeveralRowsIsUndone) {
    run("CREATE TABLE LOGBOOK(DAY INTEGER, NOTE VARCHAR(20))");
    run("INSERT INTO LOGBOOK VALUES(1, 'a')");
    run("INSERT INTO LOGBOOK VALUES(1, 'b')");
    // Committing first keeps the two rows out of the open transaction, so undoing the refused
    // change cannot take the inserts with it.
    ds->commit();
    // Round 0 deletes and round 1 updates. LOGBOOK has no key, and "DAY = 1" matches both of its
    // rows.
    for (int update = 0; update < 2; ++update) {
        TQDDO row(ds.get(), "LOGBOOK", 10);
        unsigned short id = row.addData("NOTE");
        row.addDataProperty(id, "type", TQAny(static_cast<unsigned short>(1)));
        row.setData(id, TQAny(TQString("c")));
        TQPid pid(row.getPid());
        pid.setPrimaryId("DAY = 1");
        row.setPidObject(&pid);
        try {
            if (update) row.update();
            else row.del();
            FAIL();
        } catch (const TQDataObjectNotUnique& e) {
            EXPECT_EQ(e.errorId(), 306u);
        }
        // Notes 'a' and 'b' must both survive: a delete that stuck would remove them, and an
        // update that stuck would turn them into 'c'.
        EXPECT_EQ(rows("SELECT NOTE FROM LOGBOOK WHERE NOTE IN ('a', 'b')").size(), 2u) << update;
    }
}

TEST_F(StaffTest, BinaryValuesKeepTheirZeroBytes) {
    run("CREATE TABLE PICS(ID INTEGER NOT NULL PRIMARY KEY, DATA BLOB(64))");
    TQAny values(2L);
    ds->setOption(1004, values);
    std::unique_ptr<TQDDO> pic(ds->createDDO("PICS", 0));
    pic->setData(pic->dataId("ID"), TQAny(1L));
    // The length 4 is passed explicitly because the content has zero bytes inside and at its end;
    // read as a C string it would stop after the "a".
    pic->setData(pic->dataId("DATA"),
                 TQAny(static_cast<tqDataObjectBase*>(new TQBlobTabra(ds.get(), TQString("a\0b\0", 4)))));
    pic->add();
    std::unique_ptr<TQDDO> back(ds->createDDO("PICS", 0));
    back->setData(back->dataId("ID"), TQAny(1L));
    back->retrieve();
    tqXDO* data = static_cast<tqXDO*>(static_cast<tqDataObjectBase*>(back->getDataByName("DATA")));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->length(), 4);
    TQString content = data->getContent();
    // Both strings are built with a length, so the comparison covers all four bytes, including the
    // final zero.
    EXPECT_EQ(std::string(static_cast<const char*>(content), content.length()), std::string("a\0b\0", 4));
}

TEST_F(StaffTest, UnsupportedItemTypesAreRefused) {
    auto row = staff(*ds, 1, "A");
    TQDDO odd(ds.get(), "STAFF", 10);
    unsigned short id = odd.addData("ID");
    // STAFF's ID column has type 4, but this item claims 5. The error text must name the refused
    // type number, and the count at the end shows that nothing was inserted.
    odd.addDataProperty(id, "type", TQAny(static_cast<unsigned short>(5)));
    odd.setData(id, TQAny(1.0));
    try {
        odd.add();
        FAIL();
    } catch (const TQUsageError& e) {
        EXPECT_EQ(e.errorId(), 396u);
        std::string text = textOf(e);
        EXPECT_NE(text.find("Data type unsupported : TABRA: 5"), std::string::npos) << text;
    }
    EXPECT_EQ(count(), 0);
}
