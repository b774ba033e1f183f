// Federated entities and their attributes in the catalogue, through the
// datastore definition and the entity definition: listings by kind, server
// and entity, whole-entity writes, attribute writes, mapping names, and
// that each write is one transaction that leaves nothing half written.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "../core/FedAccess.h"
#include "ErrorOf.h"
#include "FedMappingCatalog.h"
#include "PCacheFed.h"
#include "TQAttrDefFed.h"
#include "TQAttrMappingFed.h"
#include "TQDatastoreDefFed.h"
#include "TQEntityDefFed.h"
#include "TQException.h"
#include "TQSchemaMappingFed.h"
#include "tqCollection.h"
#include "tqIterator.h"

namespace {

using fedtest::queryText;
using fedtest::rowCount;
using vlotest::errorOf;

// Takes over an array made with new[] and returns its texts sorted, so that expectations don't
// depend on the order in which the catalogue gives its rows. A null array with count 0 gives an
// empty vector.
std::vector<std::string> names(TQString* array, long count) {
    std::unique_ptr<TQString[]> owned(array);
    std::vector<std::string> out;
    for (long i = 0; i < count; ++i) out.emplace_back(static_cast<char*>(owned[i]));
    std::sort(out.begin(), out.end());
    return out;
}

// Every test starts from two catalogued entities: JOURNAL with id 1, mapped on MEMBERA and
// MEMBERB, and the text entity JOURNALTEXT with id 2. An entity that a test adds itself therefore
// gets id 3.
class TQEntityDefFedTest : public fedtest::FedMappingTest {
protected:
    void SetUp() override {
        // The base set-up has to come first, because the mappings below are built on ds.
        FedMappingTest::SetUp();
        parametric("JOURNAL", "MEMBERA", "JOURNALS", {{"TITLE", "JTITLE"}, {"ISSUE", "JISSUE"}});
        // The second mapping of JOURNAL joins the entity the first one made. TITLE is already
        // there, so the entity ends with two attributes, TITLE and ISSUE, and not three.
        parametric("JOURNAL", "MEMBERB", "ARTICLES", {{"TITLE", "ATITLE"}});
        // The text mapping comes last because it names JOURNAL and JOURNALS as its associates, and
        // the parametric mappings put those two in the catalogue.
        TQSchemaMappingFed t(ds.get());
        t.setMappedEntityName("JOURNALTEXT");
        t.setMappedEntityType(2);
        t.setServerName("MEMBERB");
        t.setEntityName("JIDX");
        t.setAssocMappedEntityName("JOURNAL");
        t.setAssocEntityName("JOURNALS");
        t.add();
    }
    TQDatastoreDefFed* def() { return dynamic_cast<TQDatastoreDefFed*>(ds->datastoreDef()); }

