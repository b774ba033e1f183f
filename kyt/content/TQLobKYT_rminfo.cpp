// Where the content lives: the codes and names of the resource manager and
// storage collection, the replica records and the configuration objects
// behind them, and the operations of this area that are not provided.
#include <memory>
#include <new>

#include "PConnectHandleKYT.h"
#include "PExactCast.h"
#include "PFreshRecordsKYT.h"
#include "PHeldDefKYT.h"
#include "PLobResourceKYT.h"
#include "PLobUtilKYT.h"
#include "PLogManagerKYT.h"
#include "PRaiseKYT.h"
#include "PSessionKYT.h"
#include "PTxManagerKYT.h"
#include "TQAccessTypeDef.h"
#include "TQConfigurationMgmtKYT.h"
#include "TQDatastoreAdminKYT.h"
#include "TQDatastoreDefKYT.h"
#include "TQHandle.h"
#include "TQLobKYT.h"
#include "TQLobKYTScope.h"
#include "TQRMConfigurationMgmtKYT.h"
#include "TQRMInfoKYT.h"
#include "TQResourceMgrDefKYT.h"
#include "tqCollection.h"
#include "tqDatastore.h"
#include "tqIterator.h"

using lobkyt::traced;

// Raises usage error 341 for an operation this area refuses. The text names the operation, because
// the function name in the error is shared by all of them.
#define VLO_LOB_NOT_PROVIDED(text) \
    vloRaiseCore<TQUsageError>(341, {"TQLobKYT", "TQLobKYT::notProvided", __LINE__}, text)

TQReplicaInfoKYT* TQLobKYT::getReplicaInfo() {
    return traced(_logManager, "TQLobKYT::getReplicaInfo()", [&] { return _replicaInfo.get(); });
}

void TQLobKYT::addRMInfo(TQRMInfoKYT* rminfo) {
    traced(_logManager, "TQLobKYT::addRMInfo(TQRMInfoKYT *rminfo)", [&] {
        // The datastore has to be in place before the record is added, since the set completes a
        // new record from that datastore's configuration. One already set is left alone.
        if (_replicaInfo->getDatastore() == nullptr) _replicaInfo->setDatastore(_kytDatastore());
        _replicaInfo->addRMInfo(rminfo);
    });
}

// Shared body of the two code setters. The field and the matching metadata setter come as member
// pointers, so the object's copy and the metadata's copy change together. It writes its own entry
// and exit lines because the entry line shows the code's value.
void TQLobKYT::_setCode(const char* method, const char* label, int TQLobKYT::*field,
                        void (PResourceMetaKYT::*store)(int), int code) {
    if (_logManager->isEnabled_trace_entry_exit())
        _logManager->trace_entry_exit(TQString("+ TQLobKYT::") + method + "(int code=" + TQString(code) + ")");
    // The getters look at this field first and ask the metadata only when it is below 1, so both
    // copies must carry the same code.
    this->*field = code;
    ((*_resourceMeta).*store)(code);
    _debugWith([&] { return TQString("\n\tSet ") + label + " : " + TQString(code); });
    if (_logManager->isEnabled_trace_entry_exit())
        _logManager->trace_entry_exit(TQString("- TQLobKYT::") + method + "(int code)");
}

void TQLobKYT::_setRMCode(int code) {
    _setCode("_setRMCode", "RM Code", &TQLobKYT::_rmCode, &PResourceMetaKYT::setRMCode, code);
}

int TQLobKYT::_getRMCode() {
    return traced(_logManager, "TQLobKYT::_getRMCode()", [&] {
        // Codes from 1 up are valid and are answered at once, without another look at the metadata
        // or the name.
        if (_rmCode >= 1) return _rmCode;
        // Assigned directly and not through _setRMCode, as the metadata is where the value comes
        // from. When it is below 1 the field stays invalid, so a later call, made after the
        // metadata has been read, tries again.
        _rmCode = _resourceMeta->getRMCode();
        if (_rmCode < 1) {
            if (_logManager->isEnabled_error())
                _logManager->error(
                    "TQLobKYT::_getRMCode() \n Note:  The Resource Manager code is invalid. Either the meta "
                    "information has not been retrieved from the Library Server for this item, \n or the meta was "
                    "retrieved with the TQ_LU_CONTENT_CHILDREN retrieve option only but no child items were found");
            vloRaiseKYT<TQUsageError>(3901, {"TQLobKYT", "TQLobKYT::_getRMCode", __LINE__});
        }
        // The name is fetched along with a code newly taken from the metadata. Should the lookup
        // raise, the code is already kept, and getRMName looks the name up again while it is
        // empty.
        _setRMName(_lobUtil->getRMNameById(static_cast<short>(_rmCode)));
        return _rmCode;
    });
}

