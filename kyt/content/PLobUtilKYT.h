#pragma once
// The helper a content object owns beside its content: it answers, from the
// datastore's resource-manager configuration, what a transfer must settle
// before it talks to a resource manager. The replica set makes a short-lived
// one to read the "http" access type of a resource manager.
//
// PARTIAL: binding and the "http" access type; the content code completes
// it (names and codes of resource managers and collections, the resource
// flag check, the item forwarding).
#include "vloexport.h"

class PLogManagerKYT;
class TQAccessTypeDef;
class TQLSConfigurationMgmtKYT;
class TQRMConfigurationMgmtKYT;
class TQResourceMgrDefKYT;
class tqDatastore;
class tqDatastoreDef;

class VLO_EXPORT PLobUtilKYT {
public:
    // Unbound: no datastore, no configuration.
    PLobUtilKYT();
    // Bound to `ds` and its configuration; null is TQDatastoreAccessError
    // with core message 391.
    explicit PLobUtilKYT(tqDatastore* ds);
    virtual ~PLobUtilKYT();

    void setDatastore(tqDatastore* ds);
    tqDatastore* getDatastore();
    // Binds the library-server and resource-manager configuration of the
    // datastore's administration facade.
    void getConfigurationMgmt();

    // A new copy of the resource manager's access type named "http"
    // (exactly; the last one when several are), or null when it has none.
    TQAccessTypeDef* getHttpAccessType(TQResourceMgrDefKYT* rm);
    // The same for the resource manager of that code; none is TQException
    // 3854.
    TQAccessTypeDef* getHttpAccessType(int rmCode);

private:
    PLobUtilKYT(const PLobUtilKYT&) = delete;
    PLobUtilKYT& operator=(const PLobUtilKYT&) = delete;

    void _bind(tqDatastore* ds, const char* function);
    void _trace(const char* text);

    PLogManagerKYT* _logger;
    tqDatastore* _ds;
    tqDatastoreDef* _dsDef;
    TQRMConfigurationMgmtKYT* _rmConfig;
    TQLSConfigurationMgmtKYT* _lsConfig;
};
