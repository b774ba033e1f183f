#include "TQLogAccessor.h"

#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "PLogFloor.h"
#include "PLogStatics.h"
#include "PMutexWrapper.h"
#include "PThrow.h"
#include "TQLogManagerFactory_default.h"
#include "tqLog.h"

namespace {

constexpr intptr_t PERF_THRESHOLD_OPTION = 1;

// Read by connectors on every timed server call; no lock needed.
std::atomic<intptr_t> gPerfThreshold{0};

tqLogManagerFactory* _installedFactory() {
    plog::_AccessorState& state = plog::_accessorState();
    if (!state.factory) {
        if (!state.defaultFactory) state.defaultFactory = new TQLogManagerFactory_default();
        state.factory = state.defaultFactory;
    }
    return state.factory;
}

// Every throw writes its entry to the process's log. The throw sequence sits
// below the log and is given this writer as the library loads: after the
// log's own statics (init_priority 1000), ahead of the ordinary load-time
// objects, whose initialisers may already throw.
void _writeThrow(const tqLogException& exception) {
    if (tqLog* log = TQLogAccessor::getInstance()) log->error(exception);
}

struct _ThrowLogInstaller {
    _ThrowLogInstaller() { vloSetThrowLogWriter(&_writeThrow); }
};
_ThrowLogInstaller gThrowLogInstaller __attribute__((init_priority(1001)));

}  // namespace

TQLogAccessor::~TQLogAccessor() = default;

tqLog* TQLogAccessor::getInstance() {
    plog::_AccessorState& state = plog::_accessorState();
    if (tqLog* held = state.published.load(std::memory_order_acquire)) return held;
    PMutexWrapper guard(&plog::_accessorMutex(), 1);
    tqLogManagerFactory* factory = _installedFactory();
    if (!state.log) state.log = factory->makeLogManager();
    state.published.store(state.log, std::memory_order_release);
    return state.log;
}

namespace {

// The named managers this thread was given by the default factory, with
// the installation they came from; every object of a connector asks for
// its class's manager when it is made.
// A name is known again by where it lies (the callers pass their class's
// literal) and then by its characters.
struct _NamedSeen {
    uint64_t installation = 0;
    const char* at = nullptr;
    std::string name;
    tqLog* log = nullptr;
};
constexpr size_t kNamedSeen = 64;
struct _NamedSeenTable {
    _NamedSeen entries[kNamedSeen];
    size_t next = 0;
    // Where each literal was last kept, by its address: a hit here spares
    // the walk through the table that each made object would otherwise cost.
    // Literals lie a few bytes apart, so the low bits are folded with the
    // higher ones: two names of one add seldom share a hint.
    static constexpr size_t kHints = 1024;
    uint8_t hint[kHints] = {};
    static size_t hintOf(const char* name) {
        const uintptr_t at = reinterpret_cast<uintptr_t>(name);
        return (at ^ (at >> 10) ^ (at >> 20)) % kHints;
    }
};
// On the heap: the library's thread-local storage is static, and a program
// that loads it late has little of that to spare. The pointer itself is
// there too, one load off the thread pointer instead of a call that finds
// the library's block first.
thread_local _NamedSeenTable* tNamedSeen __attribute__((tls_model("initial-exec"))) = nullptr;
// Frees the thread's table when the thread ends. The table is read through
// the plain pointer above, which needs no guard of its own: an object with
// a destructor is found through a second look-up of the thread's storage
// each time it is named.
struct _NamedSeenOwner {
    std::unique_ptr<_NamedSeenTable> table;
    ~_NamedSeenOwner() { tNamedSeen = nullptr; }
};
thread_local _NamedSeenOwner tNamedSeenOwner;

// Every request the hint does not answer: the rest of the table, or a new
// log from the factory.
[[gnu::noinline]] tqLog* _namedSlowly(const char* name, const _NamedSeenTable* table, uint64_t installation) {
    plog::_AccessorState& state = plog::_accessorState();
    if (table != nullptr)
        for (size_t slot = 0; slot < kNamedSeen; ++slot) {
            const _NamedSeen& seen = table->entries[slot];
            if (seen.at == name && seen.installation == installation && std::strcmp(seen.name.c_str(), name) == 0) {
                // The next request for the name finds it at once.
                tNamedSeen->hint[_NamedSeenTable::hintOf(name)] = static_cast<uint8_t>(slot);
                return seen.log;
            }
        }
    // Held throughout, so that two first requests for one name share a log.
    PMutexWrapper guard(&plog::_accessorMutex(), 1);
    tqLogManagerFactory* factory = _installedFactory();
    tqLog* log = factory->makeLogManager(name);
    if (name != nullptr && factory == state.defaultFactory) {
        if (state.defaultInstalled.load(std::memory_order_relaxed) == 0)
            state.defaultInstalled.store(++state.installations, std::memory_order_release);
        if (tNamedSeen == nullptr) {
            tNamedSeenOwner.table = std::make_unique<_NamedSeenTable>();
            tNamedSeen = tNamedSeenOwner.table.get();
        }
        const size_t slot = tNamedSeen->next++ % kNamedSeen;
        tNamedSeen->hint[_NamedSeenTable::hintOf(name)] = static_cast<uint8_t>(slot);
        _NamedSeen& kept = tNamedSeen->entries[slot];
        kept.installation = state.defaultInstalled.load(std::memory_order_relaxed);
        kept.at = name;
        kept.name = name;
        kept.log = log;
    }
    return log;
}

}  // namespace

