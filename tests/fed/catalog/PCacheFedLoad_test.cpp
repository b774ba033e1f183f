// The catalogue cache over the fixture catalogue: what the loaders file,
// which mapping names and mapping objects the lookups give, how mappings
// are registered on a member datastore, and that a failed read reaches the
// caller and leaves nothing half loaded behind.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "FedMappingCatalog.h"
#include "PCacheFed.h"
#include "TQAttrDefFed.h"
#include "TQAttrMappingFed.h"
#include "TQDatastoreTabra.h"
#include "TQEntityDefFed.h"
#include "TQException.h"
#include "TQSchemaMappingFed.h"

namespace {

using fedtest::runStatements;

// What a call raised: id, class and newest text (id 0: nothing).
struct Raised {
    unsigned long id = 0;
    std::string className;
    std::string text;
    // Runs the call at once, inside the constructor. Only exceptions derived from TQExceptionBase
    // are recorded; another kind passes through and fails the test.
    template <class F>
    explicit Raised(F&& call) {
        try {
            call();
        } catch (const TQExceptionBase& e) {
            // Name and text are copied into strings because the exception object is gone once the
            // handler ends.
            id = e.errorId();
            className = e.name();
            text = e.text(0);
        }
    }
};

// Each test starts from mappings written through the federated datastore ds, while the cache reads
// them back over the catalogue's own connection handle. A test that changes rows directly after
// the cache has read something must also clear the cache.
class PCacheFedLoadTest : public fedtest::FedMappingTest {
protected:
    std::unique_ptr<PCacheFed> cache;

    void SetUp() override {
        FedMappingTest::SetUp();
        // JOURNAL on MEMBERA's JOURNALS and on MEMBERB's ARTICLES; ARTICLE
        // on MEMBERB's ARTICLES too; a text entity on MEMBERB's index JIDX
        // whose documents are JOURNAL's on MEMBERA.
        parametric("JOURNAL", "MEMBERA", "JOURNALS", {{"TITLE", "JTITLE"}, {"ISSUE", "JISSUE"}});
        parametric("JOURNAL", "MEMBERB", "ARTICLES", {{"TITLE", "ATITLE"}});
        parametric("ARTICLE", "MEMBERB", "ARTICLES", {{"HEADLINE", "ATITLE"}});
        text("JOURNALTEXT", "JIDX", "JOURNAL", "JOURNALS");
        cache = std::make_unique<PCacheFed>(catalogue()->connection()->handle());
    }
    void TearDown() override {
        // The cache was built on the handle of the catalogue's connection, so it goes before the
        // base fixture is torn down.
        cache.reset();
        FedMappingTest::TearDown();
    }

    // The control word is a sum of bits: 1 nullable, 2 updatable, 4 queryable, 8 text searchable.
    // The default 5 is 1 + 4, nullable and queryable; the 6 used for native attributes is 2 + 4,
    // updatable and queryable. The new object is handed to an attribute mapping and not deleted
    // here.
    TQAttrDefFed* attr(const char* name, int control = 5) {
        auto* a = new TQAttrDefFed(ds.get());
        a->setName(name);
        a->setType(1);
        a->setSize(40);
        a->setNullable(control & 1);
        a->setUpdatable((control & 2) != 0);
        a->setQueryable((control & 4) != 0);
        a->setTextSearchable((control & 8) != 0);
        return a;
    }
    // Stores a mapping of entity type 1. In each pair the first name is the federated attribute
    // and the second the native one it maps to.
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
            am->addMapToAttr(attr(p.second, 6));
            m.addAttrMapping(am);
        }
        // Comes last, when all attribute pairs are attached to the mapping.
        m.add();
    }
    // Stores a mapping of entity type 2, always on MEMBERB and without attribute pairs. Only the
    // associated entity is named, not the server it lives on; both associated names may be empty.
    void text(const char* entity, const char* index, const char* assocEntity, const char* assocNative) {
        TQSchemaMappingFed m(ds.get());
        m.setMappedEntityName(entity);
        m.setMappedEntityType(2);
        m.setServerName("MEMBERB");
        m.setEntityName(index);
        m.setAssocMappedEntityName(assocEntity);
        m.setAssocEntityName(assocNative);
        m.add();
    }
    static std::vector<std::string> names(TQString* array, long count) {
        // Takes over the array and frees it with delete[], so callers must not use it again. The
        // names are copied out first. A null array with a count of 0 or less gives an empty list.
        std::unique_ptr<TQString[]> owned(array);
        std::vector<std::string> out;
        for (long i = 0; i < count; ++i) out.emplace_back(static_cast<char*>(owned[i]));
        return out;
    }
    static std::vector<std::string> registered(TQDatastoreTabra& member) {
        long count = 0;
        // The call stands in its own statement because it sets count; as an argument next to
        // count, it might run after count had been copied.
        TQString* array = member.listMappingNames(count);
        return names(array, count);
    }
    std::vector<std::string> mapNames(const char* entity) {
        // Starting at -1 means that a lookup which never sets the count yields no names.
        long count = -1;
        TQString* array = cache->listSchemaMapsForEntity(entity, count);
        return names(array, count);
    }
};

