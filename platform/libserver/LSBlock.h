#pragma once
// The library server's side of the parameter-block stream, written from the
// byte layout alone so that a test never checks the connector's encoder
// against itself.
//
// Binary part: int16 marker -2, int32 length of the character part, int32
// length of the binary part (these 10 bytes included), then elements of
// int16 id, uint16 data type, int32 length (negative: NULL) and, for data
// types 2 (2 bytes), 3 (4 bytes), 6 (8 bytes) and 4 (length bytes), the
// value. Texts (type 1) and doubles as text (type 5) go to the character
// part, each followed by four zero bytes. 501 to 506 are the same types with
// NULL allowed. Numbers are in the writer's byte order.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace libserver {

struct Element {
    int16_t id = 0;
    uint16_t type = 0;
    int32_t length = 0;   // as stated in the stream
    bool isNull = false;
    std::string value;    // texts: the characters; numbers: their native bytes; bytes: as sent
    // A number read as a number alone (readBlock's NumbersApart): its native
    // bytes, the rest zeros, and `value` left empty.
    uint64_t number = 0;

    // Read in place (a request's reader asks them a hundred times); a value
    // shorter than the number is read as far as it goes.
    int16_t asShort() const { return native<int16_t>(); }
    int32_t asLong() const { return native<int32_t>(); }
    int64_t asBigInt() const { return native<int64_t>(); }
    double asDouble() const;   // type 5: the text read with '.' as decimal point

private:
    template <class T>
    T native() const {
        T v{};
        if (value.empty()) std::memcpy(&v, &number, sizeof(T));
        else std::memcpy(&v, value.data(), value.size() < sizeof(T) ? value.size() : sizeof(T));
        return v;
    }
};

struct Parts {
    std::string clob;
    std::string blob;
};

class BlockWriter {
public:
    // `bigEndian` writes every number reversed, as a server of the other
    // byte order would.
    explicit BlockWriter(bool bigEndian = false);
    // Its room is kept for the thread's next writer.
    ~BlockWriter();
    BlockWriter(const BlockWriter&) = default;
    BlockWriter& operator=(const BlockWriter&) = default;

    // The usual elements are written where they are asked (inlined): a
    // reply writes a score of them, each a few instructions.
    [[gnu::always_inline]] BlockWriter& text(int16_t id, const std::string& value, uint16_t type = 1) {
        static constexpr char kEnd[4] = {0, 0, 0, 0};
        _header(id, type, static_cast<int32_t>(value.size()));
        _clob.append(value).append(kEnd, sizeof kEnd);
        return *this;
    }
    [[gnu::always_inline]] BlockWriter& shortValue(int16_t id, int16_t value, uint16_t type = 2) {
        _numberElement(id, type, value);
        return *this;
    }
    [[gnu::always_inline]] BlockWriter& longValue(int16_t id, int32_t value, uint16_t type = 3) {
        _numberElement(id, type, value);
        return *this;
    }
    BlockWriter& bigInt(int16_t id, int64_t value, uint16_t type = 6);
    BlockWriter& bytes(int16_t id, const std::string& value, uint16_t type = 4);
    // The text form the server writes: "%-.32e" with '.'.
    BlockWriter& doubleValue(int16_t id, double value, uint16_t type = 5);
    BlockWriter& null(int16_t id, uint16_t type);

    // The finished parts; an empty character part is sent as one zero byte.
    Parts parts() const;
    // The same parts where the writer holds them, for a caller that copies
    // them out at once: valid until the writer writes again or goes.
    std::string_view clobPart() const;
    std::string_view blobPart();

private:
    [[gnu::always_inline]] void _header(int16_t id, uint16_t type, int32_t length) {
        // The three fields in one append: a reply holds a hundred headers.
        unsigned char h[8];
        std::memcpy(h, &id, 2);
        std::memcpy(h + 2, &type, 2);
        std::memcpy(h + 4, &length, 4);
        if (_bigEndian) _swapHeader(h);
        _put(h, sizeof h);
    }
    static void _swapHeader(unsigned char* h);
    template <class T>
    void _number(std::string& out, T value) const;
    // A number's element, its header and value written as one: most of a
    // reply's elements are numbers.
    template <class T>
    [[gnu::always_inline]] void _numberElement(int16_t id, uint16_t type, T value) {
        constexpr int32_t length = sizeof(T);
        unsigned char e[8 + sizeof(T)];
        std::memcpy(e, &id, 2);
        std::memcpy(e + 2, &type, 2);
        std::memcpy(e + 4, &length, 4);
        std::memcpy(e + 8, &value, sizeof(T));
        if (_bigEndian) {
            _swapHeader(e);
            for (size_t i = 0; i < sizeof(T) / 2; ++i) {
                const unsigned char b = e[8 + i];
                e[8 + i] = e[8 + sizeof(T) - 1 - i];
                e[8 + sizeof(T) - 1 - i] = b;
            }
        }
        _put(e, sizeof e);
    }

