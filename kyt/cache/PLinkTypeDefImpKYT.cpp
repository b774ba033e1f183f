// Link types: the NLS keywords of class 4.
#include "PDefManagementImpKYT.h"
#include "PKeywordTypeWorkerKYT.h"
#include "TQLinkTypeDefKYT.h"

constexpr short kLinkClass = 4;
namespace W = PKeywordTypeWorkerKYT;
using T = TQLinkTypeDefKYT;

PLinkTypeDefImpKYT::~PLinkTypeDefImpKYT() = default;

tqCollection* PLinkTypeDefImpKYT::listLinkTypes() { return W::list<T>(_datastore, _cache, kLinkClass); }
TQString* PLinkTypeDefImpKYT::listLinkTypeNames(long& count) { return W::names(_cache, kLinkClass, count); }
T* PLinkTypeDefImpKYT::getLinkType(const char* name) {
    return W::byName<T>(_datastore, _cache, kLinkClass, name, "PLinkTypeDefImpKYT::getLinkType");
}
T* PLinkTypeDefImpKYT::getLinkType(long code) { return W::byCode<T>(_datastore, _cache, kLinkClass, code); }
long PLinkTypeDefImpKYT::addLinkType(T* linkType) { return W::define(_datastore, _cache, kLinkClass, linkType, 1); }
void PLinkTypeDefImpKYT::delLinkType(T* linkType) { W::define(_datastore, _cache, kLinkClass, linkType, 3); }
void PLinkTypeDefImpKYT::updateLinkType(T* linkType) { W::define(_datastore, _cache, kLinkClass, linkType, 2); }
