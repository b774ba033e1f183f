// Fault sweeps over the datastore definition's worker for attribute groups,
// events, component-type indexes and XDO classifications, against the
// library-server double.
#include <gtest/gtest.h>

#include <memory>

#include "ConnectFixture.h"
#include "DataModelDouble.h"
#include "DefinitionDouble.h"
#include "FaultSweep.h"
#include "NLSDouble.h"
#include "PDatastoreDefCacheKYT.h"
#include "PDatastoreDefImpKYT.h"
#include "PDefCollectionKYT.h"
#include "PPlainCollectionKYT.h"
#include "TQAttrDefKYT.h"
#include "TQAttrGroupDefKYT.h"
#include "TQComponentTypeIndexDefKYT.h"
#include "TQEventDefKYT.h"
#include "TQException.h"
#include "TQXDOClassificationDefKYT.h"

namespace {

// Sweeps faults through the definition worker by defining, listing and deleting rows against a
// scripted server. SetUp scripts one row or set of each kind, connect() builds the chain of
// datastore, cache and worker, and work() is the faulted run. A run broken off after a define
// leaves its row on the server, so prepare connects and then clears such rows before the next run
// starts.
class DataModelSweep : public kyttest::ConnectTest {
protected:
    std::unique_ptr<TQDatastoreKYT> ds;
    std::unique_ptr<PDatastoreDefCacheKYT> cache;
    std::unique_ptr<PDatastoreDefImpKYT> imp;

    void SetUp() override {
        ConnectTest::SetUp();
        lsdouble::clearScripts();
        lsdouble::addNLS();
        lsdouble::addAttributes({{1100, 448, 40, 0, 0, "STREET", "street"}});
        lsdouble::addAttrGroups({{1000, "ADDR", "address"}}, {{1000, 1100, 1}});
        lsdouble::addEvents({{1001, "2026-01-02-03.04.05.000006", "ALICE", "ITEM1", {"one"}}});
        lsdouble::addIndexes({{1000, "IX_A", "S", "U", 1, "ATTR0000001100", 1, "A"}});
        lsdouble::addXDOClasses({{1400, 1000, "ADDR", "ScanClass", "", 1, 0, "-O"}});
    }
    // The worker holds pointers to the cache and the datastore, and the cache one to the
    // datastore, so they go in the reverse order of their making.
    void TearDown() override {
        imp.reset();
        cache.reset();
        ds.reset();
        ConnectTest::TearDown();
    }

    void connect() {
        if (!ds) ds = std::make_unique<TQDatastoreKYT>();
        if (!ds->isConnected()) {
            // The cache and the worker belong to the lost connection; dropping them here makes the
            // lines below build new ones, so nothing read before the fault is carried over.
            imp.reset();
            cache.reset();
            ds->connect("VLOLIB", "alice", "secret1", "LANG=ENU");
        }
        if (!cache) cache = std::make_unique<PDatastoreDefCacheKYT>(ds.get());
        if (!imp) imp = std::make_unique<PDatastoreDefImpKYT>(ds.get(), cache.get());
    }

    // What a run broken off between a define and its delete left behind.
    void dropLeftovers() {
        TQComponentTypeIndexDefKYT index(ds.get());
        index.setName("IX_SWEEP");
        index.setComponentTypeId(1000);
        // This runs before the first define too, when no IX_SWEEP exists yet. An exception here
        // would leave sweep::run, which guards only the run and verify steps, and end the test.
        imp->defineComponentTypeIndex(&index, 3);
        for (;;) {
            TQAny id;
            imp->listOrRetrieveXDOs(id, "SweepClass", 11, -1);
            // Each pass looks up one id by name and deletes that row; a negative id means none is
            // left. The id has to be asked for because the object that defined the row went away
            // with the broken run.
            if (static_cast<long>(id) < 0) break;
            TQXDOClassificationDefKYT xdo(ds.get());
            xdo.setName("SweepClass");
            xdo.setId(static_cast<long>(id));
            xdo.setAttrGroupId(1000);
            imp->defineXDO(&xdo, 3);
        }
    }

    void work() {
        TQAny groups;
        imp->listAttrGroupByCaller(groups, "", 1, -1);
        PDefCollectionKYT::deleteAll<tqAttrGroupDef>(static_cast<tqCollection*>(groups.value()));

        TQEventDefKYT event(ds.get());
        event.setCode(1001);
        event.setItemId("ITEM2");
        event.setEventData1("written");
        imp->writeEvent(&event);
        // At most one row: the log grows with every run.
        TQAny events;
        imp->listEventsByCaller(events, "", 17, 1001, 1);
        auto* list = static_cast<tqCollection*>(events.value());
        PPlainCollectionKYT::forEach<TQEventDefKYT>(list, [](TQEventDefKYT* e) { delete e; });
        delete list;

        TQComponentTypeIndexDefKYT index(ds.get());
        index.setName("IX_SWEEP");
        index.setComponentTypeId(1000);
        auto* attr = new TQAttrDefKYT(ds.get());
        attr->setGroupMemberId(1100);
        attr->setGroupId(0);
        index.addAttr(attr);
        imp->defineComponentTypeIndex(&index, 1);
        tqCollection* indexes = imp->listComponentTypeIndexes(nullptr);
        PPlainCollectionKYT::forEach<TQComponentTypeIndexDefKYT>(indexes, [](TQComponentTypeIndexDefKYT* i) { delete i; });
        delete indexes;
        // The same object serves the define and the delete, so a run without a fault leaves no
        // IX_SWEEP behind. A fault between the two calls leaves it for dropLeftovers().
        imp->defineComponentTypeIndex(&index, 3);

        TQXDOClassificationDefKYT xdo(ds.get());
        xdo.setName("SweepClass");
        xdo.setAttrGroupId(1000);
        xdo.addCompileOptionForSystemTypeOnFactory(2, 1, "-O2");
        imp->defineXDO(&xdo, 1);
        TQAny classes;
        imp->listOrRetrieveXDOs(classes, nullptr, 1, -1);
        auto* xdos = static_cast<tqCollection*>(classes.value());
        PPlainCollectionKYT::forEach<TQXDOClassificationDefKYT>(xdos, [](TQXDOClassificationDefKYT* x) { delete x; });
        delete xdos;
        imp->defineXDO(&xdo, 3);
    }
};

}  // namespace

TEST_F(DataModelSweep, GroupsEventsIndexesAndClassifications) {
    sweep::Scenario s;
    s.name = "dataModel";
    s.prepare = [&] {
        // connect() comes first because dropLeftovers() works through imp, which is null before
        // the first connect.
        connect();
        dropLeftovers();
    };
    s.run = [&] { work(); };
    s.verify = [&] {
        sweep::expectUsableOrDisconnected(*ds, [&] { ds->commit(); });
        connect();
        EXPECT_EQ(ds->isConnected(), 1);
    };
    for (const char* function : {"SQLExecDirect", "SQLFetch"}) EXPECT_GT(sweep::run(s, {function}), 0) << function;
    // The counts are not checked for these two: if the work makes no such call, the first run ends
    // with the fault pending and the sweep returns 0. Failures met in the runs still count against
    // the test.
    for (const char* function : {"SQLExecute", "SQLEndTran"}) sweep::run(s, {function});
}
