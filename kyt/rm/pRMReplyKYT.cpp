#include "pRMReplyKYT.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <strings.h>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "PClsEnvKYT.h"
#include "PLogManagerKYT.h"
#include "PRaiseKYT.h"
#include "PThrow.h"
#include "pRMByteSourceKYT.h"

namespace {

const char kFunction[] = "pHTTPStreamKYT::GetObjectInfo";

// Largest length a double holds exactly: beyond it a count is not exact.
constexpr double kMaxExactLength = 9007199254740992.0;

bool contains(std::string_view line, const char* part) { return line.find(part) != std::string_view::npos; }

// The text after `prefix` up to, not including, the line's CR LF (or LF).
std::string_view valueAfter(std::string_view line, size_t at) {
    size_t end = line.size();
    if (end > at && line[end - 1] == '\n') --end;
    if (end > at && line[end - 1] == '\r') --end;
    return end > at ? line.substr(at, end - at) : std::string_view();
}

// A plain decimal count: digits only, at least one, exact in a double.
bool readCount(std::string_view text, double& value) {
    if (text.empty() || text.size() > 16) return false;
    double result = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        result = result * 10 + (c - '0');
    }
    if (result > kMaxExactLength) return false;
    value = result;
    return true;
}

// An optionally signed decimal that fits the range; false otherwise. Read
// where it lies, as the C library reads a NUL-terminated copy of it: blanks
// other than a leading space are skipped before the sign, and the number
// ends at the text's end or at a NUL.
bool readInteger(std::string_view text, long low, long high, long& value) {
    if (text.empty() || text[0] == ' ' || text[0] == '+') return false;
    size_t at = 0;
    while (at < text.size() && (text[at] == ' ' || (text[at] >= '\t' && text[at] <= '\r'))) ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
    const size_t digits = at;
    // Past 2^40 no range asked for holds the number: it is refused.
    constexpr long kBeyond = 1L << 40;
    long magnitude = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at)
        if (magnitude < kBeyond) magnitude = magnitude * 10 + (text[at] - '0');
    if (at == digits || (at < text.size() && text[at] != '\0') || magnitude >= kBeyond) return false;
    const long result = negative ? -magnitude : magnitude;
    if (result < low || result > high) return false;
    value = result;
    return true;
}

bool startsWithIgnoringCase(std::string_view line, const char* prefix) {
    const size_t length = strlen(prefix);
    return line.size() >= length && strncasecmp(line.data(), prefix, length) == 0;
}

// True for well-formed UTF-8: shortest forms, no surrogates, at most
// U+10FFFF.
bool wellFormedUTF8(const unsigned char* bytes, size_t count) {
    size_t i = 0;
    while (i < count) {
        const unsigned char lead = bytes[i];
        size_t follow;
        unsigned long code;
        if (lead < 0x80) {
            ++i;
            // A reply is ASCII nearly throughout: thirty-two bytes at a
            // time, then eight, while none of them has its high bit set.
            while (count - i >= 32) {
                uint64_t words[4];
                std::memcpy(words, bytes + i, sizeof words);
                if (((words[0] | words[1] | words[2] | words[3]) & 0x8080808080808080ull) != 0) break;
                i += 32;
            }
            while (count - i >= 8) {
                uint64_t word;
                std::memcpy(&word, bytes + i, sizeof word);
                if ((word & 0x8080808080808080ull) != 0) break;
                i += 8;
            }
            continue;
        } else if (lead >= 0xc2 && lead <= 0xdf) {
            follow = 1, code = lead & 0x1f;
        } else if (lead >= 0xe0 && lead <= 0xef) {
            follow = 2, code = lead & 0x0f;
        } else if (lead >= 0xf0 && lead <= 0xf4) {
            follow = 3, code = lead & 0x07;
        } else {
            return false;
        }
        if (count - i <= follow) return false;
        for (size_t k = 1; k <= follow; ++k) {
            if ((bytes[i + k] & 0xc0) != 0x80) return false;
            code = (code << 6) | (bytes[i + k] & 0x3f);
        }
        const unsigned long shortest = follow == 1 ? 0x80 : follow == 2 ? 0x800 : 0x10000;
        if (code < shortest || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff)) return false;
        i += follow + 1;
    }
    return true;
}

