#pragma once
#include <functional>
// What the tests read and set inside a datastore before connect exists to
// do it: the locations worked out at construction, and a session handle over
// a test connection (the datastore takes it over).
#include "PCallbackThreadKYT.h"
#include "PConnectHandleKYT.h"
#include "PKeyCollection.h"
#include "PMutexWrapper.h"
#include "PSessionKYT.h"
#include "PTimingRecordKYT.h"
#include "PTxManagerKYT.h"
#include "TQDatastoreKYT.h"
#include "TQHandle.h"
#include "TQResultSetCursorKYT.h"
#include "TQServerDefKYT.h"
#include "tqResultSetCursor.h"

class TQDatastoreKYTTestAccess {
public:
    static void attach(TQDatastoreKYT& ds, PConnectHandleKYT* handle) {
        ds._connectHandle = handle;
        ds._dsHandle = new TQHandle(handle, "DSKYT");
    }
    // The connected state alone, for a datastore attached by hand.
    static void setConnected(TQDatastoreKYT& ds, int connected) { ds._connected = connected; }
    // An option value that setOption would refuse, as a damaged store might hold.
    static void setRawOption(TQDatastoreKYT& ds, long option, const TQAny& value) {
        *static_cast<TQAny*>(ds._options->elementWithKey(option)) = value;
    }
    static const TQString& serversFile(TQDatastoreKYT& ds) { return ds._serversFile; }
    static const TQString& serversURL(TQDatastoreKYT& ds) { return ds._serversURL; }
    static const TQString& envFile(TQDatastoreKYT& ds) { return ds._envFile; }
    static const TQString& envURL(TQDatastoreKYT& ds) { return ds._envURL; }
    static const TQString& cfgDir(TQDatastoreKYT& ds) { return ds._cfgDir; }
    static int serverAuth(TQDatastoreKYT& ds) { return ds._serverAuth; }
    static int serverAuthGiven(TQDatastoreKYT& ds) { return ds._serverAuthGiven; }
    static long threshold(TQDatastoreKYT& ds) { return ds._session->_timing->threshold; }

    // Connect's and disconnect's state.
    static TQString processKYTENV(TQDatastoreKYT& ds, const char* name) { return ds.processKYTENV(name); }
    static const TQString& connectUserID(TQDatastoreKYT& ds) { return ds._connectUserID; }
    static TQServerDefKYT* getServerDef(TQDatastoreKYT& ds, const char* name) { return ds.getServerDef(name); }
    static tqEntityDef* getSubEntityByName(TQDatastoreKYT& ds, TQComponentTypeViewDefKYT* def, const char* name) {
        return ds.getSubEntityByName(def, name);
    }
    static PConnectHandleKYT* connectHandle(TQDatastoreKYT& ds) { return ds._connectHandle; }
    static int dbconnected(TQDatastoreKYT& ds) { return ds._session->_dbconnected; }
    // Read under the connection mutex, as the idle watchdog writes it.
    static int dbconnectedLocked(TQDatastoreKYT& ds) {
        PMutexWrapper lock(ds._session->_connMutex, 1);
        return ds._session->_dbconnected;
    }
    static int busy(TQDatastoreKYT& ds) { return ds._session->_timing->busy; }
    static int closing(TQDatastoreKYT& ds) { return ds._session->_timing->closing; }
    static const TQString& sqlUser(TQDatastoreKYT& ds) { return ds._session->_sqlUser; }
    static const TQString& dbUser(TQDatastoreKYT& ds) { return ds._dbUser; }
    static int directLogon(TQDatastoreKYT& ds) { return ds._directLogon; }
    static const TQString& serverName(TQDatastoreKYT& ds) { return ds._serverName; }
    static void logon(TQDatastoreKYT& ds, const char* user, const char* pwd, const char* list, const char* name) {
        ds.logon(user, pwd, list, name);
    }
    // What the operation side will register. The list is shared with the
    // callback threads, so it is touched under their mutex, as the datastore
    // does.
    static void addCallbackThread(TQDatastoreKYT& ds, const char* key, PCallbackThreadKYT* record) {
        PMutexWrapper lock(ds._session->_callbackMutex, 1);
        ds._session->_callbackThreads->add(record, TQString(key));
    }
    static long callbackThreadCount(TQDatastoreKYT& ds) {
        PMutexWrapper lock(ds._session->_callbackMutex, 1);
        return ds._session->_callbackThreads->numberOfElements();
    }
    static void addCursor(TQDatastoreKYT& ds, const char* key, tqResultSetCursor* cursor) {
        ds._cursors->add(cursor, TQString(key));
    }
    static long cursorCount(TQDatastoreKYT& ds) { return ds._cursors->numberOfElements(); }
    static void setRscCount(TQDatastoreKYT& ds, long value) { ds._rscCount = value; }
    static bool hasDefinition(TQDatastoreKYT& ds) { return ds._datastoreDef != nullptr; }
    // Puts a manager of the test's own in place of the datastore's.
    static void replaceTxManager(TQDatastoreKYT& ds, PTxManagerKYT* manager) {
        delete ds._txMgrHandle;
        delete ds._session->_txManager;
        ds._session->_txManager = manager;
        ds._txMgrHandle = new TQHandle(manager, "PTXTMGR");
    }
    // The protected folder and document-model tests.
    static int isRoot(TQDatastoreKYT& ds, TQDDO* ddo) { return ds.isRoot(ddo); }
    static long semanticType(TQDatastoreKYT& ds, TQDDO* ddo) { return ds.getSemanticTypeOfDDO(ddo); }
    static short itemTypeProperty(TQDatastoreKYT& ds, TQDDO* ddo) { return ds.getItemTypePropertyOfDDO(ddo); }
    static int isSetupLikeDocument(TQDatastoreKYT& ds, TQDDO* ddo) { return ds.isSetupLikeKYTDocumentModelDocument(ddo); }
    static int isDefinedAsDocumentModel(TQDatastoreKYT& ds, TQDDO* ddo) { return ds.isDefinedAsKYTDocumentModel(ddo); }
    static int isDefinedAsDocument(TQDatastoreKYT& ds, TQDDO* ddo) { return ds.isDefinedAsKYTDocumentModelDocument(ddo); }
    static void setDefault(TQDatastoreKYT& ds, TQDDO* ddo, short id, TQAttrDefKYT* attr) {
        ds.setAttrDefaultValueInDDO(ddo, id, attr);
    }
    // Content objects come from this plug-in library instead.
    static void setFactoryLibrary(TQDatastoreKYT& ds, const char* name) { ds._factoryLibrary = name; }
    static PDSFactory* factory(TQDatastoreKYT& ds) { return ds._factory; }
    // What the datastore asks of its cursor maker.
    struct CursorOrder {
        const char* command;
        bool expression;
        const TQNVPair* parms;
        PTxManagerKYT* tx;
        int deleteTx;
        int open;
    };
    static void setCursorMaker(TQDatastoreKYT& ds, std::function<TQResultSetCursorKYT*(const CursorOrder&)> make) {
        ds._cursorMaker = [make](TQDatastoreKYT*, const TQDatastoreKYT::CursorRequest& r) {
            return make({r.command, r.cqe != nullptr, r.parms, r.tx, r.deleteTx, r.openCursor});
        };
    }
    static PTxManagerKYT* ownTxManager(TQDatastoreKYT& ds) { return ds._session->_txManager; }
};
