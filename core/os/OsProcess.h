#pragma once
#include <cstdint>
#include <ctime>
#include <string>

#include "vloexport.h"

// Process, thread, clock and host facts that log entries and time stamps use.
namespace os {

// The calling thread's id and the process id, as the 32-bit values that log
// lines show.
VLO_EXPORT uint32_t currentThreadId();
VLO_EXPORT uint32_t currentProcessId();

// Wall-clock time: seconds since the epoch and the milliseconds within them.
struct SystemTime {
    time_t seconds;
    int milliseconds;
};
VLO_EXPORT SystemTime systemTime();

// The value of an environment variable, or "" when it is unset.
VLO_EXPORT std::string environment(const char* name);

// The value of an environment variable in `value`; false, with `value`
// left as it is, when the variable is unset (set but empty is true).
VLO_EXPORT bool findEnvironment(const char* name, std::string& value);

// The text of an environment variable in place, null when it is unset: for
// a caller that only compares it, as one that checks a setting on every
// call does. Valid until the environment next changes.
VLO_EXPORT const char* environmentText(const char* name);

// Host facts; each returns false when the platform cannot tell.
VLO_EXPORT bool hostName(std::string& name);
VLO_EXPORT bool hostAddress(const std::string& host, std::string& dotted);
VLO_EXPORT bool userName(std::string& name);
VLO_EXPORT std::string currentDirectory();

VLO_EXPORT void sleepMillis(unsigned long milliseconds);

// Modification time of a file in seconds; 0 when it does not exist.
VLO_EXPORT time_t fileModificationTime(const char* path);

}  // namespace os

namespace os {

// The running system's version as the log header shows it: major, minor and
// build number, and the text that follows them (on Linux the numbers and
// the rest of the kernel release, e.g. 6.1.0 and "-18-amd64").
struct OsVersion {
    unsigned long major;
    unsigned long minor;
    unsigned long build;
    std::string servicePack;
};
VLO_EXPORT OsVersion osVersion();

}  // namespace os
