#pragma once
// The result cursor of a federated query.
//
// Interface that the federated query cursor completes (running the query
// on the member datastores, merging their rows); today the registration
// with its datastore and the two operations that the datastore's disconnect
// uses on the cursors it still lists.
#include "TQString.h"
#include "tqResultSetCursor.h"
#include "vloexport.h"

class TQDatastoreFed;

class VLO_EXPORT TQResultSetCursorFed : public tqResultSetCursor {
public:
    // Leaves its datastore's list, unless the datastore was disconnected.
    ~TQResultSetCursorFed() override;

    // "TQResultSetCursorFed".
    TQString objectType() override;
    // Closes the cursor when it is open and forgets its datastore, so that
    // destroying it afterwards does not touch the datastore.
    virtual void datastoreDisconnected();
    // The id text under which the datastore lists the cursor.
    TQString getCursorId();

protected:
    // Registers the cursor with `datastore` under the datastore's next id.
    explicit TQResultSetCursorFed(TQDatastoreFed* datastore);

    TQDatastoreFed* _datastore;
    TQString _cursorId;

private:
    TQResultSetCursorFed(const TQResultSetCursorFed&) = delete;
    TQResultSetCursorFed& operator=(const TQResultSetCursorFed&) = delete;
};
