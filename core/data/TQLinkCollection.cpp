#include "TQLinkCollection.h"

#include <memory>

#include "PCollectionSupport.h"
#include "PThrow.h"
#include "TQAny.h"
#include "TQDDO.h"
#include "TQLink.h"
#include "TQLinkIterator.h"
#include "tqDatastoreExt.h"

namespace {

void _destroyLink(void* link) { delete static_cast<TQLink*>(link); }

TQLink* _linkOf(const TQAny& element) {
    if (element.typeCode() != TQAny::tc_voidptr) return nullptr;
    return static_cast<TQLink*>(element.value());
}

// A copy of one end for a removal record: what deleting the link on the
// server needs (identifier and properties), without child collections.
tqDataObject* _endCopy(tqDataObject* end) {
    if (!pcoll::isItem(end)) return nullptr;
    std::unique_ptr<tqDataObjectBase> copy(pcoll::skeletonOf(end));
    tqDataObject* data = dynamic_cast<tqDataObject*>(copy.get());
    if (data) copy.release();
    return data;
}

TQLink* _linkCopy(TQLink* link) {
    auto copy = std::make_unique<TQLink>();
    TQString typeName = link->getTypeName();
    copy->setTypeName(typeName);
    if (link->getSource()) copy->setSource(_endCopy(link->getSource()), 0);
    if (link->getTarget()) copy->setTarget(_endCopy(link->getTarget()), 0);
    if (link->getLinkItem()) copy->setLinkItem(_endCopy(link->getLinkItem()), 0);
    return copy.release();
}

tqDatastore* _datastoreOf(tqDataObject* object) {
    TQDDO* item = dynamic_cast<TQDDO*>(object);
    return item ? item->getDatastore() : nullptr;
}

}  // namespace

TQLinkCollection::TQLinkCollection() : _tracker(&_destroyLink) { setName("TQLinkCollection"); }

TQLinkCollection::~TQLinkCollection() {
    _deleteLinks();
    TQSequentialCollection::removeAllElements();
    _tracker.clear();
}

void TQLinkCollection::_deleteLinks() {
    for (PNode* node = _getHead(); node; node = node->next) {
        if (TQLink* link = _linkOf(*node->value)) {
            delete link;
            node->value->setNull();
        }
    }
}

// With an owner the far end is the source, unless the source is missing
// or is the owner itself; it must be an item. A link with no far end, or a
// null link, cannot be tracked.
TQLink* TQLinkCollection::_trackable(const TQAny& element, TQString& key) {
    TQLink* link = _linkOf(element);
    if (link == nullptr) throwUsageError(400, "TQLinkCollection::_updateItemList", "");
    key = TQString();
    tqDataObjectBase* owner = const_cast<TQLinkCollection*>(this)->getOwner();
    if (owner == nullptr) return link;
    TQString ownerText = pcoll::pidText(owner);
    tqDataObject* far = link->getSource();
    if (far == nullptr || pcoll::pidText(far) == ownerText) far = link->getTarget();
    if (!pcoll::isItem(far)) throwUsageError(400, "TQLinkCollection::_updateItemList", "");
    key = pcoll::pidText(far);
    return link;
}

pcoll::PTrackedSteps TQLinkCollection::_steps() {
    return pcoll::PTrackedSteps(
        _tracker, [](const TQAny& element) -> void* { return _linkOf(element); }, &_destroyLink,
        [this](const TQAny& element, TQString& key) -> void* { return _trackable(element, key); },
        [](void* link) -> void* { return _linkCopy(static_cast<TQLink*>(link)); },
        [this](const TQAny& element, const char* function) { _refuseDuplicate(element, function); });
}

// The collection deletes its links; holding one twice would delete it twice.
void TQLinkCollection::_refuseDuplicate(const TQAny& element, const char* function) {
    TQLink* link = _linkOf(element);
    if (link == nullptr) return;
    for (PNode* node = _getHead(); node; node = node->next)
        if (_linkOf(*node->value) == link) throwUsageError(306, function);
}

