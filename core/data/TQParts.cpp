#include "TQParts.h"

#include <memory>
#include <new>

#include "PCollectionSupport.h"
#include "PKeptRooms.h"
#include "PThrow.h"
#include "TQAny.h"
#include "TQDDO.h"
#include "tqDatastoreExt.h"
#include "tqLog.h"
#include "tqXDO.h"

namespace {

// A content part: a content object (protocol 12) or a resource (13).
bool _isPart(tqDataObjectBase* object) {
    if (object == nullptr) return false;
    short kind = object->protocol();
    return kind == 12 || kind == 13;
}

}  // namespace

PParts_Extra::PParts_Extra() : PFolder_Extra("TQParts") {}

PParts_Extra::~PParts_Extra() = default;

namespace {

// Every new data object with parts makes a part list and frees it with the
// object: the room of the list's log settings is the thread's, kept for the
// next list.
using KeptExtras = PKeptRooms<sizeof(PParts_Extra), 64>;

PParts_Extra* _newExtra() {
    void* room = KeptExtras::take(sizeof(PParts_Extra));
    try {
        return new (room) PParts_Extra();
    } catch (...) {
        KeptExtras::give(room, sizeof(PParts_Extra));
        throw;
    }
}

}  // namespace

TQParts::TQParts() : _tracker(&pcoll::destroyDataObject), _extra(_newExtra()) {
    _trace("+ TQParts::TQParts() ");
    setName("TQParts");
    _trace("- TQParts::TQParts() ");
}

// The list's cells and the tracker's records go with the base class and the
// member, each emptied once.
TQParts::~TQParts() {
    _trace("+ TQParts::~TQParts() ");
    pcoll::deleteDataObjects(*this);
    _trace("- TQParts::~TQParts() ");
    _extra->~PParts_Extra();
    KeptExtras::give(_extra, sizeof(PParts_Extra));
}

void TQParts::_trace(const char* text) {
    if (_extra->entryExitEnabled) _extra->logger->trace_entry_exit(TQString(text) + pcoll::address(this));
}

void TQParts::_debug(const char* text, TQDDO* item, tqXDO* part) {
    if (!_extra->debugEnabled) return;
    _extra->logger->debug(TQString(text) + pcoll::address(item) + " member: " + pcoll::address(part) +
                          pcoll::address(this));
}

tqDataObjectBase* TQParts::_trackablePart(const TQAny& element, const char* location) {
    tqDataObjectBase* object = element;  // 418 for anything but a data object
    if (object == nullptr) throwUsageError(400, location, "");
    if (!_isPart(object)) throwUsageError(400, location, "");
    return pcoll::identity(object);
}

pcoll::PTrackedSteps TQParts::_steps() {
    return pcoll::PTrackedSteps::ofDataObjects(
        _tracker, [](const TQAny& element) { return _trackablePart(element, "TQParts::_updateItemList"); },
        &pcoll::skeletonOf,
        [this](const TQAny& element, const char* function) {
            pcoll::refuseHeld(*this, element, PThrowSite{function});
        });
}

void TQParts::_updateItemList(const TQAny& element, char action) { _steps().record(element, action); }

VLO_TRACKED_COLLECTION_EDITS(TQParts)

void TQParts::removeAllElements() {
    _steps().removingAll(*this, true);
    TQSequentialCollection::removeAllElements();
}

void TQParts::_checkItem(TQDDO* item, tqXDO* part, const char* function, const char* appended) {
    if (item == nullptr || part == nullptr) throwUsageError(303, function, appended);
    if (!pcoll::holdsCollection(item, "TQParts", this)) throwUsageError(420, function, "");
    if (item->getDatastore() == nullptr) throwUsageError(422, function, "");
}

void TQParts::addMember(TQDDO* item, tqXDO* part) {
    _trace("+ TQParts::addMember(TQDDO,tqXDO) ");
    _debug("TQParts::addMember(TQDDO,tqXDO) item: ", item, part);
    _checkItem(item, part, "TQParts::addMember", ": TQParts::addMember() ");
    _steps().addMember(*this, TQAny(static_cast<tqDataObjectBase*>(part)), item->getDatastore(), "addPart",
                       PThrowSite{"TQParts::addMember"},
                       [&](tqDatastoreExt& server) { server.addPart(item, part); });
    _trace("- TQParts::addMember(TQDDO,tqXDO) ");
}

// Parts are matched by identity. The element leaves the collection only
// once the server has removed the part.
void TQParts::removeMember(TQDDO* item, tqXDO* part) {
    _trace("+ TQParts::removeMember(TQDDO,tqXDO) ");
    _debug("TQParts::removeMember(TQDDO,tqXDO) item: ", item, part);
    _checkItem(item, part, "TQParts::removeMember", ": TQParts::removeMember() ");
    tqDataObjectBase* wanted = pcoll::identity(part);
    _steps().removeMember(
        *this, TQAny(static_cast<tqDataObjectBase*>(part)),
        [wanted](const TQAny& element) {
            tqDataObjectBase* object = pcoll::objectOf(element);
            return _isPart(object) && pcoll::identity(object) == wanted;
        },
        item->getDatastore(), "removePart", PThrowSite{"TQParts::removeMember"},
        [&](tqDatastoreExt& server) { server.removePart(item, part); }, false);
    _trace("- TQParts::removeMember(TQDDO,tqXDO) ");
}

tqCollection* TQParts::getAffiliatedTypes(unsigned long affiliatedType) {
    auto parts = std::make_unique<TQSequentialCollection>();
    for (PNode* node = _getHead(); node; node = node->next) {
        tqDataObjectBase* object = pcoll::objectOf(*node->value);
        if (object == nullptr || object->protocol() != 12) continue;
        tqXDO* content = dynamic_cast<tqXDO*>(object);
        if (content && content->getAffiliatedType() == affiliatedType) parts->addElement(TQAny(object));
    }
    return parts.release();
}

int TQParts::isTracking() { return _tracker.isTracking(); }

void TQParts::setTracking(int on) { _tracker.setTracking(on); }

void TQParts::_deleteItemList() { _tracker.clear(); }

tqCollection* TQParts::listTracking() { return _tracker.records(); }

void** TQParts::listAddedTracks(long& count) { return _tracker.list('a', count); }

void** TQParts::listRemovedTracks(long& count) { return _tracker.list('r', count); }
