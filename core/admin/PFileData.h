#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

#include "PThrow.h"

// Moving a definition's data between memory and a whole file, as workflow
// actions (their icon) and diagrams (their text) do. Internal to the core
// library. Errors are TQXDOError raised at the caller's site: 358 when a
// file cannot be read, 360 when it cannot be opened for writing, 362 when
// not every byte was written; the path is appended in parentheses to 358
// and 360. Files are opened in binary mode: this platform's text mode
// translates no line ends, so a text reads and writes byte for byte either
// way.
namespace pfile {

// The whole content of a file.
struct PFileBytes {
    std::unique_ptr<char[]> bytes;  // `length` bytes and a closing zero byte; null when empty
    int32_t length;
};

// Reads the file at `path` at once. An empty file answers no buffer and
// length 0. A file that cannot be opened, whose size cannot be told or does
// not fit the 32-bit length, or that cannot be read completely raises 358:
// nothing of a part-way read is handed back.
PFileBytes readWhole(const char* path, const PThrowSite& site);

// Writes `length` bytes to the file at `path`, creating or emptying it.
void writeWhole(const char* path, const char* bytes, size_t length, const PThrowSite& site);

}  // namespace pfile
