#pragma once
#include "TQString.h"
#include "tqLog.h"
#include "vloexport.h"

// The log the system uses unless an application installs its own. It
// filters by the process-wide current priority and writes to the log file,
// standard error or standard output as the log configuration file
// (vlologconfig.properties) says; the file rotates by size into saved copies.
// All managers of the process share one configuration, one output and one
// set of exception counts; a manager itself only has a name, shown in its
// error entries.
class VLO_EXPORT TQLogManager_default : public tqLog {
public:
    TQLogManager_default();
    explicit TQLogManager_default(const char* name);
    // Not virtual, as the interface has none: only the factory that made a
    // manager deletes it, through this type.
    ~TQLogManager_default();

    TQString getName();

    void fatal(const tqLogException& e) override;
    void fatal(const char* text) override;
    void error(const tqLogException& e) override;
    void error(const char* text) override;
    void perf(const char* text) override;
    void info(const tqLogException& e) override;
    void info(const char* text) override;
    void trace_native_api(const tqLogException& e) override;
    void trace_native_api(const char* text) override;
    void trace_entry_exit(const tqLogException& e) override;
    void trace_entry_exit(const char* text) override;
    void trace(const tqLogException& e) override;
    void trace(const char* text) override;
    void debug(const tqLogException& e) override;
    void debug(const char* text) override;

    bool isEnabled_logging() override;
    bool isEnabled_fatal() override;
    bool isEnabled_error() override;
    bool isEnabled_perf() override;
    bool isEnabled_info() override;
    bool isEnabled_trace_native_api() override;
    bool isEnabled_trace_entry_exit() override;
    bool isEnabled_trace() override;
    bool isEnabled_debug() override;

    void forcedLog(int level, const char* text) override;

private:
    TQLogManager_default(const TQLogManager_default&) = delete;
    TQLogManager_default& operator=(const TQLogManager_default&) = delete;

    void _plain(int level, const char* text);
    void _plain(int level, const tqLogException& e);
    void _errorEntry(const char* exceptionName, const char* message);

    TQString _name;
};
