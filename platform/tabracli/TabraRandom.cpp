#include "TabraRandom.h"

#include <sys/random.h>

#include <cerrno>
#include <stdexcept>

#include "TabraFaults.h"

namespace tabracli {

bool randomBytes(void* out, size_t count) {
    std::string state, message;
    int native = 0;
    if (Faults::take("getrandom", state, native, message)) return false;
    auto* at = static_cast<unsigned char*>(out);
    while (count > 0) {
        const ssize_t n = getrandom(at, count, 0);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        at += n;
        count -= static_cast<size_t>(n);
    }
    return true;
}

std::string randomText(size_t length) {
    static const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::string drawn(length, '\0');
    if (!randomBytes(drawn.data(), drawn.size())) throw std::runtime_error("no random bytes can be had");
    for (char& c : drawn) c = alphabet[static_cast<unsigned char>(c) % 62];
    return drawn;
}

}  // namespace tabracli
