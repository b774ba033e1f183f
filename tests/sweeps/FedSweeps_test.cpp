// Fault sweeps over the federated connector's catalogue writers: a schema
// mapping add run with every call of a client function failing in turn
// must leave the catalogue with the whole mapping or with none of it.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "FaultSweep.h"
#include "FedMappingCatalog.h"
#include "PCacheFed.h"
#include "TQDatastoreDefFed.h"
#include "TQDatastoreTabra.h"
#include "TQEntityDefFed.h"
#include "TQHandle.h"
#include "TabraDataSources.h"
#include "tqSchemaMapping.h"
#include "TQAttrDefFed.h"
#include "TQAttrMappingFed.h"
#include "TQException.h"
#include "TQSchemaMappingFed.h"

namespace {

// Checks that federated catalogue writes are atomic and that readers of the catalogue recover from
// a failed read. The two add tests record the table counts before and after one good add, then
// accept just those two states after each faulted run. The cache and member tests instead repeat
// the same request after the fault and expect a complete result. They share the fixture's
// datastore and its catalogue connection, which a fault may close, so the prepare steps that need
// it connect again.
class FedSweep : public fedtest::FedMappingTest {
protected:
    TQAttrDefFed* attr(const char* name) {
        auto* a = new TQAttrDefFed(ds.get());
        a->setName(name);
        a->setType(1);
        a->setSize(20);
        return a;
    }
    // JOURNAL on MEMBERA's JOURNALS, one attribute one to one and two
    // joined through a to-native function.
    void addJournal() {
        TQSchemaMappingFed m(ds.get());
        m.setMappedEntityName("JOURNAL");
        m.setMappedEntityType(1);
        m.setServerName("MEMBERA");
        m.setEntityName("JOURNALS");
        auto* single = new TQAttrMappingFed(&m);
        single->addMappedAttr(attr("TITLE"));
        single->addMapToAttr(attr("JTITLE"));
        m.addAttrMapping(single);
        auto* joined = new TQAttrMappingFed(&m);
        joined->addMappedAttr(attr("YEAR"));
        joined->addMappedAttr(attr("VOLUME"));
        joined->addMapToAttr(attr("JYEARVOL"));
        joined->setToNative("joinYearVolume");
        m.addAttrMapping(joined);
        m.add();
    }
    // Brings the catalogue back to the state with no mapping. The rollback comes before the
    // deletes so that work left open by the last run is not still pending when the tables are
    // emptied. Of the words, just those numbered above the seeded ones go; deleting the seeded
    // ones as well would take away rows the fixture put there.
    void reset() {
        if (ds->isConnected() == 0) ds->connect(fedtest::DATA_SOURCE, fedtest::USER, fedtest::PASSWORD, "");
        catalogue()->rollback();
        fedtest::runStatements(fedtest::DATA_SOURCE, fedtest::USER, fedtest::PASSWORD,
                               {"DELETE FROM FAFEDATTRMAP", "DELETE FROM FANATIVEENTITYATTR",
                                "DELETE FROM FAFEDATTRIBUTE", "DELETE FROM FAFEDENTITY",
                                "DELETE FROM FANLSWORD WHERE NLSID > " + std::to_string(fedtest::SEEDED_WORDS)});
    }
};

}  // namespace

TEST_F(FedSweep, SchemaMappingAddIsAllOrNothing) {
    const std::string none = fedtest::mappingTableCounts();
    addJournal();
    const std::string whole = fedtest::mappingTableCounts();
    // If both counts were equal, verify could not tell a full add from an empty one and would pass
    // on everything.
    ASSERT_NE(none, whole);

    sweep::Scenario s;
    s.name = "schemaMappingAdd";
    s.prepare = [&] { reset(); };
    s.run = [&] { addJournal(); };
    s.verify = [&] {
        // The rollback inside this check has to come before the counting: on a live connection it
        // drops rows not yet committed, so the counts show what the add made permanent. A
        // half-written mapping that was committed matches neither string.
        sweep::expectUsableOrDisconnected(*ds, [&] { catalogue()->rollback(); });
        const std::string now = fedtest::mappingTableCounts();
        EXPECT_TRUE(now == none || now == whole) << now;
    };
    // Not SQLBindCol: the relational cursor's rows look their table's keys
    // up on the side and go on without them when that fails, which leaves
    // the values read, and so the mapping, unchanged.
    for (const char* function : {"SQLExecute", "SQLFetch", "SQLEndTran"})
        EXPECT_GT(sweep::run(s, {function}), 0) << function;
}

namespace {

// The catalogue cache under faults: a registration that meets a failed
// read raises, and the same cache then registers the whole mapping.
class FedCacheSweep : public FedSweep {};

}  // namespace

