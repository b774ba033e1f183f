// Several callback workers of one datastore read tables of different
// schemas at once. Each cursor looks up its table's primary key in its own
// schema; none may change the schema that the datastore's definition holds
// for everyone else. Run under ThreadSanitizer by scripts/tsan.sh.
#include <gtest/gtest.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "TQDDO.h"
#include "TQDatastoreDefTabra.h"
#include "TQException.h"
#include "TQPid.h"
#include "TabraDatastoreFixture.h"
#include "tqCallback.h"
#include "tqCollection.h"
#include "tqIterator.h"

namespace {

using tabratest::TabraDatastoreTest;

constexpr int ROWS = 150;

// Counts the rows whose identifier names them by their key, and waits for
// the last block.
class KeyCounter : public tqCallback {
public:
    long getThreshold() override { return 16; }
    int dataCallback(tqCollection* block, int last) override {
        std::unique_ptr<tqIterator> it(block->createIterator());
        std::lock_guard<std::mutex> lock(_mutex);
        while (it->more()) {
            auto* row = static_cast<TQDDO*>(static_cast<tqDataObjectBase*>(*it->next()));
            ++rows;
            if (TQPid(row->getPid()).getPrimaryId().length() > 0) ++keyed;
            delete row;
        }
        it.reset();
        delete block;
        if (last) {
            done = true;
            _ended.notify_all();
        }
        return 0;
    }
    void reportException(TQException* e) override {
        std::lock_guard<std::mutex> lock(_mutex);
        failures.push_back(e->errorId());
        delete e;
    }
    void wait() {
        std::unique_lock<std::mutex> lock(_mutex);
        _ended.wait(lock, [this] { return done; });
    }

    int rows = 0, keyed = 0;
    bool done = false;
    std::vector<long> failures;

private:
    std::mutex _mutex;
    std::condition_variable _ended;
};

class CallbackSchemasTest : public TabraDatastoreTest {
protected:
    // SQLite keeps one name space per file, so each schema's table has a
    // name of its own; only the keyed ones have a primary key.
    void fill(const std::string& table, bool keyed) {
        sql(("CREATE TABLE " + table + " (ID INTEGER NOT NULL" + (keyed ? " PRIMARY KEY" : "") + ", LABEL VARCHAR(20))")
                .c_str());
        for (int i = 1; i <= ROWS; ++i)
            sql(("INSERT INTO " + table + " VALUES (" + std::to_string(i) + ", 'row " + std::to_string(i) + "')")
                    .c_str());
    }
};

TEST_F(CallbackSchemasTest, WorkersLookUpKeysInTheirOwnSchemaAndLeaveTheSharedOneAlone) {
    // Cursors over a table without a key look the key up at every row, so
    // they keep the lookup busy while the others make theirs.
    const std::vector<std::pair<std::string, bool>> tables = {
        {"NORTHWING.LEDGER", true}, {"SOUTHWING.JOURNAL", true}, {"EASTWING.SCRAPS", false},
        {"WESTWING.NOTES", false},
    };
    for (const auto& [table, keyed] : tables) fill(table, keyed);
    auto* definition = static_cast<TQDatastoreDefTabra*>(ds->datastoreDef());
    ASSERT_STREQ(definition->getSchemaName(), "ALICE");

    std::vector<std::unique_ptr<KeyCounter>> counters;
    for (int round = 0; round < 3; ++round)
        for (const auto& entry : tables) {
            counters.push_back(std::make_unique<KeyCounter>());
            ds->executeWithCallback(("SELECT ID, LABEL FROM " + entry.first).c_str(), 4, nullptr,
                                    counters.back().get());
        }
    for (auto& counter : counters) counter->wait();

    for (size_t i = 0; i < counters.size(); ++i) {
        const bool keyed = tables[i % tables.size()].second;
        const KeyCounter& c = *counters[i];
        EXPECT_TRUE(c.failures.empty()) << tables[i % tables.size()].first;
        EXPECT_EQ(c.rows, ROWS) << tables[i % tables.size()].first;
        EXPECT_EQ(c.keyed, keyed ? ROWS : 0) << tables[i % tables.size()].first;
    }
    EXPECT_STREQ(definition->getSchemaName(), "ALICE");
    ds->disconnect();
}

}  // namespace
