// Content URLs by which a client fetches an object's content straight from
// its resource manager (or the LAN cache), and the move of a stored object
// to another storage collection of its resource manager.
//
// A URL for a resource manager of platform 3 ends with that manager's Basic
// credentials: such a manager refuses a URL without them. Those URLs are
// handed to the caller only; nothing here writes a URL into a log, trace or
// exception text, and the request writer masks the credentials in its own
// trace of the URL. A URL longer than the 4,096 bytes a URL may have is
// refused, never cut.
#include <cstring>
#include <memory>

#include "PBuildCreateUpdateStructKYT.h"
#include "PConnectHandleKYT.h"
#include "PLobResourceKYT.h"
#include "PLobUtilKYT.h"
#include "PLogManagerKYT.h"
#include "PSPBuilderKYT.h"
#include "PSpParmKYT.h"
#include "PTxManagerKYT.h"
#include "TQDatastoreDefKYT.h"
#include "TQDatastoreKYT.h"
#include "TQItemTypeDefKYT.h"
#include "TQLobKYT.h"
#include "TQLobKYTScope.h"
#include "TQRMInfoKYT.h"
#include "TQResourceMgrDefKYT.h"
#include "TQStorageManageInfoKYT.h"
#include "pHTTPStreamKYT.h"
#include "tqAbstractItemCRUDKYT.h"

using lobkyt::traced;

namespace {

constexpr size_t kMaxURL = 4096;

}  // namespace

TQString TQLobKYT::_checkedURL(const char* url) {
    if (url == nullptr || std::strlen(url) > kMaxURL)
        lobkyt::raiseCore<TQUsageError>(303, "TQLobKYT::getContentURL(int, int, int, int)", "TQLobKYT::getContentURL",
                                        __LINE__);
    return TQString(url);
}

TQString TQLobKYT::getContentURL(int option, int offset, int len) {
    return traced(_logManager, "TQLobKYT::getContentURL(int option,int offset,int len)",
                  [&] { return getContentURL(1, option, offset, len); });
}

TQString TQLobKYT::getContentURL(int operation, int option, int offset, int len) {
    return traced(
        _logManager, "TQLobKYT::getContentURL(int operation, int option,int offset,int len)",
        [&]() -> TQString {
            const char* const fn = "TQLobKYT::getContentURL";
            if ((operation & 1) != 0) {
                bool partial = true;
                if (option == -1) option = _isPart() ? 1 : 16385;
                _validateRetrieveOption(option);
                if ((option & ~(1 | 256 | 16384)) > 0)
                    lobkyt::raiseCore<TQUsageError>(303, "TQLobKYT::getContentURL(int, int, int, int)", fn, __LINE__);
                if (offset == -1 && len == -1) partial = false;
                _trace("TQLobKYT::getContentURL():call retrieve(option, offset, len)..");
                _debug(TQString("TQLobKYT::getContentURL(option,offset,len):values(") + TQString(option) + "," +
                       TQString(offset) + "," + TQString(len) + ")");
                // The metadata and, unless bit 1 asks for the metadata alone,
                // the content.
                _parseOptions(option);
                _retrieveMeta(option);
                if (!_isOptionSet(1)) {
                    _buildContentRange(partial, offset, len);
                    _retrieveFromObjectServer(RM_RETRIEVE, CONTENTTO_MEM);
                }
                _buildContentRange(partial, offset, len);
                const int lanCache = isLanCacheEnabled("TRUE");
                _debug(TQString("  bLanCacheEnabled is set to ") + TQString(lanCache) + " in getContentURL()");
                if (_rmConfigMgmt == nullptr) _initRMConfig();
                int mainframe = 0;
                const int code = lanCache == 1 ? _getConnectHandle()->getRMCode() : _getRMCode();
                if (lanCache != 1 || code > 0) {
                    std::unique_ptr<TQResourceMgrDefKYT> def(_rmDef(code));
                    if (!def) lobkyt::raise<TQUsageError>(3901, "", fn, __LINE__);
                    if (def->getPlatform() == 3) mainframe = 1;
                    _debug(TQString(lanCache == 1 ? "   Default user RM code = " : "   Owning RM code = ") +
                           TQString(code) + ", mainframe = " + TQString(mainframe));
                }
                return _checkedURL(_httpStream->buildURL("retrieve", mainframe));
            }
            if ((operation & 2) != 0 || (operation & 4) != 0) {
                if (option == -1) option = 8192;
                if ((option & ~(8192 | 16384)) > 0)
                    lobkyt::raiseCore<TQUsageError>(303, "TQLobKYT::getContentURL(int, int, int, int)", fn, __LINE__);
                if (_txManager != nullptr && _txManager->getState() == 2)
                    lobkyt::raise<TQUsageError>(5048, "", fn, __LINE__);
                lobkyt::raiseCore<TQUsageError>(341,
                                                (operation & 2) != 0
                                                    ? "TQLobKYT::getContentURL() with TQ_LU_STORE operation"
                                                    : "TQLobKYT::getContentURL() with TQ_LU_UPDATE operation",
                                                fn, __LINE__);
            }
            lobkyt::raiseCore<TQUsageError>(303, "TQLobKYT::getContentURL() ", fn, __LINE__);
        },
        PTraceScopeKYT::PERF_SCOPE);
}

