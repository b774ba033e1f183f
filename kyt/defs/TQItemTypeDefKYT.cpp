#include "TQItemTypeDefKYT.h"

TQItemTypeDefKYT::TQItemTypeDefKYT(tqDatastore* datastore) : TQComponentTypeDefKYT(datastore), _classification(0) {
    setType(1);
}

TQItemTypeDefKYT::TQItemTypeDefKYT(const TQItemTypeDefKYT& other)
    : TQComponentTypeDefKYT(other), _classification(other._classification) {}

TQItemTypeDefKYT::~TQItemTypeDefKYT() = default;

TQItemTypeDefKYT* TQItemTypeDefKYT::clone() const { return new TQItemTypeDefKYT(*this); }
int TQItemTypeDefKYT::isRoot() const { return 1; }
long TQItemTypeDefKYT::getIntId() const { return getItemTypeId(); }
void TQItemTypeDefKYT::setIntId(long id) { setItemTypeId(id); }
short TQItemTypeDefKYT::getClassification() const { return _classification; }
void TQItemTypeDefKYT::setClassification(short classification) { _classification = classification; }
