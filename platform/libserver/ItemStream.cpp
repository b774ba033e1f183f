#include "ItemStream.h"

#include <algorithm>
#include <utility>

namespace libserver {

bool readComponent(StreamReader& r, WrittenComponent& c, int depth) {
    if (depth > 32) {
        r.error() = "component tree too deep";
        return false;
    }
    int16_t count = 0;
    if (!r.s(15, c.action) || !r.t(33, c.compId) || !r.t(77, c.parentCompId) || !r.s(69, count)) return false;
    // Room for the attributes at once (a count the block cannot hold fails
    // below, past the room made for a plausible one).
    if (count > 0) c.attrs.reserve(std::min<size_t>(static_cast<size_t>(count), 256));
    for (int16_t i = 0; i < count; ++i) {
        WrittenAttr a;
        if (!r.l(16, a.attrId) || !r.l(36, a.compositeId) || !r.l(18, a.length) || !r.s(19, a.sqlType)) return false;
        a.isNull = a.length == -1;
        if (!a.isNull) {
            const Element* v = r.next(20);
            if (v == nullptr) return false;
            a.value = *v;
        }
        c.attrs.push_back(std::move(a));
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

bool readHeader(StreamReader& r, WrittenItem& item) {
    if (!r.t(180, item.release) || !r.l(93, item.semanticType) || !r.l(55, item.itemTypeId) ||
        !r.l(138, item.itemTypeViewId) || !r.l(38, item.compViewId) || !r.s(177, item.checkInOut) ||
        !r.l(136, item.aclCode))
        return false;
    if (r.at(212) && !r.s(212, item.destroy)) return false;
    if (!r.t(53, item.itemId) || !r.t(33, item.compId) || !r.s(107, item.version) || !r.s(176, item.componentFlag))
        return false;
    return item.componentFlag != 1 || readComponent(r, item.root, 0);
}

bool readResource(StreamReader& r, WrittenItem& item) {
    item.hasResource = true;
    int16_t replicas = 0;
    if (!r.s(173, item.retObjToken) || !r.s(174, item.actualRM) || !r.s(175, item.actualColl) || !r.s(181, replicas))
        return false;
    for (int16_t i = 0; i < replicas; ++i) {
        int16_t rm = 0, coll = 0, priority = 0;
        if (!r.s(161, rm) || !r.s(162, coll) || !r.s(182, priority)) return false;
    }
    if (!r.s(100, item.nuvRefFlag)) return false;
    return item.nuvRefFlag <= 0 || readTextReference(r);
}

bool readTextReference(StreamReader& r) {
    std::string t;
    int16_t version = 0, tokenType = 0;
    int32_t port = 0;
    if (!r.t(53, t) || !r.s(107, version)) return false;
    for (int16_t id : {105, 51, 26, 44, 92, 10, 43})
        if (!r.t(id, t)) return false;
    return r.next(87) != nullptr && r.l(83, port) && r.s(14, tokenType) && r.t(84, t);
}

bool readVersionTail(StreamReader& r, WrittenItem& item) {
    if (!r.s(107, item.newVersion)) return false;
    if (r.at(106) && !r.s(106, item.versionFlag)) return false;
    return true;
}

}  // namespace libserver
