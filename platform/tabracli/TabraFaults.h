#pragma once
// Failure injection: a test names one client function, and a chosen call of
// it (on any handle) fails with the given diagnostics instead of running.
// Arming the n-th call lets a test walk every point at which a scenario
// calls the function: fail the 1st, then the 2nd, ... until a run ends with
// the fault still pending.

#include <atomic>
#include <cstddef>
#include <string>

#include "tabracli.h"

namespace tabracli {

class TABRACLI_API Faults {
public:
    // The next call of `function` fails.
    static void failOnce(const std::string& function, const std::string& sqlState, int nativeError,
                         const std::string& message);
    // The n-th call of `function` from now (1 = the next) fails; the calls
    // before it run. n = 0 arms nothing.
    static void failNth(const std::string& function, unsigned long n, const std::string& sqlState,
                        int nativeError, const std::string& message);
    static void clear();
    // Faults armed and not yet fired.
    static size_t pending();

    // Called by the client at the entry of each function; true when an
    // injected failure falls due on this call (it is consumed).
    static bool take(const char* function, std::string& sqlState, int& nativeError,
                     std::string& message);
    // Called when a prepared statement runs: a fault armed for
    // "EXECUTE <start of text>" (letters compared without case) falls due
    // on the executions of statements whose text begins that way, so a test
    // can refuse one chosen statement of a scenario.
    static bool takeStatement(const std::string& text, std::string& sqlState, int& nativeError,
                              std::string& message);
};

namespace detail {
// The number of faults armed and not yet fired, read by every call of the
// client with one relaxed load (Faults::pending without the call).
extern std::atomic<size_t> armedFaults;
}  // namespace detail

}  // namespace tabracli
