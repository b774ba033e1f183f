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

// Where environmentText last found a variable (or that it did not), so that
// a caller that reads one setting on every call learns in a few comparisons
// that the environment still holds the same entry, instead of searching it.
// Entries are only ever appended, replaced or removed (setenv, putenv,
// unsetenv), and each of these moves the table, the entry's place or the
// last entry, which the mark notices.
struct EnvironmentMark {
    char** table = nullptr;       // the table searched; null: never searched
    size_t place = 0;             // the entry's index, or the number of entries when not found
    const char* entry = nullptr;  // the entry found, null when none
    const char* last = nullptr;   // the table's last entry when not found
};

// environmentText(name), checked against and then recorded in `mark`.
VLO_EXPORT const char* environmentText(const char* name, EnvironmentMark& mark);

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
