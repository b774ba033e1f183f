#include "os/OsWipe.h"

#include <string.h>

namespace os {

void wipe(void* bytes, size_t length) {
    if (bytes && length > 0) explicit_bzero(bytes, length);
}

void wipe(std::string& secret) {
    wipe(secret.data(), secret.size());
    secret.clear();
}

}  // namespace os
