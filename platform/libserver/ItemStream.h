#pragma once
// The stand-in's own reader of the item element stream that the create,
// update, document and prepare requests share: the item header, its
// component tree with attribute values, and the resource part of a
// resource item.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "LSBlock.h"

namespace libserver {

struct WrittenAttr {
    int32_t attrId = 0;
    int32_t compositeId = 0;
    int32_t length = 0;
    int16_t sqlType = 0;
    bool isNull = false;
    Element value;
};

struct WrittenComponent;

struct WrittenChildType {
    int32_t compTypeId = 0;
    int32_t parentCompTypeId = 0;
    std::vector<WrittenComponent> children;
};

struct WrittenComponent {
    int16_t action = 0;   // 0 unchanged, 1 add, 2 update, 3 delete
    std::string compId;
    std::string parentCompId;
    std::vector<WrittenAttr> attrs;
    std::vector<WrittenChildType> childTypes;
};

// A field added here is emptied in Documents.cpp's emptyKeepingRoom too: a
// document write reads its request into the room of the thread's last.
struct WrittenItem {
    std::string release;
    int32_t semanticType = 0;
    int32_t itemTypeId = 0;
    int32_t itemTypeViewId = 0;
    int32_t compViewId = 0;
    int16_t checkInOut = 0;
    int32_t aclCode = 0;
    int16_t destroy = 0;
    std::string itemId;
    std::string compId;
    int16_t version = 0;
    int16_t componentFlag = 0;
    WrittenComponent root;
    bool hasResource = false;
    int16_t retObjToken = 0;
    int16_t actualRM = 0;
    int16_t actualColl = 0;
    int16_t nuvRefFlag = 0;
    int16_t newVersion = 0;
    int16_t versionFlag = 0;
};

class StreamReader {
public:
    StreamReader(const std::vector<Element>& elements, std::string& error) : _e(elements), _error(error) {}
    // Over elements the caller reads once, through this reader alone: the
    // texts and values taken from them are moved out, not copied.
    struct Consuming {};
    StreamReader(Consuming, std::vector<Element>& elements, std::string& error)
        : _e(elements), _error(error), _owned(&elements) {}

    bool at(int16_t id) const { return _at < _e.size() && _e[_at].id == id; }
    bool finished() const { return _at >= _e.size(); }
    const Element* next(int16_t id) {
        if (_at >= _e.size() || _e[_at].id != id) return missing(id);
        return &_e[_at++];
    }
    bool s(int16_t id, int16_t& out) {
        const Element* el = next(id);
        if (el != nullptr) out = el->asShort();
        return el != nullptr;
    }
    bool l(int16_t id, int32_t& out) {
        const Element* el = next(id);
        if (el != nullptr) out = el->asLong();
        return el != nullptr;
    }
    bool t(int16_t id, std::string& out) {
        const Element* el = next(id);
        if (el == nullptr) return false;
        if (_owned != nullptr) out.swap((*_owned)[_at - 1].value);
        else out = el->value;
        return true;
    }
    // The element `id`, passed over (what a reader only keeps in step with).
    bool skip(int16_t id) { return next(id) != nullptr; }
    // The element `id` as a whole, into `out`.
    bool take(int16_t id, Element& out) {
        const Element* el = next(id);
        if (el == nullptr) return false;
        if (_owned != nullptr) out = std::move((*_owned)[_at - 1]);
        else out = *el;
        return true;
    }
    std::string& error() { return _error; }

private:
    // Says which element was looked for and what stood there; kept out of
    // the reads, which run a hundred times a request.
    [[gnu::cold, gnu::noinline]] const Element* missing(int16_t id);

    const std::vector<Element>& _e;
    size_t _at = 0;
    std::string& _error;
    std::vector<Element>* _owned = nullptr;
};

// Reads the elements of a request block in place, one at a time, as a
// StreamReader reads a list of them: a write's request is read once, in
// order, and a list of its hundred elements, each value copied into one of
// them and then out again, cost more than the write's own reading. Each
// element is checked as readBlock checks it when the reader reaches it;
// `holdsTogether` checks the rest, so that a block that does not hold
// together is refused as such whatever its reader found before the fault.
class BlockStream {
public:
    BlockStream(std::string_view clob, std::string_view blob, std::string& error) : _error(error) {
        _broken = !_cursor.open(clob, blob, _fault);
    }

