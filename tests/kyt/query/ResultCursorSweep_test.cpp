// The cursor's search swept with one client call failing at a time: the
// compile, the search call, the row reads and the transaction's end. Every
// failure comes out as an exception of the system's tree, leaks nothing,
// and leaves no implicit level behind.
#include <gtest/gtest.h>

#include "FaultSweep.h"
#include "ResultCursorFixture.h"

using namespace cursortest;

namespace {
using ResultCursorSweep = ResultCursorTest;
}  // namespace

TEST_F(ResultCursorSweep, SearchAndWalk) {
    search->setPlainRows(60, kView, kItemType);
    sweep::Scenario s;
    s.name = "resultCursor";
    s.run = [&] {
        auto c = cursor();
        EXPECT_EQ(drain(*c), 60);
        c->close();
    };
    s.verify = [&] {
        EXPECT_EQ(ds().getTxManagerKYT()->getState(), 0);
        sweep::expectUsableOrDisconnected(ds(), [&] { EXPECT_EQ(drain(*cursor()), 60); });
    };
    for (const char* f : {"SQLExecDirect", "SQLFetch", "SQLEndTran"}) EXPECT_GT(sweep::run(s, {f}), 0) << f;
}
