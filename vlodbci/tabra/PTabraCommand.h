#pragma once
// Starts the database command processor: always with an argument vector,
// never through a shell, so no value can end a command or add another. Its
// output goes to log files in a directory that only this user can read.
#include <string>
#include <vector>

namespace KYT {

class PTabraCommand {
public:
    static constexpr const char* PROGRAM = "tabracmd";

    // A new directory for the logs of one cataloguing, mode 0700, under
    // $TMPDIR (else /tmp); empty when none can be made.
    static std::string makeLogDirectory();

    // Runs PROGRAM with `args` after the program name, standard output and
    // error to `logFile`. The program is looked for through PATH, so that a
    // client's own command processor wins, then in the installed tree's
    // program folder beside the core library's (where the embedded default
    // lives). Returns the exit status, or -1 when the program could not be
    // started or did not end normally.
    static int run(const std::vector<std::string>& args, const std::string& logFile);
};

}  // namespace KYT
