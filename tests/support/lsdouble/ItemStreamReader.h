#pragma once
// The double's reading of the item element stream that the create, update,
// document and move requests share: the stand-in's stream reader, with the
// double's own item header (which records whether element 212 was sent).
#include <string>
#include <vector>

#include "ItemWriteDouble.h"
#include "LSBlock.h"

namespace lsdouble::stream {

// The stand-in's reader: elements one by one in the order of the layout,
// and the component records with their children.
using libserver::StreamReader;
using libserver::readComponent;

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
