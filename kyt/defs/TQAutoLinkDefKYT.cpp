#include "TQAutoLinkDefKYT.h"

TQAutoLinkDefKYT::TQAutoLinkDefKYT(tqDatastore* datastore)
    : _datastore(datastore),
      _sourceEntityId(-1),
      _targetEntityId(-1),
      _sourceCompTypeId(-1),
      _targetCompTypeId(-1),
      _attrId(-1),
      _attrGroupId(-1) {}

TQAutoLinkDefKYT::~TQAutoLinkDefKYT() = default;

tqDatastore* TQAutoLinkDefKYT::getDatastore() const { return _datastore; }
long TQAutoLinkDefKYT::getSourceEntityId() const { return _sourceEntityId; }
void TQAutoLinkDefKYT::setSourceEntityId(long id) { _sourceEntityId = id; }
long TQAutoLinkDefKYT::getTargetEntityId() const { return _targetEntityId; }
void TQAutoLinkDefKYT::setTargetEntityId(long id) { _targetEntityId = id; }
long TQAutoLinkDefKYT::getSourceCompTypeId() const { return _sourceCompTypeId; }
void TQAutoLinkDefKYT::setSourceCompTypeId(long id) { _sourceCompTypeId = id; }
long TQAutoLinkDefKYT::getTargetCompTypeId() const { return _targetCompTypeId; }
void TQAutoLinkDefKYT::setTargetCompTypeId(long id) { _targetCompTypeId = id; }
long TQAutoLinkDefKYT::getAttrId() const { return _attrId; }
void TQAutoLinkDefKYT::setAttrId(long id) { _attrId = id; }
long TQAutoLinkDefKYT::getAttrGroupId() const { return _attrGroupId; }
void TQAutoLinkDefKYT::setAttrGroupId(long id) { _attrGroupId = id; }
TQString TQAutoLinkDefKYT::getTargetEntityName() const { return _targetEntityName; }
void TQAutoLinkDefKYT::setTargetEntityName(const char* name) { _targetEntityName = name ? name : ""; }
