#include "os/OsFault.h"

#include <atomic>
#include <mutex>

namespace os {

namespace {

constexpr int CALLS = 4;
std::atomic<int> armed[CALLS];
int passing[CALLS];  // uses still to go through before the armed one fails
std::mutex arming;

}  // namespace

void failNext(Call call, int error, int after) {
    std::lock_guard<std::mutex> lock(arming);
    passing[static_cast<int>(call)] = after > 0 ? after : 0;
    armed[static_cast<int>(call)].store(error);
}

int takeFault(Call call) {
    const int index = static_cast<int>(call);
    if (armed[index].load() == 0) return 0;  // unarmed: no lock on the way of every start
    std::lock_guard<std::mutex> lock(arming);
    if (passing[index] > 0) {
        --passing[index];
        return 0;
    }
    return armed[index].exchange(0);
}

}  // namespace os
