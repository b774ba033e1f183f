// Schema and attribute mappings kept in the federated catalogue, on a
// connected federated datastore: what each operation leaves in every table
// it touches, what the catalogue gives back, and that a failure leaves the
// catalogue as it was.
#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "ErrorOf.h"
#include "FedMappingCatalog.h"
#include "TQAttrDefFed.h"
#include "TQAttrMappingFed.h"
#include "TQException.h"
#include "TQSchemaMappingFed.h"

namespace {

using fedtest::mappingTableCounts;
using fedtest::queryText;
using fedtest::rowCount;

// A native or federated attribute definition of type 1 (text).
TQAttrDefFed* attr(tqDatastore* ds, const char* name, long size = 40) {
    // The copy tests pass a null datastore, which works because building a definition runs no
    // statement. The result goes to the attribute mapping it is added to.
    auto* a = new TQAttrDefFed(ds);
    a->setName(name);
    a->setType(1);
    a->setSize(size);
    a->setNullable(1);
    a->setUpdatable(0);
    a->setQueryable(1);
    return a;
}

// The federated tables hold no mapping when a test begins, so entity and attribute ids start at 1.
// Each test adds what it needs through journal().
class TQSchemaMappingFedTest : public fedtest::FedMappingTest {
protected:
    // JOURNAL on MEMBERA's JOURNALS: TITLE and ISSUE one to one, YEAR and
    // VOLUME both to JYEARVOL through a to-native function.
    std::unique_ptr<TQSchemaMappingFed> journal(bool withAttributes = true) {
        // Only builds the mapping in memory; nothing reaches the catalogue until the caller runs
        // add() or update().
        auto m = std::make_unique<TQSchemaMappingFed>(ds.get());
        m->setMappedEntityName("JOURNAL");
        m->setMappedEntityType(1);
        m->setServerName("MEMBERA");
        m->setEntityName("JOURNALS");
        // Without attributes the mapping is just a key of entity, server and native entity, which
        // is enough for retrieve() and del().
        if (!withAttributes) return m;
        const char* pairs[][2] = {{"TITLE", "JTITLE"}, {"ISSUE", "JISSUE"}};
        for (const auto& p : pairs) {
            auto* am = new TQAttrMappingFed(m.get());
            am->addMappedAttr(attr(ds.get(), p[0]));
            am->addMapToAttr(attr(ds.get(), p[1]));
            m->addAttrMapping(am);
        }
        // Two federated attributes on one native one can be stored only with a conversion
        // function, so the to-native name is needed here and isn't decoration.
        auto* joined = new TQAttrMappingFed(m.get());
        joined->addMappedAttr(attr(ds.get(), "YEAR", 4));
        joined->addMappedAttr(attr(ds.get(), "VOLUME", 4));
        joined->addMapToAttr(attr(ds.get(), "JYEARVOL", 12));
        joined->setToNative("joinYearVolume");
        joined->setToDLLName("vlojconv");
        m->addAttrMapping(joined);
        return m;
    }

