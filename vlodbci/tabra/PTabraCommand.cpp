#include "PTabraCommand.h"

#include <cerrno>

#include "os/OsLibrary.h"
#include "os/OsSpawn.h"
#include "os/OsTempFile.h"

namespace KYT {

std::string PTabraCommand::makeLogDirectory() {
    std::string path = os::tempDirectory() + "/vlodcat.XXXXXX";
    return os::makeTempDirectory(path) == 0 ? path : std::string();
}

int PTabraCommand::run(const std::vector<std::string>& args, const std::string& logFile) {
    std::vector<std::string> argv{PROGRAM};
    argv.insert(argv.end(), args.begin(), args.end());
    os::ProgramStreams streams;
    streams.input = "/dev/null";
    streams.output = logFile;
    streams.errorToOutput = true;
    pid_t child = 0;
    int rc = os::startProgram(argv, streams, child);
    // A client's own command processor on PATH wins; otherwise the one
    // installed beside the libraries.
    if (rc == ENOENT && !os::coreLibraryDirectory().empty()) {
        argv[0] = os::coreLibraryDirectory() + VLO_BIN_FROM_LIB "/" + PROGRAM;
        rc = os::startProgram(argv, streams, child);
    }
    if (rc != 0) return -1;
    return os::waitProgram(child);
}

}  // namespace KYT
