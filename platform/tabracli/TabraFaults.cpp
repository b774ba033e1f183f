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

bool Faults::take(const char* function, std::string& sqlState, int& nativeError, std::string& message) {
    if (armed.load(std::memory_order_relaxed) == 0) return false;
    std::lock_guard<std::mutex> lock(faultMutex());
    auto& all = faults();
    for (auto it = all.begin(); it != all.end(); ++it) {
        if (it->function == function) {
            if (--it->due > 0) return false;
            sqlState = it->sqlState;
            nativeError = it->nativeError;
            message = it->message;
            all.erase(it);
            armed = all.size();
            return true;
        }
    }
    return false;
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
    std::lock_guard<std::mutex> lock(faultMutex());
    auto& all = faults();
    for (auto it = all.begin(); it != all.end(); ++it) {
        if (it->function.compare(0, kPrefix.size(), kPrefix) != 0 || !begins(it->function.substr(kPrefix.size())))
            continue;
        if (--it->due > 0) return false;
        sqlState = it->sqlState;
        nativeError = it->nativeError;
        message = it->message;
        all.erase(it);
        armed = all.size();
        return true;
    }
    return false;
}

}  // namespace tabracli
