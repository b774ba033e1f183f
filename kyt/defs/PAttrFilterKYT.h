#pragma once
// The attribute and attribute-group filter codes as a component type (and
// the groups it holds) apply them. The datastore definition has conditions
// of its own for the same codes.
#include "TQAttrDefKYT.h"
#include "TQAttrGroupDefKYT.h"
#include "PDefNameKYT.h"

namespace PAttrFilterKYT {

// The system's reference attributes.
inline int isReferenceId(long id) {
    return id == 100 || id == 101 || id == 105 || id == 110 || id == 115 || id == 120;
}

inline int isUserId(long id) { return id > 999 || (id >= 48 && id <= 52) || (id >= 200 && id <= 300); }

// Attribute filters 90 to 94 and 109; any other code keeps nothing.
inline int keeps(long filter, const TQAttrDefKYT* attr) {
    const long id = attr->getGroupMemberId();
    switch (filter) {
        case 90: return 1;
        case 91: return attr->isRMAttr() != 0;
        case 92: return isUserId(id);
        case 93: return isUserId(id) && !attr->isRMAttr();
        case 94: return id < 48;
        case 109: return id > 999 || attr->isSelectable();
        default: return 0;
    }
}

// Group filters 95 to 108; any other code keeps nothing.
inline int keepsGroup(long filter, TQAttrGroupDefKYT* group) {
    const long id = group->getID();
    const int ref = group->isReferenceAttributeGroup();
    const TQString name = group->getName();
    const int resource = id < 1000 && name.length() > 8 && PDefNameKYT::startsWith(name, "RESOURCE");
    switch (filter) {
        case 95: return 1;
        case 96: return id > 999;
        case 97: return id < 1000;
        case 99: return ref;
        case 101: return ref && id < 1000;
        case 102: return ref && id > 999;
        case 103: return !ref && id < 1000;
        case 104: return !ref && id > 999;
        case 107: return resource;
        case 108: return resource || (!ref && id > 999);
        default: return 0;
    }
}

}  // namespace PAttrFilterKYT