    static std::string words(int type) {
        // The inner query sorts by NLSID before the names are joined, so the result lists the
        // words in the order they were stored.
        return queryText("SELECT GROUP_CONCAT(NAME, ',') FROM (SELECT NAME FROM FANLSWORD WHERE TYPE = " +
                         std::to_string(type) + " ORDER BY NLSID)");
    }
};

TEST_F(TQSchemaMappingFedTest, ParametricMappingAddRetrieveUpdateDelete) {
    journal()->add();

    // Words of types 1 to 4 after the seeded ones, entity and attribute ids
    // from 1.
    EXPECT_EQ(words(1), "JOURNAL");
    EXPECT_EQ(words(2), "TITLE,ISSUE,YEAR,VOLUME");
    EXPECT_EQ(words(3), "JOURNALS");
    EXPECT_EQ(words(4), "JTITLE,JISSUE,JYEARVOL");
    // The first new word takes the id right after the seeded ones, with no gap.
    EXPECT_EQ(queryText("SELECT MIN(NLSID) FROM FANLSWORD WHERE TYPE IN (1, 2, 3, 4)"),
              std::to_string(fedtest::SEEDED_WORDS + 1));
    EXPECT_EQ(queryText("SELECT FENTITYID || '/' || TYPE || '/' || CONTROL FROM FAFEDENTITY"), "1/1/0");
    // In SQL, joining NULL to a text makes the whole text NULL, and GROUP_CONCAT would then drop
    // the row. IFNULL keeps text attributes, which have no LOBSIZE, in the result.
    EXPECT_EQ(queryText("SELECT GROUP_CONCAT(FATTRID || ':' || DATATYPE || ':' || LENGTH || ':' || CONTROL || ':' || "
                        "IFNULL(LOBSIZE, 'null'), ',') FROM (SELECT * FROM FAFEDATTRIBUTE ORDER BY FATTRID)"),
              "1:1:40:5:null,2:1:40:5:null,3:1:4:5:null,4:1:4:5:null");
    // Three native attributes stand against four federated ones, because JYEARVOL is stored once
    // although both YEAR and VOLUME map to it.
    EXPECT_EQ(queryText("SELECT GROUP_CONCAT(ENTITYATTRID || ':' || SERVERID || ':' || QUALNLSID, ',') FROM "
                        "(SELECT * FROM FANATIVEENTITYATTR ORDER BY ENTITYATTRID)"),
              "1:1:0,2:1:0,3:1:0");
    // One map row per pair, all fifteen columns, the unnamed ones empty.
    EXPECT_EQ(queryText("SELECT GROUP_CONCAT(R, ',') FROM (SELECT FATTRID || '>' || ENTITYATTRID AS R FROM "
                        "FAFEDATTRMAP ORDER BY FATTRID)"),
              "1>1,2>2,3>3,4>3");
    // Attribute 4 is VOLUME and native attribute 3 is JYEARVOL. A NULL in any column would make
    // the whole text NULL, so the runs of bars also prove that the unnamed columns hold empty
    // strings.
    EXPECT_EQ(queryText("SELECT FATTRID || '|' || ENTITYATTRID || '|' || UNUSED3 || '|' || UNUSED4 || '|' || UNUSED5 "
                        "|| '|' || UNUSED6 || '|' || CPPTONATIVE || '|' || CPPFROMNATIVE || '|' || UNUSED9 || '|' || "
                        "UNUSED10 || '|' || CTODLLNAME || '|' || CFROMDLLNAME || '|' || UNUSED13 || '|' || UNUSED14 || "
                        "'|' || CONTROL FROM FAFEDATTRMAP WHERE FATTRID = 4"),
              "4|3|||||joinYearVolume||||vlojconv||||0");
    // The order matters as much as the set: writers that take shared tables in one order can't
    // deadlock on them. Adding a plain entity takes the first two of these locks in the same
    // order.
    const std::vector<std::string> locks = {
        "Lock table FANLSWORD in  EXCLUSIVE MODE", "Lock table FAFEDENTITY in  EXCLUSIVE MODE",
        "Lock table FAFEDATTRIBUTE in  EXCLUSIVE MODE", "Lock table FANATIVEENTITYATTR in  EXCLUSIVE MODE"};
    EXPECT_EQ(tabracli::Locks::taken(), locks);

    // Read back: the two rows of the joined mapping are one mapping again.
    auto read = journal(false);
    read->retrieve();
    // The bare mapping never set a server type, so this text was filled in by retrieve().
    EXPECT_STREQ(read->getServerType(), "Library server");
    long count = 0;
    // Four map rows come back as three attribute mappings: TITLE, ISSUE, and the joined one for
    // YEAR and VOLUME.
    std::unique_ptr<TQString[]> names(read->listAttrMappingNames(count));
    ASSERT_EQ(count, 3);
    tqAttrMapping* joined = read->getAttrMappingByMappedName("VOLUME");
    ASSERT_NE(joined, nullptr);
    // Comparing pointers shows one shared object under both names, not two equal ones.
    EXPECT_EQ(joined, read->getAttrMappingByMappedName("YEAR"));
    EXPECT_EQ(joined->numberOfMappedAttr(), 2);
    EXPECT_STREQ(joined->getToNative(), "joinYearVolume");
    EXPECT_STREQ(joined->getToDLLName(), "vlojconv");
    EXPECT_STREQ(joined->getFromNative(), "");
    // Positions count from 1. JYEARVOL was stored without a qualified name, so its plain name is
    // returned.
    EXPECT_STREQ(joined->getMapToAttrName(1), "JYEARVOL");
    tqAttrMapping* title = read->getAttrMappingByMappedName("TITLE");
    ASSERT_NE(title, nullptr);
    EXPECT_STREQ(title->getMapToAttrName(1), "JTITLE");
    // The flags come back as three separate values although the catalogue keeps them together in
    // the one CONTROL column.
    tqAttrDef* titleAttr = title->getMappedAttr(1);
    EXPECT_EQ(titleAttr->getSize(), 40);
    EXPECT_EQ(titleAttr->isNullable(), 1);
    EXPECT_EQ(titleAttr->isQueryable(), 1);
    EXPECT_EQ(titleAttr->isUpdatable(), 0);

    // Update: ISSUE goes, TITLE gets a from-native function.
    auto changed = journal(false);
    // update() replaces the whole set of attribute mappings with the ones given. Since only TITLE
    // is given, the joined mapping of YEAR and VOLUME goes as well, and four map rows become one.
    auto* am = new TQAttrMappingFed(changed.get());
    am->addMappedAttr(attr(ds.get(), "TITLE"));
    am->addMapToAttr(attr(ds.get(), "JTITLE"));
    am->setFromNative("trimTitle");
    changed->addAttrMapping(am);
    changed->update();
    EXPECT_EQ(rowCount("FAFEDATTRMAP"), 1);
    // TITLE keeps attribute id 1, so the update found the existing federated attribute by name and
    // didn't make a new one.
    EXPECT_EQ(queryText("SELECT FATTRID || '|' || CPPFROMNATIVE FROM FAFEDATTRMAP"), "1|trimTitle");
    // Native attributes that no longer have a map row are removed with it: JISSUE and JYEARVOL are
    // gone and JTITLE is left.
    EXPECT_EQ(rowCount("FANATIVEENTITYATTR"), 1);
    auto again = journal(false);
    again->retrieve();
    long after = 0;
    std::unique_ptr<TQString[]> afterNames(again->listAttrMappingNames(after));
    ASSERT_EQ(after, 1);
    EXPECT_STREQ(afterNames[0], "TITLE");

    // Delete: the maps and native attributes go, entity and attributes stay.
    journal(false)->del();
    EXPECT_EQ(rowCount("FAFEDATTRMAP"), 0);
    EXPECT_EQ(rowCount("FANATIVEENTITYATTR"), 0);
    EXPECT_EQ(rowCount("FAFEDENTITY"), 1);
    // ISSUE, YEAR and VOLUME are still counted here, although the update had already taken them
    // out of the mapping.
    EXPECT_EQ(rowCount("FAFEDATTRIBUTE"), 4);
    // The entity JOURNAL still exists, but without map rows the mapping counts as not found.
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { journal(false)->retrieve(); }), 2408u);
}

