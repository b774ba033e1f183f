#include "TQFolder.h"

#include <memory>

#include "PCollectionSupport.h"
#include "PThrow.h"
#include "TQAny.h"
#include "TQDDO.h"
#include "TQLogAccessor.h"
#include "TQSequentialIterator.h"
#include "tqDatastoreExt.h"
#include "tqLog.h"

PFolder_Extra::PFolder_Extra(const char* loggerName)
    : logger(TQLogAccessor::getInstance(loggerName)),
      debugEnabled(logger && logger->isEnabled_debug() ? 1 : 0),
      entryExitEnabled(logger && logger->isEnabled_trace_entry_exit() ? 1 : 0) {}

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
    if (object == nullptr) throwUsageError(400, "TQFolder::_updateItemList", __FILE__, __LINE__, ": TQFolder element ");
    short kind = object->protocol();
    if (kind != 5 && kind != 1 && kind != 13)
        throwUsageError(400, "TQFolder::_updateItemList", __FILE__, __LINE__,
                        TQString(": ") + object->getObjectType() + ", protocol : " + TQString(kind));
    return pcoll::identity(object);
}

void TQFolder::_updateItemList(const TQAny& element, char action) {
    tqDataObjectBase* object = _trackable(element);
    _tracker.record(object, pcoll::pidText(object), action, [object] { return pcoll::skeletonOf(object); });
}

// The folder deletes its members; holding one object twice would delete
// it twice.
void TQFolder::_refuseDuplicate(const TQAny& element, const char* function) {
    if (pcoll::holds(*this, pcoll::objectOf(element))) throwUsageError(306, function, __FILE__, __LINE__);
}

void TQFolder::addElement(const TQAny& element) {
    _refuseDuplicate(element, "TQFolder::addElement");
    if (_tracker.isTracking()) _updateItemList(element, 'a');
    else _tracker.forget(pcoll::identity(pcoll::objectOf(element)));
    TQSequentialCollection::addElement(element);
}

// The iterator is checked first: a refused insertion must leave no record.
void TQFolder::insertElementAt(const TQAny& element, tqIterator& where) {
    _nodeAt(where, "TQSequentialCollection::insertElementAt");
    _refuseDuplicate(element, "TQFolder::insertElementAt");
    if (_tracker.isTracking()) _updateItemList(element, 'a');
    else _tracker.forget(pcoll::identity(pcoll::objectOf(element)));
    TQSequentialCollection::insertElementAt(element, where);
}

void TQFolder::replaceElementAt(const TQAny& element, tqIterator& where) {
    TQAny* old = _nodeAt(where, "TQSequentialCollection::replaceElementAt")->value;
    tqDataObjectBase* before = pcoll::identity(pcoll::objectOf(*old));
    tqDataObjectBase* after = pcoll::identity(pcoll::objectOf(element));
    if (before != nullptr && before == after) return;
    _refuseDuplicate(element, "TQFolder::replaceElementAt");
    if (_tracker.isTracking()) {
        // Both elements are checked before either change is recorded, so a
        // refused element leaves no removal behind.
        _trackable(*old);
        _trackable(element);
        _updateItemList(*old, 'r');
        _updateItemList(element, 'a');
    } else {
        _tracker.forget(before);
        _tracker.forget(after);
    }
    TQSequentialCollection::replaceElementAt(element, where);
}

void TQFolder::removeElementAt(tqIterator& where) {
    TQAny* element = _nodeAt(where, "TQSequentialCollection::removeElementAt")->value;
    if (_tracker.isTracking()) _updateItemList(*element, 'r');
    else _tracker.forget(pcoll::identity(pcoll::objectOf(*element)));
    TQSequentialCollection::removeElementAt(where);
}

void TQFolder::removeAllElements() {
    const int tracking = _tracker.isTracking();
    if (tracking) {
        for (PNode* node = _getHead(); node; node = node->next) _trackable(*node->value);
    }
    for (PNode* node = _getHead(); node; node = node->next) {
        tqDataObjectBase* object = pcoll::objectOf(*node->value);
        if (tracking) _updateItemList(*node->value, 'r');
        else _tracker.forget(pcoll::identity(object));
        if (object) {
            delete object;
            node->value->setNull();
        }
    }
    TQSequentialCollection::removeAllElements();
}

void TQFolder::_checkItem(TQDDO* folder, TQDDO* member, const char* function, const char* appended) {
    if (folder == nullptr || member == nullptr) throwUsageError(303, function, __FILE__, __LINE__, appended);
    if (!pcoll::holdsCollection(folder, "TQFolder", this)) throwUsageError(417, function, __FILE__, __LINE__, "");
    if (folder->getDatastore() == nullptr) throwUsageError(422, function, __FILE__, __LINE__, "");
}

void TQFolder::addMember(TQDDO* folder, TQDDO* member) {
    _trace("+ TQFolder::addMember(TQDDO,TQDDO) ");
    _debug("TQFolder::addMember(TQDDO,TQDDO) folder: ", folder, member);
    _checkItem(folder, member, "TQFolder::addMember", ": TQFolder::addMember() ");
    TQAny element(static_cast<tqDataObjectBase*>(member));
    _refuseDuplicate(element, "TQFolder::addMember");
    tqDatastoreExt* extension =
        pcoll::extensionFor(folder->getDatastore(), "addToFolder", "TQFolder::addMember", __FILE__, __LINE__);
    extension->addToFolder(folder, member);
    TQSequentialCollection::addElement(element);
    _tracker.forget(pcoll::identity(member));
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
    PNode* found = nullptr;
    for (PNode* node = _getHead(); node && !found; node = node->next) {
        tqDataObjectBase* object = pcoll::objectOf(*node->value);
        if (object == nullptr) continue;
        short kind = object->protocol();
        if (kind != 1 && kind != 5 && kind != 13) continue;
        if (pcoll::pidText(object) == wanted) found = node;
    }
    if (found == nullptr) throwUsageError(419, "TQFolder::removeMember", __FILE__, __LINE__, "");
    tqDatastoreExt* extension = pcoll::extensionFor(folder->getDatastore(), "removeFromFolder",
                                                    "TQFolder::removeMember", __FILE__, __LINE__);
    extension->removeFromFolder(folder, member);
    tqDataObjectBase* object = pcoll::objectOf(*found->value);
    _unlink(found);
    _tracker.forget(pcoll::identity(object));
    if (pcoll::identity(object) != pcoll::identity(member)) delete object;
    _trace("- TQFolder::removeMember(TQDDO,TQDDO) ");
}

int TQFolder::isTracking() { return _tracker.isTracking(); }

void TQFolder::setTracking(int on) { _tracker.setTracking(on); }

void TQFolder::_deleteItemList() { _tracker.clear(); }

tqCollection* TQFolder::listTracking() { return _tracker.records(); }

void** TQFolder::listAddedTracks(long& count) { return _tracker.list('a', count); }

void** TQFolder::listRemovedTracks(long& count) { return _tracker.list('r', count); }
