// The facade side of the datastore's life: the managers and workers it
// makes and hands out (the transaction manager of the application's
// thread, the move worker, the datastore definition, the open cursors), made
// with the datastore and given back at disconnect and destruction. The
// session side (kyt/session/) calls these through the class's own private
// members, so that it needs none of the managers' headers.
#include <memory>
#include <vector>

#include "PACLMgmtImpKYT.h"
#include "PKeyCollection.h"
#include "PLobUtilKYT.h"
#include "PMoveObjectKYT.h"
#include "PMutex.h"
#include "PMutexWrapper.h"
#include "PSessionKYT.h"
#include "PTxManagerKYT.h"
#include "TQDatastoreDefKYT.h"
#include "TQDatastoreKYT.h"
#include "TQHandle.h"
#include "TQResultSetCursorKYT.h"
#include "tqPrivilege.h"

void TQDatastoreKYT::_makeFacade() {
    _session->_makeTxManager = [](TQDatastoreKYT* datastore) { return new PTxManagerKYT(datastore, 0); };
    _session->_privilegeName = [](TQDatastoreKYT* datastore, long code) { return datastore->_privilegeName(code); };
    _session->_txManager = _session->_makeTxManager(this);
    _session->_logIdOf = [](PTxManagerKYT* manager) { return manager->getLogID(); };
    _txMgrHandle = new TQHandle(_session->_txManager, "PTXTMGR");
}

void TQDatastoreKYT::_releaseFacade() {
    delete _moveWorker;
    _moveWorker = nullptr;
    delete _datastoreDef;
    _datastoreDef = nullptr;
    delete _session->_txManager;
    _session->_txManager = nullptr;
}

TQString TQDatastoreKYT::_privilegeName(long privilegeCode) {
    PACLMgmtImpKYT* acl = static_cast<PACLMgmtImpKYT*>(getExtension("PACLMgmtKYT"));
    std::unique_ptr<tqPrivilege> privilege(acl->retrievePrivilege(privilegeCode));
    return privilege ? privilege->getName() : TQString("?");
}

int TQDatastoreKYT::_rollBackOpenTransaction() {
    PTxManagerKYT* manager = getTxManagerKYT();
    int state = manager->getState();
    if (state != 0) {
        if (_session->_dbconnected == 0) createDBConnection();
        manager->rollbackTx(state);
        stopTiming();   // the rollback started idle timing
        state = manager->getState();
    }
    return state;
}

// The definition leaves the registry under its lock but is deleted outside
// it: deleting takes the definition cache's lock, and a cache call may
// itself ask the registry for the definition, so holding both here would
// take them in the opposite order.
void TQDatastoreKYT::_dropDefinition() {
    TQDatastoreDefKYT* leaving = nullptr;
    {
        std::lock_guard<std::recursive_mutex> lock(_registryMutex);
        leaving = _datastoreDef;
        _datastoreDef = nullptr;
    }
    delete leaving;
}

// The cursors are detached outside the list's mutex: closing one may call
// back into the datastore.
void TQDatastoreKYT::removeAllCursors() {
    std::vector<tqResultSetCursor*> listed;
    {
        PMutexWrapper lock(_cursorMutex, 1);
        PKeyStringCollection::Cursor cursor(*_cursors);
        for (cursor.setToFirst(); cursor.isValid(); cursor.setToNext())
            listed.push_back(static_cast<tqResultSetCursor*>(cursor.element()));
        _cursors->removeAll();
    }
    for (tqResultSetCursor* entry : listed)
        if (entry != nullptr && entry->objectType() == "TQResultSetCursorKYT")
            static_cast<TQResultSetCursorKYT*>(entry)->destroyByDS();
}

