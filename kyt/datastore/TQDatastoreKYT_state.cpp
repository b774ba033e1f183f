// Transactions, open cursors, the datastore definition and the state
// answers that need a manager of the facade (the log id of the calling
// thread's transaction, workflow through user management).
#include "PCallbackThreadKYT.h"
#include "PConnectHandleKYT.h"
#include "PKeyCollection.h"
#include "PLogManagerKYT.h"
#include "PMadeOnceKYT.h"
#include "PMethodFrameKYT.h"
#include "PMutex.h"
#include "PMutexWrapper.h"
#include "PSessionKYT.h"
#include "PThrow.h"
#include "PTxManagerKYT.h"
#include "PUserMgmtImpKYT.h"
#include "TQDatastoreDefKYT.h"
#include "TQDatastoreKYT.h"
#include "TQHandle.h"
#include "TQResultSetCursorKYT.h"

void TQDatastoreKYT::startTransaction() {
    inMethodFrameKYT(_log, "TQDatastoreKYT::startTransaction()", [&] { getTxManagerKYT()->startExplicitTx(); });
}

void TQDatastoreKYT::commit() {
    inMethodFrameKYT(_log, "TQDatastoreKYT::commit()", [&] {
        if (isConnected() == 0) vloRaiseCore<TQDatastoreError>(310, "TQDatastoreKYT::commit", "");
        getTxManagerKYT()->commitExplicitTx();
    });
}

void TQDatastoreKYT::rollback() {
    inMethodFrameKYT(_log, "TQDatastoreKYT::rollback()", [&] {
        if (isConnected() == 0)
            vloRaiseCore<TQDatastoreError>(310, "TQDatastoreKYT::rollback", "");
        getTxManagerKYT()->rollbackExplicitTx();
    });
}

PTxManagerKYT* TQDatastoreKYT::getTxManagerKYT() { return _session->txManager(); }

PTxManagerKYT* TQDatastoreKYT::getNewTxManager() {
    return inMethodFrameKYT(_log, "TQDatastoreKYT::getNewTxManager()", [&] { return new PTxManagerKYT(this, 1); });
}

PTxManagerKYT* TQDatastoreKYT::getTxManagerForLog() const { return _session->txManagerForLog(); }

TQString TQDatastoreKYT::addCursor(tqResultSetCursor* iCur) {
    return inMethodFrameKYT(_log, "TQDatastoreKYT::addCursor(tqResultSetCursor * iCur)",
                            [&] { return _addKeyed(_cursorMutex, _cursors, iCur, &TQDatastoreKYT::getRSCCnt); });
}

void TQDatastoreKYT::removeCursor(tqResultSetCursor* iCur) {
    inMethodFrameKYT(_log, "TQDatastoreKYT::removeCursor(tqResultSetCursor * iCur)", [&] {
        PMutexWrapper lock(_cursorMutex, 1);
        if (iCur == nullptr || !(iCur->objectType() == "TQResultSetCursorKYT")) return;
        TQString key = static_cast<TQResultSetCursorKYT*>(iCur)->cursorName();
        // Only the cursor's own entry: a key swept at disconnect may name
        // another cursor by now.
        if (_cursors->elementWithKey(key) == iCur) _cursors->removeElementWithKey(key);
    });
}

int TQDatastoreKYT::workflowEnabled() {
    return inMethodFrameKYT(_log, "TQDatastoreKYT::workflowEnabled()", [&] {
        _requireConnectHandle("TQDatastoreKYT::workflowEnabled", __LINE__);
        if (platform() == 3) return 0;
        if (_connectHandle->textSearchEnabled() != 0) return 1;   // bit 0 also switches workflow on
        PUserMgmtImpKYT worker(this);
        return worker.workflowEnabled();
    });
}

TQString TQDatastoreKYT::getLogID() const { return _session->logId(); }

// Asked many times by every operation: once made, the definition is read
// without the registry's lock until the datastore drops it.
tqDatastoreDef* TQDatastoreKYT::datastoreDef() {
    return madeOnceKYT(_datastoreDef, _registryMutex, [&] {
        if (_connected != 1) vloRaiseCore<TQDatastoreError>(310, "TQDatastoreKYT::datastoreDef", "");
        return new TQDatastoreDefKYT(this);
    });
}
