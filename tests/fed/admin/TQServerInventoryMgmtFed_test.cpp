// The member servers' inventory: attributes of an ordinary server, text
// indexes of a text-search server, duplicates, definitions left as the
// caller wrote them, and the check of the schema mappings against it.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "AdminFixture.h"
#include "TQAny.h"
#include "TQInventoryDefFed.h"
#include "TQServerInventoryMgmtFed.h"
#include "TQServerMapDefFed.h"
#include "TabraFaults.h"
#include "tqCollection.h"
#include "tqIterator.h"

namespace {

using admintest::Raised;
using fedtest::queryText;
using fedtest::runStatements;

// Runs the statements on a connection of the given data source and account, not through ds, so the
// rows are put in behind the back of the classes under test.
void run(const std::vector<std::string>& statements) {
    runStatements(fedtest::DATA_SOURCE, fedtest::USER, fedtest::PASSWORD, statements);
}

// Takes over the raw collection and turns each item into a text through show, so a whole listing
// can be compared in one EXPECT_EQ, order included. T must be the class the listing really holds:
// nothing checks the cast from the untyped value.
template <class T>
std::vector<std::string> described(tqCollection* raw, std::string (*show)(T&)) {
    std::unique_ptr<tqCollection> collection(raw);
    // Declared after the collection, so it is destroyed before it; the iterator never outlives
    // what it walks over.
    std::unique_ptr<tqIterator> it(collection->createIterator());
    std::vector<std::string> out;
    while (it->more()) {
        // The items do not go with the collection: each one is the caller's and is deleted here at
        // the end of its turn.
        std::unique_ptr<T> item(static_cast<T*>(it->next()->value()));
        out.push_back(show(*item));
    }
    return out;
}

// Gives server/entity/name#id, for example S/E/B'x#2. A quote doubled on its way through the
// catalogue would show up in this text.
std::string attrText(TQAttrInventoryDefFed& a) {
    return std::string(a.getServerName()) + "/" + static_cast<const char*>(a.getEntityName()) + "/" +
           static_cast<const char*>(a.getName()) + "#" + std::to_string(a.getInventoryID());
}

// The same form without an attribute part, for example T/IDX#1.
std::string textText(TQTextInventoryDefFed& t) {
    return std::string(t.getServerName()) + "/" + static_cast<const char*>(t.getIndexName()) + "#" +
           std::to_string(t.getInventoryID());
}

// Server S (id 1) of type "norm" (kind 1) and T (id 2) of type "ts" (kind 2).
class InventoryTest : public admintest::AdminTest {
protected:
    // Made anew for each test by SetUp. As a member of the derived fixture it is destroyed before
    // the members of the base, which provides ds and admin.
    std::unique_ptr<TQServerInventoryMgmtFed> inv;

    void SetUp() override {
        // The base comes first because the last step below already uses the inherited admin.
        AdminTest::SetUp();
        fedtest::addWord(13, 1, "ordinary");
        // Both types take word 1 as their description, so one word row serves the two.
        fedtest::addServerType(1, "norm", 1);
        fedtest::addServerType(2, "ts", 1);
        fedtest::addWord(7, 2, "server S");
        fedtest::addServer(1, "S", 1, "", 2);
        fedtest::addServer(2, "T", 2, "", 2);
        // The management is the caller's to delete. For a session without administrator rights
        // this call raises 2402, which the non-administrator test below checks.
        inv.reset(admin->inventoryManagement());
    }

