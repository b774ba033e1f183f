#include "TQParts.h"

#include <memory>

#include "PCollectionSupport.h"
#include "PThrow.h"
#include "TQAny.h"
#include "TQDDO.h"
#include "TQSequentialIterator.h"
#include "tqDatastoreExt.h"
#include "tqLog.h"
#include "tqXDO.h"

PParts_Extra::PParts_Extra() : PFolder_Extra("TQParts") {}

PParts_Extra::~PParts_Extra() = default;

TQParts::TQParts() : _tracker(&pcoll::destroyDataObject), _extra(new PParts_Extra()) {
    _trace("+ TQParts::TQParts() ");
    setName("TQParts");
    _trace("- TQParts::TQParts() ");
}

TQParts::~TQParts() {
    _trace("+ TQParts::~TQParts() ");
    pcoll::deleteDataObjects(*this);
    TQSequentialCollection::removeAllElements();
    _tracker.clear();
    _trace("- TQParts::~TQParts() ");
    delete _extra;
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
    if (object == nullptr) throwUsageError(400, location, __FILE__, __LINE__, "");
    short kind = object->protocol();
    if (kind != 12 && kind != 13) throwUsageError(400, location, __FILE__, __LINE__, "");
    return pcoll::identity(object);
}

void TQParts::_recordPart(const TQAny& element, char action, const char* location) {
    tqDataObjectBase* object = _trackablePart(element, location);
    _tracker.record(object, pcoll::pidText(object), action, [object] { return pcoll::skeletonOf(object); });
}

void TQParts::_updateItemList(const TQAny& element, char action) {
    _recordPart(element, action, "TQParts::_updateItemList");
}

// The collection deletes its parts; holding one twice would delete it twice.
void TQParts::_refuseDuplicate(const TQAny& element, const char* function) {
    if (pcoll::holds(*this, pcoll::objectOf(element))) throwUsageError(306, function, __FILE__, __LINE__);
}

void TQParts::addElement(const TQAny& element) {
    _refuseDuplicate(element, "TQParts::addElement");
    if (_tracker.isTracking()) _updateItemList(element, 'a');
    else _tracker.forget(pcoll::identity(pcoll::objectOf(element)));
    TQSequentialCollection::addElement(element);
}

// The iterator is checked first: a refused insertion must leave no record.
void TQParts::insertElementAt(const TQAny& element, tqIterator& where) {
    _nodeAt(where, "TQSequentialCollection::insertElementAt");
    _refuseDuplicate(element, "TQParts::insertElementAt");
    if (_tracker.isTracking()) _updateItemList(element, 'a');
    else _tracker.forget(pcoll::identity(pcoll::objectOf(element)));
    TQSequentialCollection::insertElementAt(element, where);
}

void TQParts::replaceElementAt(const TQAny& element, tqIterator& where) {
    TQAny* old = _nodeAt(where, "TQSequentialCollection::replaceElementAt")->value;
    tqDataObjectBase* before = pcoll::identity(pcoll::objectOf(*old));
    tqDataObjectBase* after = pcoll::identity(pcoll::objectOf(element));
    if (before != nullptr && before == after) return;
    _refuseDuplicate(element, "TQParts::replaceElementAt");
    if (_tracker.isTracking()) {
        _trackablePart(*old, "TQParts::_updateItemList");
        _trackablePart(element, "TQParts::_updateItemList");
        _updateItemList(*old, 'r');
        _updateItemList(element, 'a');
    } else {
        _tracker.forget(before);
        _tracker.forget(after);
    }
    TQSequentialCollection::replaceElementAt(element, where);
}

void TQParts::removeElementAt(tqIterator& where) {
    TQAny* element = _nodeAt(where, "TQSequentialCollection::removeElementAt")->value;
    if (_tracker.isTracking()) _updateItemList(*element, 'r');
    else _tracker.forget(pcoll::identity(pcoll::objectOf(*element)));
    TQSequentialCollection::removeElementAt(where);
}

void TQParts::removeAllElements() {
    const int tracking = _tracker.isTracking();
    if (tracking) {
        for (PNode* node = _getHead(); node; node = node->next) _trackablePart(*node->value, "TQParts::_updateItemList");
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

void TQParts::_checkItem(TQDDO* item, tqXDO* part, const char* function, const char* appended) {
    if (item == nullptr || part == nullptr) throwUsageError(303, function, __FILE__, __LINE__, appended);
    if (!pcoll::holdsCollection(item, "TQParts", this)) throwUsageError(420, function, __FILE__, __LINE__, "");
    if (item->getDatastore() == nullptr) throwUsageError(422, function, __FILE__, __LINE__, "");
}

void TQParts::addMember(TQDDO* item, tqXDO* part) {
    _trace("+ TQParts::addMember(TQDDO,tqXDO) ");
    _debug("TQParts::addMember(TQDDO,tqXDO) item: ", item, part);
    _checkItem(item, part, "TQParts::addMember", ": TQParts::addMember() ");
    TQAny element(static_cast<tqDataObjectBase*>(part));
    _refuseDuplicate(element, "TQParts::addMember");
    tqDatastoreExt* extension =
        pcoll::extensionFor(item->getDatastore(), "addPart", "TQParts::addMember", __FILE__, __LINE__);
    extension->addPart(item, part);
    TQSequentialCollection::addElement(element);
    _tracker.forget(pcoll::identity(part));
    _trace("- TQParts::addMember(TQDDO,tqXDO) ");
}

// Parts are matched by identity. The element leaves the collection only
// once the server has removed the part.
void TQParts::removeMember(TQDDO* item, tqXDO* part) {
    _trace("+ TQParts::removeMember(TQDDO,tqXDO) ");
    _debug("TQParts::removeMember(TQDDO,tqXDO) item: ", item, part);
    _checkItem(item, part, "TQParts::removeMember", ": TQParts::removeMember() ");
    tqDataObjectBase* wanted = pcoll::identity(part);
    PNode* found = nullptr;
    for (PNode* node = _getHead(); node && !found; node = node->next) {
        tqDataObjectBase* object = pcoll::objectOf(*node->value);
        if (object == nullptr) continue;
        short kind = object->protocol();
        if ((kind == 12 || kind == 13) && pcoll::identity(object) == wanted) found = node;
    }
    if (found == nullptr) throwUsageError(419, "TQParts::removeMember", __FILE__, __LINE__, "");
    tqDatastoreExt* extension =
        pcoll::extensionFor(item->getDatastore(), "removePart", "TQParts::removeMember", __FILE__, __LINE__);
    extension->removePart(item, part);
    _unlink(found);
    _tracker.forget(wanted);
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
