#pragma once
// A connected datastore whose item type TICKET has two views: its own, and
// OPENTICKETS, filtered on STATE = 'OPEN'. The item-type worker reads both
// from the library-server double (the filter on the view's STATE row), and
// the search double runs each path query over four tickets in the item
// store, two of them open.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "../cache/RealWorkerCacheFixture.h"
#include "../session/ConnectFixture.h"
#include "ItemDouble.h"
#include "NLSDouble.h"
#include "PDefWorkerFactoryKYT.h"
#include "SearchDouble.h"
#include "TQDDO.h"
#include "TQDatastoreKYT.h"
#include "TQNVPair.h"
#include "TQPidKYT.h"
#include "tqCollection.h"
#include "tqIterator.h"

namespace filteredview {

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
        store.compAttrs.push_back({"TICKET", kTicketNo, "TICKETNO", -1, "", 0, 4});
        store.compAttrs.push_back({"TICKET", kState, "STATE", -1, "", 0, 1, 40});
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
        // With the cache off the view worker reads one view through its item type.
        factory->viewsReadThrough = true;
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

        connect();
    }
    void connect() {
        if (!ds) ds = std::make_unique<TQDatastoreKYT>("");
        if (!ds->isConnected()) ds->connect("VLOLIB", "alice", "secret1", "");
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

}  // namespace filteredview
