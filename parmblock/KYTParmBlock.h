#pragma once
// The layout of the parameter block: structured input and output of
// library-server stored procedures, carried as a pair of large-object
// parameters. The character part holds texts and doubles as text, each
// closed by four zero bytes; the binary part holds a 10-byte header (marker
// -2, length of the character part, length of the binary part) and then the
// elements: id (16 bits), data type (16 bits), length (32 bits, negative for
// NULL) and, for shorts, longs, 8-byte integers and bytes, the value.
// Numbers are in the writer's byte order; a reader that finds another marker
// reverses them.
#include <cstdint>

struct _KYTPARMLOB_STRUCT {
    int16_t marker;     // -2 when built here; as received when parsing
    int32_t clobSize;   // build: allocated; parse: length of the received character part
    int32_t clobUsed;   // build: bytes written; parse: read offset
    char* clob;
    int32_t blobSize;   // build: allocated; parse: length of the received binary part
    int32_t blobUsed;   // build: bytes written, header included; parse: read offset
    char* blob;
};

// Data types; 501 to 506 are the same types with NULL allowed.
enum KYTParmDataType : unsigned short {
    KYTPARM_CHAR = 1,
    KYTPARM_SHORT = 2,
    KYTPARM_LONG = 3,
    KYTPARM_BYTES = 4,
    KYTPARM_DOUBLE = 5,
    KYTPARM_BIGINT = 6,
    KYTPARM_NULLABLE = 500
};

// Result codes.
constexpr long KYTPARM_OK = 0;
constexpr long KYTPARM_ID_MISMATCH = 7046;      // the element read is not the one asked for
constexpr long KYTPARM_TYPE_MISMATCH = 7047;    // data type differs; also a NULL read as not-NULL
constexpr long KYTPARM_UNKNOWN_TYPE = 7048;
constexpr long KYTPARM_TOO_LONG = 7049;         // value longer than the buffer it goes to or comes from
constexpr long KYTPARM_ID_ZERO = 7050;
constexpr long KYTPARM_NO_VALUE = 7055;         // a length without a value or destination
constexpr long KYTPARM_NULL_NOT_ALLOWED = 7056;

constexpr int32_t KYTPARM_MARKER = -2;
constexpr int32_t KYTPARM_HEADER_SIZE = 10;
constexpr int32_t KYTPARM_ELEMENT_HEADER_SIZE = 8;
constexpr long KYTPARM_DEFAULT_SIZE = 2000;
constexpr int32_t KYTPARM_GROWTH = 32700;
