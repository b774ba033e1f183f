// Feeds arbitrary text to the MIME-type reader of a stream's play reply.
// The text lives in a heap block of exactly its length and the closing
// zero, so a read past its end is an AddressSanitizer report. The value
// found must be part of the text (or "0" when the key is missing) and hold
// no blank or line feed.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "TQStreamKYT.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    char* text = static_cast<char*>(std::malloc(size + 1));
    if (text == nullptr) return 0;
    std::memcpy(text, data, size);
    text[size] = '\0';
    const TQString found = TQStreamKYT::extractMimeTypeForStreamInfo(text);
    const std::string value(static_cast<const char*>(found));
    if (std::strstr(text, "Content-type") == nullptr) {
        if (value != "0") std::abort();
    } else {
        if (value.find_first_of(" \n") != std::string::npos) std::abort();
        if (!value.empty() && std::strstr(text, value.c_str()) == nullptr) std::abort();
    }
    std::free(text);
    return 0;
}
