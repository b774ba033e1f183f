#pragma once
// A connected relational datastore on the fixture's data source, as alice
// (schema ALICE), with a helper to run plain SQL.
#include <memory>

#include "TQDatastoreTabra.h"
#include "TabraFixture.h"
#include "tqResultSetCursor.h"

namespace tabratest {

class TabraDatastoreTest : public TabraTest {
protected:
    std::unique_ptr<TQDatastoreTabra> ds;

    void SetUp() override {
        TabraTest::SetUp();
        ds = std::make_unique<TQDatastoreTabra>();
        ds->connect("TESTDB", "alice", "secret1", "");
    }
    void TearDown() override {
        if (ds && ds->isConnected()) ds->disconnect();
        ds.reset();
        TabraTest::TearDown();
    }

    void sql(const char* text) {
        delete ds->execute(text, 4, nullptr);
        ds->commit();
    }
};

}  // namespace tabratest
