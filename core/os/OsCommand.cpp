#include "os/OsCommand.h"

#include <cerrno>

#include "os/OsLibrary.h"
#include "os/OsSpawn.h"
#include "os/OsTempFile.h"

#ifndef VLO_BIN_FROM_LIB
#define VLO_BIN_FROM_LIB "../bin"
#endif

namespace os {

std::string makeLogDirectory(const char* prefix) {
    std::string path = tempDirectory() + "/" + prefix + ".XXXXXX";
    return makeTempDirectory(path) == 0 ? path : std::string();
}

int runLogged(const char* program, const std::vector<std::string>& args, const std::string& logFile) {
    std::vector<std::string> argv{program};
    argv.insert(argv.end(), args.begin(), args.end());
    ProgramStreams streams;
    streams.input = "/dev/null";
    streams.output = logFile;
    streams.errorToOutput = true;
    pid_t child = 0;
    int rc = startProgram(argv, streams, child);
    if (rc == ENOENT && !coreLibraryDirectory().empty()) {
        argv[0] = coreLibraryDirectory() + VLO_BIN_FROM_LIB "/" + program;
        rc = startProgram(argv, streams, child);
    }
    if (rc != 0) return -1;
    return waitProgram(child);
}

}  // namespace os
