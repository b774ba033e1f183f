/*
 * Collects log lines in memory with the level of each beside it, so that a test can search them
 * once the code under test has run. The write methods pass their text or exception to add(), which
 * appends to two vectors that run in step. The factory owns a single log and gives out its
 * address, so the lines of different loggers end up in the same vectors, in the order they were
 * written.
 */
#pragma once
// A log that has every level on and keeps every line, and the factory that
// hands it out for every logger of the process: for the tests that look
// through all log lines for secrets.
#include <string>
#include <vector>

#include "TQLogPriority_default.h"
#include "tqLog.h"
#include "tqLogException.h"
#include "tqLogManagerFactory.h"

namespace vlotest {

class CapturingLog : public tqLog {
public:
    std::vector<std::string> lines;
    std::vector<std::string> levels;  // the level each line was written at

    void fatal(const tqLogException& e) override { add(e, "fatal"); }
    void fatal(const char* t) override { add(t, "fatal"); }
    void error(const tqLogException& e) override { add(e, "error"); }
    void error(const char* t) override { add(t, "error"); }
    void perf(const char* t) override { add(t, "perf"); }
    void info(const tqLogException& e) override { add(e, "info"); }
    void info(const char* t) override { add(t, "info"); }
    void trace_native_api(const tqLogException& e) override { add(e, "trace_native_api"); }
    void trace_native_api(const char* t) override { add(t, "trace_native_api"); }
    void trace_entry_exit(const tqLogException& e) override { add(e, "trace_entry_exit"); }
    void trace_entry_exit(const char* t) override { add(t, "trace_entry_exit"); }
    void trace(const tqLogException& e) override { add(e, "trace"); }
    void trace(const char* t) override { add(t, "trace"); }
    void debug(const tqLogException& e) override { add(e, "debug"); }
    void debug(const char* t) override { add(t, "debug"); }
    // Code that asks before it builds a text is told yes at each level, so texts a quieter log
    // would skip are built and kept too.
    bool isEnabled_logging() override { return true; }
    bool isEnabled_fatal() override { return true; }
    bool isEnabled_error() override { return true; }
    bool isEnabled_perf() override { return true; }
    bool isEnabled_info() override { return true; }
    bool isEnabled_trace_native_api() override { return true; }
    bool isEnabled_trace_entry_exit() override { return true; }
    bool isEnabled_trace() override { return true; }
    bool isEnabled_debug() override { return true; }
    // A line written through forcedLog keeps its level's name too.
    void forcedLog(int level, const char* t) override { add(t, levelName(level)); }
    // Both vectors are emptied together, since an index into one must fit the other.
    void clear() {
        lines.clear();
        levels.clear();
    }

private:
    static const char* levelName(int level) {
        switch (level) {
        case TQLogPriority_default::FATAL_INT: return "fatal";
        case TQLogPriority_default::ERROR_INT: return "error";
        case TQLogPriority_default::PERF_INT: return "perf";
        case TQLogPriority_default::INFO_INT: return "info";
        case TQLogPriority_default::TRACE_NATIVE_API_INT: return "trace_native_api";
        case TQLogPriority_default::TRACE_ENTRY_EXIT_INT: return "trace_entry_exit";
        case TQLogPriority_default::TRACE_INT: return "trace";
        case TQLogPriority_default::DEBUG_INT: return "debug";
        // A level that matches none of the constants still gets a name, so its line is kept.
        default: return "forced";
        }
    }
    void add(const char* t, const char* level) {
        // A null text becomes an empty line: std::string must not be built from null, and skipping
        // it would put the two vectors out of step.
        lines.emplace_back(t != nullptr ? t : "");
        levels.emplace_back(level);
    }
    void add(const tqLogException& e, const char* level) {
        lines.emplace_back(e.toString());
        levels.emplace_back(level);
    }
};

class CapturingFactory : public tqLogManagerFactory {
public:
    CapturingLog log;
    // The name is ignored. The log stays a member of the factory, so a caller must not delete it
    // or use it after the factory is gone.
    tqLog* makeLogManager(const char*) override { return &log; }
    tqLog* makeLogManager() override { return &log; }
};

}  // namespace vlotest
