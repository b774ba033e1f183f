/*
 * Keeps a log level and its name in atomics and calls plog::_publishLogFloor when the current
 * priority is built or changed. The first setPriority in the process raises a flag that is never
 * lowered, and constructors then no longer store their arguments. The name is held as a bare
 * pointer, so the text passed in must outlive the object, as the literals below do.
 */
#include "TQLogPriority_default.h"

#include "PLogFloor.h"
#include "PLogStatics.h"

const char* const TQLogPriority_default::DISABLE_STR = "DISABLE";
const char* const TQLogPriority_default::FATAL_STR = "FATAL";
const char* const TQLogPriority_default::ERROR_STR = "ERROR";
const char* const TQLogPriority_default::PERF_STR = "PERF";
const char* const TQLogPriority_default::INFO_STR = "INFO";
const char* const TQLogPriority_default::TRACE_NATIVE_API_STR = "TRACE_NATIVE_API";
const char* const TQLogPriority_default::TRACE_ENTRY_EXIT_STR = "TRACE_ENTRY_EXIT";
const char* const TQLogPriority_default::TRACE_STR = "TRACE";
const char* const TQLogPriority_default::DEBUG_STR = "DEBUG";

namespace {

// Set once any priority has been set in the process. Constant-initialised,
// so it is valid before any load-time constructor runs.
std::atomic<int> gPrioritySet{0};

}  // namespace

TQLogPriority_default::TQLogPriority_default(int value, const char* name) : _value(0), _name(nullptr) {
    if (gPrioritySet.load() == 0) {
        _value.store(value);
        _name.store(name);
    }
    if (this == &plog::_currentPriority()) plog::_publishLogFloor();
}

TQLogPriority_default::~TQLogPriority_default() = default;

void TQLogPriority_default::setPriority(int value, const char* name) {
    _value.store(value);
    _name.store(name);
    gPrioritySet.store(1);
    // Comes after the stores, so whatever reads the priority during publishing finds the new
    // level.
    if (this == &plog::_currentPriority()) plog::_publishLogFloor();
}

const char* TQLogPriority_default::toString() const { return _name.load(); }

int TQLogPriority_default::getPriorityInt() const { return _value.load(); }
