#include "TQItemTypeRelationDefKYT.h"

TQItemTypeRelationDefKYT::TQItemTypeRelationDefKYT(tqDatastore* datastore)
    : _datastore(datastore), _sourceId(-1), _targetId(-1) {}
TQItemTypeRelationDefKYT::TQItemTypeRelationDefKYT(const TQItemTypeRelationDefKYT& other) = default;
TQItemTypeRelationDefKYT::~TQItemTypeRelationDefKYT() = default;

tqDatastore* TQItemTypeRelationDefKYT::getDatastore() const { return _datastore; }
long TQItemTypeRelationDefKYT::getSourceItemTypeID() const { return _sourceId; }
void TQItemTypeRelationDefKYT::setSourceItemTypeID(long id) { _sourceId = id; }
long TQItemTypeRelationDefKYT::getTargetItemTypeID() const { return _targetId; }
void TQItemTypeRelationDefKYT::setTargetItemTypeID(long id) { _targetId = id; }
TQString TQItemTypeRelationDefKYT::getSourceItemTypeName() const { return _sourceName; }
void TQItemTypeRelationDefKYT::setSourceItemTypeName(const char* n) { _sourceName = n ? n : ""; }
TQString TQItemTypeRelationDefKYT::getTargetItemTypeName() const { return _targetName; }
void TQItemTypeRelationDefKYT::setTargetItemTypeName(const char* n) { _targetName = n ? n : ""; }

int TQItemTypeRelationDefKYT::isSameRelation(const TQItemTypeRelationDefKYT& other) const {
    return _sourceId == other._sourceId && _targetId == other._targetId;
}