TEST_F(TQSchemaMappingFedTest, TextMappingAddRetrieveUpdateDelete) {
    journal()->add();   // the associated entity JOURNAL and native entity JOURNALS
    // Each call builds a fresh mapping on the same index, JIDX of MEMBERB, so the tests below can
    // add, update and delete through separate objects.
    auto text = [&](const char* entity) {
        auto m = std::make_unique<TQSchemaMappingFed>(ds.get());
        m->setMappedEntityName(entity);
        m->setMappedEntityType(2);
        m->setServerName("MEMBERB");
        m->setEntityName("JIDX");
        m->setAssocMappedEntityName("JOURNAL");
        m->setAssocEntityName("JOURNALS");
        return m;
    };
    text("JOURNALTEXT")->add();
    // A text entity's name is a word of type 14, where a parametric entity's is of type 1.
    EXPECT_EQ(words(14), "JOURNALTEXT");
    EXPECT_EQ(queryText("SELECT '[' || DESCRIPTION || ']' FROM FANLSWORD WHERE TYPE = 15"), "[ ]");
    EXPECT_EQ(queryText("SELECT FENTITYID || '/' || TYPE FROM FAFEDENTITY WHERE FENTITYID = 2"), "2/2");
    // Server id 2 is MEMBERB. The index name is stored in the row itself.
    EXPECT_EQ(queryText("SELECT TXTNATENTID || '/' || SERVERID || '/' || TEXTINDEX FROM FATEXTNATIVEENT"), "1/2/JIDX");
    const std::string word15 = queryText("SELECT NLSID FROM FANLSWORD WHERE TYPE = 15");
    // The row ties text entity 2 to index row 1, to the associated entity JOURNAL with id 1, and
    // to the type 15 word written for this mapping.
    EXPECT_EQ(queryText("SELECT TXTFEDENTID || '/' || TXTNATENTID || '/' || FENTITYID || '/' || NATENTNLSID FROM "
                        "FATEXTMAP"),
              "2/1/1/" + word15);

    // The associated names are left unset so that the values checked below can come only from the
    // catalogue.
    auto read = std::make_unique<TQSchemaMappingFed>(ds.get());
    read->setMappedEntityName("JOURNALTEXT");
    read->setMappedEntityType(2);
    read->setServerName("MEMBERB");
    read->setEntityName("JIDX");
    read->retrieve();
    EXPECT_STREQ(read->getAssocMappedEntityName(), "JOURNAL");
    EXPECT_STREQ(read->getAssocEntityName(), "JOURNALS");
    // No mapping in this test sets an associated server. It is worked out from where JOURNAL is
    // mapped to JOURNALS, which is MEMBERA.
    EXPECT_STREQ(read->getAssocServerName(), "MEMBERA");
    EXPECT_STREQ(read->getServerType(), "Library server");
    EXPECT_EQ(read->getMappedEntityType(), 2);

    // A second text entity on the same index shares its row.
    auto other = text("ARTICLETEXT");
    // Without associates the map row falls back to the text entity's own id, here 3, and to word
    // id 0.
    other->setAssocMappedEntityName("");
    other->setAssocEntityName("");
    other->add();
    EXPECT_EQ(rowCount("FATEXTNATIVEENT"), 1);
    EXPECT_EQ(queryText("SELECT FENTITYID || '/' || NATENTNLSID FROM FATEXTMAP WHERE TXTFEDENTID = 3"), "3/0");

    // The update must write its map row again without touching the one of ARTICLETEXT or doubling
    // the index row that both share.
    text("JOURNALTEXT")->update();
    EXPECT_EQ(rowCount("FATEXTMAP"), 2);
    EXPECT_EQ(rowCount("FATEXTNATIVEENT"), 1);
    EXPECT_EQ(rowCount("FANLSWORD WHERE TYPE = 15"), 2);

    // ARTICLETEXT still uses the index, so its row has to survive this delete. It goes with the
    // second delete, when no map row refers to it any more.
    text("JOURNALTEXT")->del();
    EXPECT_EQ(rowCount("FATEXTMAP"), 1);
    EXPECT_EQ(rowCount("FATEXTNATIVEENT"), 1);
    other->del();
    EXPECT_EQ(rowCount("FATEXTMAP"), 0);
    EXPECT_EQ(rowCount("FATEXTNATIVEENT"), 0);
    // JOURNAL, JOURNALTEXT and ARTICLETEXT all remain, since deleting a mapping doesn't delete its
    // entity.
    EXPECT_EQ(rowCount("FAFEDENTITY"), 3);
}