// The sum of the `size` bytes at `name`, each counted as signed, as a
// variable is known by; `readable` bytes from `name` on may be read. A
// name of up to sixteen bytes, as every variable's is, is summed in one
// look: a byte with its high bit flipped is its signed value plus 128, so
// the plain sum of the flipped bytes, less 128 for each, is the sum.
int nameSum(const char* name, size_t size, size_t readable) {
#if defined(__SSE2__)
    if (size <= 16 && readable >= 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(name));
        const __m128i index = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
        const __m128i inName = _mm_cmplt_epi8(index, _mm_set1_epi8(static_cast<char>(size)));
        const __m128i flipped = _mm_and_si128(_mm_xor_si128(bytes, _mm_set1_epi8(static_cast<char>(0x80))), inName);
        const __m128i sums = _mm_sad_epu8(flipped, _mm_setzero_si128());
        return _mm_cvtsi128_si32(sums) + _mm_extract_epi16(sums, 4) - 128 * static_cast<int>(size);
    }
#endif
    int sum = 0;
    for (size_t i = 0; i < size; ++i) sum += static_cast<signed char>(name[i]);
    return sum;
}

const char kMalformedUTF8[] = "MultiByteToWideChar failed. The error code is: 1113";

// A reply that breaks a limit or is not well formed is refused with 3854;
// `debugLine` says why, at debug level.
void refuseIf(bool refused, tqLog* log, const char* debugLine) {
    if (!refused) return;
    if (log && log->isEnabled_debug()) log->debug(debugLine);
    vloRaiseKYT<TQException>(3854, {kFunction});
}

}  // namespace

const pRMReplyKYT::Field pRMReplyKYT::kFields[] = {
    {RM_MESSAGE, Kind::TEXT},     {RM_RETURN_CODE, Kind::INT32}, {CONTENT_LENGTH, Kind::INT32},
    {CREATED, Kind::TEXT},        {UPDATED, Kind::TEXT},         {RM_TIMESTAMP, Kind::TEXT},
    {ORG_FILE_NAME, Kind::TEXT},  {MIME_TYPE, Kind::TEXT},       {RESOURCE_NAME, Kind::TEXT},
    {STREAM_BITRATE, Kind::INT32}, {STREAM_DURATION, Kind::INT32}, {RM_ATTR1, Kind::TEXT},
    {RM_ATTR2, Kind::TEXT},       {RM_ATTR3, Kind::INT32},       {RM_ATTR4, Kind::TEXT},
    {RM_ATTR5, Kind::TEXT},       {RM_ATTR6, Kind::TEXT},        {RM_ATTR7, Kind::TEXT},
    {RM_ATTR8, Kind::TEXT},       {RM_ATTR9, Kind::TEXT},
    // Fields that the protocol fills and nothing reads.
    {1167, Kind::TEXT},           {1046, Kind::TEXT},            {1184, Kind::INT16},
    {1478, Kind::TEXT},           {1394, Kind::INT32},           {1074, Kind::TEXT},
    {1736, Kind::INT32},          {1376, Kind::TEXT},            {1686, Kind::TEXT},
    {1692, Kind::TEXT},
};


pRMByteSourceKYT::~pRMByteSourceKYT() = default;

size_t pRMByteSourceKYT::appendLine(std::string& line, size_t most) {
    size_t taken = 0;
    char byte;
    while (taken < most && nextByte(byte)) {
        line += byte;
        ++taken;
        if (byte == '\n') break;
    }
    return taken;
}

// Made for every exchange with a manager: its fields start empty as made,
// with nothing to clear.
pRMReplyKYT::pRMReplyKYT(tqLog* log)
    : _log(log), _numbers{}, _statusCode(0), _replyLength(0), _lengthSeen(false), _utf8(false) {}