// Nearly every request is for a name the thread was given before, at the
// place its hint says: that answer takes no frame of its own; the rest,
// and every first request, go the long way.
tqLog* TQLogAccessor::getInstance(const char* name) {
    plog::_AccessorState& state = plog::_accessorState();
    const uint64_t installation = name != nullptr ? state.defaultInstalled.load(std::memory_order_acquire) : 0;
    // The table is read through one look-up of the thread's storage.
    const _NamedSeenTable* table = installation != 0 ? tNamedSeen : nullptr;
    if (table != nullptr) {
        const _NamedSeen& hinted = table->entries[table->hint[_NamedSeenTable::hintOf(name)]];
        if (hinted.at == name && hinted.installation == installation && std::strcmp(hinted.name.c_str(), name) == 0)
            return hinted.log;
    }
    return _namedSlowly(name, table, installation);
}

void TQLogAccessor::setLogManager(tqLog* log) {
    PMutexWrapper guard(&plog::_accessorMutex(), 1);
    plog::_accessorState().log = log;
    plog::_accessorState().published.store(log, std::memory_order_release);
    // Any log set here may write what the default would not.
    plog::_setOwnLogInstalled(log != nullptr);
}

void TQLogAccessor::setLogManagerFactory(tqLogManagerFactory* factory) {
    PMutexWrapper guard(&plog::_accessorMutex(), 1);
    plog::_AccessorState& state = plog::_accessorState();
    state.factory = factory;
    state.log = nullptr;
    state.published.store(nullptr, std::memory_order_release);
    state.defaultInstalled.store(0, std::memory_order_release);
    plog::_setOwnLogInstalled(factory != nullptr && factory != state.defaultFactory);
}

int TQLogAccessor::setOptionValue(void* option, void* value) {
    if (reinterpret_cast<intptr_t>(option) != PERF_THRESHOLD_OPTION) return 0;
    int number = static_cast<int>(reinterpret_cast<intptr_t>(value));
    if (number < 0) return 0;
    gPerfThreshold.store(number);
    return number;
}

void* TQLogAccessor::getOptionValue(void* option) {
    if (reinterpret_cast<intptr_t>(option) != PERF_THRESHOLD_OPTION) return nullptr;
    return reinterpret_cast<void*>(gPerfThreshold.load());
}
