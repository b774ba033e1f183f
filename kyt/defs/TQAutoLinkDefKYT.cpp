#include "TQAutoLinkDefKYT.h"

#include <memory>

#include "PThrow.h"
#include "TQAttrDefKYT.h"
#include "TQAttrGroupDefKYT.h"
#include "TQDatastoreDefKYT.h"
#include "TQException.h"
#include "TQLinkTypeDefKYT.h"
#include "tqDatastore.h"

namespace {

constexpr short kItemTypeClass = 2;
constexpr short kCompTypeClass = 5;
constexpr short kGroupClass = 6;

// Look-up failures leave the field as it was.
template <class F>
void quietly(F f) {
    try {
        f();
    } catch (TQException&) {
    }
}

}  // namespace

TQAutoLinkDefKYT::TQAutoLinkDefKYT() : TQAutoLinkDefKYT(nullptr) {}

TQAutoLinkDefKYT::TQAutoLinkDefKYT(tqDatastore* datastore)
    : _datastore(nullptr),
      _sourceEntityId(-1),
      _sourceCompTypeId(-1),
      _targetEntityId(-1),
      _targetCompTypeId(-1),
      _linkTypeId(-1),
      _attributeId(-1),
      _attrGroupId(-1),
      _sequenceNo(-1) {
    if (datastore != nullptr) {
        _datastore = datastore;
        datastore->datastoreDef();   // a datastore that is not connected is refused here
    }
}

TQAutoLinkDefKYT::TQAutoLinkDefKYT(tqDatastore* datastore, const char* sourceEntityName, const char* linkTypeName,
                                   const char* attributeName)
    : TQAutoLinkDefKYT(datastore, sourceEntityName, linkTypeName, attributeName, "") {}

TQAutoLinkDefKYT::TQAutoLinkDefKYT(tqDatastore* datastore, const char* sourceEntityName, const char* linkTypeName,
                                   const char* attributeName, const char* attrGroupName)
    : TQAutoLinkDefKYT(nullptr) {
    setSourceEntityName(sourceEntityName);
    _linkTypeName = linkTypeName ? linkTypeName : "";
    setAttributeName(attributeName);
    setAttrGroupName(attrGroupName);
    _datastore = datastore;
    _bindQuietly();
}

TQAutoLinkDefKYT::TQAutoLinkDefKYT(const TQAutoLinkDefKYT& other) = default;
TQAutoLinkDefKYT::~TQAutoLinkDefKYT() = default;

void TQAutoLinkDefKYT::setDatastore(tqDatastore* datastore) { _datastore = datastore; }
tqDatastore* TQAutoLinkDefKYT::getDatastore() const { return _datastore; }

void TQAutoLinkDefKYT::_bindQuietly() {
    quietly([&] { _definition(); });
}

// The datastore definition belongs to the session: a disconnect frees it and
// a new connect makes another, so it is asked for at each call.
TQDatastoreDefKYT* TQAutoLinkDefKYT::_definition() {
    if (_datastore == nullptr || _datastore->isConnected() == 0) return nullptr;
    return dynamic_cast<TQDatastoreDefKYT*>(_datastore->datastoreDef());
}

long TQAutoLinkDefKYT::getSourceEntityId() {
    TQDatastoreDefKYT* def = nullptr;
    quietly([&] { def = _definition(); });
    if (def != nullptr && _sourceEntityId < 1 && _sourceEntityName.length() != 0) {
        quietly([&] { _sourceEntityId = def->retrieveID(kItemTypeClass, _sourceEntityName); });
        if (_sourceCompTypeId < 1)
            quietly([&] { _sourceCompTypeId = def->retrieveID(kCompTypeClass, _sourceEntityName); });
    }
    return _sourceEntityId;
}

long TQAutoLinkDefKYT::getTargetEntityId() {
    TQDatastoreDefKYT* def = nullptr;
    quietly([&] { def = _definition(); });
    if (def != nullptr && _targetEntityId < 1 && _targetEntityName.length() != 0) {
        quietly([&] { _targetEntityId = def->retrieveID(kItemTypeClass, _targetEntityName); });
        if (_targetCompTypeId < 1)
            quietly([&] { _targetCompTypeId = def->retrieveID(kCompTypeClass, _targetEntityName); });
    }
    return _targetEntityId;
}

// The component-type getters use the definition bound so far; one not yet
// bound is bound here rather than used as null.
long TQAutoLinkDefKYT::getSourceCompTypeId() {
    if (_sourceCompTypeId > 0 || _sourceEntityName.length() == 0) return _sourceCompTypeId;
    quietly([&] {
        if (TQDatastoreDefKYT* def = _definition()) _sourceCompTypeId = def->retrieveID(kCompTypeClass, _sourceEntityName);
    });
    return _sourceCompTypeId;
}

long TQAutoLinkDefKYT::getTargetCompTypeId() {
    if (_targetCompTypeId > 0 || _targetEntityName.length() == 0) return _targetCompTypeId;
    quietly([&] {
        if (TQDatastoreDefKYT* def = _definition()) _targetCompTypeId = def->retrieveID(kCompTypeClass, _targetEntityName);
    });
    return _targetCompTypeId;
}

TQString TQAutoLinkDefKYT::getSourceEntityName() {
    quietly([&] {
        TQDatastoreDefKYT* def = _definition();
        if (def != nullptr && _sourceEntityName.length() == 0 && _sourceEntityId > 0)
            _sourceEntityName = def->retrieveName(kItemTypeClass, _sourceEntityId);
    });
    return _sourceEntityName;
}

