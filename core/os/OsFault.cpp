#include "os/OsFault.h"

#include <atomic>

namespace os {

namespace {

constexpr int CALLS = 4;
std::atomic<int> armed[CALLS];

}  // namespace

void failNext(Call call, int error) { armed[static_cast<int>(call)].store(error); }

int takeFault(Call call) { return armed[static_cast<int>(call)].exchange(0); }

}  // namespace os
