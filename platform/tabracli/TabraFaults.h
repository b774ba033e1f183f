#pragma once
// Failure injection: a test names one client function, and the next call of
// it (on any handle) fails with the given diagnostics instead of running.

#include <string>

#include "tabracli.h"

namespace tabracli {

class TABRACLI_API Faults {
public:
    static void failOnce(const std::string& function, const std::string& sqlState, int nativeError,
                         const std::string& message);
    static void clear();

    // Called by the client at the entry of each function; true when an
    // injected failure was pending (it is consumed).
    static bool take(const char* function, std::string& sqlState, int& nativeError,
                     std::string& message);
};

}  // namespace tabracli
