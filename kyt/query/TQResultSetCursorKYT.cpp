#include "TQResultSetCursorKYT.h"

TQResultSetCursorKYT::TQResultSetCursorKYT() = default;

TQResultSetCursorKYT::~TQResultSetCursorKYT() = default;

TQString TQResultSetCursorKYT::objectType() { return TQString("TQResultSetCursorKYT"); }

void TQResultSetCursorKYT::destroyByDS() {
    if (isOpen() == 0) return;
    try {
        close();
    } catch (...) {
        // The datastore is going away; a cursor that cannot close is dropped.
    }
}

TQString TQResultSetCursorKYT::cursorName() { return _cursorName; }

void TQResultSetCursorKYT::setCursorName(const TQString& name) { _cursorName = name; }