TQString TQAutoLinkDefKYT::getTargetEntityName() {
    quietly([&] {
        TQDatastoreDefKYT* def = _definition();
        if (def != nullptr && _targetEntityName.length() == 0 && _targetCompTypeId > 0)
            _targetEntityName = def->retrieveName(kCompTypeClass, _targetCompTypeId);
    });
    return _targetEntityName;
}

long TQAutoLinkDefKYT::getLinkTypeId() {
    quietly([&] {
        TQDatastoreDefKYT* def = _definition();
        if (def == nullptr || _linkTypeId != -1 || _linkTypeName.length() == 0) return;
        std::unique_ptr<TQLinkTypeDefKYT> found(def->retrieveLinkType(_linkTypeName));
        if (found) _linkTypeId = found->getCode();
    });
    return _linkTypeId;
}

TQString TQAutoLinkDefKYT::getLinkType() {
    quietly([&] {
        TQDatastoreDefKYT* def = _definition();
        if (def == nullptr || _linkTypeName.length() != 0 || _linkTypeId <= 0) return;
        std::unique_ptr<TQLinkTypeDefKYT> found(def->retrieveLinkType(_linkTypeId));
        if (found) _linkTypeName = found->getName();
    });
    return _linkTypeName;
}

long TQAutoLinkDefKYT::getAttributeId() {
    quietly([&] {
        TQDatastoreDefKYT* def = _definition();
        if (def == nullptr || _attributeId != -1 || _attributeName.length() == 0) return;
        std::unique_ptr<TQAttrDefKYT> found(def->getAttr(_attributeName));
        if (found) _attributeId = found->getGroupMemberId();
    });
    return _attributeId;
}

TQString TQAutoLinkDefKYT::getAttributeName() {
    quietly([&] {
        TQDatastoreDefKYT* def = _definition();
        if (def == nullptr || _attributeName.length() != 0 || _attributeId <= 0) return;
        std::unique_ptr<TQAttrDefKYT> found(def->retrieveAttr(_attributeId));
        if (found) _attributeName = found->getName();
    });
    return _attributeName;
}

TQString TQAutoLinkDefKYT::getAttrGroupName() {
    quietly([&] {
        TQDatastoreDefKYT* def = _definition();
        if (def == nullptr || _attrGroupName.length() != 0 || _attrGroupId <= 0) return;
        std::unique_ptr<TQAttrGroupDefKYT> found(def->retrieveAttrGroup(_attrGroupId));
        if (found) _attrGroupName = found->getName();
    });
    return _attrGroupName;
}

long TQAutoLinkDefKYT::getAttrGroupId() {
    quietly([&] {
        TQDatastoreDefKYT* def = _definition();
        if (def != nullptr && _attrGroupName.length() != 0 && _attrGroupId < 1)
            _attrGroupId = def->retrieveID(kGroupClass, _attrGroupName);
    });
    if (_attrGroupId == -1) _attrGroupId = 0;
    return _attrGroupId;
}

long TQAutoLinkDefKYT::getSequenceNo() const { return _sequenceNo; }

void TQAutoLinkDefKYT::setSourceEntityId(long id) { _sourceEntityId = id; }
void TQAutoLinkDefKYT::setTargetEntityId(long id) { _targetEntityId = id; }
void TQAutoLinkDefKYT::setSourceCompTypeId(long id) { _sourceCompTypeId = id; }
void TQAutoLinkDefKYT::setTargetCompTypeId(long id) { _targetCompTypeId = id; }
void TQAutoLinkDefKYT::setLinkTypeId(long id) { _linkTypeId = id; }
void TQAutoLinkDefKYT::setAttributeId(long id) { _attributeId = id; }
void TQAutoLinkDefKYT::setAttrGroupId(long id) { _attrGroupId = id; }
void TQAutoLinkDefKYT::setSourceEntityName(const char* n) { _sourceEntityName = n ? n : ""; }
void TQAutoLinkDefKYT::setTargetEntityName(const char* n) { _targetEntityName = n ? n : ""; }
void TQAutoLinkDefKYT::setAttributeName(const char* n) { _attributeName = n ? n : ""; }
void TQAutoLinkDefKYT::setAttrGroupName(const char* n) { _attrGroupName = n ? n : ""; }
void TQAutoLinkDefKYT::setSequenceNo(short number) { _sequenceNo = number; }
void TQAutoLinkDefKYT::setLinkType(const char* name) {
    _linkTypeName = name ? name : "";
    _linkTypeId = -1;
}

namespace {

TQDatastoreDefKYT* required(TQDatastoreDefKYT* def, const char* function) {
    if (def == nullptr) vloRaiseCore<TQDatastoreError>(310, function, "");
    return def;
}

}  // namespace

void TQAutoLinkDefKYT::add() { required(_definition(), "TQAutoLinkDefKYT::add")->addAutoLink(this); }
void TQAutoLinkDefKYT::update() { required(_definition(), "TQAutoLinkDefKYT::update")->updateAutoLink(this); }
void TQAutoLinkDefKYT::del() { required(_definition(), "TQAutoLinkDefKYT::del")->deleteAutoLink(this); }

int TQAutoLinkDefKYT::compare(TQAutoLinkDefKYT* other) {
    if (other == nullptr) return 0;
    return _sourceEntityId == other->getSourceEntityId() && _targetEntityId == other->getTargetEntityId() &&
                   _sourceCompTypeId == other->getSourceCompTypeId() &&
                   _targetCompTypeId == other->getTargetCompTypeId() && _attributeId == other->getAttributeId() &&
                   _attrGroupId == other->getAttrGroupId() && _linkTypeId == other->getLinkTypeId() &&
                   _sequenceNo == other->getSequenceNo()
               ? 1
               : 0;
}