TEST_F(TQSchemaMappingFedTest, RefusalsAndTheirTexts) {
    journal()->add();
    try {
        journal()->add();
        // Without this line a second add that threw nothing would pass unnoticed, as the checks
        // sit in the handler.
        ADD_FAILURE() << "added twice";
    } catch (const TQUsageError& e) {
        EXPECT_EQ(e.errorId(), 2409u);
        // rfind with position 0 is a prefix test, so whatever follows the fixed part of the
        // message is left open.
        EXPECT_EQ(std::string(e.text(0)).rfind("PAV2409A: Schema mapping already exists in the system", 0), 0u)
            << e.text(0);
    }
    // The entity and the server are known and only the native entity is not, so the three refusals
    // are about the mapping itself.
    auto missing = journal(false);
    missing->setEntityName("NOTMAPPED");
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { missing->retrieve(); }), 2408u);
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { missing->del(); }), 2408u);
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { missing->update(); }), 2408u);

    // Built without a datastore, so there is no catalogue to ask, and the error differs from that
    // of a mapping not found.
    TQSchemaMappingFed orphan;
    orphan.setMappedEntityName("JOURNAL");
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { orphan.retrieve(); }), 2410u);

    auto noNative = journal(false);
    noNative->setEntityName("");
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { noNative->add(); }), 2412u);

    // Two mappings with one to-native function and no from-native one.
    auto twice = journal(false);
    // A native entity not mapped so far keeps the duplicate check (2409) out of the way, leaving
    // the shared function as the reason for the refusal.
    twice->setEntityName("OTHERS");
    for (const char* name : {"A", "B"}) {
        auto* am = new TQAttrMappingFed(twice.get());
        am->addMappedAttr(attr(ds.get(), name));
        am->addMapToAttr(attr(ds.get(), name));
        am->setToNative("same");
        twice->addAttrMapping(am);
    }
    const std::string before = mappingTableCounts();
    try {
        twice->add();
        ADD_FAILURE() << "accepted";
    } catch (const TQUsageError& e) {
        // The id stays 433 for callers that test it, but the message file has no text for that id.
        // The text is therefore that of the message saying so, with the id inside.
        EXPECT_EQ(e.errorId(), 433u);
        EXPECT_EQ(std::string(e.text(0)).rfind("PAV2401A: Message ID not found [ID = 433]", 0), 0u) << e.text(0);
    }
    EXPECT_EQ(mappingTableCounts(), before);

    // An update with nothing to write would delete the mapping: refused.
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { journal(false)->update(); }), 433u);
    EXPECT_EQ(mappingTableCounts(), before);
}

// A refused statement in the middle of an add: the exception reaches the
// caller, every table is as it was, and nothing is printed.
TEST_F(TQSchemaMappingFedTest, AFailedAddWritesNothing) {
    struct Case { const char* statement; };
    // The three statements fail the add at different depths: while the locks are being taken, at
    // the native attributes, and at the map rows, when entity and attributes are already written.
    const Case cases[] = {{"EXECUTE Insert into FAFEDATTRMAP"}, {"EXECUTE Lock table FAFEDATTRIBUTE"},
                          {"EXECUTE Insert into FANATIVEENTITYATTR"}};
    for (const Case& c : cases) {
        // Each failed add must leave the state it found, or the next round would stop with an
        // error other than the injected one.
        const std::string before = mappingTableCounts();
        // GetCapturedStdout() below ends the capture. Both run once per round, since the exception
        // is caught in between.
        testing::internal::CaptureStdout();
        tabracli::Faults::failOnce(c.statement, "57033", -911, "refused by the test");
        try {
            journal()->add();
            ADD_FAILURE() << c.statement;
        } catch (const TQException& e) {
            // The driver's own message must reach the caller inside the exception text.
            EXPECT_NE(std::string(e.text(0)).find("refused by the test"), std::string::npos) << e.text(0);
        }
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << c.statement;
        // Nothing pending means that the fault did fire, so the exception came from the chosen
        // statement and not from an earlier refusal.
        EXPECT_EQ(tabracli::Faults::pending(), 0u) << c.statement;
        EXPECT_EQ(mappingTableCounts(), before) << c.statement;
    }
    // An update that fails after removing the old parts restores them.
    journal()->add();
    const std::string added = mappingTableCounts();
    tabracli::Faults::failOnce("EXECUTE Insert into FAFEDATTRMAP", "57033", -911, "refused by the test");
    // The old map rows are already removed when the insert of the new ones fails, so only a
    // rollback can bring them back.
    EXPECT_NE(vlotest::errorOf<TQException>([&] { journal()->update(); }), 0u);
    EXPECT_EQ(mappingTableCounts(), added);
    auto read = journal(false);
    read->retrieve();
    long count = 0;
    std::unique_ptr<TQString[]> names(read->listAttrMappingNames(count));
    EXPECT_EQ(count, 3);
}