    bool at(int16_t id) { return _peek() && _cur.id == id; }
    // Also at an element that does not hold together.
    bool finished() { return !_peek(); }
    const ElementView* next(int16_t id) {
        if (!_peek() || _cur.id != id) return missing(id);
        _ready = false;
        return &_cur;
    }
    // The reads of numbers and texts are inlined where they are asked: a
    // request asks some fifty of them, each a few instructions.
    [[gnu::always_inline]] bool s(int16_t id, int16_t& out) {
        if (!_ready && !_broken && _cursor.nextNumber(id, 2, out)) return true;
        const ElementView* el = next(id);
        if (el != nullptr) out = _native<int16_t>(*el);
        return el != nullptr;
    }
    [[gnu::always_inline]] bool l(int16_t id, int32_t& out) {
        if (!_ready && !_broken && _cursor.nextNumber(id, 3, out)) return true;
        const ElementView* el = next(id);
        if (el != nullptr) out = _native<int32_t>(*el);
        return el != nullptr;
    }
    // As StreamReader's over a list read with NumbersApart: a number other
    // than an attribute's value has no text.
    [[gnu::always_inline]] bool t(int16_t id, std::string& out) {
        std::string_view text;
        if (_ready || _broken || !_cursor.nextText(id, text)) return _t(id, out);
        _copy(out, text);
        return true;
    }
    // As t, the text passed over, not copied.
    [[gnu::always_inline]] bool skip(int16_t id) {
        std::string_view text;
        if (!_ready && !_broken && _cursor.nextText(id, text)) return true;
        return next(id) != nullptr;
    }
    bool take(int16_t id, Element& out) {
        std::string_view value;
        uint16_t type = 0;
        if (id != element::kAttributeValue || _ready || _broken || !_cursor.nextValue(id, type, value))
            return _take(id, out);
        // An attribute's value keeps its bytes, a number's as sent (this
        // machine's order).
        out.id = id;
        out.type = type;
        out.length = static_cast<int32_t>(value.size());
        out.isNull = false;
        out.number = 0;
        _copy(out.value, value);
        return true;
    }
    std::string& error() { return _error; }

    // True when every element from here to the block's end holds together
    // (they are checked, not taken); false, with `fault()` saying why, when
    // one does not or one read so far did not.
    bool holdsTogether();
    const std::string& fault() const { return _fault; }

private:
    // A value copied into a text emptied first: appending into the room
    // the text holds takes less than an assignment, which makes ready for
    // a text that overlaps its own.
    static void _copy(std::string& out, std::string_view from) {
        out.clear();
        out.append(from.data(), from.size());
    }
    bool _peek() {
        if (_ready) return true;
        if (_broken || _cursor.atEnd()) return false;
        _broken = !_cursor.next(_cur, _fault);
        _ready = !_broken;
        return _ready;
    }
    static unsigned _base(uint16_t type) { return type > 500 ? type - 500u : type; }
    static bool _isNumber(const ElementView& e) {
        const unsigned base = _base(e.type);
        return base == 2 || base == 3 || base == 6;
    }
    // As Element's: a number from its value in native order, the rest
    // zeros; texts and bytes from their first bytes.
    template <class T>
    T _native(const ElementView& e) const {
        T v{};
        if (e.isNull) return v;
        if (!_isNumber(e)) {
            std::memcpy(&v, e.bytes.data(), e.bytes.size() < sizeof(T) ? e.bytes.size() : sizeof(T));
            return v;
        }
        uint64_t number = 0;
        switch (e.bytes.size()) {
        case 2: {
            uint16_t n;
            std::memcpy(&n, e.bytes.data(), 2);
            number = _cursor.swapped() ? __builtin_bswap16(n) : n;
            break;
        }
        case 4: {
            uint32_t n;
            std::memcpy(&n, e.bytes.data(), 4);
            number = _cursor.swapped() ? __builtin_bswap32(n) : n;
            break;
        }
        default: {
            uint64_t n;
            std::memcpy(&n, e.bytes.data(), 8);
            number = _cursor.swapped() ? __builtin_bswap64(n) : n;
        }
        }
        std::memcpy(&v, &number, sizeof(T));
        return v;
    }
    bool _t(int16_t id, std::string& out);
    bool _take(int16_t id, Element& out);
    // The value as an element list would hold it.
    void _valueInto(const ElementView& e, std::string& out) const;
    [[gnu::cold, gnu::noinline]] const ElementView* missing(int16_t id);

    BlockCursor _cursor;
    ElementView _cur;
    bool _ready = false;
    bool _broken = false;
    std::string _fault;
    std::string& _error;
};

bool readComponent(StreamReader& r, WrittenComponent& c, int depth);
// The item header; the component tree when the component flag is 1.
bool readHeader(StreamReader& r, WrittenItem& item);
bool readHeader(BlockStream& r, WrittenItem& item);
// The resource part (element 173 on), a text-search reference included.
bool readResource(StreamReader& r, WrittenItem& item);
bool readResource(BlockStream& r, WrittenItem& item);
// The text-search reference group of a text object (read to keep the
// stream in step).
bool readTextReference(StreamReader& r);
// The version tail of an update form: the new version, then the flag when sent.
bool readVersionTail(StreamReader& r, WrittenItem& item);
bool readVersionTail(BlockStream& r, WrittenItem& item);

}  // namespace libserver
