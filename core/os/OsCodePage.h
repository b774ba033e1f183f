#pragma once
#include <string>

#include "vloexport.h"

namespace os {

// Converts text from the ANSI code page (Windows-1252) to the OEM code page
// (437), as console programs expect; bytes without an OEM form become '?'.
VLO_EXPORT std::string ansiToOem(const std::string& text);

}  // namespace os
