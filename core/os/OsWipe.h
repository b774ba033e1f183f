#pragma once
#include <cstddef>
#include <string>

#include "vloexport.h"

// Clearing secrets. A password, token or connect string that held one is
// zeroed before its storage is reused or released, so that no copy stays
// behind in freed memory or a core file. A plain memset of a buffer that is
// about to die may be dropped by the optimiser; this one never is.
namespace os {

VLO_EXPORT void wipe(void* bytes, size_t length);

// Wipes the text's characters and leaves it empty.
VLO_EXPORT void wipe(std::string& secret);

}  // namespace os
