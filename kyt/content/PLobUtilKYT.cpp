#include "PLobUtilKYT.h"

#include <memory>
#include <new>

#include "PClsEnvKYT.h"
#include "PLobItemWriterKYT.h"
#include "PLogManagerKYT.h"
#include "PRaiseKYT.h"
#include "PThrow.h"
#include "TQAccessTypeDef.h"
#include "TQAny.h"
#include "TQConfigurationMgmtKYT.h"
#include "TQDatastoreAdminKYT.h"
#include "TQRMConfigurationMgmtKYT.h"
#include "TQResourceMgrDefKYT.h"
#include "TQSMSCollectionDefKYT.h"
#include "TQDatastoreDefKYT.h"
#include "TQItemTypeDefKYT.h"
#include "TQItemTypeViewDefKYT.h"
#include "TQLobKYT.h"
#include "PResourceMetaKYT.h"
#include "tqEntityDef.h"
#include "tqCollection.h"
#include "tqDatastore.h"
#include "tqDatastoreDef.h"
#include "tqIterator.h"

// A content object's is bound to its datastore at once, which makes the
// datastore's log manager: none is made before a line needs one.
PLobUtilKYT::PLobUtilKYT() : _ds(nullptr), _itemHelper(nullptr) {}

// Every content object holds one of these, and a find makes one for each
// part it hands out: the logger is made once, for the datastore, and the
// item worker only when an item is written.
PLobUtilKYT::PLobUtilKYT(tqDatastore* ds) : _logger(nullptr), _ds(nullptr), _itemHelper(nullptr) {
    _bind(ds, "PLobUtilKYT::PLobUtilKYT");
}

PLobUtilKYT::~PLobUtilKYT() {
    delete _itemHelper;
}

PLobItemWriterKYT& PLobUtilKYT::_writer() {
    if (_itemHelper == nullptr) {
        _itemHelper = PLobItemWriterKYT::make();
        if (_itemHelper == nullptr)
            vloRaise<TQSystemError>(PClsEnvKYT::gantryMsg(5375), 5375, PThrowSite{"PLobUtilKYT::_writer"});
    }
    return *_itemHelper;
}

void PLobUtilKYT::_bind(tqDatastore* ds, const char* function) {
    if (ds == nullptr) vloRaiseCore<TQDatastoreAccessError>(391, function, "");
    _logger.reset(PLogManagerKYT::makeLogManager("PLobUtilKYT", ds));
    _ds = ds;
    getConfigurationMgmt();
}

void PLobUtilKYT::setDatastore(tqDatastore* ds) {
    _bind(ds, "PLobUtilKYT::setDatastore");
    if (_itemHelper != nullptr) _itemHelper->setDatastore(ds);
}

tqDatastore* PLobUtilKYT::getDatastore() { return _ds; }

PLogManagerKYT* PLobUtilKYT::_log() {
    if (_logger.get() == nullptr) _logger.reset(PLogManagerKYT::makeLogManager("PLobUtilKYT"));
    return _logger;
}

void PLobUtilKYT::_trace(const char* text) {
    if (_log()->isEnabled_trace()) _log()->trace(text);
}

// The configuration belongs to the session's datastore definition, which a
// disconnect frees and a new connect makes again: it is taken at each use,
// never kept (the datastore raises 310 while it is not connected).
TQConfigurationMgmtKYT* PLobUtilKYT::_configuration() {
    if (_ds == nullptr) vloRaiseCore<TQDatastoreAccessError>(391, "PLobUtilKYT::getConfigurationMgmt", "");
    auto* admin = static_cast<TQDatastoreAdminKYT*>(_ds->datastoreDef()->datastoreAdmin());
    return static_cast<TQConfigurationMgmtKYT*>(admin->configurationManagement());
}

void PLobUtilKYT::getConfigurationMgmt() {
    TQConfigurationMgmtKYT* config = _configuration();
    config->lsConfigurationMgmt();
    config->rmConfigurationMgmt();
}