    // Adds one attribute through the definition's own add. The server is given twice, by name and
    // by number, and the two must belong together: S is 1. Each call builds a new definition, so
    // nothing carries over from one item to the next.
    void addAttr(const char* server, long serverId, const char* entity, const char* name) {
        TQAttrInventoryDefFed a(ds.get());
        a.setServerName(server);
        a.setServerID(static_cast<int>(serverId));
        a.setEntityName(entity);
        a.setName(name);
        // 5 is 4 + 1: queryable and nullable, but not updatable. The listing test reads these
        // flags back.
        a.setControl(5);
        a.add();
    }
    // An index needs no server number here, just the name; an unknown name raises 2406 in the add.
    void addIndex(const char* server, const char* index) {
        TQTextInventoryDefFed t(ds.get());
        t.setServerName(server);
        t.setIndexName(index);
        t.add();
    }
};

TEST_F(InventoryTest, AttributesAndIndexesAreListedByServer) {
    addAttr("S", 1, "E", "A");
    // The quote runs through the insert, the listing and the search by name below.
    addAttr("S", 1, "E", "B'x");
    addIndex("T", "IDX");
    EXPECT_EQ(queryText("SELECT MIN(INVID) FROM FAINVENTORY"), "1");
    // Indexes are numbered apart from attributes: both series start at 1.
    EXPECT_EQ(queryText("SELECT TINVID FROM FATEXTINVENTORY"), "1");
    EXPECT_EQ(inv->getEntityType("S"), 1);
    EXPECT_EQ(inv->getEntityType("T"), 2);
    // An unknown server is an error, not a kind of its own.
    EXPECT_EQ(Raised([&] { inv->getEntityType("NOSUCH"); }).id, 2406u);

    long count = 0;
    // The array comes from new[] and belongs to the caller, hence the array form of unique_ptr;
    // its length arrives through count.
    std::unique_ptr<TQString[]> names(inv->listServerEntityNames("S", count));
    // E has two attributes and is still named once. ASSERT stops the test here, since names[0]
    // must not be read from an empty array.
    ASSERT_EQ(count, 1);
    EXPECT_STREQ(names[0], "E");
    // For a text-search server the entities are its indexes, so the same call answers from the
    // other inventory.
    names.reset(inv->listServerEntityNames("T", count));
    ASSERT_EQ(count, 1);
    EXPECT_STREQ(names[0], "IDX");
    // A text index has no attributes: the result is an empty array with count 0, not a null
    // pointer.
    names.reset(inv->listServerEntityAttrNames("T", "IDX", count));
    EXPECT_EQ(count, 0);
    EXPECT_NE(names, nullptr);

    // Lists the attributes of all servers; the index of T does not appear among them.
    EXPECT_EQ(described<TQAttrInventoryDefFed>(inv->listInventory(), attrText),
              (std::vector<std::string>{"S/E/A#1", "S/E/B'x#2"}));
    EXPECT_EQ(described<TQAttrInventoryDefFed>(inv->listServerEntityAttrs("S", "E"), attrText).size(), 2u);
    EXPECT_EQ(described<TQTextInventoryDefFed>(inv->listTextInventory(), textText),
              (std::vector<std::string>{"T/IDX#1"}));
    // The caller owns the definition it gets. The name is passed as it is, with its single quote.
    std::unique_ptr<TQAttrInventoryDefFed> b(inv->getInventory("S", "E", "B'x"));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->getControl(), 5);
    EXPECT_EQ(b->isQueryable(), 1);
    EXPECT_EQ(b->isUpdatable(), 0);
    // A missing attribute is answered with null, unlike a missing server, which raises.
    EXPECT_EQ(inv->getInventory("S", "E", "C"), nullptr);
    // A definition from a listing has no datastore.
    EXPECT_EQ(Raised([&] { b->add(); }).id, 458u);
}

// Adds the same object twice, for both inventories. Were the add to double the quotes in the
// object itself, the second one would look for E''1, miss the first row and store another instead
// of raising 2403.
TEST_F(InventoryTest, DuplicatesGive2403AndTheCallersTextsStay) {
    TQAttrInventoryDefFed a(ds.get());
    a.setServerName("S");
    a.setServerID(1);
    a.setEntityName("E'1");
    a.setName("A");
    a.add();
    EXPECT_STREQ(a.getEntityName(), "E'1");
    // The same object again is the same item, not one with doubled quotes.
    EXPECT_EQ(Raised([&] { a.add(); }).id, 2403u);
    // The refused add has written to neither table: one item, one language row.
    EXPECT_EQ(queryText("SELECT COUNT(*) FROM FAINVENTORY"), "1");
    EXPECT_EQ(queryText("SELECT COUNT(*) FROM FAINVENTORYNLS"), "1");

    TQTextInventoryDefFed t(ds.get());
    t.setServerName("T");
    t.setIndexName("I'X");
    t.add();
    EXPECT_STREQ(t.getIndexName(), "I'X");
    EXPECT_EQ(Raised([&] { t.add(); }).id, 2403u);
    // The doubled quote is SQL notation in the query; the stored name is I'X with one.
    EXPECT_EQ(queryText("SELECT COUNT(*) FROM FATEXTINVENTORYNLS WHERE INDEXNAME = 'I''X'"), "1");
    TQTextInventoryDefFed lost(ds.get());
    lost.setServerName("NOSUCH");
    lost.setIndexName("I");
    // The server is looked up by its name, so an index cannot be stored for a server that does not
    // exist.
    EXPECT_EQ(Raised([&] { lost.add(); }).id, 2406u);
}

