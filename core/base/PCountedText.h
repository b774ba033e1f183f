#pragma once
#include <charconv>
#include <string>

// Appends one element of the counted-string form that PStringId reads and
// writes: `length` in decimal, one blank, the `length` bytes.
inline void vloAppendCounted(std::string& out, const char* bytes, unsigned long length) {
    char digits[24];
    const std::to_chars_result written = std::to_chars(digits, digits + sizeof digits, length);
    out.append(digits, static_cast<size_t>(written.ptr - digits));
    out.push_back(' ');
    out.append(bytes, length);
}
