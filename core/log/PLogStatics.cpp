#include "PLogStatics.h"

#include <pthread.h>

#include <climits>
#include <mutex>
#include <new>

#include "PLogFloor.h"
#include "PMutex.h"
#include "TQLogPriority_default.h"
#include "os/OsProcess.h"
#include "tqLogManagerFactory.h"

// Built before the library's ordinary load-time objects (which may already
// log or fill insert tables) and destroyed after them (their destructors may
// still log). Within this group the order is the order of definition below.
#define VLO_LOG_STATIC __attribute__((init_priority(1000)))

namespace plog {
namespace {

PMutex gAccessorMutex VLO_LOG_STATIC;
_AccessorState gAccessorState VLO_LOG_STATIC;
PMutex gOutputMutex VLO_LOG_STATIC;
PMutex gConfigMutex VLO_LOG_STATIC;
_StreamHolder gStreamHolder VLO_LOG_STATIC;
TQLogPriority_default gCurrentPriority VLO_LOG_STATIC(TQLogPriority_default::ERROR_INT,
                                                       TQLogPriority_default::ERROR_STR);
PMutex gSizeMutex VLO_LOG_STATIC;
PMutex gCountMutex VLO_LOG_STATIC;
_HostFacts gHostFacts VLO_LOG_STATIC;
// Last, so that it is destroyed first: its destructor joins the watcher,
// which uses everything above.
_LogState gLogState VLO_LOG_STATIC;

// A forked child has no watcher thread even when its parent had one; the
// child must neither join nor wake it. The copied condition variable still
// counts the parent's watcher as a waiter (destroying it would wait for that
// thread forever) and the copied mutex may be held by it: both are made
// anew, the copies abandoned without being destroyed.
void _forgetWatcherInChild() {
    if (!gLogState.watcher) return;
    gLogState.parentWatcher = gLogState.watcher;
    gLogState.watcher = nullptr;
    new (&gLogState.wakeMutex) std::mutex();
    new (&gLogState.wake) std::condition_variable();
}

}  // namespace

PMutex& _accessorMutex() { return gAccessorMutex; }
_AccessorState& _accessorState() { return gAccessorState; }
PMutex& _outputMutex() { return gOutputMutex; }
PMutex& _configMutex() { return gConfigMutex; }
_StreamHolder& _streamHolder() { return gStreamHolder; }
TQLogPriority_default& _currentPriority() { return gCurrentPriority; }
PMutex& _sizeMutex() { return gSizeMutex; }
PMutex& _countMutex() { return gCountMutex; }
_HostFacts& _hostFacts() { return gHostFacts; }
_LogState& _logState() { return gLogState; }

std::atomic<int> gLogFloor{INT_MIN};

namespace {
bool gOwnLog = false;  // under floorMutex()
std::mutex& floorMutex() {
    static std::mutex mutex;
    return mutex;
}
}  // namespace

// Under one mutex, so that a priority change and an installation racing
// each other cannot leave the other's answer published.
void _publishLogFloor() {
    std::lock_guard<std::mutex> lock(floorMutex());
    gLogFloor.store(gOwnLog ? INT_MIN : gCurrentPriority.getPriorityInt(), std::memory_order_relaxed);
}

void _setOwnLogInstalled(bool own) {
    {
        std::lock_guard<std::mutex> lock(floorMutex());
        gOwnLog = own;
    }
    _publishLogFloor();
}

_AccessorState::~_AccessorState() {
    if (!defaultFactory) return;
    if (factory == defaultFactory) {
        factory = nullptr;
        log = nullptr;
        published.store(nullptr, std::memory_order_release);
    }
    defaultInstalled.store(0, std::memory_order_release);
    delete defaultFactory;
    defaultFactory = nullptr;
}

_StreamHolder::~_StreamHolder() {
    delete stream;
    stream = nullptr;
}

const std::string& _hostName() {
    _HostFacts& facts = gHostFacts;
    std::call_once(facts.hostOnce, [&facts] {
        std::string name;
        facts.hostName = os::hostName(name) && !name.empty() ? name : "unknown host";
        std::string dotted;
        facts.hostAddress = !name.empty() && os::hostAddress(name, dotted) ? dotted : "unknown ip";
    });
    return facts.hostName;
}

const std::string& _hostAddress() {
    _hostName();
    return gHostFacts.hostAddress;
}

const std::string& _userName() {
    _HostFacts& facts = gHostFacts;
    std::call_once(facts.userOnce, [&facts] {
        std::string name;
        if (os::userName(name) && !name.empty())
            facts.userName = name.substr(0, 127);
        else
            facts.userName = "unknown user";
    });
    return facts.userName;
}

_LogState::_LogState() {
    pthread_atfork(nullptr, nullptr, &_forgetWatcherInChild);
}

_LogState::~_LogState() {
    if (!watcher) return;
    {
        std::lock_guard<std::mutex> guard(wakeMutex);
        stopWatcher = true;
    }
    wake.notify_all();
    if (watcher->get_id() == std::this_thread::get_id())
        watcher->detach();
    else if (watcher->joinable())
        watcher->join();
    delete watcher;
    watcher = nullptr;
}

}  // namespace plog