TEST_F(InventoryTest, AnItemAndItsLanguageRowAreOneUnitOfWork) {
    // Arms one failure on the insert of the language row, so that the item's two writes cannot
    // both succeed.
    tabracli::Faults::failOnce("EXECUTE INSERT INTO FAINVENTORYNLS", "58004", -1042, "injected failure");
    // Asks just that an error arrives, whatever its number.
    EXPECT_NE(Raised([&] { addAttr("S", 1, "E", "A"); }).id, 0u);
    // An item without its language row must not stay behind, so the failed add has to take back
    // whatever it wrote to FAINVENTORY.
    EXPECT_EQ(queryText("SELECT COUNT(*) FROM FAINVENTORY"), "0");
    // Disarms the fault, so that it cannot reach a later statement if the insert never came.
    tabracli::Faults::clear();
}

TEST_F(InventoryTest, ATextDefinitionRemovesItsOwnIndexOnly) {
    // The three get the numbers 1, 2 and 3 in this order.
    for (const char* index : {"I1", "I2", "I3"}) addIndex("T", index);
    TQTextInventoryDefFed t(ds.get());
    t.setServerName("T");
    t.setIndexName("I2");
    // Server and index name are enough to find the row; no number is set on the definition.
    t.del();
    // I1 and I3 stay and keep their numbers: the gap at 2 is not closed.
    EXPECT_EQ(described<TQTextInventoryDefFed>(inv->listTextInventory("T"), textText),
              (std::vector<std::string>{"T/I1#1", "T/I3#3"}));
    // Drops the remaining indexes of the server in one call.
    inv->removeTextInventory("T");
    EXPECT_EQ(queryText("SELECT COUNT(*) FROM FATEXTINVENTORY"), "0");
}

TEST_F(InventoryTest, UpdatesAndRemovals) {
    addAttr("S", 1, "E", "A");
    addAttr("S", 1, "E", "B");
    std::unique_ptr<TQAttrInventoryDefFed> a(inv->getInventory("S", "E", "A"));
    // Changes the definition in memory alone; the row follows with updateInventory.
    a->setSize(40);
    // Hands in the bare pointer and keeps ownership: the unique_ptr still deletes the definition.
    inv->updateInventory(a.get());
    EXPECT_EQ(queryText("SELECT LENGTH FROM FAINVENTORY WHERE ATTRNAME = 'A'"), "40");
    // Removes exactly the named attribute; B of the same entity stays.
    inv->removeInventory("S", "E", "A");
    EXPECT_EQ(queryText("SELECT COUNT(*) FROM FAINVENTORY"), "1");
    inv->removeAllInventory();
    EXPECT_EQ(queryText("SELECT COUNT(*) FROM FAINVENTORY"), "0");
}

