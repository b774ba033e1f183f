#pragma once
#include <sys/types.h>

#include <optional>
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
    // When set (empty too), the bytes the program reads on its standard
    // input through a pipe, then the end of input: the way to hand over a
    // secret, which an argument would show to every local user in the
    // process list. At most 64 KiB; not together with `input`. The caller
    // wipes its copy.
    std::optional<std::string> secretInput;
};

// Starts argv[0], found through PATH, with `argv` and this process's
// environment. 0 with `child` set, or the error number of the failure. The
// copies made of the arguments and of the secret input are wiped.
VLO_EXPORT int startProgram(const std::vector<std::string>& argv, const ProgramStreams& streams, pid_t& child);

// Waits for a started program to end. Its exit status, or -1 when it did
// not end normally or cannot be waited for.
VLO_EXPORT int waitProgram(pid_t child);

}  // namespace os
