#include "TQComponentTypeViewDefKYT.h"

TQComponentTypeViewDefKYT::TQComponentTypeViewDefKYT(tqDatastore* datastore)
    : TQComponentTypeDefKYT(datastore), _componentViewId(-1), _itemTypeViewId(-1), _rowBasedFilter(0) {
    setType(2);
}

TQComponentTypeViewDefKYT::TQComponentTypeViewDefKYT(const TQComponentTypeViewDefKYT& other)
    : TQComponentTypeDefKYT(other),
      _componentViewId(other._componentViewId),
      _itemTypeViewId(other._itemTypeViewId),
      _rowBasedFilter(other._rowBasedFilter) {}

TQComponentTypeViewDefKYT::~TQComponentTypeViewDefKYT() = default;

TQComponentTypeViewDefKYT* TQComponentTypeViewDefKYT::clone() const { return new TQComponentTypeViewDefKYT(*this); }
int TQComponentTypeViewDefKYT::isView() const { return 1; }
long TQComponentTypeViewDefKYT::getComponentViewId() { return _componentViewId; }
long TQComponentTypeViewDefKYT::getIntId() { return _componentViewId; }
void TQComponentTypeViewDefKYT::setIntId(long id) { _componentViewId = id; }
void TQComponentTypeViewDefKYT::setComponentViewId(long id) { _componentViewId = id; }
long TQComponentTypeViewDefKYT::getItemTypeViewId() { return _itemTypeViewId; }
void TQComponentTypeViewDefKYT::setItemTypeViewId(long id) { _itemTypeViewId = id; }
void TQComponentTypeViewDefKYT::setParent(tqEntityDef* parent) { TQComponentTypeDefKYT::setParent(parent); }
int TQComponentTypeViewDefKYT::isRowBasedFilterSet() const { return _rowBasedFilter; }
void TQComponentTypeViewDefKYT::setRowBasedFilter(int flag) { _rowBasedFilter = flag != 0 ? 1 : 0; }
