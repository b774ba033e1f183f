#pragma once
#include "PItemTrack.h"
#include "TQSequentialCollection.h"
#include "vloexport.h"

class TQLink;
namespace pcoll {
class PTrackedSteps;
}

// The links of an item: the value of a data item in name space "LINK"
// whose "type" is 1071. Each element is an untyped-pointer value (type code
// 17) referring to a TQLink, which the collection owns; a link is an element
// at most once. Seen from the owner, a link is outbound when the owner is
// its source and inbound when the owner is its target.
//
// While tracking is on, element operations record each link that enters or
// leaves, keyed by the pid text of the far end; a removed link is recorded
// as a copy that owns copies of its ends. The member operations change the
// links on the server at once and then the collection, recording nothing.
class VLO_EXPORT TQLinkCollection : public TQSequentialCollection {
public:
    TQLinkCollection();
    ~TQLinkCollection() override;

    void addElement(const TQAny& element) override;
    void insertElementAt(const TQAny& element, tqIterator& where) override;
    void replaceElementAt(const TQAny& element, tqIterator& where) override;
    void removeElementAt(tqIterator& where) override;
    void removeAllElements() override;
    virtual void addMember(TQLink* link);
    // Matches by the pid texts of source and target. The link passed in
    // stays the caller's; an element link matched only by its ends is
    // deleted.
    virtual void removeMember(TQLink* link);
    // Removes every link on the server, then from the collection; the links
    // go back to the caller.
    virtual void removeAllMembers();
    virtual int isTracking();
    virtual void setTracking(int on);
    virtual void _deleteItemList();
    // Drops the pending additions at once when they are all the records
    // there are (see PItemTracker::dropAdditions); 1 when done, else 0.
    int _deleteAddedItems();
    virtual tqCollection* listTracking();
    virtual void** listAddedTracks(long& count);
    virtual void** listRemovedTracks(long& count);
    virtual tqIterator* createOutboundIterator() const;
    virtual tqIterator* createInboundIterator() const;

private:
    // The link of an element and its record key; TQUsageError 400 when
    // tracking cannot accept it.
    TQLink* _trackable(const TQAny& element, TQString& key);
    pcoll::PTrackedSteps _steps();
    void _refuseDuplicate(const TQAny& element, const char* function);
    // Deletes the links of all link elements and nulls them.
    void _deleteLinks();

    PItemTracker _tracker;
};
