#include "TQComponentTypeAttrGroupDefKYT.h"

TQComponentTypeAttrGroupDefKYT::TQComponentTypeAttrGroupDefKYT(tqDatastore* datastore)
    : TQAttrGroupDefKYT(datastore), _componentTypeId(-1), _entityId(-1) {
    setType(2);
}

TQComponentTypeAttrGroupDefKYT::TQComponentTypeAttrGroupDefKYT(const TQComponentTypeAttrGroupDefKYT& other)
    : TQAttrGroupDefKYT(other), _componentTypeId(other._componentTypeId), _entityId(other._entityId) {}

TQComponentTypeAttrGroupDefKYT::~TQComponentTypeAttrGroupDefKYT() = default;

TQComponentTypeAttrGroupDefKYT* TQComponentTypeAttrGroupDefKYT::clone() const {
    return new TQComponentTypeAttrGroupDefKYT(*this);
}

long TQComponentTypeAttrGroupDefKYT::getComponentTypeId() const { return _componentTypeId; }
void TQComponentTypeAttrGroupDefKYT::setComponentTypeId(long id) { _componentTypeId = id; }
long TQComponentTypeAttrGroupDefKYT::getEntityId() const { return _entityId; }
void TQComponentTypeAttrGroupDefKYT::setEntityId(long id) { _entityId = id; }
