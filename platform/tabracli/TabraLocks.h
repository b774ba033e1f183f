#pragma once
// The LOCK TABLE statements that sessions of this process ran, in order and
// as the caller wrote them: the stand-in takes no table locks (SQLite locks
// the whole file), so a test reads here which locks a caller asked for.

#include <string>
#include <vector>

#include "tabracli.h"

namespace tabracli {

class TABRACLI_API Locks {
public:
    static std::vector<std::string> taken();
    static void clear();
    static void record(const std::string& statement);
};

}  // namespace tabracli
