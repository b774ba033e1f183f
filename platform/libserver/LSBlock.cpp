#include "LSBlock.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <utility>

#include "LibraryServer.h"

namespace libserver {

namespace {

// The binary part's header: its marker and the two parts' lengths.
constexpr size_t kHeader = 10;
// What follows each text in the character part.
constexpr char kTextEnd[4] = {0, 0, 0, 0};

template <class T>
T load(std::string_view from, size_t at, bool swap) {
    unsigned char b[sizeof(T)];
    std::memcpy(b, from.data() + at, sizeof(T));
    if (swap)
        for (size_t i = 0; i < sizeof(T) / 2; ++i) std::swap(b[i], b[sizeof(T) - 1 - i]);
    T v;
    std::memcpy(&v, b, sizeof(T));
    return v;
}

}  // namespace

double Element::asDouble() const {
    // The writer's own form read without a locale to ask; any other text
    // (a sign, blanks, an infinity) as the C library reads it.
    double v = 0;
    const char* const end = value.data() + value.size();
    const auto read = std::from_chars(value.data(), end, v);
    if (read.ec == std::errc() && read.ptr == end && !value.empty()) return v;
    return std::strtod(value.c_str(), nullptr);
}

namespace {

// The room of the thread's last writer: every procedure answers with one
// or two, and each made and freed its two parts' room. A writer made while
// another holds the room makes its own. Room past this size is let go.
struct KeptRoom {
    std::string clob, elements;
};
KeptRoom& keptRoom() { return threadRoom<KeptRoom, KeptRoom>(); }
constexpr size_t kKeptRoomAtMost = 64 * 1024;

// The binary part's room is kept at its size (`emptied` false): the next
// writer writes over it from its start, with nothing to fill first.
void keepRoom(std::string& room, std::string& kept, bool emptied = true) {
    if (room.capacity() <= kept.capacity() || room.capacity() > kKeptRoomAtMost) return;
    if (emptied) room.clear();
    kept.swap(room);
}

}  // namespace

BlockWriter::BlockWriter(bool bigEndian) : _bigEndian(bigEndian) {
    KeptRoom& kept = keptRoom();
    _clob.swap(kept.clob);
    _elements.swap(kept.elements);
    // Room for a reply's usual headers and texts at once, not again at each
    // doubling.
    if (_elements.size() < 512) _elements.resize(512);
    _clob.reserve(256);
    // Written once the parts are finished: the binary part is then one run
    // of bytes.
    _used = kHeader;
}

void BlockWriter::_grow(size_t size) { _elements.resize(std::max(_elements.size() * 2, _used + size)); }

BlockWriter::~BlockWriter() {
    KeptRoom& kept = keptRoom();
    keepRoom(_clob, kept.clob);
    keepRoom(_elements, kept.elements, false);
}

template <class T>
void BlockWriter::_number(std::string& out, T value) const {
    unsigned char b[sizeof(T)];
    std::memcpy(b, &value, sizeof(T));
    if (_bigEndian)
        for (size_t i = 0; i < sizeof(T) / 2; ++i) std::swap(b[i], b[sizeof(T) - 1 - i]);
    out.append(reinterpret_cast<const char*>(b), sizeof(T));
}

void BlockWriter::_swapHeader(unsigned char* h) {
    std::swap(h[0], h[1]);
    std::swap(h[2], h[3]);
    std::swap(h[4], h[7]);
    std::swap(h[5], h[6]);
}

BlockWriter& BlockWriter::bigInt(int16_t id, int64_t value, uint16_t type) {
    _numberElement(id, type, value);
    return *this;
}

BlockWriter& BlockWriter::bytes(int16_t id, const std::string& value, uint16_t type) {
    _header(id, type, static_cast<int32_t>(value.size()));
    _put(value.data(), value.size());
    return *this;
}

namespace {

// The text the formatted print writes for a whole number from 0 to 2^53
// (a length, a count), written from its digits: each found resource's
// length is one, and the conversion of any double cost ten times as much.
size_t wholeNumberText(double value, char* text) {
    const uint64_t n = static_cast<uint64_t>(value);
    char digits[20];
    size_t count = 0;
    for (uint64_t left = n; count == 0 || left != 0; left /= 10) digits[count++] = static_cast<char>('0' + left % 10);
    char* p = text;
    *p++ = digits[count - 1];
    *p++ = '.';
    for (size_t i = count - 1; i-- > 0;) *p++ = digits[i];
    std::memset(p, '0', 33 - count);
    p += 33 - count;
    const size_t exponent = count - 1;
    *p++ = 'e';
    *p++ = '+';
    *p++ = static_cast<char>('0' + exponent / 10);
    *p++ = static_cast<char>('0' + exponent % 10);
    return static_cast<size_t>(p - text);
}

}  // namespace

BlockWriter& BlockWriter::doubleValue(int16_t id, double value, uint16_t type) {
    char text[64];
    size_t length = 0;
    if (value >= 0 && value <= 9007199254740992.0 && !std::signbit(value) &&
        value == static_cast<double>(static_cast<uint64_t>(value))) {
        length = wholeNumberText(value, text);
    } else if (std::isfinite(value)) {
        // The digits the formatted print writes, without a locale to ask.
        length = static_cast<size_t>(std::to_chars(text, text + sizeof text, value, std::chars_format::scientific, 32).ptr - text);
    } else {
        std::snprintf(text, sizeof text, "%-.32e", value);
        length = std::strlen(text);
        for (char* p = text; *p; ++p)
            if (*p == ',') *p = '.';
    }
    _header(id, type, 8);
    _clob.append(text, length).append(kTextEnd, sizeof kTextEnd);
    return *this;
}

BlockWriter& BlockWriter::null(int16_t id, uint16_t type) {
    _header(id, type, -1);
    return *this;
}

Parts BlockWriter::parts() const {
    Parts p;
    p.clob = clobPart();
    p.blob.reserve(_used);
    _number(p.blob, static_cast<int16_t>(-2));
    _number(p.blob, static_cast<int32_t>(p.clob.size()));
    _number(p.blob, static_cast<int32_t>(_used));
    p.blob.append(_elements, kHeader, _used - kHeader);
    return p;
}

std::string_view BlockWriter::clobPart() const {
    return _clob.empty() ? std::string_view("\0", 1) : std::string_view(_clob);
}

std::string_view BlockWriter::blobPart() {
    // Written over the room kept for it at the start.
    const int16_t marker = -2;
    const int32_t clobLength = static_cast<int32_t>(clobPart().size());
    const int32_t blobLength = static_cast<int32_t>(_used);
    unsigned char h[kHeader];
    std::memcpy(h, &marker, 2);
    std::memcpy(h + 2, &clobLength, 4);
    std::memcpy(h + 6, &blobLength, 4);
    if (_bigEndian) {
        std::swap(h[0], h[1]);
        std::reverse(h + 2, h + 6);
        std::reverse(h + 6, h + 10);
    }
    std::memcpy(_elements.data(), h, kHeader);
    return std::string_view(_elements.data(), _used);
}

namespace {

// The two parts' lengths as the binary part's header states them, checked
// against the parts; `swap` for a block of the other byte order.
struct PartLengths {
    size_t clob = 0, blob = 0;
    bool swap = false;
};

bool lengthsOf(std::string_view clob, std::string_view blob, PartLengths& lengths, std::string& error) {
    if (blob.size() < 10) {
        error = "binary part shorter than its header";
        return false;
    }
    const bool swap = load<int16_t>(blob, 0, false) != -2;
    const int32_t clobLength = load<int32_t>(blob, 2, swap);
    const int32_t blobLength = load<int32_t>(blob, 6, swap);
    if (blobLength < 10 || static_cast<size_t>(blobLength) > blob.size() || clobLength < 0 ||
        static_cast<size_t>(clobLength) > clob.size()) {
        error = "part lengths do not match the parts";
        return false;
    }
    lengths.clob = static_cast<size_t>(clobLength);
    lengths.blob = static_cast<size_t>(blobLength);
    lengths.swap = swap;
    return true;
}

// A fault's reason, made out of the way of the elements read: spelling
// it out where they are read kept a row of registers busy at each.
[[gnu::cold, gnu::noinline]] bool refuse(std::string& error, const char* why) {
    error = why;
    return false;
}
[[gnu::cold, gnu::noinline]] bool refuseType(std::string& error, unsigned type) {
    error = "unknown data type " + std::to_string(type);
    return false;
}

// The element at `at` of the binary part (its text from `textAt` of the
// character part), both moved past it; of a block of the other byte order
// when `swap`: the order is settled once for the block, not asked again at
// every element.
template <bool swap>
[[gnu::always_inline]] inline bool step(std::string_view clob, size_t clobLength, const char* bytes, size_t blobEnd, size_t& at,
                 size_t& textAt, ElementView& e, std::string& error) {
    if (at + 8 > blobEnd) return refuse(error, "element header cut off");
    // The header read in place, turned only for a block of the other byte
    // order.
    uint16_t rawId = 0, type = 0;
    uint32_t rawLength = 0;
    std::memcpy(&rawId, bytes + at, 2);
    std::memcpy(&type, bytes + at + 2, 2);
    std::memcpy(&rawLength, bytes + at + 4, 4);
    if constexpr (swap) {
        rawId = __builtin_bswap16(rawId);
        type = __builtin_bswap16(type);
        rawLength = __builtin_bswap32(rawLength);
    }
    const int32_t length = static_cast<int32_t>(rawLength);
    at += 8;
    const unsigned base = type > 500 ? type - 500u : type;
    if (base < 1 || base > 6 || (type > 6 && type < 501) || type > 506) return refuseType(error, type);
    e.id = static_cast<int16_t>(rawId);
    e.type = type;
    e.length = length;
    e.isNull = length < 0;
    if (e.isNull) {
        e.bytes = {};
        return true;
    }
    if (base == 1 || base == 5) {
        const size_t end = clob.find(std::string_view("\0\0\0\0", 4), textAt);
        if (end == std::string_view::npos || end + 4 > clobLength)
            return refuse(error, "text without its four zero bytes");
        e.bytes = std::string_view(clob.data() + textAt, end - textAt);
        textAt = end + 4;
        return true;
    }
    const size_t width = base == 2 ? 2 : base == 3 ? 4 : base == 6 ? 8 : static_cast<size_t>(length);
    if (at + width > blobEnd) return refuse(error, "value cut off");
    e.bytes = std::string_view(bytes + at, width);
    at += width;
    return true;
}

// The elements after the binary part's header.
template <bool numbersApart, bool swap>
bool readFrom(std::string_view clob, std::string_view blob, const PartLengths& lengths,
              std::vector<Element>& elements, std::string& error) {
    size_t at = 10;
    size_t textAt = 0;
    const size_t blobEnd = lengths.blob;
    const char* const bytes = blob.data();
    // Each element is made where it stays: a request holds a hundred and
    // more, every procedure call reads one. Every element takes at least
    // its header's eight bytes: room for that many is never outgrown, where
    // a guess short of a request of texts had every element moved once.
    elements.reserve((blobEnd - at) / 8);
    ElementView v;
    while (at < blobEnd) {
        if (!step<swap>(clob, lengths.clob, bytes, blobEnd, at, textAt, v, error)) return false;
        Element& e = elements.emplace_back();
        e.id = v.id;
        e.type = v.type;
        e.length = v.length;
        if (v.isNull) {
            e.isNull = true;
            continue;
        }
        const unsigned base = v.type > 500 ? v.type - 500u : v.type;
        if (base == 1 || base == 5) {
            e.value.assign(v.bytes);
            continue;
        }
        const char* const value = v.bytes.data();
        if (numbersApart && base != 4 && v.id != element::kAttributeValue) {
            // The number where it is read, its bytes in native order.
            switch (base) {
            case 2: {
                uint16_t n;
                std::memcpy(&n, value, 2);
                e.number = swap ? __builtin_bswap16(n) : n;
                break;
            }
            case 3: {
                uint32_t n;
                std::memcpy(&n, value, 4);
                e.number = swap ? __builtin_bswap32(n) : n;
                break;
            }
            default: {
                uint64_t n;
                std::memcpy(&n, value, 8);
                e.number = swap ? __builtin_bswap64(n) : n;
            }
            }
            continue;
        }
        // A number's width is known here: its bytes are copied as one.
        switch (base) {
        case 2: e.value.assign(value, 2); break;
        case 3: e.value.assign(value, 4); break;
        case 6: e.value.assign(value, 8); break;
        default: e.value.assign(v.bytes);
        }
        if (swap && base != 4) std::reverse(e.value.begin(), e.value.end());
    }
    return true;
}

template <bool numbersApart>
bool readElements(std::string_view clob, std::string_view blob, std::vector<Element>& elements,
                  std::string& error) {
    elements.clear();
    PartLengths lengths;
    if (!lengthsOf(clob, blob, lengths, error)) return false;
    return lengths.swap ? readFrom<numbersApart, true>(clob, blob, lengths, elements, error)
                        : readFrom<numbersApart, false>(clob, blob, lengths, elements, error);
}

}  // namespace

bool BlockCursor::open(std::string_view clob, std::string_view blob, std::string& error) {
    PartLengths lengths;
    if (!lengthsOf(clob, blob, lengths, error)) return false;
    _clob = clob;
    _blob = blob.data();
    _at = 10;
    _end = lengths.blob;
    _textAt = 0;
    _clobLength = lengths.clob;
    _swap = lengths.swap;
    return true;
}

bool BlockCursor::next(ElementView& e, std::string& error) {
    return _swap ? step<true>(_clob, _clobLength, _blob, _end, _at, _textAt, e, error)
                 : step<false>(_clob, _clobLength, _blob, _end, _at, _textAt, e, error);
}

bool readBlock(std::string_view clob, std::string_view blob, std::vector<Element>& elements,
               std::string& error) {
    return readElements<false>(clob, blob, elements, error);
}

bool readBlock(NumbersApart, std::string_view clob, std::string_view blob, std::vector<Element>& elements,
               std::string& error) {
    return readElements<true>(clob, blob, elements, error);
}

}  // namespace libserver
