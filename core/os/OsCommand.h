#pragma once
#include <string>
#include <vector>

#include "vloexport.h"

// Running an outside command-line tool to its end with its output kept in a
// log file: always an argument vector, never a shell, so no value can end a
// command or add another; the logs go to a directory that only this user
// can enter, so no other user can read them or plant a link in their place.
namespace os {

// A new directory for the logs of one run, mode 0700, named `prefix` and a
// unique suffix under tempDirectory(); empty when none can be made.
VLO_EXPORT std::string makeLogDirectory(const char* prefix);

// Runs `program` with `args` after the program name, standard input from
// /dev/null, standard output and error to `logFile` (created, never opened
// through a symbolic link). The program is looked for through PATH, so that
// a client's own tool wins, then in the installed tree's program folder
// beside the core library's. Returns the exit status, or -1 when the program
// could not be started or did not end normally.
VLO_EXPORT int runLogged(const char* program, const std::vector<std::string>& args, const std::string& logFile);

}  // namespace os