    // Writes `size` bytes at the end of the binary part: its room is made
    // ahead, so that a reply's hundred elements are each copied in place,
    // not appended through the text's own checks.
    [[gnu::always_inline]] void _put(const void* bytes, size_t size) {
        if (_used + size > _elements.size()) _grow(size);
        std::memcpy(_elements.data() + _used, bytes, size);
        _used += size;
    }
    [[gnu::noinline]] void _grow(size_t size);

    bool _bigEndian;
    std::string _clob;
    std::string _elements;   // after room for the binary part's header; its first `_used` bytes written
    size_t _used = 0;
};

// The element ids that requests and replies carry, by the names the
// connector gives them.
namespace element {
constexpr int16_t kAccessData = 10;
constexpr int16_t kAccessTokenType = 14;
constexpr int16_t kAction = 15;
constexpr int16_t kAttributeId = 16;
constexpr int16_t kAttributeLength = 18;
constexpr int16_t kAttributeType = 19;
constexpr int16_t kAttributeValue = 20;
constexpr int16_t kCollName = 26;
constexpr int16_t kCollCode = 27;
constexpr int16_t kCompId = 33;
constexpr int16_t kCompositeAttrId = 36;
constexpr int16_t kCompTypeId = 38;
constexpr int16_t kCompViewId = 38;
constexpr int16_t kEncryptionKey = 43;
constexpr int16_t kExtObjName = 44;
constexpr int16_t kInetAddress = 51;
constexpr int16_t kItemId = 53;
constexpr int16_t kItemTypeId = 55;
constexpr int16_t kNumChildTypes = 68;
constexpr int16_t kNumOfAttrs = 69;
constexpr int16_t kNumOfChildren = 70;
constexpr int16_t kNumOfURLs = 76;
constexpr int16_t kParentCompId = 77;
constexpr int16_t kPort = 83;
constexpr int16_t kPrefetchCollName = 84;
constexpr int16_t kResourceLength = 87;
constexpr int16_t kRMCode = 88;
constexpr int16_t kSecurityToken = 92;
constexpr int16_t kSemanticType = 93;
constexpr int16_t kNUVRefFlag = 100;
constexpr int16_t kUserId = 105;
constexpr int16_t kVersionFlag = 106;
constexpr int16_t kVersion = 107;
constexpr int16_t kAclCode = 136;
constexpr int16_t kItemTypeViewId = 138;
constexpr int16_t kResourceFlag = 146;
constexpr int16_t kRMFlags = 158;
constexpr int16_t kReplRM = 161;
constexpr int16_t kReplColl = 162;
constexpr int16_t kRetObjToken = 173;
constexpr int16_t kActualRM = 174;
constexpr int16_t kActualColl = 175;
constexpr int16_t kComponentFlag = 176;
constexpr int16_t kCheckInOut = 177;
constexpr int16_t kRelease = 180;
constexpr int16_t kNumOfReplicas = 181;
constexpr int16_t kPriority = 182;
constexpr int16_t kUpdated = 183;
constexpr int16_t kCreated = 207;
constexpr int16_t kDestroy = 212;

// Elements a few requests carry; a number a request reuses with another
// meaning has a name for each.
constexpr int16_t kAttrFlag = 17;
constexpr int16_t kIndexCCSID = 21;
constexpr int16_t kCheckIn = 22;
constexpr int16_t kCheckInItemId = 22;
constexpr int16_t kCheckOutItemId = 23;
constexpr int16_t kLevelTwoCount = 23;
constexpr int16_t kCommitCount = 29;
constexpr int16_t kDefaultType = 30;
constexpr int16_t kDefaultValue = 31;
constexpr int16_t kMinValue = 34;
constexpr int16_t kMaxValue = 35;
constexpr int16_t kComponentTypeId = 37;
constexpr int16_t kMoveOption = 62;
constexpr int16_t kMinChanges = 64;
constexpr int16_t kModelCCSID = 65;
constexpr int16_t kNumOfProjections = 71;
constexpr int16_t kNumOfItems = 72;
constexpr int16_t kNumOfDocParts = 74;
constexpr int16_t kNumOfResources = 75;
constexpr int16_t kSearchRows = 90;
constexpr int16_t kAttrSequenceNo = 94;
constexpr int16_t kRequestStructure = 96;
constexpr int16_t kNumOfDepthGroups = 116;
constexpr int16_t kCheckedOut = 122;
constexpr int16_t kViewItemTypeViewId = 126;
constexpr int16_t kOrderBy = 127;
constexpr int16_t kTargetCompType = 129;
constexpr int16_t kDeleteRule = 131;
constexpr int16_t kViewOperator = 139;
constexpr int16_t kCompareValue = 140;
constexpr int16_t kRemoveFromFolder = 147;
constexpr int16_t kPartNumber = 149;
constexpr int16_t kNumOfParts = 150;
constexpr int16_t kItemRequest = 155;
constexpr int16_t kPrivSetCode = 156;
constexpr int16_t kCheckOutStamp = 157;
constexpr int16_t kNotRootView = 164;
constexpr int16_t kQueryPart = 166;
constexpr int16_t kMarkerItemIdColumn = 167;
constexpr int16_t kMarkerItemTypeIdColumn = 168;
constexpr int16_t kMarkerVersionIdColumn = 169;
constexpr int16_t kMarkerTableAlias = 170;
constexpr int16_t kMarkerHasACL = 171;
constexpr int16_t kLatestVersionOnly = 172;
constexpr int16_t kPairName = 178;
constexpr int16_t kPairValue = 179;
constexpr int16_t kReplicaUpdated = 208;
constexpr int16_t kReplicationFlag = 209;
constexpr int16_t kForceCheckIn = 211;
constexpr int16_t kRetrievalFlags = 216;

// The values of kRequestStructure.
constexpr int32_t kRetrieveStructure = 1051;
constexpr int32_t kRelationGroup = 1055;
}  // namespace element

