#include "PDefManagementImpKYT.h"

#include "PDatastoreDefCacheKYT.h"
#include "PDefCollectionKYT.h"
#include "PKeyCollection.h"
#include "TQComponentTypeDefKYT.h"
#include "PConnectHandleKYT.h"
#include "PLogManagerKYT.h"
#include "PThrow.h"
#include "TQDatastoreKYT.h"
#include "TQHandle.h"
#include "TQAttrDefKYT.h"
#include "TQAttrGroupDefKYT.h"
#include "tqDatastore.h"

namespace {

void requireConnected(tqDatastore* datastore, const char* function) {
    if (datastore == nullptr || !datastore->isConnected())
        vloRaiseCore<TQDatastoreError>(310, function, "");
}


}  // namespace

PItemTypeDefImpKYT::PItemTypeDefImpKYT(tqDatastore* datastore, PDatastoreDefCacheKYT* cache)
    : _datastore(datastore), _cache(cache) {
    requireConnected(datastore, "PItemTypeDefImpKYT::PItemTypeDefImpKYT");
    // Only a main-connector datastore has a library-server session; a
    // scripted catalogue's datastore has none to give.
    auto* kyt = dynamic_cast<TQDatastoreKYT*>(datastore);
    if (kyt != nullptr) {
        _connection = datastore->connection();
        if (_connection != nullptr) _connectHandle = static_cast<PConnectHandleKYT*>(_connection->handle());
    }
    _logger = PLogManagerKYT::makeLogManager("PItemTypeDefImpKYT", kyt);
}
PItemTypeDefImpKYT::~PItemTypeDefImpKYT() {
    if (_logger->isEnabled_trace_entry_exit()) _logger->trace_entry_exit("+ ~PItemTypeDefImpKYT()");
    if (_compParentMap != nullptr) {
        {
            PKeyStringCollection::Cursor c(*_compParentMap);
            for (c.setToFirst(); c.isValid(); c.setToNext()) delete static_cast<TQComponentTypeDefKYT*>(c.element());
        }
        delete _compParentMap;
    }
    if (_logger->isEnabled_trace_entry_exit()) _logger->trace_entry_exit("- ~PItemTypeDefImpKYT()");
    PLogManagerKYT::releaseLogManager(_logger);
}

PTempAttrDefCacheKYT::PTempAttrDefCacheKYT(PDatastoreDefCacheKYT* cache) : _attrs(cache->listAttrs()) {
    PDefCollectionKYT::forEach<tqAttrDef>(_attrs, [&](tqAttrDef* a) {
        auto* attr = static_cast<TQAttrDefKYT*>(a);
        _byId.emplace(attr->getGroupMemberId(), attr);
    });
}
TQAttrDefKYT* PTempAttrDefCacheKYT::retrieveAttr(long attrId) {
    auto found = _byId.find(attrId);
    return found != _byId.end() ? new TQAttrDefKYT(*found->second) : nullptr;
}

PTempAttrDefCacheKYT::~PTempAttrDefCacheKYT() {
    PDefCollectionKYT::forEach<tqAttrDef>(_attrs, [](tqAttrDef* a) { delete a; });
    delete _attrs;
}

PTempAttrGroupDefCacheKYT::PTempAttrGroupDefCacheKYT(PDatastoreDefCacheKYT* cache)
    : _groups(cache->listAttrGroups(95, 0)) {
    PDefCollectionKYT::forEach<tqAttrGroupDef>(_groups, [&](tqAttrGroupDef* g) {
        auto* group = static_cast<TQAttrGroupDefKYT*>(g);
        _byId.emplace(group->getID(), group);
    });
}
TQAttrGroupDefKYT* PTempAttrGroupDefCacheKYT::retrieveAttrGroup(long groupId) {
    auto found = _byId.find(groupId);
    return found != _byId.end() ? new TQAttrGroupDefKYT(*found->second) : nullptr;
}

PTempAttrGroupDefCacheKYT::~PTempAttrGroupDefCacheKYT() {
    PDefCollectionKYT::forEach<tqAttrGroupDef>(_groups, [](tqAttrGroupDef* g) { delete g; });
    delete _groups;
}
