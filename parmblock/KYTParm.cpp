#include "KYTParm.h"

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

#include "PLogFloor.h"
#include "TQLogAccessor.h"
#include "TQLogPriority_default.h"
#include "tqLog.h"

namespace {

// The block functions log through the process-wide default logger of the
// core: each connector carries its own copy of them, and neither connector's
// logger is at hand here.
tqLog* defaultLog() { return TQLogAccessor::getInstance(); }

// Asked for every element built or read: the published floor answers
// without a call while the default log is quiet.
bool tracing() { return !plog::quietAt(TQLogPriority_default::TRACE_INT) && defaultLog()->isEnabled_trace(); }

void traceText(const std::string& text) { defaultLog()->trace(text.c_str()); }

std::string printed(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string printed(const char* format, ...) {
    char buffer[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

void traceBlock(const char* event, long first, long second) {
    if (!tracing()) return;
    traceText(printed("  ---------------------------------------\n  --> %s\n    --> Clob len -> %d\n"
                      "    --> Blob len -> %d\n",
                      event, static_cast<int>(first), static_cast<int>(second)));
}

void traceDetail(const _KYTPARMLOB_STRUCT* b, const char* message, long id, long type, long length) {
    if (!tracing()) return;
    traceText(printed("-->%s\n  elementID: %ld\n  dataType: %ld\n  length: %ld\n  Blob offset: %d\n  Blob len: %d\n"
                      "  Clob offset: %d\n  Clob len: %d",
                      message, id, type, length, b->blobUsed, b->blobSize, b->clobUsed, b->clobSize));
}

void traceMismatch(const _KYTPARMLOB_STRUCT* b, const char* message, const char* what, long read, long expected) {
    if (!tracing()) return;
    traceText(printed("-->%s\n  %s read: %ld\n  %s expected: %ld\n  Blob offset: %d\n  Blob len: %d\n"
                      "  Clob offset: %d\n  Clob len: %d",
                      message, what, read, what, expected, b->blobUsed, b->blobSize, b->clobUsed, b->clobSize));
}

bool validType(unsigned dataType) { return (dataType >= 1 && dataType <= 6) || (dataType >= 501 && dataType <= 506); }
unsigned baseType(unsigned dataType) { return dataType > 500 ? dataType - 500 : dataType; }

// Fixed-width fields are copied byte by byte: elements are not aligned.
template <class T>
T readField(const char* at, bool swap) {
    unsigned char bytes[sizeof(T)];
    std::memcpy(bytes, at, sizeof(T));
    if (swap)
        for (size_t i = 0; i < sizeof(T) / 2; ++i) std::swap(bytes[i], bytes[sizeof(T) - 1 - i]);
    T value;
    std::memcpy(&value, bytes, sizeof(T));
    return value;
}

template <class T>
void writeField(char* at, T value) {
    std::memcpy(at, &value, sizeof(T));
}

// Room for `needed` more bytes after `used`; grows by the usual step, or by
// the amount plus the step for a large value. False when the part would
// leave the 32-bit range or memory is short; the buffer is then unchanged.
bool ensureRoom(char*& buffer, int32_t& size, int32_t used, int64_t needed, int64_t amount, const char* which) {
    if (static_cast<int64_t>(size) >= static_cast<int64_t>(used) + needed) return true;
    const int64_t increment = amount >= KYTPARM_GROWTH ? amount + KYTPARM_GROWTH : KYTPARM_GROWTH;
    const int64_t newSize = static_cast<int64_t>(size) + increment;
    if (newSize > INT32_MAX || newSize < static_cast<int64_t>(used) + needed) return false;
    char* grown = static_cast<char*>(std::realloc(buffer, static_cast<size_t>(newSize)));
    if (grown == nullptr) return false;
    if (tracing())
        traceText(printed("  ******** Reallocate %s from %d to %d", which, size, static_cast<int>(newSize)));
    buffer = grown;
    size = static_cast<int32_t>(newSize);
    return true;
}

// Room for the text of any double, "%.32e" of the largest with its sign.
constexpr size_t kDoubleTextRoom = 64;

// A whole number of at most 2^53 is its own exact decimal of at most 16
// digits: its text is those digits and zeros, with no rounding to do.
size_t wholeDoubleText(double value, char* out) {
    char* p = out;
    if (std::signbit(value)) *p++ = '-';
    char digits[20] = {};
    const int count =
        static_cast<int>(std::to_chars(digits, digits + sizeof digits, static_cast<uint64_t>(std::fabs(value))).ptr -
                         digits);
    *p++ = digits[0];
    *p++ = '.';
    for (int i = 1; i < count; ++i) *p++ = digits[i];
    for (int i = count - 1; i < 32; ++i) *p++ = '0';
    const int exponent = count - 1;
    *p++ = 'e';
    *p++ = '+';
    *p++ = static_cast<char>('0' + exponent / 10);
    *p++ = static_cast<char>('0' + exponent % 10);
    return static_cast<size_t>(p - out);
}

// The text of `value` into `out` (kDoubleTextRoom bytes), without its end;
// its length.
size_t doubleText(double value, char* out) {
    // A finite value is written as "%.32e" writes it in the C locale, without
    // the formatted print, which cost more than the rest of the element; a
    // whole one, as sizes are, without the general conversion either.
    if (std::isfinite(value)) {
        if (std::fabs(value) <= 9007199254740992.0 && std::trunc(value) == value) return wholeDoubleText(value, out);
        const auto written = std::to_chars(out, out + kDoubleTextRoom, value, std::chars_format::scientific, 32);
        return static_cast<size_t>(written.ptr - out);
    }
    std::snprintf(out, kDoubleTextRoom, "%-.32e", value);
    for (char* p = out; *p != '\0'; ++p)
        if (*p == ',') *p = '.';
    return std::strlen(out);
}

std::string binaryDescription(const unsigned char* v, long n) {
    if (n <= 0) return " Binary: ";
    if (n < 6) {
        std::string text = " Binary:";
        for (long i = 0; i < n; ++i) text += printed(" %X", v[i]);
        return text;
    }
    return printed(" Binary: %X %X %X ... %X %X %X", v[0], v[1], v[2], v[n - 3], v[n - 2], v[n - 1]);
}

// Elements whose value opens content or protects it: the object token (92),
// the encryption key (43) and the resource manager's access data (10). A
// trace shows only their length.
bool isSecretElement(short id) { return id == 92 || id == 43 || id == 10; }

std::string textDescription(const char* label, const char* text, long length, short id) {
    std::string shown = isSecretElement(id) ? std::string(length > 0 ? "********" : "")
                                            : std::string(text, static_cast<size_t>(length));
    if (shown.size() >= 257) shown.resize(255);
    return printed("%s: [%s] len=%ld", label, shown.c_str(), length);
}

// `trace` is what tracing() said when the element was read or written: the
// default log is found under a lock, so a value asks once, not per text.
void traceValue(bool trace, const char* direction, short id, unsigned type, long length,
                const std::string& description) {
    if (!trace) return;
    traceText(printed("  %s %s (elementID: %d dataType: %u length: %ld)\n", direction, description.c_str(), id, type,
                      length));
}

// What a trace shows of a fixed-width value (a whole number or bytes).
std::string fixedDescription(unsigned type, const void* value, long length) {
    if (type == KYTPARM_SHORT) return printed("short: %d", *static_cast<const int16_t*>(value));
    if (type == KYTPARM_LONG) return printed("long: %d", readField<int32_t>(static_cast<const char*>(value), false));
    if (type == KYTPARM_BIGINT)
        return printed("big int: %d", static_cast<int32_t>(readField<int64_t>(static_cast<const char*>(value), false)));
    return binaryDescription(static_cast<const unsigned char*>(value), length);
}

// The trace line of an element that buildInRoom wrote; out of its way, so
// that the element written with tracing off costs no more than the writing.
[[gnu::noinline, gnu::cold]] void traceBuiltInRoom(short elementId, unsigned short dataType, long length,
                                                   const void* value, unsigned type) {
    traceValue(true, "--> Build -> ", elementId, dataType, length,
               type != KYTPARM_CHAR ? fixedDescription(type, value, length)
                                    : textDescription("char", static_cast<const char*>(value), length, elementId));
}

// An element's header at the end of the binary part, whose room the caller
// has made sure of; where its value goes next.
char* putHeaderInRoom(_KYTPARMLOB_STRUCT* block, short elementId, unsigned short dataType, long length) {
    char* at = block->blob + block->blobUsed;
    writeField<int16_t>(at, elementId);
    writeField<uint16_t>(at + 2, dataType);
    writeField<int32_t>(at + 4, static_cast<int32_t>(length));
    block->blobUsed += KYTPARM_ELEMENT_HEADER_SIZE;
    return at + KYTPARM_ELEMENT_HEADER_SIZE;
}

// A double goes into the character part as its text. Written here, with
// tracing off, into room both parts have: the general path's bytes without
// its growth and locals. False, the block untouched, for every other.
bool buildDoubleInRoom(_KYTPARMLOB_STRUCT* block, short elementId, unsigned short dataType, long length,
                       const void* value) {
    if (block->clob == nullptr || tracing()) return false;
    char text[kDoubleTextRoom];
    const size_t count = doubleText(*static_cast<const double*>(value), text);
    // The general path asks for 10 bytes in the binary part, as for a text.
    if (static_cast<int64_t>(block->blobSize) < static_cast<int64_t>(block->blobUsed) + KYTPARM_ELEMENT_HEADER_SIZE + 2 ||
        static_cast<int64_t>(block->clobSize) < static_cast<int64_t>(block->clobUsed) + static_cast<int64_t>(count) + 4)
        return false;
    putHeaderInRoom(block, elementId, dataType, length);
    std::memcpy(block->clob + block->clobUsed, text, count);
    std::memset(block->clob + block->clobUsed + count, 0, 4);
    block->clobUsed += static_cast<int32_t>(count + 4);
    return true;
}

// The elements of nearly every call: a whole number or a text, not null,
// into room the block already has. They are written here without the
// general path's growth, doubles and locals; the bytes and the trace are the
// same. False when the element needs the general path.
bool buildInRoom(_KYTPARMLOB_STRUCT* block, short elementId, unsigned short dataType, long length, const void* value) {
    if (elementId == 0 || length < 0 || value == nullptr || block->blob == nullptr || length > INT32_MAX ||
        !validType(dataType))
        return false;
    const unsigned type = baseType(dataType);
    const int32_t fixed = type == KYTPARM_SHORT ? 2 : type == KYTPARM_LONG ? 4 : type == KYTPARM_BIGINT ? 8 : 0;
    if (type == KYTPARM_DOUBLE) return buildDoubleInRoom(block, elementId, dataType, length, value);
    if (fixed == 0 && type != KYTPARM_CHAR) return false;
    // The general path asks for the element's header and value, and never
    // for less than 10 bytes, in the binary part.
    const int64_t blobNeeded = KYTPARM_ELEMENT_HEADER_SIZE + (fixed > 2 ? fixed : 2);
    if (static_cast<int64_t>(block->blobSize) < static_cast<int64_t>(block->blobUsed) + blobNeeded) return false;
    if (fixed == 0 && (block->clob == nullptr || static_cast<int64_t>(block->clobSize) <
                                                     static_cast<int64_t>(block->clobUsed) + length + 4))
        return false;
    char* to = putHeaderInRoom(block, elementId, dataType, length);
    if (fixed != 0) {
        // One copy of a known width each, which the compiler writes in place.
        if (fixed == 2) std::memcpy(to, value, 2);
        else if (fixed == 4) std::memcpy(to, value, 4);
        else std::memcpy(to, value, 8);
        block->blobUsed += fixed;
    } else {
        std::memcpy(block->clob + block->clobUsed, value, static_cast<size_t>(length));
        std::memset(block->clob + block->clobUsed + length, 0, 4);
        block->clobUsed += static_cast<int32_t>(length + 4);
    }
    if (tracing()) traceBuiltInRoom(elementId, dataType, length, value, type);
    return true;
}

}  // namespace

long KYTParmInitNULL(_KYTPARMLOB_STRUCT* block) {
    block->marker = 0;
    block->clobSize = block->clobUsed = 0;
    block->clob = nullptr;
    block->blobSize = block->blobUsed = 0;
    block->blob = nullptr;
    traceBlock("Init NULL ", 0, 0);
    return KYTPARM_OK;
}

namespace {

// The parts of the default size that a thread freed, kept for its next
// blocks: a call makes and frees a block of two, and a part of that size is
// beyond what the heap keeps at hand for a thread, so that each went the
// heap's long way, at the cost of writing a dozen elements. A part is a
// plain block of the heap; under AddressSanitizer, which must see each one
// freed, none is kept.
#if defined(__SANITIZE_ADDRESS__)
constexpr unsigned kMostKeptParts = 0;
#else
constexpr unsigned kMostKeptParts = 8;
#endif

struct KeptParts {
    char* parts[8];
    unsigned count;
    bool closing;  // the thread is ending: parts go back to the heap
    bool registered;
};
// Trivially made and destroyed, in static storage of the thread: one load
// off the thread pointer.
constinit thread_local KeptParts tKeptParts __attribute__((tls_model("initial-exec"))) = {{}, 0, false, false};

// Gives the heap back what the thread kept when it ends.
struct KeptPartsCloser {
    ~KeptPartsCloser() {
        KeptParts& kept = tKeptParts;
        kept.closing = true;
        while (kept.count > 0) std::free(kept.parts[--kept.count]);
    }
};

char* takePart(size_t size) {
    KeptParts& kept = tKeptParts;
    if (size == static_cast<size_t>(KYTPARM_DEFAULT_SIZE) && kept.count > 0) return kept.parts[--kept.count];
    return static_cast<char*>(std::malloc(size));
}

void givePart(char* part, long allocated) {
    if (part == nullptr) return;
    KeptParts& kept = tKeptParts;
    if (allocated != KYTPARM_DEFAULT_SIZE || kept.count >= kMostKeptParts || kept.closing) {
        std::free(part);
        return;
    }
    if (!kept.registered) {
        kept.registered = true;
        static thread_local KeptPartsCloser closer;
        (void)closer;
    }
    kept.parts[kept.count++] = part;
}

}  // namespace

long KYTParmInitForBuild(_KYTPARMLOB_STRUCT* block, long size) {
    if (size < KYTPARM_HEADER_SIZE || size > INT32_MAX) size = KYTPARM_DEFAULT_SIZE;
    // Nothing past what is written is sent, and an answer is read only
    // within what came back: the parts are not cleared (a get-item call's
    // are tens of kilobytes each).
    block->clob = takePart(static_cast<size_t>(size));
    block->blob = takePart(static_cast<size_t>(size));
    block->marker = KYTPARM_MARKER;
    block->clobSize = block->blobSize = static_cast<int32_t>(size);
    block->clobUsed = 0;
    block->blobUsed = KYTPARM_HEADER_SIZE;
    if (block->clob == nullptr || block->blob == nullptr) {
        // Out of memory: an empty block that refuses every element.
        std::free(block->clob);
        std::free(block->blob);
        block->clob = block->blob = nullptr;
        block->clobSize = block->blobSize = block->blobUsed = 0;
        return KYTPARM_TOO_LONG;
    }
    std::memset(block->blob, 0, KYTPARM_HEADER_SIZE);
    writeField<int16_t>(block->blob, KYTPARM_MARKER);
    traceBlock("Init Build", size, size);
    return KYTPARM_OK;
}

long KYTParmInitForBuildDefault(_KYTPARMLOB_STRUCT* block) { return KYTParmInitForBuild(block, KYTPARM_DEFAULT_SIZE); }

namespace {

// Every element that buildInRoom leaves: nulls, doubles, bytes, values that
// make a part grow, and the refused ones.
[[gnu::noinline]] long buildElement(_KYTPARMLOB_STRUCT* block, short elementId, unsigned short dataType, long length,
                                    const void* value) {
    if (elementId == 0) {
        if (tracing()) traceText("--> *** Error: Element ID is 0");
        return KYTPARM_ID_ZERO;
    }
    if (!validType(dataType)) {
        if (tracing()) {
            traceText(printed(" Build -> elementID: %d", elementId));
            traceText(printed(" *** Error: Unknown data type: %u", dataType));
        }
        return KYTPARM_UNKNOWN_TYPE;
    }
    const bool isNull = length < 0;
    if (isNull && dataType < 7) {
        traceDetail(block, " *** Error: Build-> NULL not allowed for type", elementId, dataType, length);
        return KYTPARM_NULL_NOT_ALLOWED;
    }
    if (!isNull && value == nullptr) {
        traceDetail(block, " *** Error: Build-> Value is NULL but length in not -1", elementId, dataType, length);
        return KYTPARM_NO_VALUE;
    }
    if (block->blob == nullptr || length > INT32_MAX) {
        traceDetail(block, " *** Error: Build-> Value length exceeds size of buffer", elementId, dataType, length);
        return KYTPARM_TOO_LONG;
    }

    // What the element adds to each part.
    const unsigned type = baseType(dataType);
    int64_t blobValue = 0;
    int64_t clobValue = 0;
    char text[kDoubleTextRoom];
    if (!isNull) {
        switch (type) {
        case KYTPARM_CHAR: clobValue = length; break;
        case KYTPARM_DOUBLE:
            clobValue = static_cast<int64_t>(doubleText(*static_cast<const double*>(value), text));
            break;
        case KYTPARM_SHORT: blobValue = 2; break;
        case KYTPARM_LONG: blobValue = 4; break;
        case KYTPARM_BIGINT: blobValue = 8; break;
        default: blobValue = length; break;
        }
    }
    const bool inClob = !isNull && (type == KYTPARM_CHAR || type == KYTPARM_DOUBLE);
    const bool room =
        ensureRoom(block->blob, block->blobSize, block->blobUsed, 10, 0, "BLOB") &&
        ensureRoom(block->blob, block->blobSize, block->blobUsed, KYTPARM_ELEMENT_HEADER_SIZE + blobValue, blobValue,
                   "BLOB") &&
        (!inClob || ensureRoom(block->clob, block->clobSize, block->clobUsed, clobValue + 4, clobValue + 4, "Clob"));
    if (!room) {
        traceDetail(block, " *** Error: Build-> Value length exceeds size of buffer", elementId, dataType, length);
        return KYTPARM_TOO_LONG;
    }

    char* at = block->blob + block->blobUsed;
    writeField<int16_t>(at, elementId);
    writeField<uint16_t>(at + 2, dataType);
    writeField<int32_t>(at + 4, static_cast<int32_t>(isNull ? -1 : length));
    block->blobUsed += KYTPARM_ELEMENT_HEADER_SIZE;
    if (isNull) {
        traceValue(tracing(), "--> Build -> ", elementId, dataType, length, "NULL");
        return KYTPARM_OK;
    }

    const bool trace = tracing();
    std::string description;
    switch (type) {
    case KYTPARM_CHAR:
    case KYTPARM_DOUBLE: {
        const char* bytes = type == KYTPARM_CHAR ? static_cast<const char*>(value) : text;
        std::memcpy(block->clob + block->clobUsed, bytes, static_cast<size_t>(clobValue));
        std::memset(block->clob + block->clobUsed + clobValue, 0, 4);
        block->clobUsed += static_cast<int32_t>(clobValue + 4);
        if (trace) description = textDescription(type == KYTPARM_CHAR ? "char" : "double", bytes, clobValue, elementId);
        break;
    }
    default:
        std::memcpy(block->blob + block->blobUsed, value, static_cast<size_t>(blobValue));
        block->blobUsed += static_cast<int32_t>(blobValue);
        if (trace) description = fixedDescription(type, value, length);
        break;
    }
    traceValue(trace, "--> Build -> ", elementId, dataType, length, description);
    return KYTPARM_OK;
}

}  // namespace

namespace {

[[gnu::noinline]] long buildAny(_KYTPARMLOB_STRUCT* block, short elementId, unsigned short dataType, long length,
                                const void* value) {
    if (buildInRoom(block, elementId, dataType, length, value)) return KYTPARM_OK;
    return buildElement(block, elementId, dataType, length, value);
}

}  // namespace

long KYTParmBuild(_KYTPARMLOB_STRUCT* block, short elementId, unsigned short dataType, long length,
                  const void* value) {
    if (KYTParmBuildFixedInRoom(block, elementId, dataType, length, value)) return KYTPARM_OK;
    return buildAny(block, elementId, dataType, length, value);
}

long KYTParmBuildList(_KYTPARMLOB_STRUCT* block, ...) {
    va_list args;
    va_start(args, block);
    long result = KYTPARM_OK;
    for (;;) {
        const int id = va_arg(args, int);
        if (id == -1) break;
        const unsigned type = va_arg(args, unsigned);
        const long length = va_arg(args, long);
        const void* value = va_arg(args, const void*);
        result = KYTParmBuild(block, static_cast<short>(id), static_cast<unsigned short>(type), length, value);
        if (result > 0) break;
    }
    va_end(args);
    return result > 0 ? result : KYTPARM_OK;
}

long KYTParmPrepForSend(_KYTPARMLOB_STRUCT* block) {
    if (block->blob == nullptr) return KYTPARM_OK;
    // An empty character part goes as one zero byte.
    if (block->clobUsed == 0 && block->clob != nullptr) block->clob[0] = 0;
    if (block->clobUsed == 0) block->clobUsed = 1;
    writeField<int32_t>(block->blob + 2, block->clobUsed);
    writeField<int32_t>(block->blob + 6, block->blobUsed);
    traceBlock("Prep to send", block->clobUsed, block->blobUsed);
    if (tracing()) {
        KYTParmDump("<First 100 byte of BLOB> ", block->blob,
                    static_cast<unsigned>(block->blobUsed < 100 ? block->blobUsed : 100));
        if (block->clob != nullptr)
            KYTParmDump("<First 100 byte of CLOB> ", block->clob,
                        static_cast<unsigned>(block->clobUsed < 100 ? block->clobUsed : 100));
    }
    return KYTPARM_OK;
}

long KYTParmInitForParseBounded(_KYTPARMLOB_STRUCT* block, char* clob, long clobCapacity, char* blob,
                                long blobCapacity, long prefixLength) {
    if (prefixLength < 0) prefixLength = 0;
    block->clob = clob != nullptr ? clob + prefixLength : nullptr;
    block->blob = blob != nullptr ? blob + prefixLength : nullptr;
    block->clobUsed = 0;
    block->blobUsed = 0;
    block->marker = KYTPARM_MARKER;
    block->clobSize = block->blobSize = 0;
    // Capacities < 0 stand for "as the header says" (the unbounded form).
    const int64_t clobRoom = clobCapacity < 0 ? INT32_MAX : clobCapacity - prefixLength;
    const int64_t blobRoom = blobCapacity < 0 ? INT32_MAX : blobCapacity - prefixLength;
    if (block->blob == nullptr || blobRoom < KYTPARM_HEADER_SIZE) {
        if (tracing()) traceText("--> *** Error: Parse -> BLOB part shorter than its header");
        return KYTPARM_TOO_LONG;
    }
    block->marker = readField<int16_t>(block->blob, false);
    block->blobUsed = 2;
    const bool swap = block->marker != KYTPARM_MARKER;
    if (swap && tracing()) {
        const int16_t expected = KYTPARM_MARKER;
        KYTParmDump("  server marker:", reinterpret_cast<const char*>(&expected), 2);
        KYTParmDump("  client marker:", block->blob, 2);
        traceText("-->  Byte swapping must be done!!!");
    }
    const int32_t clobLength = readField<int32_t>(block->blob + 2, swap);
    const int32_t blobLength = readField<int32_t>(block->blob + 6, swap);
    block->blobUsed = KYTPARM_HEADER_SIZE;
    long result = KYTPARM_OK;
    block->clobSize = clobLength;
    block->blobSize = blobLength;
    if (clobLength < 0 || clobLength > clobRoom || (block->clob == nullptr && clobLength > 0)) {
        block->clobSize = clobLength < 0 || block->clob == nullptr ? 0 : static_cast<int32_t>(clobRoom);
        result = KYTPARM_TOO_LONG;
    }
    if (blobLength < KYTPARM_HEADER_SIZE || blobLength > blobRoom) {
        block->blobSize = blobLength < KYTPARM_HEADER_SIZE ? KYTPARM_HEADER_SIZE : static_cast<int32_t>(blobRoom);
        result = KYTPARM_TOO_LONG;
    }
    if (result != KYTPARM_OK && tracing())
        traceText(printed("--> *** Error: Parse -> part lengths do not fit the buffers (Clob len %d, Blob len %d)",
                          clobLength, blobLength));
    traceBlock("Init Parse ", block->clobSize, block->blobSize);
    return result;
}

long KYTParmInitForParse(_KYTPARMLOB_STRUCT* block, char* clob, char* blob, long prefixLength) {
    return KYTParmInitForParseBounded(block, clob, -1, blob, -1, prefixLength);
}

long KYTParmInitForParseNoOffset(_KYTPARMLOB_STRUCT* block, char* clob, char* blob) {
    return KYTParmInitForParse(block, clob, blob, 0);
}

namespace {

// A decimal written with either mark as its point: the other mark becomes
// the locale's before the text is read. The usual text, a number of digits
// with a point and nothing else, is read without the locale, to the same
// value; any other is read as strtod reads it.
double decimalOf(char* work, int32_t length, bool trace) {
    const bool digitFirst = work[0] >= '0' && work[0] <= '9';
    if (!trace && (digitFirst || (work[0] == '-' && work[1] >= '0' && work[1] <= '9'))) {
        double value = 0;
        const auto read = std::from_chars(work, work + length, value);
        if (read.ec == std::errc() && read.ptr == work + length) return value;
    }
    const char point = std::localeconv()->decimal_point[0];
    const char other = point == ',' ? '.' : ',';
    bool replaced = false;
    for (char* p = work; *p != '\0'; ++p)
        if (*p == other) {
            *p = point;
            replaced = true;
        }
    if (replaced && trace)
        traceText(printed("--> Parse -> [double: -- replaced decimal point in string, new string: %s\n", work));
    return std::strtod(work, nullptr);
}

// A character or double value: its text in the clob part, which ends at
// the next four zero bytes inside the part.
long extractText(_KYTPARMLOB_STRUCT* block, short elementId, unsigned short dataType, long bufferLength,
                 int32_t length, unsigned base, void* destination, bool trace, std::string& description) {
    if (base == KYTPARM_CHAR && bufferLength > 0) std::memset(destination, 0, static_cast<size_t>(bufferLength));
    int64_t end = -1;
    const int64_t limit = base == KYTPARM_CHAR ? bufferLength : 64;
    if (block->clob != nullptr && block->clobUsed >= 0) {
        // Zero bytes are looked for with memchr, and each checked for the
        // three after it; an end past the buffer's length is refused below
        // all the same, so the search stops there.
        const char* clob = block->clob;
        const int64_t last = std::min<int64_t>(static_cast<int64_t>(block->clobSize) - 4, block->clobUsed + limit);
        for (int64_t i = block->clobUsed; i <= last; ++i) {
            const void* zero = std::memchr(clob + i, 0, static_cast<size_t>(last - i + 1));
            if (zero == nullptr) break;
            i = static_cast<const char*>(zero) - clob;
            if (clob[i + 1] == 0 && clob[i + 2] == 0 && clob[i + 3] == 0) {
                end = i;
                break;
            }
        }
    }
    if (end < 0 || end - block->clobUsed > limit) {
        traceDetail(block, " *** Error: Parse -> String value length exceeds size of buffer", elementId, dataType,
                    length);
        return KYTPARM_TOO_LONG;
    }
    const int32_t count = static_cast<int32_t>(end - block->clobUsed);
    const char* text = block->clob + block->clobUsed;
    if (base == KYTPARM_CHAR) {
        std::memcpy(destination, text, static_cast<size_t>(count));
        block->clobUsed += count + 4;
        if (trace) description = textDescription("Char", text, count, elementId);
    } else {
        char work[65] = {};
        std::memcpy(work, text, static_cast<size_t>(count));
        block->clobUsed += count + 4;
        const double number = decimalOf(work, count, trace);
        std::memcpy(destination, &number, sizeof number);
        if (trace) description = printed("double: %-.32e", number);
    }
    return KYTPARM_OK;
}

// A short, long, big integer or bytes value in the blob part.
long extractFixed(_KYTPARMLOB_STRUCT* block, bool swap, short elementId, unsigned short dataType, int32_t length,
                  unsigned base, void* destination, bool trace, std::string& description) {
    const int64_t width = base == KYTPARM_SHORT ? 2 : base == KYTPARM_LONG ? 4 : base == KYTPARM_BIGINT ? 8 : length;
    if (static_cast<int64_t>(block->blobUsed) + width > block->blobSize) {
        traceDetail(block, " *** Error: Parse -> Value length exceeds size of buffer", elementId, dataType, length);
        return KYTPARM_TOO_LONG;
    }
    const char* value = block->blob + block->blobUsed;
    if (base == KYTPARM_SHORT) {
        const int16_t v = readField<int16_t>(value, swap);
        std::memcpy(destination, &v, 2);
        if (trace) description = printed("short: %d", v);
    } else if (base == KYTPARM_LONG) {
        const int32_t v = readField<int32_t>(value, swap);
        std::memcpy(destination, &v, 4);
        if (trace) description = printed("long: %d", v);
    } else if (base == KYTPARM_BIGINT) {
        const int64_t v = readField<int64_t>(value, swap);
        std::memcpy(destination, &v, 8);
        if (trace) description = printed("big int: %d", static_cast<int32_t>(v));
    } else {
        std::memcpy(destination, value, static_cast<size_t>(width));
        if (trace) description = binaryDescription(reinterpret_cast<const unsigned char*>(value), length);
    }
    block->blobUsed += static_cast<int32_t>(width);
    return KYTPARM_OK;
}

}  // namespace

long KYTParmExtract(_KYTPARMLOB_STRUCT* block, short elementId, unsigned short dataType, long bufferLength,
                    short* nullIndicator, void* destination) {
    if (nullIndicator != nullptr) *nullIndicator = 0;
    if (KYTParmExtractFixedInPlace(block, elementId, dataType, bufferLength, destination)) return KYTPARM_OK;
    const bool swap = block->marker != KYTPARM_MARKER;
    if (block->blob == nullptr || block->blobUsed < 0 ||
        static_cast<int64_t>(block->blobUsed) + KYTPARM_ELEMENT_HEADER_SIZE > block->blobSize) {
        traceDetail(block, " *** Error: Parse -> ElementID mismatch (no element left)", elementId, dataType, 0);
        return KYTPARM_ID_MISMATCH;
    }
    const char* at = block->blob + block->blobUsed;
    const int16_t id = readField<int16_t>(at, swap);
    block->blobUsed += 2;
    if (id != elementId) {
        traceMismatch(block, " *** Error: Parse -> ElementID mismatch", "elementID", id, elementId);
        return KYTPARM_ID_MISMATCH;
    }
    const uint16_t type = readField<uint16_t>(at + 2, swap);
    block->blobUsed += 2;
    if (type != dataType && type + 500 != dataType) {
        traceMismatch(block, " *** Error: Parse -> Data type mismatch", "dataType", type, dataType);
        return KYTPARM_TYPE_MISMATCH;
    }
    const int32_t length = readField<int32_t>(at + 4, swap);
    block->blobUsed += 4;
    if (length > bufferLength) {
        traceDetail(block, " *** Error: Parse -> Value length exceeds size of buffer", elementId, dataType, length);
        return KYTPARM_TOO_LONG;
    }
    if (length < 0) {
        if (dataType < 7) {
            traceDetail(block, " *** Error: Parse -> NULL not allowed for value", elementId, dataType, length);
            return KYTPARM_NULL_NOT_ALLOWED;
        }
        if (nullIndicator != nullptr) *nullIndicator = static_cast<short>(length < -32768 ? -1 : length);
        return KYTPARM_OK;
    }
    if (destination == nullptr) {
        traceDetail(block, " *** Error: Parse -> Value is null, but length is not -1", elementId, dataType, length);
        return KYTPARM_NO_VALUE;
    }

    const unsigned base = baseType(dataType);
    const bool trace = tracing();
    std::string description;
    long result;
    if (base == KYTPARM_CHAR || base == KYTPARM_DOUBLE) {
        result = extractText(block, elementId, dataType, bufferLength, length, base, destination, trace, description);
    } else if (base == KYTPARM_SHORT || base == KYTPARM_LONG || base == KYTPARM_BIGINT || base == KYTPARM_BYTES) {
        result = extractFixed(block, swap, elementId, dataType, length, base, destination, trace, description);
    } else {
        traceDetail(block, " *** Error: Parse -> Unknown data type", elementId, dataType, length);
        return KYTPARM_UNKNOWN_TYPE;
    }
    if (result != KYTPARM_OK) return result;
    traceValue(trace, "--> Parse -> ", elementId, dataType, length, description);
    return KYTPARM_OK;
}

long KYTParmExtractNotNull(_KYTPARMLOB_STRUCT* block, short elementId, unsigned short dataType, long bufferLength,
                           void* destination) {
    short indicator = 0;
    const long result = KYTParmExtract(block, elementId, dataType, bufferLength, &indicator, destination);
    if (result == KYTPARM_OK && indicator < 0) return KYTPARM_TYPE_MISMATCH;
    return result;
}

long KYTParmExtractList(_KYTPARMLOB_STRUCT* block, ...) {
    va_list args;
    va_start(args, block);
    long result = KYTPARM_OK;
    for (;;) {
        const int id = va_arg(args, int);
        if (id == -1) break;
        const unsigned type = va_arg(args, unsigned);
        const long bufferLength = va_arg(args, long);
        short* indicator = va_arg(args, short*);
        void* destination = va_arg(args, void*);
        result = KYTParmExtract(block, static_cast<short>(id), static_cast<unsigned short>(type), bufferLength,
                                indicator, destination);
        if (result > 0) break;
    }
    va_end(args);
    return result > 0 ? result : KYTPARM_OK;
}

long KYTParmExtractNotNullList(_KYTPARMLOB_STRUCT* block, ...) {
    va_list args;
    va_start(args, block);
    long result = KYTPARM_OK;
    for (;;) {
        const int id = va_arg(args, int);
        if (id == -1) break;
        const unsigned type = va_arg(args, unsigned);
        const long bufferLength = va_arg(args, long);
        void* destination = va_arg(args, void*);
        result = KYTParmExtractNotNull(block, static_cast<short>(id), static_cast<unsigned short>(type), bufferLength,
                                       destination);
        if (result > 0) break;
    }
    va_end(args);
    return result > 0 ? result : KYTPARM_OK;
}

long KYTParmFree(_KYTPARMLOB_STRUCT* block) {
    std::free(block->blob);
    std::free(block->clob);
    return KYTPARM_OK;
}

long KYTParmFreeBuilt(_KYTPARMLOB_STRUCT* block, long clobAllocated, long blobAllocated) {
    givePart(block->blob, blobAllocated);
    givePart(block->clob, clobAllocated);
    return KYTPARM_OK;
}

void KYTParmDump(const char* label, const char* bytes, unsigned length) {
    if (!tracing()) return;
    // Three characters per byte within the 1024-byte work buffer.
    if (length > 300) length = 300;
    std::string hex;
    hex.reserve(length * 3);
    for (unsigned i = 0; i < length; ++i) hex += printed("%02X ", static_cast<unsigned char>(bytes[i]));
    traceText(printed("  Parse/build \n  --> Dump %s-> %s", label != nullptr ? label : "", hex.c_str()));
}
