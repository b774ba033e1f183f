#include "TQFolder.h"

#include "PCollectionSupport.h"
#include "PLogFloor.h"
#include "PThrow.h"
#include "TQAny.h"
#include "TQDDO.h"
#include "TQLogAccessor.h"
#include "TQLogPriority_default.h"
#include "tqDatastoreExt.h"
#include "tqLog.h"

// While the log floor rules out entry and exit lines, and so debug lines
// below them, no log could write either: none is asked, and the switches
// stay off, as the log would have answered. Every part list is made so.
PFolder_Extra::PFolder_Extra(const char* loggerName) : logger(nullptr), debugEnabled(0), entryExitEnabled(0) {
    if (plog::quietAt(TQLogPriority_default::TRACE_ENTRY_EXIT_INT)) return;
    logger = TQLogAccessor::getInstance(loggerName);
    debugEnabled = logger && logger->isEnabled_debug() ? 1 : 0;
    entryExitEnabled = logger && logger->isEnabled_trace_entry_exit() ? 1 : 0;
}

PFolder_Extra::~PFolder_Extra() = default;

TQFolder::TQFolder() : _tracker(&pcoll::destroyDataObject), _extra(new PFolder_Extra("TQFolder")) {
    _trace("+ TQFolder::TQFolder() ");
    setName("TQFolder");
    _trace("- TQFolder::TQFolder() ");
}

TQFolder::~TQFolder() {
    _trace("+ TQFolder::~TQFolder() ");
    pcoll::deleteDataObjects(*this);
    TQSequentialCollection::removeAllElements();
    _tracker.clear();
    _trace("- TQFolder::~TQFolder() ");
    delete _extra;
}

void TQFolder::_trace(const char* text) {
    if (_extra->entryExitEnabled) _extra->logger->trace_entry_exit(TQString(text) + pcoll::address(this));
}

void TQFolder::_debug(const char* text, TQDDO* folder, TQDDO* member) {
    if (!_extra->debugEnabled) return;
    _extra->logger->debug(TQString(text) + pcoll::address(folder) + " member: " + pcoll::address(member) +
                          pcoll::address(this));
}

// Only data-object elements can be tracked; a null value or any other kind
// of value has no object whose protocol could be read.
tqDataObjectBase* TQFolder::_trackable(const TQAny& element) {
    tqDataObjectBase* object = pcoll::objectOf(element);
    if (object == nullptr) throwUsageError(400, "TQFolder::_updateItemList", ": TQFolder element ");
    short kind = object->protocol();
    if (!pcoll::isItem(object))
        throwUsageError(400, "TQFolder::_updateItemList", TQString(": ") + object->getObjectType() + ", protocol : " + TQString(kind));
    return pcoll::identity(object);
}

pcoll::PTrackedSteps TQFolder::_steps() {
    return pcoll::PTrackedSteps::ofDataObjects(
        _tracker, [this](const TQAny& element) { return _trackable(element); }, &pcoll::skeletonOf,
        [this](const TQAny& element, const char* function) {
            pcoll::refuseHeld(*this, element, PThrowSite{function});
        });
}

void TQFolder::_updateItemList(const TQAny& element, char action) { _steps().record(element, action); }

VLO_TRACKED_COLLECTION_EDITS(TQFolder)

void TQFolder::removeAllElements() {
    _steps().removingAll(*this, true);
    TQSequentialCollection::removeAllElements();
}

void TQFolder::_checkItem(TQDDO* folder, TQDDO* member, const char* function, const char* appended) {
    if (folder == nullptr || member == nullptr) throwUsageError(303, function, appended);
    if (!pcoll::holdsCollection(folder, "TQFolder", this)) throwUsageError(417, function, "");
    if (folder->getDatastore() == nullptr) throwUsageError(422, function, "");
}

void TQFolder::addMember(TQDDO* folder, TQDDO* member) {
    _trace("+ TQFolder::addMember(TQDDO,TQDDO) ");
    _debug("TQFolder::addMember(TQDDO,TQDDO) folder: ", folder, member);
    _checkItem(folder, member, "TQFolder::addMember", ": TQFolder::addMember() ");
    _steps().addMember(*this, TQAny(static_cast<tqDataObjectBase*>(member)), folder->getDatastore(), "addToFolder",
                       PThrowSite{"TQFolder::addMember"},
                       [&](tqDatastoreExt& server) { server.addToFolder(folder, member); });
    _trace("- TQFolder::addMember(TQDDO,TQDDO) ");
}

// Members are matched by pid text. The element leaves the collection only
// once the server has removed it, so a refused or failed call leaves the
// folder and every object as they were.
void TQFolder::removeMember(TQDDO* folder, TQDDO* member) {
    _trace("+ TQFolder::removeMember(TQDDO,TQDDO) ");
    _debug("TQFolder::removeMember(TQDDO,TQDDO) folder: ", folder, member);
    _checkItem(folder, member, "TQFolder::removeMember", ": TQFolder::removeMember() ");
    TQString wanted = pcoll::pidText(member);
    _steps().removeMember(
        *this, TQAny(static_cast<tqDataObjectBase*>(member)),
        [&](const TQAny& element) {
            tqDataObjectBase* object = pcoll::objectOf(element);
            return pcoll::isItem(object) && pcoll::pidText(object) == wanted;
        },
        folder->getDatastore(), "removeFromFolder", PThrowSite{"TQFolder::removeMember"},
        [&](tqDatastoreExt& server) { server.removeFromFolder(folder, member); }, true);
    _trace("- TQFolder::removeMember(TQDDO,TQDDO) ");
}

int TQFolder::isTracking() { return _tracker.isTracking(); }

void TQFolder::setTracking(int on) { _tracker.setTracking(on); }

void TQFolder::_deleteItemList() { _tracker.clear(); }

int TQFolder::_deleteAddedItems() { return _tracker.dropAdditions() ? 1 : 0; }

tqCollection* TQFolder::listTracking() { return _tracker.records(); }

void** TQFolder::listAddedTracks(long& count) { return _tracker.list('a', count); }

void** TQFolder::listRemovedTracks(long& count) { return _tracker.list('r', count); }
