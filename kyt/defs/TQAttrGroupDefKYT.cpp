#include "TQAttrGroupDefKYT.h"

#include "PAttrFilterKYT.h"
#include "PDefCollectionKYT.h"
#include "TQAttrDefKYT.h"

TQAttrGroupDefKYT::TQAttrGroupDefKYT(tqDatastore* datastore, long kind)
    : tqAttrGroupDef(datastore), _id(-1), _kind(kind), _type(1), _reference(0), _refSequence(0), _refDeleteRule(0) {}

TQAttrGroupDefKYT::TQAttrGroupDefKYT(const TQAttrGroupDefKYT& other)
    : tqAttrGroupDef(other),
      _id(other._id),
      _kind(other._kind),
      _type(other._type),
      _description(other._description),
      _reference(other._reference),
      _refSequence(other._refSequence),
      _refDeleteRule(other._refDeleteRule) {
    for (TQAttrDefKYT* attr : other._attrs) _attrs.push_back(attr->clone());
}

TQAttrGroupDefKYT::~TQAttrGroupDefKYT() {
    for (TQAttrDefKYT* attr : _attrs) delete attr;
}

TQAttrGroupDefKYT* TQAttrGroupDefKYT::clone() const { return new TQAttrGroupDefKYT(*this); }

void TQAttrGroupDefKYT::addAttr(tqAttrDef* attrDef) {
    auto* attr = dynamic_cast<TQAttrDefKYT*>(attrDef);
    if (attr == nullptr) {
        delete attrDef;
        return;
    }
    _attrs.push_back(attr);
}

tqCollection* TQAttrGroupDefKYT::listAttrs() { return listAttrs(90L); }

long TQAttrGroupDefKYT::getID() const { return _id; }
void TQAttrGroupDefKYT::setID(long id) { _id = id; }
long TQAttrGroupDefKYT::getKind() const { return _kind; }
short TQAttrGroupDefKYT::getType() const { return _type; }
void TQAttrGroupDefKYT::setType(short type) { _type = type; }
TQString TQAttrGroupDefKYT::getDescription() const { return _description; }
void TQAttrGroupDefKYT::setDescription(const char* d) { _description = d ? d : ""; }
int TQAttrGroupDefKYT::isReferenceAttributeGroup() const { return _reference; }
void TQAttrGroupDefKYT::setReferenceAttributeGroup(int flag) { _reference = flag; }
long TQAttrGroupDefKYT::getReferenceSequenceNumber() const { return _refSequence; }
void TQAttrGroupDefKYT::setReferenceSequenceNumber(long n) { _refSequence = n; }
short TQAttrGroupDefKYT::getRefDeleteRule() const { return _refDeleteRule; }
void TQAttrGroupDefKYT::setRefDeleteRule(short rule) { _refDeleteRule = rule; }

TQAttrDefKYT* TQAttrGroupDefKYT::getAttr(const char* memberName) const {
    const TQString wanted(memberName ? memberName : "");
    for (TQAttrDefKYT* attr : _attrs)
        if (attr->getAttrGroupMemberName() == wanted) return attr;
    return nullptr;
}

tqCollection* TQAttrGroupDefKYT::getAttrs(long filter) const {
    std::vector<TQAttrDefKYT*> kept;
    for (TQAttrDefKYT* attr : _attrs)
        if (filter == 105 ? PAttrFilterKYT::isReferenceId(attr->getGroupMemberId()) : PAttrFilterKYT::keeps(filter, attr))
            kept.push_back(attr);
    return PDefCollectionKYT::collect(kept);
}

tqCollection* TQAttrGroupDefKYT::listAttrs(long filter) const {
    std::vector<TQAttrDefKYT*> copies;
    for (TQAttrDefKYT* attr : _attrs)
        if (filter == 105 ? PAttrFilterKYT::isReferenceId(attr->getGroupMemberId()) : PAttrFilterKYT::keeps(filter, attr))
            copies.push_back(attr->clone());
    return PDefCollectionKYT::collect(copies);
}
