#include "TQChildCollection.h"

#include <memory>

#include "PCollectionSupport.h"
#include "PThrow.h"
#include "TQAny.h"
#include "TQDDO.h"
#include "TQSequentialIterator.h"
#include "tqDatastoreExt.h"

TQChildCollection::TQChildCollection() : _tracker(&pcoll::destroyDataObject) { setName("TQChildCollection"); }

TQChildCollection::~TQChildCollection() {
    pcoll::deleteDataObjects(*this);
    TQSequentialCollection::removeAllElements();
    _tracker.clear();
}

// A null value or a value that is no data object cannot be tracked.
tqDataObjectBase* TQChildCollection::_trackable(const TQAny& element) {
    tqDataObjectBase* object = pcoll::objectOf(element);
    short kind = object ? object->protocol() : 0;
    if (kind != 5 && kind != 1 && kind != 13)
        throwUsageError(400, "TQChildCollection::_updateItemList", __FILE__, __LINE__, "");
    return pcoll::identity(object);
}

void TQChildCollection::_updateItemList(const TQAny& element, char action) {
    tqDataObjectBase* object = _trackable(element);
    _tracker.record(object, pcoll::pidText(object), action, [this, object] { return _cloneForTracking(object); });
}

// The copy carries what deleting the component and its own components on
// the server needs: identifier, properties and, for each child collection,
// copies of its TQDDO children (recorded as added in the new collection).
TQDDOBase* TQChildCollection::_cloneForTracking(tqDataObjectBase* object) {
    if (object == nullptr) return nullptr;
    std::unique_ptr<tqDataObjectBase> held(pcoll::skeletonOf(object));
    TQDDOBase* copy = dynamic_cast<TQDDOBase*>(held.get());
    TQDDOBase* from = dynamic_cast<TQDDOBase*>(object);
    if (copy == nullptr) return nullptr;
    if (from == nullptr) {
        held.release();
        return copy;
    }
    for (unsigned short i = 1; i <= from->dataCount(); ++i) {
        if (from->getDataNameSpace(i) != "CHILD") continue;
        TQAny value = from->getData(i);
        if (value.typeCode() != TQAny::tc_collection || value.value() == nullptr) continue;
        auto children = std::make_unique<TQChildCollection>();
        TQString name = from->getDataName(i);
        unsigned short id = copy->addData("CHILD", static_cast<const char*>(name));
        copy->addDataProperty(id, "type", TQAny(static_cast<unsigned short>(1072)));
        std::unique_ptr<tqIterator> it(static_cast<tqCollection*>(value.value())->createIterator());
        while (it->more()) {
            TQAny* element = it->next();
            if (element == nullptr) continue;
            tqDataObjectBase* child = *element;  // 418 for anything but a data object
            if (child == nullptr || child->protocol() != 5) continue;
            std::unique_ptr<TQDDOBase> childCopy(_cloneForTracking(child));
            if (childCopy == nullptr) continue;
            children->addElement(TQAny(static_cast<tqDataObjectBase*>(childCopy.get())));
            childCopy.release();
        }
        copy->setData(id, TQAny(static_cast<tqCollection*>(children.release())));
    }
    held.release();
    return copy;
}

// The collection deletes its children; holding one twice would delete it
// twice.
void TQChildCollection::_refuseDuplicate(const TQAny& element, const char* function) {
    if (pcoll::holds(*this, pcoll::objectOf(element))) throwUsageError(306, function, __FILE__, __LINE__);
}

void TQChildCollection::addElement(const TQAny& element) {
    _refuseDuplicate(element, "TQChildCollection::addElement");
    if (_tracker.isTracking()) _updateItemList(element, 'a');
    else _tracker.forget(pcoll::identity(pcoll::objectOf(element)));
    TQSequentialCollection::addElement(element);
}

// The iterator is checked first: a refused insertion must leave no record,
// or the connector would create a component that is not there.
void TQChildCollection::insertElementAt(const TQAny& element, tqIterator& where) {
    _nodeAt(where, "TQSequentialCollection::insertElementAt");
    _refuseDuplicate(element, "TQChildCollection::insertElementAt");
    if (_tracker.isTracking()) _updateItemList(element, 'a');
    else _tracker.forget(pcoll::identity(pcoll::objectOf(element)));
    TQSequentialCollection::insertElementAt(element, where);
}

