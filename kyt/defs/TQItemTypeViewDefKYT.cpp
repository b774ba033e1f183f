#include "TQItemTypeViewDefKYT.h"

TQItemTypeViewDefKYT::TQItemTypeViewDefKYT(tqDatastore* datastore)
    : TQComponentTypeDefKYT(datastore), _viewId(-1), _classification(0) {
    setType(2);
}

TQItemTypeViewDefKYT::TQItemTypeViewDefKYT(const TQItemTypeViewDefKYT& other)
    : TQComponentTypeDefKYT(other), _viewId(other._viewId), _classification(other._classification) {}

TQItemTypeViewDefKYT::~TQItemTypeViewDefKYT() = default;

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
