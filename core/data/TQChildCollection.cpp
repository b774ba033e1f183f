#include "TQChildCollection.h"

#include <memory>

#include "PCollectionSupport.h"
#include "PThrow.h"
#include "TQAny.h"
#include "TQDDO.h"
#include "tqDatastoreExt.h"
#include "tqIterator.h"

TQChildCollection::TQChildCollection() : _tracker(&pcoll::destroyDataObject) { setName("TQChildCollection"); }

// The cells and the tracker's records go with the base class and the
// member, each emptied once.
TQChildCollection::~TQChildCollection() { pcoll::deleteDataObjects(*this); }

// A null value or a value that is no data object cannot be tracked.
tqDataObjectBase* TQChildCollection::_trackable(const TQAny& element) {
    tqDataObjectBase* object = pcoll::objectOf(element);
    if (!pcoll::isItem(object))
        throwUsageError(400, "TQChildCollection::_updateItemList", "");
    return pcoll::identity(object);
}

pcoll::PTrackedSteps TQChildCollection::_steps() {
    return pcoll::PTrackedSteps::ofDataObjects(
        _tracker, [this](const TQAny& element) { return _trackable(element); },
        [this](tqDataObjectBase* object) { return _cloneForTracking(object); },
        [this](const TQAny& element, const char* function) {
            pcoll::refuseHeld(*this, element, PThrowSite{function});
        });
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

// A refused insertion must leave no record, or the connector would create
// a component that is not there.
VLO_TRACKED_COLLECTION_EDITS(TQChildCollection)

void TQChildCollection::removeAllElements() {
    _steps().removingAll(*this, true);
    TQSequentialCollection::removeAllElements();
}

void TQChildCollection::addMember(TQDDO* child) {
    if (child == nullptr)
        throwUsageError(303, "TQChildCollection::addMember", ": TQChildCollection::addMember() ");
    if (child->getDatastore() == nullptr) throwUsageError(422, "TQChildCollection::addMember", "");
    _steps().addMember(*this, TQAny(static_cast<tqDataObjectBase*>(child)), child->getDatastore(), "addChild",
                       PThrowSite{"TQChildCollection::addMember"},
                       [&](tqDatastoreExt& server) {
                           server.addChild(dynamic_cast<tqDataObject*>(getOwner()), child);
                       });
}

// The element leaves the collection only once the server has removed the
// child, so a refused or failed call changes nothing. The element's object,
// matched by pid text, is not deleted: the caller keeps or disposes of it.
void TQChildCollection::removeMember(TQDDO* child) {
    if (child == nullptr)
        throwUsageError(303, "TQChildCollection::removeMember", ": TQChildCollection::removeMember() ");
    if (child->getDatastore() == nullptr)
        throwUsageError(422, "TQChildCollection::removeMember", "");
    TQString wanted = pcoll::pidText(child);
    tqDataObjectBase* self = pcoll::identity(child);
    _steps().removeMember(
        *this, TQAny(static_cast<tqDataObjectBase*>(child)),
        [&](const TQAny& element) {
            tqDataObjectBase* object = pcoll::objectOf(element);
            return pcoll::isItem(object) && (pcoll::identity(object) == self || pcoll::pidText(object) == wanted);
        },
        child->getDatastore(), "removeChild", PThrowSite{"TQChildCollection::removeMember"},
        [&](tqDatastoreExt& server) { server.removeChild(dynamic_cast<tqDataObject*>(getOwner()), child); },
        false);
}

int TQChildCollection::isTracking() { return _tracker.isTracking(); }

void TQChildCollection::setTracking(int on) { _tracker.setTracking(on); }

void TQChildCollection::_deleteItemList() { _tracker.clear(); }

tqCollection* TQChildCollection::listTracking() { return _tracker.records(); }

void** TQChildCollection::listAddedTracks(long& count) { return _tracker.list('a', count); }

void** TQChildCollection::listRemovedTracks(long& count) { return _tracker.list('r', count); }
