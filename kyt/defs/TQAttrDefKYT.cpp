#include "TQAttrDefKYT.h"

TQAttrDefKYT::TQAttrDefKYT(tqDatastore* datastore)
    : tqAttrDef(datastore), _intId(-1), _groupMemberId(-1), _rmAttr(0), _selectable(0), _sequenceNo(0), _reference(0) {}

TQAttrDefKYT::TQAttrDefKYT(const TQAttrDefKYT& other)
    : tqAttrDef(other),
      _intId(other._intId),
      _groupMemberId(other._groupMemberId),
      _groupMemberName(other._groupMemberName),
      _rmAttr(other._rmAttr),
      _selectable(other._selectable),
      _groupName(other._groupName),
      _sequenceNo(other._sequenceNo),
      _reference(other._reference) {}

TQAttrDefKYT::~TQAttrDefKYT() = default;

TQAttrDefKYT* TQAttrDefKYT::clone() const { return new TQAttrDefKYT(*this); }

long TQAttrDefKYT::getIntId() const { return _intId; }
void TQAttrDefKYT::setIntId(long id) { _intId = id; }
long TQAttrDefKYT::getGroupMemberId() const { return _groupMemberId; }
void TQAttrDefKYT::setGroupMemberId(long id) { _groupMemberId = id; }
TQString TQAttrDefKYT::getAttrGroupMemberName() const { return _groupMemberName; }
void TQAttrDefKYT::setAttrGroupMemberName(const char* name) { _groupMemberName = name ? name : ""; }
int TQAttrDefKYT::isRMAttr() const { return _rmAttr; }
void TQAttrDefKYT::setRMAttr(int flag) { _rmAttr = flag; }
int TQAttrDefKYT::isSelectable() const { return _selectable; }
void TQAttrDefKYT::setSelectable(int flag) { _selectable = flag; }
TQString TQAttrDefKYT::getAttrGroupName() const { return _groupName; }
void TQAttrDefKYT::setAttrGroupName(const char* name) { _groupName = name ? name : ""; }
short TQAttrDefKYT::getSequenceNo() const { return _sequenceNo; }
void TQAttrDefKYT::setSequenceNo(short number) { _sequenceNo = number; }
int TQAttrDefKYT::isReference() const { return _reference; }
void TQAttrDefKYT::setReference(int flag) { _reference = flag; }