void TQLobKYT::_setCollCode(int code) {
    _setCode("_setCollCode", "RM Coll Code", &TQLobKYT::_collCode, &PResourceMetaKYT::setCollCode, code);
}

int TQLobKYT::_getCollCode() {
    return traced(_logManager, "TQLobKYT::_getCollCode()", [&] {
        // Unlike the resource manager code, a collection code below 1 is no error here: it is
        // answered as it is, and the metadata is asked again on the next call.
        if (_collCode < 1) _collCode = _resourceMeta->getCollCode();
        return _collCode;
    });
}

PConnectHandleKYT* TQLobKYT::_getConnectHandle() {
    return traced(_logManager, "TQLobKYT::_getConnectHandle()", [&]() -> PConnectHandleKYT* {
        tqDatastore* ds = getDatastore();
        if (ds == nullptr) vloRaiseCore<TQUsageError>(422, {"TQLobKYT", "TQLobKYT::_getConnectHandle", __LINE__}, "");
        TQHandle* handle = ds->handle("DSKYT");
        // Null means that the datastore offers no handle of this name. The cast is not checked at
        // run time, so what is registered under "DSKYT" must be a PConnectHandleKYT.
        return handle != nullptr ? static_cast<PConnectHandleKYT*>(handle->handle()) : nullptr;
    });
}

namespace {

// Asked twice for every part stored: the definition and its configuration
// are nearly always exactly these classes.
TQConfigurationMgmtKYT* configurationOf(tqDatastoreDef* def) {
    auto* kytDef = vloExactCast<TQDatastoreDefKYT>(def);
    // Null stands for a datastore definition of another class. It is no error: _rmConfiguration
    // passes the null on, and _initLSConfig then does nothing.
    if (kytDef == nullptr) return nullptr;
    return vloExactCast<TQConfigurationMgmtKYT>(kytDef->datastoreAdmin()->configurationManagement());
}

}  // namespace

// The definition and the configuration it holds belong to the session: a
// disconnect frees them and a new connect makes others, so they are never
// kept.
TQRMConfigurationMgmtKYT* TQLobKYT::_rmConfiguration() {
    tqDatastore* ds = getDatastore();
    // The error carries the name _initRMConfig, although other methods reach this line too, such
    // as _rmDef.
    if (ds == nullptr) vloRaiseCore<TQUsageError>(422, {"TQLobKYT", "TQLobKYT::_initRMConfig", __LINE__}, "");
    TQConfigurationMgmtKYT* config = configurationOf(ds->datastoreDef());
    return config != nullptr ? config->rmConfigurationMgmt() : nullptr;
}

void TQLobKYT::_initRMConfig() {
    // The pointer is dropped on purpose, as the configuration belongs to the session. For a caller
    // the visible effect is the error when no datastore is set.
    traced(_logManager, "TQLobKYT::_initRMConfig()", [&] { _rmConfiguration(); });
}

void TQLobKYT::_initLSConfig() {
    traced(_logManager, "TQLobKYT::_initLSConfig()", [&] {
        tqDatastore* ds = getDatastore();
        if (ds == nullptr) vloRaiseCore<TQUsageError>(422, {"TQLobKYT", "TQLobKYT::_initLSConfig", __LINE__}, "");
        TQConfigurationMgmtKYT* config = configurationOf(ds->datastoreDef());
        if (config != nullptr) config->lsConfigurationMgmt();
    });
}

void TQLobKYT::_setTxManager(PTxManagerKYT* txmgr) {
    // Kept as a plain pointer. Null is allowed: _initUserDfltRMInfo then leaves the transaction id
    // of a new record unset.
    traced(_logManager, "TQLobKYT::_setTxManager(PTxManagerKYT *txmgr)", [&] { _txManager = txmgr; });
}

