// A fault sweep over the routing service: an item started, taken, moved,
// updated, listed and ended against the routing double, with each call of
// the client's execute and fetch failing in turn.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../kyt/session/ConnectFixture.h"
#include "DefStore.h"
#include "DocRoutingDouble.h"
#include "FaultSweep.h"
#include "NLSDouble.h"
#include "TQDocRoutingServiceKYT.h"
#include "TQDocRoutingServiceMgmtKYT.h"
#include "TQWorkFlowActionKYT.h"
#include "TQWorkFlowActionListKYT.h"
#include "PRoutingListsKYT.h"
#include "TQPidKYT.h"
#include "TQWorkPackageKYT.h"
#include "tqCollection.h"
#include "tqIterator.h"

namespace {

class RoutingSweep : public kyttest::ConnectTest {
protected:
    defstore::DefStore store;
    std::unique_ptr<TQDatastoreKYT> ds;

    void SetUp() override {
        ConnectTest::SetUp();
        store.itemTypes = {{1000, "Claim", 2}};
        store.views = {{1000, 1000, "Claim"}};
        store.compTypes = {{1000, 1000, "Claim"}};
        store.install();
        lsdouble::addNLS();
    }
    void TearDown() override {
        ds.reset();
        defstore::DefStore::uninstall();
        ConnectTest::TearDown();
    }
    void connect() {
        if (!ds) ds = std::make_unique<TQDatastoreKYT>();
        if (!ds->isConnected()) ds->connect("VLOLIB", "alice", "secret1", "");
    }
};

TEST_F(RoutingSweep, AWorkPackageFromStartToEnd) {
    lsdouble::DocRoutingServer seed;
    seed.level = 2;
    seed.items["ROUTEDITEM0000000000000001"] = {1000, 1};
    seed.defineProcess("P", {{"START", "A", "go"}, {"A", "B", "next"}, {"B", "END", "done"}});
    seed.defineWorkList("WL", {"A", "B"});
    lsdouble::addDocRouting(seed);
    TQPidKYT item;
    item.setDatastoreName("VLOLIB");
    item.setObjectType("Claim");
    item.setItemId("ROUTEDITEM0000000000000001");
    item.setComponentId("ROUTEDCOMP00000001");
    item.setComponentTypeId("1000");
    const std::string itemPid = static_cast<const char*>(item.pidString());

    sweep::Scenario s;
    s.name = "routing";
    s.prepare = [&] { connect(); };
    s.run = [&] {
        TQDocRoutingServiceKYT service(ds.get());
        const TQString pid = service.startProcess("P", itemPid.c_str(), 3, "alice");
        std::unique_ptr<TQWorkPackageKYT> work(service.getNextWorkPackage("WL", "alice"));
        const TQString next = service.continueProcess(pid, "next", nullptr);
        service.setWorkPackagePriority(next, 7);
        tqCollection* list = service.listWorkPackages("WL", nullptr);
        {
            std::unique_ptr<tqIterator> it(list->createIterator());
            while (it->more()) delete static_cast<TQWorkPackageKYT*>(it->next()->value());
        }
        delete list;
        service.terminateProcess(next);
    };
    s.verify = [&] {
        sweep::expectUsableOrDisconnected(*ds, [&] { ds->commit(); });
        connect();
        TQDocRoutingServiceKYT service(ds.get());
        // Whatever a failed run started stays consistent: ending the rest
        // of it works.
        tqCollection* list = service.listWorkPackages("WL", nullptr);
        std::unique_ptr<tqIterator> it(list->createIterator());
        while (it->more()) {
            std::unique_ptr<TQWorkPackageKYT> work(static_cast<TQWorkPackageKYT*>(it->next()->value()));
            service.terminateProcess(work->getPidString());
        }
        it.reset();
        delete list;
        EXPECT_EQ(service.getCount("WL", nullptr), 0);
    };
    for (const char* function : {"SQLExecDirect", "SQLFetch", "SQLMoreResults"})
        EXPECT_GT(sweep::run(s, {function}), 0) << function;
}

// Workflow actions and an action list added, listed, read, updated and
// deleted by a definition manager with its caches on.
TEST_F(RoutingSweep, ActionsAndAnActionList) {
    lsdouble::DocRoutingServer seed;
    seed.level = 2;
    lsdouble::addDocRouting(seed);
    sweep::Scenario s;
    s.name = "routingActions";
    s.prepare = [&] { connect(); };
    s.run = [&] {
        TQDocRoutingServiceMgmtKYT mgmt(ds.get());
        TQWorkFlowActionKYT action;
        action.setName("swept");
        action.setPrompt("Sweep?");
        mgmt.add(&action);
        TQWorkFlowActionListKYT list;
        list.setName("sweptmenu");
        auto* member = new TQWorkFlowActionKYT();
        member->setName("swept");
        list.addWorkFlowAction(member);
        mgmt.add(&list);
        routing::deleteOwned<TQWorkFlowActionKYT>(mgmt.listWorkFlowActions());
        std::unique_ptr<TQWorkFlowActionListKYT> read(mgmt.retrieveWorkFlowActionList("sweptmenu"));
        action.setDescription("swept again");
        mgmt.update(&action);
        mgmt.delWorkFlowActionList("sweptmenu");
        mgmt.delWorkFlowAction("swept");
    };
    s.verify = [&] {
        sweep::expectUsableOrDisconnected(*ds, [&] { ds->rollback(); });
        connect();
        TQDocRoutingServiceMgmtKYT mgmt(ds.get());
        // What a failed run left is whole: it can be read and removed.
        std::unique_ptr<TQWorkFlowActionListKYT> list(mgmt.retrieveWorkFlowActionList("sweptmenu"));
        if (list) mgmt.delWorkFlowActionList("sweptmenu");
        std::unique_ptr<TQWorkFlowActionKYT> action(mgmt.retrieveWorkFlowAction("swept"));
        if (action) mgmt.delWorkFlowAction("swept");
        ds->commit();
        EXPECT_EQ(mgmt.retrieveWorkFlowAction("swept"), nullptr);
    };
    for (const char* function : {"SQLExecDirect", "SQLFetch", "SQLMoreResults"})
        EXPECT_GT(sweep::run(s, {function}), 0) << function;
}

}  // namespace
