#include "TQItemTypeRelationDefKYT.h"

#include "PThrow.h"
#include "TQDatastoreDefKYT.h"
#include "TQException.h"
#include "tqDatastore.h"

namespace {

constexpr short kItemTypeClass = 2;
constexpr short kACLClass = 13;
constexpr long kDefaultACL = 3;

}  // namespace

TQItemTypeRelationDefKYT::TQItemTypeRelationDefKYT(tqDatastore* datastore)
    : _datastore(datastore),
      _sourceId(-1),
      _targetId(-1),
      _aclCode(kDefaultACL),
      _rmCode(0),
      _collCode(0),
      _prefetchCollCode(0),
      _versionControl(0) {}

TQItemTypeRelationDefKYT::TQItemTypeRelationDefKYT(const TQItemTypeRelationDefKYT& other) = default;

TQItemTypeRelationDefKYT::~TQItemTypeRelationDefKYT() = default;
TQItemTypeRelationDefKYT* TQItemTypeRelationDefKYT::clone() const { return new TQItemTypeRelationDefKYT(*this); }

void TQItemTypeRelationDefKYT::checkConnected() { _definition(); }

// The datastore definition belongs to the session: a disconnect frees it and
// a new connect makes another, so it is asked for at each call.
TQDatastoreDefKYT* TQItemTypeRelationDefKYT::_definition() {
    if (_datastore == nullptr || !_datastore->isConnected())
        vloRaiseCore<TQDatastoreError>(310, "TQItemTypeRelationDefKYT::checkConnected", "");
    auto* definition = dynamic_cast<TQDatastoreDefKYT*>(_datastore->datastoreDef());
    if (definition == nullptr)
        vloRaiseCore<TQDatastoreError>(310, "TQItemTypeRelationDefKYT::checkConnected", "");
    return definition;
}

void TQItemTypeRelationDefKYT::add() { _definition()->add(this); }
void TQItemTypeRelationDefKYT::del() { _definition()->del(this); }
void TQItemTypeRelationDefKYT::update() { _definition()->update(this); }

tqDatastore* TQItemTypeRelationDefKYT::getDatastore() const { return _datastore; }
void TQItemTypeRelationDefKYT::setDatastore(tqDatastore* datastore) { _datastore = datastore; }

long TQItemTypeRelationDefKYT::getSourceItemTypeID() {
    if (_sourceId < 0 && _sourceName.length() != 0)
        _sourceId = _definition()->retrieveID(kItemTypeClass, _sourceName);
    return _sourceId;
}
void TQItemTypeRelationDefKYT::setSourceItemTypeID(long id) { _sourceId = id; }

long TQItemTypeRelationDefKYT::getTargetItemTypeID() {
    if (_targetId < 0 && _targetName.length() != 0)
        _targetId = _definition()->retrieveID(kItemTypeClass, _targetName);
    return _targetId;
}
void TQItemTypeRelationDefKYT::setTargetItemTypeID(long id) { _targetId = id; }

TQString TQItemTypeRelationDefKYT::getSourceItemTypeName() {
    if (_sourceName.length() == 0 && _sourceId > 0)
        _sourceName = _definition()->retrieveName(kItemTypeClass, _sourceId);
    return _sourceName;
}
void TQItemTypeRelationDefKYT::setSourceItemTypeName(const char* n) { _sourceName = n ? n : ""; }

TQString TQItemTypeRelationDefKYT::getTargetItemTypeName() {
    if (_targetName.length() == 0 && _targetId > 0)
        _targetName = _definition()->retrieveName(kItemTypeClass, _targetId);
    return _targetName;
}
void TQItemTypeRelationDefKYT::setTargetItemTypeName(const char* n) { _targetName = n ? n : ""; }

long TQItemTypeRelationDefKYT::getDefaultACLCode() {
    if (_aclCode == kDefaultACL && _aclName.length() != 0)
        _aclCode = _definition()->retrieveID(kACLClass, _aclName);
    return _aclCode;
}
void TQItemTypeRelationDefKYT::setDefaultACLCode(long code) { _aclCode = code; }

TQString TQItemTypeRelationDefKYT::getDefaultACLName() {
    if (_aclCode > 0 && _aclName.length() == 0)
        _aclName = _definition()->retrieveName(kACLClass, _aclCode);
    return _aclName;
}
void TQItemTypeRelationDefKYT::setDefaultACLName(const char* n) { _aclName = n ? n : ""; }

short TQItemTypeRelationDefKYT::getDefaultRMCode() const { return _rmCode; }
void TQItemTypeRelationDefKYT::setDefaultRMCode(short code) { _rmCode = code; }
short TQItemTypeRelationDefKYT::getDefaultCollCode() const { return _collCode; }
void TQItemTypeRelationDefKYT::setDefaultCollCode(short code) { _collCode = code; }
short TQItemTypeRelationDefKYT::getDefaultPrefetchCollCode() const { return _prefetchCollCode; }
void TQItemTypeRelationDefKYT::setDefaultPrefetchCollCode(short code) { _prefetchCollCode = code; }
short TQItemTypeRelationDefKYT::getVersionControl() const { return _versionControl; }
void TQItemTypeRelationDefKYT::setVersionControl(short versionControl) { _versionControl = versionControl; }

int TQItemTypeRelationDefKYT::isSameRelation(const TQItemTypeRelationDefKYT& other) const {
    return _sourceId == other._sourceId && _targetId == other._targetId;
}
