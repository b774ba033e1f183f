#pragma once
#include "vloexport.h"

class tqLogException;

// The one logging interface of the system. Every diagnostic goes through it;
// an application may install its own implementation with TQLogAccessor.
// There is no virtual destructor: a log is deleted only by the factory that
// made it, through its own type.
class VLO_EXPORT tqLog {
public:
    virtual void fatal(const tqLogException& e) = 0;
    virtual void fatal(const char* text) = 0;
    virtual void error(const tqLogException& e) = 0;
    virtual void error(const char* text) = 0;
    virtual void perf(const char* text) = 0;
    virtual void info(const tqLogException& e) = 0;
    virtual void info(const char* text) = 0;
    virtual void trace_native_api(const tqLogException& e) = 0;
    virtual void trace_native_api(const char* text) = 0;
    virtual void trace_entry_exit(const tqLogException& e) = 0;
    virtual void trace_entry_exit(const char* text) = 0;
    virtual void trace(const tqLogException& e) = 0;
    virtual void trace(const char* text) = 0;
    virtual void debug(const tqLogException& e) = 0;
    virtual void debug(const char* text) = 0;

    virtual bool isEnabled_logging() = 0;
    virtual bool isEnabled_fatal() = 0;
    virtual bool isEnabled_error() = 0;
    virtual bool isEnabled_perf() = 0;
    virtual bool isEnabled_info() = 0;
    virtual bool isEnabled_trace_native_api() = 0;
    virtual bool isEnabled_trace_entry_exit() = 0;
    virtual bool isEnabled_trace() = 0;
    virtual bool isEnabled_debug() = 0;

    // Writes `text` at `level` whatever the current priority, as long as
    // logging is on at all.
    virtual void forcedLog(int level, const char* text) = 0;

protected:
    tqLog() = default;
    tqLog(const tqLog&) = default;
    tqLog& operator=(const tqLog&) = default;
    ~tqLog() = default;
};
