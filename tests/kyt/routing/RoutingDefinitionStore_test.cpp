// The definition manager over an in-memory item store where the library
// server's own cannot show it: the retrieve options and projections each
// query sends, a child DDO the datastore does not make, a stored work list
// without its node collection, and a check-in failing after a failed update.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "DefinitionSamples.h"
#include "DefinitionStoreFixture.h"
#include "RoutingDefsAccess.h"
#include "RoutingFixture.h"
#include "TQDocRoutingServiceMgmtKYT.h"
#include "TQWorkListKYT.h"
#include "TQWorkNodeKYT.h"

namespace {

using Access = PRoutingDefsAccessKYT;
using routingtest::Setting;
using defitems::DefinitionStoreTest;
using namespace defsamples;

TEST_P(DefinitionStoreTest, QueryOptionsCarryTheirRetrieveOptionAndProjection) {
    // The extra segment brings its own trailing comma. Without it the steps projection ends in
    // "ROUTINGSTEPS/TQ_KYT_ALL_ATTRS,);", so the comma before the bracket stays at both levels.
    const std::string level2Diag = level2() ? "PROCESSDIAG/TQ_KYT_ALL_ATTRS," : "";
    const std::string level2Cont = level2() ? "CONTDATADEF/TQ_KYT_ALL_ATTRS," : "";
    const std::string projected = "RETRIEVE_OPTION=2;PROJECTION_LIST_SIZE=1;PROJECTION_LIST=";
    const std::string nodes = projected + "WORKNODE(TQ_KYT_ALL_ATTRS,COLLRESUMELIST/TQ_KYT_ALL_ATTRS," + level2Cont + ");";
    // Indexed by option minus one: option 1 expects "RETRIEVE_OPTION=4s;". Options 7 and 8 share
    // the same work node text.
    const std::string expected[] = {
        "RETRIEVE_OPTION=4s;",
        "RETRIEVE_OPTION=32s;",
        projected + "ROUTINGPROCESS(TQ_KYT_ALL_ATTRS,PROCESSNAME,);",
        projected + "WORKNODE(TQ_KYT_ALL_ATTRS,WORKNODENAME,);",
        projected + "WORKLIST(TQ_KYT_ALL_ATTRS,WORKLISTNAME,);",
        projected + "ROUTINGPROCESS(TQ_KYT_ALL_ATTRS,ROUTINGSTEPS/TQ_KYT_ALL_ATTRS," + level2Diag + ");",
        nodes,
        nodes,
    };
    for (long option = 1; option <= 8; ++option) {
        std::unique_ptr<tqCollection> found(Access::query(*mgmt, "/WORKLIST", option));
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->cardinality(), 0u);   // nothing found is an empty collection
        EXPECT_EQ(items->queries.back().options, expected[option - 1]) << option;
    }
    // Option 0 lies below the accepted range. The count checked at the end is still the eight
    // queries of the loop, so the refusal comes before anything reaches the store.
    const Failure f = failureOf([&] { delete Access::query(*mgmt, "/WORKLIST", 0); });
    EXPECT_EQ(f.id, 3657u);
    EXPECT_EQ(f.name, "TQException");
    EXPECT_TRUE(endsWith(f.text, " QPARAMS"));
    EXPECT_EQ(queries(), 8u);
}

TEST_P(DefinitionStoreTest, AWorkNodeEntryThatGetsNoChildIsAnInternalError) {
    addNodes();
    TQWorkListKYT wl;
    wl.setName("WL");
    wl.setWorkNodeNames(new TQString[2]{"A", "C"}, 2, nullptr);
    // Makes the store withhold the child for this one collection, so adding the list fails while
    // its node entries are being built.
    items->noChildOf = "WORKLISTNODES";
    const Failure f = failureOf([&] { mgmt->add(&wl); });
    EXPECT_EQ(f.id, 562u);
    EXPECT_EQ(items->items.size(), 3u);   // nothing stored without its names
}

TEST_P(DefinitionStoreTest, AWorkListWithoutItsNodeCollectionReadsAsNoNames) {
    addNodes();
    TQWorkListKYT wl;
    wl.setName("WL");
    wl.setWorkNodeNames(new TQString[1]{"A"}, 1, nullptr);
    mgmt->add(&wl);
    // Takes the entry with the highest key, which relies on the work list just added sorting after
    // the nodes. The store still owns the item; this is a borrowed pointer.
    TQDDO* held = items->items.rbegin()->second.get();
    // Overwrites the collection with an empty value, giving a stored list that has no node
    // collection at all rather than an empty one.
    held->setData(held->dataId("CHILD", "WORKLISTNODES"), TQAny());
    caching(0);
    std::unique_ptr<TQWorkListKYT> back(mgmt->retrieveWorkList("WL", 0));
    // Starts at a value that is no valid count, so the 0 below must have been written by the call.
    long count = -1;
    back->getWorkNodeNames(count);
    EXPECT_EQ(count, 0);
    // Goes on from the list read without a collection: an update has to be able to store names
    // again, and the second retrieve proves that "C" arrived.
    back->setWorkNodeNames(new TQString[1]{"C"}, 1, nullptr);
    mgmt->update(back.get());
    // The new list is retrieved before reset frees the old one.
    back.reset(mgmt->retrieveWorkList("WL", 0));
    EXPECT_STREQ(back->getWorkNodeNames(count)[0], "C");
}

TEST_P(DefinitionStoreTest, AFailedUpdateChecksTheItemInAgainAndReportsTheUpdate) {
    addNodes();
    std::unique_ptr<TQWorkNodeKYT> a(mgmt->retrieveWorkNode("A", 0));
    // With both calls failing, the id shows which failure wins, and the last log entry shows that
    // the check-in was still attempted after the update had failed.
    items->failNextUpdate = true;
    items->failNextCheckIn = true;
    const Failure f = failureOf([&] { mgmt->update(a.get()); });
    EXPECT_EQ(f.id, 4712u);   // the update's failure, not the check-in's
    EXPECT_EQ(items->log.back(), "checkIn");
}

// Runs each test under all four pairings of the flag with 1 and 2; expectations that differ by
// level are worked out inside the tests.
INSTANTIATE_TEST_SUITE_P(Routing, DefinitionStoreTest,
                         ::testing::Values(Setting{false, 1}, Setting{false, 2}, Setting{true, 1}, Setting{true, 2}),
                         routingtest::nameOf);

}  // namespace