PTxManagerKYT* TQLobKYT::_getTxManager() {
    return traced(_logManager, "TQLobKYT::_getTxManager()", [&] { return _txManager; });
}

// The caller owns the definition and must free it, as _initUserDfltRMInfo does with a unique_ptr.
// Null means that there is no configuration, the code is below 1 or the lookup found nothing.
TQResourceMgrDefKYT* TQLobKYT::_rmDef(int rmCode) {
    TQRMConfigurationMgmtKYT* configuration = _rmConfiguration();
    if (configuration == nullptr || rmCode < 1) return nullptr;
    return configuration->retrieveResourceMgrByID(static_cast<short>(rmCode));
}

void TQLobKYT::_initUserDfltRMInfo(TQRMInfoKYT*) {
    traced(_logManager, "TQLobKYT::_initUserDfltRMInfo(TQRMInfoKYT *itemcrudrminfo)", [&] {
        PConnectHandleKYT* handle = _getConnectHandle();
        const int coll = handle->getSMSCollCode();
        const int rm = handle->getRMCode();
        TQString rmName = handle->getRMName();
        TQString collName = handle->getSMSCollName();
        // Both codes are set first because _getRMCode, called further down, then answers this one
        // straight away instead of going to the metadata.
        _setRMCode(rm);
        _setCollCode(coll);
        // The limits differ: a manager code must be at least 1, while collection code 0 is
        // accepted. Manager 3 with collection 0 passes, manager 0 raises 3901 and collection -1
        // raises 3911.
        if (rm < 1) vloRaiseNamedKYT<TQUsageError>(3901, {"TQLobKYT", "TQLobKYT::_initUserDfltRMInfo", __LINE__}, rmName);
        if (coll < 0) vloRaiseNamedKYT<TQUsageError>(3911, {"TQLobKYT", "TQLobKYT::_initUserDfltRMInfo", __LINE__}, collName);
        TQRMInfoKYT* record = _replicaInfo->getRMInfo(rm, coll);
        // Owns a new record until it is added at the end, so an error raised in between frees it
        // and the set never holds a half-filled one. A record found in the set belongs to the set;
        // it is changed in place and `made` stays empty.
        std::unique_ptr<TQRMInfoKYT> made;
        if (record == nullptr) {
            made.reset(new (std::nothrow) TQRMInfoKYT());
            if (!made) vloRaiseKYT<TQDatastoreError>(5372, {"TQLobKYT", "TQLobKYT::_initUserDfltRMInfo", __LINE__});
            record = made.get();
            record->setRMCode(rm);
            record->setCollectionId(coll);
            // Only a new record gets the current transaction's id; one found in the set keeps its
            // own.
            if (_txManager != nullptr) record->setTxId(static_cast<char*>(_txManager->getTxID()));
        }
        record->setRMName(static_cast<char*>(rmName));
        record->setCollection(static_cast<char*>(collName));
        record->setCollectionId(coll);
        std::unique_ptr<TQResourceMgrDefKYT> def(_rmDef(_getRMCode()));
        // Without a definition the record still gets its names and codes, but no host, port,
        // protocol or servlet from here.
        if (def) {
            record->setHost(static_cast<char*>(def->getINETAddress()));
            // The collection is handed over to this method, and so is the iterator made from it.
            // The iterator is declared later and therefore destroyed first, while its collection
            // still exists.
            std::unique_ptr<tqCollection> types(def->getAccessType());
            if (!types) vloRaiseKYT<TQDatastoreError>(3854, {"TQLobKYT", "TQLobKYT::_initUserDfltRMInfo", __LINE__});
            std::unique_ptr<tqIterator> it(types->createIterator());
            if (!it)
                vloRaiseKYT<TQDatastoreError>(3854, {"TQLobKYT", "TQLobKYT::_initUserDfltRMInfo", __LINE__},
                                                "\nIterator for tqCollection is not created.");
            // The list's access types are copies: each is freed, the first read.
            bool first = true;
            while (it->more()) {
                std::unique_ptr<TQAccessTypeDef> type(static_cast<TQAccessTypeDef*>(it->next()->value()));
                // Goes on instead of leaving the loop, because each remaining access type still
                // has to be taken from the list to be freed. The first one is used whatever its
                // name is, whereas getORCreateRMInfo asks for "http".
                if (!type || !first) continue;
                first = false;
                record->setPort(static_cast<int>(type->getPortNumber()));
                record->setProtocol(static_cast<char*>(type->getName()));
                record->setServlet(static_cast<char*>(type->getAccessData()));
            }
        }
        // Added last, when it is complete. release() gives the record to the set, so it must not
        // be freed here afterwards.
        if (made) _replicaInfo->addRMInfo(made.release());
    });
}

