#include "TQDatastoreDefTabra.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "TQAny.h"
#include "TQColumnDefTabra.h"
#include "TQException.h"
#include "TQTableDefTabra.h"
#include "TabraDatastoreFixture.h"
#include "tqCollection.h"
#include "tqIterator.h"

namespace {

using tabratest::TabraDatastoreTest;

// Every definition of a listing, handed over to the test.
template <class T>
std::vector<std::unique_ptr<T>> take(tqCollection* listing) {
    std::vector<std::unique_ptr<T>> out;
    std::unique_ptr<tqIterator> it(listing->createIterator());
    while (it->more()) out.emplace_back(static_cast<T*>(it->next()->value()));
    it.reset();
    delete listing;
    return out;
}

// The count is taken by reference: it is read after the listing call filled it.
std::vector<std::string> names(TQString* array, const long& count) {
    std::vector<std::string> out;
    for (long i = 0; i < count; ++i) out.emplace_back(static_cast<const char*>(array[i]));
    delete[] array;
    return out;
}

class CatalogueTest : public TabraDatastoreTest {
protected:
    TQDatastoreDefTabra* def = nullptr;

    void SetUp() override {
        TabraDatastoreTest::SetUp();
        sql("CREATE TABLE TEAM (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(20))");
        sql("CREATE TABLE PLAYER (ID INTEGER NOT NULL PRIMARY KEY, TEAM_ID INTEGER REFERENCES TEAM(ID),"
            " NOTE CLOB(1M), PIC BLOB(1M), SALARY DECIMAL(9,2) NOT NULL)");
        sql("CREATE VIEW RICH AS SELECT ID FROM PLAYER");
        def = static_cast<TQDatastoreDefTabra*>(ds->datastoreDef());
    }
};

TEST_F(CatalogueTest, ListsTablesAndViewsOfTheSchema) {
    auto listed = take<TQTableDefTabra>(def->listEntities());
    ASSERT_EQ(listed.size(), 3u);
    std::set<std::string> seen;
    for (auto& t : listed) {
        seen.insert(static_cast<const char*>(t->getName()));
        EXPECT_STREQ(t->getSchemaName(), "ALICE");
        EXPECT_EQ(t->getType(), std::string(t->getName()) == "ALICE.RICH" ? 4098 : 1) << t->getName();
    }
    EXPECT_EQ(seen, (std::set<std::string>{"ALICE.TEAM", "ALICE.PLAYER", "ALICE.RICH"}));
    long count = -1;
    auto namesListed = names(def->listEntityNames(count), count);
    EXPECT_EQ(namesListed.size(), 3u);
}

TEST_F(CatalogueTest, AnEmptySchemaListsNothingButAnArray) {
    def->setSchemaName("NOBODY");
    long count = -1;
    TQString* array = def->listEntityNames(count);
    EXPECT_EQ(count, 0);
    EXPECT_NE(array, nullptr);
    delete[] array;
}

TEST_F(CatalogueTest, ManyTablesComeInSeveralBlocks) {
    for (int i = 0; i < 57; ++i) sql(("CREATE TABLE T" + std::to_string(100 + i) + " (X INTEGER)").c_str());
    long count = 0;
    auto all = names(def->listEntityNames(count), count);
    EXPECT_EQ(all.size(), 60u);
    std::set<std::string> unique(all.begin(), all.end());
    EXPECT_EQ(unique.size(), 60u);
    EXPECT_TRUE(unique.count("ALICE.T156"));
}

TEST_F(CatalogueTest, GetEntityByQualifiedOrBareNameInAnyCase) {
    for (const char* name : {"alice.player", "ALICE.PLAYER", "player", " PLAYER "}) {
        std::unique_ptr<tqEntityDef> found(def->getEntity(name));
        ASSERT_NE(found, nullptr) << name;
        EXPECT_STREQ(found->getName(), "ALICE.PLAYER") << name;
    }
    struct Bad {
        const char* name;
        const char* tail;
    };
    for (const Bad& bad : {Bad{"NOPE", " [NOPE]"}, Bad{"ALICE.NOPE", " [ALICE.NOPE]"}}) {
        try {
            delete def->getEntity(bad.name);
            FAIL() << bad.name;
        } catch (const TQUsageError& e) {
            std::string text = e.text(0);
            EXPECT_EQ(e.errorId(), 303u);
            EXPECT_NE(text.find(bad.tail), std::string::npos) << text;
        }
        EXPECT_THROW(delete def->listEntityAttrs(bad.name), TQUsageError);
    }
    for (const char* empty : {".PLAYER", "ALICE.", "A..PLAYER"}) EXPECT_THROW(delete def->getEntity(empty), TQUsageError) << empty;
}

TEST_F(CatalogueTest, ColumnsCarryTypeSizeScaleAndNullability) {
    auto columns = take<TQColumnDefTabra>(def->listEntityAttrs("PLAYER"));
    ASSERT_EQ(columns.size(), 5u);
    struct Want {
        const char* name;
        unsigned short type;
        int nullable;
    };
    const Want want[] = {{"ID", 4, 0}, {"TEAM_ID", 4, 1}, {"NOTE", 19, 1}, {"PIC", 18, 1}, {"SALARY", 6, 0}};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_STREQ(columns[i]->getName(), want[i].name);
        EXPECT_EQ(columns[i]->getType(), want[i].type) << want[i].name;
        EXPECT_EQ(columns[i]->isNullable(), want[i].nullable) << want[i].name;
        EXPECT_EQ(columns[i]->isUpdatable(), 1);
        ASSERT_NE(columns[i]->getEntity(), nullptr);
        EXPECT_STREQ(columns[i]->getEntity()->getName(), "ALICE.PLAYER");
    }
    EXPECT_EQ(columns[4]->getSize(), 9);
    EXPECT_EQ(columns[4]->getScale(), 2);
    // Each column has a table of its own: freeing one leaves the others.
    EXPECT_NE(columns[0]->getEntity(), columns[1]->getEntity());
    columns[0].reset();
    EXPECT_STREQ(columns[1]->getEntity()->getName(), "ALICE.PLAYER");
}

