/*
 * Hands folder creation and program start to the os helpers, adding only the folder prefix and
 * program name.
 */
#include "PTabraCommand.h"

#include "os/OsCommand.h"

namespace KYT {

std::string PTabraCommand::makeLogDirectory() { return os::makeLogDirectory("vlodcat"); }

int PTabraCommand::run(const std::vector<std::string>& args, const std::string& logFile) {
    return os::runLogged(PROGRAM, args, logFile);
}

}  // namespace KYT
