// Fault sweeps over item retrieval: the get-item call with its reply and
// result sets, and the table-of-contents call of a document; and over item
// creation with its commit; against the library-server double's item store.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../kyt/defs/ConnectedDefsFixture.h"
#include "FaultSweep.h"
#include "ItemDouble.h"
#include "PCreateUpdateItemKYT.h"
#include "PTxManagerKYT.h"
#include "TQNVPair.h"
#include "TQDDO.h"
#include "TQException.h"
#include "TQItemTypeViewDefKYT.h"
#include "TQPidKYT.h"

namespace {

// Sweeps faults through reading an item, reading a document and creating an item. SetUp fills the
// model, connects and gives the item store one row for each of the two types. The retrieve tests
// start each run with fresh(), which makes a new object carrying that row's ids, while the create
// test starts from an object without ids. The object stays in ddo after the run so that verify can
// look at what a failure left in it.
class ItemSweep : public defstest::ConnectedDefsTest {
protected:
    std::shared_ptr<lsdouble::ItemStore> items = std::make_shared<lsdouble::ItemStore>();
    std::unique_ptr<TQDDO> ddo;

    void SetUp() override {
        // Goes past ConnectedDefsTest::SetUp and does the steps here, so that Invoice and Folio
        // are in the store before connect() runs.
        kyttest::ConnectTest::SetUp();
        store.install();
        fillModel();
        store.itemTypes.push_back({1100, "Invoice", 0});
        store.itemTypes.push_back({1150, "Folio", 2});
        store.views.push_back({1100, 1100, "Invoice", 0});
        store.views.push_back({1150, 1150, "Folio", 2});
        store.compTypes.push_back({1100, 1100, "Invoice"});
        store.compTypes.push_back({1150, 1150, "Folio"});
        dsHolder = std::make_unique<defstest::DefsDatastore>();
        dsRef = dsHolder.get();
        connect();
        lsdouble::addItemProcedures(items);
        for (const char* name : {"Invoice", "Folio"}) {
            int mustDelete = 0;
            TQItemTypeViewDefKYT* view = def().retrieveItemTypeView_RO(name, mustDelete);
            ASSERT_NE(view, nullptr);
            items->tables[view->getComponentViewId()] = tabracli::ResultRows{
                {{"ITEMID", SQL_CHAR, 26, 0, SQL_NULLABLE},
                 {"COMPONENTID", SQL_CHAR, 18, 0, SQL_NULLABLE},
                 {"VERSIONID", SQL_SMALLINT, 0, 0, SQL_NULLABLE},
                 {"SEMANTICTYPE", SQL_INTEGER, 0, 0, SQL_NULLABLE}},
                {{tabracli::ResultValue::ofText("A1"), tabracli::ResultValue::ofText("C1"),
                  tabracli::ResultValue::ofInteger(1), tabracli::ResultValue::ofInteger(1)}}};
            // The flag tells whether the caller owns the view; with 0 it stays with its lender and
            // must not be deleted.
            if (mustDelete) delete view;
        }
    }
    void TearDown() override {
        ddo.reset();
        defstest::ConnectedDefsTest::TearDown();
    }
    void connect() {
        if (!dsRef->isConnected()) dsRef->connect("VLOLIB", "bob", "bobpw", "");
    }
    void fresh(const char* type) {
        connect();
        // Type names beginning with F take 1 and others 4, so "Folio" gives 1 and "Invoice" 4. A
        // third type would need its own case here.
        ddo.reset(ds().createDDO(type, type[0] == 'F' ? 1 : 4));
        TQPidKYT pid(*static_cast<const TQPidKYT*>(ddo->getPidObject()));
        // The ids are set on a copy, since the object's own pid is read as const, and then handed
        // back. A1, C1 and version 1 must match the row in SetUp, or there is nothing to retrieve.
        pid.setItemId("A1");
        pid.setComponentId("C1");
        pid.setVersionNumber("1");
        ddo->setPidObject(&pid);
    }
};

TEST_F(ItemSweep, RetrieveItem) {
    sweep::Scenario s;
    s.name = "retrieveItem";
    s.prepare = [&] { fresh("Invoice"); };
    s.run = [&] { ds().retrieveObject(ddo.get(), 0x20); };
    s.verify = [&] { sweep::expectUsableOrDisconnected(ds(), [&] { ds().commit(); }); };
    for (const char* f : {"SQLExecDirect", "SQLFetch", "SQLMoreResults"}) EXPECT_GT(sweep::run(s, {f}), 0) << f;
    // No fault point is demanded here, so a retrieval that ends no transaction passes too.
    sweep::run(s, {"SQLEndTran"});
}

TEST_F(ItemSweep, RetrieveDocumentWithParts) {
    sweep::Scenario s;
    s.name = "retrieveDocument";

    s.prepare = [&] { fresh("Folio"); };
    s.run = [&] { ds().retrieveObject(ddo.get(), 0x20); };
    s.verify = [&] { sweep::expectUsableOrDisconnected(ds(), [&] { ds().commit(); }); };
    // More than one is asked for because a document takes a further call for its parts; a count of
    // 1 would mean that just a single call was reached.
    EXPECT_GT(sweep::run(s, {"SQLExecDirect"}), 1);
}

// A create that meets a fault leaves the item as it was before: no ids, no
// open transaction; one that succeeds has its ids.
TEST_F(ItemSweep, CreateItem) {
    sweep::Scenario s;
    s.name = "createItem";
    s.prepare = [&] {
        connect();
        ddo.reset(ds().createDDO("Invoice", 4));
    };
    s.run = [&] {
        PCreateUpdateItemKYT worker(dsRef, dsRef->getTxManagerKYT());
        worker.createItem(ddo.get(), 0, true);
    };
    s.verify = [&] {
        sweep::expectUsableOrDisconnected(ds(), [&] { ds().commit(); });
        // With the connection gone there is no transaction state to compare, so the remaining
        // checks are skipped.
        if (!dsRef->isConnected()) return;
        EXPECT_EQ(dsRef->getTxManagerKYT()->getTxState(), 0);
        bool added = false;
        // Verify is not told how the run ended, so it reads that from the object. The property is
        // looked for first because an early fault may come before it is set.
        if (ddo->propertyId("last_operation") > 0) {
            const TQNVPair last = static_cast<TQNVPair>(ddo->getPropertyByName("last_operation"));
            added = std::string(static_cast<const char*>(last.getValue().toString())) == "SUCCESS";
        }
        const TQString itemId = const_cast<TQPidKYT*>(static_cast<const TQPidKYT*>(ddo->getPidObject()))->getItemId();
        // An item marked SUCCESS must have a 26-character id and any other an empty one, so an id
        // left behind by a failed create is caught.
        EXPECT_EQ(itemId.length(), added ? 26u : 0u);
    };
    for (const char* f : {"SQLExecDirect", "SQLBindParameter", "SQLEndTran"}) EXPECT_GT(sweep::run(s, {f}), 0) << f;
}

}  // namespace
