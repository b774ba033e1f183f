#pragma once
// A log that has every level on and keeps every line, and the factory that
// hands it out for every logger of the process: for the tests that look
// through all log lines for secrets.
#include <string>
#include <vector>

#include "tqLog.h"
#include "tqLogException.h"
#include "tqLogManagerFactory.h"

namespace vlotest {

class CapturingLog : public tqLog {
public:
    std::vector<std::string> lines;

    void fatal(const tqLogException& e) override { add(e); }
    void fatal(const char* t) override { add(t); }
    void error(const tqLogException& e) override { add(e); }
    void error(const char* t) override { add(t); }
    void perf(const char* t) override { add(t); }
    void info(const tqLogException& e) override { add(e); }
    void info(const char* t) override { add(t); }
    void trace_native_api(const tqLogException& e) override { add(e); }
    void trace_native_api(const char* t) override { add(t); }
    void trace_entry_exit(const tqLogException& e) override { add(e); }
    void trace_entry_exit(const char* t) override { add(t); }
    void trace(const tqLogException& e) override { add(e); }
    void trace(const char* t) override { add(t); }
    void debug(const tqLogException& e) override { add(e); }
    void debug(const char* t) override { add(t); }
    bool isEnabled_logging() override { return true; }
    bool isEnabled_fatal() override { return true; }
    bool isEnabled_error() override { return true; }
    bool isEnabled_perf() override { return true; }
    bool isEnabled_info() override { return true; }
    bool isEnabled_trace_native_api() override { return true; }
    bool isEnabled_trace_entry_exit() override { return true; }
    bool isEnabled_trace() override { return true; }
    bool isEnabled_debug() override { return true; }
    void forcedLog(int, const char* t) override { add(t); }

private:
    void add(const char* t) { lines.emplace_back(t != nullptr ? t : ""); }
    void add(const tqLogException& e) { lines.emplace_back(e.toString()); }
};

class CapturingFactory : public tqLogManagerFactory {
public:
    CapturingLog log;
    tqLog* makeLogManager(const char*) override { return &log; }
    tqLog* makeLogManager() override { return &log; }
};

}  // namespace vlotest
