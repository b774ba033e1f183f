#include "TQItemTypeViewDefKYT.h"

#include "TQAttrDefKYT.h"
#include "PRaiseKYT.h"
#include "TQDatastoreDefKYT.h"
#include "TQItemTypeDefKYT.h"
#include "tqDatastore.h"

TQItemTypeViewDefKYT::TQItemTypeViewDefKYT(tqDatastore* datastore)
    : TQComponentTypeViewDefKYT(datastore), _classification(0), _textAttr(nullptr) {}

TQItemTypeViewDefKYT::TQItemTypeViewDefKYT(const TQItemTypeViewDefKYT& other)
    : TQComponentTypeViewDefKYT(other),
      _classification(other._classification),
      _textAttr(other._textAttr != nullptr ? other._textAttr->clone() : nullptr),
      _aclCode(other._aclCode),
      _aclName(other._aclName),
      _defaultRMCode(other._defaultRMCode),
      _defaultCollCode(other._defaultCollCode),
      _xdoClassID(other._xdoClassID),
      _xdoClassName(other._xdoClassName),
      _versionControl(other._versionControl),
      _versionMax(other._versionMax),
      _versioningType(other._versioningType),
      _processName(other._processName),
      _defaultPriority(other._defaultPriority) {}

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
    // No index: the view is no longer text-searchable.
    if (index == nullptr) {
        delete _textAttr;
        _textAttr = nullptr;
        return;
    }
    _textIndexHolder()->setTextIndex(index);
}

TQTextIndexDefKYT* TQItemTypeViewDefKYT::getTextIndexDef() {
    return _textAttr != nullptr ? _textAttr->getTextIndexDef() : nullptr;
}

void TQItemTypeViewDefKYT::setTextIndexDef(TQTextIndexDefKYT* definition) {
    if (definition == nullptr) {
        setTextIndex(nullptr);
        return;
    }
    _textIndexHolder()->setTextIndexDef(definition);
}

TQItemTypeViewDefKYT* TQItemTypeViewDefKYT::clone() const { return new TQItemTypeViewDefKYT(*this); }
int TQItemTypeViewDefKYT::isRoot() const { return 1; }
long TQItemTypeViewDefKYT::getIntId() { return getItemTypeViewId(); }
void TQItemTypeViewDefKYT::setIntId(long id) { setItemTypeViewId(id); }
short TQItemTypeViewDefKYT::getClassification() const { return _classification; }
void TQItemTypeViewDefKYT::setClassification(short classification) { _classification = classification; }

namespace {
// The view's datastore definition, for a connected datastore; else
// TQDatastoreError 310.
TQDatastoreDefKYT* connectedDef(tqDatastore* ds, const char* function) {
    if (ds == nullptr || !ds->isConnected()) vloRaiseCore<TQDatastoreError>(310, function, "");
    return static_cast<TQDatastoreDefKYT*>(ds->datastoreDef());
}
}  // namespace

long TQItemTypeViewDefKYT::getAclCode() {
    if (_aclCode == 3 && _aclName.length() != 0)
        _aclCode = connectedDef(getDatastore(), "TQItemTypeViewDefKYT::getAclCode")->retrieveID(13, _aclName);
    return _aclCode < 0 ? 3 : _aclCode;
}

void TQItemTypeViewDefKYT::setAclCode(long code) { _aclCode = code; }

TQString TQItemTypeViewDefKYT::getAclName() {
    if (_aclCode >= 0 && _aclName.length() == 0)
        _aclName = connectedDef(getDatastore(), "TQItemTypeViewDefKYT::getAclName")->retrieveName(13, _aclCode);
    return _aclName;
}

void TQItemTypeViewDefKYT::setAclName(const char* name) { _aclName = name ? name : ""; }
short TQItemTypeViewDefKYT::getDefaultRMCode() { return _defaultRMCode; }
void TQItemTypeViewDefKYT::setDefaultRMCode(short code) { _defaultRMCode = code; }
short TQItemTypeViewDefKYT::getDefaultCollCode() { return _defaultCollCode; }
void TQItemTypeViewDefKYT::setDefaultCollCode(short code) { _defaultCollCode = code; }
long TQItemTypeViewDefKYT::getXDOClassID() { return _xdoClassID; }
void TQItemTypeViewDefKYT::setXDOClassID(long id) { _xdoClassID = id; }
TQString TQItemTypeViewDefKYT::getXDOClassName() { return _xdoClassName; }
void TQItemTypeViewDefKYT::setXDOClassName(const char* name) { _xdoClassName = name ? name : ""; }
short TQItemTypeViewDefKYT::getVersionControl() { return _versionControl; }
void TQItemTypeViewDefKYT::setVersionControl(short control) { _versionControl = control; }
short TQItemTypeViewDefKYT::getVersionMax() { return _versionMax; }
void TQItemTypeViewDefKYT::setVersionMax(short max) { _versionMax = max; }
short TQItemTypeViewDefKYT::getVersioningType() { return _versioningType; }
void TQItemTypeViewDefKYT::setVersioningType(short type) { _versioningType = type; }
TQString TQItemTypeViewDefKYT::getProcessName() { return _processName; }
void TQItemTypeViewDefKYT::setProcessName(const char* name) { _processName = name ? name : ""; }
long TQItemTypeViewDefKYT::getDefaultPriority() { return _defaultPriority; }
void TQItemTypeViewDefKYT::setDefaultPriority(long priority) { _defaultPriority = priority; }
int TQItemTypeViewDefKYT::isTextSearchable() { return _textAttr != nullptr ? 1 : 0; }
TQAttrDefKYT* TQItemTypeViewDefKYT::getTextSearchAttr() { return _textAttr; }

void TQItemTypeViewDefKYT::setTextSearchable(int flag) {
    if (flag == 0) return;
    if (_classification == TQ_KYT_CLASS_ITEM)
        vloRaiseKYT<TQUsageError>(3937, "TQItemTypeViewDefKYT::setTextSearchable");
    _xdoClassName = "TQTextKYT";
    if (_textAttr != nullptr) return;
    _textAttr = new TQAttrDefKYT(getDatastore());
    _textAttr->setGroupMemberId(20);
    _textAttr->setTextSearchable(1);
    _textAttr->setSequenceNo(1);
}
