#include "os/OsThread.h"

#include <system_error>
#include <utility>

#include "os/OsFault.h"

namespace os {

std::thread startThread(std::function<void()> body) {
    if (int error = takeFault(Call::startThread); error != 0)
        throw std::system_error(error, std::generic_category(), "thread creation");
    return std::thread(std::move(body));
}

}  // namespace os
