#include "TQAttrGroupDefKYT.h"

TQAttrGroupDefKYT::TQAttrGroupDefKYT(tqDatastore* datastore, long kind)
    : tqAttrGroupDef(datastore), _id(-1), _kind(kind) {}

TQAttrGroupDefKYT::TQAttrGroupDefKYT(const TQAttrGroupDefKYT& other)
    : tqAttrGroupDef(other), _id(other._id), _kind(other._kind) {}

TQAttrGroupDefKYT::~TQAttrGroupDefKYT() = default;

TQAttrGroupDefKYT* TQAttrGroupDefKYT::clone() const { return new TQAttrGroupDefKYT(*this); }

long TQAttrGroupDefKYT::getID() const { return _id; }
void TQAttrGroupDefKYT::setID(long id) { _id = id; }
long TQAttrGroupDefKYT::getKind() const { return _kind; }
