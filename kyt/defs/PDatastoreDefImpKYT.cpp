#include "PDatastoreDefImpKYT.h"

#include "PThrow.h"
#include "tqDatastore.h"

PDatastoreDefImpKYT::PDatastoreDefImpKYT(tqDatastore* datastore, PDatastoreDefCacheKYT* cache)
    : _datastore(datastore), _cache(cache) {
    if (datastore == nullptr || !datastore->isConnected())
        vloRaiseCore<TQDatastoreError>(310, "PDatastoreDefImpKYT::PDatastoreDefImpKYT", __FILE__, __LINE__, "");
}

PDatastoreDefImpKYT::~PDatastoreDefImpKYT() = default;

void PDatastoreDefImpKYT::notAvailable(const char* function) { throwUsageError(341, function, __FILE__, __LINE__); }

long PDatastoreDefImpKYT::retrieveID(short, const char*) { notAvailable("PDatastoreDefImpKYT::retrieveID"); }
TQString PDatastoreDefImpKYT::retrieveName(short, long) { notAvailable("PDatastoreDefImpKYT::retrieveName"); }
void PDatastoreDefImpKYT::listNLSKeyword(TQAny&, short, short, long, const char*, const char*) {
    notAvailable("PDatastoreDefImpKYT::listNLSKeyword");
}
void PDatastoreDefImpKYT::loadNLSKeywordHashTables(short, PKeyLongCollection*, PKeyStringCollection*) {
    notAvailable("PDatastoreDefImpKYT::loadNLSKeywordHashTables");
}
long PDatastoreDefImpKYT::defineNLSKeyword(TQNLSKeywordDefKYT*, short) {
    notAvailable("PDatastoreDefImpKYT::defineNLSKeyword");
}
void PDatastoreDefImpKYT::listAttrsByCaller(TQAny&, const char*, short, long) {
    notAvailable("PDatastoreDefImpKYT::listAttrsByCaller");
}
void PDatastoreDefImpKYT::addAttr(TQAttrDefKYT*) { notAvailable("PDatastoreDefImpKYT::addAttr"); }
void PDatastoreDefImpKYT::delAttr(TQAttrDefKYT*) { notAvailable("PDatastoreDefImpKYT::delAttr"); }
void PDatastoreDefImpKYT::updateAttr(TQAttrDefKYT*) { notAvailable("PDatastoreDefImpKYT::updateAttr"); }
void PDatastoreDefImpKYT::listAttrGroupByCaller(TQAny&, const char*, short, long) {
    notAvailable("PDatastoreDefImpKYT::listAttrGroupByCaller");
}
long PDatastoreDefImpKYT::addAttrGroup(TQAttrGroupDefKYT*) { notAvailable("PDatastoreDefImpKYT::addAttrGroup"); }
void PDatastoreDefImpKYT::delAttrGroup(TQAttrGroupDefKYT*) { notAvailable("PDatastoreDefImpKYT::delAttrGroup"); }
void PDatastoreDefImpKYT::updateAttrGroup(TQAttrGroupDefKYT*) { notAvailable("PDatastoreDefImpKYT::updateAttrGroup"); }
TQSequentialCollection* PDatastoreDefImpKYT::listEventTypes() { notAvailable("PDatastoreDefImpKYT::listEventTypes"); }
TQEventTypeDefKYT* PDatastoreDefImpKYT::getEventTypeByCaller(const char*, int, long) {
    notAvailable("PDatastoreDefImpKYT::getEventTypeByCaller");
}
void PDatastoreDefImpKYT::listEventsByCaller(TQAny&, const char*, short, long, short) {
    notAvailable("PDatastoreDefImpKYT::listEventsByCaller");
}
void PDatastoreDefImpKYT::writeEvent(TQEventDefKYT*) { notAvailable("PDatastoreDefImpKYT::writeEvent"); }
tqCollection* PDatastoreDefImpKYT::listComponentTypeIndexes(const char*) {
    notAvailable("PDatastoreDefImpKYT::listComponentTypeIndexes");
}
long PDatastoreDefImpKYT::defineComponentTypeIndex(TQComponentTypeIndexDefKYT*, short) {
    notAvailable("PDatastoreDefImpKYT::defineComponentTypeIndex");
}
