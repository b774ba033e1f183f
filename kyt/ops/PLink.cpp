/*
 * Holds one link change and renders it, or a bare link, as text. Both constructors fill the same
 * fields; the one given a link also keeps its pointer, and getTQLink hands that back instead of
 * building a new link. A record's ends are stored as base pointers and narrowed to TQDDO by its
 * getters at each request, which is also how its own text reads them.
 */
#include "PLink.h"

#include "PExactCast.h"
#include "TQDDO.h"
#include "TQLink.h"
#include "TQPidKYT.h"

namespace {

// Nearly every end is exactly a TQDDO.
TQDDO* asDDO(tqDataObject* object) { return vloExactCast<TQDDO>(object); }

// "Type[item id]", or the text that says which part is missing.
TQString endText(tqDataObject* end, const char* noObject, const char* noPid) {
    if (end == nullptr) return TQString(noObject);
    const TQPid* pid = end->getPidObject();
    if (pid == nullptr) return TQString(noPid);
    // A pid of another class offers no item id here, so its primary id stands in.
    auto* kyt = dynamic_cast<TQPidKYT*>(const_cast<TQPid*>(pid));
    TQString itemId = kyt != nullptr ? kyt->getItemId() : const_cast<TQPid*>(pid)->getPrimaryId();
    return pid->getObjectType() + "[" + itemId + "]";
}

// The closing parenthesis matches the one both toString methods open: an addition without a link
// item reads ('+'Doc[A1] --(Contains)--> Doc[B2] , NULL).
TQString body(tqDataObject* source, const TQString& typeName, tqDataObject* target, tqDataObject* linkItem) {
    return endText(source, "SOURCE DDEO IS NULL", "SOURCE PID IS NULL") + " --(" + typeName + ")--> " +
           endText(target, "TARGET DDO IS NULL", "TARGET PID IS NULL") + " , " +
           endText(linkItem, "NULL", "LINK ITEM PID IS NULL") + ")";
}

}  // namespace

PLink::PLink(TQDDO* source, TQDDO* target, TQDDO* linkItem, TQString linkTypeName, short action)
    : _action(action), _source(source), _target(target), _linkItem(linkItem), _link(nullptr),
      _linkTypeName(linkTypeName) {}

// Reads the link at once, so link must not be null.
PLink::PLink(TQLink* link, short action)
    : _action(action), _source(link->getSource()), _target(link->getTarget()), _linkItem(link->getLinkItem()),
      _link(link), _linkTypeName(link->getTypeName()) {}

PLink::~PLink() = default;

short PLink::getAction() { return _action; }
TQDDO* PLink::getSource() { return asDDO(_source); }
TQDDO* PLink::getTarget() { return asDDO(_target); }
TQDDO* PLink::getLinkDDO() { return asDDO(_linkItem); }
TQString PLink::getLinkTypeName() { return _linkTypeName; }

TQLink* PLink::getTQLink() {
    if (_link != nullptr) return _link;
    // Not kept in _link: each call makes another link, and madeFrom stays null.
    return new TQLink(_linkTypeName, getSource(), getTarget(), getLinkDDO(), 1, 1, 1);
}

TQString PLink::toString() {
    TQString mark = _action == 1 ? "'+'" : (_action == 2 ? "'-'" : "");
    return TQString("(") + mark + body(getSource(), _linkTypeName, getTarget(), getLinkDDO());
}

TQString PLink::toString(TQLink* link) {
    if (link == nullptr) return TQString("(NULL)");
    return TQString("(") + body(link->getSource(), link->getTypeName(), link->getTarget(), link->getLinkItem());
}
