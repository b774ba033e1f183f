#include "PLobUtilKYT.h"

#include <memory>

#include "PClsEnvKYT.h"
#include "PLogManagerKYT.h"
#include "PThrow.h"
#include "TQAccessTypeDef.h"
#include "TQAny.h"
#include "TQConfigurationMgmtKYT.h"
#include "TQDatastoreAdminKYT.h"
#include "TQRMConfigurationMgmtKYT.h"
#include "TQResourceMgrDefKYT.h"
#include "tqCollection.h"
#include "tqDatastore.h"
#include "tqDatastoreDef.h"
#include "tqIterator.h"

PLobUtilKYT::PLobUtilKYT()
    : _logger(PLogManagerKYT::makeLogManager("PLobUtilKYT")), _ds(nullptr), _dsDef(nullptr), _rmConfig(nullptr),
      _lsConfig(nullptr) {}

PLobUtilKYT::PLobUtilKYT(tqDatastore* ds) : PLobUtilKYT() { _bind(ds, "PLobUtilKYT::PLobUtilKYT"); }

PLobUtilKYT::~PLobUtilKYT() { PLogManagerKYT::releaseLogManager(_logger); }

void PLobUtilKYT::_bind(tqDatastore* ds, const char* function) {
    if (ds == nullptr) vloRaiseCore<TQDatastoreAccessError>(391, function, __FILE__, __LINE__, "");
    PLogManagerKYT::releaseLogManager(_logger);
    _logger = PLogManagerKYT::makeLogManager("PLobUtilKYT", ds);
    _ds = ds;
    _dsDef = ds->datastoreDef();
    getConfigurationMgmt();
}

void PLobUtilKYT::setDatastore(tqDatastore* ds) { _bind(ds, "PLobUtilKYT::setDatastore"); }

tqDatastore* PLobUtilKYT::getDatastore() { return _ds; }

void PLobUtilKYT::_trace(const char* text) {
    if (_logger->isEnabled_trace()) _logger->trace(text);
}

void PLobUtilKYT::getConfigurationMgmt() {
    if (_ds == nullptr) vloRaiseCore<TQDatastoreAccessError>(391, "PLobUtilKYT::getConfigurationMgmt", __FILE__, __LINE__, "");
    if (_dsDef == nullptr) _dsDef = _ds->datastoreDef();
    auto* admin = static_cast<TQDatastoreAdminKYT*>(_dsDef->datastoreAdmin());
    auto* config = static_cast<TQConfigurationMgmtKYT*>(admin->configurationManagement());
    _lsConfig = config->lsConfigurationMgmt();
    _rmConfig = config->rmConfigurationMgmt();
}

TQAccessTypeDef* PLobUtilKYT::getHttpAccessType(TQResourceMgrDefKYT* rm) {
    _trace("+ PLobUtilKYT::getHttpAccessType(TQResourceMgrDefKYT*)");
    std::unique_ptr<tqCollection> list(rm->getAccessType());
    std::unique_ptr<tqIterator> it(list->createIterator());
    std::unique_ptr<TQAccessTypeDef> found;
    // The whole list is walked and freed: the last "http" entry wins.
    while (it->more()) {
        auto* type = static_cast<TQAccessTypeDef*>(it->next()->value());
        if (type == nullptr) continue;
        std::unique_ptr<TQAccessTypeDef> owned(type);
        if (type->getName() == "http") found = std::make_unique<TQAccessTypeDef>(*type);
    }
    _trace("- PLobUtilKYT::getHttpAccessType(TQResourceMgrDefKYT*)");
    return found.release();
}

TQAccessTypeDef* PLobUtilKYT::getHttpAccessType(int rmCode) {
    const char* const function = "PLobUtilKYT::getHttpAccessType";
    if (_rmConfig == nullptr) getConfigurationMgmt();
    std::unique_ptr<TQResourceMgrDefKYT> rm(_rmConfig->retrieveResourceMgrByID(static_cast<short>(rmCode)));
    if (rm == nullptr)
        vloRaise<TQException>(PClsEnvKYT::gantryMsg(3854, TQString(static_cast<long>(rmCode))), 3854,
                              PThrowSite{__FILE__, function, __LINE__});
    return getHttpAccessType(rm.get());
}
