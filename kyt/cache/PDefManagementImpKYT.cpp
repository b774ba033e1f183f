#include "PDefManagementImpKYT.h"

#include "PConnectHandleKYT.h"
#include "PDatastoreDefCacheKYT.h"
#include "PDefCollectionKYT.h"
#include "PKeyCollection.h"
#include "PLogManagerKYT.h"
#include "PSessionKYT.h"
#include "PThrow.h"
#include "TQAttrDefKYT.h"
#include "TQAttrGroupDefKYT.h"
#include "TQComponentTypeDefKYT.h"
#include "TQHandle.h"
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
    auto* kyt = datastoreKYTOf(datastore);
    if (kyt != nullptr) {
        _connection = datastore->connection();
        if (_connection != nullptr) _connectHandle = static_cast<PConnectHandleKYT*>(_connection->handle());
    }
    _logger.reset(PLogManagerKYT::makeLogManager("PItemTypeDefImpKYT", baseOfKYT(kyt)));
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
}

template <class Def, class Base>
template <class IdOf>
PDefSnapshotKYT<Def, Base>::PDefSnapshotKYT(tqCollection* defs, IdOf idOf) : _defs(defs) {
    PDefCollectionKYT::forEach<Base>(_defs, [&](Base* listed) {
        auto* def = static_cast<Def*>(listed);
        _byId.emplace(idOf(def), def);
    });
}

template <class Def, class Base>
PDefSnapshotKYT<Def, Base>::~PDefSnapshotKYT() {
    PDefCollectionKYT::forEach<Base>(_defs, [](Base* listed) { delete listed; });
    delete _defs;
}

template <class Def, class Base>
Def* PDefSnapshotKYT<Def, Base>::_copyOf(long id) {
    auto found = _byId.find(id);
    return found != _byId.end() ? new Def(*found->second) : nullptr;
}

// Exported through the declarations in the header.
template class PDefSnapshotKYT<TQAttrDefKYT, tqAttrDef>;
template class PDefSnapshotKYT<TQAttrGroupDefKYT, tqAttrGroupDef>;

PKeywordTypeImpKYT::PKeywordTypeImpKYT(tqDatastore* datastore, PDatastoreDefCacheKYT* cache)
    : _datastore(datastore), _cache(cache) {}
PKeywordTypeImpKYT::~PKeywordTypeImpKYT() = default;

PTempAttrDefCacheKYT::PTempAttrDefCacheKYT(PDatastoreDefCacheKYT* cache)
    : PDefSnapshotKYT(cache->listAttrs(), [](TQAttrDefKYT* attr) { return attr->getGroupMemberId(); }) {}
PTempAttrDefCacheKYT::~PTempAttrDefCacheKYT() = default;
TQAttrDefKYT* PTempAttrDefCacheKYT::retrieveAttr(long attrId) { return _copyOf(attrId); }

PTempAttrGroupDefCacheKYT::PTempAttrGroupDefCacheKYT(PDatastoreDefCacheKYT* cache)
    : PDefSnapshotKYT(cache->listAttrGroups(95, 0), [](TQAttrGroupDefKYT* group) { return group->getID(); }) {}
PTempAttrGroupDefCacheKYT::~PTempAttrGroupDefCacheKYT() = default;
TQAttrGroupDefKYT* PTempAttrGroupDefCacheKYT::retrieveAttrGroup(long groupId) { return _copyOf(groupId); }
