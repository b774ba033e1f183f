/*
 * Gives each test a connected store and a definition manager built on it. The manager works on a
 * plain pointer to the store, so SetUp makes it last and TearDown drops it first.
 */
#pragma once
// A datastore whose definition items live in memory (DefinitionItemStore.h)
// on a routing fixture's connection, with a definition manager over it.
#include <memory>

#include "DefinitionItemStore.h"
#include "DefinitionSamples.h"
#include "RoutingFixture.h"
#include "TQDocRoutingServiceMgmtKYT.h"

namespace defitems {

class DefinitionStoreTest : public routingtest::RoutingTest {
protected:
    std::unique_ptr<defitems::ItemStoreDatastore> items;
    std::unique_ptr<TQDocRoutingServiceMgmtKYT> mgmt;

    void SetUp() override {
        routingtest::RoutingTest::SetUp();
        // A fatal failure in the base SetUp returns from that call alone, so it has to be asked
        // for here.
        if (HasFatalFailure()) return;
        try {
            items = std::make_unique<defitems::ItemStoreDatastore>("");
            items->connect("VLOLIB", "alice", "secret1", "");
            items->install();
            mgmt = std::make_unique<TQDocRoutingServiceMgmtKYT>(items.get());
        } catch (const TQExceptionBase& e) {
            FAIL() << "setting up: " << e.errorId() << " " << e.text(0);
        }
    }
    void TearDown() override {
        mgmt.reset();
        // A SetUp that failed may leave the store null or not connected.
        if (items && items->isConnected()) items->disconnect();
        items.reset();
        routingtest::RoutingTest::TearDown();
    }

    void caching(long on) {
        TQAny value(on);
        items->setOption(71, value);
    }
    size_t queries() const { return items->queries.size(); }
    void addNodes() { defsamples::addNodes(*mgmt, level2()); }
};

}  // namespace defitems