// ---- storage-collection moves -----------------------------------------------

void TQLobKYT::_moveOnManager(TQString collection, int oldCode, TQString oldName) {
    pHTTPStreamKYT& http = *_httpStream;
    _setBaseParms();
    http.setTargetCollection(static_cast<char*>(collection));
    http.BuildChangeSMS();
    http.Connect();
    try {
        http.SendHeader();
        http.GetObjectInfo(false);
    } catch (...) {
        http.disconnect();
        throw;
    }
    http.disconnect();
    if (!http.isStatusOK()) {
        _smsCollName = oldName;
        _setCollCode(oldCode);
    }
    _checkRMReturn(true);
    _setResourceMeta();
    _updateObjectData();
    setContentChanged(false);
    _smsCollName = collection;
    _setCollCode(_lobUtil->getCollIdByName(collection, static_cast<short>(_getRMCode())));
}

void TQLobKYT::changeSMSInfo(TQString collection) {
    traced(
        _logManager, "TQLobKYT::changeSMSInfo(TQString)",
        [&] {
            const char* const fn = "TQLobKYT::changeSMSInfo";
            if (_isPart()) lobkyt::raise<TQException>(7181, "", fn, __LINE__);
            _retrieveMeta(1);
            const int rmCode = _resourceMeta->getRMCode();
            TQRMInfoKYT* best = _replicaInfo->getRMInfo();
            if (best == nullptr || rmCode != best->getRMCode()) {
                const TQString rmName = _lobUtil->getRMNameById(static_cast<short>(rmCode));
                if (_logManager->isEnabled_error()) {
                    TQString line = TQString("Failed to change SMS for the object from one collection to other ") +
                                    "because the Resource Manager: [" + rmName + "] is either not available or not online";
                    _logManager->error(static_cast<char*>(line));
                }
                TQUsageError error(static_cast<char*>(PClsEnvKYT::gantryMsg(7186, static_cast<char*>(
                                                          const_cast<TQString&>(rmName)))),
                                   7186, static_cast<TQExceptionBase::TQSeverity>(1), 0, "",
                                   PCoreStatics::emptyInserts());
                vloPrepareThrow(error, PThrowSite{"TQLobKYT", fn, __LINE__});
                throw error;
            }
            if (!_lobUtil->validateSMSCollection(collection, static_cast<short>(rmCode))) {
                const TQString rmName = _lobUtil->getRMNameById(static_cast<short>(rmCode));
                if (_logManager->isEnabled_error()) {
                    TQString line = TQString("The collection: [") + collection + "] is not part of Resource Manager: [" +
                                    rmName + "], so it is invalid.";
                    _logManager->error(static_cast<char*>(line));
                }
                lobkyt::raise<TQException>(3914, TQString(" [") + collection + "]", fn, __LINE__);
            }
            const int oldCode = _getCollCode();
            const TQString oldName = _lobUtil->getCollNameById(static_cast<short>(_getRMCode()), oldCode);
            _startImplicit();
            try {
                _lobUtil->prepSMSToken(this);
                _moveOnManager(collection, oldCode, oldName);

                std::unique_ptr<PSPBuilderKYT> builder(new (std::nothrow) PSPBuilderKYT(this, 9));
                if (!builder) lobkyt::raise<TQDatastoreError>(5372, "", fn, __LINE__);
                std::unique_ptr<PSpParmKYT> parms(builder->createSpParm());
                builder->setSpParm(parms.get());
                auto* def = static_cast<TQDatastoreDefKYT*>(getDatastore()->datastoreDef());
                const TQString type = getObjectType();
                std::unique_ptr<tqEntityDef> entity(def->retrieveEntity(static_cast<char*>(const_cast<TQString&>(type))));
                builder->setItemTypeDef(dynamic_cast<TQItemTypeDefKYT*>(entity.get()));
                TQPidKYT pid(*getPidObject());
                const short version = _resourceMeta->getUpdateState();
                parms->store(180, "8.3.0.00");
                parms->store(209, static_cast<short>(0));
                parms->store(53, static_cast<char*>(pid.getItemId()));
                parms->store(107, version);
                parms->store(107, version);
                parms->store(22, static_cast<short>(1));
                parms->store(69, static_cast<short>(2));
                _resourceMeta->storeRMSystemAttrs(parms.get());
                if (getXDOClassId() == 2 && _resourceMeta->getTextSearchable() != 0) {
                    parms->store(100, static_cast<short>(1));
                    PBuildCreateUpdateStructKYT::_createNUVRefStruct(parms.get(), this);
                } else {
                    parms->store(100, static_cast<short>(0));
                }
                builder->execute();
                const long rc = parms->returnCode();
                if (rc != 0) {
                    const int id = tqAbstractItemCRUDKYT::getErrorMessageIdKYT(static_cast<int>(rc));
                    const TQString text = tqAbstractItemCRUDKYT::getErrorMessageKYT(static_cast<int>(rc));
                    const TQString state = parms->getState();
                    vloRaise<TQException>(static_cast<char*>(const_cast<TQString&>(text)),
                                          static_cast<unsigned long>(id), PThrowSite{"TQLobKYT", fn, __LINE__},
                                          PCoreStatics::emptyInserts(), rc, static_cast<char*>(const_cast<TQString&>(state)));
                }
                builder->setSpParm(nullptr);
                // The replica record of the old collection takes the new one
                // after the commit; one that is missing stops the move before.
                if (_replicaInfo->getRMInfo(_getRMCode(), oldCode) == nullptr)
                    lobkyt::raise<TQDatastoreError>(3854, "", fn, __LINE__);
                _commitImplicit();
            } catch (...) {
                _smsCollName = oldName;
                _setCollCode(oldCode);
                _rollBackImplicit();
                throw;
            }
            if (TQRMInfoKYT* record = _replicaInfo->getRMInfo(_getRMCode(), oldCode)) {
                record->setCollectionId(_getCollCode());
                record->setCollection(static_cast<char*>(collection));
            }
            _clearChangedFlags();
        },
        PTraceScopeKYT::PERF_SCOPE);
}

