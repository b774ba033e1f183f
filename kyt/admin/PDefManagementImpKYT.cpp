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
        vloRaiseCore<TQDatastoreError>(310, function, __FILE__, __LINE__, "");
}

[[noreturn]] void notAvailable(const char* function) { throwUsageError(341, function, __FILE__, __LINE__); }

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
long PItemTypeDefImpKYT::addItemType(TQItemTypeDefKYT*) { notAvailable("PItemTypeDefImpKYT::addItemType"); }
void PItemTypeDefImpKYT::updateItemType(TQItemTypeDefKYT*) { notAvailable("PItemTypeDefImpKYT::updateItemType"); }
void PItemTypeDefImpKYT::delItemType(TQItemTypeDefKYT*) { notAvailable("PItemTypeDefImpKYT::delItemType"); }
long PItemTypeDefImpKYT::addCompType(TQComponentTypeDefKYT*, int) { notAvailable("PItemTypeDefImpKYT::addCompType"); }
void PItemTypeDefImpKYT::delCompType(tqEntityDef*) { notAvailable("PItemTypeDefImpKYT::delCompType"); }
int PItemTypeDefImpKYT::updateCompType(TQComponentTypeDefKYT*) { notAvailable("PItemTypeDefImpKYT::updateCompType"); }

PItemTypeViewDefImpKYT::PItemTypeViewDefImpKYT(tqDatastore* datastore, PDatastoreDefCacheKYT* cache,
                                               PItemTypeDefImpKYT* itemTypes)
    : _datastore(datastore), _cache(cache), _itemTypes(itemTypes) {
    requireConnected(datastore, "PItemTypeViewDefImpKYT::PItemTypeViewDefImpKYT");
}
PItemTypeViewDefImpKYT::~PItemTypeViewDefImpKYT() = default;
tqEntityDef* PItemTypeViewDefImpKYT::getItemTypeView(long) { notAvailable("PItemTypeViewDefImpKYT::getItemTypeView"); }
tqEntityDef* PItemTypeViewDefImpKYT::getItemTypeView(const char*) {
    notAvailable("PItemTypeViewDefImpKYT::getItemTypeView");
}
tqEntityDef* PItemTypeViewDefImpKYT::getCompTypeView(long) { notAvailable("PItemTypeViewDefImpKYT::getCompTypeView"); }
tqEntityDef* PItemTypeViewDefImpKYT::getCompTypeView(const char*) {
    notAvailable("PItemTypeViewDefImpKYT::getCompTypeView");
}
TQSequentialCollection* PItemTypeViewDefImpKYT::listItemTypeViews() {
    notAvailable("PItemTypeViewDefImpKYT::listItemTypeViews");
}
TQSequentialCollection* PItemTypeViewDefImpKYT::listItemTypeViews(long) {
    notAvailable("PItemTypeViewDefImpKYT::listItemTypeViews");
}
TQSequentialCollection* PItemTypeViewDefImpKYT::listItemTypeViews(const char*) {
    notAvailable("PItemTypeViewDefImpKYT::listItemTypeViews");
}
TQSequentialCollection* PItemTypeViewDefImpKYT::listCompTypeViews() {
    notAvailable("PItemTypeViewDefImpKYT::listCompTypeViews");
}
TQSequentialCollection* PItemTypeViewDefImpKYT::listCompTypeViewAttrs(const char*) {
    notAvailable("PItemTypeViewDefImpKYT::listCompTypeViewAttrs");
}
TQSequentialCollection* PItemTypeViewDefImpKYT::listCompTypeViewAttrs(long) {
    notAvailable("PItemTypeViewDefImpKYT::listCompTypeViewAttrs");
}
TQSequentialCollection* PItemTypeViewDefImpKYT::listCompTypeViewAttrGroups(const char*) {
    notAvailable("PItemTypeViewDefImpKYT::listCompTypeViewAttrGroups");
}
TQSequentialCollection* PItemTypeViewDefImpKYT::listCompTypeViewAttrGroups(long) {
    notAvailable("PItemTypeViewDefImpKYT::listCompTypeViewAttrGroups");
}
TQSequentialCollection* PItemTypeViewDefImpKYT::listChildCompTypeViews(long) {
    notAvailable("PItemTypeViewDefImpKYT::listChildCompTypeViews");
}
void PItemTypeViewDefImpKYT::addItemTypeView(tqEntityDef*, int) { notAvailable("PItemTypeViewDefImpKYT::addItemTypeView"); }
void PItemTypeViewDefImpKYT::updateItemTypeView(tqEntityDef*) {
    notAvailable("PItemTypeViewDefImpKYT::updateItemTypeView");
}
void PItemTypeViewDefImpKYT::delItemTypeView(tqEntityDef*, int) { notAvailable("PItemTypeViewDefImpKYT::delItemTypeView"); }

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
