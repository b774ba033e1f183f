// A connector factory plug-in for the datastore-pool tests and benchmark: it
// makes "TQDatastoreTEST" datastores that count themselves, and lets the
// test steer how they connect, validate and disconnect through a few
// exported functions. The counters are atomic and the steering table is
// locked: pools hand these datastores across threads.
#include <atomic>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

#include "PThrow.h"
#include "TQException.h"
#include "tqDatastore.h"

// Both factory entry points funnel into make, which notes the call and builds a datastore only for
// the one class name it knows. The exported steering functions set countdowns or table entries
// that the datastore's overrides consult on their next calls, so a test drives objects it reaches
// only through a pool. All of this state is global to the plug-in, and poolTestReset clears the
// counters and countdowns between tests.
#define PLUGIN_ENTRY extern "C" __attribute__((visibility("default")))

namespace {

std::atomic<int> live{0};
std::atomic<int> connects{0};
std::atomic<int> disconnects{0};
// The fail and unconnected values are countdowns: with failConnects at 2, the next two connects
// raise and the third goes on.
std::atomic<int> failConnects{0};
std::atomic<int> unconnectedConnects{0};
std::atomic<int> failDisconnects{0};
std::mutex tableMutex;
std::map<const void*, int> answers;  // validateConnection per datastore
std::string lastEntry;

class PoolTestDatastore : public tqDatastore {
public:
    PoolTestDatastore() : tqDatastore("TEST", "") { ++live; }
    ~PoolTestDatastore() override {
        --live;
        std::lock_guard<std::mutex> lock(tableMutex);
        // A later datastore may be allocated at this address and would otherwise inherit the
        // answer.
        answers.erase(this);
    }

    void connect(const char* name, const char* user, const char*, const char*) override {
        // Counted before any refusal, so refused and unconnected attempts are included.
        ++connects;
        if (failConnects.load() > 0) {
            --failConnects;
            vloRaise<TQDatastoreError>("connect refused by the test", 0,
                                       PThrowSite{"PoolTestDatastore::connect"});
        }
        // Reached only when no failure is armed. The call returns normally but leaves _connected
        // as it was, so only isConnected tells the caller.
        if (unconnectedConnects.load() > 0) {
            --unconnectedConnects;
            return;
        }
        setDatastoreName(name);
        setUserName(user);
        _connected = 1;
    }
    void disconnect() override {
        // A refused disconnect is not counted and leaves the datastore connected.
        if (failDisconnects.load() > 0) {
            --failDisconnects;
            vloRaise<TQDatastoreError>("disconnect refused by the test", 0,
                                       PThrowSite{"PoolTestDatastore::disconnect"});
        }
        ++disconnects;
        _connected = 0;
    }
    int isConnected() override { return _connected.load(); }
    short validateConnection() override {
        std::lock_guard<std::mutex> lock(tableMutex);
        auto it = answers.find(this);
        // A datastore with no answer set gives 0.
        return static_cast<short>(it == answers.end() ? 0 : it->second);
    }

private:
    std::atomic<int> _connected{0};
};

tqDatastore* make(const char* className, const char* entry) {
    {
        std::lock_guard<std::mutex> lock(tableMutex);
        // Recorded before the name check, so a refused class name shows up too.
        lastEntry = entry;
    }
    if (!className || std::strcmp(className, "TQDatastoreTEST") != 0) return nullptr;
    return new PoolTestDatastore();
}

}  // namespace

PLUGIN_ENTRY void* createObject(const char* className) {
    // The temporary string lives until make returns, and make copies it.
    return make(className, (std::string("createObject:") + (className ? className : "")).c_str());
}

PLUGIN_ENTRY void* createObjectWithConfig(const char* className, const char* configString) {
    // The configuration is only recorded; a null one leaves the entry ending in a colon.
    std::string entry = std::string("createObjectWithConfig:") + (className ? className : "") + ":" +
                        (configString ? configString : "");
    return make(className, entry.c_str());
}

// Steering and counters for the tests.
PLUGIN_ENTRY int poolTestLive() { return live.load(); }
PLUGIN_ENTRY int poolTestConnects() { return connects.load(); }
PLUGIN_ENTRY int poolTestDisconnects() { return disconnects.load(); }
PLUGIN_ENTRY void poolTestFailNextConnects(int n) { failConnects = n; }
PLUGIN_ENTRY void poolTestUnconnectedNextConnects(int n) { unconnectedConnects = n; }
PLUGIN_ENTRY void poolTestFailNextDisconnects(int n) { failDisconnects = n; }
PLUGIN_ENTRY void poolTestSetValidateAnswer(const void* datastore, int answer) {
    std::lock_guard<std::mutex> lock(tableMutex);
    answers[datastore] = answer;
}
// Copies the last entry point called, with its class name (and configuration).
PLUGIN_ENTRY void poolTestLastEntry(char* buffer, unsigned long size) {
    std::lock_guard<std::mutex> lock(tableMutex);
    std::strncpy(buffer, lastEntry.c_str(), size - 1);
    // strncpy writes no terminator when the entry fills the buffer: size 8 keeps "createO" and
    // this zero.
    buffer[size - 1] = 0;
}
// The live count stays, since existing datastores will still decrement it; answers and the last
// entry stay too.
PLUGIN_ENTRY void poolTestReset() {
    connects = 0;
    disconnects = 0;
    failConnects = 0;
    unconnectedConnects = 0;
    failDisconnects = 0;
}
