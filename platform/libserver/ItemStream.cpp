#include "ItemStream.h"

#include <algorithm>
#include <utility>

#include "ParmElements.h"

namespace libserver {

using namespace parmelement;

bool readComponent(StreamReader& r, WrittenComponent& c, int depth) {
    if (depth > 32) {
        r.error() = "component tree too deep";
        return false;
    }
    int16_t count = 0;
    if (!r.s(kAction, c.action) || !r.t(kCompId, c.compId) || !r.t(kParentCompId, c.parentCompId) ||
        !r.s(kNumOfAttrs, count))
        return false;
    // Room for the attributes at once (a count the block cannot hold fails
    // below, past the room made for a plausible one).
    if (count > 0) c.attrs.reserve(std::min<size_t>(static_cast<size_t>(count), 256));
    for (int16_t i = 0; i < count; ++i) {
        WrittenAttr a;
        if (!r.l(kAttributeId, a.attrId) || !r.l(kCompositeAttrId, a.compositeId) || !r.l(kAttributeLength, a.length) ||
            !r.s(kAttributeType, a.sqlType))
            return false;
        a.isNull = a.length == -1;
        if (!a.isNull) {
            const Element* v = r.next(kAttributeValue);
            if (v == nullptr) return false;
            a.value = *v;
        }
        c.attrs.push_back(std::move(a));
    }
    if (!r.s(kNumChildTypes, count)) return false;
    for (int16_t i = 0; i < count; ++i) {
        WrittenChildType type;
        int16_t children = 0;
        if (!r.l(kCompTypeId, type.compTypeId) || !r.l(kCompTypeId, type.parentCompTypeId) ||
            !r.s(kNumOfChildren, children))
            return false;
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
    if (!r.t(kRelease, item.release) || !r.l(kSemanticType, item.semanticType) || !r.l(kItemTypeId, item.itemTypeId) ||
        !r.l(kItemTypeViewId, item.itemTypeViewId) || !r.l(kCompViewId, item.compViewId) ||
        !r.s(kCheckInOut, item.checkInOut) || !r.l(kAclCode, item.aclCode))
        return false;
    if (r.at(kDestroy) && !r.s(kDestroy, item.destroy)) return false;
    if (!r.t(kItemId, item.itemId) || !r.t(kCompId, item.compId) || !r.s(kVersion, item.version) ||
        !r.s(kComponentFlag, item.componentFlag))
        return false;
    return item.componentFlag != 1 || readComponent(r, item.root, 0);
}

bool readResource(StreamReader& r, WrittenItem& item) {
    item.hasResource = true;
    int16_t replicas = 0;
    if (!r.s(kRetObjToken, item.retObjToken) || !r.s(kActualRM, item.actualRM) || !r.s(kActualColl, item.actualColl) ||
        !r.s(kNumOfReplicas, replicas))
        return false;
    for (int16_t i = 0; i < replicas; ++i) {
        int16_t rm = 0, coll = 0, priority = 0;
        if (!r.s(kReplRM, rm) || !r.s(kReplColl, coll) || !r.s(kPriority, priority)) return false;
    }
    if (!r.s(kNUVRefFlag, item.nuvRefFlag)) return false;
    return item.nuvRefFlag <= 0 || readTextReference(r);
}

bool readTextReference(StreamReader& r) {
    std::string t;
    int16_t version = 0, tokenType = 0;
    int32_t port = 0;
    if (!r.t(kItemId, t) || !r.s(kVersion, version)) return false;
    for (int16_t id : {kUserId, kInetAddress, kCollName, kExtObjName, kSecurityToken, kAccessData, kEncryptionKey})
        if (!r.t(id, t)) return false;
    return r.next(kResourceLength) != nullptr && r.l(kPort, port) && r.s(kAccessTokenType, tokenType) &&
           r.t(kPrefetchCollName, t);
}

bool readVersionTail(StreamReader& r, WrittenItem& item) {
    if (!r.s(kVersion, item.newVersion)) return false;
    if (r.at(kVersionFlag) && !r.s(kVersionFlag, item.versionFlag)) return false;
    return true;
}

}  // namespace libserver
