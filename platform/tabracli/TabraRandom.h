#pragma once
// Random bytes for the stand-ins' secrets (session tokens, password salts,
// generated passwords, token nonces), drawn from the kernel. A draw that
// fails is reported, never answered with whatever the buffer held: a secret
// of zeros would follow. Every stand-in draws through here, so a test makes
// the next draw fail by arming the fault "getrandom" (TabraFaults.h).

#include <cstddef>
#include <string>

#include "tabracli.h"

namespace tabracli {

// Fills `out` with `count` random bytes; false when none can be had.
TABRACLI_API bool randomBytes(void* out, size_t count);

// `length` letters and digits drawn at random; throws std::runtime_error
// when no random bytes can be had.
TABRACLI_API std::string randomText(size_t length);

}  // namespace tabracli