TQRMInfoKYT* TQLobKYT::getORCreateRMInfo(int rmCode, int collCode) {
    return traced(_logManager, "TQLobKYT::getORCreateRMInfo(int,int)", [&]() -> TQRMInfoKYT* {
        // Done before the lookup and the adding below, so that a record made here can be completed
        // from the configuration of this object's datastore.
        if (_replicaInfo->getDatastore() == nullptr && _kytDatastore() != nullptr)
            _replicaInfo->setDatastore(_kytDatastore());
        TQRMInfoKYT* record = _replicaInfo->getRMInfo(rmCode, collCode);
        // A record the set makes here it completes from the configuration
        // the lines below read, when both read it of this object's datastore
        // and the codes name a manager and a collection: what they would set
        // it holds already. Every part retrieved makes one.
        bool completed = false;
        if (record == nullptr) {
            auto* made = new (std::nothrow) TQRMInfoKYT();
            if (made == nullptr) vloRaiseKYT<TQDatastoreError>(5372, {"TQLobKYT", "TQLobKYT::_getORCreateRMInfo", __LINE__});
            made->setRMCode(rmCode);
            made->setCollectionId(collCode);
            _replicaInfo->addRMInfo(made);
            // The record is looked up again after adding, so that what follows works on the one
            // the set really holds. If the set does not answer it, the caller gets null.
            record = _replicaInfo->getRMInfo(rmCode, collCode);
            if (record == nullptr) return nullptr;
            // For manager 3 and collection 5 on matching datastores the fields set below are
            // skipped. With collection -1, or when the utility or the set works on another
            // datastore, they are written again.
            completed = rmCode != -1 && collCode != -1 && getDatastore() != nullptr &&
                        _replicaInfo->getDatastore() == _kytDatastore() && _lobUtil->getDatastore() == getDatastore();
        }
        // With -1 no manager is named, and without a datastore there is no configuration to read;
        // the record is answered with what it has.
        if (rmCode == -1 || getDatastore() == nullptr) return record;
        // A record its set has just completed from the same configuration,
        // in the retrieve that reads this part's metadata, holds what the
        // lines below would set.
        if (!completed && PFreshRecordsKYT::take(record))
            completed = collCode != -1 && record->getRMCode() == rmCode && record->getCollectionId() == collCode &&
                        _replicaInfo->getDatastore() == _kytDatastore() && _lobUtil->getDatastore() == getDatastore();
        // The definition is read where the configuration holds it, not
        // copied: this runs for every part retrieved.
        PHeldDefKYT<TQResourceMgrDefKYT> held;
        // getRM_RO reports through mustDelete whether the definition has to be freed. The flag
        // stays with the pointer in `held`, so the code below must not delete the definition
        // itself.
        held.def = _lobUtil->getRM_RO(static_cast<short>(rmCode), &held.mustDelete);
        TQResourceMgrDefKYT* def = held.def;
        // A manager the configuration does not know is no error here; the record keeps its present
        // values.
        if (!def) return record;
        TQAccessTypeDef* http = def->_getAccessType_RO("http");
        // Without an "http" access type the manager cannot be reached.
        if (!http) vloRaiseNamedKYT<TQUsageError>(3901, {"TQLobKYT", "TQLobKYT::getORCreateRMInfo", __LINE__}, def->getName());
        if (!completed) {
            record->setRMCode(rmCode);
            record->setRMName(static_cast<char*>(def->getName()));
            record->setCollectionId(collCode);
            // A collection the configuration does not list keeps the name the
            // replica set gave it, as the set itself does.
            if (collCode > 0) {
                // Codes of 0 or below are not looked up at all. Only a TQException is swallowed;
                // anything else still leaves the method.
                try {
                    record->setCollection(
                        static_cast<char*>(_lobUtil->getCollNameById(static_cast<short>(rmCode), collCode)));
                } catch (const TQException&) {
                }
            }
            record->setHost(static_cast<char*>(def->getINETAddress()));
            record->setProtocol(static_cast<char*>(http->getName()));
            record->setPort(static_cast<int>(http->getPortNumber()));
            record->setServlet(static_cast<char*>(http->getAccessData()));
        }
        // The record's token is its own text, never null.
        if (record->getToken()[0] == '\0')
            record->setToken(const_cast<char*>(_resourceMeta->heldToken().GetString()));
        return record;
    });
}