// Ids past 32767 and a quote in every name, end to end; a name the
// catalogue could not read back is refused before anything is written.
TEST_F(TQSchemaMappingFedTest, LargeIdsQuotesAndOverlongNames) {
    // New ids follow the highest one present, so these rows make the next id 40000 in each table.
    // A signed 16-bit variable anywhere on the way would turn that into -25536.
    fedtest::runStatements(fedtest::DATA_SOURCE, fedtest::USER, fedtest::PASSWORD,
                           {"INSERT INTO FAFEDENTITY VALUES (39999, 3, 9, 0)",
                            "INSERT INTO FAFEDATTRIBUTE VALUES (39999, 3, 39999, 1, 1, 0, 0, 0, 0, 0, null)",
                            "INSERT INTO FANATIVEENTITYATTR VALUES (39999, 3, 3, 2, 1, 1, 0, 0, 0, 0, 0, 0)"});
    auto m = std::make_unique<TQSchemaMappingFed>(ds.get());
    m->setMappedEntityName("O'Brien");
    m->setMappedEntityType(1);
    m->setServerName("MEMBERA");
    m->setEntityName("O'Briens");
    auto* am = new TQAttrMappingFed(m.get());
    am->addMappedAttr(attr(ds.get(), "O'Name"));
    auto* native = attr(ds.get(), "O'NAME");
    // The qualified name is stored besides the plain one, so that the checks below can tell which
    // of the two a getter returns.
    native->setQualifiedName("T.O'NAME");
    am->addMapToAttr(native);
    am->setFromNative("it's");
    m->addAttrMapping(am);
    m->add();
    // The filter on type leaves out the inserted row, whose type is 9.
    EXPECT_EQ(queryText("SELECT FENTITYID FROM FAFEDENTITY WHERE TYPE = 1"), "40000");
    EXPECT_EQ(queryText("SELECT FATTRID || '>' || ENTITYATTRID FROM FAFEDATTRMAP"), "40000>40000");

    auto read = std::make_unique<TQSchemaMappingFed>(ds.get());
    // The mapped entity type isn't set here; the default is enough to find a parametric mapping.
    read->setMappedEntityName("O'Brien");
    read->setServerName("MEMBERA");
    read->setEntityName("O'Briens");
    read->retrieve();
    tqAttrMapping* back = read->getAttrMappingByMappedName("O'Name");
    ASSERT_NE(back, nullptr);
    EXPECT_STREQ(back->getFromNative(), "it's");
    EXPECT_STREQ(back->getMapToAttr(1)->getName(), "O'NAME");
    // getMapToAttrName() prefers the qualified name, while getName() of the same definition keeps
    // the plain one.
    EXPECT_STREQ(back->getMapToAttrName(1), "T.O'NAME");
    EXPECT_EQ(static_cast<TQAttrDefFed*>(back->getMappedAttr(1))->getIntId(), 40000);
    // Here the delete runs on a mapping that was retrieved in full, not on a bare key.
    read->del();
    EXPECT_EQ(rowCount("FAFEDATTRMAP"), 0);

    const std::string before = mappingTableCounts();
    auto overlong = std::make_unique<TQSchemaMappingFed>(ds.get());
    overlong->setMappedEntityName(std::string(255, 'E').c_str());
    overlong->setServerName("MEMBERA");
    overlong->setEntityName("JOURNALS");
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { overlong->add(); }), 303u);
    auto longExit = journal(false);
    auto* exitMapping = new TQAttrMappingFed(longExit.get());
    exitMapping->addMappedAttr(attr(ds.get(), "PAGES"));
    exitMapping->addMapToAttr(attr(ds.get(), "JPAGES"));
    // The length check covers the library names of an attribute mapping too, and it runs before
    // the entity or any attribute is written.
    exitMapping->setToDLLName(std::string(255, 'L').c_str());
    longExit->addAttrMapping(exitMapping);
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { longExit->add(); }), 303u);
    EXPECT_EQ(mappingTableCounts(), before);
}

}  // namespace

namespace {

// An attribute mapping added on its own takes the mapping tables' locks
// and commits by itself; its update and delete leave the catalogue alone.
TEST_F(TQSchemaMappingFedTest, AnAttributeMappingAddedOnItsOwn) {
    journal()->add();
    // Drops the locks of the add above, so that the list below belongs to the attribute mapping
    // alone.
    tabracli::Locks::clear();
    auto m = journal(false);
    auto* pages = new TQAttrMappingFed(m.get());
    pages->addMappedAttr(attr(ds.get(), "PAGES"));
    pages->addMapToAttr(attr(ds.get(), "JPAGES"));
    // The attribute mapping is attached first, because its own add() takes entity, server and
    // native entity from the schema mapping it belongs to.
    m->addAttrMapping(pages);
    pages->add();
    const std::vector<std::string> locks = {
        "Lock table FANLSWORD in  EXCLUSIVE MODE", "Lock table FAFEDENTITY in  EXCLUSIVE MODE",
        "Lock table FAFEDATTRIBUTE in  EXCLUSIVE MODE", "Lock table FANATIVEENTITYATTR in  EXCLUSIVE MODE"};
    EXPECT_EQ(tabracli::Locks::taken(), locks);
    // Four rows from the first add and one for PAGES. The entity count stays at 1, so JOURNAL was
    // reused.
    EXPECT_EQ(rowCount("FAFEDATTRMAP"), 5);
    EXPECT_EQ(rowCount("FAFEDENTITY"), 1);

    const std::string counts = mappingTableCounts();
    pages->update();
    pages->del();
    EXPECT_EQ(mappingTableCounts(), counts);
    // Reading the whole mapping afresh shows that the single add became part of it and that the
    // later update and delete didn't undo it.
    auto read = journal(false);
    read->retrieve();
    EXPECT_NE(read->getAttrMappingByMappedName("PAGES"), nullptr);
}

}  // namespace

