// The facade side of the datastore's life: the managers and workers it
// makes and hands out (the transaction manager of the application's
// thread, the move worker, the datastore definition, the open cursors), made
// with the datastore and given back at disconnect and destruction. The
// session side (kyt/session/) calls these through the class's own private
// members, so that it needs none of the managers' headers.
#include <memory>
#include <typeinfo>
#include <vector>

#include "PACLMgmtImpKYT.h"
#include "PDatastoreOpsKYT.h"
#include "PKeyCollection.h"
#include "PLobUtilKYT.h"
#include "PMadeOnceKYT.h"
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

class PFacadeOpsKYT final : public PDatastoreOpsKYT {
public:
    explicit PFacadeOpsKYT(TQDatastoreKYT& datastore) noexcept : _ds(datastore) {}

    static PSessionKYT& sessionOf(TQDatastoreKYT& datastore) noexcept { return *datastore._session; }
    // Most datastores the areas below are handed are of this very class:
    // those skip the search through the class tree.
    static TQDatastoreKYT* datastoreOf(tqDatastore* datastore) noexcept {
        if (typeid(*datastore) == typeid(TQDatastoreKYT)) return static_cast<TQDatastoreKYT*>(datastore);
        return dynamic_cast<TQDatastoreKYT*>(datastore);
    }
    static bool ownClassOf(tqDatastore* datastore) noexcept { return typeid(*datastore) == typeid(TQDatastoreKYT); }
    // What getOption copies out for the definition-caching option; a class
    // derived from this one may answer getOption otherwise, and is asked.
    static const TQAny* cachingOptionOf(tqDatastore* datastore) noexcept {
        if (typeid(*datastore) != typeid(TQDatastoreKYT)) return nullptr;
        return static_cast<TQDatastoreKYT*>(datastore)->_cachingOption;
    }

    TQDDO* createDDO(const char* objectType, long flags) override { return _ds.createDDO(objectType, flags); }
    TQDDO* createDDO(const char* objectType, long flags, bool setAttrs) override {
        return _ds.createDDO(objectType, flags, setAttrs);
    }
    TQDDO* createDDO(TQString pidString) override { return _ds.createDDO(pidString); }
    TQDDO* createDDO(TQPidKYT* pid) override { return _ds.createDDO(pid); }
    TQDDO* createDDO(TQPidKYT* pid, bool setAttrs) override { return _ds.createDDO(pid, setAttrs); }
    TQDDO* createDDO(TQPidKYT* pid, TQString* fedAttrList, long numOfFedAttrs) override {
        return _ds.createDDO(pid, fedAttrList, numOfFedAttrs);
    }
    TQDDO* createChildDDO(TQString objectType, TQString componentName) override {
        return _ds.createChildDDO(objectType, componentName);
    }
    TQDDO* createChildDDO(TQItemTypeViewDefKYT* entityTypeDef, TQComponentTypeViewDefKYT* subEntityTypeDef) override {
        return _ds.createChildDDO(entityTypeDef, subEntityTypeDef);
    }
    TQAttrDefKYT* getAttr(const char* attrName) override { return _ds.getAttr(attrName); }
    void setClassName(const char* className) override { _ds.setClassName(className); }
    TQString getLSVersion() override { return _ds.getLSVersion(); }
    int adminDomainEnabled() override { return _ds.adminDomainEnabled(); }
    int textSearchEnabled() override { return _ds.textSearchEnabled(); }
    void checkIn(tqDataObject* ddo) override { _ds.checkIn(ddo); }
    void checkOut(tqDataObject* ddo) override { _ds.checkOut(ddo); }
    void changePassword(const char* userId, const char* oldPwd, const char* newPwd) override {
        _ds.changePassword(userId, oldPwd, newPwd);
    }

    int isRoot(TQDDO* ddo) override { return _ds.isRoot(ddo); }
    int isDocument(TQDDO* ddo) override { return _ds.isDocument(ddo); }
    int isSetupLikeKYTFolder(TQDDO* ddo) override { return _ds.isSetupLikeKYTFolder(ddo); }
    void setupAsKYTFolder(TQDDO* ddo) override { _ds.setupAsKYTFolder(ddo); }
    void reSetupAsKYTFolder(TQDDO* ddo) override { _ds.reSetupAsKYTFolder(ddo); }
    int isSetupLikeKYTDocumentModelFolder(TQDDO* ddo) override { return _ds.isSetupLikeKYTDocumentModelFolder(ddo); }
    int isSetupLikeKYTDocumentModelDocument(TQDDO* ddo) override {
        return _ds.isSetupLikeKYTDocumentModelDocument(ddo);
    }
    int isDefinedAsKYTDocumentModel(TQDDO* ddo) override { return _ds.isDefinedAsKYTDocumentModel(ddo); }
    int isDefinedAsKYTDocumentModelDocument(TQDDO* ddo) override {
        return _ds.isDefinedAsKYTDocumentModelDocument(ddo);
    }

    TQString addCursor(tqResultSetCursor* cursor) override { return _ds.addCursor(cursor); }
    void removeCursor(tqResultSetCursor* cursor) override { _ds.removeCursor(cursor); }
    bool rowsQuiet() override { return typeid(_ds) == typeid(TQDatastoreKYT) && _ds._rowsQuiet(); }
    TQDDO* createDDOOfPid(TQPidKYT* pid, PRowViewKYT* known) override { return _ds._createDDOOfPid(pid, known); }
    void retrieveObjects(tqCollection* ddos, int option, PTxManagerKYT* tx) override {
        _ds.retrieveObjects(ddos, option, tx);
    }
    void retrieveObjects(tqCollection* ddos, const TQNVPair* options, long count, PTxManagerKYT* tx) override {
        _ds.retrieveObjects(ddos, options, count, tx);
    }

private:
    TQDatastoreKYT& _ds;
};

namespace {
const bool facadeLookupInstalled =
    (installFacadeLookupKYT({&PFacadeOpsKYT::sessionOf, &PFacadeOpsKYT::datastoreOf, &PFacadeOpsKYT::cachingOptionOf,
                             &PFacadeOpsKYT::ownClassOf}),
     true);
}


void TQDatastoreKYT::_makeFacade() {
    (void)facadeLookupInstalled;
    _session->_ops = std::make_unique<PFacadeOpsKYT>(*this);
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
    forgetKYT(_datastoreDef);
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
        forgetKYT(_datastoreDef);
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