TQAccessTypeDef* PLobUtilKYT::getHttpAccessType(TQResourceMgrDefKYT* rm) {
    const TQAccessTypeDef* held = heldHttpAccessType(rm);
    return held != nullptr ? new TQAccessTypeDef(*held) : nullptr;
}

TQAccessTypeDef* PLobUtilKYT::heldHttpAccessType(TQResourceMgrDefKYT* rm) {
    _trace("+ PLobUtilKYT::getHttpAccessType(TQResourceMgrDefKYT*)");
    // The last "http" entry in key order wins.
    TQAccessTypeDef* held = rm->_getAccessType_RO("http");
    _trace("- PLobUtilKYT::getHttpAccessType(TQResourceMgrDefKYT*)");
    return held;
}

TQAccessTypeDef* PLobUtilKYT::getHttpAccessType(int rmCode) {
    const char* const function = "PLobUtilKYT::getHttpAccessType";
    std::unique_ptr<TQResourceMgrDefKYT> rm(_rm()->retrieveResourceMgrByID(static_cast<short>(rmCode)));
    if (rm == nullptr) vloRaiseNamedKYT<TQException>(3854, {function}, TQString(static_cast<long>(rmCode)));
    return getHttpAccessType(rm.get());
}

void PLobUtilKYT::_perf(const char* text) {
    if (_log()->isEnabled_perf()) _log()->perf(text);
}

TQRMConfigurationMgmtKYT* PLobUtilKYT::_rm() { return _configuration()->rmConfigurationMgmt(); }

TQResourceMgrDefKYT* PLobUtilKYT::getRM(short rmCode) { return _rm()->retrieveResourceMgrByID(rmCode); }

TQResourceMgrDefKYT* PLobUtilKYT::heldRM(short rmCode, int* mustDelete) {
    return _rm()->_findResourceMgrDefById_RO(rmCode, mustDelete);
}

TQResourceMgrDefKYT* PLobUtilKYT::getRM_RO(short rmCode, int* mustDelete) {
    return _rm()->_getResourceMgrDefById_RO(rmCode, mustDelete);
}

TQString PLobUtilKYT::getRMNameById(short rmCode) {
    std::unique_ptr<TQResourceMgrDefKYT> rm(_rm()->retrieveResourceMgrByID(rmCode));
    if (rm == nullptr) vloRaiseNamedKYT<TQException>(3854, {"PLobUtilKYT::getRMNameById"}, TQString(rmCode));
    return rm->getName();
}

short PLobUtilKYT::getCollIdByName(TQString collName, short rmCode) {
    std::unique_ptr<TQSMSCollectionDefKYT> coll(_rm()->retrieveSMSCollection(static_cast<char*>(collName), rmCode));
    if (coll == nullptr) vloRaiseNamedKYT<TQException>(3854, {"PLobUtilKYT::getCollIdByName"}, collName);
    return coll->getSMSCollectionCode();
}

TQString PLobUtilKYT::getCollNameById(short rmCode, int collId) {
    // A collection the cache holds answers its name without a copy of it:
    // every part retrieved asks.
    TQString name;
    if (_rm()->_getCachedSMSCollectionName(static_cast<short>(collId), rmCode, name)) return name;
    std::unique_ptr<TQSMSCollectionDefKYT> coll(_rm()->retrieveSMSCollectionByID(static_cast<short>(collId), rmCode));
    if (coll == nullptr) vloRaiseNamedKYT<TQException>(3916, {"PLobUtilKYT::getCollNameById"}, TQString(collId));
    return coll->getName();
}

int PLobUtilKYT::validateSMSCollection(TQString collName, short rmCode) {
    std::unique_ptr<TQSMSCollectionDefKYT> coll(_rm()->retrieveSMSCollection(static_cast<char*>(collName), rmCode));
    return coll != nullptr ? 1 : 0;
}

