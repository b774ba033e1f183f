#pragma once
// The routines of the parameter block (layout in KYTParmBlock.h). Each
// connector that calls library-server stored procedures carries its own
// copy; none of them is part of a library's interface.
//
// Plain functions; none throws. Each returns 0 or one of the error codes of
// KYTParmBlock.h, and traces what it does to the default logger at trace
// level.
#include <cstdint>
#include <cstring>

#include "KYTParmBlock.h"
#include "PLogFloor.h"
#include "TQLogPriority_default.h"

long KYTParmInitNULL(_KYTPARMLOB_STRUCT* block);
long KYTParmInitForBuild(_KYTPARMLOB_STRUCT* block, long size);
long KYTParmInitForBuildDefault(_KYTPARMLOB_STRUCT* block);

// Appends one element. Everything is checked before anything is written: a
// refused element leaves the block exactly as it was.
long KYTParmBuild(_KYTPARMLOB_STRUCT* block, short elementId, unsigned short dataType, long length,
                  const void* value);
long KYTParmBuildList(_KYTPARMLOB_STRUCT* block, ...);

// An element's id, data type and length, in this writer's byte order.
inline void KYTParmWriteElementHeader(char* at, int16_t elementId, uint16_t dataType, int32_t length) {
    std::memcpy(at, &elementId, 2);
    std::memcpy(at + 2, &dataType, 2);
    std::memcpy(at + 4, &length, 4);
}

// The same, read back where this writer's byte order holds.
inline void KYTParmReadElementHeader(const char* at, int16_t& elementId, uint16_t& dataType, int32_t& length) {
    std::memcpy(&elementId, at, 2);
    std::memcpy(&dataType, at + 2, 2);
    std::memcpy(&length, at + 4, 4);
}

// The most common elements of all, a short or a long (not null) into room
// the block has, while tracing is off: written where the caller is, so
// that a caller that knows the type and width has the checks of those
// folded away. False, the block untouched, for every other: KYTParmBuild
// writes it (and traces it).
inline bool KYTParmBuildFixedInRoom(_KYTPARMLOB_STRUCT* block, short elementId, unsigned short dataType, long length,
                                    const void* value) {
    if ((dataType != KYTPARM_SHORT && dataType != KYTPARM_LONG) || elementId == 0 || length < 0 ||
        length > INT32_MAX || value == nullptr || block->blob == nullptr ||
        !plog::quietAt(TQLogPriority_default::TRACE_INT))
        return false;
    const int32_t width = dataType == KYTPARM_SHORT ? 2 : 4;
    // As the general path asks: never less than 10 bytes of room.
    const int64_t needed = KYTPARM_ELEMENT_HEADER_SIZE + (width > 2 ? width : 2);
    if (static_cast<int64_t>(block->blobSize) < static_cast<int64_t>(block->blobUsed) + needed) return false;
    char* at = block->blob + block->blobUsed;
    KYTParmWriteElementHeader(at, elementId, dataType, static_cast<int32_t>(length));
    if (width == 2) std::memcpy(at + KYTPARM_ELEMENT_HEADER_SIZE, value, 2);
    else std::memcpy(at + KYTPARM_ELEMENT_HEADER_SIZE, value, 4);
    block->blobUsed += KYTPARM_ELEMENT_HEADER_SIZE + width;
    return true;
}

// A text (not null) into room both parts have, while tracing is off, as
// KYTParmBuildFixedInRoom does for shorts and longs. False, the block
// untouched, for every other.
inline bool KYTParmBuildTextInRoom(_KYTPARMLOB_STRUCT* block, short elementId, const char* text, long length) {
    if (elementId == 0 || length < 0 || length > INT32_MAX || text == nullptr || block->blob == nullptr ||
        block->clob == nullptr || !plog::quietAt(TQLogPriority_default::TRACE_INT))
        return false;
    // As the general path asks: never less than 10 bytes of room in the
    // binary part, and the text with its four zero bytes in the other.
    if (static_cast<int64_t>(block->blobSize) < static_cast<int64_t>(block->blobUsed) + KYTPARM_ELEMENT_HEADER_SIZE + 2 ||
        static_cast<int64_t>(block->clobSize) < static_cast<int64_t>(block->clobUsed) + length + 4)
        return false;
    char* at = block->blob + block->blobUsed;
    const int32_t count = static_cast<int32_t>(length);
    KYTParmWriteElementHeader(at, elementId, KYTPARM_CHAR, count);
    block->blobUsed += KYTPARM_ELEMENT_HEADER_SIZE;
    char* to = block->clob + block->clobUsed;
    std::memcpy(to, text, static_cast<size_t>(length));
    std::memset(to + length, 0, 4);
    block->clobUsed += count + 4;
    return true;
}

// Writes the two part lengths into the header.
long KYTParmPrepForSend(_KYTPARMLOB_STRUCT* block);