// An element where the block holds it: its value's bytes as sent (a
// number's in the writer's byte order), none for a NULL.
struct ElementView {
    int16_t id = 0;
    uint16_t type = 0;
    int32_t length = 0;   // as stated in the stream
    bool isNull = false;
    std::string_view bytes;
};

// Walks a block's elements where its two parts hold them, checking each
// as readBlock does, for a reader that takes each value from there.
class BlockCursor {
public:
    // False, with `error` saying why, for parts whose header does not
    // match them.
    bool open(std::string_view clob, std::string_view blob, std::string& error);
    bool atEnd() const { return _at >= _end; }
    // The next element (not at the end); false, with `error` saying why,
    // for one that does not hold together.
    bool next(ElementView& e, std::string& error);
    // Whether the block's numbers are in the other byte order.
    bool swapped() const { return _swap; }

    // The short way of the usual elements, where `next` would find just
    // that: the next element is `id` of data type `type`, not NULL, of the
    // width of `T` (a number in this machine's order), or of the length it
    // states (a text that holds no zero byte, its four zero bytes right
    // after it). Taken and true; false, with nothing taken, for anything
    // else, which `next` reads as it is.
    template <class T>
    [[gnu::always_inline]] bool nextNumber(int16_t id, uint16_t type, T& out) {
        if (_swap || _at + 8 + sizeof(T) > _end) return false;
        if (!_headerIs(id, type, static_cast<int32_t>(sizeof(T)))) return false;
        std::memcpy(&out, _blob + _at + 8, sizeof(T));
        _at += 8 + sizeof(T);
        return true;
    }
    [[gnu::always_inline]] bool nextText(int16_t id, std::string_view& out) {
        if (_swap || _at + 8 > _end) return false;
        int32_t length = 0;
        std::memcpy(&length, _blob + _at + 4, 4);
        if (length < 0 || !_headerIs(id, 1, length)) return false;
        const size_t size = static_cast<size_t>(length);
        if (_textAt + size + 4 > _clobLength) return false;
        const char* const text = _clob.data() + _textAt;
        static constexpr char kEnd[4] = {0, 0, 0, 0};
        if (std::memcmp(text + size, kEnd, 4) != 0 || std::memchr(text, 0, size) != nullptr) return false;
        out = std::string_view(text, size);
        _textAt += size + 4;
        _at += 8;
        return true;
    }
    // A value taken whole: a text as nextText takes it (`type` 1), or a
    // number of data type 2, 3 or 6 as sent.
    bool nextValue(int16_t id, uint16_t& type, std::string_view& out) {
        if (nextText(id, out)) {
            type = 1;
            return true;
        }
        if (_swap || _at + 8 > _end) return false;
        uint16_t sent = 0;
        std::memcpy(&sent, _blob + _at + 2, 2);
        const size_t width = sent == 2 ? 2 : sent == 3 ? 4 : sent == 6 ? 8 : 0;
        if (width == 0 || _at + 8 + width > _end || !_headerIs(id, sent, static_cast<int32_t>(width))) return false;
        out = std::string_view(_blob + _at + 8, width);
        _at += 8 + width;
        type = sent;
        return true;
    }

private:
    [[gnu::always_inline]] bool _headerIs(int16_t id, uint16_t type, int32_t length) const {
        unsigned char h[8];
        std::memcpy(h, &id, 2);
        std::memcpy(h + 2, &type, 2);
        std::memcpy(h + 4, &length, 4);
        return std::memcmp(_blob + _at, h, 8) == 0;
    }

    std::string_view _clob;
    const char* _blob = nullptr;
    size_t _at = 0, _end = 0, _textAt = 0, _clobLength = 0;
    bool _swap = false;
};

// Reads every element of the two parts. False, with `error` saying why, for
// a stream that does not hold together; nothing is read past either part.
bool readBlock(std::string_view clob, std::string_view blob, std::vector<Element>& elements,
               std::string& error);
// The same for a reader that asks the numbers (data types 2, 3 and 6) only
// as numbers: each is kept in `number`, no text made for it; an attribute's
// value (element 20), which a write may read as its bytes, is kept both
// ways.
struct NumbersApart {};
bool readBlock(NumbersApart, std::string_view clob, std::string_view blob, std::vector<Element>& elements,
               std::string& error);

}  // namespace libserver
