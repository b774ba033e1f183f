// A fault sweep over a path query through a filtered view: the view and
// its filter read by the item-type worker, the search run over the item
// store, with each call of the client's execute and fetch failing in turn.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "../kyt/query/FilteredViewFixture.h"
#include "FaultSweep.h"

namespace {

class FilteredViewSweep : public filteredview::FilteredViewQuery {
protected:
    void SetUp() override {
        FilteredViewQuery::SetUp();
        // Each run starts from a fresh connection, whose caches read the
        // view and its filter again.
        if (ds->isConnected()) ds->disconnect();
    }
};

TEST_F(FilteredViewSweep, APathQueryOverAFilteredView) {
    const std::set<std::string> open = {itemId(1), itemId(3)};
    sweep::Scenario s;
    s.name = "filteredView";
    s.prepare = [&] { connect(); };
    s.run = [&] { EXPECT_EQ(found("/OPENTICKETS"), open); };
    s.verify = [&] {
        sweep::expectUsableOrDisconnected(*ds, [&] { EXPECT_EQ(found("/OPENTICKETS"), open); });
    };
    s.cleanUp = [&] {
        if (ds->isConnected()) ds->disconnect();
    };
    for (const char* function : {"SQLExecDirect", "SQLFetch", "SQLMoreResults"})
        EXPECT_GT(sweep::run(s, {function}), 0) << function;
}

}  // namespace
