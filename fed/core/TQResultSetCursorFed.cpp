#include "TQResultSetCursorFed.h"

#include "TQDatastoreFed.h"
#include "TQExceptionBase.h"

TQResultSetCursorFed::TQResultSetCursorFed(TQDatastoreFed* datastore) : _datastore(datastore) {
    if (_datastore != nullptr) _cursorId = _datastore->_addCursor(this);
}

TQResultSetCursorFed::~TQResultSetCursorFed() {
    if (_datastore != nullptr) _datastore->_removeCursor(_cursorId);
}

TQString TQResultSetCursorFed::objectType() { return "TQResultSetCursorFed"; }

void TQResultSetCursorFed::datastoreDisconnected() {
    try {
        if (isOpen() != 0) close();
    } catch (const TQExceptionBase&) {
        // The datastore is going away: a cursor that cannot close is
        // forgotten all the same.
    }
    _datastore = nullptr;
}

TQString TQResultSetCursorFed::getCursorId() { return _cursorId; }
