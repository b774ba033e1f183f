#pragma once
// The line reader of the federated connector's configuration files
// (vloluenv.properties, vlods.ini, vlofedenv.ini). Lines are handed on
// whole, whatever their length: a long line cut into pieces would be read as
// several entries, each half of a path or a key. The line buffer is wiped
// after each line, since vlofedenv.ini holds stored accounts.
#include <functional>

#include "TQString.h"

class PConfigLinesFed {
public:
    using LineHandler = std::function<void(const TQString& line)>;

    // Calls `opened` once the file is open, then `each` with every line of
    // the file, its line end included (the handlers strip). False when the
    // file cannot be opened. An exception of `each` ends the reading and
    // passes on; the file is closed either way.
    static bool readFile(const char* path, const char* mode, const std::function<void()>& opened,
                         const LineHandler& each);

private:
    PConfigLinesFed() = delete;
};
