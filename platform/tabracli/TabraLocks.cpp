#include "TabraLocks.h"

#include <mutex>

namespace tabracli {
namespace {

std::mutex& locksMutex() {
    static std::mutex m;
    return m;
}
std::vector<std::string>& statements() {
    static std::vector<std::string> s;
    return s;
}

}  // namespace

std::vector<std::string> Locks::taken() {
    std::lock_guard<std::mutex> lock(locksMutex());
    return statements();
}

void Locks::clear() {
    std::lock_guard<std::mutex> lock(locksMutex());
    statements().clear();
}

void Locks::record(const std::string& statement) {
    std::lock_guard<std::mutex> lock(locksMutex());
    statements().push_back(statement);
}

}  // namespace tabracli