// Builds mappings that name more than the inventory holds. The check must report E.A and IDX2,
// mark the row of E.A, and leave the two mappings that are covered alone.
TEST_F(InventoryTest, TheCheckReportsWhatTheMappingsNameAndTheInventoryLacks) {
    addAttr("S", 1, "E", "B");
    addIndex("T", "IDX");
    // Mappings of S: E.A (missing) and E.B (present); of T: IDX and IDX2.
    fedtest::addWord(9, 10, "E");
    // The mapping rows hold word numbers instead of texts: 10 is E, 11 is A and 12 is B, all of
    // word kind 9.
    fedtest::addWord(9, 11, "A");
    fedtest::addWord(9, 12, "B");
    // Row 1 maps E.A with control 3 and row 2 maps E.B with control 0, both of server 1. The text
    // mappings belong to server 2 and carry the index name itself.
    run({"INSERT INTO FANATIVEENTITYATTR (ENTITYATTRID, ENTITYNLSID, ATTRNLSID, SERVERID, DATATYPE, CONTROL, "
         "QUALNLSID) VALUES (1, 10, 11, 1, 1, 3, 0)",
         "INSERT INTO FANATIVEENTITYATTR (ENTITYATTRID, ENTITYNLSID, ATTRNLSID, SERVERID, DATATYPE, CONTROL, "
         "QUALNLSID) VALUES (2, 10, 12, 1, 1, 0, 0)",
         "INSERT INTO FATEXTNATIVEENT VALUES (1, 2, 'IDX')", "INSERT INTO FATEXTNATIVEENT VALUES (2, 2, 'IDX2')"});
    // 1 says that at least one mapping has no counterpart; the details are in FALOG.
    EXPECT_EQ(inv->checkServerInventory(), 1);
    // One line for E.A and one for IDX2; the mappings that are present add none.
    EXPECT_EQ(queryText("SELECT COUNT(*) FROM FALOG"), "2");
    // The whole line is compared, including two blanks before Does and the carriage return at the
    // end. The text line below has one blank there.
    EXPECT_EQ(queryText("SELECT COUNT(*) FROM FALOG WHERE LOGTEXT = 'S,E,A  Does not exist in the server inventory' "
                        "|| char(13)"),
              "1");
    EXPECT_EQ(queryText("SELECT COUNT(*) FROM FALOG WHERE LOGTEXT = 'T,IDX2 Does not exist in the text inventory' "
                        "|| char(13)"),
              "1");
    // The missing mapping gets flag 16 on top of what it had: 3 + 16 = 19.
    EXPECT_EQ(queryText("SELECT CONTROL FROM FANATIVEENTITYATTR WHERE ENTITYATTRID = 1"), "19");
    EXPECT_EQ(queryText("SELECT CONTROL FROM FANATIVEENTITYATTR WHERE ENTITYATTRID = 2"), "0");
    // Again: the lines once more, the flag kept as it is.
    EXPECT_EQ(inv->checkServerInventory("S"), 1);
    // The second check covers S alone and logs E.A again: 2 + 1 = 3. T's missing index is not
    // repeated.
    EXPECT_EQ(queryText("SELECT COUNT(*) FROM FALOG"), "3");
    // The flag is set, not added up: a second addition of 16 would give 35.
    EXPECT_EQ(queryText("SELECT CONTROL FROM FANATIVEENTITYATTR WHERE ENTITYATTRID = 1"), "19");
    EXPECT_EQ(inv->checkServerInventory(""), 0);
    addAttr("S", 1, "E", "A");
    addIndex("T", "IDX2");
    // With A and IDX2 in the inventory there is nothing left to report.
    EXPECT_EQ(inv->checkServerInventory(), 0);
}

// Gives server/name:type, where type 1 is an entity with attributes and 2 a text index.
std::string entityText(TQEntityInventoryDefFed& e) {
    return std::string(e.getServerName()) + "/" + static_cast<const char*>(e.getName()) + ":" +
           std::to_string(e.getType());
}

TEST_F(InventoryTest, EntitiesOfBothKinds) {
    TQEntityInventoryDefFed entity(ds.get());
    entity.setServerName("S");
    entity.setName("E");
    // Type 1 is what a new entity starts with, so just the text entity has to set its type.
    EXPECT_EQ(entity.getType(), 1);
    // Comes from new because the entity deletes it. It has no datastore and no entity name of its
    // own; it is stored through the entity that holds it.
    auto* a = new TQAttrInventoryDefFed;
    a->setServerID(1);
    a->setName("A");
    entity.addAttr(a);   // the entity owns it now
    entity.add();
    TQEntityInventoryDefFed text(ds.get());
    text.setServerName("T");
    text.setName("IDX");
    // The type decides which inventory add and del work on: with 2 they use the text inventory.
    text.setType(2);
    text.add();
    EXPECT_EQ(described<TQEntityInventoryDefFed>(inv->listServerEntities("S"), entityText),
              (std::vector<std::string>{"S/E:1"}));
    EXPECT_EQ(described<TQEntityInventoryDefFed>(inv->listServerEntities("T"), entityText),
              (std::vector<std::string>{"T/IDX:2"}));
    long count = 0;
    std::unique_ptr<TQString[]> names(entity.listAttrNames(count));
    ASSERT_EQ(count, 1);
    EXPECT_STREQ(names[0], "A");
    // An entity cannot be put inside another one. The cast picks the overload of add that takes an
    // entity.
    EXPECT_EQ(Raised([&] { entity.add(static_cast<tqEntityDef*>(&text)); }).id, 341u);
    entity.setType(0);
    // With type 0 the add returns without raising, although S/E/A is already stored; an exception
    // here would fail the test.
    entity.add();
    text.del();
    EXPECT_EQ(queryText("SELECT COUNT(*) FROM FATEXTINVENTORY"), "0");
}

