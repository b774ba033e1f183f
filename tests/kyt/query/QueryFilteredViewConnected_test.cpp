// A filtered view end to end: the item-type worker reads the view with its
// filter from the library-server double, the datastore's own catalogue
// hands the filter to the query engine, and the path query over the view,
// run by the search double over the item store's table, finds only the rows
// the filter admits.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "FilteredViewFixture.h"
#include "PDatastoreCatalogueKYT.h"
#include "TQAttrDefKYT.h"
#include "TQComponentTypeViewDefKYT.h"
#include "TQException.h"
#include "RecordedCalls.h"

namespace {

using filteredview::FilteredViewQuery;
using filteredview::kOpenTickets;
using filteredview::kTicket;

TEST_F(FilteredViewQuery, TheFilteredViewFindsOnlyTheRowsItsFilterAdmits) {
    EXPECT_EQ(found("/OPENTICKETS"), (std::set<std::string>{itemId(1), itemId(3)}));
    // The comparison went to the server as SQL on the filter attribute.
    EXPECT_NE(search->lastStatement().find("ATTR0000001702"), std::string::npos) << search->lastStatement();
    // The item type's own view has no filter: every ticket.
    EXPECT_EQ(found("/TICKET"), (std::set<std::string>{itemId(1), itemId(2), itemId(3), itemId(4)}));
    // A condition of the query holds beside the filter's.
    EXPECT_EQ(found("/OPENTICKETS[@TICKETNO > 1]"), (std::set<std::string>{itemId(3)}));
}

// With the definition cache off every view comes as a copy, its filter
// attribute with it.
TEST_F(FilteredViewQuery, TheFilterHoldsWithTheDefinitionCacheOff) {
    TQAny off(0L);
    ds->setOption(71, off);
    EXPECT_EQ(found("/OPENTICKETS"), (std::set<std::string>{itemId(1), itemId(3)}));
    filterValue = "CLOSED";   // read again at the next query
    EXPECT_EQ(found("/OPENTICKETS"), (std::set<std::string>{itemId(2)}));
}

TEST_F(FilteredViewQuery, TheCatalogueAnswersTheFilterFromTheViewDefinition) {
    PDatastoreCatalogueKYT catalogue(ds.get());
    int mustDelete = 0;
    TQComponentTypeDefKYT* open = catalogue.getView(kOpenTickets, mustDelete);
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(std::string(catalogue.getFilterAttrName(open)), "STATE");
    int attrMustDelete = 0;
    TQAttrDefKYT* state = catalogue.getViewAttr(open, "STATE", attrMustDelete);
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->getViewOperator(), 1);
    EXPECT_EQ(std::string(state->getViewCompareValue()), "OPEN");
    if (attrMustDelete) delete state;
    // A name the view does not carry answers no attribute.
    EXPECT_EQ(catalogue.getViewAttr(open, "NOSUCHATTR", attrMustDelete), nullptr);
    EXPECT_EQ(attrMustDelete, 0);
    if (mustDelete) delete open;

    TQComponentTypeDefKYT* all = catalogue.getView(kTicket, mustDelete);
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(std::string(catalogue.getFilterAttrName(all)), "");
    if (mustDelete) delete all;
}

// The engine takes equality only: a view filtered with another operator
// ends the query in 5002 and finds nothing.
TEST_F(FilteredViewQuery, AFilterWithAnotherOperatorIsRefused) {
    filterOperator = 2;
    try {
        found("/OPENTICKETS");
        FAIL() << "no exception";
    } catch (const TQException& e) {
        EXPECT_EQ(e.errorId(), 5002u);
    }
    EXPECT_EQ(search->callCount(), 0u);
}

}  // namespace