TEST_F(PCacheFedLoadTest, MappingNamesOfAnEntityOnEveryServer) {
    EXPECT_EQ(mapNames("JOURNAL"),
              (std::vector<std::string>{"JOURNAL;MEMBERA;JOURNALS", "JOURNAL;MEMBERB;ARTICLES"}));
    // ARTICLE shares MEMBERB: it came along, cached without its own
    // related mappings.
    PCachedEntityFed* article = cache->findEntity(cache->getFedEntityId("ARTICLE"));
    ASSERT_NE(article, nullptr);
    EXPECT_EQ(article->mappingsLoaded, 0);
    EXPECT_EQ(cache->findEntity(cache->getFedEntityId("JOURNAL"))->mappingsLoaded, 1);
    // A name is made of federated entity, server and native entity, joined by semicolons.
    EXPECT_EQ(mapNames("ARTICLE"),
              (std::vector<std::string>{"ARTICLE;MEMBERB;ARTICLES"}));
    // The pointer was taken before the second listing, so the cache has to complete the record in
    // place. Replacing the record would leave this pointer dangling.
    EXPECT_EQ(article->mappingsLoaded, 1);

    // Lookups of what is not there.
    EXPECT_EQ(cache->getFedEntityId("NOSUCH"), -1);
    // Unknown ids give the texts "-1" and "0", not null, so a caller has to compare the text to
    // notice a miss.
    EXPECT_STREQ(cache->getFedEntityName(999), "-1");
    EXPECT_STREQ(cache->getNativeEntityName(999), "0");
    EXPECT_EQ(cache->getServerByName("NOSUCH"), nullptr);
    ASSERT_NE(cache->getServerByName("MEMBERB"), nullptr);
    EXPECT_STREQ(cache->getServerByName("MEMBERB")->datastoreType, "KYT");
    // Compares addresses: both lookups must lead to one shared server record, not to two equal
    // copies.
    EXPECT_EQ(cache->getServerById(fedtest::SERVER_B), cache->getServerByName("MEMBERB"));
}

TEST_F(PCacheFedLoadTest, AnEntityWithoutMappingRaises2408) {
    long count = 0;
    // Unknown to the catalogue: no record is made up for it.
    Raised e([&] { delete[] cache->listSchemaMapsForEntity("NOSUCH", count); });
    EXPECT_EQ(e.id, 2408u);
    EXPECT_EQ(e.className, "TQDatastoreAccessError");
    EXPECT_NE(e.text.find("PAV2408A: Schema mapping does not exist in the system"), std::string::npos);
    EXPECT_EQ(cache->entities.numberOfElements(), 0);

    // A parametric entity without attribute maps: its record stays, and a
    // second load reads again and raises again.
    runStatements(fedtest::DATA_SOURCE, fedtest::USER, fedtest::PASSWORD,
                  {"INSERT INTO FANLSWORD VALUES (1, 900, 'EMPTY', '', 'ENU')",
                   "INSERT INTO FAFEDENTITY VALUES (90, 900, 1, 0)"});
    catalogue()->commit();  // the cache's reads see the new rows
    // Drops what the NOSUCH lookup read, so that the name EMPTY is looked for among the new rows.
    cache->clear();
    for (int i = 0; i < 2; ++i) EXPECT_EQ(Raised([&] { cache->ensureEntityLoadedByName("EMPTY"); }).id, 2408u);
    EXPECT_NE(cache->findEntity(90), nullptr);

    // A definition of an unknown name keeps id 0.
    TQEntityDefFed def(ds.get());
    def.setName("NOSUCH");
    cache->fillEntityDef(&def);
    EXPECT_EQ(def.getIntId(), 0);
}