void TQLobKYT::_changeStorage() {
    traced(_logManager, "TQLobKYT::_changeStorage()", [&] {
        auto* info = static_cast<TQStorageManageInfoKYT*>(_storageManageInfo);
        const TQString collection = info != nullptr ? info->getCollectionName() : TQString("");
        const int rmCode = _resourceMeta->getRMCode();
        if (!_lobUtil->validateSMSCollection(collection, static_cast<short>(rmCode)))
            lobkyt::raise<TQException>(3914, TQString(" [") + collection + "]", "TQLobKYT::_changeStorage", __LINE__);
        const int oldCode = _getCollCode();
        const TQString oldName = _lobUtil->getCollNameById(static_cast<short>(_getRMCode()), oldCode);
        _moveOnManager(collection, oldCode, oldName);
        TQRMInfoKYT* record = _replicaInfo->getRMInfo(_getRMCode(), oldCode);
        if (record == nullptr) lobkyt::raise<TQDatastoreError>(3854, "", "TQLobKYT::_changeStorage", __LINE__);
        record->setCollectionId(_getCollCode());
        record->setCollection(static_cast<char*>(const_cast<TQString&>(collection)));
        _clearChangedFlags();
    });
}

void TQLobKYT::changeStorage() {
    traced(_logManager, "TQLobKYT::changeStorage()", [&] {
        auto* info = static_cast<TQStorageManageInfoKYT*>(_storageManageInfo);
        const TQString collection = info != nullptr ? info->getCollectionName() : TQString("");
        if (collection.length() == 0)
            lobkyt::raise<TQDatastoreError>(3911, "", "TQLobKYT::changeStorage", __LINE__);
        changeSMSInfo(collection);
    });
}