namespace {

// Which sets of attribute mappings can be stored side by side: a mapping of
// several attributes needs a conversion function, and two mappings must
// not name the same functions.
TEST_F(TQSchemaMappingFedTest, AttributeMappingsStoredSideBySide) {
    // The function names of one attribute mapping, from-native and to-native, with the number of
    // federated attributes it joins.
    struct Exits { const char* from; const char* to; int mapped; };
    struct Case { Exits first, second; bool refused; };
    // Two mappings clash when both names agree and at least one of them isn't empty: f,t against
    // f,t is refused, while f,t against f,u or against an empty from-native with t is accepted.
    // Two mappings without functions don't clash, unless one of them joins several attributes, as
    // the second case does.
    const Case cases[] = {
        {{"", "", 1}, {"", "", 1}, false},
        {{"", "", 2}, {"", "", 1}, true},
        {{"", "joinIt", 2}, {"", "", 1}, false},
        {{"f", "t", 1}, {"f", "t", 1}, true},
        {{"f", "t", 1}, {"f", "u", 1}, false},
        {{"", "t", 1}, {"", "t", 1}, true},
        {{"f", "", 1}, {"f", "", 1}, true},
        {{"f", "", 1}, {"", "t", 1}, false},
        {{"f", "t", 1}, {"", "t", 1}, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        auto m = journal(false);
        // Each case gets a native entity of its own, as an accepted mapping stays in the catalogue
        // and would make the next add a duplicate.
        const std::string entity = "NATIVE" + std::to_string(++n);
        m->setEntityName(entity.c_str());
        // The counter runs on across both mappings so that no federated name repeats, which would
        // itself be refused. In the second case the first mapping takes A1 and A2 with native N2,
        // and the second takes A3 with N3.
        int attrs = 0;
        for (const Exits& e : {c.first, c.second}) {
            auto* am = new TQAttrMappingFed(m.get());
            for (int i = 0; i < e.mapped; ++i) am->addMappedAttr(attr(ds.get(), ("A" + std::to_string(++attrs)).c_str()));
            am->addMapToAttr(attr(ds.get(), ("N" + std::to_string(attrs)).c_str()));
            am->setFromNative(e.from);
            am->setToNative(e.to);
            m->addAttrMapping(am);
        }
        // errorOf() gives 0 when nothing is thrown, so one comparison serves accepted and refused
        // cases alike.
        EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { m->add(); }), c.refused ? 433u : 0u) << "case " << n;
    }
}

}  // namespace

