#include "TabraFaults.h"

#include <atomic>
#include <deque>
#include <mutex>

namespace tabracli {
namespace {

struct Fault {
    std::string function, sqlState, message;
    int nativeError;
};

std::mutex& faultMutex() {
    static std::mutex m;
    return m;
}
std::deque<Fault>& faults() {
    static std::deque<Fault> f;
    return f;
}
// Lets every client call skip the lock while nothing is armed.
std::atomic<size_t> pending{0};

}  // namespace

void Faults::failOnce(const std::string& function, const std::string& sqlState, int nativeError,
                      const std::string& message) {
    std::lock_guard<std::mutex> lock(faultMutex());
    faults().push_back(Fault{function, sqlState, message, nativeError});
    pending = faults().size();
}

void Faults::clear() {
    std::lock_guard<std::mutex> lock(faultMutex());
    faults().clear();
    pending = 0;
}

bool Faults::take(const char* function, std::string& sqlState, int& nativeError, std::string& message) {
    if (pending.load(std::memory_order_relaxed) == 0) return false;
    std::lock_guard<std::mutex> lock(faultMutex());
    auto& all = faults();
    for (auto it = all.begin(); it != all.end(); ++it) {
        if (it->function == function) {
            sqlState = it->sqlState;
            nativeError = it->nativeError;
            message = it->message;
            all.erase(it);
            pending = all.size();
            return true;
        }
    }
    return false;
}

}  // namespace tabracli
