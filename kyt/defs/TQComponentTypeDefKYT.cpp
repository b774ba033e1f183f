#include "TQComponentTypeDefKYT.h"

TQComponentTypeDefKYT::TQComponentTypeDefKYT(tqDatastore* datastore)
    : tqEntityDef(datastore), _itemTypeId(-1), _componentTypeId(-1), _componentTypeClass(0), _parentId(-1) {
    if (getType() == 0) setType(1);
}

TQComponentTypeDefKYT::TQComponentTypeDefKYT(const TQComponentTypeDefKYT& other)
    : tqEntityDef(other),
      _itemTypeId(other._itemTypeId),
      _componentTypeId(other._componentTypeId),
      _componentTypeClass(other._componentTypeClass),
      _parentId(other._parentId) {}

TQComponentTypeDefKYT::~TQComponentTypeDefKYT() = default;

TQComponentTypeDefKYT* TQComponentTypeDefKYT::clone() const { return new TQComponentTypeDefKYT(*this); }
int TQComponentTypeDefKYT::isRoot() const { return 0; }
int TQComponentTypeDefKYT::isView() const { return 0; }
long TQComponentTypeDefKYT::getIntId() const { return _componentTypeId; }
void TQComponentTypeDefKYT::setIntId(long id) { _componentTypeId = id; }

long TQComponentTypeDefKYT::getComponentTypeId() const { return _componentTypeId; }
void TQComponentTypeDefKYT::setComponentTypeId(long id) { _componentTypeId = id; }
long TQComponentTypeDefKYT::getItemTypeId() const { return _itemTypeId; }
void TQComponentTypeDefKYT::setItemTypeId(long id) { _itemTypeId = id; }
long TQComponentTypeDefKYT::getParentId() const { return _parentId; }
void TQComponentTypeDefKYT::setParentId(long id) { _parentId = id; }
short TQComponentTypeDefKYT::getComponentTypeClass() const { return _componentTypeClass; }
void TQComponentTypeDefKYT::setComponentTypeClass(short c) { _componentTypeClass = c; }
