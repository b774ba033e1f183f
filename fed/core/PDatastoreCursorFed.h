#pragma once
// A cursor that the federated datastore lists while it is open. The
// datastore sits below its queries: it knows its cursors only by this, to
// tell them that it is going away and to delete them at disconnect.
#include "vloexport.h"

class VLO_EXPORT PDatastoreCursorFed {
public:
    virtual ~PDatastoreCursorFed();

    // Closes an open cursor and makes every later use fail with 310,
    // without touching the datastore's list.
    virtual void datastoreDisconnected() = 0;
};
