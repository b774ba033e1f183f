#pragma once
// The routines of the parameter block (layout in KYTParmBlock.h). Each
// connector that calls library-server stored procedures carries its own
// copy; none of them is part of a library's interface.
//
// Plain functions; none throws. Each returns 0 or one of the error codes of
// KYTParmBlock.h, and traces what it does to the default logger at trace
// level.
#include "KYTParmBlock.h"

long KYTParmInitNULL(_KYTPARMLOB_STRUCT* block);
long KYTParmInitForBuild(_KYTPARMLOB_STRUCT* block, long size);
long KYTParmInitForBuildDefault(_KYTPARMLOB_STRUCT* block);

// Appends one element. Everything is checked before anything is written: a
// refused element leaves the block exactly as it was.
long KYTParmBuild(_KYTPARMLOB_STRUCT* block, short elementId, unsigned short dataType, long length,
                  const void* value);
long KYTParmBuildList(_KYTPARMLOB_STRUCT* block, ...);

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
long KYTParmExtractList(_KYTPARMLOB_STRUCT* block, ...);
long KYTParmExtractNotNullList(_KYTPARMLOB_STRUCT* block, ...);

// Frees the buffers of a block made by KYTParmInitForBuild.
long KYTParmFree(_KYTPARMLOB_STRUCT* block);
// The same for a block whose parts' allocated sizes the caller knows (a
// parsed block holds the answer's lengths instead): parts of the default
// size are kept by the calling thread for its next blocks.
long KYTParmFreeBuilt(_KYTPARMLOB_STRUCT* block, long clobAllocated, long blobAllocated);

void KYTParmDump(const char* label, const char* bytes, unsigned length);
