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
tqCollection* PItemTypeDefImpKYT::listItemTypeRelations() { notAvailable("PItemTypeDefImpKYT::listItemTypeRelations"); }
void PItemTypeDefImpKYT::addAutoLink(TQAutoLinkDefKYT*) { notAvailable("PItemTypeDefImpKYT::addAutoLink"); }
void PItemTypeDefImpKYT::updateAutoLink(TQAutoLinkDefKYT*) { notAvailable("PItemTypeDefImpKYT::updateAutoLink"); }
void PItemTypeDefImpKYT::delAutoLink(TQAutoLinkDefKYT*) { notAvailable("PItemTypeDefImpKYT::delAutoLink"); }
void PItemTypeDefImpKYT::addItemTypeRelation(TQItemTypeRelationDefKYT*) {
    notAvailable("PItemTypeDefImpKYT::addItemTypeRelation");
}
void PItemTypeDefImpKYT::addItemTypeRelations(tqCollection*) { notAvailable("PItemTypeDefImpKYT::addItemTypeRelations"); }
void PItemTypeDefImpKYT::updateItemTypeRelation(TQItemTypeRelationDefKYT*) {
    notAvailable("PItemTypeDefImpKYT::updateItemTypeRelation");
}
void PItemTypeDefImpKYT::updateItemTypeRelations(tqCollection*) {
    notAvailable("PItemTypeDefImpKYT::updateItemTypeRelations");
}
void PItemTypeDefImpKYT::delItemTypeRelation(TQItemTypeRelationDefKYT*) {
    notAvailable("PItemTypeDefImpKYT::delItemTypeRelation");
}
void PItemTypeDefImpKYT::delItemTypeRelations(tqCollection*) { notAvailable("PItemTypeDefImpKYT::delItemTypeRelations"); }

PLinkTypeDefImpKYT::PLinkTypeDefImpKYT(tqDatastore* datastore, PDatastoreDefCacheKYT* cache)
    : _datastore(datastore), _cache(cache) {}
PLinkTypeDefImpKYT::~PLinkTypeDefImpKYT() = default;
tqCollection* PLinkTypeDefImpKYT::listLinkTypes() { notAvailable("PLinkTypeDefImpKYT::listLinkTypes"); }
TQString* PLinkTypeDefImpKYT::listLinkTypeNames(long&) { notAvailable("PLinkTypeDefImpKYT::listLinkTypeNames"); }
TQLinkTypeDefKYT* PLinkTypeDefImpKYT::getLinkType(const char*) { notAvailable("PLinkTypeDefImpKYT::getLinkType"); }
TQLinkTypeDefKYT* PLinkTypeDefImpKYT::getLinkType(long) { notAvailable("PLinkTypeDefImpKYT::getLinkType"); }
long PLinkTypeDefImpKYT::addLinkType(TQLinkTypeDefKYT*) { notAvailable("PLinkTypeDefImpKYT::addLinkType"); }
void PLinkTypeDefImpKYT::delLinkType(TQLinkTypeDefKYT*) { notAvailable("PLinkTypeDefImpKYT::delLinkType"); }
void PLinkTypeDefImpKYT::updateLinkType(TQLinkTypeDefKYT*) { notAvailable("PLinkTypeDefImpKYT::updateLinkType"); }

PSemanticTypeDefImpKYT::PSemanticTypeDefImpKYT(tqDatastore* datastore, PDatastoreDefCacheKYT* cache)
    : _datastore(datastore), _cache(cache) {}
PSemanticTypeDefImpKYT::~PSemanticTypeDefImpKYT() = default;
tqCollection* PSemanticTypeDefImpKYT::listSemanticTypes() { notAvailable("PSemanticTypeDefImpKYT::listSemanticTypes"); }
TQString* PSemanticTypeDefImpKYT::listSemanticTypeNames(long&) {
    notAvailable("PSemanticTypeDefImpKYT::listSemanticTypeNames");
}
TQSemanticTypeDefKYT* PSemanticTypeDefImpKYT::getSemanticType(const char*) {
    notAvailable("PSemanticTypeDefImpKYT::getSemanticType");
}
TQSemanticTypeDefKYT* PSemanticTypeDefImpKYT::getSemanticType(long) {
    notAvailable("PSemanticTypeDefImpKYT::getSemanticType");
}
long PSemanticTypeDefImpKYT::addSemanticType(TQSemanticTypeDefKYT*) {
    notAvailable("PSemanticTypeDefImpKYT::addSemanticType");
}
void PSemanticTypeDefImpKYT::delSemanticType(TQSemanticTypeDefKYT*) {
    notAvailable("PSemanticTypeDefImpKYT::delSemanticType");
}
void PSemanticTypeDefImpKYT::updateSemanticType(TQSemanticTypeDefKYT*) {
    notAvailable("PSemanticTypeDefImpKYT::updateSemanticType");
}

PXDOClassDefImpKYT::PXDOClassDefImpKYT(tqDatastore* datastore, PDatastoreDefCacheKYT* cache,
                                       PDatastoreDefImpKYT* datastoreDefs)
    : _datastore(datastore), _cache(cache), _datastoreDefs(datastoreDefs) {}
PXDOClassDefImpKYT::~PXDOClassDefImpKYT() = default;
tqCollection* PXDOClassDefImpKYT::listXDOClasses() { notAvailable("PXDOClassDefImpKYT::listXDOClasses"); }
TQString* PXDOClassDefImpKYT::listXDOClassNames(long&) { notAvailable("PXDOClassDefImpKYT::listXDOClassNames"); }
TQXDOClassificationDefKYT* PXDOClassDefImpKYT::getXDOClass(const char*) {
    notAvailable("PXDOClassDefImpKYT::getXDOClass");
}
TQXDOClassificationDefKYT* PXDOClassDefImpKYT::getXDOClass(long) { notAvailable("PXDOClassDefImpKYT::getXDOClass"); }
long PXDOClassDefImpKYT::addXDOClass(TQXDOClassificationDefKYT*) { notAvailable("PXDOClassDefImpKYT::addXDOClass"); }
void PXDOClassDefImpKYT::delXDOClass(TQXDOClassificationDefKYT*) { notAvailable("PXDOClassDefImpKYT::delXDOClass"); }
void PXDOClassDefImpKYT::updateXDOClass(TQXDOClassificationDefKYT*) {
    notAvailable("PXDOClassDefImpKYT::updateXDOClass");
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