void TQChildCollection::replaceElementAt(const TQAny& element, tqIterator& where) {
    TQAny* old = _nodeAt(where, "TQSequentialCollection::replaceElementAt")->value;
    tqDataObjectBase* before = pcoll::identity(pcoll::objectOf(*old));
    tqDataObjectBase* after = pcoll::identity(pcoll::objectOf(element));
    if (before != nullptr && before == after) return;
    _refuseDuplicate(element, "TQChildCollection::replaceElementAt");
    if (_tracker.isTracking()) {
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

void TQChildCollection::removeElementAt(tqIterator& where) {
    TQAny* element = _nodeAt(where, "TQSequentialCollection::removeElementAt")->value;
    if (_tracker.isTracking()) _updateItemList(*element, 'r');
    else _tracker.forget(pcoll::identity(pcoll::objectOf(*element)));
    TQSequentialCollection::removeElementAt(where);
}

void TQChildCollection::removeAllElements() {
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

void TQChildCollection::addMember(TQDDO* child) {
    if (child == nullptr)
        throwUsageError(303, "TQChildCollection::addMember", __FILE__, __LINE__, ": TQChildCollection::addMember() ");
    if (child->getDatastore() == nullptr) throwUsageError(422, "TQChildCollection::addMember", __FILE__, __LINE__, "");
    TQAny element(static_cast<tqDataObjectBase*>(child));
    _refuseDuplicate(element, "TQChildCollection::addMember");
    tqDatastoreExt* extension = pcoll::extensionFor(child->getDatastore(), "addChild", "TQChildCollection::addMember",
                                                    __FILE__, __LINE__);
    extension->addChild(dynamic_cast<tqDataObject*>(getOwner()), child);
    TQSequentialCollection::addElement(element);
    _tracker.forget(pcoll::identity(child));
}

// The element leaves the collection only once the server has removed the
// child, so a refused or failed call changes nothing.
void TQChildCollection::removeMember(TQDDO* child) {
    if (child == nullptr)
        throwUsageError(303, "TQChildCollection::removeMember", __FILE__, __LINE__,
                        ": TQChildCollection::removeMember() ");
    if (child->getDatastore() == nullptr)
        throwUsageError(422, "TQChildCollection::removeMember", __FILE__, __LINE__, "");
    TQString wanted = pcoll::pidText(child);
    tqDataObjectBase* self = pcoll::identity(child);
    PNode* found = nullptr;
    for (PNode* node = _getHead(); node && !found; node = node->next) {
        tqDataObjectBase* object = pcoll::objectOf(*node->value);
        if (object == nullptr) continue;
        short kind = object->protocol();
        if (kind != 1 && kind != 5 && kind != 13) continue;
        if (pcoll::identity(object) == self || pcoll::pidText(object) == wanted) found = node;
    }
    if (found == nullptr) throwUsageError(419, "TQChildCollection::removeMember", __FILE__, __LINE__, "");
    tqDatastoreExt* extension = pcoll::extensionFor(child->getDatastore(), "removeChild",
                                                    "TQChildCollection::removeMember", __FILE__, __LINE__);
    extension->removeChild(dynamic_cast<tqDataObject*>(getOwner()), child);
    tqDataObjectBase* object = pcoll::objectOf(*found->value);
    _unlink(found);
    _tracker.forget(pcoll::identity(object));
    // Matched by pid text, the element's own object has no other owner left.
    if (pcoll::identity(object) != self) delete object;
}

int TQChildCollection::isTracking() { return _tracker.isTracking(); }

void TQChildCollection::setTracking(int on) { _tracker.setTracking(on); }

void TQChildCollection::_deleteItemList() { _tracker.clear(); }

tqCollection* TQChildCollection::listTracking() { return _tracker.records(); }

void** TQChildCollection::listAddedTracks(long& count) { return _tracker.list('a', count); }

void** TQChildCollection::listRemovedTracks(long& count) { return _tracker.list('r', count); }