    // Returns a new definition that the caller must place: either handed to an attribute mapping
    // or held in a unique_ptr. The defaults describe a 40 character text attribute.
    TQAttrDefFed* attr(const char* name, int type = 1, long size = 40) {
        auto* a = new TQAttrDefFed(ds.get());
        a->setName(name);
        a->setType(static_cast<unsigned short>(type));
        a->setSize(size);
        a->setNullable(1);
        a->setUpdatable(0);
        a->setQueryable(1);
        return a;
    }
    // Adds a mapping of type 1 with one attribute mapping per pair, federated name first and
    // native name second. The object ends with the call, so tests see only what add() wrote to the
    // catalogue.
    void parametric(const char* entity, const char* server, const char* native,
                    std::vector<std::pair<const char*, const char*>> pairs) {
        TQSchemaMappingFed m(ds.get());
        m.setMappedEntityName(entity);
        m.setMappedEntityType(1);
        m.setServerName(server);
        m.setEntityName(native);
        for (const auto& p : pairs) {
            auto* am = new TQAttrMappingFed(&m);
            am->addMappedAttr(attr(p.first));
            am->addMapToAttr(attr(p.second));
            m.addAttrMapping(am);
        }
        m.add();
    }
    // The caller owns the result. An unknown name still gives an object, with id 0, so tests tell
    // existence by getIntId() and not by a null pointer.
    std::unique_ptr<TQEntityDefFed> entity(const char* name) {
        return std::unique_ptr<TQEntityDefFed>(static_cast<TQEntityDefFed*>(def()->getEntity(name)));
    }
};

TEST_F(TQEntityDefFedTest, EntitiesListedByKindServerAndEntity) {
    long n = 0;
    TQString* a = def()->listEntityNames(n);
    EXPECT_EQ(names(a, n), (std::vector<std::string>{"JOURNAL", "JOURNALTEXT"}));
    a = def()->listTextEntityNames(n);
    EXPECT_EQ(names(a, n), (std::vector<std::string>{"JOURNALTEXT"}));
    a = def()->listParmEntityNames(n);
    EXPECT_EQ(names(a, n), (std::vector<std::string>{"JOURNAL"}));
    // JOURNALTEXT is mapped on MEMBERB too, yet listing by server names only the parametric
    // entity.
    a = def()->listEntityNames("MEMBERB", n);
    EXPECT_EQ(names(a, n), (std::vector<std::string>{"JOURNAL"}));
    a = def()->listNativeEntityNames("JOURNAL", "MEMBERA", n);
    EXPECT_EQ(names(a, n), (std::vector<std::string>{"JOURNALS"}));
    a = def()->listEntityAttrNames("JOURNAL", n);
    EXPECT_EQ(names(a, n), (std::vector<std::string>{"ISSUE", "TITLE"}));
    // Nothing to list: null and 0.
    EXPECT_EQ(def()->listEntityNames("NOSUCH", n), nullptr);
    // n still held 2 from the attribute listing, so this shows that the count is written even when
    // the result is null.
    EXPECT_EQ(n, 0);

    // The definitions inside the collection are the caller's as well: the loop below deletes each
    // one, and the collection itself goes with its unique_ptr.
    std::unique_ptr<tqCollection> all(def()->listEntities());
    EXPECT_EQ(all->cardinality(), 2u);
    std::unique_ptr<tqIterator> it(all->createIterator());
    while (it->more()) delete static_cast<TQEntityDefFed*>(it->next()->value());

    TQString* mapped = nullptr;
    short* kinds = nullptr;
    // Fills two parallel arrays, both for the caller to free. Unlike the entity listing by server,
    // it reports both kinds: 1 for parametric and 2 for text mappings.
    def()->listSchemaMappingInfoByServer("MEMBERB", &mapped, &kinds, n);
    std::unique_ptr<short[]> ownedKinds(kinds);
    ASSERT_EQ(n, 2);
    std::vector<std::string> rows;
    // Name and kind are joined before sorting, since sorting the names alone would part them from
    // their kinds.
    for (long i = 0; i < n; ++i) rows.push_back(std::string(static_cast<char*>(mapped[i])) + "/" + std::to_string(kinds[i]));
    delete[] mapped;
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ(rows, (std::vector<std::string>{"JOURNAL;MEMBERB;ARTICLES/1", "JOURNALTEXT;MEMBERB;JIDX/2"}));

    // An entity's own mapping names and member servers.
    auto journal = entity("JOURNAL");
    a = journal->listSchemaMappingNames(n);
    EXPECT_EQ(names(a, n), (std::vector<std::string>{"JOURNAL;MEMBERA;JOURNALS", "JOURNAL;MEMBERB;ARTICLES"}));
    a = journal->listSchemaMappingNamesByServer("MEMBERA", n);
    EXPECT_EQ(names(a, n), (std::vector<std::string>{"JOURNAL;MEMBERA;JOURNALS"}));
    a = journal->listDataSourceNames(n);
    EXPECT_EQ(names(a, n), (std::vector<std::string>{"MEMBERA", "MEMBERB"}));
    auto text = entity("JOURNALTEXT");
    EXPECT_EQ(text->getType(), 2);
    a = text->listSchemaMappingNames(n);
    EXPECT_EQ(names(a, n), (std::vector<std::string>{"JOURNALTEXT;MEMBERB;JIDX"}));
    // A mapping name is mapped entity, server and native entity joined by semicolons, and the
    // lookup needs all three. The mapping comes back with its attribute mappings, and the caller
    // frees it.
    std::unique_ptr<tqSchemaMapping> m(journal->getSchemaMapping("JOURNAL;MEMBERB;ARTICLES"));
    ASSERT_NE(m, nullptr);
    EXPECT_NE(m->getAttrMappingByMappedName("TITLE"), nullptr);
    // A name with a part absent or empty gives null and throws nothing.
    for (const char* bad : {"JOURNAL;MEMBERB", ";MEMBERB;ARTICLES", "JOURNAL;;ARTICLES", "JOURNAL;MEMBERB;"})
        EXPECT_EQ(journal->getSchemaMapping(bad), nullptr) << bad;
    // Type 3 lists nothing and runs no statement.
    TQEntityDefFed other(ds.get());
    // The name is one that has mappings, so the null results below come from the type alone.
    other.setName("JOURNAL");
    other.setType(3);
    EXPECT_EQ(other.listSchemaMappingNames(n), nullptr);
    EXPECT_EQ(other.listDataSourceNames(n), nullptr);
}

TEST_F(TQEntityDefFedTest, EntitiesAddedUpdatedRetrievedDeleted) {
    // The quote in the name and in the description would end an SQL literal early if it were not
    // escaped or bound.
    TQEntityDefFed e(ds.get());
    e.setName("O'BRIEN");
    e.setDescription("Papers of O'Brien");
    e.setTextSearchable(1);
    def()->add(&e);
    // add() writes the new id back into the caller's object.
    EXPECT_EQ(e.getIntId(), 3);
    EXPECT_EQ(queryText("SELECT TYPE || '/' || CONTROL FROM FAFEDENTITY WHERE FENTITYID = 3"), "1/1");
    EXPECT_EQ(errorOf<TQUsageError>([&] { def()->add(&e); }), 2415u);

    auto read = entity("O'BRIEN");
    EXPECT_EQ(read->getIntId(), 3);
    EXPECT_STREQ(read->getDescription(), "Papers of O'Brien");
    EXPECT_EQ(read->isTextSearchable(), 1);

    // The object now bears a name the catalogue doesn't hold, but it still carries id 3. The
    // lookup after the update finds id 3 under the new name, so the row was renamed and not added
    // anew.
    read->setName("OBRIEN");
    read->setDescription("Renamed");
    def()->update(read.get());
    EXPECT_EQ(entity("OBRIEN")->getIntId(), 3);
    // JOURNAL belongs to id 1, so renaming id 3 to it is refused with the same error as a
    // duplicate add.
    read->setName("JOURNAL");
    EXPECT_EQ(errorOf<TQUsageError>([&] { def()->update(read.get()); }), 2415u);

    def()->del(entity("OBRIEN").get());
    EXPECT_EQ(rowCount("FAFEDENTITY WHERE FENTITYID = 3"), 0);
    EXPECT_EQ(entity("OBRIEN")->getIntId(), 0);   // unknown names keep id 0

    // Refusals before anything is written.
    TQEntityDefFed unnamed(ds.get());
    // Taken before the three refusals and compared after them, so a row left by any one of them
    // would show.
    const std::string counts = fedtest::mappingTableCounts();
    EXPECT_EQ(errorOf<TQUsageError>([&] { def()->add(&unnamed); }), 303u);
    EXPECT_EQ(errorOf<TQUsageError>([&] { def()->add(nullptr); }), 303u);
    TQEntityDefFed longName(ds.get());
    // A name of 255 characters is already too long and gets the same error as a missing name or a
    // null entity.
    longName.setName(std::string(255, 'N').c_str());
    EXPECT_EQ(errorOf<TQUsageError>([&] { def()->add(&longName); }), 303u);
    EXPECT_EQ(fedtest::mappingTableCounts(), counts);
}

TEST_F(TQEntityDefFedTest, AFailedEntityInsertLeavesNoWord) {
    TQEntityDefFed e(ds.get());
    e.setName("HALF");
    const std::string counts = fedtest::mappingTableCounts();
    // The fixture's own adds took locks, which would otherwise head the list compared below.
    tabracli::Locks::clear();
    // The entity's name is stored as a word before its row goes in. Failing the row insert
    // therefore leaves a word that only a rollback can remove.
    tabracli::Faults::failOnce("EXECUTE INSERT into fafedentity", "58004", -1042, "injected failure");
    EXPECT_NE(errorOf<TQException>([&] { def()->add(&e); }), 0u);
    EXPECT_EQ(fedtest::mappingTableCounts(), counts);
    EXPECT_EQ(tabracli::Locks::taken(), (std::vector<std::string>{"Lock table FANLSWORD in  EXCLUSIVE MODE",
                                                                   "Lock table FAFEDENTITY in  EXCLUSIVE MODE"}));
    // The injected fault is spent after one failure, so the same object can be added now. It makes
    // the third entity next to the fixture's two.
    def()->add(&e);
    EXPECT_EQ(rowCount("FAFEDENTITY"), 3);
}

TEST_F(TQEntityDefFedTest, AttributesAddedReadAndDeleted) {
    auto journal = entity("JOURNAL");
    std::unique_ptr<TQAttrDefFed> fixed(attr("CODE"));
    // Type 1 with string type 5 is kept as the single DATATYPE 105 and comes back as the two
    // separate values. The nullable and queryable flags are folded into CONTROL, here 5.
    fixed->setStringType(5);
    fixed->setDescription("O'Brien's code");
    journal->add(fixed.get());
    EXPECT_EQ(fixed->getEntityIntId(), 1);
    EXPECT_EQ(queryText("SELECT DATATYPE || '/' || LENGTH || '/' || CONTROL FROM FAFEDATTRIBUTE WHERE FATTRID = " +
                        std::to_string(fixed->getIntId())),
              "105/40/5");
    // 1048576 doesn't fit in 16 bits, so reading it back unchanged shows that the size isn't cut
    // on its way through the catalogue.
    std::unique_ptr<TQAttrDefFed> lob(attr("SCAN", 18, 1048576));
    journal->add(lob.get());
    std::unique_ptr<tqAttrDef> code(journal->getAttr("CODE"));
    ASSERT_NE(code, nullptr);
    EXPECT_EQ(code->getType(), 1);
    EXPECT_EQ(code->getStringType(), 5);
    EXPECT_STREQ(code->getDescription(), "O'Brien's code");
    EXPECT_EQ(code->isNullable(), 1);
    std::unique_ptr<tqAttrDef> scan(journal->getAttr("SCAN"));
    ASSERT_NE(scan, nullptr);
    EXPECT_EQ(scan->getSize(), 1048576);
    EXPECT_EQ(journal->getAttr("NOSUCH"), nullptr);
    EXPECT_EQ(errorOf<TQUsageError>([&] { journal->add(fixed.get()); }), 2416u);

    std::unique_ptr<tqCollection> attrs(def()->listEntityAttrs("JOURNAL"));
    // TITLE and ISSUE from the fixture, plus CODE and SCAN added here.
    EXPECT_EQ(attrs->cardinality(), 4u);
    std::unique_ptr<tqIterator> it(attrs->createIterator());
    while (it->more()) delete static_cast<TQAttrDefFed*>(it->next()->value());

    // Deletes through the definition read back from the catalogue, not through the object that was
    // added.
    journal->del(code.get());
    EXPECT_EQ(journal->getAttr("CODE"), nullptr);

    // An entity the catalogue lacks takes no attribute.
    TQEntityDefFed ghost(ds.get());
    ghost.setName("GHOST");
    std::unique_ptr<TQAttrDefFed> orphan(attr("ORPHAN"));
    const std::string counts = fedtest::mappingTableCounts();
    EXPECT_EQ(errorOf<TQUsageError>([&] { ghost.add(orphan.get()); }), 2411u);
    EXPECT_EQ(fedtest::mappingTableCounts(), counts);
}

TEST_F(TQEntityDefFedTest, WhileAQueryCachesAnEntityIsReadOnce) {
    TQAny on(1L);
    // The option and the active query are both set before the first read, so that this read can
    // fill the cache.
    ds->setOption(71, on);
    TQDatastoreFedAccess::setQueryActive(*ds, 1);
    auto first = entity("JOURNAL");
    EXPECT_EQ(first->getIntId(), 1);
    // Any catalogue read now fails: the second comes from the cache.
    tabracli::Faults::failOnce("SQLExecute", "58004", -1042, "injected failure");
    auto second = entity("JOURNAL");
    EXPECT_EQ(second->getIntId(), 1);
    // The fault is still waiting, which proves that the second lookup executed no statement.
    EXPECT_EQ(tabracli::Faults::pending(), 1u);
    // Left armed, the fault would break the listing and the add that follow.
    tabracli::Faults::clear();
    long n = 0;
    TQString* a = second->listSchemaMappingNames(n);
    EXPECT_EQ(names(a, n), (std::vector<std::string>{"JOURNAL;MEMBERA;JOURNALS", "JOURNAL;MEMBERB;ARTICLES"}));

    // A write meanwhile marks the cache invalid.
    TQEntityDefFed e(ds.get());
    e.setName("LATER");
    def()->add(&e);
    EXPECT_EQ(static_cast<PCacheFed*>(def()->_getFedCache())->isValid(), 0);
    // The query state is set on the datastore, so it is switched off again before the fixture
    // ends.
    TQDatastoreFedAccess::setQueryActive(*ds, 0);
}

}  // namespace