TEST_F(CatalogueTest, ColumnsOfANameWithPatternCharactersAreOnlyItsOwn) {
    sql("CREATE TABLE A_B (P INTEGER)");
    sql("CREATE TABLE AXB (Q INTEGER)");
    long count = 0;
    EXPECT_EQ(names(def->listEntityAttrNames("A_B", count), count), std::vector<std::string>{"P"});
    EXPECT_EQ(names(def->listEntityAttrNames("AXB", count), count), std::vector<std::string>{"Q"});
}

TEST_F(CatalogueTest, PrimaryAndForeignKeys) {
    long count = -1;
    EXPECT_EQ(names(def->listPrimaryKeyNames("PLAYER", count), count), std::vector<std::string>{"ID"});
    EXPECT_EQ(names(def->listForeignKeyNames("ALICE.PLAYER", count), count), std::vector<std::string>{"TEAM_ID"});
    sql("CREATE TABLE LOOSE (X INTEGER)");
    count = -1;
    EXPECT_EQ(def->listPrimaryKeyNames("LOOSE", count), nullptr);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(def->listForeignKeyNames("TEAM", count), nullptr);
    EXPECT_EQ(count, 0);

    std::unique_ptr<TQTableDefTabra> player(static_cast<TQTableDefTabra*>(def->getEntity("PLAYER")));
    std::unique_ptr<TQColumnDefTabra> id(static_cast<TQColumnDefTabra*>(player->getAttr("ID")));
    std::unique_ptr<TQColumnDefTabra> team(static_cast<TQColumnDefTabra*>(player->getAttr("TEAM_ID")));
    ASSERT_NE(id, nullptr);
    ASSERT_NE(team, nullptr);
    EXPECT_EQ(player->getAttr("id"), nullptr);  // exact names only
    EXPECT_EQ(id->isPrimaryKey(), 1);
    EXPECT_EQ(id->isForeignKey(), 0);
    EXPECT_EQ(team->isPrimaryKey(), 0);
    EXPECT_EQ(team->isForeignKey(), 1);
    TQColumnDefTabra loose;
    EXPECT_EQ(loose.isPrimaryKey(), 0);
}

