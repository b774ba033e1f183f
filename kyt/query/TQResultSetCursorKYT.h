#pragma once
// The result cursor of a main-connector query.
//
// Interface that the query result cursor completes (compiling the query,
// the search call, building data objects block by block); today the two
// operations that a datastore's disconnect uses on the cursors it still
// lists.
#include "tqResultSetCursor.h"
#include "vloexport.h"

class VLO_EXPORT TQResultSetCursorKYT : public tqResultSetCursor {
public:
    ~TQResultSetCursorKYT() override;

    // "TQResultSetCursorKYT".
    TQString objectType() override;
    // Closes an open cursor (errors ignored) and releases its server-side
    // resources on behalf of the datastore. Leaves the cursor in the
    // datastore's list and does not delete it.
    virtual void destroyByDS();
    // The key the cursor got from the datastore's open-cursor list.
    TQString cursorName();

protected:
    TQResultSetCursorKYT();
    void setCursorName(const TQString& name);

private:
    TQResultSetCursorKYT(const TQResultSetCursorKYT&) = delete;
    TQResultSetCursorKYT& operator=(const TQResultSetCursorKYT&) = delete;

    TQString _cursorName;
};
