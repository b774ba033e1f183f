#include "TQResultSetCursorKYT.h"

#include "PThrow.h"
#include "PTxManagerKYT.h"

TQResultSetCursorKYT::TQResultSetCursorKYT() = default;

// Not offered yet: the handed-over manager is freed as a failed
// construction frees it.
TQResultSetCursorKYT::TQResultSetCursorKYT(tqDatastore*, const char*, TQNVPair*, PTxManagerKYT* tx, TQBoolean deleteTx,
                                           TQBoolean) {
    if (deleteTx) delete tx;
    throwUsageError(341, "TQResultSetCursorKYT::TQResultSetCursorKYT", __FILE__, __LINE__);
}

TQResultSetCursorKYT::TQResultSetCursorKYT(TQDatastoreKYT*, TQCQExpr*, int, PTxManagerKYT* tx, TQBoolean deleteTx,
                                           TQBoolean) {
    if (deleteTx) delete tx;
    throwUsageError(341, "TQResultSetCursorKYT::TQResultSetCursorKYT", __FILE__, __LINE__);
}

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

void TQResultSetCursorKYT::setBlockSize(long rows) { _blockSize = rows; }

long TQResultSetCursorKYT::getBlockSize() const { return _blockSize; }

TQString TQResultSetCursorKYT::cursorName() { return _cursorName; }

void TQResultSetCursorKYT::setCursorName(const TQString& name) { _cursorName = name; }