int pRMReplyKYT::_index(int sum) {
    // Every variable read and every field asked for looks its sum up: the
    // sums below kTabled are found in a table made once (the first field
    // of a sum, as the search finds it); a larger one is searched for.
    constexpr int kTabled = 2048;
    static const std::array<signed char, kTabled> table = [] {
        std::array<signed char, kTabled> made;
        made.fill(-1);
        // From the last field to the first, so that the first of a sum stays.
        for (int i = FIELD_COUNT - 1; i >= 0; --i) {
            const int field = kFields[i].sum;
            if (field >= 0 && field < kTabled) made[static_cast<size_t>(field)] = static_cast<signed char>(i);
        }
        return made;
    }();
    if (sum >= 0 && sum < kTabled) return table[static_cast<size_t>(sum)];
    for (int i = 0; i < FIELD_COUNT; ++i)
        if (kFields[i].sum == sum) return i;
    return -1;
}

void pRMReplyKYT::clear() {
    for (uint32_t set = _set; set != 0; set &= set - 1) {
        const int i = __builtin_ctz(set);
        _texts[i].clear();
        _numbers[i] = 0;
    }
    _set = 0;
    _statusLine.clear();
    _statusCode = 0;
    _replyLength = 0;
    _lengthSeen = false;
    _utf8 = false;
}

void pRMReplyKYT::resetReturnInfo() {
    _statusLine.clear();
    _statusCode = 0;
    _texts[_index(RM_MESSAGE)].clear();
    _numbers[_index(RM_RETURN_CODE)] = 0;
}

const std::string& pRMReplyKYT::text(int sum) const {
    static const std::string empty;
    const int i = _index(sum);
    return i < 0 ? empty : _texts[i];
}

long pRMReplyKYT::number(int sum) const {
    const int i = _index(sum);
    return i < 0 ? 0 : _numbers[i];
}

void pRMReplyKYT::setText(int sum, const std::string& value) {
    const int i = _index(sum);
    if (i < 0) return;
    _texts[i] = value;
    _set |= 1u << i;
}

bool pRMReplyKYT::isStatusOK() const {
    return (_statusCode == 200 || _statusCode == 201) && number(RM_RETURN_CODE) == 0;
}

const std::string& pRMReplyKYT::read(pRMByteSourceKYT& source, bool keepLength, double& contentLength) {
    // A reply's header is a few lines: room for one that long is made at
    // once, instead of growing the text line by line, and kept for the
    // next reply. Each line is read into the header itself and judged
    // where it lies there.
    std::string& header = _header;
    header.clear();
    header.reserve(MAX_LINE + 1);
    size_t lineStart = 0;
    bool informational = false;
    size_t interimReplies = 0;
    _replyLength = 0;
    _lengthSeen = false;
    _utf8 = false;
    for (;;) {
        // A line at a time, never past the first byte that breaks a limit:
        // the limits are then found at the byte they would be one by one.
        const size_t most = std::min(MAX_LINE + 1 - (header.size() - lineStart), MAX_HEADER + 1 - header.size());
        if (source.appendLine(header, most) == 0) std::rethrow_exception(source.endedInHeader());
        refuseIf(header.size() - lineStart > MAX_LINE, _log, "Received bytes greater than length 512");
        refuseIf(header.size() > MAX_HEADER, _log, "Reply header larger than 64 KB");
        if (header.back() != '\n') continue;
        const bool ended = _headerLine(std::string_view(header).substr(lineStart), keepLength, contentLength);
        informational = informational || (_statusCode >= 100 && _statusCode < 200);
        lineStart = header.size();
        if (!ended) continue;
        if (!keepLength && _replyLength > 0) _readDocument(source);
        if (!informational) return header;
        // The final response follows on the same connection, after at most
        // a few interim ones.
        refuseIf(++interimReplies > MAX_INTERIM_REPLIES, _log, "Too many interim replies");
        informational = false;
        contentLength = 0;
        _replyLength = 0;
        _lengthSeen = false;
        _utf8 = false;
        _texts[_index(ORG_FILE_NAME)].clear();
        _statusLine.clear();
        _statusCode = 0;
    }
}

