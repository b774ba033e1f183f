#include "ItemStream.h"

#include <algorithm>
#include <utility>


namespace libserver {

const Element* StreamReader::missing(int16_t id) {
    if (_at >= _e.size()) _error = "element " + std::to_string(id) + " missing";
    else _error = "element " + std::to_string(id) + " expected, " + std::to_string(_e[_at].id) + " found";
    return nullptr;
}

const ElementView* BlockStream::missing(int16_t id) {
    if (!_peek()) _error = "element " + std::to_string(id) + " missing";
    else _error = "element " + std::to_string(id) + " expected, " + std::to_string(_cur.id) + " found";
    return nullptr;
}

void BlockStream::_valueInto(const ElementView& e, std::string& out) const {
    // A number other than an attribute's value is kept as a number alone;
    // an attribute's value in native order, as a write may read its bytes.
    if (_isNumber(e) && e.id != element::kAttributeValue) {
        out.clear();
        return;
    }
    out.assign(e.bytes);
    if (_cursor.swapped() && _isNumber(e)) std::reverse(out.begin(), out.end());
}

bool BlockStream::_t(int16_t id, std::string& out) {
    const ElementView* el = next(id);
    if (el == nullptr) return false;
    _valueInto(*el, out);
    return true;
}

bool BlockStream::_take(int16_t id, Element& out) {
    const ElementView* el = next(id);
    if (el == nullptr) return false;
    out.id = el->id;
    out.type = el->type;
    out.length = el->length;
    out.isNull = el->isNull;
    out.number = 0;
    if (!el->isNull && _isNumber(*el) && el->id != element::kAttributeValue)
        out.number = _native<uint64_t>(*el);
    _valueInto(*el, out.value);
    return true;
}

bool BlockStream::holdsTogether() {
    if (_broken) return false;
    BlockCursor rest = _cursor;
    ElementView e;
    while (!rest.atEnd()) {
        if (!rest.next(e, _fault)) {
            _broken = true;
            return false;
        }
    }
    return true;
}

namespace {

template <class Reader>
bool readComponentOf(Reader& r, WrittenComponent& c, int depth) {
    if (depth > 32) {
        r.error() = "component tree too deep";
        return false;
    }
    int16_t count = 0;
    if (!r.s(element::kAction, c.action) || !r.t(element::kCompId, c.compId) ||
        !r.t(element::kParentCompId, c.parentCompId) || !r.s(element::kNumOfAttrs, count))
        return false;
    // Room for the attributes at once (a count the block cannot hold fails
    // below, past the room made for a plausible one).
    if (count > 0) c.attrs.reserve(std::min<size_t>(static_cast<size_t>(count), 256));
    // Each attribute is read into its place in the list, over the one a
    // component read before left there (a document's write reads its
    // request into the last one's): its value's text keeps its room. The
    // list holds the attributes read, also when one fails to read (such a
    // component is not used).
    size_t taken = 0;
    auto readAttrs = [&] {
        for (int16_t i = 0; i < count; ++i) {
            WrittenAttr& a = taken < c.attrs.size() ? c.attrs[taken] : c.attrs.emplace_back();
            ++taken;
            if (!r.l(element::kAttributeId, a.attrId) || !r.l(element::kCompositeAttrId, a.compositeId) ||
                !r.l(element::kAttributeLength, a.length) || !r.s(element::kAttributeType, a.sqlType))
                return false;
            a.isNull = a.length == -1;
            if (!a.isNull) {
                if (!r.take(element::kAttributeValue, a.value)) return false;
                continue;
            }
            // A NULL has no value element: the value is none, its room kept.
            a.value.id = 0;
            a.value.type = 0;
            a.value.length = 0;
            a.value.isNull = false;
            a.value.number = 0;
            a.value.value.clear();
        }
        return true;
    };
    const bool attrsRead = readAttrs();
    if (c.attrs.size() > taken) c.attrs.resize(taken);
    if (!attrsRead) return false;
    if (!r.s(element::kNumChildTypes, count)) return false;
    for (int16_t i = 0; i < count; ++i) {
        WrittenChildType type;
        int16_t children = 0;
        if (!r.l(element::kCompTypeId, type.compTypeId) || !r.l(element::kCompTypeId, type.parentCompTypeId) ||
            !r.s(element::kNumOfChildren, children))
            return false;
        for (int16_t k = 0; k < children; ++k) {
            WrittenComponent child;
            if (!readComponentOf(r, child, depth + 1)) return false;
            type.children.push_back(std::move(child));
        }
        c.childTypes.push_back(std::move(type));
    }
    return true;
}

template <class Reader>
bool readHeaderOf(Reader& r, WrittenItem& item) {
    if (!r.t(element::kRelease, item.release) || !r.l(element::kSemanticType, item.semanticType) ||
        !r.l(element::kItemTypeId, item.itemTypeId) || !r.l(element::kItemTypeViewId, item.itemTypeViewId) ||
        !r.l(element::kCompViewId, item.compViewId) || !r.s(element::kCheckInOut, item.checkInOut) ||
        !r.l(element::kAclCode, item.aclCode))
        return false;
    if (r.at(element::kDestroy) && !r.s(element::kDestroy, item.destroy)) return false;
    if (!r.t(element::kItemId, item.itemId) || !r.t(element::kCompId, item.compId) ||
        !r.s(element::kVersion, item.version) || !r.s(element::kComponentFlag, item.componentFlag))
        return false;
    return item.componentFlag != 1 || readComponentOf(r, item.root, 0);
}

template <class Reader>
bool readTextReferenceOf(Reader& r);

template <class Reader>
bool readResourceOf(Reader& r, WrittenItem& item) {
    item.hasResource = true;
    int16_t replicas = 0;
    if (!r.s(element::kRetObjToken, item.retObjToken) || !r.s(element::kActualRM, item.actualRM) ||
        !r.s(element::kActualColl, item.actualColl) || !r.s(element::kNumOfReplicas, replicas))
        return false;
    for (int16_t i = 0; i < replicas; ++i) {
        int16_t rm = 0, coll = 0, priority = 0;
        if (!r.s(element::kReplRM, rm) || !r.s(element::kReplColl, coll) || !r.s(element::kPriority, priority))
            return false;
    }
    if (!r.s(element::kNUVRefFlag, item.nuvRefFlag)) return false;
    return item.nuvRefFlag <= 0 || readTextReferenceOf(r);
}

template <class Reader>
bool readTextReferenceOf(Reader& r) {
    // Its texts are checked and passed over: nothing keeps them.
    int16_t version = 0, tokenType = 0;
    int32_t port = 0;
    if (!r.skip(element::kItemId) || !r.s(element::kVersion, version)) return false;
    for (int16_t id : {element::kUserId, element::kInetAddress, element::kCollName, element::kExtObjName,
                       element::kSecurityToken, element::kAccessData, element::kEncryptionKey})
        if (!r.skip(id)) return false;
    return r.next(element::kResourceLength) != nullptr && r.l(element::kPort, port) &&
           r.s(element::kAccessTokenType, tokenType) && r.skip(element::kPrefetchCollName);
}

template <class Reader>
bool readVersionTailOf(Reader& r, WrittenItem& item) {
    if (!r.s(element::kVersion, item.newVersion)) return false;
    if (r.at(element::kVersionFlag) && !r.s(element::kVersionFlag, item.versionFlag)) return false;
    return true;
}

}  // namespace

bool readComponent(StreamReader& r, WrittenComponent& c, int depth) { return readComponentOf(r, c, depth); }
bool readHeader(StreamReader& r, WrittenItem& item) { return readHeaderOf(r, item); }
bool readHeader(BlockStream& r, WrittenItem& item) { return readHeaderOf(r, item); }
bool readResource(StreamReader& r, WrittenItem& item) { return readResourceOf(r, item); }
bool readResource(BlockStream& r, WrittenItem& item) { return readResourceOf(r, item); }
bool readTextReference(StreamReader& r) { return readTextReferenceOf(r); }
bool readVersionTail(StreamReader& r, WrittenItem& item) { return readVersionTailOf(r, item); }
bool readVersionTail(BlockStream& r, WrittenItem& item) { return readVersionTailOf(r, item); }

}  // namespace libserver