TEST_F(PCacheFedLoadTest, RegisteringBuildsEachMappingOnce) {
    TQDatastoreTabra member;
    cache->registerSchemaMappings("JOURNAL", "MEMBERA", &member, ds.get());
    EXPECT_EQ(registered(member), (std::vector<std::string>{"JOURNAL;MEMBERA;JOURNALS"}));
    tqSchemaMapping* first = member.getMapping("JOURNAL;MEMBERA;JOURNALS");
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first->getServerType(), "KYT");
    EXPECT_EQ(first->getMappedEntityType(), 1);
    tqAttrMapping* title = first->getAttrMappingByMappedName("TITLE");
    ASSERT_NE(title, nullptr);
    // Attribute positions within a mapping count from 1, here and in the getters below.
    EXPECT_STREQ(title->getMapToAttrName(1), "JTITLE");
    // Control words as written: 5 on the federated side, 6 natively.
    tqAttrDef* fed = title->getMappedAttr(1);
    EXPECT_EQ(fed->isNullable(), 1);
    EXPECT_EQ(fed->isQueryable(), 1);
    EXPECT_EQ(fed->isUpdatable(), 0);
    tqAttrDef* native = title->getMapToAttr(1);
    EXPECT_EQ(native->isNullable(), 0);
    EXPECT_EQ(native->isUpdatable(), 1);
    EXPECT_EQ(native->isQueryable(), 1);
    EXPECT_NE(first->getAttrMappingByMappedName("ISSUE"), nullptr);

    // Warm: nothing is built again.
    cache->registerSchemaMappings("JOURNAL", "MEMBERA", &member, ds.get());
    // A rebuilt mapping would carry the same name, so the address is what shows that the first
    // object was kept.
    EXPECT_EQ(member.getMapping("JOURNAL;MEMBERA;JOURNALS"), first);
    // A server the catalogue does not list and no member register nothing.
    cache->registerSchemaMappings("JOURNAL", "NOSUCH", &member, ds.get());
    cache->registerSchemaMappings("JOURNAL", "MEMBERB", nullptr, ds.get());
    EXPECT_EQ(registered(member).size(), 1u);
}

TEST_F(PCacheFedLoadTest, TextEntitiesRegisterTheirAssociatedEntityFirst) {
    TQDatastoreTabra member;
    // Only MEMBERB is asked for, yet the text entity's documents belong to JOURNAL on MEMBERA.
    // That mapping must be registered as well, and ahead of the text mapping that refers to it.
    cache->registerSchemaMappings("JOURNALTEXT", "MEMBERB", &member, ds.get());
    EXPECT_EQ(registered(member),
              (std::vector<std::string>{"JOURNAL;MEMBERA;JOURNALS", "JOURNALTEXT;MEMBERB;JIDX"}));
    tqSchemaMapping* t = member.getMapping("JOURNALTEXT;MEMBERB;JIDX");
    ASSERT_NE(t, nullptr);
    // The fixture never set an associated server, so MEMBERA has to be derived from the catalogue.
    EXPECT_STREQ(t->getAssocServerName(), "MEMBERA");
    EXPECT_STREQ(t->getAssocMappedEntityName(), "JOURNAL");
    EXPECT_STREQ(t->getAssocEntityName(), "JOURNALS");

    // The caller owns the mapping that is returned. Unlike registering, this call adds nothing to
    // a member.
    std::unique_ptr<TQSchemaMappingFed> built(cache->createSchemaMapping(ds.get(), "MEMBERB", "JOURNALTEXT", "JIDX"));
    ASSERT_NE(built, nullptr);
    EXPECT_STREQ(built->getEntityName(), "JIDX");
    // Each of these calls changes one argument of the working call. The native name is matched
    // with regard to case, and a miss gives null, not an exception.
    EXPECT_EQ(cache->createSchemaMapping(ds.get(), "MEMBERB", "JOURNALTEXT", "jidx"), nullptr);
    EXPECT_EQ(cache->createSchemaMapping(ds.get(), "MEMBERA", "JOURNALTEXT", "JIDX"), nullptr);
    EXPECT_EQ(cache->createSchemaMapping(ds.get(), "NOSUCH", "JOURNALTEXT", "JIDX"), nullptr);
}

TEST_F(PCacheFedLoadTest, ATextMapLeadingBackToItsOwnEntityEnds) {
    // MEMBERB indexes itself too, and SELFTEXT names no associated entity:
    // its associated entity is itself on MEMBERB.
    text("SELFTEXT", "SIDX", "", "");
    runStatements(fedtest::DATA_SOURCE, fedtest::USER, fedtest::PASSWORD,
                  {"INSERT INTO FAASSOCSERV VALUES (2, 2)"});
    TQDatastoreTabra member;
    cache->registerSchemaMappings("SELFTEXT", "MEMBERB", &member, ds.get());
    const std::vector<std::string> got = registered(member);
    // Stops the test here if nothing was registered, since back() on an empty vector is undefined.
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got.back(), "SELFTEXT;MEMBERB;SIDX");
}