TEST_F(CatalogueTest, CreatesAndDropsATableWithQuotedNames) {
    std::unique_ptr<TQTableDefTabra> table(static_cast<TQTableDefTabra*>(def->createEntity()));
    table->setName("ALICE.Odd \"Name\"");
    struct Col {
        const char* name;
        unsigned short type;
        long size, scale;
        int nullable;
    };
    const Col cols[] = {{"code", 1, 20, 0, 0}, {"Amount due", 6, 9, 2, 1}, {"when", 7, 0, 0, 1}};
    for (const Col& c : cols) {
        std::unique_ptr<tqAttrDef> column(table->createAttr());
        column->setName(c.name);
        column->setType(c.type);
        column->setSize(c.size);
        column->setScale(c.scale);
        column->setNullable(c.nullable);
        table->add(column.get());
    }
    def->add(table.get());

    std::unique_ptr<tqEntityDef> found(def->getEntity("ALICE.Odd \"Name\""));
    auto columns = take<TQColumnDefTabra>(def->listEntityAttrs("ALICE.Odd \"Name\""));
    ASSERT_EQ(columns.size(), 3u);
    EXPECT_STREQ(columns[0]->getName(), "CODE");  // an ordinary name folds to upper case
    EXPECT_EQ(columns[0]->getType(), 1);
    EXPECT_EQ(columns[0]->getSize(), 20);
    EXPECT_EQ(columns[0]->isNullable(), 0);
    EXPECT_STREQ(columns[1]->getName(), "Amount due");  // any other keeps its case
    EXPECT_EQ(columns[1]->getType(), 6);
    EXPECT_EQ(columns[1]->getScale(), 2);
    EXPECT_EQ(columns[2]->getType(), 7);

    def->del(table.get());
    EXPECT_THROW(delete def->getEntity("ALICE.Odd \"Name\""), TQUsageError);
}

TEST_F(CatalogueTest, RefusesWhatItCannotDo) {
    std::unique_ptr<TQTableDefTabra> table(static_cast<TQTableDefTabra*>(def->createEntity()));
    EXPECT_THROW(def->add(nullptr), TQUsageError);
    EXPECT_THROW(def->add(table.get()), TQUsageError);  // no name
    EXPECT_THROW(table->del(), TQUsageError);
    EXPECT_THROW(table->add(static_cast<tqAttrDef*>(nullptr)), TQUsageError);
    TQColumnDefTabra column(ds.get());
    EXPECT_THROW(table->add(&column), TQUsageError);  // unnamed
    EXPECT_THROW(column.add(), TQUsageError);          // no table
    for (auto call : {+[](TQTableDefTabra& t, TQColumnDefTabra& c) { t.del(&c); },
                      +[](TQTableDefTabra&, TQColumnDefTabra& c) { c.del(); }}) {
        try {
            call(*table, column);
            FAIL();
        } catch (const TQUsageError& e) {
            EXPECT_EQ(e.errorId(), 341u);
        }
    }
    EXPECT_THROW(TQTableDefTabra(nullptr), TQUsageError);
    EXPECT_EQ(def->datastoreAdmin(), nullptr);
}

TEST_F(CatalogueTest, ListingsNeedAConnection) {
    ds->disconnect();
    try {
        delete def->listEntities();
        FAIL();
    } catch (const TQDatastoreError& e) {
        EXPECT_EQ(e.errorId(), 310u);
    }
    long count = 0;
    EXPECT_THROW(def->listPrimaryKeyNames("PLAYER", count), TQDatastoreError);
}

TEST(TQDatastoreDefTabraTypes, MapsCatalogueTypesToAttributeTypes) {
    const short sql[] = {1, 2, 3, 4, 5, 6, 7, 8, 12, 91, 92, 93, -1, -2, -3, -4, -95, -96, -97, -98, -99, -350, -5};
    const unsigned short want[] = {2, 12, 6, 4, 3, 5, 15, 10, 1, 7, 8, 9, 119, 16, 17, 118, 23, 24, 125, 18, 19, 25, 0};
    for (size_t i = 0; i < sizeof sql / sizeof sql[0]; ++i)
        EXPECT_EQ(TQDatastoreDefTabra::_mapSQLTypeToAttrType(sql[i]), want[i]) << sql[i];
}

}  // namespace
