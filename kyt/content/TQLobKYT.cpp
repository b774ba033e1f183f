#include "TQLobKYT.h"

#include "PResourceMetaKYT.h"
#include "PThrow.h"
#include "PTxManagerKYT.h"
#include "TQDatastoreKYT.h"
#include "TQRMInfoKYT.h"

#define VLO_LOB_NOT_AVAILABLE(operation) throwUsageError(341, "TQLobKYT::" operation, __FILE__, __LINE__)

TQLobKYT::TQLobKYT(TQDatastoreKYT* ds, const char* objectType)
    : tqResource(ds, objectType, 0), _ds(ds), _rmCode(-1), _collCode(-1) {
    _replicaInfo.setDatastore(ds);
    TQPidKYT pid;
    pid.setObjectType(objectType);
    setPidObject(&pid);
}

const TQPidKYT* TQLobKYT::getPidObject() { return dynamic_cast<const TQPidKYT*>(tqResource::getPidObject()); }

TQLobKYT::~TQLobKYT() = default;

int TQLobKYT::_getRMCode() { return _rmCode; }
void TQLobKYT::_setRMCode(int rmCode) { _rmCode = rmCode; }
int TQLobKYT::_getCollCode() { return _collCode; }
void TQLobKYT::_setCollCode(int collCode) { _collCode = collCode; }
TQReplicaInfoKYT* TQLobKYT::getReplicaInfo() { return &_replicaInfo; }

TQRMInfoKYT* TQLobKYT::getORCreateRMInfo(int rmCode, int collCode) {
    TQRMInfoKYT* held = _replicaInfo.getRMInfo(rmCode, collCode);
    if (held != nullptr) return held;
    TQRMInfoKYT* made = new TQRMInfoKYT();
    made->setRMCode(rmCode);
    made->setCollectionId(collCode);
    _replicaInfo.addRMInfo(made);
    return made;
}

PResourceMetaKYT* TQLobKYT::_getResourceMeta() {
    if (_meta == nullptr) {
        _meta = std::make_unique<PResourceMetaKYT>();
        _meta->setDatastore(_ds);
    }
    return _meta.get();
}

void TQLobKYT::setPartNumber(int number) { _getResourceMeta()->setPartNumber(number); }

int TQLobKYT::getPartNumber() { return _getResourceMeta()->getPartNumber(); }

void TQLobKYT::_updateObjectData() { _ds->getTxManagerKYT()->updateObjectData(this); }

void TQLobKYT::setNull() {}
int TQLobKYT::isNull() const { return 1; }
tqXDO* TQLobKYT::cloneSkeleton() { VLO_LOB_NOT_AVAILABLE("cloneSkeleton"); }
tqDataObjectBase& TQLobKYT::getContentToClientFile(const char*, int) const {
    VLO_LOB_NOT_AVAILABLE("getContentToClientFile");
}
tqDataObjectBase& TQLobKYT::setContentFromClientFile(const char*) { VLO_LOB_NOT_AVAILABLE("setContentFromClientFile"); }
tqDataObjectBase& TQLobKYT::copyData(const tqXDO&) { VLO_LOB_NOT_AVAILABLE("copyData"); }
int TQLobKYT::isContentChanged() const { return 0; }
int TQLobKYT::isSet() const { return 0; }
TQString TQLobKYT::getContent() { VLO_LOB_NOT_AVAILABLE("getContent"); }
tqDataObjectBase& TQLobKYT::setContent(const TQString&) { VLO_LOB_NOT_AVAILABLE("setContent"); }
