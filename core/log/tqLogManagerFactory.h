#pragma once
#include "vloexport.h"

class tqLog;

// Makes the logs that TQLogAccessor hands out. An application installs its
// own factory to route the system's diagnostics elsewhere.
class VLO_EXPORT tqLogManagerFactory {
public:
    virtual ~tqLogManagerFactory();
    virtual tqLog* makeLogManager(const char* name) = 0;
    virtual tqLog* makeLogManager() = 0;
};