TQString TQLobKYT::_getLSTuple() {
    return traced(_logManager, "TQLobKYT::_getLSTuple()", [&] {
        PConnectHandleKYT* handle = _getConnectHandle();
        // Without a connection handle the answer is an empty text, not an error.
        return handle != nullptr ? TQString(handle->getLSTuple()) : TQString("");
    });
}

TQString TQLobKYT::getRMName() {
    return traced(_logManager, "TQLobKYT::getRMName()", [&] {
        // An empty name means not looked up yet. Asking for the code can raise 3901 when the
        // metadata holds no valid one, so this getter can fail before the metadata has been read.
        if (_rmName.length() == 0) _rmName = _lobUtil->getRMNameById(static_cast<short>(_getRMCode()));
        return _rmName;
    });
}

void TQLobKYT::_setRMName(TQString rmName) {
    traced(_logManager, "TQLobKYT::_setRMName(TQString rmName)", [&] { _rmName = rmName; });
}

TQString TQLobKYT::getSMSCollName() {
    return traced(_logManager, "TQLobKYT::getSMSCollName()", [&] {
        if (_smsCollName.length() == 0) {
            const int code = _getCollCode();
            // The lookup takes the manager's code as well as the collection's, so it raises 3901
            // when no valid manager code is known, even if the collection code is good.
            _smsCollName = _lobUtil->getCollNameById(static_cast<short>(_getRMCode()), code);
        }
        return _smsCollName;
    });
}

void TQLobKYT::setSMSCollName(TQString smsCollName) {
    // Changes the kept name only and leaves the collection code alone. Setting an empty text makes
    // the next getSMSCollName look the name up again.
    traced(_logManager, "TQLobKYT::setSMSCollName(TQString smsCollName)", [&] { _smsCollName = smsCollName; });
}

// This and the operations below raise on every call without reading their arguments. The two
// addReplicaInfo overloads give the same text, so only the recorded line tells them apart.
void TQLobKYT::addReplicaInfo(TQString, TQString, int, TQString) {
    VLO_LOB_NOT_PROVIDED("TQLobKYT::addReplicaInfo(TQString ...)");
}
void TQLobKYT::addReplicaInfo(TQString, TQString, int*, TQString*) {
    VLO_LOB_NOT_PROVIDED("TQLobKYT::addReplicaInfo(TQString ...)");
}
void TQLobKYT::querySMSInfo() { VLO_LOB_NOT_PROVIDED("TQLobKYT::querySMSInfo()"); }
void TQLobKYT::preFetchContent() { VLO_LOB_NOT_PROVIDED("TQLobKYT::preFetchContent()"); }
void TQLobKYT::listContentMeta() { VLO_LOB_NOT_PROVIDED("TQLobKYT::listContentMeta()"); }
// Refused, in contrast to retrieveFromLanCache, which does carry out a retrieve through the cache.
void TQLobKYT::retrieveFromCache() { VLO_LOB_NOT_PROVIDED("TQLobKYT::retrieveFromCache()"); }
void TQLobKYT::_openObject(tqResource*) { VLO_LOB_NOT_PROVIDED("TQLobKYT::_openObject(tqResource *)"); }
void TQLobKYT::_queryObject(tqResource*) { VLO_LOB_NOT_PROVIDED("TQLobKYT::_queryObject(tqResource *)"); }
