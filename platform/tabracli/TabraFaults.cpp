/*
 * Holds the armed failures in one mutex-guarded queue and hands a failure's diagnostics to the
 * call on which it falls due. The arming functions append to the queue; take() and takeStatement()
 * differ only in how they match a fault's name and share fire() for counting and removal. The
 * atomic count is set to the queue's size under the lock after each change, so it can be read
 * without locking.
 */
#include "TabraFaults.h"

#include <atomic>
#include <cctype>
#include <deque>
#include <mutex>

namespace tabracli {
namespace {

struct Fault {
    std::string function, sqlState, message;
    int nativeError;
    unsigned long due;   // calls of the function until it fails, this one included
};

std::mutex& faultMutex() {
    static std::mutex m;
    return m;
}
std::deque<Fault>& faults() {
    static std::deque<Fault> f;
    return f;
}
}  // namespace

// Lets every client call skip the lock while nothing is armed.
std::atomic<size_t> detail::armedFaults{0};

namespace {
std::atomic<size_t>& armed = detail::armedFaults;
}  // namespace

void Faults::failOnce(const std::string& function, const std::string& sqlState, int nativeError,
                      const std::string& message) {
    failNth(function, 1, sqlState, nativeError, message);
}

void Faults::failNth(const std::string& function, unsigned long n, const std::string& sqlState, int nativeError,
                     const std::string& message) {
    if (n == 0) return;
    std::lock_guard<std::mutex> lock(faultMutex());
    faults().push_back(Fault{function, sqlState, message, nativeError, n});
    armed = faults().size();
}

size_t Faults::pending() { return armed.load(); }

void Faults::clear() {
    std::lock_guard<std::mutex> lock(faultMutex());
    faults().clear();
    armed = 0;
}

namespace {
// Fires the first armed fault whose function `matches` picks, once its count
// of calls is due.
template <class Match>
bool fire(Match matches, std::string& sqlState, int& nativeError, std::string& message) {
    std::lock_guard<std::mutex> lock(faultMutex());
    auto& all = faults();
    for (auto it = all.begin(); it != all.end(); ++it) {
        if (!matches(it->function)) continue;
        // Only the first matching fault counts this call; later ones for the same function wait
        // until it is gone. Armed with n = 2 and then n = 1, the first call runs, the second takes
        // the first fault and the third takes the other.
        if (--it->due > 0) return false;
        sqlState = it->sqlState;
        nativeError = it->nativeError;
        message = it->message;
        // The diagnostics are copied out above because erasing destroys the fault.
        all.erase(it);
        armed = all.size();
        return true;
    }
    return false;
}
}  // namespace

bool Faults::take(const char* function, std::string& sqlState, int& nativeError, std::string& message) {
    if (armed.load(std::memory_order_relaxed) == 0) return false;
    return fire([function](const std::string& armedFor) { return armedFor == function; }, sqlState, nativeError,
                message);
}

bool Faults::takeStatement(const std::string& text, std::string& sqlState, int& nativeError, std::string& message) {
    if (armed.load(std::memory_order_relaxed) == 0) return false;
    static const std::string kPrefix = "EXECUTE ";
    auto begins = [&](const std::string& start) {
        if (start.size() > text.size()) return false;
        for (size_t i = 0; i < start.size(); ++i)
            if (std::toupper(static_cast<unsigned char>(start[i])) != std::toupper(static_cast<unsigned char>(text[i])))
                return false;
        return true;
    };
    return fire(
        [&](const std::string& armedFor) {
            // The prefix itself must match exactly; only the text after it ignores case. "EXECUTE
            // insert" matches "INSERT INTO T", and "EXECUTE " alone matches every statement.
            return armedFor.compare(0, kPrefix.size(), kPrefix) == 0 && begins(armedFor.substr(kPrefix.size()));
        },
        sqlState, nativeError, message);
}

}  // namespace tabracli
