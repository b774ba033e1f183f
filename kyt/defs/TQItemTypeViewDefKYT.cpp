#include "TQItemTypeViewDefKYT.h"

#include "TQAttrDefKYT.h"
#include "TQDatastoreDefKYT.h"

TQItemTypeViewDefKYT::TQItemTypeViewDefKYT(tqDatastore* datastore)
    : TQComponentTypeDefKYT(datastore), _viewId(-1), _classification(0), _rowBasedFilter(0), _textAttr(nullptr) {
    setType(2);
}

TQItemTypeViewDefKYT::TQItemTypeViewDefKYT(const TQItemTypeViewDefKYT& other)
    : TQComponentTypeDefKYT(other),
      _viewId(other._viewId),
      _classification(other._classification),
      _rowBasedFilter(other._rowBasedFilter),
      _textAttr(other._textAttr != nullptr ? other._textAttr->clone() : nullptr) {}

TQItemTypeViewDefKYT::~TQItemTypeViewDefKYT() { delete _textAttr; }

TQAttrDefKYT* TQItemTypeViewDefKYT::_textIndexHolder() {
    if (_textAttr != nullptr) return _textAttr;
    // The server's text attribute when there is one; a new one otherwise,
    // as for a view made without a datastore.
    if (getDatastore() != nullptr) _textAttr = datastoreDefKYT()->retrieveAttr(20L);
    if (_textAttr == nullptr) _textAttr = new TQAttrDefKYT(getDatastore());
    _textAttr->setGroupMemberId(20);
    return _textAttr;
}

tqTextIndexKYT* TQItemTypeViewDefKYT::getTextIndex() {
    return _textAttr != nullptr ? _textAttr->getTextIndex() : nullptr;
}

void TQItemTypeViewDefKYT::setTextIndex(tqTextIndexKYT* index) {
    if (index == nullptr && _textAttr == nullptr) return;
    _textIndexHolder()->setTextIndex(index);
}

TQTextIndexDefKYT* TQItemTypeViewDefKYT::getTextIndexDef() {
    return _textAttr != nullptr ? _textAttr->getTextIndexDef() : nullptr;
}

void TQItemTypeViewDefKYT::setTextIndexDef(TQTextIndexDefKYT* definition) {
    if (definition == nullptr && _textAttr == nullptr) return;
    _textIndexHolder()->setTextIndexDef(definition);
}

TQItemTypeViewDefKYT* TQItemTypeViewDefKYT::clone() const { return new TQItemTypeViewDefKYT(*this); }
int TQItemTypeViewDefKYT::isRoot() const { return 1; }
int TQItemTypeViewDefKYT::isView() const { return 1; }
long TQItemTypeViewDefKYT::getIntId() { return _viewId; }
void TQItemTypeViewDefKYT::setIntId(long id) { _viewId = id; }
void TQItemTypeViewDefKYT::setComponentViewId(long id) { setComponentTypeId(id); }
long TQItemTypeViewDefKYT::getItemTypeViewId() const { return _viewId; }
void TQItemTypeViewDefKYT::setItemTypeViewId(long id) { _viewId = id; }
short TQItemTypeViewDefKYT::getClassification() const { return _classification; }
void TQItemTypeViewDefKYT::setClassification(short classification) { _classification = classification; }
void TQItemTypeViewDefKYT::setParent(tqEntityDef* parent) { TQComponentTypeDefKYT::setParent(parent); }
int TQItemTypeViewDefKYT::isRowBasedFilterSet() const { return _rowBasedFilter; }
void TQItemTypeViewDefKYT::setRowBasedFilter(int flag) { _rowBasedFilter = flag != 0 ? 1 : 0; }
