// The main connector's own threads end to end, over the stand-ins (run under
// ThreadSanitizer too): results delivered on a callback thread while the
// application goes on, end-of-transaction workers at every commit and
// rollback that touched the resource manager, and the idle watchdog closing
// the library-server connection that the next operation opens again.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "EndToEndFixture.h"

namespace e2e {
namespace {

using Strings = std::vector<std::string>;

// Collects the pids of every block; the application's thread waits for
// the last one.
class TitleCallback : public tqCallback {
public:
    int dataCallback(tqCollection* block, int last) override {
        // The callback thread may not call the datastore: the items are
        // known by their pids, and read on the application's thread.
        std::unique_ptr<tqIterator> it(block->createIterator());
        Strings got;
        for (TQAny* e = it->next(); e != nullptr; e = it->next()) {
            std::unique_ptr<TQDDO> doc(dynamic_cast<TQDDO*>(static_cast<tqDataObjectBase*>(e->value())));
            if (doc) got.push_back(EndToEnd::pidOf(*doc));
        }
        it.reset();
        delete block;
        std::lock_guard<std::mutex> lock(_mutex);
        _pids.insert(_pids.end(), got.begin(), got.end());
        ++_blocks;
        if (last) {
            _done = true;
            _ended.notify_all();
        }
        return 0;
    }
    void reportException(TQException* exception) override {
        std::lock_guard<std::mutex> lock(_mutex);
        _failure = static_cast<const char*>(exception->text(0));
        delete exception;
    }
    // The pids delivered, sorted, once the last block came (or the wait ran out).
    Strings wait(int& blocks, std::string& failure) {
        std::unique_lock<std::mutex> lock(_mutex);
        _ended.wait_for(lock, std::chrono::seconds(60), [this] { return _done; });
        blocks = _done ? _blocks : -1;
        failure = _failure;
        Strings out = _pids;
        std::sort(out.begin(), out.end());
        return out;
    }

private:
    std::mutex _mutex;
    std::condition_variable _ended;
    Strings _pids;
    std::string _failure;
    int _blocks = 0;
    bool _done = false;
};

// A library server that lets a connector stay idle for one second.
class ConnectorThreads : public EndToEnd {
protected:
    long idleTimeout() const override { return 1; }
};

TEST_F(ConnectorThreads, CallbackDeliveryEndTransWorkersAndTheIdleWatchdog) {
    auto ds = connect();
    defineReport(*ds);
    // Each store commits with an end-trans order to the manager.
    for (const char* title : {"North", "South", "East"}) addReport(*ds, title, 1, std::string("Text of ") + title);

    // An explicit transaction kept, and one rolled back with its content.
    ds->startTransaction();
    addReport(*ds, "West", 2, "Text of West");
    ds->commit();
    ds->startTransaction();
    addReport(*ds, "Gone", 3, "Text of Gone");
    ds->rollback();
    EXPECT_EQ(storedObjects().size(), 4u);

    // Results on a callback thread; this thread waits for the last block.
    // (A query of this thread meanwhile rewrites the session's client
    // information while the callback's call reads it: not serialised yet.)
    TitleCallback callback;
    callback.setThreshold(1);
    ds->executeWithCallback("/Report", 7, nullptr, &callback);
    int blocks = 0;
    std::string failure;
    const Strings delivered = callback.wait(blocks, failure);
    ASSERT_EQ(delivered.size(), 4u) << failure;
    Strings found;
    for (const std::string& pid : delivered) {
        std::unique_ptr<TQDDO> doc(ds->createDDO(TQString(pid.c_str())));
        doc->retrieve();
        found.push_back(static_cast<const char*>(static_cast<TQString>(doc->getDataByName("Title"))));
    }
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (Strings{"East", "North", "South", "West"}));
    EXPECT_EQ(titles(*ds, "/Report[@Pages > 1]"), Strings{"West"});
    EXPECT_GE(blocks, 1);
    EXPECT_EQ(failure, "");

    // Idle past the server's limit: the watchdog closes the connection, and
    // the next operation opens it again.
    std::this_thread::sleep_for(std::chrono::milliseconds(3500));
    EXPECT_EQ(titles(*ds, "/Report[@Title = \"North\"]"), Strings{"North"});
    addReport(*ds, "Later", 4, "Text of Later");
    EXPECT_EQ(storedObjects().size(), 5u);
    ds->disconnect();
}

}  // namespace
}  // namespace e2e