bool pRMReplyKYT::_headerLine(std::string_view line, bool& keepLength, double& contentLength) {
    // The empty line that ends the header holds none of the fields below.
    if (line == "\r\n") return true;
    // Content coding is advertised to proxies but never undone here: a
    // coded body would be taken for the content itself.
    // Its first and ninth bytes are looked at before the library is asked:
    // most lines begin otherwise, and the other lines of a reply that begin
    // so ("Content-Type", "Content-Length", "Connection") differ there.
    if ((line[0] | 0x20) == 'c' && line.size() > 8 && (line[8] | 0x20) == 'e' &&
        startsWithIgnoringCase(line, "content-encoding:")) {
        std::string value(valueAfter(line, strlen("content-encoding:")));
        const size_t begin = value.find_first_not_of(" \t");
        const size_t end = value.find_last_not_of(" \t");
        value = begin == std::string::npos ? "" : value.substr(begin, end - begin + 1);
        refuseIf(strcasecmp(value.c_str(), "identity") != 0, _log, "Content-Encoding not supported");
        return false;
    }
    size_t at = line.find("Content-Length: ");
    if (at != std::string_view::npos) {
        double length = 0;
        refuseIf(!readCount(valueAfter(line, at + strlen("Content-Length: ")), length), _log, "Invalid Content-Length");
        // Two different lengths leave the body's end unknown.
        refuseIf(_lengthSeen && length != _replyLength, _log, "Conflicting Content-Length");
        _lengthSeen = true;
        _replyLength = length;
        if (keepLength) contentLength = length;
        return false;
    }
    at = line.find("filename: ");
    if (at != std::string_view::npos) {
        const int i = _index(ORG_FILE_NAME);
        _texts[i] = valueAfter(line, at + strlen("filename: "));
        _set |= 1u << i;
        return false;
    }
    at = line.find("HTTP/1");
    if (at != std::string_view::npos) {
        _statusLine = line.substr(0, STATUS_WIDTH);
        // The code is the three digits after "HTTP/1.x ", nowhere else. The
        // line lies at the end of the header text, whose NUL ends it.
        _statusCode = 0;
        const char* p = line.data() + at + strlen("HTTP/1");
        if (p[0] == '.' && p[1] >= '0' && p[1] <= '9' && p[2] == ' ' && p[3] >= '1' && p[3] <= '9' &&
            p[4] >= '0' && p[4] <= '9' && p[5] >= '0' && p[5] <= '9' && (p[6] == ' ' || p[6] == '\r' || p[6] == '\n'))
            _statusCode = (p[3] - '0') * 100 + (p[4] - '0') * 10 + (p[5] - '0');
        const bool informational = _statusCode >= 100 && _statusCode < 200;
        if (!informational && _statusCode != 200 && _statusCode != 201) keepLength = false;
        return false;
    }
    if (contains(line, "UTF-8")) {
        _utf8 = true;
        return false;
    }
    return false;
}

void pRMReplyKYT::_readDocument(pRMByteSourceKYT& source) {
    refuseIf(_replyLength > MAX_DOCUMENT, _log, "Reply document larger than 1 MB");
    const size_t length = static_cast<size_t>(_replyLength);
    // The usual document, a few hundred bytes, is read into room on the
    // stack; only a larger one takes room on the heap. Every exchange reads one.
    char small[4096];
    small[0] = '\0';  // what is read fills it; the compiler cannot see that
    std::unique_ptr<char[]> large;
    char* document = small;
    if (length > sizeof small) {
        large.reset(new char[length]);
        document = large.get();
    }
    size_t received = 0;
    while (received < length) {
        const long n = source.read(document + received, length - received);
        if (n <= 0) break;  // an early close ends the document
        received += static_cast<size_t>(n);
    }
    // A document said to be UTF-8 must be well formed (an empty one is
    // not); it is read where it lies, as the check changes none of its bytes.
    refuseIf(_utf8 && (received == 0 || !wellFormedUTF8(reinterpret_cast<const unsigned char*>(document), received)),
             _log, kMalformedUTF8);
    parseDocument(document, received);
}