int PLobUtilKYT::checkResourceFlagForRetrieve(PResourceMetaKYT* meta) {
    // Tested in this order: a pending copy outranks a pending replace, and
    // both outrank a missing replica.
    static const struct {
        short bit;
        const char* text;
        unsigned long message;
    } refusals[] = {{16, "The object is copy in pending state.", 7152},
                    {32, "The object is replace in pending state.", 7153},
                    {8, "***This item has not been replicated yet***", 7161}};
    const short flag = meta->getResourceFlag();
    for (const auto& r : refusals) {
        if ((flag & r.bit) == 0) continue;
        if (_log()->isEnabled_info()) _log()->info(r.text);
        vloRaise<TQUsageError>(PClsEnvKYT::gantryMsg(static_cast<int>(r.message)), r.message,
                               PThrowSite{"PLobUtilKYT::checkResourceFlagForRetrieve"});
    }
    if ((flag & 4) != 0) {
        if (_log()->isEnabled_info()) _log()->info("There is not content set for the object.So retrieved the meta data only");
        return 0;
    }
    return 1;
}

int PLobUtilKYT::validateResourceMeta(PResourceMetaKYT*) { return 1; }

bool PLobUtilKYT::isPart(TQLobKYT* lob) {
    tqDatastore* ds = lob->getDatastore();
    // An object of no datastore has no item type to ask about.
    if (ds == nullptr) vloRaiseCore<TQUsageError>(422, "PLobUtilKYT::isPart", "");
    auto* def = static_cast<TQDatastoreDefKYT*>(ds->datastoreDef());
    TQString type = checkedObjectType(ds, lob->getPidObject());
    int mustDelete = 0;
    tqEntityDef* entity = def->retrieveEntity_RO(static_cast<char*>(type), mustDelete);
    if (entity == nullptr) vloRaiseNamedKYT<TQException>(3854, {"PLobUtilKYT::isPart"}, type);
    // The name may resolve to an item-type view: read the classification by
    // the kind of definition that came back.
    short classification = -1;
    if (auto* itemType = dynamic_cast<TQItemTypeDefKYT*>(entity)) classification = itemType->getClassification();
    else if (auto* view = dynamic_cast<TQItemTypeViewDefKYT*>(entity)) classification = view->getClassification();
    if (mustDelete) delete entity;
    return classification == TQ_KYT_CLASS_DOCUMENT_PART;
}

void PLobUtilKYT::createItem(TQLobKYT* lob, int options) {
    _perf("+ PLobUtilKYT::createItem");
    _items().createItem(lob, options, false);
    _perf("- PLobUtilKYT::createItem");
}

void PLobUtilKYT::updateItem(TQLobKYT* lob, int options) {
    _perf("+ PLobUtilKYT::updateItem");
    _items().updateItem(lob, options, false);
    _perf("- PLobUtilKYT::updateItem");
}

void PLobUtilKYT::prepCreateItem(TQLobKYT* lob, int options) {
    _perf("+ PLobUtilKYT::prepCreateItem");
    _items().prepCreateItem(lob, options);
    _perf("- PLobUtilKYT::prepCreateItem");
}

void PLobUtilKYT::prepareUpdateItem(TQLobKYT* lob, int options) {
    _perf("+ PLobUtilKYT::prepareUpdateItem");
    _items().prepUpdateItem(lob, options);
    _perf("- PLobUtilKYT::prepareUpdateItem");
}

void PLobUtilKYT::prepSMSToken(TQLobKYT* lob) { _items().prepSMSToken(lob); }

// Reads the object and its configuration only: the worker needs no session.
void PLobUtilKYT::storeTextSearchReference(PSpParmKYT* parms, TQLobKYT* lob) {
    _writer().storeTextSearchReference(parms, lob);
}

bool PLobUtilKYT::updateObjectData(TQLobKYT* lob, const std::function<void(PSpParmKYT*)>& fill,
                                   PLobItemWriterKYT::Reply& reply) {
    return _writer().updateObjectData(lob, fill, reply);
}

PLobItemWriterKYT& PLobUtilKYT::_items() {
    // A content object outlives sessions: bound once, the worker would keep
    // the definition and connection a disconnect freed.
    PLobItemWriterKYT& writer = _writer();
    writer.setDatastore(_ds);
    return writer;
}