TEST_F(InventoryTest, ServersAndTheirEntitiesThroughTheServerDefinition) {
    std::vector<std::string> servers;
    std::unique_ptr<tqCollection> listed(inv->listServers());
    // Declared after the collection, so it goes first when the test ends.
    std::unique_ptr<tqIterator> it(listed->createIterator());
    while (it->more()) {
        std::unique_ptr<TQServerMapDefFed> s(static_cast<TQServerMapDefFed*>(it->next()->value()));
        servers.push_back(std::string(s->getName()) + ":" + static_cast<const char*>(s->getServerType()));
    }
    EXPECT_EQ(servers, (std::vector<std::string>{"S:norm", "T:ts"}));

    addAttr("S", 1, "E", "A");
    addAttr("S", 1, "F'g", "A");
    addIndex("T", "IDX");
    TQServerMapDefFed s(ds.get());
    s.setName("S");
    long count = 0;
    std::unique_ptr<TQString[]> names(s.listEntityNames(count));
    ASSERT_EQ(count, 2);
    // Copied into strings and sorted, because the order of the names is not part of what is
    // tested.
    std::vector<std::string> got = {static_cast<const char*>(names[0]), static_cast<const char*>(names[1])};
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, (std::vector<std::string>{"E", "F'g"}));
    TQServerMapDefFed t(ds.get());
    t.setName("T");
    // T was given by name alone; the definition finds out itself that it is a text-search server.
    EXPECT_EQ(described<TQEntityInventoryDefFed>(t.listEntities(), entityText), (std::vector<std::string>{"T/IDX:2"}));

    TQServerMapDefFed unknown(ds.get());
    unknown.setName("NOSUCH");
    // The delete[] matters if the call should return after all: the array would then be freed and
    // the id would be 0.
    EXPECT_EQ(Raised([&] { delete[] unknown.listEntityNames(count); }).id, 2406u);
    EXPECT_EQ(Raised([&] { delete unknown.listEntities(); }).id, 2406u);
    TQServerMapDefFed detached;
    detached.setName("S");
    // S is a known server, so the 458 comes from the missing datastore and not from the name.
    EXPECT_EQ(Raised([&] { delete[] detached.listEntityNames(count); }).id, 458u);
    EXPECT_EQ(Raised([&] { delete detached.listEntities(); }).id, 458u);
}

