#pragma once
// What every datastore must do through tqDatastore, stated once and run
// for each connector. A connector joins with one Connector value and one
// INSTANTIATE_TEST_SUITE_P line; where connectors legitimately differ, the
// difference is a field of Connector, never a copy of a test.
//
// All connectors meet the same repository: the library-server double's
// data source VLOLIB, a server list and an environment file naming it
// (the main connector's shared user alice), and the canned logon. The
// contract logs on as bob (password bobpw), a user of the library server
// and of the database alike.
#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <ostream>
#include <string>

#include "ConnectFixture.h"
#include "TabraDataSources.h"
#include "tqDatastore.h"
#include "tqResultSetCursor.h"

namespace contract {

struct Connector {
    const char* name;
    // A new, unconnected datastore; also registers what the double must
    // answer for this connector's calls.
    std::unique_ptr<tqDatastore> (*make)();
    // Work that succeeds on a connected datastore and touches the database.
    void (*use)(tqDatastore&);
    // A call the database refuses, on a connected datastore.
    void (*failingCall)(tqDatastore&);
    // A cursor that the connected datastore keeps track of.
    tqResultSetCursor* (*openCursor)(tqDatastore&);
    // Whether disconnect deletes the cursors it keeps (else it closes them
    // and they stay the caller's).
    bool disconnectDeletesCursors;
    // The longest password for bob at VLOLIB that the connector can
    // hand on whole; one byte more is refused (303), never cut.
    size_t longestPassword;
    // Whether connection() hands out a handle while not connected: one on an
    // embedded datastore that the connector keeps for its whole life.
    bool connectionWhileDisconnected = false;
};

class DatastoreContract : public kyttest::ConnectTest, public ::testing::WithParamInterface<Connector> {
protected:
    std::unique_ptr<tqDatastore> ds;

    void SetUp() override {
        ConnectTest::SetUp();
        tabracli::DataSources::create(
            {"VLOLIB", "lib.sqlite", {{"alice", "secret1", false}, {"bob", "bobpw", false}}, true, "ALICE"});
        lsdouble::LogonAnswer answer;
        answer.users = {{"alice", {"secret1", false}}, {"bob", {"bobpw", false}}};
        lsdouble::addLogon(answer);
        ds = GetParam().make();
    }
    void TearDown() override {
        if (ds && ds->isConnected()) ds->disconnect();
        ds.reset();
        ConnectTest::TearDown();
    }
    void connect() { ds->connect("VLOLIB", "bob", "bobpw", ""); }
};

inline void PrintTo(const Connector& connector, std::ostream* out) { *out << connector.name; }

inline std::string connectorName(const ::testing::TestParamInfo<Connector>& info) { return info.param.name; }

}  // namespace contract
