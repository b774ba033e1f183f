// Semantic types: the NLS keywords of class 14.
#include "PDefManagementImpKYT.h"
#include "PKeywordTypeWorkerKYT.h"
#include "TQSemanticTypeDefKYT.h"

constexpr short kSemanticClass = 14;
namespace W = PKeywordTypeWorkerKYT;
using T = TQSemanticTypeDefKYT;

PSemanticTypeDefImpKYT::~PSemanticTypeDefImpKYT() = default;

tqCollection* PSemanticTypeDefImpKYT::listSemanticTypes() { return W::list<T>(_datastore, _cache, kSemanticClass); }
TQString* PSemanticTypeDefImpKYT::listSemanticTypeNames(long& count) {
    return W::names(_cache, kSemanticClass, count);
}
T* PSemanticTypeDefImpKYT::getSemanticType(const char* name) {
    return W::byName<T>(_datastore, _cache, kSemanticClass, name, "PSemanticTypeDefImpKYT::getSemanticType");
}
T* PSemanticTypeDefImpKYT::getSemanticType(long code) { return W::byCode<T>(_datastore, _cache, kSemanticClass, code); }
long PSemanticTypeDefImpKYT::addSemanticType(T* semanticType) {
    return W::define(_datastore, _cache, kSemanticClass, semanticType, 1);
}
void PSemanticTypeDefImpKYT::delSemanticType(T* semanticType) {
    W::define(_datastore, _cache, kSemanticClass, semanticType, 3);
}
void PSemanticTypeDefImpKYT::updateSemanticType(T* semanticType) {
    W::define(_datastore, _cache, kSemanticClass, semanticType, 2);
}
