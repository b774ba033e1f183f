#include "FaultSweep.h"

#include <gtest/gtest.h>

#include <iostream>

#include "TQException.h"
#include "TabraFaults.h"
#include "tqDatastore.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace sweep {
namespace {

// A sweep that runs away (a scenario that loops on a failing call) stops
// here instead of running until the suite's time-out.
constexpr int kMostFaultPoints = 500;

// Nonzero when the leak checker finds blocks nothing points to any more.
// Checked after every run so that a leak names its fault point; without
// the address sanitizer the process-end check is all there is. The checker
// reports the same blocks again on every later call, so only the first
// leak of the process is named.
bool leakReported = false;
bool leaked() {
#if defined(__SANITIZE_ADDRESS__)
    return __lsan_do_recoverable_leak_check() != 0;
#else
    return false;
#endif
}

enum class Outcome { clean, systemException, foreignException };

Outcome attempt(const std::function<void()>& work, std::string& what) {
    try {
        work();
        return Outcome::clean;
    } catch (const TQException& e) {
        what = e.name() + std::string(": ") + (e.text(0) ? e.text(0) : "");
        return Outcome::systemException;
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
        what = "an exception of no known type";
    }
    return Outcome::foreignException;
}

}  // namespace

int run(const Scenario& scenario, const Fault& fault) {
    const std::string label = scenario.name + " under " + fault.function;
    int points = 0;
    for (int n = 1;; ++n) {
        if (n > kMostFaultPoints) {
            ADD_FAILURE() << label << ": still meeting the fault after " << kMostFaultPoints << " calls";
            break;
        }
        const std::string at = label + ", call " + std::to_string(n) + ": ";
        tabracli::Faults::clear();
        if (scenario.prepare) scenario.prepare();
        tabracli::Faults::failNth(fault.function, static_cast<unsigned long>(n), fault.sqlState, fault.nativeError,
                                  fault.message);
        std::string what;
        const Outcome outcome = attempt(scenario.run, what);
        const bool fired = tabracli::Faults::pending() == 0;
        tabracli::Faults::clear();
        if (fired) {
            ++points;
            if (outcome == Outcome::clean) ADD_FAILURE() << at << "the failure was reported as success";
            if (outcome == Outcome::foreignException) ADD_FAILURE() << at << "not an exception of the system: " << what;
        } else if (outcome != Outcome::clean) {
            ADD_FAILURE() << at << "the run without a fault failed: " << what;
        }
        std::string broken;
        if (attempt(scenario.verify, broken) != Outcome::clean)
            ADD_FAILURE() << at << "left in an unsound state: " << broken;
        if (scenario.cleanUp) scenario.cleanUp();
        if (!leakReported && leaked()) {
            ADD_FAILURE() << at << "leaked (the report above names the blocks)";
            leakReported = true;
        }
        if (!fired) break;
    }
    std::cout << "[ SWEEP    ] " << label << ": " << points << " fault points" << std::endl;
    ::testing::Test::RecordProperty("faultPoints." + scenario.name + "." + fault.function, points);
    return points;
}

void expectUsableOrDisconnected(tqDatastore& datastore, const std::function<void()>& use) {
    if (datastore.isConnected()) {
        use();
        return;
    }
    std::string what;
    const Outcome outcome = attempt(use, what);
    EXPECT_EQ(outcome, Outcome::systemException)
        << "a disconnected datastore must refuse work with an exception of the system" << (what.empty() ? "" : ": ")
        << what;
}

}  // namespace sweep
