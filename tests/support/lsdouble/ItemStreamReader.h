#pragma once
// The double's own reader of the item element stream that the create,
// update, document and move requests share: elements taken one by one in
// the order of the layout, and the component records with their children.
#include <string>
#include <vector>

#include "ItemWriteDouble.h"
#include "LSBlock.h"

namespace lsdouble::stream {

// Takes the elements of a request one by one, in the order the layout
// gives them.
class StreamReader {
public:
    StreamReader(const std::vector<Element>& elements, std::string& error) : _e(elements), _error(error) {}

    bool at(int16_t id) const { return _at < _e.size() && _e[_at].id == id; }
    bool finished() const { return _at >= _e.size(); }

    const Element* next(int16_t id) {
        if (_at >= _e.size()) {
            _error = "element " + std::to_string(id) + " missing";
            return nullptr;
        }
        if (_e[_at].id != id) {
            _error = "element " + std::to_string(id) + " expected, " + std::to_string(_e[_at].id) + " found";
            return nullptr;
        }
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
        if (el != nullptr) out = el->value;
        return el != nullptr;
    }
    std::string& error() { return _error; }

private:
    const std::vector<Element>& _e;
    size_t _at = 0;
    std::string& _error;
};

inline bool readComponent(StreamReader& r, WrittenComponent& c, int depth) {
    if (depth > 32) {
        r.error() = "component tree too deep";
        return false;
    }
    int16_t count = 0;
    if (!r.s(15, c.action) || !r.t(33, c.compId) || !r.t(77, c.parentCompId) || !r.s(69, count)) return false;
    for (int16_t i = 0; i < count; ++i) {
        WrittenAttr a;
        if (!r.l(16, a.attrId) || !r.l(36, a.compositeId) || !r.l(18, a.length) || !r.s(19, a.sqlType)) return false;
        a.isNull = a.length == -1;
        if (!a.isNull) {
            const Element* v = r.next(20);
            if (v == nullptr) return false;
            a.value = *v;
        }
        c.attrs.push_back(a);
    }
    if (!r.s(68, count)) return false;
    for (int16_t i = 0; i < count; ++i) {
        WrittenChildType type;
        int16_t children = 0;
        if (!r.l(38, type.compTypeId) || !r.l(38, type.parentCompTypeId) || !r.s(70, children)) return false;
        for (int16_t k = 0; k < children; ++k) {
            WrittenComponent child;
            if (!readComponent(r, child, depth + 1)) return false;
            type.children.push_back(std::move(child));
        }
        c.childTypes.push_back(std::move(type));
    }
    return true;
}

// The item header; the component tree when the component flag is 1.
inline bool readHeader(StreamReader& r, WrittenItem& item) {
    if (!r.t(180, item.release) || !r.l(93, item.semanticType) || !r.l(55, item.itemTypeId) ||
        !r.l(138, item.itemTypeViewId) || !r.l(38, item.compViewId) || !r.s(177, item.checkInOut) ||
        !r.l(136, item.aclCode))
        return false;
    if (r.at(212)) {
        item.hasDestroy = true;
        if (!r.s(212, item.destroy)) return false;
    }
    if (!r.t(53, item.itemId) || !r.t(33, item.compId) || !r.s(107, item.version) || !r.s(176, item.componentFlag))
        return false;
    return item.componentFlag != 1 || readComponent(r, item.root, 0);
}

}  // namespace lsdouble::stream
