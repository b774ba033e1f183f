#pragma once
#include "PItemTrack.h"
#include "TQSequentialCollection.h"
#include "vloexport.h"

class TQDDO;
class TQDDOBase;
namespace pcoll {
class PTrackedSteps;
}

// The child components of one child component type of an item: the value
// of a data item in name space "CHILD" whose "type" is 1072. Elements are
// data-object values of TQDDO, TQDDOBase or resource children; the
// collection owns them and holds each at most once.
//
// While tracking is on, element operations record each child that enters
// or leaves; a removed child is recorded as a copy (identifier, properties
// and, recursively, its own child collections), so the component can
// still be deleted on the server after the child itself is gone.
// addMember and removeMember change the server at once, through the
// extension of the child's datastore, and then the collection.
class VLO_EXPORT TQChildCollection : public TQSequentialCollection {
public:
    TQChildCollection();
    ~TQChildCollection() override;

    void addElement(const TQAny& element) override;
    void insertElementAt(const TQAny& element, tqIterator& where) override;
    void replaceElementAt(const TQAny& element, tqIterator& where) override;
    void removeElementAt(tqIterator& where) override;
    void removeAllElements() override;
    virtual int isTracking();
    virtual void setTracking(int on);
    virtual void _deleteItemList();
    virtual tqCollection* listTracking();
    virtual void** listAddedTracks(long& count);
    virtual void** listRemovedTracks(long& count);

    void addMember(TQDDO* child);
    // Matches by identity or pid text. The child passed in stays the
    // caller's; an element that only has its pid text is deleted.
    void removeMember(TQDDO* child);

private:
    tqDataObjectBase* _trackable(const TQAny& element);
    pcoll::PTrackedSteps _steps();
    TQDDOBase* _cloneForTracking(tqDataObjectBase* object);

    PItemTracker _tracker;
};