TEST_F(FedCacheSweep, ACacheThatMetAFailureLoadsWholeAgain) {
    addJournal();
    std::unique_ptr<PCacheFed> cache;
    std::unique_ptr<TQDatastoreTabra> member;
    // Puts a space after each name, so one mapping gives "JOURNAL;MEMBERA;JOURNALS " and a second
    // entry would lengthen the string and fail the comparison.
    auto names = [&] {
        long count = 0;
        std::unique_ptr<TQString[]> list(member->listMappingNames(count));
        std::string out;
        for (long i = 0; i < count; ++i) out += std::string(static_cast<char*>(list[i])) + " ";
        return out;
    };
    sweep::Scenario s;
    s.name = "cacheRegistration";
    s.prepare = [&] {
        catalogue()->rollback();
        // A new cache and member for each run make the registration read the catalogue again; with
        // a cache filled by an earlier run the fault might never be met.
        cache = std::make_unique<PCacheFed>(catalogue()->connection()->handle());
        member = std::make_unique<TQDatastoreTabra>();
    };
    s.run = [&] { cache->registerSchemaMappings("JOURNAL", "MEMBERA", member.get(), ds.get()); };
    s.verify = [&] {
        // Registers again on the very cache that met the fault. In the last run, where no fault
        // fires, this is a second full registration, and it must still leave a single name.
        cache->registerSchemaMappings("JOURNAL", "MEMBERA", member.get(), ds.get());
        EXPECT_EQ(names(), "JOURNAL;MEMBERA;JOURNALS ");
        tqSchemaMapping* m = member->getMapping("JOURNAL;MEMBERA;JOURNALS");
        // Leaves just this lambda on failure, which keeps the two lines below from using a null
        // mapping.
        ASSERT_NE(m, nullptr);
        EXPECT_NE(m->getAttrMappingByMappedName("TITLE"), nullptr);
        EXPECT_NE(m->getAttrMappingByMappedName("VOLUME"), nullptr);
    };
    // The sweep calls this before its leak check, so blocks the two objects fail to free are
    // reported under the call number just run.
    s.cleanUp = [&] {
        member.reset();
        cache.reset();
    };
    for (const char* function : {"SQLPrepare", "SQLExecute", "SQLFetch"})
        EXPECT_GT(sweep::run(s, {function}), 0) << function;
}

TEST_F(FedCacheSweep, AnEntityAddIsAllOrNothing) {
    const std::string none = fedtest::mappingTableCounts();
    // Builds a new entity for each call, so no state of a failed add reaches the next one.
    auto add = [&] {
        TQEntityDefFed e(ds.get());
        e.setName("LEDGER");
        e.setDescription("Accounts");
        static_cast<TQDatastoreDefFed*>(ds->datastoreDef())->add(&e);
    };
    add();
    const std::string whole = fedtest::mappingTableCounts();
    ASSERT_NE(none, whole);
    sweep::Scenario s;
    s.name = "entityAdd";
    s.prepare = [&] { reset(); };
    s.run = add;
    s.verify = [&] {
        sweep::expectUsableOrDisconnected(*ds, [&] { catalogue()->rollback(); });
        const std::string now = fedtest::mappingTableCounts();
        EXPECT_TRUE(now == none || now == whole) << now;
    };
    for (const char* function : {"SQLExecute", "SQLFetch", "SQLEndTran"})
        EXPECT_GT(sweep::run(s, {function}), 0) << function;
}

namespace {

// A member datastore made under faults: a failure ends in an exception,
// keeps no member, and the next request connects one with its mappings.
class FedMemberSweep : public FedSweep {
protected:
    // Extends the fixture with a data source that can really be connected. Server type 2 is added
    // before server 1 is switched to it, and the commit keeps the mapping from hanging on a
    // transaction when prepare disconnects ds.
    void SetUp() override {
        FedSweep::SetUp();
        tabracli::DataSources::create({"MEMBERA", "membera.sqlite", {{fedtest::USER, fedtest::PASSWORD, false}}, true,
                                       "MEMBA"});
        fedtest::runStatements("MEMBERA", fedtest::USER, fedtest::PASSWORD,
                               {"CREATE TABLE JOURNALS (JTITLE VARCHAR(20), JYEARVOL VARCHAR(20))"});
        fedtest::addWord(8, 20, "Relational server");
        fedtest::addServerType(2, "TABRA", 20);
        fedtest::runStatements(fedtest::DATA_SOURCE, fedtest::USER, fedtest::PASSWORD,
                               {"UPDATE FASERVERS SET TYPE = 2, PARMSTRING = 'SCHEMA=MEMBA' WHERE SERVERID = 1"});
        addJournal();
        catalogue()->commit();
    }
};

}  // namespace

TEST_F(FedMemberSweep, AMemberMadeUnderFaultsIsWholeOrNone) {
    auto mappingsOf = [](tqDatastore* member) {
        long count = 0;
        std::unique_ptr<TQString[]> names(member->listMappingNames(count));
        return count;
    };
    sweep::Scenario s;
    s.name = "memberDatastore";
    s.prepare = [&] {
        // Verify itself asks for the member, so without a new connection the next run could start
        // with one already made.
        if (ds->isConnected() == 1) ds->disconnect();
        ds->connect(fedtest::DATA_SOURCE, fedtest::USER, fedtest::PASSWORD, "");
    };
    s.run = [&] { ds->datastoreByServerName("", "MEMBERA"); };
    s.verify = [&] {
        sweep::expectUsableOrDisconnected(*ds, [&] {
            tqDatastore* member = ds->datastoreByServerName("", "MEMBERA");
            EXPECT_EQ(member->isConnected(), 1);
            EXPECT_EQ(mappingsOf(member), 1);
            EXPECT_EQ(ds->_isQueryCacheActive(), 0);
        });
    };
    // SQLDriverConnect fails the member's own connect. The connect in prepare is not hit, because
    // the fault is armed after it.
    for (const char* function : {"SQLExecute", "SQLFetch", "SQLDriverConnect"})
        EXPECT_GT(sweep::run(s, {function}), 0) << function;
}
