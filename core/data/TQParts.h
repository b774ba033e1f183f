#pragma once
#include "PItemTrack.h"
#include "TQFolder.h"
#include "TQSequentialCollection.h"
#include "vloexport.h"

class TQDDO;
class tqXDO;
namespace pcoll {
class PTrackedSteps;
}

// The logger of a parts collection, laid out as a folder's.
class VLO_EXPORT PParts_Extra : public PFolder_Extra {
public:
    PParts_Extra();
    ~PParts_Extra() override;
};

// The content parts of a document item: the "TQParts" data item of the
// item's TQDDO holds this collection, whose elements are data-object values
// of content objects (tqXDO, protocol 12) or resources (13). The collection
// owns its parts and tracks element changes like a folder; addMember and
// removeMember change the document on the server at once and then the
// collection, recording nothing.
class VLO_EXPORT TQParts : public TQSequentialCollection {
public:
    TQParts();
    ~TQParts() override;

    void addElement(const TQAny& element) override;
    void insertElementAt(const TQAny& element, tqIterator& where) override;
    void replaceElementAt(const TQAny& element, tqIterator& where) override;
    void removeElementAt(tqIterator& where) override;
    void removeAllElements() override;
    virtual void addMember(TQDDO* item, tqXDO* part);
    // The part goes back to the caller.
    virtual void removeMember(TQDDO* item, tqXDO* part);
    // A new collection (the caller deletes it, not the parts) of the
    // content parts of one affiliated type, in collection order.
    virtual tqCollection* getAffiliatedTypes(unsigned long affiliatedType);
    virtual int isTracking();
    virtual void setTracking(int on);
    virtual void _deleteItemList();
    virtual tqCollection* listTracking();
    virtual void** listAddedTracks(long& count);
    virtual void** listRemovedTracks(long& count);

    void _updateItemList(const TQAny& element, char action);

protected:
    // The part of an element that tracking accepts: TQException 418 for a
    // value that is not a data object, TQUsageError 400 (at `location`) for
    // a null one or one that is not a content part.
    static tqDataObjectBase* _trackablePart(const TQAny& element, const char* location);
    // The checks shared by the member operations: 303, 420 and 422.
    void _checkItem(TQDDO* item, tqXDO* part, const char* function, const char* appended);
    void _trace(const char* text);
    void _debug(const char* text, TQDDO* item, tqXDO* part);
    PItemTracker& _changes() { return _tracker; }

private:
    pcoll::PTrackedSteps _steps();

    PItemTracker _tracker;
    PParts_Extra* _extra;
};
