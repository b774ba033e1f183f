#pragma once
// A main-connector datastore connected to the library-server double, whose
// definition cache reads a definition store. Option 71 can be forced to a
// value the datastore itself would refuse, to show what the readers do
// with it.
#include <functional>
#include <memory>

#include "../session/ConnectFixture.h"
#include "DefStore.h"
#include "DefsFixture.h"
#include "TQAny.h"
#include "TQDDO.h"
#include "TQDatastoreDefKYT.h"
#include "TQDatastoreKYT.h"
#include "TQNVPair.h"
#include "tqCollection.h"
#include "tqIterator.h"

namespace defstest {

class DefsDatastore : public TQDatastoreKYT {
public:
    long forcedCaching = -1;
    void getOption(long option, TQAny& value) override {
        if (option == 71 && forcedCaching != -1) value = forcedCaching;
        else TQDatastoreKYT::getOption(option, value);
    }

    // When set, fills the blocks the result cursor retrieves in place of the
    // item retrieval: (DDOs, options or null, their count, the single
    // option, the manager). Every DDO of a block counts as not retrieved
    // until the retriever fills it, as with the item retrieval.
    using ItemRetriever = std::function<void(tqCollection*, const TQNVPair*, long, int, PTxManagerKYT*)>;
    ItemRetriever itemRetriever;

    using TQDatastoreKYT::retrieveObjects;
    void retrieveObjects(tqCollection* ddos, int option, PTxManagerKYT* tx) override {
        if (!itemRetriever) return TQDatastoreKYT::retrieveObjects(ddos, option, tx);
        retrieveBlock(ddos, nullptr, 0, option, tx);
    }
    void retrieveObjects(tqCollection* ddos, const TQNVPair* options, long count, PTxManagerKYT* tx) override {
        if (!itemRetriever) return TQDatastoreKYT::retrieveObjects(ddos, options, count, tx);
        retrieveBlock(ddos, options, count, 0, tx);
    }

private:
    void retrieveBlock(tqCollection* ddos, const TQNVPair* options, long count, int option, PTxManagerKYT* tx) {
        std::unique_ptr<tqIterator> it(ddos->createIterator());
        const TQAny fail(TQNVPair("RETRIEVE", TQAny(TQString("FAIL"))));
        while (it->more()) {
            auto* ddo = dynamic_cast<TQDDO*>(static_cast<tqDataObjectBase*>(*it->next()));
            if (ddo == nullptr) continue;
            const unsigned short id = ddo->propertyId("last_operation");
            if (id == 0) ddo->addProperty("last_operation", fail);
            else ddo->setProperty(id, fail);
        }
        itemRetriever(ddos, options, count, option, tx);
    }
};

template <class Server>
class ConnectedDefsOn : public Server {
protected:
    defstore::DefStore store;
    // Made once the configuration tree is in place.
    std::unique_ptr<DefsDatastore> dsHolder;
    DefsDatastore* dsRef = nullptr;
    DefsDatastore& ds() { return *dsRef; }

    void SetUp() override {
        Server::SetUp();
        store.install();
        fillModel();
        dsHolder = std::make_unique<DefsDatastore>();
        dsRef = dsHolder.get();
        dsRef->connect("VLOLIB", "bob", "bobpw", "");
    }
    void TearDown() override {
        if (dsRef->isConnected()) dsRef->disconnect();
        dsHolder.reset();
        defstore::DefStore::uninstall();
        Server::TearDown();
    }

    TQDatastoreDefKYT& def() { return *static_cast<TQDatastoreDefKYT*>(dsRef->datastoreDef()); }
    void caching(long on) {
        TQAny value(on);
        dsRef->setOption(71, value);
    }

    // Item types, part types and views; the component type Claim (1000)
    // with attributes, groups, children and foreign keys.
    void fillModel() {
        store.itemTypes = {{200, "KYTSYS"},      {301, "KYTBASETEXT", 3}, {304, "KYTLASTPART", 3},
                           {1000, "Claim", 2},   {1001, "Policy"},        {1002, "Scan", 1}};
        store.views = {{1000, 1000, "Claim"}, {1001, 1001, "Policy"}, {1002, 1002, "Scan"},
                       {1003, 1000, "ClaimShort", 1}, {1004, 1001, "PolicyBrief"}};
        store.compTypes = {{200, 200, "KYTSYS"},         {1000, 1000, "Claim"},
                           {1010, 1000, "Witness", 1000}, {1011, 1000, "ClaimVer", 1000, 1},
                           {1012, 1000, "ClaimRoot", 0, 2}, {1014, 1000, "Payment", 1000}};
        store.attrs = {{1, "SYSDATE", -1, 0, 1}, {20, "KYTTEXT", 20}, {1100, "Amount", 1100}};
        store.groups = {{5, "KYTSYSGROUP"}, {1200, "Address"}, {1300, "RESOURCETEXT"}, {1301, "ScanText"},
                        {1302, "ScanBare"}};
        store.groupMembers = {{"Address", "Street", 3}, {"Address", "Town", 4},     {"RESOURCETEXT", "Body", 1},
                              {"RESOURCETEXT", "Lang", 2}, {"ScanText", "Body", 1}, {"ScanText", "Lang", 2},
                              {"ScanText", "Size", 5},     {"ScanBare", "Body", 1}};
        store.compAttrs = {{"Claim", 1100, "Amount"}, {"Claim", 1101, "Filed"}, {"Claim", 1102, "Status"},
                           {"Claim", 30, "KYTSTAMP"}};
        store.compGroups = {{"Claim", 1200, "Address"}, {"Claim", 1201, "Contact"}, {"Claim", 10, "KYTCORE"}};
        store.foreignKeys = {{"Claim", "FK_POLICY", {"Amount"}}, {"Claim", "REFATTR_7", {"Filed"}},
                             {"Claim", "FK", {"Status"}}};
        store.relations = {{1000, 301, "Claim", "KYTBASETEXT"}, {1000, 1060, "Claim", "ClaimPart"}};
        store.xdoClasses = {{1400, "ScanTextClass", "ScanText"}, {1401, "ScanBareClass", "ScanBare"}};
        store.acls = {{3, "KYTPUBLIC"}, {1500, "ClaimsOnly"}};
        store.compViews = {{2000, 1000, 1003, "ClaimShort"}, {2001, 1010, 1003, "WitnessShort", 2000},
                           {2002, 1001, 1004, "PolicyBrief"}};
        store.viewAttrs = {{"ClaimShort", 1100, "Amount"}};
        store.viewGroups = {{"ClaimShort", 1200, "Address"}, {"ClaimShort", 1201, "Address"}};
        store.semanticTypes = {{1, "KYTBASE"}, {1600, "Evidence"}};
        store.linkTypes = {{1, "KYTCONTAINS"}, {1700, "Cites"}};
        store.indexes = {{"Claim", "ClaimByAmount"}, {"Claim", "ClaimByDate"}, {"Policy", "PolicyByNo"}};
    }
};

using ConnectedDefsTest = ConnectedDefsOn<kyttest::ConnectTest>;

}  // namespace defstest
