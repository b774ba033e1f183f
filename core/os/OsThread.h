#pragma once
#include <functional>
#include <thread>

#include "vloexport.h"

// Starting a joinable thread. The one place a library thread is made, so
// that a test can make the start fail (os::failNext(os::Call::startThread,
// EAGAIN)) as a system out of threads would.
namespace os {

// Starts `body` on a new thread; std::system_error when none can be made.
VLO_EXPORT std::thread startThread(std::function<void()> body);

}  // namespace os
