#pragma once
#include "PItemTrack.h"
#include "TQSequentialCollection.h"
#include "vloexport.h"

class TQDDO;
class tqLog;
namespace pcoll {
class PTrackedSteps;
}

// The logger of a folder and the two trace switches, read once when the
// folder is made.
class VLO_EXPORT PFolder_Extra {
public:
    explicit PFolder_Extra(const char* loggerName = "TQFolder");
    virtual ~PFolder_Extra();

    tqLog* logger;  // not owned
    unsigned char debugEnabled;
    unsigned char entryExitEnabled;
};

// The members of a folder item: the "TQFolder" data item of the folder's
// TQDDO holds this collection, whose elements are data-object values of
// member items (TQDDO, TQDDOBase or resources). The folder owns its member
// objects; an object is an element at most once.
//
// Element operations only change memory and, while tracking is on, record
// each change for the connector that stores the folder. addMember and
// removeMember change the folder on the server at once through the
// datastore extension and record nothing; they change the collection only
// after the server call succeeded.
class VLO_EXPORT TQFolder : public TQSequentialCollection {
public:
    TQFolder();
    ~TQFolder() override;

    // The folder takes the object over. An object that is already an
    // element raises TQUsageError 306.
    void addElement(const TQAny& element) override;
    void insertElementAt(const TQAny& element, tqIterator& where) override;
    // The replaced and removed objects go back to the caller.
    void replaceElementAt(const TQAny& element, tqIterator& where) override;
    void removeElementAt(tqIterator& where) override;
    // Deletes every member object.
    void removeAllElements() override;
    virtual void addMember(TQDDO* folder, TQDDO* member);
    virtual void removeMember(TQDDO* folder, TQDDO* member);
    virtual int isTracking();
    virtual void setTracking(int on);
    virtual void _deleteItemList();
    // Drops the pending additions at once when they are all the records
    // there are (see PItemTracker::dropAdditions); 1 when done, else 0.
    int _deleteAddedItems();
    virtual tqCollection* listTracking();
    virtual void** listAddedTracks(long& count);
    virtual void** listRemovedTracks(long& count);

    void _updateItemList(const TQAny& element, char action);

private:
    // The member object of an element that tracking accepts; TQUsageError
    // 400 otherwise.
    tqDataObjectBase* _trackable(const TQAny& element);
    pcoll::PTrackedSteps _steps();
    void _checkItem(TQDDO* folder, TQDDO* member, const char* function, const char* appended);
    void _trace(const char* text);
    void _debug(const char* text, TQDDO* folder, TQDDO* member);

    PItemTracker _tracker;
    PFolder_Extra* _extra;
};