VLO_TRACKED_COLLECTION_EDITS(TQLinkCollection)

void TQLinkCollection::removeAllElements() {
    _steps().removingAll(*this, false);
    _deleteLinks();
    TQSequentialCollection::removeAllElements();
}

// The link enters the collection only once the server has stored it.
void TQLinkCollection::addMember(TQLink* link) {
    if (link == nullptr || link->getSource() == nullptr)
        throwUsageError(303, "TQLinkCollection::addMember", "");
    tqDatastore* datastore = _datastoreOf(link->getSource());
    if (datastore == nullptr) throwUsageError(422, "TQLinkCollection::addMember", "");
    _steps().addMember(*this, TQAny(static_cast<void*>(link)), datastore, "addLink",
                       PThrowSite{"TQLinkCollection::addMember"},
                       [link](tqDatastoreExt& server) { server.addLink(link); });
}

namespace {

TQString _endText(tqDataObject* end) { return end ? pcoll::pidText(end) : TQString(); }

}  // namespace

// The element leaves the collection only once the server has deleted the
// link, so a refused or failed call changes nothing. The element's link,
// matched by its ends, is not deleted: the caller keeps or disposes of it.
void TQLinkCollection::removeMember(TQLink* link) {
    if (link == nullptr || link->getSource() == nullptr)
        throwUsageError(303, "TQLinkCollection::removeMember", "");
    tqDatastore* datastore = _datastoreOf(link->getSource());
    if (datastore == nullptr) throwUsageError(422, "TQLinkCollection::removeMember", "");
    TQString source = _endText(link->getSource());
    TQString target = _endText(link->getTarget());
    _steps().removeMember(
        *this, TQAny(static_cast<void*>(link)),
        [&](const TQAny& element) {
            TQLink* candidate = _linkOf(element);
            return candidate && _endText(candidate->getSource()) == source &&
                   _endText(candidate->getTarget()) == target;
        },
        datastore, "removeLink", PThrowSite{"TQLinkCollection::removeMember"},
        [link](tqDatastoreExt& server) { server.removeLink(link); }, false);
}

void TQLinkCollection::removeAllMembers() {
    PNode* first = _getHead();
    if (first == nullptr) return;
    TQLink* link = _linkOf(*first->value);
    if (link == nullptr || link->getSource() == nullptr)
        throwUsageError(303, "TQLinkCollection::removeAllMembers", "");
    tqDatastore* datastore = _datastoreOf(link->getSource());
    if (datastore == nullptr) throwUsageError(422, "TQLinkCollection::removeAllMembers", "");
    tqDatastoreExt* extension =
        pcoll::extensionFor(datastore, "removeLinks", "TQLinkCollection::removeAllMembers");
    extension->removeLinks(this);
    for (PNode* node = _getHead(); node; node = node->next) _tracker.forget(_linkOf(*node->value));
    TQSequentialCollection::removeAllElements();
}

int TQLinkCollection::isTracking() { return _tracker.isTracking(); }

void TQLinkCollection::setTracking(int on) { _tracker.setTracking(on); }

void TQLinkCollection::_deleteItemList() { _tracker.clear(); }

int TQLinkCollection::_deleteAddedItems() { return _tracker.dropAdditions() ? 1 : 0; }

tqCollection* TQLinkCollection::listTracking() { return _tracker.records(); }

void** TQLinkCollection::listAddedTracks(long& count) { return _tracker.list('a', count); }

void** TQLinkCollection::listRemovedTracks(long& count) { return _tracker.list('r', count); }

tqIterator* TQLinkCollection::createOutboundIterator() const {
    return new TQLinkIterator(*this, 0, const_cast<TQLinkCollection*>(this)->getOwner());
}

tqIterator* TQLinkCollection::createInboundIterator() const {
    return new TQLinkIterator(*this, 1, const_cast<TQLinkCollection*>(this)->getOwner());
}