void pRMReplyKYT::parseDocument(const char* text, size_t length) {
    // Lines end at LF; a last line without one is not parsed.
    const char* at = text;
    const char* const end = text + length;
    // The next '<' behind `from` on the line that ends at `lineEnd`.
    const auto nextOpen = [](const char* from, const char* lineEnd) -> const char* {
        return from + 1 < lineEnd ? static_cast<const char*>(memchr(from + 1, '<', static_cast<size_t>(lineEnd - from - 1)))
                                  : nullptr;
    };
    while (at < end) {
        const char* const lineEnd = static_cast<const char*>(memchr(at, '\n', static_cast<size_t>(end - at)));
        if (!lineEnd) return;
        const char* const line = at;
        at = lineEnd + 1;
        // A line without "</" is neither the end nor a field; the end, when
        // the line holds it, lies at its first "</" or after it. Its first
        // '<' opens the variable, and the first "</" lies there or behind
        // it: both are found in one look along the line.
        const char* const open =
            lineEnd > line ? static_cast<const char*>(memchr(line, '<', static_cast<size_t>(lineEnd - line))) : nullptr;
        const char* close = open;
        while (close != nullptr && !(close + 1 < lineEnd && close[1] == '/')) close = nextOpen(close, lineEnd);
        if (close == nullptr) continue;
        // The document's end begins at one of the line's '<' from the first
        // "</" on, most often that one itself.
        for (const char* mark = close; mark != nullptr; mark = nextOpen(mark, lineEnd))
            if (lineEnd - mark >= 8 && memcmp(mark, "</kytrm>", 8) == 0) return;
        _setVariable(std::string_view(line, static_cast<size_t>(lineEnd - line)), static_cast<size_t>(open - line),
                     static_cast<size_t>(close - line));
    }
}

void pRMReplyKYT::_setVariable(std::string_view line, size_t open, size_t firstEnd) {
    const size_t close = line.find('>');
    if (close == std::string_view::npos || close < open) return;
    // The value ends at the first "</" behind the '>': the line's first one
    // when that lies behind it.
    const size_t valueEnd = firstEnd > close ? firstEnd : line.find("</", close + 1);
    if (valueEnd == std::string_view::npos) return;
    const int sum = nameSum(line.data() + open + 1, close - open - 1, line.size() - open - 1);
    const int i = _index(sum);
    if (i < 0) return;
    _set |= 1u << i;
    const std::string_view value = line.substr(close + 1, valueEnd - close - 1);
    switch (kFields[i].kind) {
    case Kind::TEXT: {
        // Written into the field's own string, which keeps its room from
        // reply to reply.
        std::string& field = _texts[i];
        field.assign(value);
        if (sum == RM_TIMESTAMP) {
            // The resource manager's stamp lacks the last five fraction
            // digits and uses blanks and colons where the server's form has
            // "-" and ".".
            field += "00000";
            if (field.size() > 16) field[10] = '-', field[13] = '.', field[16] = '.';
        }
        break;
    }
    case Kind::INT32:
    case Kind::INT16: {
        const long high = kFields[i].kind == Kind::INT16 ? SHRT_MAX : INT_MAX;
        const long low = kFields[i].kind == Kind::INT16 ? SHRT_MIN : INT_MIN;
        long number = 0;
        if (!readInteger(value, low, high, number)) number = sum == RM_RETURN_CODE ? -1 : 0;
        _numbers[i] = number;
        break;
    }
    }
}

char* pRMReplyKYT::decodeUTF8String(const char* bytes, int count, int* outCount, tqLog* log) {
    refuseIf(!bytes || count <= 0 ||
                 !wellFormedUTF8(reinterpret_cast<const unsigned char*>(bytes), static_cast<size_t>(count)),
             log, kMalformedUTF8);
    char* text = new (std::nothrow) char[static_cast<size_t>(count) + 1];
    if (!text) {
        if (log && log->isEnabled_debug()) log->debug("malloc failure.");
        vloRaise<TQSystemError>(PClsEnvKYT::gantryMsg(5375), 5375, PThrowSite{kFunction});
    }
    memcpy(text, bytes, static_cast<size_t>(count));
    text[count] = '\0';
    if (outCount) *outCount = count;
    return text;
}
