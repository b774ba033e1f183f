#include "TQAttrDefKYT.h"

#include "TQDatastoreDefKYT.h"
#include "TextIndexFunctions.h"
#include "TextIndexWrapper.h"
#include "tqDatastore.h"

namespace {
const short textSearchableFlag = 0x10;
}

TQAttrDefKYT::TQAttrDefKYT(tqDatastore* datastore)
    : tqAttrDef(datastore), _intId(-1), _groupMemberId(-1), _rmAttr(0), _selectable(0), _sequenceNo(0), _reference(0),
      _attrFlags(0x0B), _textIndex(nullptr) {}

TQAttrDefKYT::TQAttrDefKYT(const TQAttrDefKYT& other)
    : tqAttrDef(other),
      _intId(other._intId),
      _groupMemberId(other._groupMemberId),
      _groupMemberName(other._groupMemberName),
      _rmAttr(other._rmAttr),
      _selectable(other._selectable),
      _groupName(other._groupName),
      _sequenceNo(other._sequenceNo),
      _reference(other._reference),
      _attrFlags(other._attrFlags),
      _defaultType(other._defaultType),
      _defaultValue(other._defaultValue),
      _textIndex(TextIndexImpl::keepTextIndex(TextIndexImpl::sharedTextIndex(other._textIndex))) {}

TQAttrDefKYT::~TQAttrDefKYT() { TextIndexImpl::releaseTextIndex(_textIndex); }

TQAttrDefKYT* TQAttrDefKYT::clone() const { return new TQAttrDefKYT(*this); }

long TQAttrDefKYT::getIntId() const { return _intId; }
short TQAttrDefKYT::getDefaultType() const { return _defaultType; }
void TQAttrDefKYT::setDefaultType(short kind) { _defaultType = kind; }
TQString TQAttrDefKYT::getDefaultValue() const { return _defaultValue; }
void TQAttrDefKYT::setDefaultValue(const char* text) { _defaultValue = text != nullptr ? text : ""; }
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

short TQAttrDefKYT::getAttrFlag() const { return _attrFlags; }

void TQAttrDefKYT::setAttrFlag(short flags) {
    _attrFlags = flags;
    if ((flags & textSearchableFlag) != 0 && _textIndex == nullptr) setTextSearchable(1);
}

TQDatastoreDefKYT* TQAttrDefKYT::datastoreDef() {
    tqDatastore* datastore = getDatastore();
    return datastore != nullptr ? dynamic_cast<TQDatastoreDefKYT*>(datastore->datastoreDef()) : nullptr;
}

void TQAttrDefKYT::_holdTextIndex(tqTextIndexKYT* index) {
    TextIndexImpl::releaseTextIndex(_textIndex);
    _textIndex = TextIndexImpl::keepTextIndex(index);
}

int TQAttrDefKYT::isTextSearchable() { return _textIndex != nullptr ? 1 : 0; }

void TQAttrDefKYT::setTextSearchable(int flag) {
    if (flag != 0) {
        _attrFlags = static_cast<short>(_attrFlags | textSearchableFlag);
        if (_textIndex == nullptr) _holdTextIndex(TextIndexImpl::defaultTextIndexFor(getDatastore()));
    } else {
        _attrFlags = static_cast<short>(_attrFlags & ~textSearchableFlag);
        _holdTextIndex(nullptr);
    }
}

void TQAttrDefKYT::setTextIndex(tqTextIndexKYT* index) {
    _holdTextIndex(TextIndexImpl::sameTextIndex(index));
    setTextSearchable(index != nullptr ? 1 : 0);
}

void TQAttrDefKYT::setTextIndexDef(TQTextIndexDefKYT* definition) {
    // The handle made here is only a carrier: the attribute keeps its own.
    tqTextIndexKYT* made = TextIndexImpl::textIndexFromDef(definition, getDatastore());
    setTextIndex(made);
    TextIndexImpl::releaseTextIndex(made);
}

void TQAttrDefKYT::_makeTextIndexPrivate() {
    // A handle already private needs no copy: one wrapper less per call.
    auto* held = dynamic_cast<TextIndexImpl::BaseWrapper*>(_textIndex);
    if (held != nullptr && !held->isShared()) return;
    tqTextIndexKYT* own = TextIndexImpl::privateTextIndex(_textIndex);
    if (own != nullptr && own != _textIndex) _holdTextIndex(own);
}

tqTextIndexKYT* TQAttrDefKYT::getTextIndex() {
    _makeTextIndexPrivate();
    return TextIndexImpl::sameTextIndex(_textIndex);
}

TQTextIndexDefKYT* TQAttrDefKYT::getTextIndexDef() {
    _makeTextIndexPrivate();
    return TextIndexImpl::textIndexDefFrom(_textIndex);
}
