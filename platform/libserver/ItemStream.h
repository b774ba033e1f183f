#pragma once
// The stand-in's own reader of the item element stream that the create,
// update, document and prepare requests share: the item header, its
// component tree with attribute values, and the resource part of a
// resource item.
#include <cstdint>
#include <string>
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

bool readComponent(StreamReader& r, WrittenComponent& c, int depth);
// The item header; the component tree when the component flag is 1.
bool readHeader(StreamReader& r, WrittenItem& item);
// The resource part (element 173 on), a text-search reference included.
bool readResource(StreamReader& r, WrittenItem& item);
// The text-search reference group of a text object (read to keep the
// stream in step).
bool readTextReference(StreamReader& r);
// The version tail of an update form: the new version, then the flag when sent.
bool readVersionTail(StreamReader& r, WrittenItem& item);

}  // namespace libserver