// Points the block at received parts. The header's lengths bound every
// later read; a header whose binary length is below 10 makes every read
// fail with 7046.
long KYTParmInitForParse(_KYTPARMLOB_STRUCT* block, char* clob, char* blob, long prefixLength);
long KYTParmInitForParseNoOffset(_KYTPARMLOB_STRUCT* block, char* clob, char* blob);
// The same for parts whose real sizes are known (bytes from the start of
// each buffer): a header that claims more than the buffer holds is cut to
// the buffer and answered with 7049, so no read can leave the buffer.
long KYTParmInitForParseBounded(_KYTPARMLOB_STRUCT* block, char* clob, long clobCapacity, char* blob,
                                long blobCapacity, long prefixLength);

// Reads the next element, which must be `elementId` of `dataType`. An
// element or a text that would run past its part, or a text without its
// four zero bytes, is refused (7046 for a missing element header, 7049
// otherwise).
long KYTParmExtract(_KYTPARMLOB_STRUCT* block, short elementId, unsigned short dataType,
                    long bufferLength, short* nullIndicator, void* destination);
long KYTParmExtractNotNull(_KYTPARMLOB_STRUCT* block, short elementId, unsigned short dataType,
                           long bufferLength, void* destination);

// The next element of a block of this writer's byte order whose binary part
// holds its header and `valueBytes` more, while tracing is off: where it
// lies, its header read; null for every other.
inline const char* KYTParmNextElementInPlace(const _KYTPARMLOB_STRUCT* block, int32_t valueBytes, int16_t& elementId,
                                             uint16_t& dataType, int32_t& length) {
    if (block->marker != KYTPARM_MARKER || block->blob == nullptr || block->blobUsed < 0 ||
        static_cast<int64_t>(block->blobUsed) + KYTPARM_ELEMENT_HEADER_SIZE + valueBytes > block->blobSize ||
        !plog::quietAt(TQLogPriority_default::TRACE_INT))
        return nullptr;
    const char* at = block->blob + block->blobUsed;
    KYTParmReadElementHeader(at, elementId, dataType, length);
    return at;
}

// The elements read most: a short or a long of this writer's byte order,
// not null, that the block holds whole, read in place with tracing off,
// where the caller is. False, the block untouched, for every other:
// KYTParmExtract reads it (and traces it).
inline bool KYTParmExtractFixedInPlace(_KYTPARMLOB_STRUCT* block, short elementId, unsigned short dataType,
                                       long bufferLength, void* destination) {
    if (dataType != KYTPARM_SHORT && dataType != KYTPARM_LONG) return false;
    const int32_t width = dataType == KYTPARM_SHORT ? 2 : 4;
    int16_t id;
    uint16_t type;
    int32_t length;
    const char* at = destination != nullptr ? KYTParmNextElementInPlace(block, width, id, type, length) : nullptr;
    if (at == nullptr || id != elementId || type != dataType || length < 0 || length > bufferLength) return false;
    if (width == 2) std::memcpy(destination, at + KYTPARM_ELEMENT_HEADER_SIZE, 2);
    else std::memcpy(destination, at + KYTPARM_ELEMENT_HEADER_SIZE, 4);
    block->blobUsed += KYTPARM_ELEMENT_HEADER_SIZE + width;
    return true;
}

// A text of this writer's byte order, not null, that ends at its stated
// length with its four zero bytes and holds no zero byte before them,
// read into `destination` (zeroed past the text up to `bufferLength`) with
// tracing off, where the caller is: the text KYTParmExtract would read.
// False, the block untouched, for every other.
inline bool KYTParmExtractTextInPlace(_KYTPARMLOB_STRUCT* block, short elementId, long bufferLength,
                                      char* destination) {
    if (block->clob == nullptr || block->clobUsed < 0 || destination == nullptr || bufferLength <= 0) return false;
    int16_t id;
    uint16_t type;
    int32_t length;
    if (KYTParmNextElementInPlace(block, 0, id, type, length) == nullptr || id != elementId || type != KYTPARM_CHAR ||
        length < 0 || length > bufferLength ||
        static_cast<int64_t>(block->clobUsed) + length + 4 > block->clobSize)
        return false;
    const char* text = block->clob + block->clobUsed;
    if (text[length] != 0 || text[length + 1] != 0 || text[length + 2] != 0 || text[length + 3] != 0 ||
        std::memchr(text, 0, static_cast<size_t>(length)) != nullptr)
        return false;
    std::memcpy(destination, text, static_cast<size_t>(length));
    std::memset(destination + length, 0, static_cast<size_t>(bufferLength - length));
    block->blobUsed += KYTPARM_ELEMENT_HEADER_SIZE;
    block->clobUsed += length + 4;
    return true;
}

long KYTParmExtractList(_KYTPARMLOB_STRUCT* block, ...);
long KYTParmExtractNotNullList(_KYTPARMLOB_STRUCT* block, ...);

// Frees the buffers of a block made by KYTParmInitForBuild.
long KYTParmFree(_KYTPARMLOB_STRUCT* block);
// The same for a block whose parts' allocated sizes the caller knows (a
// parsed block holds the answer's lengths instead): parts of the default
// size are kept by the calling thread for its next blocks.
long KYTParmFreeBuilt(_KYTPARMLOB_STRUCT* block, long clobAllocated, long blobAllocated);

void KYTParmDump(const char* label, const char* bytes, unsigned length);
