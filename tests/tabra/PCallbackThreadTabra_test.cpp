#include "PCallbackThreadTabra.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "PDSFactory.h"
#include "TQException.h"
#include "TabraDatastoreFixture.h"
#include "tqCallback.h"
#include "tqCollection.h"
#include "tqIterator.h"
#include "TQAny.h"
#include "TQDDO.h"

namespace {

using tabratest::TabraDatastoreTest;

// Records every call it receives.
class Recorder : public tqCallback {
public:
    explicit Recorder(long threshold, int stopAfter = 0) : _threshold(threshold), _stopAfter(stopAfter) {}
    long getThreshold() override { return _threshold; }
    int dataCallback(tqCollection* block, int last) override {
        std::lock_guard<std::mutex> lock(mutex);
        calls.push_back(std::to_string(block->cardinality()) + (last ? "L" : ""));
        // The block and the rows in it are the callback's.
        std::unique_ptr<tqIterator> it(block->createIterator());
        while (it->more()) delete static_cast<tqDataObjectBase*>(*it->next());
        it.reset();
        delete block;
        return _stopAfter && static_cast<int>(calls.size()) >= _stopAfter ? 1 : 0;
    }
    void reportException(TQException* e) override {
        std::lock_guard<std::mutex> lock(mutex);
        calls.push_back(std::string("E") + std::to_string(e->errorId()));
        delete e;
    }
    std::mutex mutex;
    std::vector<std::string> calls;

private:
    long _threshold;
    int _stopAfter;
};

class CallbackTest : public TabraDatastoreTest {
protected:
    void rows(int n) {
        sql("CREATE TABLE R (ID INTEGER NOT NULL PRIMARY KEY)");
        for (int i = 1; i <= n; ++i) sql(("INSERT INTO R VALUES (" + std::to_string(i) + ")").c_str());
    }
    // disconnect waits for every worker.
    std::vector<std::string> run(Recorder& recorder) {
        ds->executeWithCallback("SELECT ID FROM R", 4, nullptr, &recorder);
        ds->disconnect();
        return recorder.calls;
    }
};

TEST_F(CallbackTest, DeliversFullBlocksThenTheLastOne) {
    rows(25);
    Recorder tens(10);
    EXPECT_EQ(run(tens), (std::vector<std::string>{"10", "10", "5L"}));
}

TEST_F(CallbackTest, AnExactMultipleEndsWithAnEmptyLastBlock) {
    rows(20);
    Recorder tens(10);
    EXPECT_EQ(run(tens), (std::vector<std::string>{"10", "10", "0L"}));
}

TEST_F(CallbackTest, WithoutAThresholdEverythingComesInOneLastBlock) {
    rows(7);
    Recorder all(0);
    EXPECT_EQ(run(all), (std::vector<std::string>{"7L"}));
}

TEST_F(CallbackTest, ACallbackThatStopsGetsNoFurtherCall) {
    rows(25);
    Recorder once(10, 1);
    EXPECT_EQ(run(once), (std::vector<std::string>{"10"}));
}

TEST_F(CallbackTest, AFetchFailureIsReportedBeforeTheEmptyLastBlock) {
    rows(5);
    Recorder tens(10);
    // Running the query fetches nothing; the worker's first fetch fails.
    tabracli::Faults::failOnce("SQLFetch", "58004", -901, "injected");
    EXPECT_EQ(run(tens), (std::vector<std::string>{"E394", "0L"}));
}

TEST_F(CallbackTest, ManyWorkersEndBeforeDisconnectReturns) {
    rows(30);
    std::vector<std::unique_ptr<Recorder>> recorders;
    for (int i = 0; i < 6; ++i) {
        recorders.push_back(std::make_unique<Recorder>(4));
        ds->executeWithCallback("SELECT ID FROM R", 4, nullptr, recorders.back().get());
    }
    ds->disconnect();
    for (auto& r : recorders) {
        ASSERT_FALSE(r->calls.empty());
        EXPECT_EQ(r->calls.back(), "2L");
        EXPECT_EQ(r->calls.size(), 8u);
    }
}

TEST(TabraEntryPoints, PDSFactoryMakesTheDatastoreByName) {
    PDSFactory factory("vlotabra8171d");
    using Create = void* (*)(const char*);
    using CreateWithConfig = void* (*)(const char*, const char*);
    auto create = reinterpret_cast<Create>(factory.createObject);
    auto createWithConfig = reinterpret_cast<CreateWithConfig>(factory.createObjectWithConfig);
    ASSERT_NE(create, nullptr);
    ASSERT_NE(createWithConfig, nullptr);
    std::unique_ptr<tqDatastore> made(static_cast<tqDatastore*>(create("TQDatastoreTabra")));
    ASSERT_NE(made, nullptr);
    EXPECT_NE(dynamic_cast<TQDatastoreTabra*>(made.get()), nullptr);
    EXPECT_EQ(made->isConnected(), 0);
    std::unique_ptr<tqDatastore> configured(static_cast<tqDatastore*>(createWithConfig("TQDatastoreTabra", "")));
    ASSERT_NE(configured, nullptr);
    EXPECT_STREQ(configured->datastoreType(), "TABRA");
    for (const char* other : {"tqdatastoretabra", "", "TQDatastoreKYT"}) {
        EXPECT_EQ(create(other), nullptr) << other;
        EXPECT_EQ(createWithConfig(other, ""), nullptr) << other;
    }
}

}  // namespace
