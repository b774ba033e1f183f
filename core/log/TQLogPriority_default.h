#pragma once
#include <atomic>

#include "vloexport.h"

// A log priority: a level value and its name. One process-wide instance is
// the current priority of the default log; a message of level L passes when
// L is not below it, and logging is on at all while it is below DISABLE.
class VLO_EXPORT TQLogPriority_default {
public:
    static constexpr int DISABLE_INT = 90000;
    static constexpr int FATAL_INT = 50000;
    static constexpr int ERROR_INT = 40000;
    static constexpr int PERF_INT = 30000;
    static constexpr int INFO_INT = 20000;
    static constexpr int TRACE_NATIVE_API_INT = 18000;
    static constexpr int TRACE_ENTRY_EXIT_INT = 17000;
    static constexpr int TRACE_INT = 15000;
    static constexpr int DEBUG_INT = 10000;

    static const char* const DISABLE_STR;
    static const char* const FATAL_STR;
    static const char* const ERROR_STR;
    static const char* const PERF_STR;
    static const char* const INFO_STR;
    static const char* const TRACE_NATIVE_API_STR;
    static const char* const TRACE_ENTRY_EXIT_STR;
    static const char* const TRACE_STR;
    static const char* const DEBUG_STR;

    // Stores value and name only while no priority has been set in the
    // process: a configuration loaded before this object is built keeps the
    // priority it chose.
    TQLogPriority_default(int value, const char* name);
    virtual ~TQLogPriority_default();

    // Stores value and name and marks the process's priority as set.
    void setPriority(int value, const char* name);

    const char* toString() const;
    int getPriorityInt() const;

private:
    TQLogPriority_default(const TQLogPriority_default&) = delete;
    TQLogPriority_default& operator=(const TQLogPriority_default&) = delete;

    // Read by every logging thread while the configuration watcher may set
    // them; hence atomic.
    std::atomic<int> _value;
    std::atomic<const char*> _name;
};