TEST_F(InventoryTest, AnAttributeItemNamesItsEntityAndServer) {
    TQAttrInventoryDefFed a(ds.get());
    a.setServerName("S");
    a.setServerID(1);
    a.setEntityName("E");
    a.setName("A");
    EXPECT_STREQ(a.datastoreName(), "S");
    // Each entity handed out is a new object for the caller to delete; the attribute keeps no hold
    // on it.
    std::unique_ptr<tqEntityDef> entity(a.getEntity());
    ASSERT_NE(entity, nullptr);
    auto* e = static_cast<TQEntityInventoryDefFed*>(entity.get());
    EXPECT_EQ(entityText(*e), "S/E:1");
    EXPECT_STREQ(e->datastoreName(), "S");
    // The entity it hands out reaches the catalogue with its own management.
    a.setControl(5);
    a.add();
    long count = 0;
    // The entity was made before the attribute was stored and still lists it: the names are read
    // from the catalogue at the time of the call.
    std::unique_ptr<TQString[]> names(e->listAttrNames(count));
    ASSERT_EQ(count, 1);
    EXPECT_STREQ(names[0], "A");

    TQEntityInventoryDefFed other(ds.get());
    other.setName("Other");
    // Takes over the entity's name. The entity stays the caller's, here an object on the stack,
    // and a null pointer below changes nothing.
    a.setEntity(&other);
    EXPECT_STREQ(a.getEntityName(), "Other");
    a.setEntity(nullptr);
    EXPECT_STREQ(a.getEntityName(), "Other");
    TQAttrInventoryDefFed listed;
    listed.setEntityName("E");
    EXPECT_EQ(listed.getEntity(), nullptr);   // no datastore, no entity

    // Ids are carried as given; convertSQL leaves an entity's names alone.
    EXPECT_EQ(other.getInventoryID(), 0);
    EXPECT_EQ(other.getServerID(), 0);
    other.setInventoryID(12);
    other.setServerID(3);
    EXPECT_EQ(other.getInventoryID(), 12);
    EXPECT_EQ(other.getServerID(), 3);
    other.setName("it's");
    other.setServerName("S'1");
    // An attribute's convertSQL turns it's into it''s; an entity's leaves both names as they are.
    other.convertSQL();
    EXPECT_STREQ(other.getName(), "it's");
    EXPECT_STREQ(other.datastoreName(), "S'1");
}

class InventoryNonAdminTest : public admintest::NonAdminTest {};

TEST_F(InventoryNonAdminTest, TheInventoryNeedsAnAdministrator) {
    EXPECT_EQ(Raised([&] { delete admin->inventoryManagement(); }).id, 2402u);
    // The management's constructor checks too, so going around admin does not help.
    EXPECT_EQ(Raised([&] { TQServerInventoryMgmtFed direct(ds.get(), 0); }).id, 2402u);
    EXPECT_EQ(Raised([&] { TQAttrInventoryDefFed a(ds.get()); }).id, 2402u);
    EXPECT_EQ(Raised([&] { TQTextInventoryDefFed t(ds.get()); }).id, 2402u);
    EXPECT_EQ(Raised([&] { TQEntityInventoryDefFed e(ds.get()); }).id, 2402u);
    // A server definition can be built by anyone; the refusal comes with the listing of its
    // entities.
    TQServerMapDefFed s(ds.get());
    s.setName("S");
    long count = 0;
    EXPECT_EQ(Raised([&] { delete[] s.listEntityNames(count); }).id, 2402u);
    EXPECT_EQ(Raised([&] { delete s.listEntities(); }).id, 2402u);
    TQAttrInventoryDefFed listed;
    // Without a datastore the attribute is built unchecked. It gets one afterwards, and the check
    // then happens when getEntity is called.
    listed.setDatastore(ds.get());
    EXPECT_EQ(Raised([&] { delete listed.getEntity(); }).id, 2402u);
}

// Needs no fixture and no catalogue: these definitions have no datastore, so what is tested is
// their own state and the 458 that add and del raise.
TEST(InventoryDefinitions, ControlWordAndFlags) {
    TQAttrInventoryDefFed a;
    a.setControl(5);
    EXPECT_EQ(a.isQueryable(), 1);
    EXPECT_EQ(a.isNullable(), 1);
    EXPECT_EQ(a.isUpdatable(), 0);
    a.setNullable(0);
    // Clearing the nullable flag does not rewrite the control word: it stays 5 while isNullable
    // already answers 0.
    EXPECT_EQ(a.getControl(), 5);
    EXPECT_EQ(a.isNullable(), 0);
    TQAttrInventoryDefFed fresh;
    fresh.setQueryable(1);
    // setQueryable does reach the word: 4 is the queryable part of the 5 above.
    EXPECT_EQ(fresh.getControl(), 4);
    fresh.setName("it's");
    // Doubles the quotes in the object itself, for use in an SQL text. The tests above show that
    // add leaves the caller's names undoubled.
    fresh.convertSQL();
    EXPECT_STREQ(fresh.getName(), "it''s");
    EXPECT_EQ(fresh.checkRequiredFields(), 0);
    EXPECT_EQ(Raised([&] { fresh.add(); }).id, 458u);
    TQTextInventoryDefFed t;
    EXPECT_EQ(Raised([&] { t.del(); }).id, 458u);
}

}  // namespace
