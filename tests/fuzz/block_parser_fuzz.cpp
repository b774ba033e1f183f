// Feeds arbitrary bytes to the parameter-block reader as a server answer:
// the first two bytes choose where the character part ends and the binary
// part begins, the rest is the two parts. Each element is asked for with the
// id and data type the stream itself states, sometimes with a plain type or
// a small buffer, so that every path of the reader is taken; any read past
// either buffer is an AddressSanitizer report.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "KYTParm.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    const size_t split = (static_cast<size_t>(data[0]) | (static_cast<size_t>(data[1]) << 8)) % (size - 1);
    const uint8_t knobs = data[2];
    // Exact-size copies, so that the sanitizer sees the buffers' real ends.
    std::vector<char> clob(data + 3, data + 3 + (split < size - 3 ? split : size - 3));
    std::vector<char> blob(data + 3 + clob.size(), data + size);
    if (clob.empty()) clob.push_back(0);
    if (blob.empty()) return 0;

    _KYTPARMLOB_STRUCT block{};
    KYTParmInitForParseBounded(&block, clob.data(), static_cast<long>(clob.size()), blob.data(),
                               static_cast<long>(blob.size()), 0);
    alignas(8) char destination[512];
    for (int i = 0; i < 10000; ++i) {
        if (block.blobUsed + 8 > block.blobSize) break;
        int16_t id;
        uint16_t type;
        std::memcpy(&id, block.blob + block.blobUsed, 2);
        std::memcpy(&type, block.blob + block.blobUsed + 2, 2);
        if (block.marker != -2) {
            id = static_cast<int16_t>(__builtin_bswap16(static_cast<uint16_t>(id)));
            type = __builtin_bswap16(type);
        }
        if ((knobs & 1) && type > 500) type = static_cast<uint16_t>(type - 500);
        const long bufferLength = (knobs & 2) ? 16 : static_cast<long>(sizeof destination);
        short indicator = 0;
        const long rc = (knobs & 4) ? KYTParmExtractNotNull(&block, id, type, bufferLength, destination)
                                    : KYTParmExtract(&block, id, type, bufferLength, &indicator, destination);
        if (rc != 0) break;
    }
    return 0;
}
