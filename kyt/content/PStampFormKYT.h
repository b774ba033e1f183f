#pragma once

#include <cstddef>
#include <cstring>

// A time stamp in one form or the other: the library server writes it with
// '-' at 10 and '.' at 13 and 16, the resource manager with ' ' and ':'.
// Copies `length` bytes of `text` into `out` (room for `length` + 1) with
// `date` at 10 and `time` at 13 and 16 where the text reaches them, and
// ends it with a NUL; a text too short for a separator keeps what it has.
inline void putStampForm(const char* text, size_t length, char date, char time, char* out) {
    std::memcpy(out, text, length);
    out[length] = '\0';
    if (length > 10) out[10] = date;
    if (length > 13) out[13] = time;
    if (length > 16) out[16] = time;
}
