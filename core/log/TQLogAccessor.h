#pragma once
#include "vloexport.h"

class tqLog;
class tqLogManagerFactory;

// Hands out the process-wide log and named logs, and lets an application
// replace the log or the factory that makes logs. Static operations only.
class VLO_EXPORT TQLogAccessor {
public:
    // The process-wide log, made on first request by the installed factory
    // (the default factory when none was installed).
    static tqLog* getInstance();
    // The factory's log of that name.
    static tqLog* getInstance(const char* name);
    // Later getInstance() calls return `log`.
    static void setLogManager(tqLog* log);
    // Installs `factory` and drops the held log; the previous factory is not
    // deleted.
    static void setLogManagerFactory(tqLogManagerFactory* factory);

    // Option 1, the performance-log threshold, is the only option: a value
    // (an int carried in the pointer) not below 0 is stored and returned,
    // anything else stores nothing and returns 0.
    static int setOptionValue(void* option, void* value);
    // The stored value of option 1 (null until one is stored); null for any
    // other option.
    static void* getOptionValue(void* option);

    virtual ~TQLogAccessor();

private:
    TQLogAccessor() = delete;
};
