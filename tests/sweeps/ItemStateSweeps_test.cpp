// Fault sweeps over deleting items and documents and checking items out,
// against the library-server double's deletion and check-out procedures.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "../kyt/ops/LinksFixture.h"
#include "FaultSweep.h"
#include "ItemStateDouble.h"
#include "TQException.h"
#include "TQSequentialCollection.h"

namespace {

// Sweeps deletion and check-out against the server double's item state. Both tests get their steps
// from scenario(), which supplies the same prepare and verify and takes the work as a function.
// The double's state lives in the fixture across all runs, so prepare has to reset it each time.
class ItemStateSweep : public linktest::LinksTest {
protected:
    lsdouble::ItemStateServer state;

    void SetUp() override {
        linktest::LinksTest::SetUp();
        lsdouble::addItemStateProcedures(state);
    }
    void connect() {
        if (!ds().isConnected()) ds().connect("VLOLIB", "bob", "bobpw", "");
    }
    sweep::Scenario scenario(const char* name, std::function<void()> run) {
        sweep::Scenario s;
        s.name = name;
        s.prepare = [this] {
            connect();
            held.clear();
            // A fault between checkOut and checkIn leaves the item checked out; without this the
            // next run would start from that state.
            state.checkedOut.clear();
        };
        s.run = std::move(run);
        // The lambdas hold this, so a scenario must not outlive its fixture.
        s.verify = [this] { sweep::expectUsableOrDisconnected(ds(), [&] { ds().commit(); }); };
        return s;
    }
};

TEST_F(ItemStateSweep, DeleteDocumentsAndItems) {
    sweep::Scenario s = scenario("deleteObjects", [this] {
        TQSequentialCollection all;
        for (TQDDO* d : {item("A", "Claim", 1), item("B", "Policy"), item("C", "Claim", 1)})
            all.addElement(TQAny(static_cast<tqDataObjectBase*>(d)));
        ds().deleteObjects(&all);
    });
    for (const char* f : {"SQLExecDirect", "SQLEndTran"}) EXPECT_GT(sweep::run(s, {f}), 0) << f;
}

TEST_F(ItemStateSweep, CheckOutAndAsk) {
    sweep::Scenario s = scenario("checkOut", [this] {
        TQDDO* b = item("B", "Policy");
        ds().checkOut(b);
        // Reached once checkOut has returned without an exception, so a faulted check-out is not
        // held to this.
        EXPECT_EQ(ds().isCheckedOut(b), 1);
        ds().checkIn(b);
    });
    for (const char* f : {"SQLExecDirect", "SQLEndTran"}) EXPECT_GT(sweep::run(s, {f}), 0) << f;
}

}  // namespace
