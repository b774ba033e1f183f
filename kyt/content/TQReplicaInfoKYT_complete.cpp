#include <memory>

#include "PHeldDefKYT.h"
#include "PLobUtilKYT.h"
#include "PSessionKYT.h"
#include "TQAccessTypeDef.h"
#include "TQConfigurationMgmtKYT.h"
#include "TQDatastoreAdminKYT.h"
#include "TQRMConfigurationMgmtKYT.h"
#include "TQRMInfoKYT.h"
#include "TQReplicaInfoKYT.h"
#include "TQResourceMgrDefKYT.h"
#include "TQSMSCollectionDefKYT.h"
#include "tqDatastore.h"
#include "tqDatastoreDef.h"

namespace {
// The buffers the record copies from are its own texts.
char* text(const TQString& value) { return const_cast<char*>(static_cast<const char*>(value)); }
}  // namespace

// The resource-manager configuration belongs to the session's datastore
// definition, which a disconnect frees and a new connect makes again: it is
// taken at each use, never kept.
TQRMConfigurationMgmtKYT* TQReplicaInfoKYT::_rmConfiguration() {
    auto* admin = static_cast<TQDatastoreAdminKYT*>(baseOfKYT(_ds)->datastoreDef()->datastoreAdmin());
    return static_cast<TQConfigurationMgmtKYT*>(admin->configurationManagement())->rmConfigurationMgmt();
}

// A record that names no resource manager or collection, or a set that has
// no datastore to look them up in, is filed as it is. Otherwise the
// resource manager's name, host, "http" access data and the collection's
// name come from the configuration; what a look-up does not find stays as
// it was, and what a look-up raises passes on.
void TQReplicaInfoKYT::_completeRMInfo(TQRMInfoKYT* rm) {
    if (rm->getRMCode() == -1 || rm->getCollectionId() == -1) return;
    if (_ds == nullptr) return;
    TQRMConfigurationMgmtKYT* config = _rmConfiguration();
    const short rmCode = static_cast<short>(rm->getRMCode());
    // Read where the configuration holds it: a copy for every record of
    // every part read would cost more than the record itself.
    PHeldDefKYT<TQResourceMgrDefKYT> held;
    held.def = config->_getResourceMgrDefById_RO(rmCode, &held.mustDelete);
    TQResourceMgrDefKYT* def = held.def;
    if (def == nullptr) return;
    rm->setRMName(text(def->getName()));
    const short collCode = static_cast<short>(rm->getCollectionId());
    TQString collName;
    if (config->_getCachedSMSCollectionName(collCode, rmCode, collName)) {
        rm->setCollection(text(collName));
    } else {
        std::unique_ptr<TQSMSCollectionDefKYT> collection(config->retrieveSMSCollectionByID(collCode, rmCode));
        if (collection != nullptr) rm->setCollection(text(collection->getName()));
    }
    // Read where the definition holds it.
    TQAccessTypeDef* http = def->_getAccessType_RO("http");
    rm->setHost(text(def->getINETAddress()));
    if (http == nullptr) return;
    rm->setProtocol(text(http->getName()));
    rm->setPort(static_cast<int>(http->getPortNumber()));
    rm->setServlet(text(http->getAccessData()));
}
