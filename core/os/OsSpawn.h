#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

#include "vloexport.h"

// Starting other programs: always with an argument vector and never through
// a shell, so that no value can end a command or add another.
namespace os {

// Where a started program's standard streams go; unset ones are inherited.
struct ProgramStreams {
    std::string input;                // opened for reading
    std::string output;               // created or truncated, mode 0600; never through a link
    bool errorToOutput = false;       // standard error joins the output
};

// Starts argv[0], found through PATH, with `argv` and this process's
// environment. 0 with `child` set, or the error number of the failure.
VLO_EXPORT int startProgram(const std::vector<std::string>& argv, const ProgramStreams& streams, pid_t& child);

// Waits for a started program to end. Its exit status, or -1 when it did
// not end normally or cannot be waited for.
VLO_EXPORT int waitProgram(pid_t child);

}  // namespace os
