/*
 * Looks up a message by number in a binary table exported by a loaded library. The table starts
 * with a block count, then 12-byte records of lowest number, highest number and offset; each
 * offset leads to a run of length-prefixed entries.
 */
#include "os/OsMessageTable.h"

#include <cstdint>
#include <cstring>

#include "os/OsError.h"
#include "os/OsLibrary.h"

namespace os {

namespace {

uint32_t read32(const unsigned char* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint16_t read16(const unsigned char* p) { return uint16_t(p[0] | p[1] << 8); }

}  // namespace

bool formatMessageFromModule(void* library, unsigned long id, size_t bufferSize, std::string& text) {
    auto* table = static_cast<const unsigned char*>(findSymbol(library, "vloMessageTable"));
    auto* sizePtr = static_cast<const unsigned int*>(findSymbol(library, "vloMessageTableSize"));
    if (!table || !sizePtr || *sizePtr < 4) {
        setLastError(ERROR_MR_MID_NOT_FOUND_CODE);
        return false;
    }
    const size_t size = *sizePtr;
    const uint32_t blocks = read32(table);
    // Record b must lie whole inside the table: the second one needs a size of at least 28.
    for (uint32_t b = 0; b < blocks && 4 + (b + 1) * 12 <= size; ++b) {
        const unsigned char* block = table + 4 + b * 12;
        uint32_t low = read32(block), high = read32(block + 4), offset = read32(block + 8);
        if (id < low || id > high) continue;
        size_t at = offset;
        // The number is counted, not read from the entry: for 102 in a block from 100, two entries
        // are stepped over.
        for (uint32_t n = low; at + 4 <= size; ++n) {
            uint16_t length = read16(table + at);
            // A length of 0 would keep the walk on the same entry forever.
            if (length < 4 || at + length > size) break;
            if (n == id) {
                const char* start = reinterpret_cast<const char*>(table + at + 4);
                size_t textLength = strnlen(start, length - 4);
                if (textLength + 1 > bufferSize) {
                    setLastError(ERROR_INSUFFICIENT_BUFFER_CODE);
                    return false;
                }
                text.assign(start, textLength);
                setLastError(ERROR_SUCCESS_CODE);
                return true;
            }
            at += length;
        }
        break;
    }
    setLastError(ERROR_MR_MID_NOT_FOUND_CODE);
    return false;
}

}  // namespace os