TEST_F(PCacheFedLoadTest, StoredDataTypesAndFlagsDecode) {
    // The rows are found by name because the ids were given out when the mappings were stored. The
    // cache has read nothing yet, so it needs no clear.
    runStatements(fedtest::DATA_SOURCE, fedtest::USER, fedtest::PASSWORD,
                  {"UPDATE FAFEDATTRIBUTE SET DATATYPE = 205, CONTROL = 15 WHERE NAMENLSID IN (SELECT NLSID FROM "
                   "FANLSWORD WHERE NAME = 'TITLE')",
                   "UPDATE FAFEDATTRIBUTE SET DATATYPE = 305, CONTROL = 9 WHERE NAMENLSID IN (SELECT NLSID FROM "
                   "FANLSWORD WHERE NAME = 'ISSUE')",
                   "UPDATE FANATIVEENTITYATTR SET DATATYPE = 305 WHERE ATTRNLSID IN (SELECT NLSID FROM FANLSWORD "
                   "WHERE NAME = 'JTITLE')",
                   "UPDATE FANATIVEENTITYATTR SET DATATYPE = 105 WHERE ATTRNLSID IN (SELECT NLSID FROM FANLSWORD "
                   "WHERE NAME = 'JISSUE')"});
    TQDatastoreTabra member;
    cache->registerSchemaMappings("JOURNAL", "MEMBERA", &member, ds.get());
    tqSchemaMapping* m = member.getMapping("JOURNAL;MEMBERA;JOURNALS");
    ASSERT_NE(m, nullptr);
    struct Case { const char* attr; unsigned short type; long stringType; unsigned short nativeType;
                  long nativeStringType; int flags; };
    // The two sides decode differently. Federated 205 splits into type 2 and string type 5, while
    // federated 305 stays whole with string type 0. Native 305 becomes type 2 and native 105 type
    // 1, and both keep the full code as string type.
    const Case cases[] = {{"TITLE", 2, 5, 2, 305, 15}, {"ISSUE", 305, 0, 1, 105, 9}};
    for (const Case& c : cases) {
        tqAttrMapping* am = m->getAttrMappingByMappedName(c.attr);
        ASSERT_NE(am, nullptr) << c.attr;
        tqAttrDef* fed = am->getMappedAttr(1);
        EXPECT_EQ(fed->getType(), c.type) << c.attr;
        EXPECT_EQ(fed->getStringType(), c.stringType) << c.attr;
        // Rebuilds the control word from the four getters, which must each give exactly 0 or 1:
        // all four set make 1 + 2 + 4 + 8 = 15, nullable and text searchable alone 1 + 8 = 9.
        // Shifts bind tighter than the bitwise or, so no parentheses are needed.
        EXPECT_EQ(fed->isNullable() | fed->isUpdatable() << 1 | fed->isQueryable() << 2 | fed->isTextSearchable() << 3,
                  c.flags)
            << c.attr;
        EXPECT_EQ(am->getMapToAttr(1)->getType(), c.nativeType) << c.attr;
        EXPECT_EQ(am->getMapToAttr(1)->getStringType(), c.nativeStringType) << c.attr;
    }
}

TEST_F(PCacheFedLoadTest, FillsAnEntityDefinition) {
    // On an entity, control 1 means text searchable, whereas on an attribute the same bit means
    // nullable. Id 1 is JOURNAL, as the check of getIntId below confirms.
    runStatements(fedtest::DATA_SOURCE, fedtest::USER, fedtest::PASSWORD,
                  {"UPDATE FANLSWORD SET DESCRIPTION = 'Journals of record' WHERE NAME = 'JOURNAL'",
                   "UPDATE FAFEDENTITY SET CONTROL = 1 WHERE FENTITYID = 1"});
    TQEntityDefFed def(ds.get());
    def.setName("JOURNAL");
    cache->fillEntityDef(&def);
    EXPECT_EQ(def.getIntId(), 1);
    EXPECT_STREQ(def.getName(), "JOURNAL");
    EXPECT_STREQ(def.getDescription(), "Journals of record");
    EXPECT_EQ(def.getType(), 1);
    EXPECT_EQ(def.isTextSearchable(), 1);
}

TEST_F(PCacheFedLoadTest, AFailedReadRaisesAndIsNotTrusted) {
    // The server loader (second of the globals) fails on its fetch.
    long count = 0;
    delete[] cache->listSchemaMapsForEntity("JOURNAL", count);
    // With the globals still loaded the server statement would not run again, and the injected
    // failure would not be met.
    cache->clear();
    tabracli::Faults::failOnce("EXECUTE SELECT s.servername", "58004", -1042, "injected failure");
    Raised e([&] { delete[] cache->listSchemaMapsForEntity("JOURNAL", count); });
    EXPECT_EQ(e.id, 394u);
    EXPECT_NE(e.text.find("[SQLExecute]"), std::string::npos) << e.text;
    EXPECT_EQ(cache->globalsLoaded, 0);
    // After the failure the cache reports itself invalid, so whatever was read before the error is
    // not used as an answer.
    EXPECT_EQ(cache->isValid(), 0);
    // The next lookup starts again and answers whole.
    EXPECT_EQ(mapNames("JOURNAL").size(), 2u);
    EXPECT_EQ(cache->globalsLoaded, 1);
}

}  // namespace
