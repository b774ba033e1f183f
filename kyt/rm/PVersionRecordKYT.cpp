#include "PVersionRecordKYT.h"

PVersionRecordKYT::PVersionRecordKYT() : _versionFlag(0) {}
PVersionRecordKYT::PVersionRecordKYT(const PVersionRecordKYT* other)
    : _versionFlag(other != nullptr ? other->_versionFlag : 0) {}
PVersionRecordKYT::~PVersionRecordKYT() = default;
short PVersionRecordKYT::getVersionFlag() const { return _versionFlag; }
void PVersionRecordKYT::setVersionFlag(short flag) { _versionFlag = flag; }