namespace {

// Everything a member reads of a mapping, one line per object.
std::vector<std::string> described(tqSchemaMapping& m) {
    // Taking a TQString by value lets one helper serve getters that return different text types,
    // and the result is a copy that doesn't depend on the mapping's lifetime.
    auto text = [](TQString s) { return std::string(static_cast<const char*>(s)); };
    auto attrLine = [&](tqAttrDef* a) {
        // Only federated definitions carry ids. Any other kind is marked with a dash, which the
        // copy test relies on.
        auto* fed = dynamic_cast<TQAttrDefFed*>(a);
        return text(a->getName()) + "|" + text(a->getQualifiedName()) + "|" + text(a->getDescription()) + "|" +
               std::to_string(a->getType()) + "|" + std::to_string(a->getStringType()) + "|" +
               std::to_string(a->getSize()) + "|" + std::to_string(a->getPrecision()) + "|" +
               std::to_string(a->getScale()) + "|" + std::to_string(a->getMin()) + "|" + std::to_string(a->getMax()) +
               "|" + std::to_string(a->isNullable()) + std::to_string(a->isUpdatable()) +
               std::to_string(a->isQueryable()) + std::to_string(a->isTextSearchable()) + "|" +
               (fed != nullptr ? std::to_string(fed->getIntId()) + "/" + std::to_string(fed->getEntityIntId()) : "-");
    };
    std::vector<std::string> out{text(m.getName()) + "|" + text(m.getServerType()) + "|" +
                                 std::to_string(m.getMappedEntityType()) + "|" + text(m.getAssocMappedEntityName()) +
                                 "|" + text(m.getAssocServerName()) + "|" + text(m.getAssocEntityName()) + "|" +
                                 std::to_string(m.isAssocEntityTextSearchable())};
    long count = 0;
    std::unique_ptr<TQString[]> names(m.listAttrMappingNames(count));
    for (long i = 0; i < count; ++i) {
        tqAttrMapping* am = m.getAttrMapping(names[i]);
        out.push_back(text(am->getName()) + " " + text(am->getToNative()) + "@" + text(am->getToDLLName()) + "/" +
                      text(am->getFromNative()) + "@" + text(am->getFromDLLName()));
        // Attributes are numbered from 1 up to and including the count.
        for (short k = 1; k <= am->numberOfMappedAttr(); ++k) out.push_back("from " + attrLine(am->getMappedAttr(k)));
        for (short k = 1; k <= am->numberOfMapToAttr(); ++k) out.push_back("to " + attrLine(am->getMapToAttr(k)));
    }
    return out;
}

// A plain definition: a copy takes its fields but has no ids to take.
class PlainAttr : public tqAttrDef {
public:
    using tqAttrDef::tqAttrDef;
};

// A copy is a whole mapping of its own with every field of the original,
// and outlives it; a plain definition is copied as a federated one.
TEST(TQSchemaMappingFedCopy, CopiesEveryFieldIntoObjectsOfItsOwn) {
    // No datastore is needed, since neither filling nor copying a mapping reads the catalogue.
    auto original = std::make_unique<TQSchemaMappingFed>(nullptr);
    original->setMappedEntityName("JOURNAL");
    original->setMappedEntityType(2);
    original->setServerName("MEMBERA");
    original->setServerType("Recording server type");
    original->setEntityName("JOURNALS");
    original->setAssocMappedEntityName("ARTICLE");
    original->setAssocServerName("MEMBERB");
    original->setAssocEntityName("ARTICLES");
    original->setAssocEntityTextSearchable(1);
    auto* simple = new TQAttrMappingFed(original.get());
    // The fields get mostly distinct values, so that one left out or swapped in copying changes
    // the described line.
    auto* title = attr(nullptr, "TITLE");
    title->setDescription("The title of the journal, as printed");
    title->setIntId(7);
    title->setEntityIntId(3);
    title->setQualifiedName("JOURNAL.TITLE");
    title->setPrecision(2);
    title->setScale(1);
    title->setMin(-5);
    title->setMax(500);
    title->setStringType(4);
    title->setTextSearchable(1);
    simple->addMappedAttr(title);
    // Has no ids, so it is described with a dash here and with 0/0 once it is copied into a
    // federated definition.
    auto* plain = new PlainAttr(nullptr);
    plain->setName("JTITLE");
    plain->setSize(80);
    simple->addMapToAttr(plain);
    original->addAttrMapping(simple);
    auto* joined = new TQAttrMappingFed(original.get());
    joined->addMappedAttr(attr(nullptr, "YEAR", 4));
    joined->addMappedAttr(attr(nullptr, "VOLUME", 4));
    joined->addMapToAttr(attr(nullptr, "JYEARVOL", 12));
    joined->setToNative("joinYearVolume");
    joined->setToDLLName("vlojconv");
    joined->setFromNative("splitYearVolume");
    joined->setFromDLLName("vlojconv2");
    original->addAttrMapping(joined);

    std::vector<std::string> expected = described(*original);
    // One line for the mapping, three for TITLE (its names, one from, one to) and four for the
    // joined mapping, which has two from lines.
    ASSERT_EQ(expected.size(), 8u);
    ASSERT_EQ(expected[3].substr(0, 9), "to JTITLE");
    // Turns the closing dash into the ids that the copy of the plain definition will show. The
    // check above makes sure that this is the right line.
    expected[3].replace(expected[3].size() - 1, 1, "0/0");
    std::unique_ptr<TQSchemaMappingFed> first(original->copy());
    std::unique_ptr<TQSchemaMappingFed> second(original->copy());
    // The original goes before anything is compared, so a copy that still leaned on its objects
    // would read freed memory.
    original.reset();
    EXPECT_EQ(described(*first), expected);
    EXPECT_EQ(described(*second), expected);
    EXPECT_NE(first->getAttrMapping("TITLE"), second->getAttrMapping("TITLE"));
    // The attribute mappings of a copy must point back to that copy; a pointer to the original
    // would now dangle.
    EXPECT_EQ(first->getAttrMapping("TITLE")->getSchemaMapping(), first.get());
    EXPECT_NE(dynamic_cast<TQAttrDefFed*>(first->getAttrMapping("TITLE")->getMapToAttr(1)), nullptr);
}

// A copy builds its attribute mappings when first asked for them, whichever
// question comes first; copies of one original never share a definition,
// and each outlives the original and the other copies.
TEST(TQSchemaMappingFedCopy, AnswersAsAWholeMappingWhateverItIsFirstAskedFor) {
    auto original = std::make_unique<TQSchemaMappingFed>(nullptr);
    original->setMappedEntityName("JOURNAL");
    original->setServerName("MEMBERA");
    original->setEntityName("JOURNALS");
    for (const char* pair : {"TITLE", "YEAR"}) {
        auto* am = new TQAttrMappingFed(original.get());
        am->addMappedAttr(attr(nullptr, pair));
        am->addMapToAttr(attr(nullptr, (std::string("J") + pair).c_str()));
        original->addAttrMapping(am);
    }
    const std::vector<std::string> expected = described(*original);
    // One line for the mapping and three for each of the two attribute mappings.
    ASSERT_EQ(expected.size(), 7u);

    struct Case {
        const char* first;
        std::function<bool(TQSchemaMappingFed&)> answersRight;
    };
    const Case cases[] = {
        {"listAttrMappingNames",
         [](TQSchemaMappingFed& m) {
             long count = 0;
             std::unique_ptr<TQString[]> names(m.listAttrMappingNames(count));
             return count == 2 && names[1] == "YEAR";
         }},
        {"listAttrMappings",
         [](TQSchemaMappingFed& m) {
             // Only the list is freed here. Its elements still belong to the mapping, which is
             // described in full afterwards.
             std::unique_ptr<tqCollection> list(m.listAttrMappings());
             return list->cardinality() == 2;
         }},
        {"getAttrMapping",
         [](TQSchemaMappingFed& m) {
             tqAttrMapping* am = m.getAttrMapping("YEAR");
             return am != nullptr && am->getSchemaMapping() == &m;
         }},
        {"getAttrMappingByMappedName", [](TQSchemaMappingFed& m) { return m.getAttrMappingByMappedName("YEAR") != nullptr; }},
        {"getAttrMappingByMapToName", [](TQSchemaMappingFed& m) { return m.getAttrMappingByMapToName("JYEAR") != nullptr; }},
        {"addAttrMapping of a mapped name held",
         [](TQSchemaMappingFed& m) {
             // A refused mapping isn't taken over, so it stays with this unique_ptr and is freed
             // here. The refusal also needs the existing mappings built first, or the clash on
             // TITLE would go unseen.
             auto again = std::make_unique<TQAttrMappingFed>(&m);
             again->addMappedAttr(attr(nullptr, "TITLE"));
             return vlotest::errorOf<TQUsageError>([&] { m.addAttrMapping(again.get()); }) == 433u;
         }},
    };
    std::vector<std::unique_ptr<TQSchemaMappingFed>> copies;
    // Seven copies for six cases; the last one stays unasked.
    for (size_t i = 0; i <= std::size(cases); ++i) copies.emplace_back(original->copy());
    original.reset();
    for (size_t i = 0; i < std::size(cases); ++i) {
        // The question has to come before described(), which would build the attribute mappings
        // itself and hide a getter that fails to do so.
        EXPECT_TRUE(cases[i].answersRight(*copies[i])) << cases[i].first;
        EXPECT_EQ(described(*copies[i]), expected) << cases[i].first;
    }
    // A change to one copy's definition stays in that copy.
    copies[0]->getAttrMapping("TITLE")->getMappedAttr(1)->setDescription("changed");
    // The copies shared their values until they were built, so a write that went through to shared
    // data would show up here.
    EXPECT_EQ(described(*copies[1]), expected);
    // The last copy was never asked: freed with its values unbuilt.
}

// A copy answers its names and server type, and takes changes to them,
// exactly as a mapping given the same texts does: a name already answered
// stays, one not yet asked for is composed of the texts set since, and a
// change to one copy reaches no other.
TEST(TQSchemaMappingFedCopy, NamesAndServerTypeChangeAsInAMappingOfItsOwn) {
    // Doesn't ask for the name, so a mapping filled this way still has its name to be composed.
    auto fill = [](TQSchemaMappingFed& m) {
        m.setMappedEntityName("JOURNAL");
        m.setServerName("MEMBERA");
        m.setServerType("Recording server type");
        m.setEntityName("JOURNALS");
    };
    TQSchemaMappingFed original(nullptr);
    fill(original);
    struct Case {
        const char* change;
        std::function<void(TQSchemaMappingFed&)> apply;
    };
    // The second and third cases differ only in whether the name was asked first. Asked, it stays
    // JOURNAL;MEMBERA;JOURNALS although the entity becomes OTHER; not asked, it becomes
    // JOURNAL;MEMBERA;OTHER.
    const Case cases[] = {
        {"none", [](TQSchemaMappingFed&) {}},
        {"name asked, then entity set", [](TQSchemaMappingFed& m) { m.getName(); m.setEntityName("OTHER"); }},
        {"entity set before the name is asked", [](TQSchemaMappingFed& m) { m.setEntityName("OTHER"); }},
        {"server set", [](TQSchemaMappingFed& m) { m.setServerName("MEMBERB"); }},
        {"mapped entity set", [](TQSchemaMappingFed& m) { m.setMappedEntityName("ARTICLE"); }},
        {"server type set", [](TQSchemaMappingFed& m) { m.setServerType("T"); }},
        {"name set", [](TQSchemaMappingFed& m) { m.setName("GIVEN"); }},
        {"name set empty after asked", [](TQSchemaMappingFed& m) { m.getName(); m.setName(""); m.setServerName("S"); }},
    };
    auto answers = [](TQSchemaMappingFed& m) {
        auto text = [](TQString s) { return std::string(static_cast<const char*>(s)); };
        return text(m.getName()) + "|" + text(m.getMappedEntityName()) + "|" + text(m.getServerName()) + "|" +
               text(m.getServerType()) + "|" + text(m.getEntityName());
    };
    for (const Case& c : cases) {
        // A mapping filled by hand goes through the same change and serves as the yardstick, so
        // the table needs no expected texts.
        TQSchemaMappingFed own(nullptr);
        fill(own);
        std::unique_ptr<TQSchemaMappingFed> copy(original.copy());
        // Taken from the same original but never changed, so its answers must stay those of the
        // original whatever happens to its sibling.
        std::unique_ptr<TQSchemaMappingFed> other(original.copy());
        c.apply(own);
        c.apply(*copy);
        EXPECT_EQ(answers(*copy), answers(own)) << c.change;
        EXPECT_EQ(answers(*other), "JOURNAL;MEMBERA;JOURNALS|JOURNAL|MEMBERA|Recording server type|JOURNALS")
            << c.change;
    }
}

}  // namespace
