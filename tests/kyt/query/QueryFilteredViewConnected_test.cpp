// A filtered view end to end: the item-type worker reads the view with its
// filter from the library-server double, the datastore's own catalogue
// hands the filter to the query engine, and the path query over the view,
// run by the search double over the item store's table, finds only the rows
// the filter admits.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "../admin/RealWorkerCacheFixture.h"
#include "../session/ConnectFixture.h"
#include "ItemDouble.h"
#include "NLSDouble.h"
#include "PDatastoreCatalogueKYT.h"
#include "PDefWorkerFactoryKYT.h"
#include "SearchDouble.h"
#include "TQAttrDefKYT.h"
#include "TQComponentTypeViewDefKYT.h"
#include "TQDDO.h"
#include "TQDatastoreKYT.h"
#include "TQException.h"
#include "TQNVPair.h"
#include "TQPidKYT.h"
#include "tqCollection.h"
#include "tqIterator.h"

namespace {

using lsdouble::num;
using lsdouble::txt;

constexpr long kTicket = 1700;       // item type, its component type and its own view
constexpr long kOpenTickets = 1710;  // a second view of the item type, filtered on STATE
constexpr long kTicketNo = 1701;
constexpr long kState = 1702;

class FilteredViewQuery : public kyttest::ConnectTest {
protected:
    defstore::DefStore store;
    std::shared_ptr<defcatalog::Factory> factory;
    std::unique_ptr<PDefWorkerFactoryKYT::Scope> scope;
    std::shared_ptr<lsdouble::ItemStore> items = std::make_shared<lsdouble::ItemStore>();
    std::shared_ptr<lsdouble::SearchDouble> search;
    std::unique_ptr<TQDatastoreKYT> ds;
    // The filter the server holds on the filtered view's STATE attribute.
    short filterOperator = 1;
    std::string filterValue = "OPEN";

    void SetUp() override {
        kyttest::ConnectTest::SetUp();
        lsdouble::addNLS();
        store.attrs = {{kTicketNo, "TICKETNO"}, {kState, "STATE"}};
        store.attrs[0].type = 4;
        store.attrs[1].type = 1;
        store.itemTypes = {{kTicket, "TICKET"}};
        store.views = {{kTicket, kTicket, "TICKET"}, {kOpenTickets, kTicket, "OPENTICKETS"}};
        store.compTypes = {{kTicket, kTicket, "TICKET"}};
        for (const char* owner : {"TICKET"}) {
            store.compAttrs.push_back({owner, kTicketNo, "TICKETNO", -1, "", 0, 4});
            store.compAttrs.push_back({owner, kState, "STATE", -1, "", 0, 1, 40});
        }
        for (const char* view : {"TICKET", "OPENTICKETS"}) {
            store.viewAttrs.push_back({view, kTicketNo, "TICKETNO", -1, "", 0, 4});
            store.viewAttrs.push_back({view, kState, "STATE", -1, "", 0, 1, 40});
        }
        store.install();
        // The item-type worker reads the server: the store as KYTGETITEMTYPE
        // answers it, the filtered view's STATE row with its operator and
        // compare value.
        factory = defcatalog::factoryOf(store);
        factory->readThrough = [this] {
            lsdouble::ItemTypeCatalog catalog = realworker::catalogOf(store);
            for (lsdouble::ItemTypeRow& row : catalog.sets[4])
                if (row.values[1].i == kOpenTickets && row.values[2].i == kState) {
                    row.values[6] = num(filterOperator);
                    row.values[7] = txt(filterValue);
                }
            lsdouble::addGetItemType(catalog);
        };
        scope = std::make_unique<PDefWorkerFactoryKYT::Scope>(factory);

        // Four tickets, two of them open, in the table the compiler names.
        tabracli::ResultRows& table = items->tables[kTicket];
        table.columns = {{"ITEMID", SQL_CHAR, 26, 0, SQL_NO_NULLS},
                         {"COMPONENTID", SQL_CHAR, 18, 0, SQL_NO_NULLS},
                         {"VERSIONID", SQL_SMALLINT, 0, 0, SQL_NO_NULLS},
                         {"SEMANTICTYPE", SQL_INTEGER, 0, 0, SQL_NULLABLE},
                         {"ACLCODE", SQL_INTEGER, 0, 0, SQL_NULLABLE},
                         {"ATTR0000001701", SQL_INTEGER, 0, 0, SQL_NULLABLE},
                         {"ATTR0000001702", SQL_VARCHAR, 40, 0, SQL_NULLABLE}};
        const char* states[] = {"OPEN", "CLOSED", "OPEN", "OPENED"};
        for (int n = 1; n <= 4; ++n)
            table.rows.push_back({txt(itemId(n)), txt(componentId(n)), num(1), num(1), num(1), num(n),
                                  txt(states[n - 1])});
        lsdouble::addItemProcedures(items);
        search = lsdouble::SearchDouble::install();
        search->joinOver(items, {{"KYTUT01700001", kTicket}});

        ds = std::make_unique<TQDatastoreKYT>("");
        ds->connect("VLOLIB", "alice", "secret1", "");
    }
    void TearDown() override {
        if (ds && ds->isConnected()) ds->disconnect();
        ds.reset();
        scope.reset();
        defstore::DefStore::uninstall();
        kyttest::ConnectTest::TearDown();
    }

    static std::string itemId(int n) { return "TICKETITEM00000000000000" + std::string(n < 10 ? "0" : "") + std::to_string(n); }
    static std::string componentId(int n) { return "TICKETCOMP000000" + std::string(n < 10 ? "0" : "") + std::to_string(n); }

    // The item ids a path query finds, item ids only.
    std::set<std::string> found(const char* query) {
        TQNVPair options[] = {TQNVPair("RETRIEVE_OPTION", TQAny(4L)), TQNVPair("End", TQAny(0L))};
        TQAny answer = ds->evaluate(query, 7, options);
        // The results own their DDOs.
        std::unique_ptr<tqCollection> results(static_cast<tqCollection*>(answer));
        std::set<std::string> ids;
        if (!results) return ids;
        std::unique_ptr<tqIterator> it(results->createIterator());
        while (it->more()) {
            auto* ddo = dynamic_cast<TQDDO*>(static_cast<tqDataObjectBase*>(it->next()->value()));
            if (ddo == nullptr || ddo->getPidObject() == nullptr) continue;
            TQPidKYT parsed(const_cast<TQPid*>(ddo->getPidObject())->pidString());
            ids.insert(std::string(static_cast<const char*>(parsed.getItemId())));
        }
        return ids;
    }
};

TEST_F(FilteredViewQuery, TheFilteredViewFindsOnlyTheRowsItsFilterAdmits) {
    EXPECT_EQ(found("/OPENTICKETS"), (std::set<std::string>{itemId(1), itemId(3)}));
    // The comparison went to the server as SQL on the filter attribute.
    EXPECT_NE(search->lastStatement().find("ATTR0000001702"), std::string::npos) << search->lastStatement();
    // The item type's own view has no filter: every ticket.
    EXPECT_EQ(found("/TICKET"), (std::set<std::string>{itemId(1), itemId(2), itemId(3), itemId(4)}));
    // A condition of the query holds beside the filter's.
    EXPECT_EQ(found("/OPENTICKETS[@TICKETNO > 1]"), (std::set<std::string>{itemId(3)}));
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
