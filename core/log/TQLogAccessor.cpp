#include "TQLogAccessor.h"

#include <atomic>
#include <cstdint>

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
    // The held log, once made, is read without the mutex: every element a
    // parameter block reads or writes and every content object asks for it.
    if (tqLog* held = plog::_accessorState().log.load(std::memory_order_acquire)) return held;
    PMutexWrapper guard(&plog::_accessorMutex(), 1);
    plog::_AccessorState& state = plog::_accessorState();
    tqLogManagerFactory* factory = _installedFactory();
    if (!state.log) state.log = factory->makeLogManager();
    return state.log;
}

tqLog* TQLogAccessor::getInstance(const char* name) {
    // Held throughout, so that two first requests for one name share a log.
    PMutexWrapper guard(&plog::_accessorMutex(), 1);
    return _installedFactory()->makeLogManager(name);
}

void TQLogAccessor::setLogManager(tqLog* log) {
    PMutexWrapper guard(&plog::_accessorMutex(), 1);
    plog::_accessorState().log = log;
}

void TQLogAccessor::setLogManagerFactory(tqLogManagerFactory* factory) {
    PMutexWrapper guard(&plog::_accessorMutex(), 1);
    plog::_AccessorState& state = plog::_accessorState();
    state.factory = factory;
    state.log = nullptr;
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
