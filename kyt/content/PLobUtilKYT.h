#pragma once
// The helper a content object owns beside its content: it answers, from the
// datastore's resource-manager configuration, what a transfer must settle
// before it talks to a resource manager. The replica set makes a short-lived
// one to read the "http" access type of a resource manager.
// For a stand-alone resource item it forwards creation and update, their
// prepare calls and the text-search reference to the item operations,
// through the writer they register (PLobItemWriterKYT).
#include <functional>

#include "PLobItemWriterKYT.h"
#include "PLogHolderKYT.h"
#include "TQString.h"
#include "vloexport.h"

class PLogManagerKYT;
class PSpParmKYT;
class PResourceMetaKYT;
class TQLobKYT;
class TQPidKYT;
class TQAccessTypeDef;
class TQConfigurationMgmtKYT;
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
    // Reaches the library-server and resource-manager configuration of the
    // datastore's administration facade. Every look-up takes it from the
    // session afresh (a disconnect frees it); on an unbound helper that is
    // TQDatastoreAccessError 391.
    void getConfigurationMgmt();

    // A new copy, or null when the server has no such resource manager.
    TQResourceMgrDefKYT* getRM(short rmCode);
    // The cached definition; *mustDelete becomes 1 when it is a copy.
    TQResourceMgrDefKYT* getRM_RO(short rmCode, int* mustDelete);
    // What getRM answers a copy of, read in place and with the same trace
    // lines (none): the definition the configuration holds, or, when it
    // keeps none, a new one and *mustDelete 1.
    TQResourceMgrDefKYT* heldRM(short rmCode, int* mustDelete);
    // None is TQException 3854.
    TQString getRMNameById(short rmCode);
    // None is TQException 3854.
    short getCollIdByName(TQString collName, short rmCode);
    // None is TQException 3916.
    TQString getCollNameById(short rmCode, int collId);
    // 1 when the resource manager has that collection, else 0.
    int validateSMSCollection(TQString collName, short rmCode);

    // A new copy of the resource manager's access type named "http"
    // (exactly; the last one when several are), or null when it has none.
    TQAccessTypeDef* getHttpAccessType(TQResourceMgrDefKYT* rm);
    // The same where `rm` holds it, for a caller that reads it while it
    // holds `rm`.
    TQAccessTypeDef* heldHttpAccessType(TQResourceMgrDefKYT* rm);
    // The same for the resource manager of that code; none is TQException
    // 3854.
    TQAccessTypeDef* getHttpAccessType(int rmCode);

    // 1 when the content may be fetched, 0 for a part that has only
    // metadata; a pending copy or replace (7152, 7153) or a part not yet
    // replicated (7161) is refused with TQUsageError.
    int checkResourceFlagForRetrieve(PResourceMetaKYT* meta);
    int validateResourceMeta(PResourceMetaKYT* meta);
    // True when the object's item type is a part type (classification 3);
    // an item type nobody defines is TQException 3854.
    bool isPart(TQLobKYT* lob);
    // The pid's object type (item-type or view name), checked against the
    // datastore's definitions: none defines it is TQDatastoreError 5372.
    static TQString checkedObjectType(tqDatastore* ds, const TQPidKYT* pid);

    // Forwarded to the item operations, bound to the session of the call;
    // need setDatastore first.
    void createItem(TQLobKYT* lob, int options);
    void updateItem(TQLobKYT* lob, int options);
    void prepCreateItem(TQLobKYT* lob, int options);
    void prepareUpdateItem(TQLobKYT* lob, int options);
    void prepSMSToken(TQLobKYT* lob);
    void storeTextSearchReference(PSpParmKYT* parms, TQLobKYT* lob);
    // The request reads the object only: the worker needs no session.
    bool updateObjectData(TQLobKYT* lob, const std::function<void(PSpParmKYT*)>& fill, PLobItemWriterKYT::Reply& reply);

private:
    PLobUtilKYT(const PLobUtilKYT&) = delete;
    PLobUtilKYT& operator=(const PLobUtilKYT&) = delete;

    // The item worker, made at its first use.
    PLobItemWriterKYT& _writer();
    void _bind(tqDatastore* ds, const char* function);
    // The log manager; one not yet bound makes its own at its first line.
    PLogManagerKYT* _log();
    void _trace(const char* text);
    void _perf(const char* text);
    TQConfigurationMgmtKYT* _configuration();
    TQRMConfigurationMgmtKYT* _rm();
    // The item worker, bound to the datastore's current session.
    PLobItemWriterKYT& _items();

    PLogHolderKYT _logger;
    tqDatastore* _ds;
    PLobItemWriterKYT* _itemHelper;
};
